#include "kvcrashhandler.h"

#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"

#include <QObject>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

extern char **environ;

namespace {
const int kSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
const unsigned kHandlerSeconds = 5;

// Everything the handler needs is prepared at install time: it may only call
// async-signal-safe functions.
char g_exe[4096];
char *g_argv[2] = { g_exe, nullptr };
char **g_envp = nullptr;
char g_marker[] = "KV_CRASH_APOLOGY=1";
char g_altStack[64 * 1024];

void writeText(int fd, const char *text)
{
    size_t left = strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

void writeNumber(int fd, int value)
{
    char buf[16];
    int i = sizeof(buf) - 1;
    buf[i] = '\0';
    bool negative = value < 0;
    unsigned v = negative ? unsigned(-value) : unsigned(value);
    do {
        buf[--i] = char('0' + v % 10);
        v /= 10;
    } while (v && i > 1);
    if (negative)
        buf[--i] = '-';
    writeText(fd, buf + i);
}

} // namespace

void KVCrashHandler::handleFatalSignal(int sig)
{
    // A handler that cannot finish (a lock that the crashed code held, a dump file that blocks)
    // still ends the process: the alarm's default action ends it, and with it the single-instance
    // port, so that the next start of the program is not turned away.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGALRM, &fallback, nullptr);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    alarm(kHandlerSeconds);

    // The apology first, so that a dump that hangs does not keep it away. posix_spawn without
    // attributes creates the child like vfork: no fork handlers, so no malloc lock that the crashed
    // code may hold (fork() would wait on it for ever after a heap corruption).
    if (g_exe[0] && g_envp) {
        pid_t pid = 0;
        posix_spawn(&pid, g_exe, nullptr, nullptr, g_argv, g_envp);
    }

    const int fd = open("crash.dmp", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, "davenko crashed with signal ");
        writeNumber(fd, sig);
        writeText(fd, "\nbacktrace:\n");
        void *frames[128];
        const int count = backtrace(frames, 128);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    // The handler was installed with SA_RESETHAND: raising again ends the process as the signal would.
    raise(sig);
}

const char *KVCrashHandler::apologyVariable()
{
    return "KV_CRASH_APOLOGY";
}

void KVCrashHandler::install()
{
    const ssize_t n = readlink("/proc/self/exe", g_exe, sizeof(g_exe) - 1);
    g_exe[n > 0 ? n : 0] = '\0';

    size_t count = 0;
    while (environ && environ[count])
        ++count;
    g_envp = static_cast<char **>(calloc(count + 2, sizeof(char *)));
    if (g_envp) {
        size_t j = 0;
        for (size_t i = 0; i < count; ++i) {
            if (strncmp(environ[i], "KV_CRASH_APOLOGY=", 17) != 0)
                g_envp[j++] = environ[i];
        }
        g_envp[j++] = g_marker;
        g_envp[j] = nullptr;
    }

    // The first backtrace() loads libgcc; do it now rather than inside the handler.
    void *warm[2];
    backtrace(warm, 2);

    stack_t stack {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = &KVSofaGlobal::crashDumpFilter;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int sig : kSignals)
        sigaction(sig, &action, nullptr);
}

bool KVCrashHandler::isApologyProcess()
{
    return qEnvironmentVariableIsSet(apologyVariable());
}

int KVCrashHandler::showApology()
{
    KVMessage::warning(KVGlobal::getAppMainWindowWidget(), QObject::tr("Program crash"),
                       QObject::tr("Express my sincere apologies for the mistake!"));
    return 0;
}

// Defined beside the handler it runs, so that the core's global state needs nothing of the shell.
void KVSofaGlobal::crashDumpFilter(int signalNumber)
{
    KVCrashHandler::handleFatalSignal(signalNumber);
}
