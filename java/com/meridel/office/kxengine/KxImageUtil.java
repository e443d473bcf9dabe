package com.meridel.office.kxengine;

import android.graphics.Bitmap;

/** Bitmaps that the engine's picture scaler asks of the host. */
public class KxImageUtil {
    public Bitmap CreateBitmap(int width, int height) {
        return Bitmap.createBitmap(width, height, Bitmap.FORMAT_RGB_565);
    }

    /** A nearest-neighbour copy of source at width x height. */
    public Bitmap ScaleBitmap(Bitmap source, int width, int height) {
        Bitmap scaled = Bitmap.createBitmap(width, height, Bitmap.FORMAT_RGB_565);
        for (int y = 0; y < height; ++y) {
            int sy = (int) ((long) y * source.getHeight() / height);
            for (int x = 0; x < width; ++x) {
                int sx = (int) ((long) x * source.getWidth() / width);
                scaled.setPixel565(x, y, source.getPixel565(sx, sy));
            }
        }
        return scaled;
    }
}
