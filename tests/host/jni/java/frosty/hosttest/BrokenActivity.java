package frosty.hosttest;

/** A class that fails to load: its static initialiser throws when the game first looks a method up. */
public final class BrokenActivity {
    static {
        fail();
    }

    private BrokenActivity() {}

    private static void fail() {
        throw new IllegalStateException("activity not ready");
    }

    public static void showAddBanner() {
        Calls.record("showAddBanner");
    }
}
