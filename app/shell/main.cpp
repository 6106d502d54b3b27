#include "kvcrashhandler.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvlogindialog.h"
#include "kvsinglerunobject.h"
#include "kvsofaglobal.h"
#include "kvupdatejournal.h"
#include "mainwindow.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPixmap>
#include <QProcess>
#include <QSplashScreen>
#include <QTextStream>
#include <QTranslator>

#include <unistd.h>

namespace {
void startUpdateProgram()
{
    const QString command = QStringLiteral("\"") + QCoreApplication::applicationFilePath() + QStringLiteral("\"");
    KVGlobal::writeSoftUpdateInfo(20089, KVSofaGlobal::softwareUpdateName(), command);
    // A missing update program is no error: it is simply not started.
    const QFileInfo updater(KVGlobal::getAppPath() + QStringLiteral("kvupdate"));
    if (updater.exists() && updater.isFile() && updater.isExecutable())
        QProcess::startDetached(updater.absoluteFilePath(), QStringList(), KVGlobal::getAppPath());
}
} // namespace

int main(int argc, char *argv[])
{
    // The help pages, the main page and the news view embed a web engine.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // A normal run logs start-up and failures (warnings), not the developers' debug lines;
    // QT_LOGGING_RULES="*.debug=true" brings them back when a fault is looked into.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QApplication app(argc, argv);
    // An update cut short is rolled back (or finished) first: this program may be one of its files.
    KVUpdateJournal::recover(KVGlobal::getAppPath());
    KVSofaGlobal::initResources();
    // No combo or spin box of the program changes under the mouse wheel.
    KVInputBehaviours::installWheelGuard(&app);
    // Nor does a whole-number box read a typed "12.5" as 125.
    KVInputBehaviours::installWholeNumberGuard(&app);

    QTranslator programTranslator;
    programTranslator.load(QStringLiteral(":/Chinese.qm"));
    app.installTranslator(&programTranslator);
    QTranslator qtTranslator;
    qtTranslator.load(QStringLiteral(":/qt_zh_CN.qm"));
    app.installTranslator(&qtTranslator);

    if (KVCrashHandler::isApologyProcess())
        return KVCrashHandler::showApology();
    KVCrashHandler::install();

    QCoreApplication::setApplicationName(QObject::tr("orvalle sofa factory manager system"));

    QPixmap splashPixmap(QStringLiteral(":/png/loginsplash.png"));
    QSplashScreen splash(splashPixmap);
    splash.show();
    splash.showMessage(QObject::tr("system is loading,wait please..."), Qt::AlignHCenter | Qt::AlignVCenter,
                       QColor(192, 192, 192, 255));
    app.processEvents();

    QFile styleFile(QStringLiteral("://style.qss"));
    if (styleFile.open(QIODevice::ReadOnly)) {
        app.setStyleSheet(QString::fromUtf8(styleFile.readAll()));
        styleFile.close();
    }

    KVSingleRunObject guard;
    if (guard.testAppRun(20088))
        return 0;
    guard.AppRun(20088);
    KVSingleRunObject closeListener;
    closeListener.AppRun(20089);

    int exitCode = 0;
    {
        MainWindow window;
        KvLoginDialog login(&window);
        const auto c1 = QObject::connect(&window, &MainWindow::initMessage, &login, &KvLoginDialog::showStartupMessage);
        const auto c2 = QObject::connect(&login, &KvLoginDialog::onLoginSystem, &window, &MainWindow::onLoginSystem);
        const auto c3 = QObject::connect(&login, &KvLoginDialog::dbConfigChanged, &window, &MainWindow::onDbConfigChanged);
        const auto c4 = QObject::connect(&window, &MainWindow::databaseBusy, &login, &KvLoginDialog::setStartupBusy);
        QObject::connect(&guard, &KVSingleRunObject::newInstance, &window, &MainWindow::onNewInstance);
        QObject::connect(&guard, &KVSingleRunObject::newInstance, &login, &KvLoginDialog::activateIfVisible);
        QObject::connect(&closeListener, &KVSingleRunObject::closeApp, &window, &MainWindow::onForceExitApp);

        startUpdateProgram();
        splash.close();

        login.setWindowFlags(login.windowFlags() | Qt::WindowStaysOnTopHint);
        if (login.exec() == QDialog::Accepted && window.isDbReady()) {
            QObject::disconnect(c1);
            QObject::disconnect(c2);
            QObject::disconnect(c3);
            QObject::disconnect(c4);
            window.showMaximized();
            exitCode = app.exec();
        }
    }
    qDebug() << "main exit...";
    return exitCode;
}
