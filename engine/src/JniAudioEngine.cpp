/*
 * Carries audio requests to static methods of one Java class and brings preload results back.
 * Requests go straight out through call(), which finds the Java method by name and signature and
 * returns a fallback when that fails. Results come back in two steps: the native callback puts a
 * report in a process-wide inbox, and frame(), run by the scheduler, takes the reports and runs
 * the matching completions from waiting_. A completion therefore runs from a scheduler step, not
 * from inside preload().
 */
#include "stage/JniAudioEngine.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "HostReportQueue.h"
#include "stage/Director.h"
#include "stage/Jni.h"
#include "stage/Log.h"

namespace stage {
namespace {

constexpr const char* kAudioHostStepKey = "stage.audio.host";

struct PreloadReport {
    int request;
    bool loaded;
};

// The function-local static is built on first use and belongs to no engine, so a report can be
// queued whether or not an engine is installed.
HostReportQueue<PreloadReport>& preloadInbox() {
    static HostReportQueue<PreloadReport> inbox;
    return inbox;
}

void postPreloadReport(int request, bool loaded) { preloadInbox().push({request, loaded}); }

void JNICALL onAudioPreloaded(JNIEnv*, jclass, jint request, jboolean loaded) {
    postPreloadReport(static_cast<int>(request), loaded != JNI_FALSE);
}

// Process-wide, so a late report for a replaced engine never matches a new one's request.
int nextPreloadRequest() {
    static int serial = 0;
    return ++serial;
}

// Numbers outside 1 to 4 become Error. That includes the 0 that state() passes as its fallback
// when the Java call cannot be made.
AudioState audioStateFromHost(int value) {
    switch (value) {
        case 1: return AudioState::Initialising;
        case 2: return AudioState::Playing;
        case 3: return AudioState::Paused;
        case 4: return AudioState::Stopped;
        default: return AudioState::Error;
    }
}

}  // namespace

// Looks for the VM, then the class, then registers the native. The first step that fails sets
// `why`, and a null engine is then installed, so a failed call also replaces an engine installed
// earlier.
bool JniAudioEngine::install(const std::string& classPath) {
    JNIEnv* env = Jni::env();
    const char* why = nullptr;
    if (env == nullptr) {
        why = "no Java VM";
    } else {
        JniLocalFrame frame(env);
        jclass type = Jni::findClass(env, classPath.c_str());
        if (type == nullptr) {
            why = "no Java class";
        } else {
            const JNINativeMethod natives[] = {
                {const_cast<char*>("onPreloaded"), const_cast<char*>("(IZ)V"),
                 reinterpret_cast<void*>(&onAudioPreloaded)},
            };
            if (!Jni::registerNatives(classPath.c_str(), natives, 1)) why = "the audio native is missing on";
        }
    }
    if (why != nullptr) {
        log("audio: %s %s, sounds are silent", why, classPath.c_str());
        AudioEngine::install(nullptr);
        return false;
    }
    AudioEngine::install(std::make_unique<JniAudioEngine>(classPath));
    return true;
}

std::size_t JniAudioEngine::pendingReports() { return preloadInbox().size(); }

JniAudioEngine::JniAudioEngine(std::string classPath) : classPath_(std::move(classPath)) { ensureStepped(); }

// The scheduled step captures `this`, so it has to be gone before the engine is.
JniAudioEngine::~JniAudioEngine() { Director::instance().scheduler().unscheduleAll(this); }

// The Java return type is the signature's last letter. For a void method the
// result says whether the call went through.
template <class Result, class... Args>
Result JniAudioEngine::call(Result fallback, const char* name, const char* signature, Args... args) {
    JNIEnv* env = Jni::env();
    if (env == nullptr) return fallback;
    // The frame grows with the argument count because a string argument becomes a Java string,
    // which takes a local reference.
    JniLocalFrame frame(env, static_cast<jint>(4 + sizeof...(Args)));
    JniMethod method = Jni::findStaticMethod(classPath_.c_str(), name, signature);
    if (!method) return fallback;
    // One element more than the arguments: stopAll() and the other calls without arguments would
    // otherwise declare an array of length zero.
    const jvalue values[sizeof...(Args) + 1] = {Jni::toValue(env, args)...};
    Result result = fallback;
    // JNI has a separate call function for each return type, so the signature decides which one
    // runs. The signature of play() ends in I, so its id comes from CallStaticIntMethodA.
    switch (signature[std::strlen(signature) - 1]) {
        case 'I': result = static_cast<Result>(env->CallStaticIntMethodA(method.type, method.id, values)); break;
        case 'F': result = static_cast<Result>(env->CallStaticFloatMethodA(method.type, method.id, values)); break;
        case 'Z':
            result = static_cast<Result>(env->CallStaticBooleanMethodA(method.type, method.id, values) != JNI_FALSE);
            break;
        default:
            env->CallStaticVoidMethodA(method.type, method.id, values);
            result = static_cast<Result>(true);
            break;
    }
    // After a Java exception the returned value means nothing, so the fallback replaces it. The
    // exception is cleared here because JNI allows very few calls while one is pending.
    return Jni::clearException(env, name) ? fallback : result;
}

void JniAudioEngine::ensureStepped() {
    // Director::reset drops every callback; each preload asks for the step again.
    Scheduler& scheduler = Director::instance().scheduler();
    if (!scheduler.isScheduled(this, kAudioHostStepKey))
        scheduler.schedule(this, kAudioHostStepKey, [this](float) { frame(); });
}

void JniAudioEngine::frame() {
    for (const PreloadReport& report : preloadInbox().take()) {
        auto found = waiting_.find(report.request);
        if (found == waiting_.end()) continue;  // ended, or a second report
        // The completion is moved out and its entry erased before it runs. It may call preload()
        // or end(), which change waiting_ and could leave `found` invalid.
        PreloadDone done = std::move(found->second);
        waiting_.erase(found);
        if (done) done(report.loaded);
    }
}

void JniAudioEngine::preload(const std::string& path, PreloadDone done) {
    ensureStepped();
    const int request = nextPreloadRequest();
    // Stored before the Java call, so the entry is there for frame() to find whether the host
    // reports back or the call fails.
    waiting_[request] = std::move(done);
    // A host that cannot take the request still gets the completion a frame later.
    if (!call(false, "preload", "(ILjava/lang/String;)V", request, path)) postPreloadReport(request, false);
}

AudioId JniAudioEngine::play(const std::string& path, bool loop, float volume) {
    const int id = call(kInvalidAudioId, "play", "(Ljava/lang/String;ZF)I", path, loop, volume);
    // A negative id from the host and a failed call both come out as kInvalidAudioId, so a caller
    // has one value to test.
    return id < 0 ? kInvalidAudioId : id;
}

void JniAudioEngine::stop(AudioId id) { call(false, "stop", "(I)V", id); }
void JniAudioEngine::stopAll() { call(false, "stopAll", "()V"); }
void JniAudioEngine::pause(AudioId id) { call(false, "pause", "(I)V", id); }
void JniAudioEngine::resume(AudioId id) { call(false, "resume", "(I)V", id); }
void JniAudioEngine::pauseAll() { call(false, "pauseAll", "()V"); }
void JniAudioEngine::resumeAll() { call(false, "resumeAll", "()V"); }
void JniAudioEngine::setVolume(AudioId id, float volume) { call(false, "setVolume", "(IF)V", id, volume); }
bool JniAudioEngine::setCurrentTime(AudioId id, float seconds) {
    return call(false, "setCurrentTime", "(IF)Z", id, seconds);
}
float JniAudioEngine::currentTime(AudioId id) { return call(0.0f, "getCurrentTime", "(I)F", id); }
float JniAudioEngine::duration(AudioId id) { return call(0.0f, "getDuration", "(I)F", id); }
AudioState JniAudioEngine::state(AudioId id) { return audioStateFromHost(call(0, "getState", "(I)I", id)); }
void JniAudioEngine::uncache(const std::string& path) { call(false, "uncache", "(Ljava/lang/String;)V", path); }
void JniAudioEngine::uncacheAll() { call(false, "uncacheAll", "()V"); }

void JniAudioEngine::end() {
    // Waiting completions are dropped without being called. A report that comes in later finds no
    // entry in frame() and is skipped.
    waiting_.clear();
    call(false, "end", "()V");
}

}  // namespace stage
