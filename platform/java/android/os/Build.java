package android.os;

/** The device's identity. */
public final class Build {
    public static final String MODEL = System.getProperty("kx.device.model", "generic");

    private Build() {}
}
