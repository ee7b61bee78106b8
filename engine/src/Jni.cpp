#include "stage/Jni.h"

#include <atomic>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_set>

#include "stage/Log.h"

namespace stage {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
constexpr char16_t kReplacement = 0xFFFD;

std::atomic<JavaVM*> currentVm{nullptr};

// The application's class loader: a global reference and its loadClass method.
std::mutex loaderMutex;
jobject classLoader = nullptr;
jmethodID loadClassMethod = nullptr;

// Every host member asked for, for the contract check.
std::mutex usedMutex;
std::set<JniMember>& usedMemberSet() {
    static std::set<JniMember> members;
    return members;
}

void noteUse(const char* classPath, const char* name, const char* signature, JniMember::Kind kind) {
    if (!classPath || !name || !signature) return;
    std::lock_guard<std::mutex> lock(usedMutex);
    usedMemberSet().insert(JniMember{classPath, name, signature, kind});
}

// Detaches a thread that this helper attached, when the thread ends.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment threadAttachment;

JNIEnv* environmentOf(JavaVM* vm) {
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        Jni::logOnce("jni.getenv", "jni: GetEnv failed with status " + std::to_string(status));
        return nullptr;
    }
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>("stage-native"), nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        Jni::logOnce("jni.attach", "jni: could not attach a thread to the Java VM");
        return nullptr;
    }
    threadAttachment.vm = vm;
    return env;
}

// Returns a new local reference to the loader of anchorClass, or to the
// calling thread's context class loader, or null.
jobject takeClassLoader(JNIEnv* env, const char* anchorClass) {
    jobject loader = nullptr;
    if (anchorClass != nullptr) {
        jclass anchor = env->FindClass(anchorClass);
        if (!Jni::clearException(env, "FindClass") && anchor != nullptr) {
            jclass classClass = env->FindClass("java/lang/Class");
            jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
            loader = env->CallObjectMethod(anchor, getLoader);
            if (Jni::clearException(env, "Class.getClassLoader")) loader = nullptr;
            env->DeleteLocalRef(classClass);
        }
        if (anchor != nullptr) env->DeleteLocalRef(anchor);
    }
    if (loader == nullptr) {
        jclass threadClass = env->FindClass("java/lang/Thread");
        jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
        jmethodID getContext = env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
        jobject thread = env->CallStaticObjectMethod(threadClass, current);
        if (!Jni::clearException(env, "Thread.currentThread") && thread != nullptr) {
            loader = env->CallObjectMethod(thread, getContext);
            if (Jni::clearException(env, "Thread.getContextClassLoader")) loader = nullptr;
            env->DeleteLocalRef(thread);
        }
        env->DeleteLocalRef(threadClass);
    }
    return loader;
}

JniMethod findMethodOf(const char* classPath, const char* name, const char* signature, bool isStatic) {
    noteUse(classPath, name, signature, isStatic ? JniMember::Kind::StaticMethod : JniMember::Kind::Method);
    JniMethod method;
    JNIEnv* env = Jni::env();
    if (env == nullptr) return method;
    jclass type = Jni::findClass(env, classPath);
    if (type == nullptr) return method;
    jmethodID id = isStatic ? env->GetStaticMethodID(type, name, signature) : env->GetMethodID(type, name, signature);
    if (Jni::clearException(env, nullptr) || id == nullptr) {
        Jni::logOnce(std::string("method:") + classPath + "." + name + signature,
                     std::string("jni: no method ") + classPath + "." + name + " " + signature);
        env->DeleteLocalRef(type);
        return method;
    }
    method.env = env;
    method.type = type;
    method.id = id;
    return method;
}

}  // namespace

void Jni::setJavaVM(JavaVM* vm, const char* anchorClass) {
    std::lock_guard<std::mutex> lock(loaderMutex);
    JavaVM* previous = currentVm.load();
    if (classLoader != nullptr && previous != nullptr) {
        if (JNIEnv* oldEnv = environmentOf(previous)) oldEnv->DeleteGlobalRef(classLoader);
    }
    classLoader = nullptr;
    loadClassMethod = nullptr;
    currentVm.store(vm);
    if (vm == nullptr) return;

    JNIEnv* env = environmentOf(vm);
    if (env == nullptr) return;
    jobject loader = takeClassLoader(env, anchorClass);
    if (loader == nullptr) {
        log("jni: no application class loader; classes are found with FindClass");
        return;
    }
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    loadClassMethod = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    clearException(env, "ClassLoader.loadClass lookup");
    env->DeleteLocalRef(loaderClass);
    if (loadClassMethod != nullptr) classLoader = env->NewGlobalRef(loader);
    env->DeleteLocalRef(loader);
}

JavaVM* Jni::javaVM() { return currentVm.load(); }

JNIEnv* Jni::env() {
    JavaVM* vm = currentVm.load();
    if (vm == nullptr) {
        logOnce("jni.novm", "jni: no Java VM; host calls do nothing");
        return nullptr;
    }
    return environmentOf(vm);
}

jclass Jni::findClass(JNIEnv* env, const char* classPath) {
    if (env == nullptr || classPath == nullptr) return nullptr;
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard<std::mutex> lock(loaderMutex);
        if (classLoader != nullptr) loader = env->NewLocalRef(classLoader);
        loadClass = loadClassMethod;
    }
    jclass found = nullptr;
    if (loader != nullptr) {
        // ClassLoader.loadClass takes the binary name, with dots.
        std::string binaryName(classPath);
        for (char& c : binaryName) {
            if (c == '/') c = '.';
        }
        jstring name = toJavaString(env, binaryName);
        jobject result = name != nullptr ? env->CallObjectMethod(loader, loadClass, name) : nullptr;
        if (env->ExceptionCheck()) {
            // A missing class is reported once below; the exception itself says no more.
            env->ExceptionClear();
            result = nullptr;
        }
        found = static_cast<jclass>(result);
        if (name != nullptr) env->DeleteLocalRef(name);
        env->DeleteLocalRef(loader);
    } else {
        found = env->FindClass(classPath);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            found = nullptr;
        }
    }
    if (found == nullptr) {
        logOnce(std::string("class:") + classPath, std::string("jni: class ") + classPath + " not found");
    }
    return found;
}

bool JniMember::operator<(const JniMember& o) const {
    return std::tie(classPath, name, signature, kind) < std::tie(o.classPath, o.name, o.signature, o.kind);
}

bool JniMember::operator==(const JniMember& o) const {
    return classPath == o.classPath && name == o.name && signature == o.signature && kind == o.kind;
}

bool Jni::registerNatives(const char* classPath, const JNINativeMethod* methods, jint count) {
    for (jint i = 0; i < count; ++i) noteUse(classPath, methods[i].name, methods[i].signature, JniMember::Kind::Native);
    JNIEnv* env = Jni::env();
    if (env == nullptr) return false;
    jclass type = findClass(env, classPath);
    if (type == nullptr) return false;
    bool registered = env->RegisterNatives(type, methods, count) == JNI_OK;
    if (clearException(env, nullptr) || !registered) {
        registered = false;
        logOnce(std::string("natives:") + classPath, std::string("jni: the natives of ") + classPath +
                                                          " could not be registered");
    }
    env->DeleteLocalRef(type);
    return registered;
}

std::vector<JniMember> Jni::usedMembers() {
    std::lock_guard<std::mutex> lock(usedMutex);
    return {usedMemberSet().begin(), usedMemberSet().end()};
}

JniMethod Jni::findMethod(const char* classPath, const char* name, const char* signature) {
    return findMethodOf(classPath, name, signature, false);
}

JniMethod Jni::findStaticMethod(const char* classPath, const char* name, const char* signature) {
    return findMethodOf(classPath, name, signature, true);
}

bool Jni::clearException(JNIEnv* env, const char* context) {
    if (env == nullptr || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (context == nullptr) {
        env->DeleteLocalRef(thrown);
        return true;
    }
    std::string description = "(no description)";
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toStringMethod =
        objectClass != nullptr ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toStringMethod != nullptr && thrown != nullptr) {
        auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toStringMethod));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (text != nullptr) {
            description = toString(env, text);
            env->DeleteLocalRef(text);
        }
    }
    if (objectClass != nullptr) env->DeleteLocalRef(objectClass);
    if (thrown != nullptr) env->DeleteLocalRef(thrown);
    log("jni: %s raised %s", context, description.c_str());
    return true;
}

std::string Jni::toString(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return std::string();
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    if (clearException(env, "GetStringRegion")) return std::string();
    return utf16ToUtf8(units);
}

jstring Jni::toJavaString(JNIEnv* env, const std::string& text) {
    if (env == nullptr) return nullptr;
    std::u16string units = utf8ToUtf16(text);
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearException(env, "NewString")) return nullptr;
    return result;
}

jvalue Jni::toValue(JNIEnv* env, const std::string& text) {
    jvalue value;
    value.l = toJavaString(env, text);
    return value;
}

jvalue Jni::toValue(JNIEnv*, bool flag) {
    jvalue value;
    value.z = flag ? JNI_TRUE : JNI_FALSE;
    return value;
}

jvalue Jni::toValue(JNIEnv*, int number) {
    jvalue value;
    value.i = number;
    return value;
}

jvalue Jni::toValue(JNIEnv*, float number) {
    jvalue value;
    value.f = number;
    return value;
}

void Jni::logOnce(const std::string& key, const std::string& line) {
    static std::mutex mutex;
    static std::unordered_set<std::string> logged;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!logged.insert(key).second) return;
    }
    log("%s", line.c_str());
}

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
            ++i;
            continue;
        }
        size_t extra = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t consumed = 1;
        bool valid = true;
        for (; consumed <= extra; ++consumed) {
            if (i + consumed >= size || (bytes[i + consumed] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (bytes[i + consumed] & 0x3F);
        }
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            // The lead and the continuation bytes read so far make one bad sequence.
            out.push_back(kReplacement);
            i += consumed;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += consumed;
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

JniLocalFrame::JniLocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    if (env_ == nullptr) return;
    open_ = env_->PushLocalFrame(capacity) == 0;
    if (!open_) Jni::clearException(env_, "PushLocalFrame");
}

JniLocalFrame::~JniLocalFrame() {
    if (open_) env_->PopLocalFrame(nullptr);
}

}  // namespace stage
