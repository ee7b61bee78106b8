#include "stage/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Log, FormatsPrintfStyleLines) {
    std::string longText(5000, 'x');
    stage::LogCapture capture;
    stage::log("DBUG _appLaunchCount %d", 3);
    stage::log("xsxs name: %s", "remove-ads");
    stage::log("%s|%5.2f|%%", "a", 3.14159);
    stage::log("%s", longText.c_str());
    stage::log("%s", "");
    EXPECT_EQ(capture.text(), "DBUG _appLaunchCount 3\nxsxs name: remove-ads\na| 3.14|%\n" + longText + "\n\n");
}

TEST(Log, DebugLinesAreWrittenOnlyWhileSwitchedOn) {
    const bool before = stage::debugLinesOn();
    stage::LogCapture capture;
    stage::setDebugLines(false);
    stage::logDebug("lastMessage:%s", "hidden");
    stage::log("shown");
    stage::setDebugLines(true);
    stage::logDebug("lastMessage:%s", "traced");
    stage::setDebugLines(false);
    {
        stage::LogCapture withDebug(stage::DebugLines::Included);
        stage::logDebug("lastMessage:%s", "heard");
        EXPECT_EQ(withDebug.text(), "lastMessage:heard\n");
    }
    EXPECT_FALSE(stage::debugLinesOn()) << "a capture that included debug lines switches them back off";
    stage::setDebugLines(before);
    EXPECT_EQ(capture.text(), "shown\nlastMessage:traced\n");
}

TEST(Log, SinkReceivesEachLineAndCanBeRestored) {
    std::vector<std::string> lines;
    stage::LogSink previous = stage::setLogSink([&](const std::string& line) { lines.push_back(line); });
    stage::log("one");
    stage::log("two %d", 2);
    stage::LogSink mine = stage::setLogSink(std::move(previous));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two 2"}));
    ASSERT_TRUE(mine);
    stage::log("after restore");  // goes to the old sink, not to lines
    EXPECT_EQ(lines.size(), 2u);
}

TEST(Log, CapturesNestAndRestoreInOrder) {
    stage::LogCapture outer;
    stage::log("outer 1");
    {
        stage::LogCapture inner;
        stage::log("inner");
        EXPECT_TRUE(inner.contains("inner"));
        EXPECT_FALSE(outer.contains("inner"));
    }
    stage::log("outer 2");
    EXPECT_EQ(outer.text(), "outer 1\nouter 2\n");
}

TEST(Log, CountFindsEveryOccurrence) {
    struct Case {
        const char* part;
        int expected;
    };
    stage::LogCapture capture;
    stage::log("aaa showInterstitial");
    stage::log("showInterstitial");
    // Occurrences do not overlap: "aaa" holds one "aa".
    const Case cases[] = {{"showInterstitial", 2}, {"a", 5}, {"aa", 1}, {"missing", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(capture.count(c.part), c.expected) << "count(\"" << c.part << "\")";
    capture.clear();
    EXPECT_EQ(capture.text(), "");
}

}  // namespace
