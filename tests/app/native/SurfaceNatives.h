#pragma once
#include <jni.h>

namespace native_test {

// Registers the natives of com.tessaly.gameengine.test.TestSurface: an EGL
// pbuffer context made and destroyed on the calling (render) thread, and its
// frame written as PNG. False when the class is not on the class path.
bool registerSurfaceNatives(JNIEnv* env);

}  // namespace native_test
