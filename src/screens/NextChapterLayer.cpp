#include "screens/NextChapterLayer.h"

#include "app/Game.h"
#include "app/Layout.h"
#include "monetisation/CommonFunction.h"
#include "services/BuildSettings.h"
#include "services/LocaleManager.h"
#include "stage/Action.h"
#include "stage/Device.h"
#include "stage/Log.h"
#include "stage/OpenUrl.h"
#include "stage/Semantics.h"

namespace {

constexpr int kZ = 3000;
constexpr float kFadeSeconds = 1.0f;

// The promotion's pictures: Japanese has a folder of its own here.
std::string promotionFolder(int language) {
    const std::string folder = layout::languageFolder(language);
    return folder.empty() ? "JA/" : folder;
}

}  // namespace

NextChapterLayer* NextChapterLayer::create() {
    auto* layer = new NextChapterLayer();
    layer->setName("NextChapterLayer");
    layer->autorelease();
    return layer;
}

void NextChapterLayer::setUp() {
    blockButton = layout::coverButton("home/bg_blackout.png", [](stage::Ref*) { stage::logDebug("dummy"); });
    blockButton->setName("nextChapterCover");
    addChild(blockButton, kZ);

    const std::string folder = promotionFolder(Game::getInstance()->selectLanguage);
    frame = stage::make<stage::Sprite>(folder + "ending/frame_velvetine_1.png");
    frame->setName("nextChapterFrame");
    frame->setPosition(Game::SCREEN_CENTER);
    addChild(frame, kZ);
    const stage::Size frameSize = frame->contentSize();

    closeButton = SmartButton::create("profile/prpfile_close.png");
    closeButton->setName("nextChapterClose");
    const stage::Size closeSize = closeButton->contentSize();
    closeButton->setPosition(frameSize.width - closeSize.width * 0.5f + 10.0f,
                             frameSize.height - closeSize.height * 0.5f + 10.0f);
    closeButton->setClickListener([this](stage::Ref*) {
        stage::logDebug("close");
        setVisible(false);
    });
    frame->addChild(closeButton);
    stage::describe(closeButton, stage::SemanticRole::Button, localText("READER_CLOSE"));
    semantics().role = stage::SemanticRole::Dialog;

    const std::string& image = BuildSettings::getInstance()->sequelImage();
    BuildSettings::isConfigured(image, "sequel.image");
    promotionButton = SmartButton::create(image.empty() ? std::string() : folder + image);
    promotionButton->setName("nextChapterPromotion");
    promotionButton->setZoomScale(0.0f);
    promotionButton->setPosition(frameSize.width * 0.5f, promotionButton->contentSize().height * 0.5f + 20.0f);
    promotionButton->setClickListener([this](stage::Ref*) { openSequel(); });
    frame->addChild(promotionButton, kZ);
}

void NextChapterLayer::show() {
    setVisible(true);
    for (stage::Node* node : {static_cast<stage::Node*>(frame), static_cast<stage::Node*>(blockButton),
                              static_cast<stage::Node*>(promotionButton)}) {
        if (node == nullptr) continue;
        node->stopAllActions();
        node->setOpacity(0);
        node->runAction(stage::make<stage::FadeIn>(kFadeSeconds));
    }
}

void NextChapterLayer::openSequel() {
    CommonFunction* host = CommonFunction::getInstance();
    const BuildSettings* settings = BuildSettings::getInstance();
    for (const std::string& packageId : settings->sequelPackageIds()) {
        if (packageId.empty() || !host->isAppInstalled(packageId)) continue;
        host->openOtherApp(packageId);
        return;
    }
    const bool chinese = host->isChinaRelease() || stage::Device::language() == stage::Language::ChineseSH;
    const std::string& link = chinese ? settings->sequelChinaStorePage() : settings->sequelRedirectLink();
    if (!BuildSettings::isConfigured(link, chinese ? "sequel.chinaStorePage" : "sequel.redirectLink")) return;
    stage::openURL(link);
}
