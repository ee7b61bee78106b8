// A stand-in for Android's liblog where glibc stands in for bionic: the phone
// library links and runs here as it would on a phone, its lines going to
// standard error instead of the system's log.
#include <android/log.h>

#include <stdio.h>

int __android_log_write(int prio, const char* tag, const char* text) {
    static const char* const names = "??VDIWEFS";
    char level = prio >= 0 && prio <= ANDROID_LOG_SILENT ? names[prio] : '?';
    return fprintf(stderr, "%c/%s: %s\n", level, tag ? tag : "", text ? text : "");
}
