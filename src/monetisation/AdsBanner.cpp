#include "monetisation/AdsBanner.h"

#include "monetisation/CommonFunction.h"

namespace {
CommonFunction& host() { return *CommonFunction::getInstance(); }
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
    host().createAdmobBanner(id, placement, x, y, width, height, screenWidth, screenHeight, frameWidth,
                             frameHeight, flag);
}
void AdsBannerAdmob::showOnHost() { host().showAdmobBanner(getId()); }
void AdsBannerAdmob::hideOnHost() { host().hideAdmobBanner(getId()); }

AdsBannerAdGeneration::AdsBannerAdGeneration(int id, const std::string& placement, float x, float y, float width,
                                             float height, float screenWidth, float screenHeight, float frameWidth,
                                             float frameHeight, bool flag) {
    setId(id);
    host().createAdGenerationBanner(id, placement, x, y, width, height, screenWidth, screenHeight, frameWidth,
                                    frameHeight, flag);
}
void AdsBannerAdGeneration::showOnHost() { host().showAdGenerationBanner(getId()); }
void AdsBannerAdGeneration::hideOnHost() { host().hideAdGenerationBanner(getId()); }

AdsBannerAnyThink::AdsBannerAnyThink(int id, const std::string& placement, float x, float y, float width,
                                     float height, float screenWidth, float screenHeight, float frameWidth,
                                     float frameHeight, bool flag) {
    setId(id);
    host().createAnyThinkBanner(id, placement, x, y, width, height, screenWidth, screenHeight, frameWidth,
                                frameHeight, flag);
}
void AdsBannerAnyThink::showOnHost() { host().showAnyThinkBanner(getId()); }
void AdsBannerAnyThink::hideOnHost() { host().hideAnyThinkBanner(getId()); }

AdsBannerMintegral::AdsBannerMintegral(int id, const std::string& placement, float x, float y, float width,
                                       float height, float screenWidth, float screenHeight, float frameWidth,
                                       float frameHeight) {
    setId(id);
    host().createMintegralBanner(id, placement, x, y, width, height, screenWidth, screenHeight, frameWidth,
                                 frameHeight);
}
void AdsBannerMintegral::showOnHost() { host().showMintegralBanner(getId()); }
void AdsBannerMintegral::hideOnHost() { host().hideMintegralBanner(getId()); }

AdsBannerUnion::AdsBannerUnion(int id, const std::string&, float, float, float, float, float, float, float, float) {
    setId(id);
}
