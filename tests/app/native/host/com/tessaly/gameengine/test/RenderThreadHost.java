package com.tessaly.gameengine.test;

import com.tessaly.gameengine.NativeRenderer;

/**
 * The host's render thread as a phone's GL surface view runs it: it makes the
 * EGL context and surface on that thread, then calls the render entry points
 * in their order. The context is a TestSurface.
 */
public final class RenderThreadHost {
    private RenderThreadHost() {}

    private static final StringBuilder failures = new StringBuilder();

    private static void check(boolean ok, String what) {
        if (!ok) failures.append(what).append('\n');
    }

    private static void drawFor(double seconds) throws InterruptedException {
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) {
            NativeRenderer.nativeDrawFrame();
            Thread.sleep(8);
        }
    }

    /**
     * Steps for that long as a surface view that renders when dirty: a frame
     * only when a step asks for one. Returns the frames asked for.
     */
    private static int stepFor(double seconds) throws InterruptedException {
        int asked = 0;
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) {
            if (NativeRenderer.nativeStep()) {
                ++asked;
                NativeRenderer.nativeDrawFrame();
            }
            Thread.sleep(8);
        }
        return asked;
    }

    private static void startSurface(int width, int height) {
        check(TestSurface.make(width, height), "no EGL surface");
        NativeRenderer.nativeSurfaceCreated();
        NativeRenderer.nativeSurfaceChanged(width, height, 0, 0, 0, 0);
    }

    private static int shotWidth, shotHeight;

    private static void shoot(String path) {
        String failure = TestSurface.saveFrame(path, shotWidth, shotHeight);
        check(failure.isEmpty(), path + ": " + failure);
    }

    /**
     * A first run on the render thread: frames, a screenshot, pause and resume
     * with a new context, another screenshot, a tap at (tapX, tapY) and a last
     * screenshot. Returns what failed, one a line; empty when all went well.
     */
    public static String run(String library, String resources, String data, String shots, int width, int height,
                             float tapX, float tapY) throws InterruptedException {
        System.load(library);
        shotWidth = width;
        shotHeight = height;
        Thread render = new Thread(() -> {
            try {
                NativeRenderer.nativeSetFolders(resources, data);
                startSurface(width, height);
                drawFor(4.0);
                shoot(shots + "render_first_run.png");

                NativeRenderer.nativePause();
                TestSurface.destroy();
                NativeRenderer.nativeResume();
                startSurface(width, height);
                drawFor(0.5);
                shoot(shots + "render_resumed.png");
                // The still picker asks for no frame; what a frame would show stays on the surface.
                int still = stepFor(1.0);
                check(still == 0, "the still picker asked for " + still + " frames in a second");

                NativeRenderer.nativeTouchDown(0, tapX, tapY);
                NativeRenderer.nativeTouchDown(1, 5.0f, 5.0f);  // a second finger is not followed
                NativeRenderer.nativeTouchMove(new int[] {0, 1}, new float[] {tapX, 6.0f}, new float[] {tapY, 6.0f});
                NativeRenderer.nativeDrawFrame();
                NativeRenderer.nativeTouchUp(1, 6.0f, 6.0f);
                NativeRenderer.nativeTouchUp(0, tapX, tapY);
                check(stepFor(0.5) > 0, "the tap asked for no frame");
                drawFor(1.5);
                shoot(shots + "render_tapped.png");
                NativeRenderer.nativePause();
                TestSurface.destroy();
            } catch (Throwable thrown) {
                check(false, "render thread threw " + thrown);
            }
        }, "GLThread");
        render.start();
        render.join();
        return failures.toString();
    }
}
