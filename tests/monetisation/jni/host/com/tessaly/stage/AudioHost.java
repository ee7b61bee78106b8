package com.tessaly.stage;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The test double of the Android host's sound: records every call the engine
 * makes, one line each, keeps a state per sound as SoundPool and MediaPlayer
 * would, and reports preloads from a thread of its own, as a loader thread of a
 * real host would. Paths containing "broken" neither load nor play.
 */
public final class AudioHost {
    private static final int ERROR = 0, PLAYING = 2, PAUSED = 3, STOPPED = 4;

    private static final List<String> calls = new ArrayList<>();
    private static final List<Integer> requests = new ArrayList<>();
    private static final Map<Integer, Integer> states = new HashMap<>();
    private static final Map<Integer, Float> positions = new HashMap<>();
    private static int nextId = 0;

    private AudioHost() {}

    public static synchronized void preload(int request, String path) {
        record("preload(\"" + path + "\")");
        requests.add(path.contains("broken") ? -request : request);
    }

    public static synchronized int play(String path, boolean loop, float volume) {
        record("play(\"" + path + "\", " + loop + ", " + volume + ")");
        if (path.contains("broken")) return -1;
        int id = nextId++;
        states.put(id, PLAYING);
        positions.put(id, 0f);
        return id;
    }

    public static synchronized void stop(int id) { record("stop(" + id + ")"); states.replace(id, STOPPED); }
    public static synchronized void stopAll() { record("stopAll()"); states.replaceAll((id, s) -> STOPPED); }
    public static synchronized void pause(int id) {
        record("pause(" + id + ")");
        if (states.get(id) != null && states.get(id) == PLAYING) states.put(id, PAUSED);
    }
    public static synchronized void resume(int id) {
        record("resume(" + id + ")");
        if (states.get(id) != null && states.get(id) == PAUSED) states.put(id, PLAYING);
    }
    public static synchronized void pauseAll() {
        record("pauseAll()");
        states.replaceAll((id, s) -> s == PLAYING ? PAUSED : s);
    }
    public static synchronized void resumeAll() {
        record("resumeAll()");
        states.replaceAll((id, s) -> s == PAUSED ? PLAYING : s);
    }
    public static synchronized void setVolume(int id, float volume) { record("setVolume(" + id + ", " + volume + ")"); }
    public static synchronized boolean setCurrentTime(int id, float seconds) {
        record("setCurrentTime(" + id + ", " + seconds + ")");
        if (!positions.containsKey(id)) return false;
        positions.put(id, seconds);
        return true;
    }
    public static synchronized float getCurrentTime(int id) { return positions.getOrDefault(id, 0f); }
    public static synchronized float getDuration(int id) { return states.containsKey(id) ? 60f : 0f; }
    public static synchronized int getState(int id) { return states.getOrDefault(id, ERROR); }
    public static synchronized void uncache(String path) { record("uncache(\"" + path + "\")"); }
    public static synchronized void uncacheAll() { record("uncacheAll()"); }
    public static synchronized void end() { record("end()"); states.clear(); positions.clear(); }

    static native void onPreloaded(int request, boolean loaded);

    /** The calls since the last take, one a line. */
    public static synchronized String takeCalls() {
        StringBuilder out = new StringBuilder();
        for (String call : calls) out.append(call).append('\n');
        calls.clear();
        return out.toString();
    }

    /**
     * Reports every preload asked for so far from a new thread (each twice when
     * `twice`, as a careless host might), waiting for it to end. Returns how many
     * requests it reported.
     */
    public static int reportPreloadsFromThread(final boolean twice) throws InterruptedException {
        final List<Integer> taken;
        synchronized (AudioHost.class) {
            taken = new ArrayList<>(requests);
            requests.clear();
        }
        Thread thread = new Thread(() -> {
            for (int round = 0; round < (twice ? 2 : 1); ++round)
                for (int request : taken) onPreloaded(Math.abs(request), request > 0);
        }, "host loader thread");
        thread.start();
        thread.join();
        return taken.size();
    }

    private static void record(String call) { calls.add(call); }
}
