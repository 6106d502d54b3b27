/*
 * Ties the buttons of the send-out page to signals, permissions and the function that comes back
 * when the page is shown. The constructor registers every function button with the base class, and
 * each click slot then runs through clickButton, which emits the registered signal while the
 * permission buttons are disabled. The new current button is stored after the emit, so it counts
 * only once the opener has returned.
 */
#include "kvribbonsendoutmagdialog.h"
#include "ui_kvribbonsendoutmagdialog.h"

KVRibbonSendOutMagDialog::KVRibbonSendOutMagDialog(QWidget *parent)
    : KVRibbonPageBase(parent)
    , ui(new Ui::KVRibbonSendOutMagDialog)
{
    // Must come first: the button pointers used below do not exist before it, and it also connects
    // the on_..._clicked slots by object name.
    ui->setupUi(this);
    // Hidden but still registered, because applyPowers only enables or disables buttons and never
    // shows them.
    ui->btnCustomerMag->hide();
    ui->btnHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/sendout.html"));
    addButton(ui->btnSendGoodsMag, [this] { emit sendOutsManager(); }, QStringLiteral("sendgoodsmanager"));
    addButton(ui->btnUnSendGoodsList, [this] { emit sigUnSendGoodsList(); }, QString());
    addButton(ui->btnBackGoodsMag, [this] { emit backGoodsManager(); }, QStringLiteral("backgoodsmanager"));
    addButton(ui->btnCustomerMag, [this] { emit customerManager(); }, QStringLiteral("customermanager"));
    addButton(ui->btnCustomerAdvanceMoney, [this] { emit sigCustomerAdvanceMoneyClicked(); }, QString());
    addButton(ui->btnQueryCount, [this] { emit sendoutQueryManager(); }, QStringLiteral("sendgoodsquery"));
    addButton(ui->btnMain, [this] { emit sigMainPageClicked(); }, QString());
    addButton(ui->btnLock, [this] { emit sigLockClicked(); }, QString());
    setCurrentButton(ui->btnSendGoodsMag);
}

KVRibbonSendOutMagDialog::~KVRibbonSendOutMagDialog()
{
    delete ui;
}

void KVRibbonSendOutMagDialog::showEvent(QShowEvent *event)
{
    KVRibbonPageBase::showEvent(event);
    repeatCurrentWhenDrawn();
}

void KVRibbonSendOutMagDialog::on_btnSendGoodsMag_clicked()
{
    clickButton(ui->btnSendGoodsMag, ui->btnSendGoodsMag, false);
}

void KVRibbonSendOutMagDialog::on_btnBackGoodsMag_clicked()
{
    clickButton(ui->btnBackGoodsMag, ui->btnBackGoodsMag, false);
}

void KVRibbonSendOutMagDialog::on_btnCustomerMag_clicked()
{
    clickButton(ui->btnCustomerMag, ui->btnCustomerMag, false);
}

void KVRibbonSendOutMagDialog::on_btnQueryCount_clicked()
{
    clickButton(ui->btnQueryCount, ui->btnQueryCount, false);
}

void KVRibbonSendOutMagDialog::on_btnMain_clicked()
{
    // Leaving for the main page resets the current button: after the query and then this button,
    // the next showing opens the send goods page, not the query.
    clickButton(ui->btnMain, ui->btnSendGoodsMag, false);
}

void KVRibbonSendOutMagDialog::on_btnUnSendGoodsList_clicked()
{
    clickButton(ui->btnUnSendGoodsList, ui->btnUnSendGoodsList, false);
}

void KVRibbonSendOutMagDialog::on_btnLock_clicked()
{
    // The reset to send goods is stored only after the lock screen has closed.
    clickButton(ui->btnLock, ui->btnSendGoodsMag, false);
}

void KVRibbonSendOutMagDialog::on_btnCustomerAdvanceMoney_clicked()
{
    clickButton(ui->btnCustomerAdvanceMoney, ui->btnCustomerAdvanceMoney, false);
}
