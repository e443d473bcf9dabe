package com.meridel.office.kxengine.example;

import com.meridel.office.kxengine.KX;
import com.meridel.office.kxengine.KxCodeConversion;
import com.meridel.office.kxengine.KxImageUtil;
import com.meridel.office.kxengine.KxNative;
import java.io.File;

/** A small host: opens the document named on the command line, ticks the engine's timer
 *  while it asks for it, and prints what the engine reports: the open, each page move and
 *  the end. A failed open is told in the same words as the command-line host's. */
public final class PrintingListener extends KxNative {
    // Ticks sent before the listener gives up on the engine.
    private static final int TICK_LIMIT = 1_000_000;

    private final String file;
    private boolean timerRunning;
    private boolean done;
    private boolean pageMoved;
    private boolean loaded;

    private PrintingListener(String file) { this.file = file; }

    /** Why the path is no document to hand the engine, as the file system tells it; null when
     *  it names a readable file with bytes in it. */
    static String whyNotAFile(File path) {
        if (!path.exists()) return "no such file";
        if (path.isDirectory()) return "a folder, not a file";
        if (!path.isFile()) return "not a regular file";
        if (path.length() == 0) return "an empty file";
        if (!path.canRead()) return "the file cannot be read: permission denied";
        return null;
    }

    /** ".tif" of "a/b.tif", or the empty string. */
    static String extensionOf(String path) {
        String name = new File(path).getName();
        int dot = name.lastIndexOf('.');
        return dot >= 0 && dot + 1 < name.length() ? name.substring(dot) : "";
    }

    /** The engine's open failure codes in words; `variant` is what the engine named as the
     *  variant of the file's kind that it does not read, or null. */
    static String whyNotLoaded(int code, String path, String variant) {
        String extension = extensionOf(path);
        switch (code) {
            case -1: return "the engine ran out of memory while reading the document; give it a larger heap (ISetHeapSize)";
            case -3:
                if (variant != null) return "the engine does not read " + variant;
                return extension.isEmpty() ? "the engine tells a document's kind by its extension, and this file has none"
                                           : "the engine does not read " + extension + " files";
            case -4:
                return "the file is damaged or unreadable as "
                    + (extension.isEmpty() ? "a file without an extension" : "a " + extension + " file");
            case -5:
                if (extension.equals(".ppt") || extension.equals(".pptx"))
                    return "the deck is encrypted, and encrypted decks are not read";
                if (extension.equals(".doc") || extension.equals(".docx"))
                    return "the document is encrypted or reserved by a password, and such Word documents are not read";
                return "the document needs a password, or the one given is wrong";
            default: return "the engine could not open the document (code " + code + ")";
        }
    }

    @Override public void OnInitComplete(int status) { System.out.println("init " + (status == 1 ? "done" : "refused")); }
    @Override public void OnLoadComplete(String path) {
        System.out.println("loaded " + file);
        loaded = true;
        done = true;
    }
    @Override public void OnLoadFail(int code) {
        System.out.println("load failed: " + file + ": " + whyNotLoaded(code, file, IGetUnreadVariant()));
        done = true;
    }
    @Override public void OnPageMove(int page, int count, int code) {
        System.out.println("page " + page + "/" + count);
        pageMoved = true;
    }
    @Override public void OnTimerStart() { timerRunning = true; }
    @Override public void OnTimerStop() { timerRunning = false; }
    @Override public void OnFinalizeComplete() { System.out.println("finalized"); }

    /** Whether the engine has more to tell: the open is not answered yet, or the loaded document
     *  has had no page move yet or is still being counted. The timer alone does not say so, as an
     *  animated picture keeps it running for its frames. */
    private boolean answersPending() {
        if (!done) return true;
        if (!loaded) return false;
        if (!pageMoved) return true;
        KX.CONFIG_INFO config = new KX.CONFIG_INFO();
        IGetConfig(config);
        return config.bBGLoad != 0;
    }

    public static void main(String[] args) {
        if (args.length != 1) {
            System.err.println("usage: PrintingListener FILE");
            System.exit(2);
        }
        PrintingListener host = new PrintingListener(args[0]);
        host.IBeginNative(new KxCodeConversion(), new KxImageUtil());
        host.IInitialize(480, 800, 0, 0, 0, 0, 0, 0);
        String why = whyNotAFile(new File(args[0]));
        if (why != null) {
            System.out.println("load failed: " + args[0] + ": " + why);
        } else {
            String temp = System.getProperty("java.io.tmpdir") + "/";
            host.IOpen(args[0], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, temp, temp, temp);
            // The page moves follow the load: the timer runs on until the engine has told them.
            for (int i = 0; i < TICK_LIMIT && host.timerRunning && host.answersPending(); ++i) host.ITimer();
            if (!host.done) System.out.println("load failed: " + args[0] + ": the engine gave no answer");
        }
        host.IFinalize();
        if (!host.loaded) System.exit(1);
    }
}
