#include "monetisation/AdsCrossPromotion.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include <rapidjson/document.h>

#include "monetisation/AdsManager.h"
#include "monetisation/CommonFunction.h"
#include "services/BuildSettings.h"
#include "services/LocaleManager.h"
#include "services/ServerReply.h"
#include "stage/Action.h"
#include "stage/Button.h"
#include "stage/Director.h"
#include "stage/HttpClient.h"
#include "stage/Image.h"
#include "stage/Log.h"
#include "stage/OpenUrl.h"
#include "stage/Semantics.h"
#include "stage/Sprite.h"

namespace {

constexpr const char* kPictureTag = "AdsCrossPromotionJson";
constexpr const char* kBlackout = "profile/bg_blackout.png";
constexpr const char* kFrame = "other/frame_velvetine.png";
constexpr const char* kHitArea = "Ads/none.png";
constexpr int kFeedMembers = 3;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isLoopbackAddress(const std::string& rest) {
    // The host part ends at the port, path, query or end.
    std::string name = rest.substr(0, rest.find_first_of("/?#"));
    if (name.rfind('@') != std::string::npos) return false;
    if (name.rfind("[::1]", 0) == 0) return name.size() == 5 || name[5] == ':';
    name = name.substr(0, name.find(':'));
    return name == "127.0.0.1" || name == "localhost";
}

std::string textMember(const rapidjson::Value& object, const char* name) {
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) return std::string();
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

// Scales a node whose content is a small square picture to the given size.
void scaleTo(stage::Node* node, float width, float height) {
    const stage::Size size = node->contentSize();
    node->setScale(size.width > 0 ? width / size.width : width, size.height > 0 ? height / size.height : height);
}

}  // namespace

std::string AdsCrossPromotion::feedUrl(const std::string& host) {
    if (host.empty()) return std::string();
    std::string base;
    if (startsWith(host, "https://")) {
        base = host;
    } else if (startsWith(host, "http://")) {
        // The feed names the link that is opened: in the clear only on this machine.
        if (!isLoopbackAddress(host.substr(7))) {
            stage::log("AdsCrossPromotion: the feed host is not an https address, no feed");
            return std::string();
        }
        base = host;
    } else if (host.find("://") != std::string::npos) {
        stage::log("AdsCrossPromotion: the feed host has an unknown scheme, no feed");
        return std::string();
    } else {
        base = "https://" + host;
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + kFeedPath + "?" + kFeedQuery;
}

std::vector<AdsCrossPromotion::Entry> AdsCrossPromotion::parseFeed(const std::string& body) {
    std::vector<Entry> entries;
    rapidjson::Document document;
    if (!serverreply::parseObject(body, document)) return entries;
    for (int n = 1; n <= kFeedMembers; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "App%d", n);
        auto member = document.FindMember(name);
        if (member == document.MemberEnd()) continue;
        if (!member->value.IsObject()) {
            // Counts as present: its picture and link are absent.
            stage::log("AdsCrossPromotion: feed member %s is not an object", name);
            entries.push_back(Entry{});
            continue;
        }
        entries.push_back(Entry{textMember(member->value, "img"), textMember(member->value, "URL")});
    }
    return entries;
}

stage::Image* AdsCrossPromotion::decodePicture(const std::string& bytes) {
    // Autoreleased: it lives to the end of the frame unless a sprite keeps it.
    return stage::Image::fromBytes(bytes.data(), bytes.size(), "cross-promotion picture", kMaxPictureSide);
}

std::size_t AdsCrossPromotion::pickIndex(std::size_t count, int32_t launchCounter) {
    if (count == 0) return 0;
    const auto n = static_cast<int64_t>(count);
    const int64_t index = (n + static_cast<int64_t>(launchCounter) - 1) % n;
    return static_cast<std::size_t>(index < 0 ? index + n : index);
}

AdsCrossPromotion::AdsCrossPromotion(const std::string& imageUrl, const std::string& link) {
    showing_ = false;
    if (CommonFunction::getInstance()->isChinaRelease()) {
        link_ = BuildSettings::getInstance()->chinaCrossPromotionPage();
    } else {
        link_ = link;
    }
    requestPicture(imageUrl);
}

AdsCrossPromotion::~AdsCrossPromotion() {
    stage::HttpClient::instance().cancelAll(this);
    if (container_) {
        container_->stopAllActions();
        container_->removeFromParent();
    }
}

void AdsCrossPromotion::requestPicture(const std::string& imageUrl) {
    stage::HttpRequest request;
    request.url = imageUrl;
    request.tag = kPictureTag;
    request.maxBodyBytes = kMaxPictureBytes;
    request.owner = this;
    stage::HttpClient& client = stage::HttpClient::instance();
    client.send(std::move(request), [this, &client](const stage::HttpResponse& response) {
        onAdsImageHttpRequestCompleted(&client, response);
    });
}

void AdsCrossPromotion::onAdsImageHttpRequestCompleted(stage::HttpClient*, const stage::HttpResponse& response) {
    if (!response.ok()) {
        stage::log("AdsCrossPromotion: picture request failed: %s, no pop-up", response.failure().c_str());
        return;
    }
    stage::Image* image = decodePicture(response.body);
    // The frame and its close area show without the picture.
    if (image == nullptr) stage::log("AdsCrossPromotion: the picture is not a usable image, showing the frame alone");
    createAds(image);
}

void AdsCrossPromotion::createAds(stage::Image* image) {
    stage::Director& director = stage::Director::instance();
    const stage::Size visible = director.visibleSize();
    const stage::Vec2 origin = director.visibleOrigin();

    if (container_) {
        container_->stopAllActions();
        container_->removeFromParent();
    }
    container_ = stage::make<stage::Node>();
    container_->setName(kContainerName);
    container_->setScale(0.0f);
    container_->setPosition(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f);

    // Full-screen and silent, so touches never reach the scene below.
    auto* block = stage::make<stage::Button>(kBlackout);
    block->setName(kBlockButtonName);
    block->setZoomScale(0.0f);
    block->setScale(visible.width + origin.x, visible.height + origin.y);
    block->setPosition(0.0f, 0.0f);
    block->setClickListener([this](stage::Ref* sender) { blockBtnCallback(sender); });
    // A screen reader does not reach below the pop-up either.
    block->semantics().modal = true;
    container_->addChild(block);

    auto* frame = stage::make<stage::Sprite>(LocaleManager::getInstance()->getResourceName(kFrame));
    frame->setName(kFrameName);
    frame->setPosition(0.0f, 0.0f);
    container_->addChild(frame);
    const stage::Size frameSize = frame->contentSize();

    auto* close = stage::make<stage::Button>(kHitArea);
    close->setName(kCloseButtonName);
    close->setOpacity(0);
    scaleTo(close, 150.0f, 60.0f);
    close->setPosition(frameSize.width - 32.0f, frameSize.height - 30.0f);
    close->setClickListener([this](stage::Ref* sender) { closeBtnCallback(sender); });
    frame->addChild(close);

    if (image != nullptr && image->width() > 0 && image->height() > 0) {
        auto* picture = stage::make<stage::Sprite>(image);
        picture->setName(kPictureName);
        picture->setAnchorPoint({0.5f, 0.0f});
        picture->setPosition(frameSize.width * 0.5f, 30.0f);
        frame->addChild(picture);
        const stage::Size pictureSize = picture->contentSize();

        auto* hit = stage::make<stage::Button>(kHitArea);
        hit->setName(kPictureButtonName);
        hit->setZoomScale(0.0f);
        scaleTo(hit, pictureSize.width, pictureSize.height);
        hit->setOpacity(0);
        hit->setPosition(pictureSize.width * 0.5f, pictureSize.height * 0.5f);
        hit->setClickListener([this](stage::Ref* sender) { adsBtnCallback(sender); });
        picture->addChild(hit);
    } else {
        stage::log("AdsCrossPromotion: no picture to show, the frame comes alone");
    }
    show();
}

void AdsCrossPromotion::show() {
    if (!container_ || showing_) return;
    showing_ = true;
    container_->stopAllActions();
    container_->removeFromParent();
    stage::Scene* scene = stage::Director::instance().shownScene();
    if (scene == nullptr) {
        // Nothing is on screen, so nothing may claim to be.
        showing_ = false;
        return;
    }
    scene->addChild(container_.get(), kPopupZOrder);
    container_->runAction(stage::sequence(stage::make<stage::Call>([this] { presented(); }), stage::make<stage::Show>(),
                                          stage::make<stage::EaseBackOut>(
                                              stage::make<stage::ScaleTo>(kAnimationSeconds, 1.0f))));
}

void AdsCrossPromotion::hide() {
    if (!container_) return;
    showing_ = false;
    if (container_->parent() == nullptr) return;
    container_->stopAllActions();
    // Removed without cleanup, so the sequence goes on to its last step.
    container_->runAction(stage::sequence(
        stage::make<stage::EaseBackIn>(stage::make<stage::ScaleTo>(kAnimationSeconds, 0.0f)),
        stage::make<stage::RemoveSelf>(false), stage::make<stage::Call>([this] { dismissed(); })));
}

void AdsCrossPromotion::presented() {
    // The host draws banners and native ads over everything, the pop-up
    // included. The main scene brings the native ads back by itself, as its
    // talk list asks isCrossPromotionAdShowing() on every frame.
    if (AdsManager* ads = AdsManager::getInstance()) {
        ads->hideBanner(false);
        ads->hideNativeAds();
    }
}

void AdsCrossPromotion::dismissed() {
    if (AdsManager* ads = AdsManager::getInstance()) ads->showBanner(0);
}

void AdsCrossPromotion::blockBtnCallback(stage::Ref*) {}

void AdsCrossPromotion::closeBtnCallback(stage::Ref*) {
    if (showing_) hide();
}

void AdsCrossPromotion::adsBtnCallback(stage::Ref*) {
    if (!showing_) return;
    hide();
    stage::openUrl(link_);
}
