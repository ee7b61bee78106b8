package com.tessaly.gameengine.test;

import com.tessaly.gameengine.NativeRenderer;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;

/**
 * The phone library driven as an Android activity drives it, without Android:
 * the calling thread is the UI thread, and a render thread runs as a
 * continuous GLSurfaceView does, drawing frame after frame while it has a
 * surface and taking the UI thread's events in between (queueEvent). The
 * lifecycle, touches and keyboard arrive in the order the platform sends them.
 * The keyboard is raised only when the library asks for it (showKeyboard);
 * typed text and the return key are sent only while it is up, as a real input
 * method would. Failures are collected, one a line.
 */
public final class ReferenceActivity {
    private ReferenceActivity() {}

    private static final StringBuilder failures = new StringBuilder();
    private static final LinkedBlockingQueue<Runnable> events = new LinkedBlockingQueue<>();
    private static Thread renderThread;
    private static volatile boolean running;
    private static volatile boolean drawing;
    private static boolean loaded;
    private static int width, height, safeTop, safeBottom;

    private static synchronized void fail(String what) {
        failures.append(what).append('\n');
    }

    /** What failed so far, one a line, and forgets it. */
    public static synchronized String takeFailures() {
        String text = failures.toString();
        failures.setLength(0);
        return text;
    }

    // GLSurfaceView.queueEvent.
    private static void queueEvent(Runnable event) {
        events.add(event);
    }

    // Runs the event on the render thread and waits for it, as a test must to read a result.
    static void onRenderThread(Runnable event) {
        CountDownLatch done = new CountDownLatch(1);
        queueEvent(() -> {
            try {
                event.run();
            } finally {
                done.countDown();
            }
        });
        try {
            if (!done.await(30, TimeUnit.SECONDS)) fail("the render thread did not answer");
        } catch (InterruptedException interrupted) {
            fail("interrupted");
        }
    }

    private static void renderLoop() {
        while (running) {
            try {
                Runnable event = events.poll(drawing ? 0 : 50, TimeUnit.MILLISECONDS);
                while (event != null) {
                    event.run();
                    event = events.poll();
                }
                if (drawing) {
                    NativeRenderer.nativeDrawFrame();
                    Thread.sleep(16);
                }
            } catch (Throwable thrown) {
                fail("render thread threw " + thrown);
            }
        }
    }

    // onSurfaceCreated and onSurfaceChanged with a new context.
    private static void surfaceUp() {
        if (!TestSurface.make(width, height)) fail("no EGL surface");
        NativeRenderer.nativeSurfaceCreated();
        NativeRenderer.nativeSurfaceChanged(width, height, 0, safeTop, 0, safeBottom);
        drawing = true;
    }

    private static void surfaceDown() {
        drawing = false;
        TestSurface.destroy();
    }

    /**
     * onCreate, onStart and onResume: loads the library, names the unpacked
     * assets and the data folder, tells the device facts, asks the surface's
     * attributes and makes it, with unsafe bands at the top and bottom.
     */
    public static void launch(String library, String resources, String data, String language, String country,
                              int surfaceWidth, int surfaceHeight, int top, int bottom) {
        if (!loaded) System.load(library);
        loaded = true;
        width = surfaceWidth;
        height = surfaceHeight;
        safeTop = top;
        safeBottom = bottom;
        NativeRenderer.takeKeyboardCalls();
        running = true;
        renderThread = new Thread(ReferenceActivity::renderLoop, "GLThread");
        renderThread.start();
        onRenderThread(() -> {
            NativeRenderer.nativeSetFolders(resources, data);
            NativeRenderer.nativeSetDeviceFacts(language, country, false, "Reference", "14", 1.0f);
            int[] attributes = NativeRenderer.nativeSurfaceAttributes();
            if (attributes == null || attributes.length != 7 || attributes[0] != 8 || attributes[5] != 8)
                fail("unexpected surface attributes");
        });
        queueEvent(ReferenceActivity::surfaceUp);
    }

    /**
     * Lets the render thread draw for that long, then on until two frames
     * 50 ms apart are the same (10 s at most). On a busy machine fewer frames
     * come in the time and the game's step a frame is capped, so a transition
     * may still be moving when the time is up; a player would wait for it too.
     */
    public static void waitSeconds(float seconds) throws InterruptedException {
        Thread.sleep((long) (seconds * 1000));
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(10);
        long previous = frameDigest();
        while (System.nanoTime() < deadline) {
            Thread.sleep(50);
            long next = frameDigest();
            if (next == previous) return;
            previous = next;
        }
    }

    // A digest of a frame drawn now, or 0 without a surface.
    private static long frameDigest() {
        long[] digest = {0};
        onRenderThread(() -> {
            if (!drawing) return;
            NativeRenderer.nativeDrawFrame();
            digest[0] = TestSurface.frameDigest(width, height);
        });
        return digest[0];
    }

    /** A finger down and up at a pixel of the surface, top-left origin. */
    public static void tap(float x, float y) {
        queueEvent(() -> NativeRenderer.nativeTouchDown(0, x, y));
        queueEvent(() -> NativeRenderer.nativeTouchUp(0, x, y));
        onRenderThread(() -> {});
    }

    /** Whether the keyboard is up, and the keyboard calls since the last ask. */
    public static String takeKeyboardCalls() {
        return NativeRenderer.takeKeyboardCalls();
    }

    /** Types text on the keyboard, a character at a time; nothing reaches the game while it is down. */
    public static void type(String text) {
        if (!NativeRenderer.isKeyboardShown()) {
            fail("typing \"" + text + "\" with no keyboard up");
            return;
        }
        text.codePoints().forEach(c -> queueEvent(() -> NativeRenderer.nativeInsertText(new String(Character.toChars(c)))));
        onRenderThread(() -> {});
    }

    /** The keyboard's return key. */
    public static void pressReturn() {
        if (!NativeRenderer.isKeyboardShown()) {
            fail("return with no keyboard up");
            return;
        }
        onRenderThread(NativeRenderer::nativePressReturn);
    }

    /** The back key; what the game answered. */
    public static boolean back() {
        boolean[] used = new boolean[1];
        onRenderThread(() -> used[0] = NativeRenderer.nativeBackPressed());
        return used[0];
    }

    /** The context is lost mid-game (EGL_CONTEXT_LOST): the surface view makes a new one. */
    public static void loseContext() {
        onRenderThread(() -> {
            surfaceDown();
            surfaceUp();
        });
    }

    /** onPause: the surface view lets its context go. */
    public static void pause() {
        onRenderThread(() -> {
            NativeRenderer.nativePause();
            surfaceDown();
        });
    }

    /** onResume: a new context follows. */
    public static void resume() {
        onRenderThread(() -> {
            NativeRenderer.nativeResume();
            surfaceUp();
        });
    }

    /** onStop, after onPause. */
    public static void stop() {
        onRenderThread(NativeRenderer::nativeStop);
    }

    /** The next frame, written as PNG. */
    public static void screenshot(String path) {
        onRenderThread(() -> {
            NativeRenderer.nativeDrawFrame();
            String failure = TestSurface.saveFrame(path, width, height);
            if (!failure.isEmpty()) fail(path + ": " + failure);
        });
    }

    /** onDestroy of a finishing activity; the render thread ends. */
    public static void destroy() throws InterruptedException {
        onRenderThread(() -> {
            NativeRenderer.nativeDestroy();
            surfaceDown();
        });
        running = false;
        renderThread.join();
    }
}
