// A tiny program that installs the crash handler and then dies the way it is told to.
#include "kvcrashhandler.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <malloc.h>
#include <thread>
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
    if (strcmp(how, "heap") == 0) {
        // A second thread makes malloc take its arena lock. A block larger than any free one comes
        // from the top of the heap; writing past it overwrites the top's size, and the next such
        // malloc aborts with the lock held.
        std::thread idle([] { std::this_thread::sleep_for(std::chrono::seconds(60)); });
        idle.detach();
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        char *chunk = static_cast<char *>(malloc(16 << 20));
        volatile size_t *topSize = reinterpret_cast<size_t *>(chunk + malloc_usable_size(chunk));
        *topSize = ~size_t(0);
        void *volatile next = malloc(16 << 20);
        (void)next;
    }
    volatile int *p = nullptr;
    *p = 1;
    return 0;
}
