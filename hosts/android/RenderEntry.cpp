#include "RenderEntry.h"

#include <string>
#include <vector>

#include "RenderHost.h"
#include "stage/Jni.h"
#include "stage/Log.h"

namespace render_entry {
namespace {

using native_entry::renderHost;

std::vector<int> ints(JNIEnv* env, jintArray array) {
    if (!array) return {};
    std::vector<int> out(static_cast<std::size_t>(env->GetArrayLength(array)));
    if (!out.empty()) env->GetIntArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jint*>(out.data()));
    return out;
}

std::vector<float> floats(JNIEnv* env, jfloatArray array) {
    if (!array) return {};
    std::vector<float> out(static_cast<std::size_t>(env->GetArrayLength(array)));
    if (!out.empty()) env->GetFloatArrayRegion(array, 0, static_cast<jsize>(out.size()), out.data());
    return out;
}

void JNICALL setFolders(JNIEnv* env, jclass, jstring resources, jstring data) {
    renderHost().setFolders(stage::Jni::toString(env, resources), stage::Jni::toString(env, data));
}

void JNICALL setDeviceFacts(JNIEnv* env, jclass, jstring language, jstring country, jboolean tablet, jstring model,
                            jstring osVersion, jfloat fontScale) {
    using stage::Jni;
    renderHost().setDeviceFacts({Jni::toString(env, language), Jni::toString(env, country), tablet != JNI_FALSE,
                                 Jni::toString(env, model), Jni::toString(env, osVersion), fontScale});
}

jintArray JNICALL surfaceAttributes(JNIEnv* env, jclass) {
    const std::vector<int> values = renderHost().surfaceAttributes();
    jintArray array = env->NewIntArray(static_cast<jsize>(values.size()));
    if (array)
        env->SetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), reinterpret_cast<const jint*>(values.data()));
    return array;
}

void JNICALL surfaceCreated(JNIEnv*, jclass) { renderHost().surfaceCreated(); }

void JNICALL surfaceChanged(JNIEnv*, jclass, jint width, jint height, jint left, jint top, jint right, jint bottom) {
    renderHost().surfaceChanged(width, height, {left, top, right, bottom});
}

void JNICALL drawFrame(JNIEnv*, jclass) { renderHost().drawFrame(); }
jboolean JNICALL step(JNIEnv*, jclass) { return renderHost().step() ? JNI_TRUE : JNI_FALSE; }
void JNICALL pause(JNIEnv*, jclass) { renderHost().pause(); }
void JNICALL resume(JNIEnv*, jclass) { renderHost().resume(); }
void JNICALL stop(JNIEnv*, jclass) { renderHost().stop(); }
void JNICALL destroy(JNIEnv*, jclass) { renderHost().destroy(); }
void JNICALL lowMemory(JNIEnv*, jclass) { renderHost().lowMemory(); }
void JNICALL touchDown(JNIEnv*, jclass, jint id, jfloat x, jfloat y) { renderHost().touchDown(id, x, y); }
void JNICALL touchUp(JNIEnv*, jclass, jint id, jfloat x, jfloat y) { renderHost().touchUp(id, x, y); }

void JNICALL touchMove(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    renderHost().touchMove(ints(env, ids), floats(env, xs), floats(env, ys));
}

void JNICALL touchCancel(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    renderHost().touchCancel(ints(env, ids), floats(env, xs), floats(env, ys));
}

jboolean JNICALL backPressed(JNIEnv*, jclass) { return renderHost().backPressed() ? JNI_TRUE : JNI_FALSE; }

void JNICALL insertText(JNIEnv* env, jclass, jstring text) { renderHost().insertText(stage::Jni::toString(env, text)); }

void JNICALL deleteBackward(JNIEnv*, jclass) { renderHost().deleteBackward(); }
void JNICALL pressReturn(JNIEnv*, jclass) { renderHost().pressReturn(); }
void JNICALL keyboardHidden(JNIEnv*, jclass) { renderHost().keyboardHidden(); }

JNINativeMethod method(const char* name, const char* signature, void* function) {
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), function};
}

}  // namespace

bool registerNatives(JNIEnv* env) {
    if (!env) return false;
    const JNINativeMethod methods[] = {
        method("nativeSetFolders", "(Ljava/lang/String;Ljava/lang/String;)V", reinterpret_cast<void*>(setFolders)),
        method("nativeSetDeviceFacts", "(Ljava/lang/String;Ljava/lang/String;ZLjava/lang/String;Ljava/lang/String;F)V",
               reinterpret_cast<void*>(setDeviceFacts)),
        method("nativeSurfaceAttributes", "()[I", reinterpret_cast<void*>(surfaceAttributes)),
        method("nativeSurfaceCreated", "()V", reinterpret_cast<void*>(surfaceCreated)),
        method("nativeSurfaceChanged", "(IIIIII)V", reinterpret_cast<void*>(surfaceChanged)),
        method("nativeDrawFrame", "()V", reinterpret_cast<void*>(drawFrame)),
        method("nativeStep", "()Z", reinterpret_cast<void*>(step)),
        method("nativePause", "()V", reinterpret_cast<void*>(pause)),
        method("nativeResume", "()V", reinterpret_cast<void*>(resume)),
        method("nativeStop", "()V", reinterpret_cast<void*>(stop)),
        method("nativeDestroy", "()V", reinterpret_cast<void*>(destroy)),
        method("nativeLowMemory", "()V", reinterpret_cast<void*>(lowMemory)),
        method("nativeTouchDown", "(IFF)V", reinterpret_cast<void*>(touchDown)),
        method("nativeTouchMove", "([I[F[F)V", reinterpret_cast<void*>(touchMove)),
        method("nativeTouchUp", "(IFF)V", reinterpret_cast<void*>(touchUp)),
        method("nativeTouchCancel", "([I[F[F)V", reinterpret_cast<void*>(touchCancel)),
        method("nativeBackPressed", "()Z", reinterpret_cast<void*>(backPressed)),
        method("nativeInsertText", "(Ljava/lang/String;)V", reinterpret_cast<void*>(insertText)),
        method("nativeDeleteBackward", "()V", reinterpret_cast<void*>(deleteBackward)),
        method("nativePressReturn", "()V", reinterpret_cast<void*>(pressReturn)),
        method("nativeKeyboardHidden", "()V", reinterpret_cast<void*>(keyboardHidden)),
    };
    const bool registered = stage::Jni::registerNatives(kRendererClass, methods, sizeof methods / sizeof methods[0]);
    if (!registered) stage::log("native entry: the render entry points are not registered on %s", kRendererClass);
    return registered;
}

}  // namespace render_entry
