// The ad manager's side of the cross-promotion pop-up: the feed request and
// the pick of one promotion by the launch counter.
#include <algorithm>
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
    stage::HttpRequest request;
    request.url = url;
    request.tag = kFeedTag;
    request.totalTimeoutMs = requestTimeoutMs_;
    request.maxBodyBytes = AdsCrossPromotion::kMaxFeedBytes;
    // The id is known only after send returns; the completion runs from a later poll.
    auto id = std::make_shared<std::uint64_t>(0);
    *id = stage::HttpClient::instance().send(std::move(request), [id](const stage::HttpResponse& response) {
        AdsManager* self = _instance;
        if (self == nullptr) return;
        self->requests_.erase(std::remove(self->requests_.begin(), self->requests_.end(), *id), self->requests_.end());
        self->onCrossPromotionAdsHttpRequestCompleted(response);
    });
    if (*id != 0) requests_.push_back(*id);
}

void AdsManager::onCrossPromotionAdsHttpRequestCompleted(const stage::HttpResponse& response) {
    if (!response.succeeded) {
        stage::log("AdsManager: %s request failed: %s", kFeedTag, response.error.c_str());
        return;
    }
    if (response.responseCode != 200) {
        stage::log("AdsManager: %s reply has status %ld, ignored", kFeedTag, response.responseCode);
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
