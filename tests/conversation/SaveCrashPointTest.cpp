// A delivery and an answer, each killed at every point where the store writes
// or syncs: a fresh process finds the state before it or after it, never a mix.
#include <cstdio>

#include "ConversationFixture.h"
#include "StoreFaults.h"

namespace {

class SaveCrashPointTest : public ConversationTest {
protected:
    void expectAllOrNothing(const char* what, const std::function<void()>& operation) {
        const std::string file = folder().string() + "/settings.db";
        const support::CrashPointReport report = support::killAtEveryStorePoint(file, operation);
        EXPECT_TRUE(report.mixed.empty()) << what << ": " << testing::PrintToString(report.mixed);
        EXPECT_GT(report.before, 0) << what;
        EXPECT_GT(report.after, 0) << what;
        std::printf("%s: %ld store points, %d kills: %d before, %d after, %zu mixed\n", what, report.points,
                    report.kills, report.before, report.after, report.mixed.size());
    }
};

TEST_F(SaveCrashPointTest, ADeliveryAndAnAnswerAreStoredWholeOrNotAtAll) {
    build(0);
    expectAllOrNothing("delivery", [this] { manager->update(0.0f); });

    ASSERT_GE(advanceToDelivery(), 0);
    ASSERT_TRUE(manager->messageReady());
    expectAllOrNothing("answer", [this] { answerWith(0); });
}

}  // namespace
