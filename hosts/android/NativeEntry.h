#pragma once
#include <jni.h>

namespace native_entry {

// What the library does when the Java host loads it: keeps the VM for the
// engine's JNI helper, hands web views and sound to the host's classes
// (placeholders and silence without them), and installs a fresh application
// object, replacing and deleting an older one. Returns the JNI version the
// library needs.
jint start(JavaVM* vm);

}  // namespace native_entry
