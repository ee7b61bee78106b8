#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stage/Ref.h"

namespace stage {
class HttpClient;
class Image;
class Node;
struct HttpResponse;
}  // namespace stage

// The pop-up that promotes another app of the maker: a downloaded picture in a
// localised frame over a darkened screen. A tap on the picture opens the link
// and closes the pop-up; a tap on the close area only closes it. Made by the
// ad manager from one entry of the cross-promotion feed.
class AdsCrossPromotion {
public:
    // One promotion of the feed; a member that is missing or not a text is empty.
    struct Entry {
        std::string image;
        std::string link;
    };

    // The feed path and query the splash asks for on the maker's server.
    static constexpr const char* kFeedPath = "/ad/top/banner.php";
    static constexpr const char* kFeedQuery = "os=android&pn=com.quorvane.velvetine&cat=4&l=cn&s=taptap";
    // Longest feed reply and picture accepted, in bytes, and the widest or
    // tallest picture, in pixels: a promotion is a few hundred units across.
    static constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;
    static constexpr int kMaxPictureSide = 4096;
    static constexpr int kPopupZOrder = 10000;
    static constexpr float kAnimationSeconds = 0.3f;

    // Node names, for finding the parts.
    static constexpr const char* kContainerName = "crossPromotion";
    static constexpr const char* kBlockButtonName = "crossPromotionBlock";
    static constexpr const char* kFrameName = "crossPromotionFrame";
    static constexpr const char* kCloseButtonName = "crossPromotionClose";
    static constexpr const char* kPictureName = "crossPromotionPicture";
    static constexpr const char* kPictureButtonName = "crossPromotionPictureButton";

    // The feed address on a configured host: https unless the host names
    // another scheme; plain http only for a loopback host. Empty when the host
    // is unset or unusable.
    static std::string feedUrl(const std::string& host);
    // The entries of a feed body ("App1" to "App3", in order), or none when
    // the body is not a JSON object or names none of them.
    static std::vector<Entry> parseFeed(const std::string& body);
    // The entry a launch counter picks: 1, 2, 3 ... take the first, second,
    // third ... cycling. count must be above 0.
    static std::size_t pickIndex(std::size_t count, int32_t launchCounter);
    // A downloaded picture as an image (autoreleased), or null: the engine
    // decodes only a PNG, JPEG or BMP whose header announces a size within
    // kMaxPictureSide.
    static stage::Image* decodePicture(const std::string& bytes);

    // Keeps the link (the China store page in the China release) and asks for the picture.
    AdsCrossPromotion(const std::string& imageUrl, const std::string& link);
    // Drops a picture request still in flight and takes the pop-up off the screen.
    ~AdsCrossPromotion();
    AdsCrossPromotion(const AdsCrossPromotion&) = delete;
    AdsCrossPromotion& operator=(const AdsCrossPromotion&) = delete;

    // The picture reply: a decodable picture of a bounded size builds the pop-up.
    void onAdsImageHttpRequestCompleted(stage::HttpClient* client, const stage::HttpResponse& response);
    // Builds the pop-up around the picture and shows it; without a usable
    // picture only the frame and the close area come.
    void createAds(stage::Image* image);
    // Brings the pop-up in over the running scene, or takes it out.
    void show();
    void hide();
    // The end steps of the show and hide animations.
    void presented();
    void dismissed();
    bool isShowing() const { return showing_; }

    void blockBtnCallback(stage::Ref* sender);
    void closeBtnCallback(stage::Ref* sender);
    void adsBtnCallback(stage::Ref* sender);

    const std::string& getLink() const { return link_; }
    stage::Node* getContainer() const { return container_.get(); }

private:
    void requestPicture(const std::string& imageUrl);

    bool showing_ = false;
    stage::RefPtr<stage::Node> container_;
    std::string link_;
};
