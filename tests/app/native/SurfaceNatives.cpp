/*
 * Lets Java test code draw without a window and inspect what was drawn. registerSurfaceNatives
 * binds the functions here to the Java class, after which Java makes a surface, renders, saves or
 * digests frames, and destroys it. The one context is held in a global, so a single test surface
 * exists at a time. Reading a frame takes no handle and works on the GL context current on the
 * calling thread, so it belongs between make and destroy.
 */
#include "SurfaceNatives.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "stage/GlesContext.h"
#include "stage/Jni.h"

namespace native_test {
namespace {

constexpr const char* kSurfaceClass = "com/tessaly/gameengine/test/TestSurface";

// The render thread's surface: made, destroyed and read by the Java host's natives.
std::unique_ptr<stage::GlesContext> gTestSurface;

jboolean JNICALL makeTestSurface(JNIEnv*, jclass, jint width, jint height) {
    std::string whyNot;
    gTestSurface = stage::GlesContext::create(&whyNot, width, height);
    if (!gTestSurface) std::fprintf(stderr, "no pbuffer surface: %s\n", whyNot.c_str());
    return gTestSurface ? JNI_TRUE : JNI_FALSE;
}

void JNICALL destroyTestSurface(JNIEnv*, jclass) { gTestSurface.reset(); }

// Returns the failures as text, empty when the frame was written. The GL error is read before the
// pixels so that it tells of the drawing and not of this readback; an invalid enum gives "GL error
// 1280".
jstring JNICALL saveTestFrame(JNIEnv* env, jclass, jstring path, jint width, jint height) {
    std::string failure;
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) failure = "GL error " + std::to_string(error);
    std::vector<std::uint8_t> pixels = stage::GlesContext::readPixels(width, height);
    // The surface borrows the vector's memory, so pixels must outlive it. Rows are tightly packed:
    // a width of 640 gives a pitch of 2560 bytes.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    const std::string file = stage::Jni::toString(env, path);
    if (!surface || IMG_SavePNG(surface, file.c_str()) != 0) failure += " cannot write " + file;
    if (surface) SDL_FreeSurface(surface);
    return env->NewStringUTF(failure.c_str());
}

// FNV-1a over the pixels.
jlong JNICALL testFrameDigest(JNIEnv*, jclass, jint width, jint height) {
    std::uint64_t digest = 14695981039346656037ull;
    for (std::uint8_t byte : stage::GlesContext::readPixels(width, height)) {
        digest ^= byte;
        digest *= 1099511628211ull;
    }
    // The cast may turn the digest negative in Java, which has no unsigned long; equal frames
    // still give equal values.
    return static_cast<jlong>(digest);
}

}  // namespace

bool registerSurfaceNatives(JNIEnv* env) {
    jclass host = env->FindClass(kSurfaceClass);
    if (!host) {
        // A failed FindClass leaves an exception pending, which has to go before the caller uses
        // JNI again.
        env->ExceptionClear();
        return false;
    }
    const JNINativeMethod methods[] = {
        {const_cast<char*>("make"), const_cast<char*>("(II)Z"), reinterpret_cast<void*>(makeTestSurface)},
        {const_cast<char*>("destroy"), const_cast<char*>("()V"), reinterpret_cast<void*>(destroyTestSurface)},
        {const_cast<char*>("saveFrame"), const_cast<char*>("(Ljava/lang/String;II)Ljava/lang/String;"),
         reinterpret_cast<void*>(saveTestFrame)},
        {const_cast<char*>("frameDigest"), const_cast<char*>("(II)J"), reinterpret_cast<void*>(testFrameDigest)},
    };
    const bool ok = env->RegisterNatives(host, methods, sizeof methods / sizeof methods[0]) == JNI_OK;
    env->DeleteLocalRef(host);
    return ok;
}

}  // namespace native_test
