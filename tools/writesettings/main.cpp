// Writes the database part of settings.ini beside the program, as the connection settings dialog
// would. The password is read from standard input so that it never shows on a command line.
//   kvwritesettings HOST PORT USER < password
#include "kvininormalconfig.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: kvwritesettings HOST PORT USER < password\n");
        return 2;
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    KVIniNormalConfig config;
    config.mysqlserverip = args.at(1);
    config.mysqlserverport = args.at(2).toInt();
    config.mysqlserverusername = args.at(3);
    config.mysqlserverpassword = password;
    config.saveSettings();
    return 0;
}
