// Small fixture stories of our own, shaped by hand, played through the
// playtest's library: the figures and findings each must give are worked out
// from the story, not read back from the tool.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Playtest.h"
#include "Report.h"
#include "conversation/messageManager.h"

namespace {

using namespace playtest;

// Male player stories (scripts "F") of tests/data/playtest, by contact: their length in messages.
const std::map<int, int> kLengths = {{0, 4}, {2, 4}, {5, 6}, {6, 2}, {7, 3}, {8, 3}};

void shapeFixture(messageManager& manager) {
    const auto found = kLengths.find(manager.contactNo);
    if (found != kLengths.end()) manager.questionCounts[manager.contactNo] = found->second;
}

class FixtureStoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { preparePlayProcess(std::string(VELVETINE_TEST_DATA_DIR) + "/playtest", 0); }

    static Options options(int contact, Strategy strategy, int players) {
        Options o;
        o.contentDir = std::string(VELVETINE_TEST_DATA_DIR) + "/playtest";
        o.players = players;
        o.seed = 7;
        o.strategy = strategy;
        o.habits = {Habit::Instant};
        o.contacts = {contact};
        o.genders = {0};
        o.jobs = 1;
        return o;
    }

    static Report run(const Options& o) {
        std::vector<PlayedStory> stories;
        std::string error;
        EXPECT_TRUE(playAll(o, shapeFixture, nullptr, stories, error)) << error;
        return buildReport(o, stories);
    }

    static const StoryReport& only(const Report& report) {
        EXPECT_EQ(report.stories.size(), 1u);
        return report.stories.front();
    }
};

// Three questions and a closing message: only raise, raise, raise reaches 80,
// the good ending; two rude answers end the story at zero after the second.
TEST_F(FixtureStoryTest, DeterministicPlayersTakeTheOnePathToEachEnding) {
    struct Case {
        Strategy strategy;
        int good, atZero, answers, affection;
    };
    const Case cases[] = {
        {Strategy::Best, 40, 0, 3, 80},
        {Strategy::Worst, 0, 40, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strategyName(c.strategy));
        const StoryReport s = only(run(options(0, c.strategy, 40)));
        EXPECT_EQ(s.name, "Ann");
        EXPECT_EQ(s.good, c.good);
        EXPECT_EQ(s.bad, 40 - c.good);
        EXPECT_EQ(s.endedAtZero, c.atZero);
        EXPECT_EQ(s.answersMin, c.answers);
        EXPECT_EQ(s.answersMax, c.answers);
        EXPECT_EQ(s.affectionP10, c.affection);
        EXPECT_EQ(s.affectionP90, c.affection);
        EXPECT_EQ(s.mailsMax, 0);
        EXPECT_TRUE(s.findings.empty());
    }
}

// A random player keeps the good ending only while every answer raises
// affection, so it is lost at the first other answer: at message 0 with
// chance 2/3, at 1 with 2/9, at 2 with 2/27, and kept (a good ending) with 1/27.
TEST_F(FixtureStoryTest, RandomPlayersLoseTheGoodEndingAtTheirFirstAnswerThatIsNotNice) {
    constexpr int kPlayers = 2700;
    const StoryReport s = only(run(options(0, Strategy::Random, kPlayers)));
    ASSERT_LE(s.goodLostAt.size(), 3u);
    int lost = 0;
    for (int count : s.goodLostAt) lost += count;
    EXPECT_EQ(lost + s.good, kPlayers);
    EXPECT_EQ(s.goodLostFromStart, 0);
    // Every good ending is the all-nice path: affection exactly 80.
    EXPECT_EQ(s.affection[8], s.good);
    const double expected[] = {2.0 / 3, 2.0 / 9, 2.0 / 27};
    for (size_t q = 0; q < 3; ++q) {
        const double p = expected[q];
        const double sigma = std::sqrt(kPlayers * p * (1 - p));
        EXPECT_NEAR(q < s.goodLostAt.size() ? s.goodLostAt[q] : 0, kPlayers * p, 4 * sigma) << "message " << q;
    }
    EXPECT_NEAR(s.good, kPlayers / 27.0, 4 * std::sqrt(kPlayers / 27.0));
    EXPECT_EQ(s.goodLostMedian, 0);
}

TEST_F(FixtureStoryTest, AnEmptyAnswerIsFoundByEveryPlayerWhoReachesIt) {
    for (Strategy strategy : {Strategy::Random, Strategy::Best}) {
        SCOPED_TRACE(strategyName(strategy));
        const Report report = run(options(8, strategy, 25));
        const StoryReport& s = only(report);
        ASSERT_EQ(s.findings.size(), 1u);
        EXPECT_EQ(s.findings[0].kind, FindingKind::EmptyAnswer);
        EXPECT_EQ(s.findings[0].question, 1);
        EXPECT_EQ(s.findings[0].detail, "ANSWER_F_8[1][2]");
        // One answer cannot end a story at 50, so everyone sees message 1; the first player has seed 7.
        EXPECT_EQ(s.findings[0].count, 25);
        EXPECT_EQ(s.findings[0].seed, 7u);
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_NE(report.problems[0].find("--contacts 8 --gender 0 --seed 7 --players 1"), std::string::npos);
    }
}

// One question: even the nice answer only brings 50 to 60, below a good ending.
TEST_F(FixtureStoryTest, AGoodEndingOutOfReachFailsTheCheck) {
    Options o = options(6, Strategy::Random, 30);
    o.check = true;
    const Report report = run(o);
    const StoryReport& s = only(report);
    EXPECT_EQ(s.bad, 30);
    EXPECT_EQ(s.goodLostFromStart, 30);
    EXPECT_TRUE(s.goodLostAt.empty());
    EXPECT_FALSE(s.goodReached);
    EXPECT_TRUE(s.badReached);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("no player reaches the good ending"), std::string::npos);

    // The three-question story passes the same check.
    o.contacts = {0};
    EXPECT_TRUE(run(o).problems.empty());
}

TEST_F(FixtureStoryTest, StoriesThatGetStuckAreFoundWithTheMessageAndTheKey) {
    struct Case {
        int contact;
        Habit habit;
        double maxDays;
        FindingKind kind;
        int question;
        const char* detail;
    };
    const Case cases[] = {
        // Six messages end before the mail point at message 15.
        {5, Habit::Instant, 30, FindingKind::MailNeverArrives, 15, "due before message 15"},
        {7, Habit::Instant, 30, FindingKind::MissingText, 2, "QUESTION_F_7[2]"},
        // Four messages an hour apart cannot end within 0.1 days (2.4 hours).
        {0, Habit::Hourly, 0.1, FindingKind::NotEnded, 2, "still running after 0.1 days (hourly)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        Options o = options(c.contact, Strategy::Best, 5);
        o.habits = {c.habit};
        o.maxDays = c.maxDays;
        o.startMinute = 12 * 60 + 30;
        const StoryReport s = only(run(o));
        ASSERT_EQ(s.findings.size(), 1u);
        EXPECT_EQ(s.findings[0].kind, c.kind);
        EXPECT_EQ(s.findings[0].question, c.question);
        EXPECT_EQ(s.findings[0].detail, c.detail);
        EXPECT_EQ(s.findings[0].count, 5);
    }
}

// The one-question story started at 22:59 (UTC, the players' zone). Message 0
// comes at once to a player who looks; the closing message is due 60 to 180
// seconds after the answer (a read wait of 20..60 plus 40..120), so always at
// 23:00 or later.
TEST_F(FixtureStoryTest, TimeToTheEndingOfAOneQuestionStoryUnderEachHabit) {
    struct Case {
        Habit habit;
        int64_t min, max;
    };
    const Case cases[] = {
        {Habit::Instant, 60, 180},
        // First look at 23:00, the next at 00:00: 61 minutes.
        {Habit::Hourly, 61 * 60, 61 * 60},
        // Answered at 22:59, the evening is over before the reply: 18:00 the next day.
        {Habit::Evenings, 19 * 3600 + 60, 19 * 3600 + 60},
        // Asleep from 23:00 to 07:00.
        {Habit::Sleeper, 8 * 3600 + 60, 8 * 3600 + 60},
    };
    Options o = options(6, Strategy::Random, 60);
    o.startMinute = 22 * 60 + 59;
    o.habits.assign(kAllHabits, kAllHabits + kHabitCount);
    const StoryReport s = only(run(o));
    for (const Case& c : cases) {
        SCOPED_TRACE(habitName(c.habit));
        const TimeFigures& t = s.time[static_cast<int>(c.habit)];
        EXPECT_EQ(t.count, 60);
        EXPECT_GE(t.min, c.min);
        EXPECT_LE(t.max, c.max);
    }
    // Sixty players spread their replies over the range.
    EXPECT_LT(s.time[0].min, 90);
    EXPECT_GT(s.time[0].max, 150);
}

// Contact 2 writes half again as slowly: three waits of 90 to 270 seconds.
// The first double-speed offer comes 420 seconds after the start and halves
// the wait then running and the next ones drawn while it lasts, so no story
// takes longer with it and those still running at 420 seconds end sooner.
TEST_F(FixtureStoryTest, DoubleSpeedTakenWhenOfferedOnlyShortensTheStory) {
    Options o = options(2, Strategy::Best, 60);
    o.startMinute = 12 * 60;
    const TimeFigures plain = only(run(o)).time[0];
    o.doubleSpeed = true;
    const StoryReport fast = only(run(o));
    EXPECT_EQ(fast.good, 60) << "the same answers";
    const TimeFigures& t = fast.time[0];
    EXPECT_GE(plain.min, 270);
    EXPECT_LE(plain.max, 810);
    EXPECT_LE(t.min, plain.min);
    EXPECT_LE(t.median, plain.median);
    EXPECT_LT(t.max, plain.max);
    EXPECT_GT(t.max, 420) << "a story that outlasts the offer";
}

}  // namespace
