package com.tessaly.stage;

import java.util.ArrayList;
import java.util.List;

/**
 * The test double of the Android host's web views: records every call the
 * engine makes, one line each, and sends the host's reports from threads of
 * its own, as the UI thread of a real host would.
 */
public final class WebViewHost {
    private static final List<String> calls = new ArrayList<>();

    private WebViewHost() {}

    public static void create(int id) { record("create(" + id + ")"); }
    public static void remove(int id) { record("remove(" + id + ")"); }
    public static void setVisible(int id, boolean visible) { record("setVisible(" + id + ", " + visible + ")"); }
    public static void setRect(int id, int x, int y, int width, int height) {
        record("setRect(" + id + ", " + x + ", " + y + ", " + width + ", " + height + ")");
    }
    public static void loadUrl(int id, String url, boolean clearCache) {
        record("loadUrl(" + id + ", \"" + url + "\", " + clearCache + ")");
    }
    public static void reload(int id) { record("reload(" + id + ")"); }
    public static void evaluateJs(int id, String script) { record("evaluateJs(" + id + ", \"" + script + "\")"); }
    public static void setBackgroundTransparent(int id, boolean on) {
        record("setBackgroundTransparent(" + id + ", " + on + ")");
    }
    public static void setBounces(int id, boolean on) { record("setBounces(" + id + ", " + on + ")"); }
    public static void setFocusable(int id, boolean on) { record("setFocusable(" + id + ", " + on + ")"); }

    static native boolean onShouldStartLoading(int id, String url);
    static native void onDidFinishLoading(int id, String url);
    static native void onDidFailLoading(int id, String url);

    /** The calls since the last take, one a line. */
    public static synchronized String takeCalls() {
        StringBuilder out = new StringBuilder();
        for (String call : calls) out.append(call).append('\n');
        calls.clear();
        return out.toString();
    }

    /**
     * Sends `count` reports of one kind ("start", "finish" or "fail") for the
     * view from a new thread, waiting for it to end. A count above one adds
     * "#<n>" to each URL. Returns how many should-start reports were answered yes.
     */
    public static int reportFromThread(final int id, final String kind, final String url, final int count)
            throws InterruptedException {
        final int[] yes = {0};
        Thread thread = new Thread(() -> {
            for (int i = 0; i < count; ++i) {
                String page = count > 1 ? url + "#" + i : url;
                switch (kind) {
                    case "start":
                        if (onShouldStartLoading(id, page)) ++yes[0];
                        break;
                    case "finish":
                        onDidFinishLoading(id, page);
                        break;
                    default:
                        onDidFailLoading(id, page);
                        break;
                }
            }
        }, "host ui thread");
        thread.start();
        thread.join();
        return yes[0];
    }

    private static synchronized void record(String call) { calls.add(call); }
}
