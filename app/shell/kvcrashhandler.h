#pragma once

/**
 * Writes "crash.dmp" (a backtrace) into the current folder when the program dies of a fatal
 * signal, and shows the apology box from a fresh copy of the program, since nothing that a box
 * needs may run inside a signal handler.
 */
class KVCrashHandler
{
public:
    /** Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT. */
    static void install();
    /** True in the fresh process started by the handler only to show the apology box. */
    static bool isApologyProcess();
    /** Shows the apology box (translated in the context "QObject"); returns the exit code. */
    static int showApology();
    /**
     * Starts the apology process, writes the dump and ends the process by the signal; a handler
     * that has not finished after a few seconds ends the process by SIGALRM.
     */
    static void handleFatalSignal(int signalNumber);
    /** The environment variable that marks the apology process. */
    static const char *apologyVariable();
};
