/*
 * Turns clicks on the buttons of one ribbon page into signals that other parts of the program can
 * connect to. The constructor hands each button to the base class together with a callback that
 * emits its signal. The click slots emit nothing themselves; they pass the button to clickButton()
 * of the base class.
 */
#include "kvribbonaccountmagdialog.h"
#include "ui_kvribbonaccountmagdialog.h"

KVRibbonAccountMagDialog::KVRibbonAccountMagDialog(QWidget *parent)
    : KVRibbonPageBase(parent)
    , ui(new Ui::KVRibbonAccountMagDialog)
{
    // Has to come first: it creates the buttons registered below and connects the on_..._clicked
    // slots by object name.
    ui->setupUi(this);
    addButton(ui->btnForwardAccountMag, [this] { emit forwardAccountMagClicked(); }, QStringLiteral("borrowdeductmag"));
    addButton(ui->btnSalaryMag, [this] { emit salaryManagerClicked(); }, QStringLiteral("salarymanagement"));
    addButton(ui->btnAddAccount, [this] { emit addAccountClicked(); }, QStringLiteral("addaccount"));
    addButton(ui->btnStaffMag, [this] { emit staffManagerClicked(); }, QStringLiteral("staffmanagement"));
    addButton(ui->btnWorkTypeManager, [this] { emit workTypeManagerClicked(); }, QStringLiteral("worktypemanagment"));
    addButton(ui->btnAccountTypeMag, [this] { emit accountTypeManagerClicked(); }, QStringLiteral("accounttypemanagement"));
    addButton(ui->btnAccountQuery, [this] { emit accountQueryClicked(); }, QStringLiteral("accountquery"));
    addButton(ui->btnCostAccounting, [this] { emit costAccountingClicked(); }, QStringLiteral("costaccounting"));
    addButton(ui->btnMain, [this] { emit sigMainPageClicked(); }, QString());
    addButton(ui->btnLock, [this] { emit sigLockClicked(); }, QString());
    // Runs after the registrations, so the starting button is already known to the base class.
    setCurrentButton(ui->btnForwardAccountMag);
}

KVRibbonAccountMagDialog::~KVRibbonAccountMagDialog()
{
    // Frees only the struct of pointers; the widgets are children of this dialog and go with it.
    delete ui;
}

void KVRibbonAccountMagDialog::showEvent(QShowEvent *event)
{
    KVRibbonPageBase::showEvent(event);
    // Called on every show, the first one included, unlike the order page, which skips its first.
    repeatCurrentWhenDrawn();
}

void KVRibbonAccountMagDialog::on_btnAddAccount_clicked()
{
    // The second argument is null here, as for account types, work types, main page and lock; the
    // other five slots pass their own button.
    clickButton(ui->btnAddAccount, nullptr, true);
}

void KVRibbonAccountMagDialog::on_btnSalaryMag_clicked()
{
    clickButton(ui->btnSalaryMag, ui->btnSalaryMag, true);
}

void KVRibbonAccountMagDialog::on_btnAccountQuery_clicked()
{
    clickButton(ui->btnAccountQuery, ui->btnAccountQuery, true);
}

void KVRibbonAccountMagDialog::on_btnStaffMag_clicked()
{
    clickButton(ui->btnStaffMag, ui->btnStaffMag, true);
}

void KVRibbonAccountMagDialog::on_btnAccountTypeMag_clicked()
{
    clickButton(ui->btnAccountTypeMag, nullptr, true);
}

void KVRibbonAccountMagDialog::on_btnForwardAccountMag_clicked()
{
    clickButton(ui->btnForwardAccountMag, ui->btnForwardAccountMag, true);
}

void KVRibbonAccountMagDialog::on_btnWorkTypeManager_clicked()
{
    clickButton(ui->btnWorkTypeManager, nullptr, true);
}

void KVRibbonAccountMagDialog::on_btnCostAccounting_clicked()
{
    clickButton(ui->btnCostAccounting, ui->btnCostAccounting, true);
}

void KVRibbonAccountMagDialog::on_btnMain_clicked()
{
    clickButton(ui->btnMain, nullptr, true);
}

void KVRibbonAccountMagDialog::on_btnLock_clicked()
{
    clickButton(ui->btnLock, nullptr, true);
}
