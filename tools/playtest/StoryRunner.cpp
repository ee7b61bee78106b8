#include "StoryRunner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <tuple>

#include "VirtualPlayer.h"
#include "app/Game.h"
#include "conversation/Affection.h"
#include "conversation/DoubleSpeed.h"
#include "conversation/ScriptKeys.h"
#include "conversation/ScriptTables.h"
#include "conversation/TimeStamp.h"
#include "conversation/messageManager.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "stage/Clock.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"
#include "stage/Random.h"
#include "stage/SettingsStore.h"

namespace playtest {
namespace {

constexpr int64_t kDay = 24 * 60 * 60;

// Mixes the parts of a story's identity into independent seeds for the
// engine's generator and the player's own.
uint64_t mix(uint64_t value) {
    PlayerRandom random(value);
    return random.next();
}

void freshStore(int64_t start) {
    stage::SettingsStore::replaceInstance(stage::SettingsStore::openInMemory());
    // The opening scene's record of the first run dates a story's first message.
    DataManager::getInstance()->saveData(conversation::keys::kStartTime,
                                         conversation::stampOf(stage::Clock::localTime(start)), true);
}

std::array<int, 3> scriptAnswers(const messageManager& manager) {
    return {manager.answerOrder[0], manager.answerOrder[1], manager.answerOrder[2]};
}

// Where a play stands between two looks at the phone.
struct PlayClock {
    int64_t now = 0;
    int64_t lastAction = 0;  // the last answer or mail read; 0 before the first
    int64_t lastGrant = 0;   // the last double-speed grant (the first run stands in)
    bool doubleOn = false;
};

// What one play needs to know besides the manager.
struct PlaySettings {
    Habit habit = Habit::Instant;
    Strategy strategy = Strategy::Random;
    double bestShare = 0.5;
    bool doubleSpeed = false;
    int64_t deadline = 0;
};

// The stuck states a player can see, each noted once a story.
class FindingLog {
public:
    FindingLog(int gender, int contact)
        : questionKey_(conversation::scriptKey(conversation::kQuestionKey, gender, contact)),
          answerKey_(conversation::scriptKey(conversation::kAnswerKey, gender, contact)),
          linesKey_(conversation::scriptKey(conversation::kMailLinesKey, gender, contact)),
          repliesKey_(conversation::scriptKey(conversation::kMailRepliesKey, gender, contact)) {}

    void add(FindingKind kind, int question, const std::string& detail) {
        if (seen_.insert(std::make_tuple(static_cast<int>(kind), question, detail)).second) {
            findings.push_back({kind, question, detail});
        }
    }

    // A text the language file lacks comes back as its key.
    void checkQuestion(messageManager& manager, bool closing) {
        const int q = manager.questionNumber;
        if (manager.getQ() == questionKey_) add(FindingKind::MissingText, q, indexed(questionKey_, q));
        if (closing) return;
        for (int slot = 0; slot < 3; ++slot) {
            const std::string text = manager.getA(slot);
            const int answer = manager.answerOrder[slot];
            if (text.empty()) add(FindingKind::EmptyAnswer, q, indexed(answerKey_, q, answer));
            if (text == answerKey_) add(FindingKind::MissingText, q, indexed(answerKey_, q, answer));
        }
    }

    void checkMail(messageManager& manager) {
        const int q = manager.questionNumber;
        for (const std::string& line : manager.mailLines) {
            if (line == linesKey_) add(FindingKind::MissingText, q, linesKey_);
        }
        for (const std::string& reply : manager.mailReplies) {
            if (reply == repliesKey_) add(FindingKind::MissingText, q, repliesKey_);
        }
        for (const std::string& sender : {manager.getMData("Name"), manager.getMData("Name2"), manager.getMData("Name3")}) {
            if (sender == conversation::kNameKey || sender == conversation::kTalkNameKey) {
                add(FindingKind::MissingText, q, sender);
            }
        }
        const std::string announcement = manager.checkNotiMail(1);
        const std::string receive = conversation::kReceiveMessageKey;
        if (announcement.size() >= receive.size() &&
            announcement.compare(announcement.size() - receive.size(), receive.size(), receive) == 0) {
            add(FindingKind::MissingText, q, receive);
        }
    }

    std::vector<Finding> findings;

private:
    static std::string indexed(const std::string& key, int first, int second = -1) {
        std::string text = key + "[" + std::to_string(first) + "]";
        if (second >= 0) text += "[" + std::to_string(second) + "]";
        return text;
    }

    std::string questionKey_, answerKey_, linesKey_, repliesKey_;
    std::set<std::tuple<int, int, std::string>> seen_;
};

// What a play of a story came to.
struct PlayEnd {
    Ending ending = Ending::None;
    bool atZero = false;
    int64_t endedAt = 0;
    int lastDelivered = -1;
};

// Optional extras of a play: findings, arrivals, and the good-ending probe.
struct PlayRecord {
    FindingLog* log = nullptr;
    std::set<int>* mailArrivals = nullptr;
    StoryResult* result = nullptr;
    // With probe set, result and shape are given too.
    bool probe = false;
    const StoryShaper* shape = nullptr;
};

PlayEnd play(messageManager& manager, const PlaySettings& settings, PlayClock clock, PlayerRandom& random,
             const PlayRecord& record);

// Whether the best answers from here on still reach the good ending: the rest
// of the story played by a best player on a copy of everything, then undone.
// The probe's manager is built from the store, as after a restart of the game.
bool playBestFrom(const messageManager& from, const StoryShaper& shape, const PlayClock& clock, int64_t deadline) {
    std::unique_ptr<stage::SettingsStore> saved = stage::SettingsStore::instance().copyInMemory();
    const std::mt19937 savedRandom = stage::Random::engine();
    messageManager probe(from.contactNo);
    if (shape) shape(probe);
    PlayerRandom unused(0);
    PlaySettings best;
    best.strategy = Strategy::Best;
    best.deadline = deadline;
    const PlayEnd end = play(probe, best, clock, unused, PlayRecord{});
    stage::SettingsStore::replaceInstance(std::move(saved));
    stage::Random::engine() = savedRandom;
    stage::Clock::setFixed(static_cast<double>(clock.now));
    return end.ending == Ending::Good;
}

// What a best player reaches depends on where the story stands (the message,
// whether it waits for an answer, the affection) and not on the waits or the
// answer order drawn, so each standing is played out once a process.
std::map<std::tuple<int, int, int, bool, int>, bool>& probeMemo() {
    static std::map<std::tuple<int, int, int, bool, int>, bool> memo;
    return memo;
}

bool goodEndingReachable(const messageManager& from, const StoryShaper& shape, const PlayClock& clock,
                         int64_t deadline) {
    const auto key = std::make_tuple(Game::getInstance()->gender, from.contactNo, from.questionNumber,
                                     from.messageReadyFlag, from.motion);
    auto found = probeMemo().find(key);
    if (found != probeMemo().end()) return found->second;
    const bool reachable = playBestFrom(from, shape, clock, deadline);
    probeMemo().emplace(key, reachable);
    return reachable;
}

// The main scene's double-speed step for a player who takes every offer at
// once, with a video always ready (so the offer is never left on screen).
void doubleSpeedFrame(messageManager& manager, PlayClock& clock) {
    const doublespeed::Step step = doublespeed::step(clock.now - clock.lastGrant, clock.doubleOn, false);
    if (step.endPeriod) {
        clock.doubleOn = false;
        manager.doubleTime(false);
    }
    if (step.offerDue) {
        clock.lastGrant = clock.now;
        clock.doubleOn = true;
        manager.doubleTime(true);
    }
}

// The next moment something can change: the manager's waits since the last
// answer run out, or a double-speed period ends or is offered again.
int64_t nextEvent(const messageManager& manager, const PlayClock& clock, bool doubleSpeed) {
    int64_t next = clock.lastAction == 0 ? clock.now
                                         : clock.lastAction + std::max(manager.randomReadWait, manager.randomWait);
    if (doubleSpeed) {
        const int64_t change = clock.lastGrant + (clock.doubleOn ? doublespeed::kPeriodLast : doublespeed::kOfferAfter) + 1;
        if (change > clock.now) next = std::min(next, change);
    }
    return std::max(next, clock.now + 1);
}

PlayEnd play(messageManager& manager, const PlaySettings& settings, PlayClock clock, PlayerRandom& random,
             const PlayRecord& record) {
    PlayEnd end;
    end.lastDelivered = manager.questionNumber - 1;
    bool reachable = record.result ? record.result->goodReachableAtStart : true;
    while (true) {
        clock.now = nextLook(settings.habit, clock.now);
        if (clock.now > settings.deadline) return end;
        stage::Clock::setFixed(static_cast<double>(clock.now));
        manager.update(0.0f);
        if (settings.doubleSpeed) doubleSpeedFrame(manager, clock);

        if (manager.messageReady() && manager.isEnd) {
            // The closing message: the story has ended.
            end.lastDelivered = manager.questionNumber;
            if (record.log) record.log->checkQuestion(manager, true);
            end.ending = conversation::isGoodEnding(manager.motion) ? Ending::Good : Ending::Bad;
            end.endedAt = clock.now;
            return end;
        }
        if (manager.questionPending()) {
            const int q = manager.questionNumber;
            end.lastDelivered = q;
            if (record.log) record.log->checkQuestion(manager, false);
            if (record.probe && q == 0 && reachable) {
                reachable = goodEndingReachable(manager, *record.shape, clock, settings.deadline);
                record.result->goodReachableAtStart = reachable;
            }
            const std::array<int, 3> shown = scriptAnswers(manager);
            const int slot = pickSlot(settings.strategy, settings.bestShare, shown, random);
            manager.playerAnswer(slot);
            clock.lastAction = clock.now;
            if (record.result) ++record.result->answers;
            if (manager.isEnd) {
                end.ending = Ending::Bad;
                end.atZero = true;
                end.endedAt = clock.now;
                if (record.probe && reachable) record.result->goodLostAt = q;
                return end;
            }
            // A best answer keeps the good ending as reachable as it was.
            if (record.probe && reachable && slot != bestSlot(shown) &&
                !goodEndingReachable(manager, *record.shape, clock, settings.deadline)) {
                reachable = false;
                record.result->goodLostAt = q;
            }
            continue;
        }
        if (manager.mailPending()) {
            // A mail waits: the player opens it.
            if (record.log) record.log->checkMail(manager);
            if (record.mailArrivals) record.mailArrivals->insert(manager.questionNumber);
            manager.mailRead();
            clock.lastAction = clock.now;
            if (record.result) ++record.result->mails;
            continue;
        }
        if (manager.isEnd) return end;  // ended outside a delivery: nothing more can come
        clock.now = nextEvent(manager, clock, settings.doubleSpeed);
    }
}

// Mails the story promises before a message it delivered, or at all when it
// reached its closing message, that never came.
void checkMails(messageManager& manager, const PlayEnd& end, const std::set<int>& arrivals, FindingLog& log) {
    std::vector<int> points = {manager.mailAt[manager.contactNo]};
    if (manager.contactNo == conversation::kMultiMailContact) {
        points.push_back(manager.mail2At);
        points.push_back(manager.mail3At);
    }
    const bool reachedClosing = end.ending != Ending::None && !end.atZero;
    for (int point : points) {
        if (point < 0 || arrivals.count(point)) continue;
        if (reachedClosing || point <= end.lastDelivered) {
            log.add(FindingKind::MailNeverArrives, point, "due before message " + std::to_string(point));
        }
    }
}

}  // namespace

const char* findingName(FindingKind kind) {
    switch (kind) {
        case FindingKind::EmptyAnswer: return "empty-answer";
        case FindingKind::MissingText: return "missing-text";
        case FindingKind::NotEnded: return "not-ended";
        case FindingKind::MailNeverArrives: return "mail-never-arrives";
    }
    return "?";
}

int64_t storyStart(uint32_t seed, int startMinute) {
    std::tm day{};
    day.tm_year = 2027 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 4;
    day.tm_isdst = -1;
    const int64_t midnight = stage::Clock::fromLocal(day);
    if (startMinute >= 0) return midnight + startMinute * 60;
    PlayerRandom random(mix(0x5354415254ULL ^ seed));
    return midnight + random.below(static_cast<int>(kDay));
}

StoryResult playStory(const StoryPlan& plan) {
    StoryResult result;
    const int64_t start = storyStart(plan.seed, plan.startMinute);
    const uint64_t identity = (static_cast<uint64_t>(plan.seed) << 8) | (plan.gender << 4) | plan.contact;
    const uint32_t engineSeed = static_cast<uint32_t>(mix(identity));
    const uint64_t playerSeed = mix(identity ^ 0xA5A5A5A5A5A5A5A5ULL);
    FindingLog log(plan.gender, plan.contact);
    Game::getInstance()->gender = plan.gender;

    for (size_t h = 0; h < plan.habits.size(); ++h) {
        const bool first = h == 0;
        freshStore(start);
        stage::Random::seed(engineSeed);
        stage::Clock::setFixed(static_cast<double>(start));
        messageManager manager(plan.contact);
        if (plan.shape) plan.shape(manager);

        PlaySettings settings;
        settings.habit = plan.habits[h];
        settings.strategy = plan.strategy;
        settings.bestShare = plan.bestShare;
        settings.doubleSpeed = plan.doubleSpeed;
        settings.deadline = start + static_cast<int64_t>(plan.maxDays * kDay);
        PlayClock clock;
        clock.now = start;
        clock.lastGrant = start;
        PlayerRandom random(playerSeed);
        std::set<int> arrivals;
        PlayRecord record;
        if (first) {
            record.log = &log;
            record.mailArrivals = &arrivals;
            record.result = &result;
            record.probe = plan.probeGoodEnding;
            record.shape = &plan.shape;
        }
        const PlayEnd end = play(manager, settings, clock, random, record);

        const int habitIndex = static_cast<int>(settings.habit);
        if (end.ending == Ending::None) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "still running after %g days (%s)", plan.maxDays,
                          habitName(settings.habit));
            log.add(FindingKind::NotEnded, manager.questionNumber, detail);
        } else {
            result.seconds[habitIndex] = end.endedAt - start;
        }
        if (!first) continue;
        result.ending = end.ending;
        result.endedAtZero = end.atZero;
        result.affection = manager.motion;
        checkMails(manager, end, arrivals, log);
    }
    result.findings = log.findings;
    return result;
}

void forgetProbes() { probeMemo().clear(); }

void preparePlayProcess(const std::string& contentDir, int language) {
    // Players live in one time zone, so a report does not depend on the machine's.
    setenv("TZ", "UTC0", 1);
    tzset();
    stage::setLogSink([](const std::string&) {});
    stage::SettingsStore::replaceInstance(stage::SettingsStore::openInMemory());
    // Language files at the top, fonts (for the chart) under artworks/.
    stage::FileLookup::setSearchPaths({contentDir, contentDir + "/artworks"});
    DataManager::getInstance()->setStorageMode(StorageMode::Local);
    gamekeys::save(gamekeys::kLanguage, language);
    LocaleManager::destroyInstance();
    LocaleManager::getInstance();
    Game::getInstance();
}

}  // namespace playtest
