package com.tessaly.gameengine;

/**
 * Stand-in for the host's renderer class: it only declares the render entry
 * points, which the game's native library registers when it loads.
 */
public final class NativeRenderer {
    private NativeRenderer() {}

    public static native void nativeSetFolders(String resources, String data);
    public static native void nativeSurfaceCreated();
    public static native void nativeSurfaceChanged(int width, int height, int safeLeft, int safeTop, int safeRight,
                                                   int safeBottom);
    public static native void nativeDrawFrame();
    public static native void nativePause();
    public static native void nativeResume();
    public static native void nativeTouchDown(int id, float x, float y);
    public static native void nativeTouchMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchUp(int id, float x, float y);
    public static native void nativeTouchCancel(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeBackPressed();
    public static native void nativeInsertText(String text);
    public static native void nativeDeleteBackward();
}
