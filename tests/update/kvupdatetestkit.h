#pragma once

#include "kvfakehttpserver.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

namespace KVUpdate {
class MainWindow;
}

/** What the update program's tests share: archives, a fake update service and an in-process run. */
namespace KVUpdateTest {

const char kSoftName[] = "davenkov2021_win32";
const int kClosePort = 20089;

struct ZipEntry {
    QByteArray name;
    QByteArray content;
    uint mode = 0; // Unix permission bits recorded in the archive; 0 records none
};
/** A zip archive of the given entries, as bytes. */
QByteArray makeZip(const QList<ZipEntry>& entries);
QString md5(const QByteArray& data);

/** Writes kvver.ini in the private program folder (an empty value leaves the key out). */
void writeVersionFile(int port, const QString& softName, const QString& command, int version);
int installedVersion();
/** A command line that appends a line to restarts.txt in the program folder. */
QString countingRestartCommand();
/** The lines in restarts.txt, after waiting up to waitMs for at least expected of them. */
int restartCount(int expected = 1, int waitMs = 5000);

/** A fake update service for one installed version. */
class Service {
public:
    explicit Service(int installedVersion = 3);
    bool listen();
    QString base() const { return server.baseUrl(); }
    QByteArray versionPath() const;
    QByteArray listPath() const;

    /** The version reply: a newer version newverint (as text) named newver. */
    void offerVersion(int newVersion, const QString& newver = QStringLiteral("2.0"),
        const QString& notes = QStringLiteral("新功能"));
    /** Serves an archive at "files/<md5>.zip" and adds its row; returns the row's index. */
    int addFile(
        const QString& target, const QByteArray& archive, const QByteArray& holdMethod = QByteArray());
    /** Serves the rows collected so far as the file list. */
    void publishList();
    /** GET requests of a path seen so far. */
    int getCount(const QByteArray& path) const;
    QByteArray filePath(int row) const;

    KVFakeHttpServer server;
    QJsonArray rows;
    int installed;
};

struct RunResult {
    int code = -99;
    bool shown = false;
    bool timedOut = false;
};
/** Runs the update program in this process; whenShown runs once the window is on screen. */
RunResult runUpdate(const std::function<void(KVUpdate::MainWindow*)>& whenShown = {}, int timeoutMs = 60000);
void clickButton(KVUpdate::MainWindow* window, const char* name);
QString cellText(KVUpdate::MainWindow* window, int row, int column);
/** Waits until condition holds, at most ms. */
bool waitFor(const std::function<bool()>& condition, int ms = 10000);
/** Every file below the program folder with its content digest, for "nothing changed" checks. */
QStringList snapshot(const QString& folder);
/** True when something accepts connections on 127.0.0.1:port. */
bool listening(int port);
/** Bytes that no archive compresses. */
QByteArray randomBytes(int size);

} // namespace KVUpdateTest
