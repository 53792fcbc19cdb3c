package com.frostytreatstand.host;

import java.nio.charset.StandardCharsets;
import java.util.Map;
import java.util.TreeMap;

/**
 * Where the desktop Java host's activity methods take the game's calls: each call is counted, written
 * to the run's trace, and shown by the desktop's on-screen host (banner, card, exit dialog, grown-up
 * check before the browser) when the run has a window. In a headless run the script's host lines set
 * the answer instead. Every method returns at once. On a phone the activities do their own work and
 * this class is not there.
 */
public final class HostCalls {
    private static final Map<String, Integer> counts = new TreeMap<>();
    private static boolean interstitialClosed;

    private HostCalls() {}

    /** A method with nothing to answer. */
    public static void call(String method) {
        report(method, null);
    }

    /** isInterstialClosed: the on-screen card's answer, else the script's (false until it says). */
    public static boolean ask(String method) {
        int onScreen = report(method, null);
        return onScreen < 0 ? interstitialClosed : onScreen == 1;
    }

    /** openURL: the address goes on as real UTF-8 bytes, whatever characters it holds. */
    public static void open(String method, String address) {
        report(method, address == null ? new byte[0] : address.getBytes(StandardCharsets.UTF_8));
    }

    /** How many times each method has been called so far. */
    public static Map<String, Integer> counts() {
        return new TreeMap<>(counts);
    }

    /** A script's `host METHOD ANSWER` line; false when it means nothing to this host. */
    static boolean answer(String method, String value) {
        if (method.equals("isInterstialClosed") && (value.equals("true") || value.equals("false"))) {
            interstitialClosed = value.equals("true");
            return true;
        }
        return false;  // methods cannot be taken away at run time here: use a class without them
    }

    private static int report(String method, byte[] argumentUtf8) {
        counts.merge(method, 1, Integer::sum);
        trace(method, argumentUtf8);
        return showOnScreen(method, argumentUtf8);
    }

    private static native void trace(String method, byte[] argumentUtf8);

    private static native int showOnScreen(String method, byte[] argumentUtf8);
}
