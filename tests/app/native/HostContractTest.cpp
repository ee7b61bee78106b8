// The Java side of the phone library as hosts/android/README.md writes it
// down, against what the library really asks for: every method it looks up
// and every native it registers, recorded by the engine's JNI helper while
// this test drives each bridge operation, the web view back end, the render
// entry points and the keyboard, and every name-and-signature pair written in
// the library's sources. A member added to the code fails here until the
// README has a row for it; a row the code no longer uses fails too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HostOperations.h"
#include "PhoneHostFacts.h"
#include "RenderEntry.h"
#include "SemanticsEntry.h"
#include "monetisation/CommonFunction.h"
#include "stage/EditBox.h"
#include "stage/Jni.h"
#include "stage/JniAudioEngine.h"
#include "stage/JniWebViewHost.h"

namespace {

namespace fs = std::filesystem;
using stage::JniMember;

constexpr const char* kReadme = VELVETINE_SOURCE_DIR "/hosts/android/README.md";

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. The "?" is for a value outside the enum.
const char* kindName(JniMember::Kind kind) {
    switch (kind) {
        case JniMember::Kind::Method: return "method";
        case JniMember::Kind::StaticMethod: return "static method";
        case JniMember::Kind::Native: return "native";
    }
    return "?";
}

// The form used in the failure messages, such as "static method
// com/tessaly/gameengine/NativeRenderer.hideKeyboard ()V".
std::string describe(const JniMember& m) {
    return std::string(kindName(m.kind)) + " " + m.classPath + "." + m.name + " " + m.signature;
}

// A path that cannot be opened gives an empty string, not an error. For the README that means no
// rows, which the size check in the first test turns into a failure.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The README's rows: under a heading that names a class (`com.x.Y`), a table
// row whose first cell is a Java declaration and whose second is its JNI
// signature.
std::vector<JniMember> readmeMembers(const std::string& text) {
    // Takes a backquoted dotted name of lower-case packages ending in a capitalised class. A
    // heading without one, such as "#### Ads", does not match, so the rows under it stay with the
    // class named before.
    static const std::regex heading(R"(^#+ .*`((?:[a-z]+\.)+[A-Z]\w*)`)");
    // The first group is lazy so that the second gets the whole name: "static native void
    // nativeDrawFrame()" splits into "static native void " and "nativeDrawFrame". A greedy one
    // would leave only the last letter of the name. The third group is the signature, and columns
    // after it are ignored.
    static const std::regex row(R"(^\| `([^`]*?)(\w+)\([^`]*\)` \| `(\([^`]*\)[^`]*)` \|)");
    std::vector<JniMember> members;
    std::string classPath;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, heading)) {
            // Kept with slashes, com/x/Y, the form in which JNI names classes and in which the
            // recorded members are compared. It holds for the rows below until the next class
            // heading; rows before the first one are dropped.
            classPath = match[1];
            for (char& c : classPath)
                if (c == '.') c = '/';
        } else if (std::regex_search(line, match, row) && !classPath.empty()) {
            const std::string before = match[1];
            // "native " is looked for first, because a native's declaration may also begin with
            // "static ": "static native void " would otherwise count as a static method. rfind
            // with position 0 is a test for the beginning of the text.
            const JniMember::Kind kind = before.find("native ") != std::string::npos ? JniMember::Kind::Native
                                         : before.rfind("static ", 0) == 0       ? JniMember::Kind::StaticMethod
                                                                                 : JniMember::Kind::Method;
            members.push_back({classPath, match[2], match[3], kind});
        }
    }
    return members;
}

// Every "name", "signature" pair written in the library's own sources (the
// JNI helper's lookups of the VM's own classes aside), with where it is.
std::map<std::pair<std::string, std::string>, std::string> sourcePairs() {
    // The raw string needs its own delimiter, as the pattern itself contains a bracket followed by
    // a quote. The optional const_cast parts let entries of native registration tables match as
    // well as plain lookups, and \s* lets the two strings stand on separate lines.
    static const std::regex pair(R"re("([A-Za-z_]\w*)"\)?\s*,\s*(?:const_cast<char\s*\*>\()?"(\([^"]*\)[^"]*)")re");
    std::map<std::pair<std::string, std::string>, std::string> pairs;
    for (const char* folder : {"src", "engine/src", "hosts/android"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(VELVETINE_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp" || entry.path().filename() == "Jni.cpp") continue;
            const std::string text = readFile(entry.path().string());
            // The matches point into text, so it has to live until the loop ends. emplace keeps
            // the first entry for a pair, so one that several sources write is reported with just
            // one of its files.
            for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it)
                pairs.emplace(std::make_pair((*it)[1].str(), (*it)[2].str()),
                              fs::relative(entry.path(), VELVETINE_SOURCE_DIR).string());
        }
    }
    return pairs;
}

// Everything the library asks of the Java host, asked once.
void driveEveryHostCall() {
    // No answers are checked here: the calls matter only for the lookups they leave in the JNI
    // helper's record. A failed ASSERT_TRUE returns from this function alone, which is why it must
    // return void, and the test then compares what was recorded up to that point.
    CommonFunction& bridge = *CommonFunction::getInstance();
    for (const HostOperation& operation : hostOperations()) operation.call(bridge);
    bridge.setPermissionCallback(nullptr);
    bridge.setCommonCallback(nullptr);
    bridge.setDownloadCallback(nullptr, nullptr);
    bridge.setAdsInterstitialCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
    bridge.setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
    bridge.setNetworkCallback(nullptr);

    ASSERT_TRUE(stage::JniWebViewHost::install("com/tessaly/stage/WebViewHost"));
    stage::JniWebViewHost views("com/tessaly/stage/WebViewHost");
    views.create(1);
    views.setVisible(1, true);
    views.setRect(1, {1, 2, 3, 4});
    views.loadUrl(1, "https://example.invalid/", false);
    views.reload(1);
    views.evaluateJs(1, "1");
    views.setBackgroundTransparent(1, true);
    views.setBounces(1, false);
    views.setFocusable(1, true);
    views.remove(1);

    ASSERT_TRUE(stage::JniAudioEngine::install("com/tessaly/stage/AudioHost"));
    // Fetched after install, so that the calls below go to the JNI engine. The reference must not
    // be used past install(nullptr), which ends that engine.
    stage::AudioEngine& audio = stage::AudioEngine::current();
    audio.preload("a.m4a", nullptr);
    const stage::AudioId sound = audio.play("a.m4a", false, 1.0f);
    audio.pause(sound);
    audio.resume(sound);
    audio.pauseAll();
    audio.resumeAll();
    audio.setVolume(sound, 0.5f);
    audio.setCurrentTime(sound, 1.0f);
    audio.currentTime(sound);
    audio.duration(sound);
    audio.state(sound);
    audio.stop(sound);
    audio.stopAll();
    audio.uncache("a.m4a");
    audio.uncacheAll();
    stage::AudioEngine::install(nullptr);  // ends it

    ASSERT_TRUE(render_entry::registerNatives(stage::Jni::env()));
    ASSERT_TRUE(semantics_entry::registerNatives(stage::Jni::env()));
    native_entry::PhoneHostFacts keyboard;
    keyboard.showKeyboard(stage::InputMode::SingleLine, stage::ReturnKeyType::Done);
    keyboard.hideKeyboard();
}

TEST(HostContractTest, TheAndroidReadmeListsExactlyWhatTheLibraryLooksUpAndRegisters) {
    driveEveryHostCall();
    // Read only after the drive, since the record fills up as the calls are made.
    const std::vector<JniMember> used = stage::Jni::usedMembers();
    const std::vector<JniMember> listed = readmeMembers(readFile(kReadme));
    // With no rows read, the loop over listed would pass without checking anything, and the one
    // over used would fail for each member. Stopping here gives one message that names the real
    // cause.
    ASSERT_GT(listed.size(), 100u) << "the README's tables were not read: " << kReadme;
    const std::set<JniMember> usedSet(used.begin(), used.end());
    const std::set<JniMember> listedSet(listed.begin(), listed.end());

    for (const JniMember& m : used)
        EXPECT_TRUE(listedSet.count(m))
            << "the library uses the " << describe(m) << ", which hosts/android/README.md does not list: add a row "
            << "for it under the heading of `" << m.classPath << "`, with its JNI signature `" << m.signature
            << "`, the thread and when it is called";
    for (const JniMember& m : listed)
        EXPECT_TRUE(usedSet.count(m)) << "hosts/android/README.md lists the " << describe(m)
                                      << ", which the library does not use (or this test does not drive): remove "
                                         "the row, or call it here (a bridge operation goes into hostOperations(), "
                                         "tests/monetisation/jni/HostOperations.cpp)";

    // A pair of strings in a source tells neither the class nor the kind, so only name and
    // signature are compared, and a row under another class satisfies it too. This pass finds
    // members that are written in the code but that the drive above never reached.
    std::set<std::pair<std::string, std::string>> listedPairs;
    for (const JniMember& m : listed) listedPairs.emplace(m.name, m.signature);
    for (const auto& [pair, file] : sourcePairs())
        EXPECT_TRUE(listedPairs.count(pair))
            << file << " names the Java member " << pair.first << " " << pair.second
            << ", which hosts/android/README.md does not list: add a row for it under its class, and call it here "
               "(a bridge operation goes into hostOperations(), tests/monetisation/jni/HostOperations.cpp)";
}

// Covers the cases the two patterns must tell apart: a change of class, a subheading that names
// none and so leaves isTablet with CommonFunction, a header row without backquotes, and prose that
// has the cells but does not start with a bar. The expected members stand in the order of the
// rows.
TEST(HostContractTest, TheReadmeTableReaderSeesEachKindAndClass) {
    const std::string text =
        "## Drawing: `com.tessaly.gameengine.NativeRenderer`\n"
        "| `static native void nativeDrawFrame()` | `()V` | each frame |\n"
        "| `static void hideKeyboard()` | `()V` | lower it |\n"
        "## The bridge: `com.tessaly.gameengine.CommonFunction`\n"
        "#### Ads\n"
        "| `boolean isTablet()` | `()Z` |\n"
        "| method | JNI signature |\n"
        "Prose with `a(b)` | `()V` is no row.\n";
    const std::vector<JniMember> expected = {
        {"com/tessaly/gameengine/NativeRenderer", "nativeDrawFrame", "()V", JniMember::Kind::Native},
        {"com/tessaly/gameengine/NativeRenderer", "hideKeyboard", "()V", JniMember::Kind::StaticMethod},
        {"com/tessaly/gameengine/CommonFunction", "isTablet", "()Z", JniMember::Kind::Method},
    };
    EXPECT_EQ(readmeMembers(text), expected);
}

}  // namespace
