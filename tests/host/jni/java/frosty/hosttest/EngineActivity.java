package frosty.hosttest;

/** Stands in for the engine's activity, which opens web addresses. */
public final class EngineActivity {
    private EngineActivity() {}

    public static void openURL(String address) {
        Calls.recordAddress(address);
    }
}
