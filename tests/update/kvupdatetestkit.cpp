/*
 * Gives update tests both ends of an update: a fake HTTP service with archives to offer, and a way
 * to run the update program inside the test process and watch it. A test writes the version file,
 * sets up the service's replies and then calls runUpdate(), which blocks until the program's run
 * ends. File rows gather in the service and are served once the list is published. Other helpers
 * check the outcome, such as restarts, requests and folder contents.
 */
#include "kvupdatetestkit.h"

#include "kvglobal.h"
#include "kvtest.h"
#include "kvupdatemainwindow.h"
#include "kvupdateprogram.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>

#include <zip.h>
#include <zlib.h>

namespace KVUpdateTest {

QByteArray makeZip(const QList<ZipEntry>& entries)
{
    QTemporaryFile file;
    if (!file.open())
        return QByteArray();
    const QString path = file.fileName();
    file.close();
    // The temporary file only reserves a name; minizip creates the archive over it by path. It is
    // deleted when `file` goes out of scope, so the bytes are read back before returning.
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return QByteArray();
    for (const ZipEntry& e : entries) {
        zip_fileinfo info {};
        // A fixed date, 1 January 2021 with the month counted from 0, keeps the build time out of
        // the archive and so out of its MD5 name.
        info.tmz_date.tm_mday = 1;
        info.tmz_date.tm_mon = 0;
        info.tmz_date.tm_year = 2021;
        // Mode 0755, which is 0x1ED, becomes 0x01ED0000. Mode 0 leaves both this and madeBy at 0.
        info.external_fa = uLong(e.mode) << 16;
        // "Made by" Unix (3) tells readers that the upper attribute half is a mode.
        const uLong madeBy = e.mode ? (3u << 8) | 20u : 0u;
        if (zipOpenNewFileInZip4_64(zf, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy,
                0, 0)
                != ZIP_OK
            || zipWriteInFileInZip(zf, e.content.constData(), unsigned(e.content.size())) != ZIP_OK
            || zipCloseFileInZip(zf) != ZIP_OK) {
            zipClose(zf, nullptr);
            return QByteArray();
        }
    }
    // Closing writes the central directory, without which the bytes read below would not form a
    // zip archive.
    zipClose(zf, nullptr);
    return KVGlobal::getFileContent(path);
}

QString md5(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

void writeVersionFile(int port, const QString& softName, const QString& command, int version)
{
    const QString path = KVGlobal::getAppPath() + QStringLiteral("kvver.ini");
    // Keys from an earlier call must not survive, because a negative version, port 0 or an empty
    // text means that its key is missing from the file.
    QFile::remove(path);
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("KVVersion"));
    if (version >= 0)
        ini.setValue(QStringLiteral("Version"), version);
    if (port)
        ini.setValue(QStringLiteral("SoftPort"), port);
    if (!softName.isEmpty())
        ini.setValue(QStringLiteral("SoftName"), softName);
    if (!command.isEmpty())
        ini.setValue(QStringLiteral("UpdateSoftPathName"), command);
    ini.endGroup();
    ini.sync();
}

int installedVersion()
{
    int port = 0;
    QString name, command;
    return KVGlobal::readSoftVersion(port, name, command);
}

// The path is relative, so the line lands where restartCount() looks only if the command starts
// with the program folder as its working directory.
QString countingRestartCommand() { return QStringLiteral("/bin/sh -c \"echo started >> restarts.txt\""); }

// Returns the number really found, not whether `expected` was reached, so a missing and an extra
// start both show. With 0 expected the first wait ends at once and just the 200 ms remain.
int restartCount(int expected, int waitMs)
{
    const QString path = KVGlobal::getAppPath() + QStringLiteral("restarts.txt");
    auto count = [&] { return KVGlobal::getFileContent(path).count('\n'); };
    waitFor([&] { return count() >= expected; }, waitMs);
    QTest::qWait(200); // a second start would show up now
    return count();
}

Service::Service(int installedVersion)
    : installed(installedVersion)
{
}

bool Service::listen() { return server.listen(); }

QByteArray Service::versionPath() const
{
    return QByteArray("/softupdate/softwares/") + kSoftName + '/' + QByteArray::number(installed);
}

QByteArray Service::listPath() const
{
    return QByteArray("/softupdate/files/") + kSoftName + '/' + QByteArray::number(installed);
}

void Service::offerVersion(int newVersion, const QString& newver, const QString& notes)
{
    const QJsonObject reply { { "newver", newver }, { "newverint", QString::number(newVersion) },
        { "verinfo", notes } };
    server.setResponse(versionPath(), 200, QJsonDocument(reply).toJson());
}

// The download is named by the archive's MD5, so identical archives share one path and getCount()
// cannot tell them apart. IDs count from 1 but the returned index from 0: the first file has ID 1
// and is row 0 for filePath().
int Service::addFile(const QString& target, const QByteArray& archive, const QByteArray& holdMethod)
{
    const QString name = md5(archive) + QStringLiteral(".zip");
    KVFakeHttpResponse response;
    response.body = archive;
    response.contentType = "application/zip";
    response.holdMethod = holdMethod;
    server.setResponse("/files/" + name.toLatin1(), response);
    rows.append(QJsonObject { { "ID", rows.size() + 1 }, { "desc_path_filename", target },
        { "file_size", archive.size() }, { "file_name", name }, { "version", installed + 1 },
        { "download_url", QStringLiteral("files/") + name }, { "CreatedAt", "2021-09-27 10:00:00" } });
    return rows.size() - 1;
}

QByteArray Service::filePath(int row) const
{
    return "/" + rows.at(row).toObject().value("download_url").toString().toLatin1();
}

// Serves the rows as they are now; a file added later needs another call.
void Service::publishList() { server.setResponse(listPath(), 200, QJsonDocument(rows).toJson()); }

int Service::getCount(const QByteArray& path) const
{
    int n = 0;
    for (const KVFakeHttpRequest& r : server.requests())
        n += r.method == "GET" && r.path == path ? 1 : 0;
    return n;
}

RunResult runUpdate(const std::function<void(KVUpdate::MainWindow*)>& whenShown, int timeoutMs)
{
    RunResult result;
    QTimer watch;
    watch.setInterval(20);
    // Both timers need a running event loop, so they are started before run() blocks. `shown`
    // keeps whenShown to one call, even if it spins the event loop itself.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<KVUpdate::MainWindow*>(w);
            if (!window || !window->isVisible() || result.shown)
                continue;
            result.shown = true;
            watch.stop();
            if (whenShown)
                whenShown(window);
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        result.timedOut = true;
        QCoreApplication::exit(-99);
    });
    watch.start();
    deadline.start(timeoutMs);
    result.code = KVUpdate::run();
    return result;
}

void clickButton(KVUpdate::MainWindow* window, const char* name)
{
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

QString cellText(KVUpdate::MainWindow* window, int row, int column)
{
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("tableFiles"));
    const QTableWidgetItem* item = table ? table->item(row, column) : nullptr;
    return item ? item->text() : QStringLiteral("<no cell>");
}

// Counts 20 ms steps, not elapsed time, and checks once more after the last: 50 ms gives checks at
// about 0, 20, 40 and 60. qWait() keeps events running meanwhile.
bool waitFor(const std::function<bool()>& condition, int ms)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (condition())
            return true;
        QTest::qWait(20);
    }
    return condition();
}

// Each line holds the path after the folder prefix and, for files, the content MD5 and Qt's
// permission flags in octal. Dates are left out, so a file rewritten with equal content and
// permissions compares equal.
QStringList snapshot(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        out << path.mid(folder.size()) + QLatin1Char(' ')
                + (info.isFile() ? KVGlobal::FileMD5String(path) + QString::number(info.permissions(), 8)
                                 : QStringLiteral("dir"));
    }
    out.sort();
    return out;
}

bool listening(int port)
{
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    const bool up = probe.waitForConnected(300);
    probe.abort();
    return up;
}

QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (char& c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return data;
}

} // namespace KVUpdateTest
