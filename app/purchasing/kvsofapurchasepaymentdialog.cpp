/*
 * Books a payment to a supplier, limited by the money left on that supplier's account. Selecting a
 * supplier reads the balance, shows it and caps the amount box; the add button then checks
 * supplier, amount and payment type, asks, and calls KVSofaSupplierAccount::book(). The balance
 * shown only guides the input, since book() has the final word and may report a newer one. Success
 * closes the dialog and announces a refresh; the other outcomes leave it open.
 */
#include "kvsofapurchasepaymentdialog.h"
#include "ui_kvsofapurchasepaymentdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"
#include "kvsofasupplieraccount.h"
#include "kvsofasupplierlistdialog.h"
#include "kvwidgetpopupcombox.h"

namespace {
const int kMaxRemark = 500;
const double kMaxYuan = 1000000.0;
} // namespace

KVSofaPurchasePaymentDialog::KVSofaPurchasePaymentDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaPurchasePaymentDialog)
{
    ui->setupUi(this);
    m_supplierList = KVSofaSupplierListDialog::attachTo(this, ui->cmbSupplier);
    ui->cmbSupplier->setFocus();
    connect(ui->cmbSupplier, QOverload<int>::of(&KVWidgetPopupCombox::kvCurrentIndexChanged), this,
        &KVSofaPurchasePaymentDialog::onSupplierChanged);
    ui->btnAddPayment->setEnabled(false);
    KVDBGlobal::fillPaymentTypeCombo(ui->cmbPaymentType, -1, false);
    m_supplierList->querySuppliers(false, true, false);
    ui->dtPurchase->setDateTime(KVClock::currentDateTime());
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SupplierChanged, this,
        &KVSofaPurchasePaymentDialog::onSystemSuppliersChanged);
}

KVSofaPurchasePaymentDialog::~KVSofaPurchasePaymentDialog() { delete ui; }

void KVSofaPurchasePaymentDialog::onSystemSuppliersChanged() { m_supplierList->reloadSuppliers(); }

// Caps the amount as well as showing the balance. 123456 fen allows up to 1234.56 yuan, -500 fen
// allows 0, and 250000000 fen is held to kMaxYuan. The spin box lowers an amount already entered
// that exceeds the new maximum.
void KVSofaPurchasePaymentDialog::showBalance(qint64 balanceFen)
{
    // Exact yuan with two decimals; a balance below zero (old data) allows no payment at all.
    const double yuan = double(balanceFen) / 100.0;
    ui->spinBoxAmount->setMaximum(qBound(0.0, yuan, kMaxYuan));
    ui->lblAmountLeft->setText(tr("current supplier money left:%1yuan").arg(yuan, 0, 'f', 2));
}

// Without a supplier there is no balance to read, so the button and the label are reset and the
// method returns before the query.
void KVSofaPurchasePaymentDialog::onSupplierChanged(int index)
{
    if (index < 0) {
        ui->btnAddPayment->setEnabled(false);
        ui->lblAmountLeft->clear();
        return;
    }
    ui->btnAddPayment->setEnabled(true);
    showBalance(KVDBGlobal::getSupplierMoneyLeft(ui->cmbSupplier->getCurrentModelData(0).toInt()));
}

void KVSofaPurchasePaymentDialog::on_edtRemark_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kMaxRemark, ui->edtRemark, ui->lblLeftCharCount);
}

void KVSofaPurchasePaymentDialog::on_btnClose_clicked() { close(); }

void KVSofaPurchasePaymentDialog::on_btnAddPayment_clicked()
{
    const QString noSupplier = tr("cannot add payment,you should select a supplier.");
    const int supplierId = ui->cmbSupplier->getCurrentModelData(0).toInt();
    if (supplierId <= 0) {
        KVMessage::warning(this, tr("tip"), noSupplier);
        ui->cmbSupplier->setFocus();
        ui->cmbSupplier->showPopup();
        return;
    }
    // Whole fen, as book() takes them: 12.50 yuan becomes 1250. A balance of zero or less caps the
    // box at 0, and an amount of 0 goes no further than this check.
    const qint64 payment = KVGlobal::doubleToInt(ui->spinBoxAmount->value() * 100);
    if (payment == 0) {
        KVMessage::warning(this, tr("tip"), tr("input payment amount please."));
        ui->spinBoxAmount->setFocus();
        return;
    }
    const int paymentType
        = ui->cmbPaymentType->currentIndex() < 0 ? 0 : ui->cmbPaymentType->currentData(Qt::UserRole).toInt();
    if (paymentType < 1) {
        KVMessage::warning(this, tr("tip"), tr("select payment type please."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("payment cannot be modified.are you sure add payment?"))
        == QMessageBox::No)
        return;

    // The purchase amount and the purchase type are not set and keep Entry's defaults; that is
    // what sets a payment apart from a purchase.
    KVSofaSupplierAccount::Entry entry;
    entry.supplierId = supplierId;
    entry.time = ui->dtPurchase->dateTime();
    // Fills the goods text of the entry; being translated, it is stored in the language in use at
    // booking time.
    entry.goodsText = tr("payment to supplier");
    entry.paymentFen = payment;
    entry.paymentTypeId = paymentType;
    entry.remark = ui->edtRemark->toPlainText();
    // The balance is read again under the supplier's lock: another workstation may have paid
    // the same supplier since it was shown.
    const KVSofaSupplierAccount::Outcome outcome = KVSofaSupplierAccount::book(entry);
    switch (outcome.result) {
    case KVSofaSupplierAccount::Booked:
        close();
        KVDBGlobal::emitPurchaseListRefresh();
        break;
    case KVSofaSupplierAccount::AboveBalance:
        // Suppose 500.00 was shown, 300.00 was paid elsewhere and the user enters 400.00:
        // balanceBefore is 20000, so the cap and the entered amount both drop to 200.00. The
        // remaining input stays for another try.
        showBalance(outcome.balanceBefore);
        KVMessage::warning(this, tr("tip"),
            tr("payment is more than the money left.current supplier money left:%1yuan")
                .arg(double(outcome.balanceBefore) / 100.0, 0, 'f', 2));
        break;
    case KVSofaSupplierAccount::NoSupplier:
        KVMessage::warning(this, tr("tip"), noSupplier);
        m_supplierList->reloadSuppliers();
        ui->cmbSupplier->setCurrentIndex(-1);
        // Called by hand so that the button and the old balance do not outlast the cleared
        // selection.
        onSupplierChanged(-1);
        break;
    case KVSofaSupplierAccount::NoPurchaseType: // a payment has no type: cannot happen
    case KVSofaSupplierAccount::DatabaseError:
        KVDBGlobal::showSqlError(outcome.error, this);
        break;
    }
}
