// The ad manager's side of the cross-promotion pop-up: the feed request and
// the pick of one promotion by the launch counter.
#include <memory>
#include <vector>

#include "monetisation/AdsCrossPromotion.h"
#include "monetisation/AdsManager.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"

namespace {
constexpr const char* kFeedTag = "CrossPromotionAdJson";
}  // namespace

void AdsManager::createCrossPromotionAd(const std::string& url) {
    // The counter is 0 only on the first launch, which shows no promotion.
    if (!hasDialogAds_ || launchCount_ == 0) return;
    if (url.empty()) {
        stage::log("AdsManager: no cross-promotion feed address, no request");
        return;
    }
    sendServerRequest(url, kFeedTag, &AdsManager::onCrossPromotionAdsHttpRequestCompleted);
}

void AdsManager::onCrossPromotionAdsHttpRequestCompleted(const stage::HttpResponse& response) {
    if (!response.ok()) {
        stage::log("AdsManager: %s request failed: %s", kFeedTag, response.failure().c_str());
        return;
    }
    const std::vector<AdsCrossPromotion::Entry> entries = AdsCrossPromotion::parseFeed(response.body);
    if (entries.empty()) {
        stage::log("AdsManager: %s reply holds no promotion", kFeedTag);
        return;
    }
    const AdsCrossPromotion::Entry& entry = entries[AdsCrossPromotion::pickIndex(entries.size(), launchCount_)];
    crossPromotion_ = std::make_shared<AdsCrossPromotion>(entry.image, entry.link);
}

bool AdsManager::isCrossPromotionAdShowing() const { return crossPromotion_ && crossPromotion_->isShowing(); }
