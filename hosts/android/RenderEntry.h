#pragma once
#include <jni.h>

// The render entry points: the Java host's part of drawing the game, and its
// input and lifecycle. The Java contract (class, natives, signatures, threads,
// when each is called) is hosts/android/README.md, checked against this code.
namespace render_entry {

// The host class that declares the native methods (slash path).
constexpr const char* kRendererClass = "com/tessaly/gameengine/NativeRenderer";

// Registers the render entry points on the host class; false (logged) when the
// class is not there or the registration fails.
bool registerNatives(JNIEnv* env);

}  // namespace render_entry
