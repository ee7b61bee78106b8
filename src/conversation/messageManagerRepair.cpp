// Damaged progress brought back to one state of the story at load.
#include <string>
#include <vector>

#include "conversation/messageManager.h"
#include "services/DataManager.h"
#include "stage/Log.h"

using namespace conversation;

namespace {

DataManager& store() { return *DataManager::getInstance(); }
bool storedFlag(const std::string& key) { return store().loadData(key.c_str(), false, true); }
void storeFlag(const std::string& key, bool value) { store().saveData(key.c_str(), value, true); }

}  // namespace

bool messageManager::mailWaitingToBeRead() {
    const int q = questionNumber;
    if (mailAt[contactNo] == q && mailFlag) return true;
    if (contactNo != kMultiMailContact) return false;
    if (mail2At == q && storedFlag(keys_.mailFlag2)) return true;
    return malePlayer() && mail3At == q && storedFlag(keys::kMailFlag3);
}

// A question number outside the story was clamped; the mail flags still told
// of the old place, and a mail pending there left the story waiting for a
// read that could never come (its notice is not drawn at the new number).
// The mails of this contact are made to agree with the number used: those
// due later have neither come nor been read, those passed have both. A story
// waiting for a mail with none there to open waits for its next delivery
// instead. The repair is stored as one group, so every reader (the screen,
// the notices, the next load) sees the same story and it is logged once.
void messageManager::repairProgress(int storedQuestion) {
    const bool waitsForNothing = mailPending() && !mailWaitingToBeRead();
    if (storedQuestion == questionNumber && !waitsForNothing) return;
    std::string repaired;
    DataManager::SaveGroup group;
    if (storedQuestion != questionNumber) {
        repaired = "question number " + std::to_string(storedQuestion) + " is outside the story, using " +
                   std::to_string(questionNumber);
        store().saveData(keys_.questionNumber.c_str(), questionNumber, true);
        struct Mail {
            int at;
            std::string arrived, read;
        };
        std::vector<Mail> mails = {{mailAt[contactNo], keys_.mailFlag, keys_.mailReaded}};
        if (contactNo == kMultiMailContact) {
            mails.push_back({mail2At, keys_.mailFlag2, keys_.mailReaded2});
            if (malePlayer()) mails.push_back({mail3At, keys::kMailFlag3, keys::kMailReaded3});
        }
        for (const Mail& mail : mails) {
            if (mail.at < 0 || mail.at == questionNumber) continue;
            const bool passed = questionNumber > mail.at;
            if (storedFlag(mail.arrived) != passed) storeFlag(mail.arrived, passed);
            if (storedFlag(mail.read) != passed) storeFlag(mail.read, passed);
        }
        mailFlag = storedFlag(keys_.mailFlag);
    }
    if (mailPending() && !mailWaitingToBeRead()) {
        isAnswered = true;
        storeFlag(keys_.isAnswered, true);
        if (!repaired.empty()) repaired += "; ";
        repaired += "it waited for a mail that is not there, now waiting for the next delivery";
    }
    if (!repaired.empty()) stage::log("messageManager: contact %d: %s", contactNo, repaired.c_str());
}
