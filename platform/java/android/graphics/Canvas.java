package android.graphics;

/** The phone's canvas; the engine needs only to find its native handle field. */
public final class Canvas {
    int mNativeCanvas;
}
