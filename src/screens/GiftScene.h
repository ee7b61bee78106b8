#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "stage/Layer.h"
#include "stage/ScrollView.h"
#include "stage/Sprite.h"

class AdsManager;

namespace stage {
struct Touch;
}

// The gift viewer over the main scene: a full-screen page view with the
// contact's message card and, once the story has ended well, the gift
// illustration on a second page. A tap on the picture slides the header out
// of sight or back; a swipe to the right on the first page closes the viewer;
// the share button shares a screenshot through the host. Opening it reports
// the completion count once per new count of ended stories.
class GiftScene : public stage::Layer {
public:
    using CloseCallback = std::function<void(stage::Ref* sender)>;

    // The open viewer, process-wide: the contact number, its name, the header
    // title, and 0 (not finished well), 1 (finished well) or 2 (opened from a
    // conversation's good ending).
    static int32_t myNo;
    static std::string myName;
    static std::string _frontPageName;
    static int32_t isFinished;

    // A new, initialised viewer (autoreleased), or null.
    static GiftScene* createGiftScene(int contact, const std::string& name, const std::string& title, int mode,
                                      CloseCallback close);

    const char* className() const override { return "GiftScene"; }
    void update(float dt) override;

    // Slides the header out of sight or back; ignored within half a second of the last toggle.
    void toggleHeader();
    // Runs the close callback from an action, after the touch that asked for it.
    void close();
    // Captures the screen and hands it to the host's share sheet.
    void tweetBtnCallback(stage::Ref* ref);

    int32_t currentPage() const { return currentPage_; }
    stage::PageView* pageView() const { return pageView_; }
    stage::Node* headerNode() const { return header_; }

    static constexpr float kSwipeCloseDistance = 80.0f;
    static constexpr float kTapInterval = 0.5f;

private:
    GiftScene() = default;
    bool init(int contact, const std::string& name, const std::string& title, int mode, CloseCallback close);

    void buildHeader(stage::Node* root);
    void buildFooter(stage::Node* root);
    void buildIndicators(stage::Node* root);
    void buildPages(stage::Node* root);
    stage::Node* makePage(const std::string& picture, float pictureHeight);
    void reportCompletion();
    void showPageLights(int page);
    void listenForSwipes();

    bool onTouchBegan(const stage::Touch& touch);
    void onTouchMoved(const stage::Touch& touch);
    void onTouchEnded(const stage::Touch& touch);

    CloseCallback closeCallback_;
    AdsManager* ads_ = nullptr;
    stage::Node* root_ = nullptr;
    stage::Node* header_ = nullptr;
    stage::Node* footer_ = nullptr;
    stage::PageView* pageView_ = nullptr;
    int32_t currentPage_ = 0;
    std::array<stage::Sprite*, 2> indicators_{};
    float touchStartX_ = 0.0f;
    stage::Vec2 layerStart_;
    bool swiped_ = false;
    float tapTimer_ = 0.0f;
    bool closing_ = false;
};
