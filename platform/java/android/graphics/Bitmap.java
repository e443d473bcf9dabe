package android.graphics;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/** The phone's bitmap, as far as the engine uses it: a size, a pixel format and pixels
 *  that native code locks in place. Pixels are kept in a direct buffer, rows packed. */
public final class Bitmap {
    public static final int FORMAT_RGBA_8888 = 1;
    public static final int FORMAT_RGB_565 = 4;

    private final int mWidth;
    private final int mHeight;
    private final int mStride;
    private final int mFormat;
    private ByteBuffer mPixels;
    private boolean mLocked;

    private Bitmap(int width, int height, int format) {
        mWidth = width;
        mHeight = height;
        mFormat = format;
        mStride = width * (format == FORMAT_RGB_565 ? 2 : 4);
        mPixels = ByteBuffer.allocateDirect(Math.max(1, mStride * height)).order(ByteOrder.nativeOrder());
    }

    public static Bitmap createBitmap(int width, int height, int format) {
        if (width <= 0 || height <= 0) throw new IllegalArgumentException("empty bitmap");
        return new Bitmap(width, height, format);
    }

    public int getWidth() { return mWidth; }
    public int getHeight() { return mHeight; }
    public int getFormat() { return mFormat; }
    public boolean isRecycled() { return mPixels == null; }

    /** The RGB565 value at (x, y). */
    public int getPixel565(int x, int y) {
        return mPixels.getShort(y * mStride + x * 2) & 0xFFFF;
    }

    public void setPixel565(int x, int y, int value) {
        mPixels.putShort(y * mStride + x * 2, (short) value);
    }

    public void recycle() { mPixels = null; }
}
