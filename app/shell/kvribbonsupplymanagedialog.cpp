/*
 * Ties the buttons of the supply page to signals, permissions and the function repeated on
 * showing. Clicks go through clickButton of the base class, and only the supply list and the query
 * ever become the current function. The other buttons leave the current one untouched.
 */
#include "kvribbonsupplymanagedialog.h"
#include "ui_kvribbonsupplymanagedialog.h"

KVRibbonSupplyManageDialog::KVRibbonSupplyManageDialog(QWidget *parent)
    : KVRibbonPageBase(parent)
    , ui(new Ui::KVRibbonSupplyManageDialog)
{
    ui->setupUi(this);
    ui->btnHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/supplymanage.html"));
    addButton(ui->btnSupplyMag, [this] { emit onSupplyManage(); }, QStringLiteral("supplymanager"));
    addButton(ui->btnPurchasePayment, [this] { emit onPurchasePayment(); }, QStringLiteral("purchasepayment"));
    addButton(ui->btnSupplierMag, [this] { emit onSupplierManage(); }, QStringLiteral("suppliermanager"));
    addButton(ui->btnPurchaseTypeMag, [this] { emit onPurchaseTypeManage(); }, QStringLiteral("purchasetypemanager"));
    addButton(ui->btnQueryCount, [this] { emit onPurchaseQueryManage(); }, QStringLiteral("supplyquery"));
    addButton(ui->btnMain, [this] { emit sigMainPageClicked(); }, QString());
    addButton(ui->btnLock, [this] { emit sigLockClicked(); }, QString());
    setCurrentButton(ui->btnSupplyMag);
}

KVRibbonSupplyManageDialog::~KVRibbonSupplyManageDialog()
{
    delete ui;
}

void KVRibbonSupplyManageDialog::showEvent(QShowEvent *event)
{
    KVRibbonPageBase::showEvent(event);
    repeatCurrentWhenDrawn();
}

void KVRibbonSupplyManageDialog::on_btnSupplyMag_clicked()
{
    clickButton(ui->btnSupplyMag, ui->btnSupplyMag, false);
}

void KVRibbonSupplyManageDialog::on_btnSupplierMag_clicked()
{
    // Null keeps the current button: the supplier function is a modal dialog in MainWindow, and
    // making it current would pop it up again at every showing of the page.
    clickButton(ui->btnSupplierMag, nullptr, false);
}

void KVRibbonSupplyManageDialog::on_btnQueryCount_clicked()
{
    clickButton(ui->btnQueryCount, ui->btnQueryCount, false);
}

void KVRibbonSupplyManageDialog::on_btnPurchaseTypeMag_clicked()
{
    clickButton(ui->btnPurchaseTypeMag, nullptr, false);
}

void KVRibbonSupplyManageDialog::on_btnPurchasePayment_clicked()
{
    clickButton(ui->btnPurchasePayment, nullptr, false);
}

void KVRibbonSupplyManageDialog::on_btnMain_clicked()
{
    // The current button survives a visit to the main page: after the query and then this button,
    // the next showing brings the query back.
    clickButton(ui->btnMain, nullptr, false);
}

void KVRibbonSupplyManageDialog::on_btnLock_clicked()
{
    clickButton(ui->btnLock, nullptr, false);
}
