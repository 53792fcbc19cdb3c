package frosty.hosttest;

/** Methods with the right names but the wrong shape: none of them is what the game looks up. */
public final class OddActivity {
    private OddActivity() {}

    public void showAddBanner() {
        Calls.record("showAddBanner");
    }

    public static void showExitDialogue(String reason) {
        Calls.record("showExitDialogue");
    }

    public static int isInterstialClosed() {
        Calls.record("isInterstialClosed");
        return 1;
    }

    public static void openURL(Object address) {
        Calls.record("openURL");
    }
}
