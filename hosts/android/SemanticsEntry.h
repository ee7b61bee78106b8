#pragma once
#include <jni.h>

// What a screen reader is told of the game, for the Java host's
// AccessibilityNodeProvider: the visible items, their change count, the
// reader's actions on them and the polite announcements. Natives of the
// render entry's class, called on the render thread like the others; the
// contract is hosts/android/README.md, checked against this code.
namespace semantics_entry {

// The numbers of one item in nativeSemanticItems(): id, parent id, role, state
// bits, left, top, width, height (surface pixels) and action bits.
constexpr int kNumbersPerItem = 9;

// Registers the natives on the render entry's class; false (logged) when it is missing.
bool registerNatives(JNIEnv* env);

}  // namespace semantics_entry
