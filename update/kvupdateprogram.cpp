#include "kvupdateprogram.h"

#include "kvglobal.h"
#include "kvsinglerunobject.h"
#include "kvupdateconfig.h"
#include "kvupdatejournal.h"
#include "kvupdatemainwindow.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QTranslator>
#include <QUrl>

static void initUpdateResources() { Q_INIT_RESOURCE(kvupdate); }

namespace KVUpdate {

namespace {
    QString& overriddenBase()
    {
        static QString base;
        return base;
    }
    bool& baseOverridden()
    {
        static bool overridden = false;
        return overridden;
    }

    // Only scheme://host[:port] of http or https is a service address.
    bool isServiceAddress(const QString& base)
    {
        const QUrl url(base, QUrl::StrictMode);
        return url.isValid()
            && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            && !url.host().isEmpty() && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment()
            && url.userInfo().isEmpty();
    }
} // namespace

QString baseAddress()
{
    QString base = baseOverridden() ? overriddenBase() : QStringLiteral(KV_UPDATE_BASE);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

void setBaseAddress(const QString& base)
{
    overriddenBase() = base;
    baseOverridden() = true;
}

void resetBaseAddress()
{
    overriddenBase().clear();
    baseOverridden() = false;
}

int run()
{
    // Before anything else: an install cut short leaves no mix of old and new files behind.
    const QString appDir = KVGlobal::getAppPath();
    KVUpdateJournal::recover(appDir);
    initUpdateResources();
    // Qt's own texts (the buttons of the message boxes) in Chinese, like the rest of the window.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral(":/qt_zh_CN.qm")))
        QCoreApplication::installTranslator(&qtTranslator);

    int closePort = 0;
    QString softName;
    QString restartCommand;
    const int version = KVGlobal::readSoftVersion(closePort, softName, restartCommand);
    // Left behind when the previous run replaced this very program; while a journal names it
    // (its install could not be settled), it may be the only copy of the old program.
    if (!KVUpdateJournal(appDir).exists())
        QFile::remove(QCoreApplication::applicationFilePath() + QStringLiteral(".kvtmp"));
    if (softName.isEmpty() || restartCommand.isEmpty() || closePort == 0)
        return ExitIncompleteVersionFile;

    KVSingleRunObject guard;
    if (guard.testAppRun(kGuardPort))
        return ExitAlreadyRunning;
    guard.AppRun(kGuardPort);

    const QString base = baseAddress();
    if (base.isEmpty())
        return ExitNothingDone;
    if (!isServiceAddress(base)) {
        qDebug() << "the update service address is not scheme://host:port; no update check";
        return ExitNothingDone;
    }

    const QString oldStyle = qApp->styleSheet();
    QFile styleFile(QStringLiteral("://style.qss"));
    if (styleFile.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(styleFile.readAll()));
    // The window ends the program itself; message boxes closing while it is hidden must not.
    const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);

    int code = ExitNothingDone;
    {
        MainWindow window;
        window.init(softName, restartCommand, version, closePort);
        if (!window.isFinished())
            QApplication::exec();
        code = window.exitCode();
    }
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    qApp->setStyleSheet(oldStyle);
    return code;
}

} // namespace KVUpdate
