package com.meridel.office.kxengine.example;

import com.meridel.office.kxengine.KxCodeConversion;
import com.meridel.office.kxengine.KxImageUtil;
import com.meridel.office.kxengine.KxNative;

/** A small host: opens the document named on the command line, ticks the engine's timer
 *  while it asks for it, and prints what the engine reports. */
public final class PrintingListener extends KxNative {
    private boolean timerRunning;
    private boolean done;

    @Override public void OnInitComplete(int status) { System.out.println("init " + status); }
    @Override public void OnLoadComplete(String path) { System.out.println("loaded " + path); done = true; }
    @Override public void OnLoadFail(int code) { System.out.println("load failed " + code); done = true; }
    @Override public void OnPageMove(int page, int count, int code) { System.out.println("page " + page + "/" + count); }
    @Override public void OnTimerStart() { timerRunning = true; }
    @Override public void OnTimerStop() { timerRunning = false; }
    @Override public void OnFinalizeComplete() { System.out.println("finalized"); }

    public static void main(String[] args) throws InterruptedException {
        if (args.length != 1) {
            System.err.println("usage: PrintingListener FILE");
            System.exit(2);
        }
        PrintingListener host = new PrintingListener();
        host.IBeginNative(new KxCodeConversion(), new KxImageUtil());
        host.IInitialize(480, 800, 0, 0, 0, 0, 0, 0);
        String temp = System.getProperty("java.io.tmpdir") + "/";
        host.IOpen(args[0], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, temp, temp, temp);
        while (host.timerRunning && !host.done) {
            Thread.sleep(20);
            host.ITimer();
        }
        host.IFinalize();
    }
}
