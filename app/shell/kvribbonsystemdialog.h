/*
 * Declares the ribbon page for users, passwords and database backup, which hands its clicks to
 * MainWindow as signals.
 */
#pragma once

#include "kvribbonpagebase.h"

namespace Ui {
class KVRibbonSystemDialog;
}

class KVRibbonSystemDialog : public KVRibbonPageBase
{
    Q_OBJECT
public:
    explicit KVRibbonSystemDialog(QWidget *parent = nullptr);
    ~KVRibbonSystemDialog() override;

signals:
    void userMagClicked();
    void userChangePassword();
    void restoreDatabase();
    void backupDatabase();
    void sigMainPageClicked();
    void sigLockClicked();

public slots:
    /* Connected to MainWindow::LoginSystem, so the parameters must stay compatible with that
       signal, although only the moment of the login matters here. */
    void onLoginSystem(QString strLoginName, QString strUserName);

private slots:
    void on_btnUserMag_clicked();
    void on_btnModifyPsw_clicked();
    void on_btnRestoreDB_clicked();
    void on_btnBackupDB_clicked();
    void on_btnMain_clicked();
    void on_btnLock_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::KVRibbonSystemDialog *ui;
};
