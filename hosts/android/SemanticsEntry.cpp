/*
 * Shows the game's semantic items to the Java host for a screen reader and takes the reader's
 * actions back. Items cross as one flat array of ints and their labels as a separate array of
 * strings, matched by position. The functions keep no state of their own; everything is read from
 * the engine at each call.
 */
#include "SemanticsEntry.h"

#include <cmath>
#include <string>
#include <vector>

#include "RenderEntry.h"
#include "stage/Jni.h"
#include "stage/Log.h"
#include "stage/Semantics.h"

namespace semantics_entry {
namespace {

// State bits as the host reads them.
constexpr int kChecked = 1, kDisabled = 2, kSelected = 4;

jint JNICALL changeCount(JNIEnv*, jclass) { return static_cast<jint>(stage::semanticsChangeCount()); }

jintArray JNICALL items(JNIEnv* env, jclass) {
    const std::vector<stage::SemanticItem> shown = stage::semanticItems();
    std::vector<jint> numbers;
    numbers.reserve(shown.size() * kNumbersPerItem);
    for (const stage::SemanticItem& item : shown) {
        // The bits add up: checked and selected gives 1 + 4 = 5, disabled alone gives 2.
        const int state = (item.state.checked ? kChecked : 0) | (item.state.disabled ? kDisabled : 0) |
                          (item.state.selected ? kSelected : 0);
        // The host finds values by position, so these nine and their order are part of the
        // contract and must agree with kNumbersPerItem. Bounds are rounded to the nearest whole
        // number: 10.6 becomes 11.
        for (float value : {static_cast<float>(item.id), static_cast<float>(item.parent),
                            static_cast<float>(item.role), static_cast<float>(state), item.bounds.minX(),
                            item.bounds.minY(), item.bounds.size.width, item.bounds.size.height,
                            static_cast<float>(item.actions)})
            numbers.push_back(static_cast<jint>(std::lround(value)));
    }
    jintArray array = env->NewIntArray(static_cast<jsize>(numbers.size()));
    // With no items Java gets an array of length 0; null means that the array could not be made.
    if (array && !numbers.empty()) env->SetIntArrayRegion(array, 0, static_cast<jsize>(numbers.size()), numbers.data());
    return array;
}

jobjectArray strings(JNIEnv* env, const std::vector<std::string>& texts) {
    jclass type = stage::Jni::findClass(env, "java/lang/String");
    if (!type) return nullptr;
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), type, nullptr);
    // The class is needed only to create the array, so its reference is released at once.
    env->DeleteLocalRef(type);
    // If the array could not be made, the loop is skipped and null goes back to Java.
    for (std::size_t i = 0; array && i < texts.size(); ++i) {
        jstring text = stage::Jni::toJavaString(env, texts[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        // The array now holds the string itself. Dropping the local reference each round keeps a
        // long list from filling the local reference table.
        env->DeleteLocalRef(text);
    }
    return array;
}

jobjectArray JNICALL labels(JNIEnv* env, jclass) {
    std::vector<std::string> texts;
    // Walks the items in the same order as items() does, so label 2 belongs to numbers 18 to 26
    // there, provided the items did not change between the two calls.
    for (const stage::SemanticItem& item : stage::semanticItems()) texts.push_back(item.label);
    return strings(env, texts);
}

jboolean JNICALL action(JNIEnv*, jclass, jint id, jint what) {
    // The number comes from Java and may be anything, so it is cast to the enum only after
    // matching a known action.
    switch (what) {
        case stage::kActivate:
        case stage::kScrollForward:
        case stage::kScrollBackward:
        case stage::kFocus:
            return stage::performSemanticAction(id, static_cast<stage::SemanticAction>(what)) ? JNI_TRUE : JNI_FALSE;
        default:
            stage::log("native entry: no screen reader action %d", static_cast<int>(what));
            return JNI_FALSE;
    }
}

jint JNICALL focus(JNIEnv*, jclass) { return stage::semanticFocus(); }

jobjectArray JNICALL announcements(JNIEnv* env, jclass) { return strings(env, stage::takeAnnouncements()); }

JNINativeMethod native(const char* name, const char* signature, void* function) {
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), function};
}

}  // namespace

bool registerNatives(JNIEnv* env) {
    if (!env) return false;
    // As the casts hide the function types, each descriptor must fit by hand: "(II)Z" is the
    // item's id and the action, with a jboolean result.
    const JNINativeMethod methods[] = {
        native("nativeSemanticsChangeCount", "()I", reinterpret_cast<void*>(changeCount)),
        native("nativeSemanticItems", "()[I", reinterpret_cast<void*>(items)),
        native("nativeSemanticLabels", "()[Ljava/lang/String;", reinterpret_cast<void*>(labels)),
        native("nativeSemanticAction", "(II)Z", reinterpret_cast<void*>(action)),
        native("nativeSemanticFocus", "()I", reinterpret_cast<void*>(focus)),
        native("nativeTakeAnnouncements", "()[Ljava/lang/String;", reinterpret_cast<void*>(announcements)),
    };
    // These go on the same class as the render entry points but in a call of their own, so a
    // failure here is logged and returned separately.
    const bool registered =
        stage::Jni::registerNatives(render_entry::kRendererClass, methods, sizeof methods / sizeof methods[0]);
    if (!registered) stage::log("native entry: the screen reader natives are not registered on %s", render_entry::kRendererClass);
    return registered;
}

}  // namespace semantics_entry
