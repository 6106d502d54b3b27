#pragma once

#include "kvsofausers.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

class KVCheckBoxDelegate;
class QSqlQueryModel;

namespace Ui {
class KVUserManagerDialog;
}

/** The users of the program and the permissions of each; every action writes at once. */
class KVUserManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVUserManagerDialog(QWidget* parent = nullptr);
    ~KVUserManagerDialog() override;

    /** Login name of the current row (empty when none), its display name in userName. */
    QString currentUser(QString& userName) const;
    void queryUsers(bool selectLast);
    void queryUserPowers(const QString& login);
    void updateAdminLock(const QString& login);
    void storeUserPowerHash(const QString& login);

private slots:
    void onCurrentUserChanged(const QModelIndex& current, const QModelIndex& previous);
    void onUserPowerChecked(const QModelIndex& index);
    void on_btnNewUser_clicked();
    void on_btnDeleteUser_clicked();
    void on_btnSaveUser_clicked();
    void on_btnResetPassword_clicked();
    void on_btnClose_clicked();

private:
    /** The user was renamed or deleted on another workstation: say so and show the list anew. */
    void userChangedElsewhere(const QString& login);
    /** True for a write done; otherwise tells the user why not. */
    bool succeeded(KVSofaUsers::Result result, const QString& login, const QSqlError& error);

    Ui::KVUserManagerDialog* ui;
    QSqlQueryModel* m_userModel;
    QSqlQueryModel* m_powerModel;
    KVCheckBoxDelegate* m_checkDelegate;
};
