#include "monetisation/AdsBanner.h"

#include "monetisation/CommonFunction.h"

namespace {
CommonFunction& bannerHost() { return *CommonFunction::getInstance(); }
}  // namespace

void AdsBanner::show(bool force) {
    if (force) visible_ = true;
    if (!force && !visible_) return;
    showOnHost();
}

void AdsBanner::hide(bool force) {
    if (force) visible_ = false;
    hideOnHost();
}

AdsBannerAdmob::AdsBannerAdmob(int id, const std::string& placement, float x, float y, float width, float height,
                               float screenWidth, float screenHeight, float frameWidth, float frameHeight,
                               bool flag) {
    setId(id);
    bannerHost().createAdmobBanner(id, placement, x, y, width, height, screenWidth, screenHeight, frameWidth,
                             frameHeight, flag);
}
void AdsBannerAdmob::showOnHost() { bannerHost().showAdmobBanner(getId()); }
void AdsBannerAdmob::hideOnHost() { bannerHost().hideAdmobBanner(getId()); }

AdsBannerAdGeneration::AdsBannerAdGeneration(int id, const std::string& placement, float x, float y, float width,
                                             float height, float screenWidth, float screenHeight, float frameWidth,
                                             float frameHeight, bool flag) {
    setId(id);
    bannerHost().createAdGenerationBanner(id, placement, x, y, width, height, screenWidth, screenHeight, frameWidth,
                                    frameHeight, flag);
}
void AdsBannerAdGeneration::showOnHost() { bannerHost().showAdGenerationBanner(getId()); }
void AdsBannerAdGeneration::hideOnHost() { bannerHost().hideAdGenerationBanner(getId()); }

AdsBannerAnyThink::AdsBannerAnyThink(int id, const std::string& placement, float x, float y, float width,
                                     float height, float screenWidth, float screenHeight, float frameWidth,
                                     float frameHeight, bool flag) {
    setId(id);
    bannerHost().createAnyThinkBanner(id, placement, x, y, width, height, screenWidth, screenHeight, frameWidth,
                                frameHeight, flag);
}
void AdsBannerAnyThink::showOnHost() { bannerHost().showAnyThinkBanner(getId()); }
void AdsBannerAnyThink::hideOnHost() { bannerHost().hideAnyThinkBanner(getId()); }

AdsBannerMintegral::AdsBannerMintegral(int id, const std::string& placement, float x, float y, float width,
                                       float height, float screenWidth, float screenHeight, float frameWidth,
                                       float frameHeight) {
    setId(id);
    bannerHost().createMintegralBanner(id, placement, x, y, width, height, screenWidth, screenHeight, frameWidth,
                                 frameHeight);
}
void AdsBannerMintegral::showOnHost() { bannerHost().showMintegralBanner(getId()); }
void AdsBannerMintegral::hideOnHost() { bannerHost().hideMintegralBanner(getId()); }

AdsBannerUnion::AdsBannerUnion(int id, const std::string&, float, float, float, float, float, float, float, float) {
    setId(id);
}
