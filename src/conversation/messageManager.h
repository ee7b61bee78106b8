#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "conversation/ConversationKeys.h"
#include "conversation/ScriptTables.h"
#include "stage/Geometry.h"
#include "stage/Node.h"
#include "stage/Ref.h"

// The conversation engine of one contact of the current player gender: its
// script from the language files, its progress in the stored settings, and
// the clock that delivers its messages and mails in real time. The main scene
// owns one per unlocked contact and calls update() every frame; the
// conversation screen and the background notices read its state.
class messageManager {
public:
    struct MailInfoEntry {
        int32_t mailed = -1;
        int32_t qend = -1;
    };

    explicit messageManager(int contact);
    // Takes its profile card and dialog off the screen: their buttons call this object.
    ~messageManager();
    messageManager(const messageManager&) = delete;
    messageManager& operator=(const messageManager&) = delete;

    /// Loads the script and profile texts of the current language and the constant tables.
    void setString(int contact);
    /// Reloads every text after a language change; progress is untouched.
    void changeLanguage();
    /// Puts the conversation back to its start; its first message comes at the next update.
    void retry();

    /// The current message.
    std::string getQ();
    /// Message i.
    std::string getQ(int i);
    /// 0..2: the answer shown in that screen slot for the current message;
    /// 3 and up: the answer the player chose for message index - 3.
    std::string getA(int index);
    /// Mail line i and mail reply i.
    std::string getMQ(int i);
    std::string getMA(int i);
    /// Mail facts as text: "No", "Mailed", "Qend", "Name", "Icon" and their "2" and "3" forms.
    std::string getMData(const std::string& key);

    /// One step of the clock (dt unused): delivers the read mark, a mail, the
    /// next message or the closing message when their waits have run out.
    void update(float dt);
    /// Double message speed on (halves the current waits and every new one) or off.
    void doubleTime(bool on);
    /// Stored time stamps of message n and of its answer as 14-digit numbers.
    int64_t getQTime(int n);
    int64_t getATime(int n);

    /// Records the answer shown in screen slot 0..2 for the pending message;
    /// returns 1 when affection went up, -1 when down, 0 otherwise.
    int32_t playerAnswer(int32_t slot);

    /// The announcement of a mail waiting to be read (pending non-zero) or due
    /// next (pending zero, which also stores it as the next background notice);
    /// empty when there is none.
    std::string checkNotiMail(int32_t pending);
    /// The player opened a mail of this contact.
    void mailRead();

    /// The latest message has been delivered (a question, or the closing message).
    bool messageReady();
    /// A question waits for the player's answer: delivered, not answered, and
    /// the story not ended (the closing message takes no answer). The one rule
    /// of the game, the desktop host's clock steps and the playtest.
    bool questionPending() const { return messageReadyFlag && !isAnswered && !isEnd; }
    /// A mail has arrived and waits to be opened before the story goes on.
    bool mailPending() const { return !isAnswered && !messageReadyFlag && !isEnd; }
    /// true: marks the latest delivery as seen and returns false; false: whether it has been seen.
    bool Readed(bool set);

    // Profile card, large picture and yes/no dialog (messageManagerProfile.cpp).
    /// Puts this contact's card (playerCard false) or the player's own card on parent.
    void ShowProfileNode(stage::Node* parent, bool playerCard);
    /// The large picture and introduction of contact tag - 1, over the card.
    void seeProfileBtnCallback(stage::Ref* sender, int tag);
    /// Tag 0: the card's close button. Tag 1: a tap on the large picture
    /// (the first slides the introduction away, the second closes the picture).
    void closebtnCallback(stage::Ref* sender, int tag);
    /// Closes the card when one is showing.
    void closeProfile();
    /// Ask before switching the player's gender (dialogKind -1).
    void switchBtnCallback(stage::Ref* sender);
    /// Ask before retrying contact tag - 1, or every contact with tag 0.
    void retryBtnCallback(stage::Ref* sender, int tag);
    /// The yes/no dialog on parent, texts shown as given; the answer lands in dialogConfirmed.
    void setupDialog(stage::Node* parent, const std::string& title, const std::string& message,
                     const std::string& yes, const std::string& no);
    /// Tag 0 yes, 1 no: records the answer and takes the dialog away.
    void ynBtnCallback(stage::Ref* sender, int tag);
    /// Covers swallow touches; pressing one does nothing.
    void coverBtnCallback(stage::Ref* sender);
    /// Captures the screen and shares it.
    void tweetBtnCallback(stage::Ref* sender);
    /// The capture's completion: shares the picture with the share texts, or nothing when it failed.
    void shareCapscreen(bool succeeded, const std::string& path);

    // State, in the order the rest of the game knows it.
    bool isEnd = false;
    bool isAnswered = true;
    bool mailFlag = false;
    int32_t questionNumber = 0;
    int32_t motion = 50;
    std::array<int32_t, conversation::kContactCount> questionCounts{};
    int32_t dialogKind = 0;
    bool profileShowing = false;
    bool answerRead = false;
    bool clockReset = false;
    int32_t contactNo = 0;
    bool dialogConfirmed = false;
    std::array<int32_t, 3> answerOrder{{0, 1, 2}};
    std::array<std::string, conversation::kMaxQuestions> questions;
    std::array<std::array<std::string, conversation::kAnswerCount>, conversation::kMaxQuestions> answers;
    std::array<std::string, conversation::kMailLineCount> mailLines;
    std::array<std::string, conversation::kMailReplyCount> mailReplies;
    std::array<int32_t, conversation::kContactCount> mailAt{};
    int32_t mail2At = -1;
    int32_t mail3At = -1;
    std::array<MailInfoEntry, conversation::kMailEntryCount> mailInfo;
    std::array<std::string, conversation::kContactCount> senderNames;
    std::string sender2Name;
    std::string sender3Name;
    bool messageReadyFlag = false;
    int32_t randomWait = 0;
    int32_t randomReadWait = 0;
    // Profile card and dialog nodes. The two roots are retained so that a
    // parent rebuilt under an open card leaves no dangling pointer here; the
    // large-picture nodes live inside the card's root.
    stage::RefPtr<stage::Node> profileRoot;
    stage::Node* largePictureRoot = nullptr;
    stage::Node* largePictureFooter = nullptr;
    stage::Node* largePictureIntro = nullptr;
    stage::Node* largePictureShare = nullptr;
    stage::RefPtr<stage::Node> dialogRoot;
    bool introHidden = false;
    std::array<std::string, conversation::kContactCount> profileNames, profileAges, profileHeights, profileJobs,
        profileBloods, profileStars, profileIntros;
    bool doubleSpeed = false;

private:
    // The waits above are halved (drawn during double speed, or halved since).
    bool waitHalved_ = false;
    bool knownContact() const { return contactNo >= 0 && contactNo < conversation::kContactCount; }
    bool malePlayer() const { return playerGender_ == 0; }
    const char* letter() const { return conversation::playerLetter(playerGender_); }

    // At construction: a stored question number outside the story, or a
    // story waiting for a mail that is not there, brought back to one
    // consistent state (messageManagerRepair.cpp).
    void repairProgress(int storedQuestion);
    bool mailWaitingToBeRead();
    // Step 7 of the clock: a due mail, else the next message.
    void deliver();
    // The stamp shown beside message n: the previous answer (or the reading
    // of the mail that came before it) plus the wait, or the contact's
    // arrival for a first message.
    std::string questionStamp(int n);
    // A mail of this contact arrives before message n.
    bool mailCameBefore(int n) const;
    void drawWaits();
    std::string nameText(const conversation::NameRef& ref);
    std::string iconCode(const std::string& senderName);
    std::string announcement(const std::string& senderName);
    int contactDelay() const;
    int storedAnswerIndex(int question);
    // Profile card parts (messageManagerProfile.cpp).
    void addContactFacts(stage::Node* root, stage::Vec2 name, float frameWidth, float bottom);
    void addPlayerFacts(stage::Node* root, stage::Vec2 name, float bottom);
    void addCardButtons(stage::Node* root, stage::Vec2 frameCenter, bool playerCard, int tag);
    void removeLargePicture();

    int playerGender_ = 1;
    conversation::keys::ContactKeys keys_;
};
