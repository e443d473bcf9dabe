import android.graphics.Bitmap;
import com.meridel.office.kxengine.KX;
import com.meridel.office.kxengine.KxCodeConversion;
import com.meridel.office.kxengine.KxImageUtil;
import com.meridel.office.kxengine.KxNative;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** Drives the engine through its Java natives on a real VM, as a phone application
 *  would, and checks what the listener hears. Exits 1 at the first mismatch. */
public final class HostBridgeCheck extends KxNative {
    static native void deliverWords(int kind, int a, int b, int c);
    static native void deliverPrint(int status, String name);
    static native void deliverScreen(int source, int width, int height, int refresh);
    static native short[] scale(int x, int y, int width, int height);
    static native int orientation();
    static native int[] viewerProperties();
    static native void raiseIgnoredSignals();
    static native String[] stringArray(boolean missing);

    /** The device-model option that an open must leave, for the model this VM reports. */
    private final int expectedDeviceOption;

    HostBridgeCheck(int expectedDeviceOption) {
        this.expectedDeviceOption = expectedDeviceOption;
    }

    private final List<String> heard = new ArrayList<>();
    private boolean timerRunning;
    private int bitmapFormat = Bitmap.FORMAT_RGB_565;
    private Bitmap lastBitmap;
    private boolean lockBitmap;

    @Override public void OnInitComplete(int status) { heard.add("init " + status); }
    @Override public void OnFinalizeComplete() { heard.add("finalized"); }
    @Override public void OnLoadComplete(String path) { heard.add("loaded " + path); }
    @Override public void OnTotalLoadComplete() { heard.add("total"); }
    @Override public void OnLoadFail(int code) { heard.add("fail " + code); }
    @Override public void OnCloseDoc() { heard.add("closed"); }
    @Override public void OnTerminate() { heard.add("terminated"); }
    @Override public void OnPrintMode(String file) { heard.add("print " + file); }
    @Override public void OnPrintedCount(int count) { heard.add("printed " + count); }
    @Override public void OnPageMove(int page, int count, int code) { heard.add("page " + page + " " + count + " " + code); }
    @Override public void OnProgressStart(int source) { heard.add("progress start " + source); }
    @Override public void OnProgress(int source, int percent) {}
    @Override public void OnTimerStart() { timerRunning = true; heard.add("timer start"); }
    @Override public void OnTimerStop() { timerRunning = false; heard.add("timer stop"); }
    @Override public void OnDrawBitmap(int source, int refresh, int unused) { heard.add("draw " + source + " " + refresh + " " + unused); }
    @Override public Bitmap GetBitmap(int width, int height) {
        lastBitmap = Bitmap.createBitmap(width, height, bitmapFormat);
        if (lockBitmap) lockForOtherUse(lastBitmap);
        return lastBitmap;
    }

    private static void lockForOtherUse(Bitmap bitmap) {
        try {
            java.lang.reflect.Field locked = Bitmap.class.getDeclaredField("mLocked");
            locked.setAccessible(true);
            locked.setBoolean(bitmap, true);
        } catch (ReflectiveOperationException e) {
            throw new AssertionError(e);
        }
    }

    private static void expect(boolean condition, String what, Object detail) {
        if (condition) return;
        System.err.println("HostBridgeCheck: " + what + ": " + detail);
        System.exit(1);
    }

    private List<String> take() {
        List<String> copy = new ArrayList<>(heard);
        heard.clear();
        return copy;
    }

    private List<String> runUntilIdle() {
        for (int i = 0; i < 1000 && timerRunning; ++i) ITimer();
        return take();
    }

    private void expectOpenFails(String path, String password, int code, String temp) {
        if (password == null)
            IOpen(path, 0, 0, 0, 0xFFFFFFFF, 0xFF000000, 0, 0, 0, 0, 0, 1, 0, temp, temp, temp);
        else
            IOpenEx(path, password, 1, 0, temp, temp, temp);
        List<String> got = runUntilIdle();
        expect(got.equals(Arrays.asList("timer start", "progress start 0", "fail " + code, "timer stop")),
               "an open of " + (path.length() > 60 ? "an over-long path" : path) + " fails with " + code, got);
    }

    /** A 16 x 16 picture of one colour, as a 24-bit BMP. */
    private static void writeBmp(File file, int red, int green, int blue) throws IOException {
        final int side = 16, rowBytes = side * 3, pixelBytes = rowBytes * side, offset = 54;
        java.nio.ByteBuffer bmp = java.nio.ByteBuffer.allocate(offset + pixelBytes)
                                      .order(java.nio.ByteOrder.LITTLE_ENDIAN);
        bmp.put((byte) 'B').put((byte) 'M').putInt(offset + pixelBytes).putInt(0).putInt(offset);
        bmp.putInt(40).putInt(side).putInt(side).putShort((short) 1).putShort((short) 24);
        bmp.putInt(0).putInt(pixelBytes).putInt(2835).putInt(2835).putInt(0).putInt(0);
        for (int i = 0; i < side * side; ++i) bmp.put((byte) blue).put((byte) green).put((byte) red);
        try (FileOutputStream out = new FileOutputStream(file)) {
            out.write(bmp.array());
        }
    }

    /** A one-pixel grey TIFF whose strip is said to be stored with `compression`. */
    private static void writeTiff(File file, int compression) throws IOException {
        final int entries = 6, stripAt = 8 + 2 + entries * 12 + 4;
        java.nio.ByteBuffer tiff = java.nio.ByteBuffer.allocate(stripAt + 1).order(java.nio.ByteOrder.LITTLE_ENDIAN);
        tiff.put((byte) 'I').put((byte) 'I').putShort((short) 42).putInt(8).putShort((short) entries);
        final int[][] tags = {{256, 1}, {257, 1}, {258, 8}, {259, compression}, {262, 1}, {273, stripAt}};
        for (int[] tag : tags) tiff.putShort((short) tag[0]).putShort((short) 3).putInt(1).putShort((short) tag[1]).putShort((short) 0);
        tiff.putInt(0).put((byte) 0x80);
        try (FileOutputStream out = new FileOutputStream(file)) {
            out.write(tiff.array());
        }
    }

    /** Opens a picture, checks the screen's pixels, prints it and closes it. */
    private void showAndPrint(File folder, String temp) throws IOException {
        File picture = new File(folder, "red.bmp");
        writeBmp(picture, 0xFF, 0, 0);
        IOpen(picture.getPath(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, temp, temp, temp);
        List<String> opened = runUntilIdle();
        // The frame's own load result carries no path.
        expect(opened.equals(List.of("timer start", "progress start 0", "loaded null", "page 1 1 1", "total",
                                     "draw 2 0 0", "timer stop")),
               "a picture opens and its screen is drawn, in this order", opened);
        final int red565 = 0xF800;
        expect(lastBitmap.getPixel565(240, 400) == red565, "the screen shows the picture's colour",
               Integer.toHexString(lastBitmap.getPixel565(240, 400)));

        File printed = new File(folder, "printimg_0001.png");
        printed.delete();
        ISetPrintEx(0, 1, 1, picture.getPath(), 2, 0, "", temp);
        List<String> print = runUntilIdle();
        expect(print.size() == 5 && print.get(0).equals("timer start") && print.get(1).equals("progress start 2")
                   && print.get(2).startsWith("print ") && print.get(2).endsWith("/printimg_0001.png")
                   && print.get(3).equals("printed 1") && print.get(4).equals("timer stop") && printed.length() > 0,
               "the printed page is written and named, in this order", print);
        expect(!new File(folder, "printimg_0002.png").exists(), "no page past the last is written", print);
        IClose();
        take();
        printed.delete();
        picture.delete();
    }

    /** A print path one byte past its field, whose first 1023 bytes name a picture that exists. */
    private void refuseCutPrintPath(File folder, String temp) throws IOException {
        final int fieldBytes = 1023, component = 200;
        File deep = folder;
        while (deep.getPath().length() < fieldBytes - component - 20) deep = new File(deep, "d".repeat(component));
        deep.mkdirs();
        File picture = new File(deep, "p".repeat(fieldBytes - deep.getPath().length() - 1 - 4) + ".bmp");
        writeBmp(picture, 0, 0xFF, 0);
        expect(picture.getPath().length() == fieldBytes, "the picture's path fills the field", picture.getPath().length());
        ISetPrintEx(0, 1, 1, picture.getPath() + "x", 2, 0, "", temp);
        List<String> got = runUntilIdle();
        expect(got.equals(List.of("printed 0")), "a print path that does not fit is refused, not cut", got);
        picture.delete();
    }

    private void session(File folder) throws IOException {
        String temp = folder.getPath() + "/";
        File junk = new File(folder, "junk.png");
        try (FileOutputStream out = new FileOutputStream(junk)) {
            out.write("not a picture".getBytes());
        }
        IInitialize(480, 800, 0, 0, 0, 0, 0, 160);
        expect(take().equals(List.of("init 1")), "the engine starts", heard);
        expect(viewerProperties()[1] == 1 && viewerProperties()[2] == 100,
               "the start turns thumbnails on, up to 100", Arrays.toString(viewerProperties()));

        expectOpenFails(temp + "missing.pdf", null, -4, temp);
        expect(viewerProperties()[0] == expectedDeviceOption, "an open sets the device-model option",
               Arrays.toString(viewerProperties()));
        IOpen(temp + "missing.pdf", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, temp, temp, temp);
        runUntilIdle();
        expect(orientation() == 1, "an open with an orientation sets the flag", orientation());
        expectOpenFails(temp + "missing.pdf", null, -4, temp);
        expect(orientation() == 0, "an open without one clears it", orientation());
        expectOpenFails(junk.getPath(), "secret", -4, temp);  // a picture that does not decode
        expectOpenFails(temp + "x".repeat(1100) + ".pdf", null, -4, temp);
        expect(IGetUnreadVariant() == null, "a damaged file names no unread variant", IGetUnreadVariant());
        File jpegTiff = new File(folder, "photo.tif");
        writeTiff(jpegTiff, 7);
        expectOpenFails(jpegTiff.getPath(), null, -3, temp);
        expect("TIFF files compressed with JPEG (compression 7)".equals(IGetUnreadVariant()),
               "the variant that is not read is named", IGetUnreadVariant());
        jpegTiff.delete();

        showAndPrint(folder, temp);
        refuseCutPrintPath(folder, temp);

        IOpen(temp + "missing.pdf", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, temp, temp, temp);
        ICancel();
        List<String> cancelled = runUntilIdle();
        expect(cancelled.equals(List.of("timer start", "timer stop")), "a cancelled open reports no load", cancelled);

        KX.CONFIG_INFO config = new KX.CONFIG_INFO();
        config.nCurPage = 99;
        config.nZoomRatio = 99;
        config.scrollInfo.possibleScrollLeft = true;
        IGetConfig(config);
        expect(config.nCurPage == 0 && config.nZoomRatio == 0 && !config.scrollInfo.possibleScrollLeft,
               "the configuration of no document is read", config.nCurPage);

        IClose();
        expect(take().equals(List.of("timer stop", "closed")), "a close is reported", heard);
        IFinalize();
        expect(take().equals(List.of("closed", "timer stop", "finalized")), "finalising is reported", heard);
        IClose();
        expect(take().isEmpty(), "nothing is heard after finalising", heard);
        junk.delete();
    }

    private void deliveries() {
        deliverWords(12, 1, 2, 3);
        deliverWords(7, 5, 1, 2);
        deliverPrint(0x00100003, "ignored");
        deliverPrint(0x00010000, "printimg_0001.png");
        deliverPrint(0x00010000, null);
        deliverPrint(0, "p.png");
        List<String> got = take();
        expect(got.equals(List.of("page 1 2 5", "printed 3", "print printimg_0001.png", "print null", "print null")),
               "results map to the listener's methods", got);

        deliverScreen(44, 3, 2, 1);
        expect(take().equals(List.of("draw 44 1 0")), "a screen is announced", heard);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                expect(lastBitmap.getPixel565(x, y) == y * 256 + x, "the screen's pixels reach the bitmap", x + "," + y);

        bitmapFormat = Bitmap.FORMAT_RGBA_8888;
        deliverScreen(44, 3, 2, 0);
        expect(take().isEmpty(), "a bitmap of another format gets nothing", heard);
        bitmapFormat = Bitmap.FORMAT_RGB_565;
        lockBitmap = true;
        deliverScreen(44, 3, 2, 0);
        expect(take().isEmpty(), "a bitmap that cannot be locked is not announced", heard);
        lockBitmap = false;

        raiseIgnoredSignals();
        expect(Arrays.equals(stringArray(false), new String[] {"a", null, "b"}), "a string array keeps its gaps",
               Arrays.toString(stringArray(false)));
        expect(stringArray(true) == null, "no strings make no array", "");

        short[] inside = scale(0, 0, 4, 4);
        expect(inside[16] == 1 && inside[0] == 1 && inside[3] == 2 && inside[12] == 3 && inside[15] == 4,
               "the scaler fills the destination", Arrays.toString(inside));
        short[] pastEdge = scale(2, 0, 4, 4);
        expect(pastEdge[16] == 1 && pastEdge[0] == 0 && pastEdge[2] == 1 && pastEdge[3] == 1 && pastEdge[14] == 3,
               "the part past the edge is clipped, and the source shrinks with it", Arrays.toString(pastEdge));
        short[] empty = scale(0, 0, 0, 4);
        expect(empty[16] == 0, "an empty rectangle is refused", Arrays.toString(empty));
    }

    public static void main(String[] args) throws IOException {
        System.loadLibrary("kxprobe");
        HostBridgeCheck host = new HostBridgeCheck(args.length > 1 ? Integer.parseInt(args[1]) : 0);
        host.IBeginNative(new KxCodeConversion(), new KxImageUtil());
        File folder = new File(args[0]);
        folder.mkdirs();
        host.session(folder);
        host.session(folder);
        host.deliveries();
        System.out.println("HostBridgeCheck: ok");
    }
}
