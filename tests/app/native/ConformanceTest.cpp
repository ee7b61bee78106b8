// The same first run and one answer played through the desktop host (the
// velvetine executable, off screen, by a script) and through the reference
// host (ReferenceActivity: the phone library in a Java VM, driven as an
// activity drives it), on a Chinese device with unsafe bands. Their screens
// at each stop and their stored values at the end must agree. The phone run
// types the name through the keyboard the name box raised, presses return,
// loses its GL context mid-game and goes through pause, resume and stop.
// Pictures are written to <build>/screenshots/conformance_*.png.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BackendComparison.h"
#include "HeadlessApp.h"
#include "HeadlessOpening.h"
#include "PictureDifference.h"
#include "Screenshot.h"
#include "SurfaceNatives.h"
#include "ToolRun.h"
#include "app/Game.h"
#include "screens/OpeningScene.h"
#include "screens/TalkLayer.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/FileLookup.h"
#include "stage/Jni.h"
#include "stage/View.h"

namespace {

namespace fs = std::filesystem;

constexpr int kConformanceWidth = 640, kConformanceHeight = 960;
constexpr int kSafeTopPixels = 40, kSafeBottomPixels = 30;  // design units too: the scale is 1
constexpr const char* kActivity = "com/tessaly/gameengine/test/ReferenceActivity";
constexpr const char* kPlayerName = "Kai";
// Mean colour difference (0..255) two hosts' pictures of one screen may have.
constexpr double kSameScreen = 1.5;

// One step of the run, as both hosts play it.
struct Step {
    enum Kind { Wait, TapNode, Type, Answer, Shot, LoseContext } kind;
    std::string text;  // node name, typed text or picture name
    double seconds = 0;
};

const std::vector<Step>& firstRunAndOneAnswer() {
    static const std::vector<Step> steps = {
        {Step::Wait, "", 3.6},  // the splash, then the language picker
        {Step::Shot, "picker"},
        {Step::TapNode, "language2"},  // traditional Chinese
        {Step::Wait, "", 0.6},
        {Step::Shot, "form"},
        {Step::TapNode, OpeningScene::kNameBoxName},
        {Step::Type, kPlayerName},
        {Step::TapNode, OpeningScene::kGenderFButtonName},
        {Step::Wait, "", 0.3},
        {Step::Shot, "named"},
        {Step::TapNode, OpeningScene::kConfirmButtonName},
        {Step::Wait, "", 1.5},
        {Step::TapNode, "tabTalk"},
        {Step::Wait, "", 0.6},
        {Step::Shot, "talk"},
        {Step::LoseContext, ""},
        {Step::TapNode, "talkRow1"},
        {Step::Wait, "", 1.0},
        {Step::Shot, "conversation"},
        {Step::Answer, "0"},
        {Step::Wait, "", 1.5},
        {Step::Shot, "answered"},
    };
    return steps;
}

std::string shotPath(const std::string& host, const std::string& name) {
    return support::screenshotFolder() + "conformance_" + host + "_" + name + ".png";
}

// Where each node the run taps is on the surface, found by playing the run in
// this process's own game, headless, with the same screen and device.
std::map<std::string, stage::Vec2> nodePixels() {
    support::HeadlessConfig config;
    config.frameSize = {static_cast<float>(kConformanceWidth), static_cast<float>(kConformanceHeight)};
    config.safeArea = stage::Rect(0, kSafeBottomPixels, kConformanceWidth,
                                  kConformanceHeight - kSafeTopPixels - kSafeBottomPixels);
    config.language = stage::Language::Chinese;
    config.country = "CN";
    native_test::HeadlessOpening opening(config);
    support::HeadlessApp& app = opening.app();
    std::map<std::string, stage::Vec2> pixels;
    auto note = [&](const std::string& name) {
        const std::optional<stage::Vec2> pixel = opening.pixelOf(name);
        if (!pixel) {
            ADD_FAILURE() << "the headless run has no " << name << ":\n" << app.dump();
            return;
        }
        pixels[name] = *pixel;
        app.tap(app.find(name));
    };
    for (const Step& step : firstRunAndOneAnswer()) {
        if (step.kind == Step::TapNode) note(step.text);
        if (step.kind == Step::Type) stage::TextInput::insertText(step.text);
        if (step.kind == Step::Wait) app.run(static_cast<float>(step.seconds));
        if (step.kind == Step::Answer) {
            note(TalkLayer::kMessageButtonName);
            app.run(1.5f);
            for (int slot = 0; slot < 3; ++slot) {
                const std::string name = "talkAnswer" + std::to_string(slot);
                if (const std::optional<stage::Vec2> pixel = opening.pixelOf(name)) pixels[name] = *pixel;
            }
        }
    }
    return pixels;
}

// A static method of the reference activity, called from this thread (its UI thread).
template <typename... Args>
void activity(const char* name, const char* signature, const Args&... args) {
    stage::JniMethod method = stage::Jni::findStaticMethod(kActivity, name, signature);
    ASSERT_TRUE(method) << "no ReferenceActivity." << name;
    stage::JniLocalFrame frame(method.env, 16);
    jvalue values[sizeof...(Args) + 1] = {stage::Jni::toValue(method.env, args)...};
    method.env->CallStaticVoidMethodA(method.type, method.id, values);
    EXPECT_FALSE(stage::Jni::clearException(method.env, name)) << "ReferenceActivity." << name << " threw";
    method.env->DeleteLocalRef(method.type);
}

std::string activityText(const char* name) {
    stage::JniMethod method = stage::Jni::findStaticMethod(kActivity, name, "()Ljava/lang/String;");
    if (!method) return std::string("no ReferenceActivity.") + name;
    stage::JniLocalFrame frame(method.env);
    auto text = static_cast<jstring>(method.env->CallStaticObjectMethod(method.type, method.id));
    std::string result = stage::Jni::clearException(method.env, name) ? std::string(name) + " threw"
                                                                       : stage::Jni::toString(method.env, text);
    method.env->DeleteLocalRef(method.type);
    return result;
}

bool activityBoolean(const char* name) {
    stage::JniMethod method = stage::Jni::findStaticMethod(kActivity, name, "()Z");
    if (!method) return false;
    const bool answer = method.env->CallStaticBooleanMethod(method.type, method.id) != JNI_FALSE;
    EXPECT_FALSE(stage::Jni::clearException(method.env, name)) << "ReferenceActivity." << name << " threw";
    method.env->DeleteLocalRef(method.type);
    return answer;
}

void tapPixel(const std::map<std::string, stage::Vec2>& pixels, const std::string& name) {
    auto found = pixels.find(name);
    ASSERT_NE(found, pixels.end()) << "no place for " << name;
    activity("tap", "(FF)V", found->second.x, found->second.y);
}

// The phone run; the keyboard calls are checked as they come.
void playOnThePhone(const std::map<std::string, stage::Vec2>& pixels, const std::string& data) {
    activity("launch", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIII)V",
             std::string(VELVETINE_NATIVE_LIBRARY), std::string(VELVETINE_BUILD_RESOURCES_DIR), data, std::string("zh"),
             std::string("CN"), kConformanceWidth, kConformanceHeight, kSafeTopPixels, kSafeBottomPixels);
    for (const Step& step : firstRunAndOneAnswer()) {
        switch (step.kind) {
            case Step::Wait: activity("waitSeconds", "(F)V", static_cast<float>(step.seconds)); break;
            case Step::TapNode:
                tapPixel(pixels, step.text);
                if (step.text == OpeningScene::kNameBoxName) {
                    EXPECT_EQ(activityText("takeKeyboardCalls"), "show singleLine done")
                        << "the name box raises a one-line keyboard with a done key";
                }
                break;
            case Step::Type:
                activity("type", "(Ljava/lang/String;)V", step.text);
                activity("pressReturn", "()V");
                EXPECT_EQ(activityText("takeKeyboardCalls"), "hide") << "return ends the one-line editing";
                break;
            case Step::Answer:
                tapPixel(pixels, TalkLayer::kMessageButtonName);
                activity("waitSeconds", "(F)V", 1.5f);
                tapPixel(pixels, "talkAnswer" + step.text);
                break;
            case Step::Shot: activity("screenshot", "(Ljava/lang/String;)V", shotPath("phone", step.text)); break;
            case Step::LoseContext: activity("loseContext", "()V"); break;
        }
    }
    // The main screen keeps the back key (it does nothing there), so the host
    // does not leave; the home button then sends it to the background and back.
    EXPECT_TRUE(activityBoolean("back"));
    activity("pause", "()V");
    activity("stop", "()V");
    activity("resume", "()V");
    activity("waitSeconds", "(F)V", 0.3f);
    activity("screenshot", "(Ljava/lang/String;)V", shotPath("phone", "resumed"));
    activity("pause", "()V");
    activity("stop", "()V");
    activity("destroy", "()V");
}

std::string desktopScript(const std::string& answer) {
    std::ostringstream script;
    for (const Step& step : firstRunAndOneAnswer()) {
        switch (step.kind) {
            case Step::Wait: script << "wait " << step.seconds << "\n"; break;
            case Step::TapNode: script << "tap-node " << step.text << "\n"; break;
            case Step::Type: script << "type " << step.text << "\n"; break;
            case Step::Answer: script << "answer " << answer << "\n"; break;
            case Step::Shot: script << "shot " << shotPath("desktop", step.text) << "\n"; break;
            case Step::LoseContext: break;  // a desktop window keeps its context
        }
    }
    return script.str();
}

ToolRun playOnTheDesktop(const std::string& folder, const std::string& answer) {
    const std::string scriptFile = folder + "script.txt";
    std::ofstream(scriptFile) << desktopScript(answer);
    // The desktop host takes the device's locale from the environment, as the
    // phone's comes from the Java host (--language would also pick it on the picker).
    return runTool("velvetine", "--offscreen --reset --data-dir '" + folder + "data' --safe-insets " + std::to_string(kSafeTopPixels) + "," +
                                    std::to_string(kSafeBottomPixels) + " --script '" + scriptFile + "'");
}

// The stored values, deciphered, without those that hold a time or a random draw.
std::string storedValues(const std::string& dataFolder) {
    const ToolRun listing = runTool("velvetine", "--dump-store --data-dir '" + dataFolder + "'");
    std::istringstream lines(listing.output);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(0, line.find(" = "));
        if (key.find("Time") != std::string::npos || key.find("Date") != std::string::npos ||
            key.find("random") != std::string::npos || key.find("TIME") != std::string::npos)
            continue;
        kept += line + "\n";
    }
    return kept;
}

// The lines of one listing that the other lacks, each marked with its side.
std::string listingDifference(const std::string& desktop, const std::string& phone) {
    auto linesOf = [](const std::string& text) {
        std::set<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.insert(line);
        return lines;
    };
    const std::set<std::string> a = linesOf(desktop), b = linesOf(phone);
    std::string out;
    for (const std::string& line : a)
        if (!b.count(line)) out += "desktop only: " + line + "\n";
    for (const std::string& line : b)
        if (!a.count(line)) out += "phone only: " + line + "\n";
    return out;
}

TEST(ConformanceTest, TheDesktopHostAndTheReferencePhoneHostPlayTheSameFirstRunAndAnswer) {
    VELVETINE_SKIP_WITHOUT_GLES();
    const std::map<std::string, stage::Vec2> pixels = nodePixels();
    support::CleanEngine engine;
    fs::create_directories(support::screenshotFolder());
    const std::string phoneData = engine.writablePath() + "phone/";
    JNIEnv* env = stage::Jni::env();
    ASSERT_NE(env, nullptr);
    ASSERT_TRUE(native_test::registerSurfaceNatives(env));

    playOnThePhone(pixels, phoneData);
    EXPECT_EQ(activityText("takeFailures"), "");
    const std::string phoneValues = storedValues(phoneData);
    EXPECT_NE(phoneValues.find("myname = Kai"), std::string::npos) << phoneValues;

    // The answers sit in an order each run draws at random, so the desktop
    // takes each answer by its effect until it has taken the one the phone took.
    std::string desktopValues;
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    for (const std::string answer : {"kind", "neutral", "bad"}) {
        if (desktopValues == phoneValues) break;
        const std::string folder = engine.writablePath() + "desktop-" + answer + "/";
        fs::create_directories(folder);
        const ToolRun run = playOnTheDesktop(folder, answer);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        desktopValues = storedValues(folder + "data");
    }
    ::unsetenv("LC_ALL");
    EXPECT_EQ(listingDifference(desktopValues, phoneValues), "")
        << "no answer on the desktop stores what the phone stored";

    for (const Step& step : firstRunAndOneAnswer()) {
        if (step.kind != Step::Shot) continue;
        const double difference =
            support::meanPictureDifference(shotPath("phone", step.text), shotPath("desktop", step.text));
        EXPECT_GE(difference, 0.0) << step.text << ": a picture is missing";
        EXPECT_LT(difference, kSameScreen) << step.text << ": the hosts show different screens";
    }
    // Back from the background on a new context, the phone shows what it showed.
    EXPECT_LT(support::meanPictureDifference(shotPath("phone", "answered"), shotPath("phone", "resumed")), kSameScreen);
}

}  // namespace
