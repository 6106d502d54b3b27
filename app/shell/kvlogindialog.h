#pragma once

#include <QDialog>

class QLineEdit;

namespace Ui {
class KvLoginDialog;
}

/**
 * The login dialog, and in lock mode the lock screen: only the user who is logged in can
 * bring the locked program back.
 */
class KvLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KvLoginDialog(QWidget *parent = nullptr);
    ~KvLoginDialog() override;

    bool loginUser(const QString &loginName, const QString &password);
    void setLockMode(bool lock);
    bool isLockMode() const { return m_lockMode; }

    /** Closing does nothing while the database start-up works (an upgrade). */
    void reject() override;

public slots:
    void showStartupMessage(QString text);
    /** While the database start-up works on its own thread, logging in, cancelling and the
     *  database settings wait. */
    void setStartupBusy(bool busy);
    void activateIfVisible();

signals:
    void onLoginSystem(QString strLoginName, QString strUserName);
    void dbConfigChanged();

private slots:
    void on_btnCancel_clicked();
    void on_btnLogin_clicked();
    void on_btnDBConfig_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void returnToField(QLineEdit *field);

    Ui::KvLoginDialog *ui;
    bool m_lockMode = false;
    bool m_startupBusy = false;
};
