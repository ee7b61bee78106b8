#include "conversation/ScreenShare.h"

#include <cstdio>

#include "monetisation/CommonFunction.h"
#include "services/LocaleManager.h"
#include "stage/FileLookup.h"
#include "stage/Random.h"

namespace conversation {
namespace {

constexpr int kDescriptionCount = 4;

std::string text(const std::string& key) { return LocaleManager::getInstance()->getString(key, ""); }

}  // namespace

void shareScreenCapture(const std::string& fileName) {
    const std::string image = stage::FileLookup::writablePath() + fileName;
    const std::string link = text("URL_SHARE_ANDROID");
    char key[32];
    std::snprintf(key, sizeof key, "TEXT_SHARE_DESC_%d", stage::Random::range(1, kDescriptionCount));
    const std::string description = text(key) + text("TEXT_SHARE_DESC_end") + "\n" + text("TEXT_SHARE_HASHTAG");
    CommonFunction* host = CommonFunction::getInstance();
    // In the host's order: title, link, message, picture.
    host->setGameShareInfo(text("TEXT_APP_NAME"), link, description, image);
    host->showGameShare();
}

}  // namespace conversation
