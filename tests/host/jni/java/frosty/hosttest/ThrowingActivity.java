package frosty.hosttest;

/** A host whose methods fail: each records that it was reached, then throws. */
public final class ThrowingActivity {
    private ThrowingActivity() {}

    public static void showExitDialogue() {
        Calls.record("showExitDialogue");
        throw new IllegalStateException("no dialog today");
    }

    public static boolean isInterstialClosed() {
        Calls.record("isInterstialClosed");
        throw new IllegalStateException("no interstitial loaded");
    }

    public static void openURL(String address) {
        Calls.record("openURL");
        throw new IllegalArgumentException("no browser for " + address);
    }
}
