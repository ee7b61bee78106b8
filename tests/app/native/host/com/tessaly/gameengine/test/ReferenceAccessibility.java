package com.tessaly.gameengine.test;

import com.tessaly.gameengine.NativeRenderer;
import java.util.ArrayList;
import java.util.List;

/**
 * The reference host's AccessibilityNodeProvider, without Android: after the
 * frames it asks the library's change count on the render thread and reads
 * the items again only when it moved, as a provider fills its virtual views;
 * a reader's action is sent back to the render thread by the item's id.
 */
public final class ReferenceAccessibility {
    private ReferenceAccessibility() {}

    /** Role names by the library's role numbers. */
    private static final String[] ROLES = {"", "text", "button", "heading", "image", "list", "row", "switch",
                                           "dialog", "text field"};
    /** Action bits. */
    public static final int ACTIVATE = 1, SCROLL_FORWARD = 2, SCROLL_BACKWARD = 4, FOCUS = 8;
    private static final int NUMBERS_PER_ITEM = 9;

    private static int lastCount = -1;
    private static int[] numbers = new int[0];
    private static String[] labels = new String[0];
    private static int reads;

    /**
     * The items as the provider holds them, one a line:
     * "id parent role|label|state bits|left,top,width,height|action bits".
     */
    public static String items() {
        ReferenceActivity.onRenderThread(() -> {
            int count = NativeRenderer.nativeSemanticsChangeCount();
            if (count == lastCount) return;
            lastCount = count;
            numbers = NativeRenderer.nativeSemanticItems();
            labels = NativeRenderer.nativeSemanticLabels();
            ++reads;
        });
        List<String> lines = new ArrayList<>();
        for (int i = 0; i < labels.length && (i + 1) * NUMBERS_PER_ITEM <= numbers.length; ++i) {
            int at = i * NUMBERS_PER_ITEM;
            int role = numbers[at + 2];
            lines.add(numbers[at] + " " + numbers[at + 1] + " " + (role >= 0 && role < ROLES.length ? ROLES[role] : "?")
                      + "|" + labels[i] + "|" + numbers[at + 3] + "|" + numbers[at + 4] + "," + numbers[at + 5] + ","
                      + numbers[at + 6] + "," + numbers[at + 7] + "|" + numbers[at + 8]);
        }
        return String.join("\n", lines);
    }

    /** How many times the items were read since the start: only when the count moved. */
    public static int reads() {
        return reads;
    }

    /** A reader's action on an item, sent on the render thread; what the library answered. */
    public static boolean perform(int id, int action) {
        boolean[] done = new boolean[1];
        ReferenceActivity.onRenderThread(() -> done[0] = NativeRenderer.nativeSemanticAction(id, action));
        return done[0];
    }

    /** The polite announcements since the last ask, one a line. */
    public static String announcements() {
        String[][] said = new String[1][];
        ReferenceActivity.onRenderThread(() -> said[0] = NativeRenderer.nativeTakeAnnouncements());
        return said[0] == null ? "" : String.join("\n", said[0]);
    }
}
