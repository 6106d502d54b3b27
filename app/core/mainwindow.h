#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>

/**
 * The program's main window. Its meta-object class name must stay "MainWindow": the message
 * boxes of the database layer find their parent by it.
 */
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- database start-up and health check (mainwindow_db.cpp) -----------------------------
    /** Kinds of connection for openDatabase. */
    enum DatabaseKind { LocalSqliteDatabase = 0, MySqlDatabase = 1 };

    /** The database is up and upgraded; login waits for it. */
    bool isDbReady() const { return m_bDbReady; }
    /** A start-up is running (it may wait in the settings dialog). */
    bool isDbStarting() const { return m_bDbStarting; }
    /** The five-second health check; runs while the system is ready. */
    QTimer* dbCheckTimer() { return &m_dbCheckTimer; }

    /** (Re)creates the named connection and opens it; a warning box on failure. */
    bool openDatabase(const QString& dbName, const QString& connName, int kind, const QString& host, int port,
        const QString& user, const QString& password);
    /** Runs the embedded schema script on the data connection. */
    bool importSchemaScript();

signals:
    void initMessage(QString strMessage);
    void initSystemOK();

public slots:
    /** The whole database start-up: connect, schema script, upgrade steps, ready. */
    void initAppInfo();
    /** The health check: reconnects through initAppInfo when the server no longer answers. */
    void checkDbState();

private:
    void failStartup();
    void applyUpgradeSteps(int storedVersion);

    bool m_bDbReady = false;
    bool m_bDbStarting = false;
    QString m_strAppDir;
    QTimer m_dbCheckTimer;
    // --- end of database start-up --------------------------------------------------------------
};
