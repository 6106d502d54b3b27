#pragma once

#include "kvcommon_global.h"

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QProcess;
class QTableView;
class QWidget;

/** Quick date ranges offered by the query dialogs; see KVGlobal::GetKVQuickTime. */
enum KVQUICKTIME {
    KVQT_YESTODAY = 1,
    KVQT_TODAY = 2,
    KVQT_THISMONTH = 3,
    KVQT_LASTMONTH = 4,
    KVQT_LAST30DAYS = 5,
    KVQT_THISQUARTER = 6,
    KVQT_LASTQUARTER = 7,
    KVQT_LASTTHREEMONTH = 8,
    KVQT_LASTSIXMONTH = 9,
    KVQT_THISYEAR = 10,
    KVQT_LASTYEAR = 11
};

/**
 * Static helpers shared by the main program and the update program.
 */
class KVCOMMON_EXPORT KVGlobal
{
public:
    KVGlobal() = default;
    KVGlobal(const KVGlobal &) = default;
    KVGlobal &operator=(const KVGlobal &) = default;

    // --- program folder, files, JSON, digests -------------------------------------------
    /** Folder of the running executable, with a trailing "/". Tests may redirect it with
     *  the environment variable KV_APP_DIR, read once. */
    static QString getAppPath();
    static QString getAppSettingsFileName();
    static QString getFilePath(const QString &path);
    static QString getShortFileName(const QString &path, bool withExtension);
    static QString getFileExt(const QString &path);
    static qint64 getFileLength(const QString &path);
    static QString getFileLengthString(qint64 bytes);
    static QByteArray getFileContent(const QString &path);
    static QJsonObject getJsonObjectFromString(const QString &text);
    static QJsonArray getJsonArrayFromString(const QString &text);
    static QString getStringFromJsonObject(const QJsonObject &object);
    static QString getGuid();
    static QString MD5String(const QString &text);
    static QString FileMD5String(const QString &path);
    /** Rounds half up (towards positive infinity): 2.5 -> 3, -2.5 -> -2. */
    static int doubleToInt(double value);
    static QWidget *getAppMainWindowWidget();

    static QString getAppAccessToken();
    static void setAppAccessToken(const QString &token);
    static QString getAppSoftName();
    static void setAppSoftName(const QString &name);
    static bool getAppRefreshedToken();
    static void setAppRefreshedToken(bool refreshed);

    // --- money in words, quick date ranges ------------------------------------------------
    /** The amount in Chinese capital numerals; without jiao and fen only whole yuan are written. */
    static QString FenNumberToRemMinBi(quint64 fen, bool withJiaoFen);
    static bool GetKVQuickTime(KVQUICKTIME kind, QDate &start, QDate &end);

    // --- settings cipher -------------------------------------------------------------------
    static QString AES128EncodeBase64(const QString &text, const QString &key);
    static QString AES128DecodeBase64(const QString &base64Text, const QString &key);

    // --- version file and service endpoints ------------------------------------------------
    static int readSoftVersion(int &softPort, QString &softName, QString &updateSoftPathName);
    static void writeSoftUpdateInfo(int softPort, const QString &softName, const QString &updateSoftPathName);
    static void writeSoftVersion(int version);
    static QString getSoftServerHttpProtocol();
    static QString getSoftServerDomain();
    static QString getSoftUpdateServerDomain();
    static QString getSoftUpdateServerPort();

    // --- printing, PDF, dump and restore processes, folders --------------------------------
    static void PrintHtml(QWidget *parent, const QString &html, bool landscape);
    /** Writes the pages into one PDF file; false when the file could not be written whole. */
    static bool PrintHtmlstoPdf(const QString &pdfFile, const QPageSize &pageSize, const QStringList &htmls);
    /** One A4 document into a PDF file; false when the file could not be written whole. */
    static bool PrintHtmltoPdf(const QString &pdfFile, const QString &html);
    static QProcess *backupMysqlDatabase(const QString &dumpProgram, const QString &host, int port,
                                         const QString &database, const QString &user,
                                         const QString &password, const QString &outFile);
    static QProcess *restoreMysqlDatabase(const QString &clientProgram, const QString &host, int port,
                                          const QString &database, const QString &user,
                                          const QString &password, const QString &inFile);
    static bool removeDir(const QString &folder);

    // --- table views -----------------------------------------------------------------------
    static void setTableViewSpan(QTableView *view, QList<int> columns, int firstRow, int lastRow,
                                 int columnIndex);
};
