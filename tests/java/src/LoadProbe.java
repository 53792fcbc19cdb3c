package frosty.javatest;

/** Loads the game's module and nothing else: "loaded", or the VM's complaint. */
public final class LoadProbe {
    private LoadProbe() {}

    public static void main(String[] args) {
        System.loadLibrary("frostytreatstand");
        System.out.println("loaded");
    }
}
