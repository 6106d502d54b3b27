/*
 * Ribbon page for orders, piece work, styles, customers and order queries that turns button clicks
 * into signals. Buttons are registered in the constructor with callbacks that emit, and the click
 * slots go through clickButton() of the base class. Showing the page again repeats the current
 * button, except on the very first show.
 */
#include "kvribbonorderworkdialog.h"
#include "ui_kvribbonorderworkdialog.h"

KVRibbonOrderWorkDialog::KVRibbonOrderWorkDialog(QWidget *parent)
    : KVRibbonPageBase(parent)
    , ui(new Ui::KVRibbonOrderWorkDialog)
{
    ui->setupUi(this);
    ui->btnHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/ordermanage.html"));
    addButton(ui->btnOrderMag, [this] { emit orderManager(); }, QStringLiteral("ordermanager"));
    addButton(ui->btnPieceWorkManager, [this] { emit pieceWorkManager(); }, QStringLiteral("pieceworkmanager"));
    addButton(ui->btnStyleMag, [this] { emit styleManager(); }, QStringLiteral("stylemanager"));
    addButton(ui->btnCustomerMag, [this] { emit customerManager(); }, QStringLiteral("customermanager"));
    addButton(ui->btnQueryCount, [this] { emit orderQueryManager(); }, QStringLiteral("orderquerycount"));
    addButton(ui->btnMain, [this] { emit sigMainPageClicked(); }, QString());
    addButton(ui->btnLock, [this] { emit sigLockClicked(); }, QString());
    // Sets the button that a later show starts from when nothing else has been clicked.
    setCurrentButton(ui->btnOrderMag);
}

KVRibbonOrderWorkDialog::~KVRibbonOrderWorkDialog()
{
    delete ui;
}

void KVRibbonOrderWorkDialog::showEvent(QShowEvent *event)
{
    KVRibbonPageBase::showEvent(event);
    // The first show comes with the main window right after login: the main page stays.
    static bool firstShow = true;
    // The flag is static, so it is shared by all instances: one show in the whole process is
    // skipped, not one for each page object. The base class has handled the event by then.
    if (firstShow) {
        firstShow = false;
        return;
    }
    repeatCurrentWhenDrawn();
}

void KVRibbonOrderWorkDialog::on_btnStyleMag_clicked()
{
    clickButton(ui->btnStyleMag, ui->btnStyleMag, false);
}

void KVRibbonOrderWorkDialog::on_btnCustomerMag_clicked()
{
    // Null as second argument, as for main page and lock; the remaining slots pass their own
    // button.
    clickButton(ui->btnCustomerMag, nullptr, false);
}

void KVRibbonOrderWorkDialog::on_btnOrderMag_clicked()
{
    clickButton(ui->btnOrderMag, ui->btnOrderMag, false);
}

void KVRibbonOrderWorkDialog::on_btnPieceWorkManager_clicked()
{
    clickButton(ui->btnPieceWorkManager, ui->btnPieceWorkManager, false);
}

void KVRibbonOrderWorkDialog::on_btnQueryCount_clicked()
{
    clickButton(ui->btnQueryCount, ui->btnQueryCount, false);
}

void KVRibbonOrderWorkDialog::on_btnMain_clicked()
{
    clickButton(ui->btnMain, nullptr, false);
}

void KVRibbonOrderWorkDialog::on_btnLock_clicked()
{
    // Every slot of this page passes false last, where the account page passes true.
    clickButton(ui->btnLock, nullptr, false);
}
