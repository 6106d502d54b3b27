/*
 * Carries one update from the version check to the restart as a chain of callbacks: a reply from
 * the service triggers the next request, and a finished download is checked and asks for another.
 * The table holds the state of the downloads, not just their display: an empty progress cell means
 * the row waits to be fetched, a filled verified cell means its digest matched. Once every row is
 * verified, the main program is asked to close, the files are installed and the new version number
 * is saved. m_finished is set on the way out and turns later steps into no-ops.
 */
#include "kvupdatemainwindow.h"
#include "ui_kvupdatemainwindow.h"

#include "kvglobal.h"
#include "kvmessage.h"
#include "kvrestfullapi.h"
#include "kvsinglerunobject.h"
#include "kvupdateinstaller.h"
#include "kvupdateprogram.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace KVUpdate {

namespace {
    // A download whose digest does not match is fetched again this many times, then the row fails.
    const int kMaxChecksRetried = 3;
    // Size of the first batch. A handled download asks for one more, so about this many run side
    // by side until the rows run out.
    const int kFirstDownloads = 5;
    int g_closeWaitMs = 15000;

    const QString kTitle = QStringLiteral("提示");
    const QString kDownloadFailed = QStringLiteral("下载失败，无法升级");

    // Keeps a name inside one segment of the request path: "A/B" becomes "A%2FB" instead of adding
    // a level. The encoded bytes are plain ASCII, so fromLatin1() loses nothing.
    QString pathSegment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
} // namespace

void MainWindow::setCloseWaitMs(int ms) { g_closeWaitMs = ms; }

void MainWindow::tell(QMessageBox::Icon icon, const QString& text)
{
    KVMessageRequest request;
    request.icon = icon;
    request.parent = this;
    request.title = kTitle;
    request.text = text;
    // Paths and names in the texts come from the service: never read as markup.
    request.format = Qt::PlainText;
    KVMessage::show(request);
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint)
        & ~(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Must follow setupUi(), which gives the window the size that is frozen here.
    setFixedSize(size());
    // The version text comes from the service: shown as it is, never as markup.
    ui->lblNewVer->setTextFormat(Qt::PlainText);
    ui->tableFiles->hide();
    ui->progressBarUpdate->hide();
}

MainWindow::~MainWindow()
{
    // Requests still running when the program ends (Cancel during the downloads).
    qDeleteAll(m_clients);
    delete ui;
}

// The fields are set first because checkNewVersion() builds its request from them. The check may
// already have ended when this returns, so the caller looks at isFinished() before it enters the
// event loop.
void MainWindow::init(const QString& softName, const QString& restartCommand, int version, int closePort)
{
    m_softName = softName;
    m_restartCommand = restartCommand;
    m_version = version;
    m_closePort = closePort;
    checkNewVersion();
}

KVRestfullApi* MainWindow::createClient()
{
    auto* client = new KVRestfullApi;
    m_clients.insert(client);
    connect(client, &KVRestfullApi::finished, this, &MainWindow::onRestApiFinished);
    return client;
}

void MainWindow::onRestApiFinished()
{
    auto* client = qobject_cast<KVRestfullApi*>(sender());
    if (!client)
        return;
    // Taken out of the set before the deferred delete, so the destructor cannot delete the same
    // client a second time. The client is still emitting its signal here, which rules out a direct
    // delete.
    m_clients.remove(client);
    client->deleteLater();
}

void MainWindow::checkNewVersion()
{
    ui->tableFiles->setRowCount(0);
    KVRestfullApi* client = createClient();
    connect(client, &KVRestfullApi::sigApiFinshed, this, &MainWindow::onCheckNewVersionResult);
    client->requestNormal(QStringLiteral("GET"),
        baseAddress() + QStringLiteral("/softupdate/softwares/") + pathSegment(m_softName) + QLatin1Char('/')
            + QString::number(m_version),
        QByteArray());
    client->requestNow();
}

void MainWindow::getVersionFiles()
{
    ui->tableFiles->setRowCount(0);
    KVRestfullApi* client = createClient();
    connect(client, &KVRestfullApi::sigApiFinshed, this, &MainWindow::onGetVersionFilesResult);
    client->requestNormal(QStringLiteral("GET"),
        baseAddress() + QStringLiteral("/softupdate/files/") + pathSegment(m_softName) + QLatin1Char('/')
            + QString::number(m_version),
        QByteArray());
    client->requestNow();
}

void MainWindow::onCheckNewVersionResult(QString strResult, QString strError)
{
    Q_UNUSED(strError)
    const QJsonObject reply = KVGlobal::getJsonObjectFromString(strResult);
    if (strResult.isEmpty() || reply.isEmpty()) {
        // finish() and not leave(): the window was never shown and the main program was not asked
        // to close, so there is nothing to start again.
        finish(ExitNothingDone);
        return;
    }
    // The service sends the number as text; anything else counts as no newer version.
    bool ok = false;
    const int newVersion = reply.value(QLatin1String("newverint")).toString().toInt(&ok);
    // With version 12 installed, "15" is offered. "1.5" does not parse and an unquoted 15 is no
    // JSON string, so both give 0, and 12 >= 0 ends the run.
    m_newVersion = ok ? newVersion : 0;
    const QString newVersionText = reply.value(QLatin1String("newver")).toString();
    if (m_version >= m_newVersion || newVersionText.isEmpty()) {
        finish(ExitNothingDone);
        return;
    }
    // Changing the flags hides a window, so show() has to come after this call.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    show();
    ui->lblNewVer->setText(QStringLiteral("发现新的版本：") + newVersionText);
    ui->newverinfo->setPlainText(reply.value(QLatin1String("verinfo")).toString());
}

void MainWindow::on_btnUpdate_clicked()
{
    // Stays disabled from here on: a second list reply would refill the table under the running
    // downloads.
    ui->btnUpdate->setEnabled(false);
    // The main program is asked to close only once every file is here and verified.
    getVersionFiles();
}

void MainWindow::on_btnCancel_clicked() { leave(ExitNothingDone); }

void MainWindow::onGetVersionFilesResult(QString strResult, QString strError)
{
    Q_UNUSED(strError)
    FileList list;
    const FileList::Result result = list.parse(strResult, baseAddress(), KVGlobal::getAppPath());
    if (result == FileList::NoList) {
        leave(ExitNothingDone);
        return;
    }
    if (result == FileList::BadRow) {
        // Nothing was fetched or touched: one bad row refuses the whole list.
        tell(QMessageBox::Warning, QStringLiteral("升级文件列表有误，无法升级！\n") + list.error());
        leave(ExitNothingDone);
        return;
    }
    m_files = list.entries();
    // One counter per row. The row number is the shared key of m_files, this vector, the table and
    // the task tag of a download, so rows must not be sorted or removed once downloads start.
    m_failedChecks = QVector<int>(m_files.size(), 0);

    QTableWidget* table = ui->tableFiles;
    table->setColumnCount(ColumnCount);
    table->setRowCount(m_files.size());
    table->setHorizontalHeaderLabels({ QStringLiteral("ID"), QStringLiteral("目标文件"),
        QStringLiteral("文件大小"), QStringLiteral("名称"), QStringLiteral("当前升级版本"),
        QStringLiteral("当前软件版本"), QStringLiteral("CreateTime"), QStringLiteral("下载进度"),
        QStringLiteral("状态"), QString(), QString() });
    for (int row = 0; row < m_files.size(); ++row) {
        const FileEntry& f = m_files.at(row);
        // Seven texts for eleven columns: value() returns an empty string past the end, so
        // progress, state, verified and local path start out empty, which startDownloads() reads
        // as "not yet fetched".
        const QStringList texts { QString::number(f.id), f.target, QString::number(f.size), f.fileName,
            QString::number(f.version), f.downloadUrl, f.createdAt };
        for (int column = 0; column < ColumnCount; ++column)
            table->setItem(row, column, new QTableWidgetItem(texts.value(column)));
    }
    for (int column : { ColId, ColName, ColVersion, ColUrl, ColCreated, ColVerified, ColLocalPath })
        table->setColumnHidden(column, true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The window has a fixed width: long target paths are cut, in full in their tool tips.
    table->horizontalHeader()->setSectionResizeMode(ColTarget, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(ColState, QHeaderView::Fixed);
    table->setColumnWidth(ColState, table->fontMetrics().horizontalAdvance(kDownloadFailed) + 12);
    table->setTextElideMode(Qt::ElideMiddle);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < m_files.size(); ++row)
        table->item(row, ColTarget)->setToolTip(m_files.at(row).target);
    table->show();
    ui->newverinfo->hide();
    startDownloads(kFirstDownloads);
}

// A missing item reads as empty text, the same as a row that is not started or not verified.
QString MainWindow::cell(int row, int column) const
{
    const QTableWidgetItem* item = ui->tableFiles->item(row, column);
    return item ? item->text() : QString();
}

void MainWindow::setCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = ui->tableFiles->item(row, column);
    if (!item)
        return;
    item->setText(text);
    // The state column has a fixed width, so a longer text is cut there and can be read in full in
    // the tool tip.
    if (column == ColState)
        item->setToolTip(text);
}

QString MainWindow::workFolder() const { return KVGlobal::getAppPath() + workFolderName(); }

// Starts up to count waiting rows, then checks whether the whole list is verified. It is called
// again after each handled download, so the last one to succeed is what sets off the install.
void MainWindow::startDownloads(int count)
{
    // The size probe of each download runs a nested event loop, in which finished downloads ask
    // for more: those requests wait until this walk is done, so no row is started twice.
    if (m_inStartDownloads) {
        m_pendingStarts += count;
        return;
    }
    // An empty table would pass the "all verified" test below and begin an install of nothing.
    if (ui->tableFiles->rowCount() == 0) {
        leave(ExitNothingDone);
        return;
    }
    QDir().mkpath(workFolder());
    m_inStartDownloads = true;
    while (count > 0 && !m_finished) {
        int started = 0;
        // Each walk begins at row 0 again, so a row put back for another try is picked up before
        // later rows that are still waiting.
        for (int row = 0; row < ui->tableFiles->rowCount() && started < count && !m_finished; ++row) {
            if (!cell(row, ColProgress).isEmpty())
                continue;
            // Marked before the request goes out: the nested loop below must see it as taken.
            setCell(row, ColState, QStringLiteral("下载中..."));
            setCell(row, ColProgress, QStringLiteral("0%"));
            ++started;
            const QString localFile = workFolder() + QLatin1Char('/') + cell(row, ColName);
            // A file left from an earlier run must not pass for this download.
            QFile::remove(localFile);
            KVRestfullApi* client = createClient();
            client->setTaskTag(QString::number(row));
            // The list says how large the file is: a reply that brings more is stopped at once.
            client->setMaxDownloadSize(m_files.at(row).size);
            client->requsetDownloadFile(cell(row, ColUrl), localFile);
            connect(client, &KVRestfullApi::sigFileDownloaded, this, &MainWindow::onFileDownload);
            connect(
                client, &KVRestfullApi::sigFileDownloadProgress, this, &MainWindow::onFileDownloadProgress);
            client->requestNow();
        }
        // Requests gathered during the walk become the next count: if two downloads finished
        // meanwhile, two more rows are looked for. The loop ends when a walk brings in no new
        // requests, even if no free row was found.
        count = m_pendingStarts;
        m_pendingStarts = 0;
    }
    m_inStartDownloads = false;
    if (m_finished)
        return;

    // A row that failed for good keeps its verified cell empty, so this stays false and the window
    // waits for the user to cancel.
    bool allDone = true;
    for (int row = 0; row < ui->tableFiles->rowCount(); ++row)
        allDone = allDone && !cell(row, ColVerified).isEmpty();
    // The flag is set before the message box opens, so a call that arrives while the box is up
    // cannot begin a second install.
    if (allDone && !m_updateStarted) {
        m_updateStarted = true;
        ui->btnCancel->setEnabled(false);
        tell(QMessageBox::Warning,
            QStringLiteral(
                "全部下载完成，开始进行升级，请勿强行退出升级程序，否则可能导致软件系统无法正常运行！"));
        applyUpdate();
    }
}

// Finds the row through the tag given in startDownloads(). It works only while a slot called by a
// client's signal is running, since sender() is null otherwise; -1 tells the caller to ignore the
// signal.
int MainWindow::senderRow() const
{
    const auto* client = qobject_cast<const KVRestfullApi*>(sender());
    if (!client)
        return -1;
    bool ok = false;
    const int row = client->getTaskTag().toInt(&ok);
    return ok && row >= 0 && row < ui->tableFiles->rowCount() ? row : -1;
}

void MainWindow::onFileDownload(QString strFile)
{
    const int row = senderRow();
    if (row < 0 || m_finished || !cell(row, ColVerified).isEmpty())
        return;
    setCell(row, ColState, QStringLiteral("正在校验..."));
    // A download stopped on the way (too long, disk full) is gone already: nothing to check.
    const bool arrived = QFileInfo(strFile).isFile();
    // The expected digest is the short name of the file itself, so the name in the list, used for
    // the local file, must carry it.
    if (arrived && KVGlobal::FileMD5String(strFile) == KVGlobal::getShortFileName(strFile, false)) {
        setCell(row, ColState, QStringLiteral("下载完成"));
        setCell(row, ColProgress, QStringLiteral("100%"));
        setCell(row, ColVerified, QStringLiteral("1"));
        setCell(row, ColLocalPath, strFile);
    } else if (arrived && KVGlobal::getFileLength(strFile) > 0
        && ++m_failedChecks[row] <= kMaxChecksRetried) {
        // Broken on the way: fetched again, from the start.
        setCell(row, ColState, QStringLiteral("检验失败，等待重新下载"));
        // Clearing this cell is what makes startDownloads() take the row again. A failed row keeps
        // its text here and is left alone.
        setCell(row, ColProgress, QString());
    } else {
        // Nothing arrived (or it never matched): the row stops and the update cannot begin.
        setCell(row, ColState, kDownloadFailed);
        QFile::remove(strFile);
    }
    // Called after a failure too, so the remaining rows are still fetched.
    startDownloads(1);
}

void MainWindow::onFileDownloadProgress(int nProgress)
{
    const int row = senderRow();
    // Progress that comes in after verification must not overwrite the final "100%".
    if (row < 0 || !cell(row, ColVerified).isEmpty())
        return;
    setCell(row, ColProgress, QString::number(nProgress) + QLatin1Char('%'));
    ui->tableFiles->viewport()->update();
}

// Takes the main program as ended once nothing accepts a connection on its close port. The probe
// comes before the time check, so even a limit of 0 gets one try. A round lasts up to 300 ms plus
// a 200 ms pause, so the limit can be overrun by about half a second.
bool MainWindow::waitForMainProgramEnd()
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_closePort));
        const bool listening = probe.waitForConnected(300);
        probe.abort();
        if (!listening)
            return true;
        if (waited.elapsed() >= g_closeWaitMs)
            return false;
        // A local event loop instead of a sleep keeps the window painted during the pause, while
        // clicks and keys are held back.
        QEventLoop pause;
        QTimer::singleShot(200, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void MainWindow::applyUpdate()
{
    QList<Installer::Item> items;
    bool ready = true;
    for (int row = 0; row < ui->tableFiles->rowCount(); ++row) {
        const QString download = cell(row, ColLocalPath);
        // The file is looked up again because time has passed since its check. A missing one stops
        // the update here, before the main program is asked to close.
        ready = ready && !cell(row, ColVerified).isEmpty() && QFileInfo(download).isFile();
        items.append({ download, cell(row, ColTarget) });
    }
    if (!ready) {
        leave(ExitNothingDone);
        return;
    }

    // Its files can be replaced only once it has ended.
    KVSingleRunObject closer;
    closer.testAppClose(m_closePort);
    if (!waitForMainProgramEnd()) {
        tell(QMessageBox::Warning, QStringLiteral("升级失败！主程序没有退出，无法升级文件！"));
        leave(ExitNothingDone);
        return;
    }

    ui->progressBarUpdate->setValue(0);
    ui->progressBarUpdate->show();
    Installer installer(KVGlobal::getAppPath());
    // install() runs on this thread and blocks the event loop, so the bar repaints only because
    // events are processed here. User input is left out so that no click runs a slot in the middle
    // of the install.
    connect(&installer, &Installer::progress, this, [this](int percent) {
        ui->progressBarUpdate->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (!installer.install(items)) {
        // Every old file is back in place and the version file keeps the old number.
        tell(QMessageBox::Warning, installer.failure());
        leave(ExitNothingDone);
        return;
    }

    for (const Installer::Item& item : qAsConst(items))
        QFile::remove(item.download);
    // rmdir() removes only an empty folder; if anything else lies in it, the folder stays.
    QDir().rmdir(workFolder());

    // Started before tell(), which holds this method until the box is closed. If the user closes
    // the box first, stop() keeps the timer from closing a later one, such as the warning of
    // restartMainProgram().
    QTimer autoClose;
    autoClose.setSingleShot(true);
    connect(&autoClose, &QTimer::timeout, this, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Ok);
    });
    autoClose.start(2000);
    tell(QMessageBox::Information, QStringLiteral("成功完成升级！2秒钟后将关闭该窗口！"));
    autoClose.stop();

    // Saved only after the install succeeded: with a number raised too early, the next check would
    // find nothing newer while the old files were still in place.
    KVGlobal::writeSoftVersion(m_newVersion);
    leave(ExitUpdated);
}

void MainWindow::restartMainProgram()
{
    // The command line read at start, before any file changed.
    QStringList arguments = QProcess::splitCommand(m_restartCommand);
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (program.isEmpty() || !QProcess::startDetached(program, arguments, KVGlobal::getAppPath()))
        tell(QMessageBox::Warning, QStringLiteral("无法重新启动主程序：") + m_restartCommand);
}

void MainWindow::leave(int c)
{
    // finish() has the same test, but here it also keeps a second call from starting the main
    // program twice.
    if (m_finished)
        return;
    restartMainProgram();
    finish(c);
}

void MainWindow::finish(int c)
{
    if (m_finished)
        return;
    m_finished = true;
    m_exitCode = c;
    // Has to be set before close(), or closeEvent() would refuse it. The code is also kept in
    // m_exitCode because exit() has no effect while no event loop runs.
    m_closePermitted = true;
    close();
    QCoreApplication::exit(c);
}

// Removing the close button does not stop other ways to close a window, such as a keyboard
// shortcut, so these are refused here until finish() permits it.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closePermitted)
        event->accept();
    else
        event->ignore();
}

} // namespace KVUpdate
