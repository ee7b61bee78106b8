#pragma once
#include <jni.h>

#include <string>
#include <vector>

namespace stage {

/// A Java member the engine asked for: a method it looked up to call, or a
/// native it registered. Kept so that the written host contract can be
/// compared with what the code really uses.
struct JniMember {
    enum class Kind { Method, StaticMethod, Native };
    std::string classPath;  // slash path
    std::string name;
    std::string signature;
    Kind kind = Kind::Method;

    bool operator<(const JniMember& o) const;
    bool operator==(const JniMember& o) const;
};

/// A class and one of its methods, found together. `type` is a local
/// reference the caller owns (delete it, or let a JniLocalFrame drop it).
struct JniMethod {
    JNIEnv* env = nullptr;
    jclass type = nullptr;
    jmethodID id = nullptr;

    explicit operator bool() const { return env != nullptr && type != nullptr && id != nullptr; }
};

/// The engine's door to the Java VM. Usable from any thread: a thread the VM
/// did not start is attached on first use and detached when it ends. Classes
/// are found through the application's class loader, so lookups work from
/// native threads too. Failed lookups are logged once per name, not per call.
class Jni {
public:
    /// Keeps the VM for the process; null forgets it. Call on a thread the VM
    /// knows (JNI_OnLoad, or the thread that created the VM). The class loader
    /// is taken once: from anchorClass (a slash path) when given and found,
    /// else from the calling thread's context class loader.
    static void setJavaVM(JavaVM* vm, const char* anchorClass = nullptr);
    /// The VM that was set, or null.
    static JavaVM* javaVM();
    /// The calling thread's environment, attaching the thread when needed; null without a VM.
    static JNIEnv* env();

    /// Finds a class by slash path ("a/b/C"); a new local reference, or null.
    static jclass findClass(JNIEnv* env, const char* classPath);
    /// Finds an instance method and its class on the calling thread; empty when any part is missing.
    static JniMethod findMethod(const char* classPath, const char* name, const char* signature);
    /// Finds a static method and its class on the calling thread; empty when any part is missing.
    static JniMethod findStaticMethod(const char* classPath, const char* name, const char* signature);

    /// Registers native methods on a class (slash path); true when the class was
    /// found and the registration succeeded. A failure is cleared and logged once.
    static bool registerNatives(const char* classPath, const JNINativeMethod* methods, jint count);
    /// Every distinct member looked up or registered so far in this process, in
    /// order of class, name and signature; asks without a VM are counted too.
    static std::vector<JniMember> usedMembers();

    /// Clears a pending Java exception, logging it with the context; true when there was one.
    static bool clearException(JNIEnv* env, const char* context);

    /// Copies a Java string as UTF-8 (supplementary characters intact); null gives "".
    static std::string toString(JNIEnv* env, jstring text);
    /// Makes a Java string from UTF-8 (a new local reference); bad bytes become U+FFFD.
    static jstring toJavaString(JNIEnv* env, const std::string& text);

    /// One argument of a Call...MethodA call. A text becomes a new local
    /// reference, so make the call inside a JniLocalFrame; a literal is
    /// refused, as it would otherwise pass as a bool.
    static jvalue toValue(JNIEnv* env, const std::string& text);
    static jvalue toValue(JNIEnv* env, bool flag);
    static jvalue toValue(JNIEnv* env, int number);
    static jvalue toValue(JNIEnv* env, float number);
    static jvalue toValue(JNIEnv* env, const char* text) = delete;

    /// Logs a line once per key for the life of the process.
    static void logOnce(const std::string& key, const std::string& line);
};

/// UTF-8 to UTF-16, replacing malformed sequences with U+FFFD.
std::u16string utf8ToUtf16(const std::string& text);
/// UTF-16 to UTF-8, replacing unpaired surrogates with U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);

/// A local reference frame for one scope: every local reference made inside it
/// is dropped when it ends, so loops and repeated calls do not pile them up.
class JniLocalFrame {
public:
    /// Opens a frame with room for capacity references; does nothing for a null env.
    explicit JniLocalFrame(JNIEnv* env, jint capacity = 16);
    ~JniLocalFrame();
    JniLocalFrame(const JniLocalFrame&) = delete;
    JniLocalFrame& operator=(const JniLocalFrame&) = delete;

    /// True when the frame was opened.
    bool isOpen() const { return open_; }

private:
    JNIEnv* env_;
    bool open_ = false;
};

}  // namespace stage
