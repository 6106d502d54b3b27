// A tiny program that installs the crash handler and then dies the way it is told to.
#include "kvcrashhandler.h"

#include <QFile>

#include <csignal>
#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    if (KVCrashHandler::isApologyProcess()) {
        // Stands in for the apology box: the test looks for this file.
        QFile marker(QString::fromLocal8Bit(qgetenv("KV_PROBE_MARKER")));
        marker.open(QIODevice::WriteOnly);
        marker.write("shown");
        return 0;
    }
    KVCrashHandler::install();
    const char *how = argc > 1 ? argv[1] : "segv";
    if (strcmp(how, "abort") == 0)
        abort();
    if (strcmp(how, "fpe") == 0)
        raise(SIGFPE);
    volatile int *p = nullptr;
    *p = 1;
    return 0;
}
