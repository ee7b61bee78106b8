#include "conversation/ScreenShare.h"

#include <cstdio>

#include "monetisation/CommonFunction.h"
#include "services/LocaleManager.h"
#include "stage/FileLookup.h"
#include "stage/Random.h"

namespace conversation {
namespace {

constexpr int kDescriptionCount = 4;

}  // namespace

void shareScreenCapture(const std::string& fileName) {
    const std::string image = stage::FileLookup::writablePath() + fileName;
    const std::string link = localText("URL_SHARE_ANDROID");
    char key[32];
    std::snprintf(key, sizeof key, "TEXT_SHARE_DESC_%d", stage::Random::range(1, kDescriptionCount));
    const std::string description =
        localText(key) + localText("TEXT_SHARE_DESC_end") + "\n" + localText("TEXT_SHARE_HASHTAG");
    CommonFunction* host = CommonFunction::getInstance();
    // In the host's order: title, link, message, picture.
    host->setGameShareInfo(localText("TEXT_APP_NAME"), link, description, image);
    host->showGameShare();
}

}  // namespace conversation
