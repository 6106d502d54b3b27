/*
 * Replaces the password of the logged-in user once the old one has been proved. The OK handler
 * runs the input checks, then the login check, then the stored change; a failure at one of these
 * steps shows a message and leaves the dialog open with its input. Only a stored change reaches
 * accept().
 */
#include "kvmodifypassworddialog.h"
#include "ui_kvmodifypassworddialog.h"

#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"
#include "kvsofausers.h"

#include <QSqlError>

KVModifyPasswordDialog::KVModifyPasswordDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVModifyPasswordDialog)
{
    ui->setupUi(this);
    setTabOrder(ui->edtOldPassword, ui->edtNewPassword);
    setTabOrder(ui->edtNewPassword, ui->edtConfirmPassword);
    setTabOrder(ui->edtConfirmPassword, ui->btnOK);
    setTabOrder(ui->btnOK, ui->btnCancel);
}

KVModifyPasswordDialog::~KVModifyPasswordDialog() { delete ui; }

void KVModifyPasswordDialog::on_btnOK_clicked()
{
    const QString oldPassword = ui->edtOldPassword->text();
    const QString newPassword = ui->edtNewPassword->text();
    const QString confirmPassword = ui->edtConfirmPassword->text();
    if (oldPassword.isEmpty() || newPassword.isEmpty() || confirmPassword.isEmpty()) {
        KVMessage::warning(this, tr("tip"), tr("old password or new password cannot be null."));
        return;
    }
    if (newPassword != confirmPassword) {
        KVMessage::warning(this, tr("tip"), tr("new password or confirm password not the same."));
        return;
    }
    const QString login = KVSofaGlobal::currentLoginName();
    QString userName;
    int userId = 0;
    // Takes the old password as typed, while changePassword below takes MD5 digests. Nothing
    // further down reads userName and userId; the call needs them as outputs.
    if (!KVDBGlobal::checkLogin(login, oldPassword, userName, userId)) {
        KVMessage::warning(this, tr("tip"), tr("old password is not correct."));
        return;
    }
    QSqlError error;
    // Compares the old digest again with the row locked, in the same transaction as the update, so
    // a password changed since the check above is not overwritten.
    switch (KVSofaUsers::changePassword(
        login, KVGlobal::MD5String(oldPassword), KVGlobal::MD5String(newPassword), &error)) {
    case KVSofaUsers::Done:
        break;
    case KVSofaUsers::DatabaseError:
        KVDBGlobal::showSqlError(error, this);
        return;
    // Takes WrongPassword and also Changed, which changePassword returns when no row has this
    // login any more.
    default:
        // Changed on another workstation since the check above.
        KVMessage::warning(this, tr("tip"), tr("old password is not correct."));
        return;
    }
    KVMessage::warning(this, tr("tip"), tr("new password set successfully."));
    accept();
}

void KVModifyPasswordDialog::on_btnCancel_clicked() { reject(); }
