package frosty.hosttest;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/** What the test host has been asked, in order; the bridge test reads it back through JNI. */
public final class Calls {
    private static final List<String> calls = new ArrayList<>();
    private static String lastAddress = "";

    private Calls() {}

    static void record(String call) {
        calls.add(call);
    }

    static void recordAddress(String address) {
        lastAddress = address;
        record("openURL");
    }

    /** The calls so far, separated by spaces; starts the record afresh. */
    public static String take() {
        String all = String.join(" ", calls);
        calls.clear();
        return all;
    }

    public static int count() {
        return calls.size();
    }

    /** The last address exactly as Java got it, as UTF-8 bytes. */
    public static byte[] lastAddressUtf8() {
        return lastAddress.getBytes(StandardCharsets.UTF_8);
    }
}
