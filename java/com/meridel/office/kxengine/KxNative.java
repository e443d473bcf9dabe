package com.meridel.office.kxengine;

import android.graphics.Bitmap;

/** The engine's Java face. The natives send the engine events; the engine answers by
 *  calling the On* methods of the object on which IBeginNative was called, always on
 *  the thread that called a native. A host extends this class and overrides what it
 *  listens to; the default bitmap is RGB565 of the asked size. */
public class KxNative {
    static {
        System.loadLibrary("kxengine");
    }

    public native void IBeginNative(KxCodeConversion codeConversion, KxImageUtil imageUtil);
    public native void ISetHeapSize(int megabytes);
    public native void ISetLocale(int locale);
    public native void IInitialize(int width, int height, int hostOption, int viewOptions, int saveInfoOnClose,
                                   int reserved, int engineSetting, int dpi);
    public native void IFinalize();
    public native void IOpen(String path, int parameter1, int parameter2, int flags, int background, int text,
                             int page, int zoom, int rotation, int x, int y, int locale, int orientation,
                             String tempDir, String bookmarkDir, String bookclipDir);
    public native void IOpenEx(String path, String password, int locale, int orientation, String tempDir,
                               String bookmarkDir, String bookclipDir);
    public native void IClose();
    public native void ICancel();
    public native void ITimer();
    public native void IGetConfig(KX.CONFIG_INFO config);
    public native void ISetPrint(int paperSize, int firstPage, int lastPage, String file, int options);
    public native void ISetPrintEx(int paperSize, int firstPage, int lastPage, String file, int options, int margin,
                                   String pageBoundary, String outputFolder);
    public native void ISetThumbnailByPrint(int firstPage, int lastPage, String file, int options,
                                            String pageBoundary, String outputFolder, int width, int height);
    /** After OnLoadFail(-3) for a file of a kind the engine reads: the variant of that kind
     *  that it does not read, in words, such as "TIFF files compressed with JPEG (compression 7)";
     *  null when the kind itself is not read. */
    public native String IGetUnreadVariant();

    public void OnInitComplete(int status) {}
    public void OnFinalizeComplete() {}
    public void OnLoadComplete(String path) {}
    public void OnTotalLoadComplete() {}
    public void OnLoadFail(int code) {}
    public void OnCloseDoc() {}
    public void OnTerminate() {}
    public void OnPrintMode(String file) {}
    public void OnPrintedCount(int count) {}
    public Bitmap GetBitmap(int width, int height) {
        return Bitmap.createBitmap(width, height, Bitmap.FORMAT_RGB_565);
    }
    public void OnDrawBitmap(int source, int refresh, int unused) {}
    public void OnPageMove(int page, int pageCount, int code) {}
    public void OnProgressStart(int source) {}
    public void OnProgress(int source, int percent) {}
    public void OnTimerStart() {}
    public void OnTimerStop() {}
}
