#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QPlainTextEdit;

/**
 * Process-wide state of the main program that does not live in the database: who is logged in,
 * the connection names, the folders beside the program and the master-data change signals.
 */
class KVSofaGlobal : public QObject
{
    Q_OBJECT
public:
    explicit KVSofaGlobal(QObject *parent = nullptr);

    /** The one instance; emitters and listeners use it. */
    static KVSofaGlobal *instance();

    // The login of the program; a worker thread that logs in keeps its own.
    static int currentUserId();
    static QString currentLoginName();
    static QString currentUserName();
    static void setCurrentUserId(int id);
    static void setCurrentLoginName(const QString &loginName);
    static void setCurrentUserName(const QString &userName);

    /** The data connection of the calling thread: the program's own in the main thread, a
     *  connection of the thread's own (opened like it on first use) in any other. */
    static QString dataConnectionName();
    /** The main thread's data connection, the one the start-up opens. */
    static QString mainDataConnectionName();
    static QString localConnectionName();
    /** "davenkosys"; a test can put its own database name in its place. */
    static QString databaseName();
    static void setDatabaseName(const QString &name);
    static QString softwareName();
    static QString softwareUpdateName();

    static QString settingsFilePath();
    static QString customerImageDir();
    static QString supplierImageDir();
    static QString orderPrintsDir();
    static QString sendoutPrintsDir();
    /** The picture file for a photo name read from the database: only a loadable image that
     *  really lies inside folder, and whose path is safe in a style sheet url(); else fallback. */
    static QString pictureInFolder(const QString &folder, const QString &photo, const QString &fallback);
    static QString readStyleDetailTemplate();

    static QString sofaSizeText(int width, int deepth);
    /** An amount of fen as yuan in full: the shortest plain decimal (12, 12.3, 12.34), never an exponent. */
    static QString fenToYuanText(qint64 fen);
    static void limitPlainTextLength(int maxChars, QPlainTextEdit *edit, QLabel *label);

    static bool isAdvertDue();
    static void markAdvertShown();

    /**
     * The handler of fatal signals that KVCrashHandler::install puts in place: writes crash.dmp
     * into the current folder and has a fresh process show the apology box. Signal-safe only.
     */
    static void crashDumpFilter(int signalNumber);

    /** Registers the program's compiled-in resources (icons, catalogues, schema script). */
    static void initResources();

signals:
    void sig_SupplierChanged();
    void sig_CustomerChanged();
    void sig_SofaStylesChanged();
    void sig_StaffsChanged();
};

extern KVSofaGlobal g_sofaGlobal;
