#pragma once

#include "kvininormalconfig.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;
class KVSoftwareNews;

namespace Ui {
class MainWindow;
}

/**
 * The program's only main window: a frameless window with its own title bar, the ribbon of five
 * pages, a path label, the work area that shows one page at a time, and a bottom row with the
 * idle clock. It also brings the database up before anybody can log in.
 */
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;


    // --- frame and work area ----------------------------------------------------------------
    void initTitleBar(QVBoxLayout *layout);
    QTabWidget *createRibbonPages();
    void showInMain(QWidget *page, const QString &title);
    bool isShownInMain(const QString &className) const;
    QWidget *currentPage() const { return m_currentPage; }
    QLabel *pathLabel() const { return m_pathLabel; }
    QLabel *idleLabel() const { return m_idleLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *settingsButton() const { return m_settingsButton; }
    QTabWidget *ribbon() const { return m_ribbon; }

    // --- database start-up and health check (mainwindow_db.cpp) -----------------------------
    /** Kinds of connection for openDatabase. */
    enum DatabaseKind { LocalSqliteDatabase = 0, MySqlDatabase = 1 };

    /** The database is up and upgraded; login waits for it. */
    bool isDbReady() const { return m_bDbReady; }
    /** A start-up is running (it may wait in the settings dialog). */
    bool isDbStarting() const { return m_bDbStarting; }
    /** The lock screen is up. */
    bool isLocked() const { return m_bLocked; }
    /** The five-second health check; runs while the system is ready. */
    QTimer* dbCheckTimer() { return &m_dbCheckTimer; }

    /** (Re)creates the named connection and opens it; a warning box on failure. */
    bool openDatabase(const QString& dbName, const QString& connName, int kind, const QString& host, int port,
        const QString& user, const QString& password);
    /** Runs the embedded schema script on the data connection. */
    bool importSchemaScript();

    // --- backup -----------------------------------------------------------------------------
    /** Backs the database up into the settings' backup folder; the result box only when asked. */
    bool backupDatabase(bool showResult);

signals:
    void LoginSystem(QString strLoginName, QString strUserName);
    void initMessage(QString strMessage);
    void initSystemOK();
    /** The database start-up works on a thread of its own (an upgrade): logging in must wait. */
    void databaseBusy(bool busy);

public slots:
    void onLogoClick();
    void onSettingclick();
    void onMinclick();
    void onClose();
    void onRestApiFinished();
    void initWnds(QVBoxLayout *layout);
    void sizeWindowToScreen();
    void initAppInfo();
    void onForceExitApp();
    void onUserMagClicked();
    void onUserChangePassword();
    void onLoginSystem(QString strLoginName, QString strUserName);
    void onDbConfigChanged();
    void getSoftwareAdvert();
    void onSoftwareAdvert(QString strResult, QString strError);
    void onIdleTimer();
    void onRestoreDatabase();
    void onBackupDatabase();
    void onSystemSettinsApply();
    void onSuggestPostclick();
    void setMainTitle();
    void onWorkTypeManagerClicked();
    void onForwardAccountMagClicked();
    void onAddAccountClicked();
    void onSalaryManagerClicked();
    void onAccountQueryClicked();
    void onStaffManagerClicked();
    void onAccountTypeManagerClicked();
    void onMainWidgetExit();
    void onStyleManagerClicked();
    void onCustomerManagerClicked();
    void onOrderManagerClicked();
    void onNewInstance();
    void onPieceWorkManagerClicked();
    void onSendOutsManagerClicked();
    void onBackGoodsManagerClicked();
    void onSupplyManagementClicked();
    void onSupplierManagementClicked();
    void onPurchaseTypeManageClicked();
    void onPurchasePaymentClicked();
    void onOrderQueryManagerClicked();
    void onSendoutQueryManagerClicked();
    void onPurchaseQueryManagerClicked();
    void onCostAccountingClicked();
    void onUnSendGoodsList();
    void onCustomerAdvanceMoneyClicked();
    void checkDbState();
    void lockApp();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /** The permission step of every opener: false (after the refusal box) when it is missing. */
    bool checkPower(const QString &powerId);
    /** Ends the program after a failed start-up: no question, since the answer could not matter. */
    void failStartup();
    bool applyUpgradeSteps(int storedVersion, QString* error);
    bool upgradeOffTheWindow(int storedVersion, QString* error);
    /** The health check's quick question to the server, on a connection of its own with short time-outs. */
    bool probeServer();
    void writeExitLog();

    // Work-area page of type T: built once without parent, kept, shown under the path label.
    template<typename T, typename Setup, typename Refresh>
    void openInMain(QPointer<QWidget> &slot, const QString &powerId, const QString &title, Setup setup,
                    Refresh refresh, bool waitCursor = true);

    bool m_dragging = false;
    int m_dragX = 0;
    int m_dragY = 0;
    bool m_bDbReady = false;
    QString m_strAppDir;
    bool m_titleBarBuilt = false;
    Ui::MainWindow *ui;
    KVSoftwareNews *m_news = nullptr;
    QPushButton *m_titleButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    bool m_newsShown = false;
    QTimer m_idleTimer;
    QLabel *m_idleLabel = nullptr;
    QLabel *m_pathLabel = nullptr;
    QTimer m_dbCheckTimer;
    bool m_forceExit = false;
    KVIniNormalConfig m_settings;
    QWidget *m_currentPage = nullptr;
    QScrollArea *m_pageArea = nullptr;
    QTabWidget *m_ribbon = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    bool m_bDbStarting = false;
    bool m_bLocked = false; // the lock screen is up
    bool m_startupFailed = false;
    bool m_exitLogged = false;
    qint64 m_lastIdle = 0;

    QPointer<QWidget> m_mainPage;
    QPointer<QWidget> m_styleManagerPage;
    QPointer<QWidget> m_orderManagerPage;
    QPointer<QWidget> m_advanceMoneyPage;
    QPointer<QWidget> m_sendOutsPage;
    QPointer<QWidget> m_purchasePage;
    QPointer<QWidget> m_backGoodsPage;
    QPointer<QWidget> m_unsendGoodsPage;
    QPointer<QWidget> m_pieceWorkManagerPage;
    QPointer<QWidget> m_staffManagerPage;
    QPointer<QWidget> m_salaryManagerPage;
    QPointer<QWidget> m_borrowDeductPage;
    QPointer<QWidget> m_orderQueryPage;
    QPointer<QWidget> m_sendoutQueryPage;
    QPointer<QWidget> m_purchaseQueryPage;
    QPointer<QWidget> m_accountQueryPage;
    QPointer<QWidget> m_costAccountingPage;
};
