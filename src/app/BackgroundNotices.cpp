#include "app/BackgroundNotices.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "conversation/ConversationKeys.h"
#include "conversation/ScriptTables.h"
#include "conversation/StoredEnding.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "services/NotificationManager.h"
#include "stage/Clock.h"
#include "stage/Log.h"

namespace BackgroundNotices {
namespace {

namespace keys = conversation::keys;

std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

int64_t loadSeconds(const std::string& key, const std::string& defaultText) {
    return std::strtoll(DataManager::getInstance()->loadData(key, defaultText, true).c_str(), nullptr, 10);
}

std::string contactKey(const char* pattern, bool male, int contact) {
    return conversation::keys::contactKey(pattern, conversation::playerLetter(male ? 0 : 1), contact);
}

void send(const std::string& text, const std::string& identifier, Delay delay) {
    NotificationManager::getInstance()->scheduleNotification(text, identifier, delay.minutes, delay.seconds, false, 0);
}

void scheduleReengagement() {
    static const char* const kTexts[] = {"TEXT_NOTIFICATION_DAY_1_%d", "TEXT_NOTIFICATION_DAY_2_%d",
                                         "TEXT_NOTIFICATION_DAY_3_%d"};
    for (int day = 1; day <= 3; ++day) {
        const int variant = std::rand() % 3 + 1;
        const std::string text = LocaleManager::getInstance()->getString(format(kTexts[day - 1], variant), "");
        send(text, format("TEXT_NOTIFICATION_DAY_%d", day), Delay{1440 * day, 0});
    }
}

void scheduleReplies(bool male, int64_t now) {
    DataManager* data = DataManager::getInstance();
    for (int i = 0; i < Game::kContactSlots; ++i) {
        const bool ended = conversation::storedEnded(conversation::playerLetter(male ? 0 : 1), i);
        const bool answered = data->loadData(contactKey(keys::kIsAnswered, male, i).c_str(), false, true);
        if (ended || !answered) continue;
        // The wait's key is also the notice's identifier.
        const std::string waitKey = contactKey(keys::kRandomWait, male, i);
        const int64_t wait = data->loadData(waitKey.c_str(), 0, true);
        const int64_t answerTime = loadSeconds(contactKey(keys::kLastAnswerTime, male, i), "0");
        const std::string text = data->loadData(contactKey(keys::kNotiText, male, i), "", true);
        send(text, waitKey, splitReplyDelay(wait + answerTime - now));
    }
}

void scheduleFirstMessages(const Game& game, bool male, int64_t now) {
    const int64_t first = gamekeys::firstPlayTime(now);
    stage::logDebug("_contectNum:%d", game._contectNum);
    for (int p = std::max(game._contectNum, 0); p < Game::kContactSlots; ++p) {
        const int contact = game.contactOrder[p];
        const std::string text =
            DataManager::getInstance()->loadData(contactKey(keys::kNotiText, male, contact), "", true);
        // The identifier carries the contact's letter, the other one than the player's.
        const std::string identifier = format(male ? "FristMessage_F_%d" : "FristMessage_M_%d", contact);
        send(text, identifier, splitFirstMessageDelay(game.contactDelays[p] + first - now));
    }
}

}  // namespace

Delay splitReplyDelay(int64_t d) {
    if (d == 120) return {2, 0};
    if (d >= 60) return {1, static_cast<int>(d - 60)};
    return {0, static_cast<int>(d)};
}

Delay splitFirstMessageDelay(int64_t d) {
    const int64_t q = d / 60;
    if (d % 60 == 0) return {static_cast<int>(q), 0};
    if (d < 61) return {0, static_cast<int>(d)};
    return {static_cast<int>(q), static_cast<int>(d - 60 * q)};
}

void schedule() {
    if (!gamekeys::load(gamekeys::kNoticesOn)) return;
    const Game& game = *Game::getInstance();
    const bool male = game.gender == 0;
    const int64_t now = stage::Clock::now();
    scheduleReengagement();
    scheduleReplies(male, now);
    scheduleFirstMessages(game, male, now);
}

}  // namespace BackgroundNotices
