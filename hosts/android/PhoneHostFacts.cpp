/*
 * Carries facts from the Java host to the engine and keyboard requests from the engine to Java.
 * The single installed facts object keeps its values between calls, so later device facts or a new
 * surface update the same object. Keyboard requests become text arguments for static methods of
 * the renderer class.
 */
#include "PhoneHostFacts.h"

#include "RenderEntry.h"
#include "stage/EditBox.h"
#include "stage/Jni.h"
#include "stage/Log.h"

namespace native_entry {
namespace {
std::optional<std::string> known(const std::string& text) {
    // An empty text becomes no value, so the engine can tell an unknown fact from a known one.
    if (text.empty()) return std::nullopt;
    return text;
}

// A static void method of the renderer class; a missing class or method is logged once by the lookup.
template <typename... Args>
void callRenderer(const char* name, const char* signature, const Args&... args) {
    stage::JniMethod method = stage::Jni::findStaticMethod(render_entry::kRendererClass, name, signature);
    if (!method) return;
    // The frame frees the Java strings made for the arguments; the class reference was obtained
    // before it and is deleted by hand below.
    stage::JniLocalFrame frame(method.env);
    // The extra element keeps the array from having length zero: hideKeyboard gets 1 element,
    // showKeyboard gets 3.
    jvalue values[sizeof...(Args) + 1] = {stage::Jni::toValue(method.env, args)...};
    method.env->CallStaticVoidMethodA(method.type, method.id, values);
    stage::Jni::clearException(method.env, name);
    method.env->DeleteLocalRef(method.type);
}
}  // namespace

PhoneHostFacts::PhoneHostFacts() { values().platform = stage::Platform::Android; }

PhoneHostFacts& PhoneHostFacts::installed() {
    // The cast gives null when nothing is installed and also when facts of another type are, so
    // both cases install a fresh object.
    auto* facts = dynamic_cast<PhoneHostFacts*>(stage::HostFacts::current());
    if (!facts) facts = static_cast<PhoneHostFacts*>(stage::HostFacts::install(std::make_unique<PhoneHostFacts>()));
    return *facts;
}

void PhoneHostFacts::setDeviceFacts(const PhoneDeviceFacts& facts) {
    stage::HostFactValues& v = values();
    // Each call overwrites all the device facts, so one missing this time is cleared, not kept
    // from before.
    v.language = stage::Device::languageFromCode(facts.language);
    if (!v.language && !facts.language.empty())
        stage::log("native entry: the device language \"%s\" is not one the game knows", facts.language.c_str());
    v.country = known(facts.country);
    v.tablet = facts.tablet;
    v.model = known(facts.model);
    v.osVersion = known(facts.osVersion);
    // A scale of 1.3 is kept; 0, a negative number or NaN fails the comparison and becomes no
    // value.
    v.fontScale = facts.fontScale > 0.0f ? std::optional<float>(facts.fontScale) : std::nullopt;
}

void PhoneHostFacts::showKeyboard(stage::InputMode mode, stage::ReturnKeyType returnKey) {
    callRenderer("showKeyboard", "(Ljava/lang/String;Ljava/lang/String;)V", std::string(inputModeName(mode)),
                 std::string(returnKeyName(returnKey)));
}

void PhoneHostFacts::hideKeyboard() { callRenderer("hideKeyboard", "()V"); }

const char* inputModeName(stage::InputMode mode) {
    return mode == stage::InputMode::SingleLine ? "singleLine" : "any";
}

const char* returnKeyName(stage::ReturnKeyType returnKey) {
    switch (returnKey) {
        case stage::ReturnKeyType::Done: return "done";
        case stage::ReturnKeyType::Send: return "send";
        case stage::ReturnKeyType::Search: return "search";
        case stage::ReturnKeyType::Go: return "go";
        case stage::ReturnKeyType::Next: return "next";
        // Leaves the switch for the shared return, which also covers a value outside the enum.
        case stage::ReturnKeyType::Default: break;
    }
    return "default";
}

}  // namespace native_entry
