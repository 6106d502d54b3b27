// One install of the update program in a process of its own, ended dead (SIGKILL, as by a power
// cut) just before its N-th change of the program folder when N is given.
//
//     kvinstallstop <program folder/> <N, 0 for never> <download> <target> [<download> <target> ...]
//
// Exit code 0 and the number of changes on standard output when the install completed, 1 with the
// failure text on standard error when it failed.
#include "kvupdateinstaller.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5 || args.size() % 2 == 0) {
        std::fprintf(stderr, "usage: kvinstallstop <program folder/> <N> <download> <target> ...\n");
        return 2;
    }
    const int stopAt = args.at(2).toInt();
    int changes = 0;
    KVUpdate::Installer::setStepHook([&](const QString& what) {
        if (++changes != stopAt)
            return;
        std::fprintf(stderr, "killed before change %d: %s\n", changes, qPrintable(what));
        std::fflush(stderr);
        std::raise(SIGKILL);
    });
    QList<KVUpdate::Installer::Item> items;
    for (int i = 3; i + 1 < args.size(); i += 2)
        items.append({ args.at(i), args.at(i + 1) });
    KVUpdate::Installer installer(args.at(1));
    if (!installer.install(items)) {
        std::fprintf(stderr, "%s\n", qPrintable(installer.failure()));
        return 1;
    }
    std::printf("%d\n", changes);
    return 0;
}
