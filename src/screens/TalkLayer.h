#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "screens/SaveFailedNotice.h"
#include "services/SmartButton.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/ProgressBar.h"
#include "stage/ScrollView.h"
#include "stage/Sprite.h"
#include "stage/Touch.h"

class Game;
class messageManager;

// The chat screen of one contact, slid in over the main scene from the talk
// list: the story so far as a timeline (the contact's messages on the left,
// the player's answers on the right, mail notices, the recovery offer and the
// ending frame), a header with the name and the back button, the heart meter,
// and the footer's button that opens the answer chooser. It keeps no copy of
// the story: every change rebuilds the timeline from the contact's
// messageManager, which the main scene owns and lends it, except an answer,
// whose rows are added at the end while the rows above move with the height.
//
// The fixed parts, the per-frame refresh and closing live in TalkLayer.cpp,
// the timeline in TalkLayerTimeline.cpp, the chooser, answers and recovery
// video in TalkLayerChooser.cpp, the mail view in TalkLayerMail.cpp, the
// ending dialogs and review prompt in TalkLayerEnding.cpp.
class TalkLayer : public stage::Layer {
public:
    // Node names other code and tests find the parts by.
    static constexpr const char* kLayerName = "TalkLayer";
    static constexpr const char* kBackButtonName = "talkBackButton";
    static constexpr const char* kMessageButtonName = "talkMessageButton";
    static constexpr const char* kChooserName = "talkChooser";
    static constexpr const char* kChooserCoverName = "talkChooserCover";
    static constexpr const char* kAnswerNamePrefix = "talkAnswer";  // + screen slot 0..2
    static constexpr const char* kTimelineName = "talkTimeline";
    static constexpr const char* kHeartLabelName = "heartLabel";
    static constexpr const char* kIconNamePrefix = "talkIcon";  // + timeline row
    static constexpr const char* kVideoOfferName = "talkVideoOffer";
    static constexpr const char* kMailNoticePrefix = "mailNotice";  // + mail tag 0..2
    static constexpr const char* kEndFrameName = "talkEndFrame";
    static constexpr const char* kReviewNodeName = "reviewNode";
    static constexpr const char* kMailViewName = "mailView";
    static constexpr const char* kMailCloseName = "mailClose";

    // Distances of the layout, in design units.
    static constexpr float kRowPitch = 120.0f;
    static constexpr float kMessagePitch = 240.0f;
    static constexpr float kMailOffset = 240.0f;
    static constexpr float kOfferHeight = 200.0f;
    // Space kept under the timeline for the footer and its button, over the safe bottom.
    static constexpr float kFooterAllowance = 185.0f;

    // A new screen, built for contact number contactTag - 1 (autoreleased), or null.
    static TalkLayer* create(int contactTag, const std::string& contactName, messageManager* manager);

    const char* className() const override { return "TalkLayer"; }

    // The build step: remembers the contact, builds the screen and the
    // timeline, and stores the contact's next notice text.
    virtual bool init(int contactTag, const std::string& contactName, messageManager* manager);

    // Per-frame: the contact's clock, the heart meter, and a rebuild when
    // something new has come (read mark, question, ending, mails); the review prompt.
    void update(float dt) override;

    // Swipe to close. The end of a touch is handled as a cancel: that
    // handler holds the finishing logic.
    bool onTouchBegan(const stage::Touch& touch);
    void onTouchMoved(const stage::Touch& touch);
    void onTouchEnded(const stage::Touch& touch);
    void onTouchCancelled(const stage::Touch& touch);

    // The fixed parts (background, header, back button, title, footer,
    // message button, heart meter), then the timeline.
    void setuptalkNode();
    // The timeline: false creates the view, true empties it; both lay it out.
    void setupScrollView(bool rebuild);

    // Tag 0 back button, 1 closes the mail view, 2 closes the review prompt.
    void closeBtnCallback(stage::Ref* sender, int tag);
    // A contact icon of the timeline: the contact's profile card.
    void iconBtnCallback(stage::Ref* sender);
    // Full-screen covers: does nothing, so touches stop there.
    void coverBtnCallback(stage::Ref* sender);
    bool isGiftSceneShowing() const { return giftSceneShowing; }
    // The gift viewer opened from this screen has closed.
    void resetFromGiftScene();

    // The chooser: tag 0 background (closes it), 1 message button (opens
    // it), 2 to 4 the answer buttons of screen slots 0 to 2.
    void massageBtnCallback(stage::Ref* sender, int tag);
    void setuptalkchooseNode();
    // The heart animation for the sign of an answer, then the answer's rows
    // appended to the timeline (or the timeline rebuilt when they cannot be).
    void processReply(int sign);
    // The recovery offer: asks whether to watch a video.
    void videoBtnCallback(stage::Ref* sender);
    // A yes in a dialog opened from this screen (the main scene passes it on).
    void onClickYes();
    // A no: the recovery dialog is no longer pending.
    void onClickNo();
    // The recovery video's reward (+30 affection) and its close (the heart-up animation).
    void rewardCallback();
    void closeCallback();
    // The reward in two steps: stored the moment the video reports it (a
    // screen closed before the heart shows it keeps it), shown later.
    void grantVideoReward();
    void showVideoReward();

    // Mail view: opens mail 0, 1 or 2; scrolls its view up one entry; the reveal has ended.
    void mailBtnCallback(stage::Ref* sender, int tag);
    void slipSView();
    void readedMail();

    // Ending frames (tag 1 bad, 0 good), the review prompt at step 0..2 and its buttons, the support mail.
    void endBtnCallback(stage::Ref* sender, int tag);
    void setupReview(int step);
    void reviewNodeCallback(stage::Ref* sender, int tag);
    void emailBtnCallback(stage::Ref* sender);

    // Members.
    Game* game = nullptr;
    int32_t contactTag = 0;
    std::string contactName;
    messageManager* manager = nullptr;
    stage::Node* talkNode = nullptr;
    stage::ScrollView* scrollView = nullptr;
    SmartButton* wallpaper = nullptr;
    stage::Sprite* header = nullptr;
    stage::Sprite* footer = nullptr;
    stage::Sprite* heartFrame = nullptr;
    stage::ProgressBar* heartTimer = nullptr;
    stage::Label* heartLabel = nullptr;
    SaveFailedNotice* saveNotice = nullptr;
    SmartButton* messageButton = nullptr;
    float headerBottom = 0.0f;
    float statusBarHeight = 0.0f;
    bool readMarkShown = false;
    bool questionShown = false;
    bool endShown = false;
    bool mailShown = false;
    bool mail2Shown = false;
    bool mail3Shown = false;
    int32_t extraHeight = 0;
    int32_t lastExtraHeight = 0;
    // 0 none, 1 down, 2 up: drawn once on the newest answer.
    int32_t heartEffect = 0;
    bool closed = false;
    bool swipeEnabled = false;
    bool giftSceneShowing = false;
    float touchStartX = 0.0f;
    stage::Vec2 touchStartPosition;
    bool movedLeft = false;

    // The chooser (null while closed) and its footer; the recovery dialog is open.
    stage::Node* chooseNode = nullptr;
    SmartButton* chooserFooter = nullptr;
    bool videoPending = false;

    // The mail view (null while closed), its scroll view and close button.
    stage::Node* mailNode = nullptr;
    stage::ScrollView* mailScroll = nullptr;
    SmartButton* mailCloseButton = nullptr;

    // The review prompt (null when none is shown).
    stage::Node* reviewNode = nullptr;

    // Requests read by the main scene every frame: show the gift of a good
    // ending, and rebuild the talk list.
    bool giftRequested = false;
    int32_t giftNumber = 0;
    std::string giftTitle;
    bool refreshRequested = false;

    // Shows a rewarded video; the main scene sets it so that one place asks
    // the ad manager. Without it the ad manager is asked directly.
    std::function<void()> showRewardedVideo;

protected:
    TalkLayer() = default;
    ~TalkLayer() override;

private:
    // Fixed parts and refresh (TalkLayer.cpp).
    void buildBackground();
    void buildHeader();
    void buildFooter();
    void buildHeartMeter();
    void refreshTimeline();
    void storeNoticeText(const char* separator);
    void finishSwipe();
    void slideOut(float seconds);
    // The heart label shows affection; the meter's fill image follows the 50 threshold.
    void showMotion();
    void setHeartFill();
    // Gives the timeline its normal height and its bottom above the footer.
    void restoreTimelineView();

    // Timeline (TalkLayerTimeline.cpp).
    // What one layout pass has found so far; the last one is kept so that an
    // answer can continue it.
    struct TimelinePass {
        float innerHeight = 0.0f;
        // Extra height of the items so far (bubbles of three lines or more, the offer).
        float shift = 0.0f;
        // Offset of the mail notices passed so far.
        float mailOffset = 0.0f;
        int chars = 0;
        int items = 0;
        bool pending = false;
        bool finalPass = false;
        bool offerShown = false;
        // The row each mail notice follows and whether it is drawn.
        int mailItems[3] = {-2, -2, -2};
        bool mailDrawn[3] = {false, false, false};
        float rowY(int item) const;
    };
    // The timeline's nodes as the last layout left them, and what it was laid out for.
    struct TimelineMark {
        bool valid = false;
        TimelinePass pass;
        int question = 0;
        int language = 0;
        std::string font;
        float viewHeight = 0.0f;
    };
    struct Bubble {
        stage::Sprite* balloon = nullptr;
        stage::Label* label = nullptr;
        stage::Size size;
        float narrowing = 0.0f;
    };
    void layoutTimeline();
    // The inner height for `extra` height of grown rows.
    float timelineInnerHeight(bool pending, float extra) const;
    void fillMailRows(TimelinePass& pass) const;
    // One row and what follows it; false after the ending frame.
    bool addTimelineItem(TimelinePass& pass, int item);
    // The rows of the answer just given added after the others, which move
    // up with the inner height; false when only a rebuild shows the state.
    bool appendAnswer();
    Bubble addBubble(TimelinePass& pass, int item, const std::string& value, float boxHeight, bool player,
                     float edge);
    // `smaller`: the picture holds fewer lines than the text.
    stage::Sprite* bubblePicture(bool player, int lines, bool& smaller);
    void addContactMessage(TimelinePass& pass, int item, int message);
    void addPlayerAnswer(TimelinePass& pass, int item, int message);
    void addRecoveryOffer(TimelinePass& pass, float rowY);
    void addMailNotice(TimelinePass& pass, int tag, float rowY);
    void addEndingFrame(TimelinePass& pass, float rowY);
    void addHeartEffect(float y);

    TimelineMark timelineMark;

    // Chooser (TalkLayerChooser.cpp).
    void openChooser();
    void closeChooser();
    void answer(int slot);
    void playHeartFrames(const char* pattern);
    void restartStory();
};
