#include "kvlogindialog.h"
#include "ui_kvlogindialog.h"

#include "kvdatabaseconfigdialog.h"
#include "kvdbglobal.h"
#include "kvininormalconfig.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"

#include <QCoreApplication>
#include <QLineEdit>

KvLoginDialog::KvLoginDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KvLoginDialog)
{
    ui->setupUi(this);
    // The designer's placeholder text is no message: the start-up fills this line.
    ui->lblMessage->clear();
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
}

KvLoginDialog::~KvLoginDialog()
{
    delete ui;
}

void KvLoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_lockMode) {
        // The lock screen is for the user who is logged in, whatever the settings file says.
        ui->edtLoginName->setText(KVSofaGlobal::currentLoginName());
        ui->edtPassword->setFocus();
        return;
    }
    KVIniNormalConfig config;
    if (!config.LastLoginUser.isEmpty()) {
        ui->edtLoginName->setText(config.LastLoginUser);
        ui->edtPassword->setFocus();
    }
}

void KvLoginDialog::setLockMode(bool lock)
{
    m_lockMode = lock;
    ui->edtLoginName->setReadOnly(lock);
    // Nobody at a locked workstation may point the program at another database.
    ui->btnDBConfig->setEnabled(!lock && !m_startupBusy);
    if (lock) {
        ui->edtLoginName->setText(KVSofaGlobal::currentLoginName());
        ui->lblMessage->setText(tr("System is locking."));
    }
}

void KvLoginDialog::setStartupBusy(bool busy)
{
    m_startupBusy = busy;
    ui->btnLogin->setEnabled(!busy);
    ui->btnCancel->setEnabled(!busy);
    ui->btnDBConfig->setEnabled(!busy && !m_lockMode);
}

void KvLoginDialog::reject()
{
    // The program would end half-way through bringing the database up to date.
    if (m_startupBusy)
        return;
    QDialog::reject();
}

void KvLoginDialog::showStartupMessage(QString text)
{
    ui->lblMessage->setText(text);
    ui->lblMessage->repaint();
    showNormal();
    QCoreApplication::processEvents();
}

void KvLoginDialog::activateIfVisible()
{
    if (!isVisible())
        return;
    raise();
    activateWindow();
}

bool KvLoginDialog::loginUser(const QString &loginName, const QString &password)
{
    QString userName;
    int userId = 0;
    if (!KVDBGlobal::checkLogin(loginName, password, userName, userId))
        return false;
    KVSofaGlobal::setCurrentLoginName(loginName);
    KVSofaGlobal::setCurrentUserName(userName);
    KVSofaGlobal::setCurrentUserId(userId);
    emit onLoginSystem(loginName, userName);
    KVDBGlobal::logUserOperation(tr("login system."));
    return true;
}

void KvLoginDialog::on_btnCancel_clicked()
{
    close();
}

void KvLoginDialog::on_btnLogin_clicked()
{
    // In lock mode the name is that of the logged-in user, never one read from the settings file.
    const QString loginName = m_lockMode ? KVSofaGlobal::currentLoginName() : ui->edtLoginName->text();
    const QString password = ui->edtPassword->text();
    if (loginName.isEmpty()) {
        KVMessage::warning(this, tr("tip"), tr("enter login name please."));
        returnToField(ui->edtLoginName);
        return;
    }
    if (password.isEmpty()) {
        KVMessage::warning(this, tr("tip"), tr("enter login password please."));
        returnToField(ui->edtPassword);
        return;
    }
    // Disabling the dialog moves the focus away: after a refusal the user goes on where he was
    // (the password field when he clicked the button), or the next password lands in the name.
    QLineEdit *field = focusWidget() == ui->edtLoginName && !m_lockMode ? ui->edtLoginName : ui->edtPassword;
    setEnabled(false);
    const bool ok = loginUser(loginName, password);
    setEnabled(true);
    if (!ok) {
        KVMessage::warning(this, tr("tip"), tr("user name or password are not correct."));
        returnToField(field);
        return;
    }
    if (!KVDBGlobal::checkUserPowerHash(loginName)) {
        KVMessage::warning(this, tr("tip"), tr("user power checksum are not correct.data maybe change unexceptly."));
        returnToField(field);
        return;
    }
    accept();
}

void KvLoginDialog::returnToField(QLineEdit *field)
{
    field->setFocus(Qt::OtherFocusReason);
    // Selected, so that what is typed next replaces the refused text.
    field->selectAll();
}

void KvLoginDialog::on_btnDBConfig_clicked()
{
    if (m_lockMode)
        return;
    KVDataBaseConfigDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A start-up with values that were not stored would still use the old ones.
    if (!dialog.saveConfig())
        return;
    emit dbConfigChanged();
}
