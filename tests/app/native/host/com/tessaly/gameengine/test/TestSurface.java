package com.tessaly.gameengine.test;

/**
 * The EGL surface a phone's GL surface view makes on its render thread, here
 * a pbuffer standing for the window surface. The natives come from the test
 * program (SurfaceNatives.cpp).
 */
final class TestSurface {
    private TestSurface() {}

    /** Makes an EGL pbuffer context of the size current on the calling thread. */
    static native boolean make(int width, int height);
    /** Destroys the context, as the surface view does on pause or when the context is lost. */
    static native void destroy();
    /** Writes the current frame of that size as PNG; empty on success, else what went wrong. */
    static native String saveFrame(String path, int width, int height);
    /** A digest of the current frame's pixels: equal frames, equal digests. */
    static native long frameDigest(int width, int height);
}
