package com.tessaly.gameengine;

import java.util.ArrayList;
import java.util.List;

/**
 * Stand-in for the host's renderer class: it declares the render entry points,
 * which the game's native library registers when it loads, and keeps the
 * keyboard requests the library makes, as a host's input view would follow them.
 */
public final class NativeRenderer {
    private NativeRenderer() {}

    public static native void nativeSetFolders(String resources, String data);
    public static native void nativeSetDeviceFacts(String language, String country, boolean tablet, String model,
                                                   String osVersion, float fontScale);
    public static native int[] nativeSurfaceAttributes();
    public static native void nativeSurfaceCreated();
    public static native void nativeSurfaceChanged(int width, int height, int safeLeft, int safeTop, int safeRight,
                                                   int safeBottom);
    public static native void nativeDrawFrame();
    public static native boolean nativeStep();
    public static native void nativePause();
    public static native void nativeResume();
    public static native void nativeStop();
    public static native void nativeDestroy();
    public static native void nativeLowMemory();
    public static native void nativeTouchDown(int id, float x, float y);
    public static native void nativeTouchMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchUp(int id, float x, float y);
    public static native void nativeTouchCancel(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeBackPressed();
    public static native void nativeInsertText(String text);
    public static native void nativeDeleteBackward();
    public static native void nativePressReturn();
    public static native void nativeKeyboardHidden();
    public static native int nativeSemanticsChangeCount();
    public static native int[] nativeSemanticItems();
    public static native String[] nativeSemanticLabels();
    public static native boolean nativeSemanticAction(int id, int action);
    public static native int nativeSemanticFocus();
    public static native String[] nativeTakeAnnouncements();

    private static final List<String> keyboardCalls = new ArrayList<>();
    private static boolean keyboardShown;

    /** A text box took the focus: the keyboard for its mode, with its return key. */
    public static synchronized void showKeyboard(String mode, String returnKey) {
        keyboardShown = true;
        keyboardCalls.add("show " + mode + " " + returnKey);
    }

    /** No text box has the focus. */
    public static synchronized void hideKeyboard() {
        keyboardShown = false;
        keyboardCalls.add("hide");
    }

    public static synchronized boolean isKeyboardShown() { return keyboardShown; }

    /** The keyboard calls so far, one a line, then forgets them. */
    public static synchronized String takeKeyboardCalls() {
        String calls = String.join("\n", keyboardCalls);
        keyboardCalls.clear();
        return calls;
    }
}
