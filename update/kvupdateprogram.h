#pragma once

#include <QString>

/**
 * The update program: asks the update service for a newer version of the installed software,
 * fetches and verifies its files, has the main program close, replaces the files and starts the
 * main program again.
 */
namespace KVUpdate {

/** Exit codes of the program. */
enum ExitCode {
    ExitIncompleteVersionFile = -1,
    ExitAlreadyRunning = -2,
    ExitNothingDone = 0,
    ExitUpdated = 1,
};

/** Port of the update program's own single-instance guard. */
constexpr int kGuardPort = 20296;

/** scheme://host:port of the update service, without a trailing "/"; empty when updates are off
 *  (the build setting KV_UPDATE_BASE, unless replaced for this run). */
QString baseAddress();
/** Replaces the built-in address for the rest of the run (tests point it at a local server). */
void setBaseAddress(const QString& base);
void resetBaseAddress();

/** Everything after the application object exists; returns the program's exit code. */
int run();

} // namespace KVUpdate
