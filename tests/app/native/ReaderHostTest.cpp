// A blind player's first run on the phone library in a Java VM: the reference
// activity runs the library as a phone does, and every step is taken through
// the reference AccessibilityNodeProvider alone: the items the library hands
// the host, and the reader's actions on them by id. No pixel or node name is
// used: the items' labels say what to act on, as TalkBack reads them out.
#include <gtest/gtest.h>
#include <jni.h>

#include <sstream>
#include <string>
#include <vector>

#include "BackendComparison.h"
#include "HeadlessApp.h"
#include "SurfaceNatives.h"
#include "stage/Jni.h"

namespace {

constexpr const char* kReaderActivity = "com/tessaly/gameengine/test/ReferenceActivity";
constexpr const char* kProvider = "com/tessaly/gameengine/test/ReferenceAccessibility";
constexpr int kActivate = 1;

// One line of the provider's items: "id parent role|label|state|bounds|actions".
struct ReaderItem {
    int id = 0;
    std::string role, label;
    int actions = 0;
};

// Calls a static method of one of the reference host's classes with int,
// float or text arguments; its result as text ("true"/"false" for a boolean).
template <typename... Args>
std::string callHost(const char* classPath, const char* name, const char* signature, const Args&... args) {
    stage::JniMethod method = stage::Jni::findStaticMethod(classPath, name, signature);
    if (!method) return std::string("no ") + name;
    stage::JniLocalFrame frame(method.env, 16);
    jvalue values[sizeof...(Args) + 1] = {stage::Jni::toValue(method.env, args)...};
    const std::string returns = std::string(signature).substr(std::string(signature).find(')') + 1);
    std::string result;
    jstring text = nullptr;
    if (returns == "V")
        method.env->CallStaticVoidMethodA(method.type, method.id, values);
    else if (returns == "Z")
        result = method.env->CallStaticBooleanMethodA(method.type, method.id, values) ? "true" : "false";
    else
        text = static_cast<jstring>(method.env->CallStaticObjectMethodA(method.type, method.id, values));
    if (stage::Jni::clearException(method.env, name))
        result = std::string(name) + " threw";
    else if (text)
        result = stage::Jni::toString(method.env, text);
    method.env->DeleteLocalRef(method.type);
    return result;
}

std::vector<ReaderItem> readerItems() {
    std::vector<ReaderItem> items;
    std::istringstream lines(callHost(kProvider, "items", "()Ljava/lang/String;"));
    for (std::string line; std::getline(lines, line);) {
        ReaderItem item;
        std::istringstream fields(line);
        std::string parent, roleAndLabel;
        fields >> item.id >> parent;
        std::getline(fields, roleAndLabel);
        std::vector<std::string> parts;
        std::istringstream cells(roleAndLabel.substr(1));
        for (std::string cell; std::getline(cells, cell, '|');) parts.push_back(cell);
        if (parts.size() < 5) continue;
        item.role = parts[0];
        item.label = parts[1];
        item.actions = std::stoi(parts.back());
        items.push_back(item);
    }
    return items;
}

std::string listing(const std::vector<ReaderItem>& items) {
    std::string out;
    for (const ReaderItem& item : items) out += std::to_string(item.id) + " " + item.role + " \"" + item.label + "\"\n";
    return out;
}

void waitSeconds(float seconds) { callHost(kReaderActivity, "waitSeconds", "(F)V", seconds); }

bool activate(int id) { return callHost(kProvider, "perform", "(II)Z", id, kActivate) == "true"; }

// The reader's double tap on the first item whose label starts with `label`.
void activateLabelled(const std::string& label) {
    const std::vector<ReaderItem> items = readerItems();
    for (const ReaderItem& item : items) {
        if (item.label.compare(0, label.size(), label) != 0) continue;
        EXPECT_TRUE(item.actions & kActivate) << "\"" << item.label << "\" takes no activation";
        EXPECT_TRUE(activate(item.id)) << "activating \"" << item.label << "\" did nothing";
        return;
    }
    ADD_FAILURE() << "no item \"" << label << "\" among:\n" << listing(items);
}

TEST(ReaderHostTest, TheFirstRunAndAnAnswerArePlayedThroughTheScreenReadersTreeAlone) {
    VELVETINE_SKIP_WITHOUT_GLES();
    support::CleanEngine engine;
    ASSERT_NE(stage::Jni::env(), nullptr);
    ASSERT_TRUE(native_test::registerSurfaceNatives(stage::Jni::env()));

    callHost(kReaderActivity, "launch",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIII)V",
             std::string(VELVETINE_NATIVE_LIBRARY), std::string(VELVETINE_BUILD_RESOURCES_DIR),
             engine.writablePath() + "app/", std::string("en"), std::string("US"), 640, 960, 0, 0);
    waitSeconds(3.6f);
    activateLabelled("English");
    waitSeconds(0.6f);
    activateLabelled("Your name");
    EXPECT_EQ(callHost(kReaderActivity, "takeKeyboardCalls", "()Ljava/lang/String;"), "show singleLine done");
    callHost(kReaderActivity, "type", "(Ljava/lang/String;)V", std::string("Kai"));
    callHost(kReaderActivity, "pressReturn", "()V");
    activateLabelled("I'm a man");
    activateLabelled("Start");
    waitSeconds(1.5f);
    EXPECT_NE(callHost(kProvider, "announcements", "()Ljava/lang/String;").find("Hana: Hi!"), std::string::npos)
        << "the first message was not announced";
    activateLabelled("Talk");
    waitSeconds(0.6f);
    activateLabelled("Hana, 1 unread");
    waitSeconds(1.0f);

    // The answers are the buttons the reply button brings; the first is taken by its id.
    const std::vector<ReaderItem> before = readerItems();
    activateLabelled("Reply");
    waitSeconds(1.5f);
    const std::vector<ReaderItem> after = readerItems();
    std::vector<ReaderItem> answers;
    for (const ReaderItem& item : after) {
        bool old = false;
        for (const ReaderItem& was : before) old = old || was.id == item.id;
        if (!old && item.role == "button") answers.push_back(item);
    }
    ASSERT_EQ(answers.size(), 3u) << listing(after);
    EXPECT_TRUE(activate(answers[0].id));
    waitSeconds(1.5f);

    bool answered = false;
    for (const ReaderItem& item : readerItems())
        answered = answered || (item.role == "text" && item.label.rfind("You, ", 0) == 0 &&
                                item.label.find(answers[0].label) != std::string::npos);
    EXPECT_TRUE(answered) << "no bubble of the answer \"" << answers[0].label << "\":\n" << listing(readerItems());

    callHost(kReaderActivity, "pause", "()V");
    callHost(kReaderActivity, "stop", "()V");
    callHost(kReaderActivity, "destroy", "()V");
    EXPECT_EQ(callHost(kReaderActivity, "takeFailures", "()Ljava/lang/String;"), "");
}

}  // namespace
