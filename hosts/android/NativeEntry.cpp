#include "NativeEntry.h"

#include <memory>

#include "PhoneHostFacts.h"
#include "app/AppDelegate.h"
#include "monetisation/CommonFunction.h"
#include "stage/Application.h"
#include "stage/Jni.h"
#include "stage/JniAudioEngine.h"
#include "stage/JniWebViewHost.h"
#include "stage/Log.h"

namespace native_entry {
namespace {
// The Java class of the host's web views (contract in stage/JniWebViewHost.h and the README).
constexpr const char* kWebViewHostClass = "com/tessaly/stage/WebViewHost";
// The Java class that plays the sounds (contract in stage/JniAudioEngine.h and the README).
constexpr const char* kAudioHostClass = "com/tessaly/stage/AudioHost";
}  // namespace

jint start(JavaVM* vm) {
    if (vm == nullptr) {
        stage::log("native entry: no Java VM given, host calls will do nothing");
    } else {
        // The host class anchors the class loader, so lookups also work from native threads.
        stage::Jni::setJavaVM(vm, CommonFunction::kHostClass);
        // Web pages show in the host's own views; without its class they stay placeholders.
        stage::JniWebViewHost::install(kWebViewHostClass);
        // Sound plays through the host; without its class the game is silent.
        stage::JniAudioEngine::install(kAudioHostClass);
    }
    // Platform Android from the start; the rest comes with nativeSetDeviceFacts.
    PhoneHostFacts::installed();
    stage::Application::install(std::make_unique<AppDelegate>());
    return JNI_VERSION_1_6;
}

}  // namespace native_entry
