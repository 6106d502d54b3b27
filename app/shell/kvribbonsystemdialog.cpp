/*
 * Offers user management, password change, backup and restore as ribbon buttons that emit their
 * signals directly. Unlike pages that go through clickButton, it sets no current button and does
 * not disable its permission buttons while an opener runs. The buttons are registered all the
 * same, because applyPowers only reaches registered ones.
 */
#include "kvribbonsystemdialog.h"
#include "ui_kvribbonsystemdialog.h"

KVRibbonSystemDialog::KVRibbonSystemDialog(QWidget *parent)
    : KVRibbonPageBase(parent)
    , ui(new Ui::KVRibbonSystemDialog)
{
    ui->setupUi(this);
    addButton(ui->btnUserMag, [this] { emit userMagClicked(); }, QStringLiteral("usermanagement"));
    addButton(ui->btnModifyPsw, [this] { emit userChangePassword(); }, QString());
    // Backup and restore share one permission, so they are enabled and disabled together.
    addButton(ui->btnBackupDB, [this] { emit backupDatabase(); }, QStringLiteral("dbbackrestore"));
    addButton(ui->btnRestoreDB, [this] { emit restoreDatabase(); }, QStringLiteral("dbbackrestore"));
    addButton(ui->btnMain, [this] { emit sigMainPageClicked(); }, QString());
    addButton(ui->btnLock, [this] { emit sigLockClicked(); }, QString());
}

KVRibbonSystemDialog::~KVRibbonSystemDialog()
{
    delete ui;
}

void KVRibbonSystemDialog::showEvent(QShowEvent *event)
{
    KVRibbonPageBase::showEvent(event);
    // The system page keeps no function of its own: showing it brings back the main page.
    emit sigMainPageClicked();
}

// Login is where this page sets its buttons by permission, since its showEvent does not call
// applyPowers. The names are not needed: hasPower is asked about the permission alone.
void KVRibbonSystemDialog::onLoginSystem(QString strLoginName, QString strUserName)
{
    Q_UNUSED(strLoginName)
    Q_UNUSED(strUserName)
    applyPowers();
}

void KVRibbonSystemDialog::on_btnUserMag_clicked()
{
    emit userMagClicked();
}

void KVRibbonSystemDialog::on_btnModifyPsw_clicked()
{
    emit userChangePassword();
}

void KVRibbonSystemDialog::on_btnRestoreDB_clicked()
{
    emit restoreDatabase();
}

void KVRibbonSystemDialog::on_btnBackupDB_clicked()
{
    emit backupDatabase();
}

void KVRibbonSystemDialog::on_btnMain_clicked()
{
    emit sigMainPageClicked();
}

void KVRibbonSystemDialog::on_btnLock_clicked()
{
    emit sigLockClicked();
}
