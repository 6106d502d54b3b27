#include "mainwindow.h"

#include "kvglobal.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    m_strAppDir = KVGlobal::getAppPath();

    m_dbCheckTimer.setInterval(5000);
    m_dbCheckTimer.setSingleShot(false);
    connect(&m_dbCheckTimer, &QTimer::timeout, this, &MainWindow::checkDbState);

    // The database comes up once the event loop runs, so the login dialog can show progress.
    QTimer::singleShot(100, this, &MainWindow::initAppInfo);
}

MainWindow::~MainWindow() = default;
