package com.meridel.office.kxengine.example;

import com.meridel.office.kxengine.KxCodeConversion;
import com.meridel.office.kxengine.KxImageUtil;
import com.meridel.office.kxengine.KxNative;

/** A small host: opens the document named on the command line, ticks the engine's timer
 *  while it asks for it, and prints what the engine reports. */
public final class PrintingListener extends KxNative {
    private final String file;
    private boolean timerRunning;
    private boolean done;
    private boolean loaded;

    private PrintingListener(String file) { this.file = file; }

    /** The engine's open failure codes in words. */
    static String whyNotLoaded(int code) {
        switch (code) {
            case -1: return "the engine ran out of memory or failed while reading it";
            case -3: return "the engine does not read this kind of file";
            case -4: return "no such file, or the file is damaged or of a variant the engine does not read";
            case -5: return "the document needs a password, or the one given is wrong";
            default: return "the engine could not open it (code " + code + ")";
        }
    }

    @Override public void OnInitComplete(int status) { System.out.println("init " + (status == 1 ? "done" : "refused")); }
    @Override public void OnLoadComplete(String path) {
        System.out.println("loaded " + file);
        loaded = true;
        done = true;
    }
    @Override public void OnLoadFail(int code) {
        System.out.println("load failed: " + file + ": " + whyNotLoaded(code));
        done = true;
    }
    @Override public void OnPageMove(int page, int count, int code) { System.out.println("page " + page + "/" + count); }
    @Override public void OnTimerStart() { timerRunning = true; }
    @Override public void OnTimerStop() { timerRunning = false; }
    @Override public void OnFinalizeComplete() { System.out.println("finalized"); }

    public static void main(String[] args) throws InterruptedException {
        if (args.length != 1) {
            System.err.println("usage: PrintingListener FILE");
            System.exit(2);
        }
        PrintingListener host = new PrintingListener(args[0]);
        host.IBeginNative(new KxCodeConversion(), new KxImageUtil());
        host.IInitialize(480, 800, 0, 0, 0, 0, 0, 0);
        String temp = System.getProperty("java.io.tmpdir") + "/";
        host.IOpen(args[0], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, temp, temp, temp);
        while (host.timerRunning && !host.done) {
            Thread.sleep(20);
            host.ITimer();
        }
        host.IFinalize();
        if (!host.loaded) {
            if (!host.done) System.out.println("load failed: " + args[0] + ": the engine gave no answer");
            System.exit(1);
        }
    }
}
