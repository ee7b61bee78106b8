package com.tessaly.gameengine.test;

import com.tessaly.gameengine.CommonFunction;

/**
 * Loads the game's native library the way the host activity does and checks
 * that its entry point accepted the VM. Exits non-zero on any failure.
 */
public final class NativeEntryMain {
    public static void main(String[] args) {
        if (args.length != 1) {
            System.err.println("usage: NativeEntryMain <path of the native library>");
            System.exit(2);
        }
        // The host's singleton exists before the library, as in the app.
        CommonFunction.getInstance();
        try {
            System.load(args[0]);
        } catch (Throwable failure) {
            System.err.println("native library not loaded: " + failure);
            System.exit(1);
        }
        // Loading runs only the entry point; it asks nothing of the host yet.
        String calls = CommonFunction.takeCalls();
        if (!calls.isEmpty()) {
            System.err.println("unexpected host calls while loading: " + calls);
            System.exit(1);
        }
        System.out.println("native entry loaded");
    }
}
