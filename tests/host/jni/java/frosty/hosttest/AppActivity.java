package frosty.hosttest;

/** Stands in for the app's activity: the advert and exit-dialog methods. */
public final class AppActivity {
    private static boolean interstitialClosed;

    private AppActivity() {}

    public static void answerClosed(boolean closed) {
        interstitialClosed = closed;
    }

    public static void showAddBanner() {
        Calls.record("showAddBanner");
    }

    public static void hideAddBanner() {
        Calls.record("hideAddBanner");
    }

    public static void showExitDialogue() {
        Calls.record("showExitDialogue");
    }

    public static void requestNewInterstitial() {
        Calls.record("requestNewInterstitial");
    }

    public static void showAdmobInterstitial() {
        Calls.record("showAdmobInterstitial");
    }

    public static boolean isInterstialClosed() {
        Calls.record("isInterstialClosed");
        return interstitialClosed;
    }
}
