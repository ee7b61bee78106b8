#include "conversation/StoredEnding.h"
#include "conversation/messageManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "app/Game.h"
#include "conversation/Affection.h"
#include "conversation/Draws.h"
#include "conversation/ScriptKeys.h"
#include "conversation/TimeStamp.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Clock.h"
#include "stage/Log.h"
#include "stage/Semantics.h"

using namespace conversation;

namespace {

// Every conversation value is stored enciphered.
constexpr bool kEncipher = true;
constexpr int64_t kUndatedStamp = 201610011200LL;

DataManager& data() { return *DataManager::getInstance(); }
int loadInt(const std::string& key, int fallback) { return data().loadData(key.c_str(), fallback, kEncipher); }
bool loadBool(const std::string& key, bool fallback) { return data().loadData(key.c_str(), fallback, kEncipher); }
std::string loadText(const std::string& key, const std::string& fallback) {
    return data().loadData(key, fallback, kEncipher);
}
void saveInt(const std::string& key, int value) { data().saveData(key.c_str(), value, kEncipher); }
void saveBool(const std::string& key, bool value) { data().saveData(key.c_str(), value, kEncipher); }
void saveText(const std::string& key, const std::string& value) { data().saveData(key, value, kEncipher); }

// A missing key, or an index outside the array, gives the key itself.
std::string lookup(const std::string& key, std::vector<int> indices) {
    return LocaleManager::getInstance()->getString(key, indices, "");
}

std::string epochText(int64_t seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(seconds));
    return buffer;
}

// A shown time stamp as a number. A text that is not a time (a damaged
// value: too long, negative, hour 36) shows the key's display default, the
// same as a missing one, logged once per key; "0" is the undated stamp.
int64_t stampNumber(const std::string& key, const char* fallback) {
    const std::string text = loadText(key, fallback);
    if (text == "0") return kUndatedStamp;
    if (text != fallback && !isValidStamp(text)) {
        static std::set<std::string> reported;
        if (reported.insert(key).second) {
            stage::log("messageManager: stored %s \"%s\" is not a time, showing %s", key.c_str(), text.c_str(),
                       fallback);
        }
        return std::strtoll(fallback, nullptr, 10);
    }
    return std::strtoll(text.c_str(), nullptr, 10);
}

std::string decimal(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

}  // namespace

messageManager::messageManager(int contact) {
    contactNo = contact;
    playerGender_ = Game::getInstance()->gender;
    keys_ = keys::ContactKeys(letter(), contact);
    if (!knownContact()) {
        // Nothing to play and nothing to store: the clock never starts.
        stage::log("messageManager: no contact %d, the conversation stays ended", contact);
        isEnd = true;
        isAnswered = false;
        return;
    }
    setString(contact);

    const int storedQuestion = loadInt(keys_.questionNumber, 0);
    const int lastMessage = questionCounts[contactNo] - 1;
    questionNumber = std::clamp(storedQuestion, 0, lastMessage);
    motion = loadInt(keys_.motion, 50);
    if (motion < 0 || motion > 100) {
        // Only an unreadable value (-1) or a damaged store gets here.
        const int used = motion < 0 ? 50 : 100;
        stage::log("messageManager: stored affection %d of contact %d is out of range, using %d", motion,
                   contactNo, used);
        motion = used;
    }
    isAnswered = loadBool(keys_.isAnswered, true);
    messageReadyFlag = loadBool(keys_.messageReady, false);
    answerOrder = drawAnswerOrder();
    mailFlag = loadBool(keys_.mailFlag, false);
    isEnd = storedEnded(letter(), contactNo);
    randomWait = loadInt(keys_.randomWait, 0);
    randomReadWait = loadInt(keys_.randomReadWait, 0);
    waitHalved_ = loadBool(keys_.waitHalved, false);
    repairProgress(storedQuestion);
}

// ---- Script text ----------------------------------------------------------

void messageManager::setString(int contact) {
    const int g = playerGender_;
    for (int c = 0; c < kContactCount; ++c) {
        profileNames[c] = lookup("NAME", {g, c});
        profileAges[c] = lookup("OLD", {g, c});
        profileHeights[c] = lookup("HEIGHT", {g, c});
        profileJobs[c] = lookup("JOB", {g, c});
        profileBloods[c] = lookup("BLOOD", {g, c});
        profileStars[c] = lookup("STAR", {g, c});
        profileIntros[c] = lookup("INTRO", {g, c});
    }

    const StoryTables& tables = storyTables(g);
    questionCounts = tables.questionCounts;
    mailAt = tables.mailAt;
    mail2At = tables.mail2At;
    mail3At = tables.mail3At;
    for (int c = 0; c < kContactCount; ++c) senderNames[c] = nameText(tables.senderNames[c]);
    sender2Name = nameText(tables.sender2Name);
    sender3Name = nameText(tables.sender3Name);
    for (int i = 0; i < kMailEntryCount; ++i) mailInfo[i] = {tables.mailInfo[i].mailed, tables.mailInfo[i].qend};

    if (contact < 0 || contact >= kContactCount) return;
    const int count = questionCounts[contact];
    const std::string questionKey = scriptKey(kQuestionKey, g, contact);
    for (int l = 0; l < count; ++l) questions[l] = lookup(questionKey, {l});
    const std::string answerKey = scriptKey(kAnswerKey, g, contact);
    for (int m = 0; m + 1 < count; ++m) {
        for (int k = 0; k < kAnswerCount; ++k) answers[m][k] = lookup(answerKey, {m, k});
    }

    const MailTextShape mail = mailTextShape(g, contact);
    if (mail.count == 0) return;
    const std::string linesKey = scriptKey(kMailLinesKey, g, contact);
    const std::string repliesKey = scriptKey(kMailRepliesKey, g, contact);
    for (int i = 0; i < mail.count; ++i) {
        const MailCopy& copy = mail.copies[i];
        if (copy.array == MailArray::Lines) {
            mailLines[copy.targetIndex] = lookup(linesKey, {copy.sourceIndex});
        } else {
            mailReplies[copy.targetIndex] = lookup(repliesKey, {copy.sourceIndex});
        }
    }
}

void messageManager::changeLanguage() { setString(contactNo); }

std::string messageManager::nameText(const NameRef& ref) {
    switch (ref.source) {
        case NameSource::Name: return lookup(kNameKey, {ref.row, ref.column});
        case NameSource::TalkName: return lookup(kTalkNameKey, {ref.row, ref.column});
        case NameSource::FamilyName: return kBuiltInFamilyName;
        case NameSource::None: break;
    }
    return {};
}

std::string messageManager::iconCode(const std::string& senderName) {
    // A contact without a mail has no sender and no picture, whatever the texts hold.
    if (senderName.empty()) return {};
    const StoryTables& tables = storyTables(playerGender_);
    for (size_t i = 0; i < tables.iconNames.size(); ++i) {
        if (nameText(tables.iconNames[i]) == senderName) return decimal(static_cast<int>(i) + 1);
    }
    return {};
}

std::string messageManager::getQ() { return getQ(questionNumber); }

std::string messageManager::getQ(int i) {
    if (i < 0 || i >= kMaxQuestions) return {};
    return questions[i];
}

int messageManager::storedAnswerIndex(int question) {
    const int index = loadInt(keys::messageKey(keys::kAnswer, letter(), contactNo, question), 0);
    if (index < 0 || index >= kAnswerCount) {
        stage::log("messageManager: stored answer %d of contact %d, message %d is not 0 to 2, using 0", index,
                   contactNo, question);
        return 0;
    }
    return index;
}

std::string messageManager::getA(int index) {
    if (index < 0) return {};
    int question = questionNumber;
    int answer = 0;
    if (index < kAnswerCount) {
        answer = answerOrder[index];
    } else {
        question = index - kAnswerCount;
        if (question >= kMaxQuestions) return {};
        answer = storedAnswerIndex(question);
    }
    if (question < 0 || question >= kMaxQuestions) return {};
    return answers[question][answer];
}

std::string messageManager::getMQ(int i) {
    if (i < 0 || i >= kMailLineCount) return {};
    return mailLines[i];
}

std::string messageManager::getMA(int i) {
    if (i < 0 || i >= kMailReplyCount) return {};
    return mailReplies[i];
}

std::string messageManager::getMData(const std::string& key) {
    const int own = knownContact() ? contactNo : -1;
    const MailInfoEntry none;
    const MailInfoEntry& first = own >= 0 ? mailInfo[own] : none;
    const MailInfoEntry& second = mailInfo[kSecondMailEntry];
    const MailInfoEntry& third = mailInfo[kThirdMailEntry];
    const std::string firstSender = own >= 0 ? senderNames[own] : std::string();

    if (key == "No") return decimal(own >= 0 ? mailAt[own] : -1);
    if (key == "No2") return decimal(mail2At);
    if (key == "No3") return decimal(mail3At);
    if (key == "Mailed") return decimal(first.mailed);
    if (key == "Mailed2") return decimal(second.mailed);
    if (key == "Mailed3") return decimal(third.mailed);
    if (key == "Qend") return decimal(first.qend);
    if (key == "Qend2") return decimal(second.qend);
    if (key == "Qend3") return decimal(third.qend);
    if (key == "Name") return firstSender;
    if (key == "Name2") return sender2Name;
    if (key == "Name3") return sender3Name;
    if (key == "Icon") return iconCode(firstSender);
    if (key == "Icon2") return iconCode(sender2Name);
    if (key == "Icon3") return iconCode(sender3Name);
    return {};
}

// ---- Clock ----------------------------------------------------------------

void messageManager::update(float /*dt*/) {
    if (isEnd) return;
    const int64_t now = stage::Clock::now();
    const int64_t last = std::strtoll(loadText(keys_.lastAnswerTime, keys::kNeverAnswered).c_str(), nullptr, 10);
    const int64_t elapsed = now - last;
    if (elapsed < randomReadWait) return;
    if (!isAnswered) return;
    answerRead = true;
    // Never answered (a new or retried story): the first message comes at once.
    if (last != 0 && elapsed < randomWait) return;
    // A delivery, its time stamp and the next waits are stored together.
    DataManager::SaveGroup group;
    deliver();
    drawWaits();
}

void messageManager::deliver() {
    const int c = contactNo;
    const int q = questionNumber;
    if (mailAt[c] == q && !mailFlag) {
        mailFlag = true;
        saveBool(keys_.mailFlag, true);
    } else if (c == kMultiMailContact && mail2At == q && !loadBool(keys_.mailFlag2, false)) {
        saveBool(keys_.mailFlag2, true);
    } else if (c == kMultiMailContact && mail3At == q && malePlayer() && !loadBool(keys::kMailFlag3, false)) {
        saveBool(keys::kMailFlag3, true);
    } else {
        messageReadyFlag = true;
        saveBool(keys_.messageReady, true);
        isAnswered = false;
        saveBool(keys_.isAnswered, false);
        saveText(keys::messageKey(keys::kQuestionTime, letter(), c, q), questionStamp(q));
        answerOrder = drawAnswerOrder();
        // As a chat app would: the screen reader says who wrote and what, when it is free.
        stage::announce(lookup(kTalkNameKey, {playerGender_, c}) + ": " + getQ(q));
        if (q == questionCounts[c] - 1) {
            isEnd = true;
            saveBool(keys_.isEnd, true);
            // A good ending unlocks the gift, not yet viewed.
            if (isGoodEnding(motion)) saveBool(keys_.giftSee, false);
        }
        return;
    }
    isAnswered = false;
    saveBool(keys_.isAnswered, false);
}

void messageManager::drawWaits() {
    const Waits waits = conversation::drawWaits(questionNumber, contactNo, doubleSpeed);
    randomReadWait = waits.read;
    saveInt(keys_.randomReadWait, randomReadWait);
    randomWait = waits.reply;
    saveInt(keys_.randomWait, randomWait);
    waitHalved_ = doubleSpeed;
    saveBool(keys_.waitHalved, waitHalved_);
    answerRead = false;
    saveBool(keys_.readed, false);
}

int messageManager::contactDelay() const {
    const Game* game = Game::getInstance();
    for (int p = 0; p < kContactCount; ++p) {
        if (game->contactOrder[p] == contactNo) return game->contactDelays[p];
    }
    return game->contactDelays[0];
}

std::string messageManager::questionStamp(int n) {
    std::string from = loadText(keys::messageKey(keys::kAnswerTime, letter(), contactNo, n - 1), "0");
    int64_t wait = randomWait;
    if (mailCameBefore(n)) {
        // The wait that has run out started when the mail was read, not at the
        // answer before it: counted from the answer, the message was dated
        // before the player had even opened the mail.
        const int64_t read = std::strtoll(loadText(keys_.lastAnswerTime, keys::kNeverAnswered).c_str(), nullptr, 10);
        if (read != 0) from = stampOf(stage::Clock::localTime(read));
    }
    if (from == "0") {
        // The first message is dated when the contact appeared.
        from = loadText(keys::kStartTime, "0");
        wait = contactDelay();
    }
    if (clockReset) {
        clockReset = false;
        return stampNow();
    }
    const std::optional<StampFields> fields = parseStamp(from);
    if (!fields) {
        stage::log("messageManager: time stamp \"%s\" of contact %d cannot be read, dating message %d now",
                   from.c_str(), contactNo, n);
        return stampNow();
    }
    return formatStamp(addSeconds(*fields, wait));
}

bool messageManager::mailCameBefore(int n) const {
    if (mailAt[contactNo] == n) return true;
    if (contactNo != kMultiMailContact) return false;
    return mail2At == n || (malePlayer() && mail3At == n);
}

void messageManager::doubleTime(bool on) {
    // Waits drawn during double speed are halved already: a restart inside the
    // period, or a second grant, must not halve them again.
    if (on && !waitHalved_) {
        randomWait /= 2;
        randomReadWait /= 2;
        waitHalved_ = true;
        // Stored at once: the background notice counts from the stored wait,
        // and a restart after the period must not make the wait long again.
        DataManager::SaveGroup group;
        saveInt(keys_.randomWait, randomWait);
        saveInt(keys_.randomReadWait, randomReadWait);
        saveBool(keys_.waitHalved, true);
    }
    doubleSpeed = on;
}

int64_t messageManager::getQTime(int n) {
    return stampNumber(keys::messageKey(keys::kQuestionTime, letter(), contactNo, n), keys::kQuestionTimeDefault);
}

int64_t messageManager::getATime(int n) {
    return stampNumber(keys::messageKey(keys::kAnswerTime, letter(), contactNo, n), keys::kAnswerTimeForDisplay);
}

// ---- Answers --------------------------------------------------------------

int32_t messageManager::playerAnswer(int32_t slot) {
    // A second tap, or a tap with nothing pending, must not skip a message.
    if (slot < 0 || slot >= kAnswerCount || !questionPending() || !knownContact()) {
        stage::log("messageManager: answer in slot %d of contact %d ignored, no question is pending", slot,
                   contactNo);
        return 0;
    }
    const int answer = answerOrder[slot];
    int32_t result = 0;
    if (answer == kRaisingAnswer) {
        motion += 10;
        result = 1;
    } else if (answer == kLoweringAnswer) {
        motion -= 30;
        result = -1;
    }
    if (motion <= 0) motion = 0;
    if (motion >= 100) motion = 100;

    // Both records name the same moment: two readings of a running clock can
    // fall either side of a second (or, at midnight, of a day).
    const int64_t now = stage::Clock::now();
    DataManager::SaveGroup group;
    saveText(keys::messageKey(keys::kAnswerTime, letter(), contactNo, questionNumber),
             stampOf(stage::Clock::localTime(now)));
    saveInt(keys::messageKey(keys::kAnswer, letter(), contactNo, questionNumber), answer);
    saveInt(keys_.motion, motion);
    ++questionNumber;
    saveInt(keys_.questionNumber, questionNumber);
    isAnswered = true;
    saveBool(keys_.isAnswered, true);
    messageReadyFlag = false;
    saveBool(keys_.messageReady, false);
    saveText(keys_.lastAnswerTime, epochText(now));
    if (motion == 0) {
        isEnd = true;
        saveBool(keys_.isEnd, true);
    }
    return result;
}

// ---- Mail -----------------------------------------------------------------

std::string messageManager::announcement(const std::string& senderName) {
    return senderName + lookup(kReceiveMessageKey, {});
}

std::string messageManager::checkNotiMail(int32_t pending) {
    if (!knownContact()) return {};
    const int c = contactNo;
    const int q = questionNumber;
    const bool multi = c == kMultiMailContact;
    std::string text;
    if (pending != 0) {
        const bool waitingToBeRead = !isAnswered && !messageReadyFlag;
        if (q == mailAt[c] && mailFlag && waitingToBeRead) text = announcement(senderNames[c]);
        if (multi && q == mail2At && waitingToBeRead && loadBool(keys_.mailFlag2, false)) {
            text = announcement(sender2Name);
        }
        if (multi && q == mail3At && waitingToBeRead && malePlayer() && loadBool(keys::kMailFlag3, false)) {
            text = announcement(sender3Name);
        }
        return text;
    }
    if (q == mailAt[c] && !mailFlag) text = announcement(senderNames[c]);
    if (multi && q == mail2At && !loadBool(keys_.mailFlag2, false)) text = announcement(sender2Name);
    if (multi && q == mail3At && malePlayer() && !loadBool(keys::kMailFlag3, false)) {
        text = announcement(sender3Name);
    }
    if (!text.empty()) saveText(keys_.notiText, text);
    return text;
}

void messageManager::mailRead() {
    // Only a mail waiting to be opened moves the story on. Opening an earlier
    // mail again while the next one is due but not yet here must neither mark
    // that one read (it could then never be opened) nor restart the clock.
    if (!mailPending() || !knownContact()) return;
    const int q = questionNumber;
    const bool multi = contactNo == kMultiMailContact;
    bool read = loadBool(keys_.mailReaded, false);
    if (multi) {
        if (q == mail2At) read = loadBool(keys_.mailReaded2, false);
        if (q == mail3At && malePlayer()) read = loadBool(keys::kMailReaded3, false);
    }
    if (read) {
        // A mail is waiting but its read mark was stored before: an interrupted
        // earlier read. Finish it rather than leave the story stuck.
        stage::log("messageManager: mail of contact %d at message %d was marked read but still waits", contactNo, q);
    }
    DataManager::SaveGroup group;
    saveBool(keys_.mailReaded, true);
    if (multi) {
        if (q == mail2At) saveBool(keys_.mailReaded2, true);
        if (q == mail3At && malePlayer()) saveBool(keys::kMailReaded3, true);
    }
    isAnswered = true;
    saveBool(keys_.isAnswered, true);
    saveText(keys_.lastAnswerTime, epochText(stage::Clock::now()));
}

// ---- State ----------------------------------------------------------------

void messageManager::retry() {
    if (!knownContact()) return;
    DataManager::SaveGroup group;
    saveInt(keys_.questionNumber, 0);
    saveInt(keys_.motion, 50);
    saveBool(keys_.isAnswered, true);
    saveBool(keys_.messageReady, false);
    saveBool(keys_.mailFlag, false);
    isEnd = false;
    saveBool(keys_.isEnd, false);
    saveBool(keys_.readed, false);
    saveBool(keys_.mailFlag2, false);
    if (malePlayer()) {
        saveBool(keys::kMailFlag3, false);
        saveBool(keys::kMailReaded3, false);
    }
    saveBool(keys_.mailReaded, false);
    saveBool(keys_.mailReaded2, false);
    saveBool(keys_.giftSee, false);
    saveText(keys_.lastAnswerTime, keys::kNeverAnswered);
    messageReadyFlag = false;
    clockReset = true;
    isAnswered = true;
    mailFlag = false;
    questionNumber = 0;
    motion = 50;
}

bool messageManager::messageReady() { return messageReadyFlag; }

bool messageManager::Readed(bool set) {
    if (set) {
        saveBool(keys_.readed, true);
        return false;
    }
    return loadBool(keys_.readed, false);
}
