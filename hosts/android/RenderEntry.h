#pragma once
#include <jni.h>

// The render entry points: the Java host's part of drawing the game.
//
// Java host contract. The host class com.tessaly.gameengine.NativeRenderer
// declares these static native methods, which the library registers when it
// loads (RegisterNatives, as it does the bridge's callbacks):
//
//   static native void nativeSetFolders(String resources, String data);
//   static native void nativeSurfaceCreated();
//   static native void nativeSurfaceChanged(int width, int height,
//                                           int safeLeft, int safeTop, int safeRight, int safeBottom);
//   static native void nativeDrawFrame();
//   static native void nativePause();
//   static native void nativeResume();
//   static native void nativeTouchDown(int id, float x, float y);
//   static native void nativeTouchMove(int[] ids, float[] xs, float[] ys);
//   static native void nativeTouchUp(int id, float x, float y);
//   static native void nativeTouchCancel(int[] ids, float[] xs, float[] ys);
//   static native boolean nativeBackPressed();
//   static native void nativeInsertText(String text);
//   static native void nativeDeleteBackward();
//
// Every one is called on the host's render thread (GLSurfaceView's), which is
// the engine's main thread; the bridge's callbacks into the library (the
// native methods of CommonFunction) are posted to that thread too
// (queueEvent), never made from the UI thread. nativeSetFolders comes first:
// the folder the host unpacked its assets into and the app's data folder.
// nativeSurfaceCreated is called with a new OpenGL ES 2 (or 3) context
// current, each time the surface view makes one; every texture is made again
// from its picture or text. nativeSurfaceChanged gives the surface in pixels
// and its unsafe edges in pixels; its first call launches the game.
// nativeDrawFrame steps the game by the time since the last frame and draws.
// nativePause comes from onPause, before the context goes: the game goes to
// the background and makes no GL call until the next nativeSurfaceCreated;
// nativeResume comes from onResume. Touches give the pointer id and position
// in surface pixels from the top-left corner; moves and cancels give every
// pointer of the event. nativeBackPressed returns true when the game used
// the key. Text typed into the focused text box arrives as UTF-8 text and
// delete presses.
namespace render_entry {

// The host class that declares the native methods (slash path).
constexpr const char* kRendererClass = "com/tessaly/gameengine/NativeRenderer";

// Registers the render entry points on the host class; false (logged) when the
// class is not there or the registration fails.
bool registerNatives(JNIEnv* env);

}  // namespace render_entry
