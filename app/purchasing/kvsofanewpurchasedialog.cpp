/*
 * Collects one purchase from the user and hands it to KVSofaSupplierAccount::book(), whose outcome
 * decides what the form does next. Selecting a supplier enables the add button; the click handler
 * then checks supplier, type, amount and payment state in that order, stops at the first one
 * missing and asks for confirmation before booking. After a booking the form empties itself and
 * announces a refresh through KVDBGlobal. When the supplier or the type has vanished meanwhile,
 * that choice is read anew and the other input stays. Amounts are yuan in the spin box and fen
 * from the click handler on.
 */
#include "kvsofanewpurchasedialog.h"
#include "ui_kvsofanewpurchasedialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"
#include "kvsofasupplieraccount.h"
#include "kvsofasupplierlistdialog.h"
#include "kvsofatypepicker.h"

namespace {
const int kMaxRemark = 500;
}

KVSofaNewPurchaseDialog::KVSofaNewPurchaseDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaNewPurchaseDialog)
{
    // Also connects the on_ slots by widget and signal name, so renaming a widget or such a slot
    // breaks the link without a compile error.
    ui->setupUi(this);
    m_supplierList = KVSofaSupplierListDialog::attachTo(this, ui->cmbSupplier);
    ui->btnAddPurchase->setStyleSheet(QStringLiteral(
        "QPushButton {border: 0px solid #333333;padding: 4px; min-width: 20px; min-height: 16px;}"));
    connect(ui->cmbSupplier, QOverload<int>::of(&KVWidgetPopupCombox::kvCurrentIndexChanged), this,
        &KVSofaNewPurchaseDialog::onSupplierChanged);
    ui->btnAddPurchase->setEnabled(false);
    KVDBGlobal::fillPaymentTypeCombo(ui->cmbPaymentType, -1, false);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SupplierChanged, m_supplierList,
        &KVSofaSupplierListDialog::reloadSuppliers);
    m_typePicker = new KVSofaTypePicker(ui->cmbType, &KVDBGlobal::fillPurchaseTypeTree);
    KVInputBehaviours::installEnterSaves(this, ui->btnAddPurchase);
    // Stays last: it uses the supplier list and the type picker created above, and both pointers
    // are null until then.
    resetForm();
}

KVSofaNewPurchaseDialog::~KVSofaNewPurchaseDialog() { delete ui; }

void KVSofaNewPurchaseDialog::loadPurchaseTypes() { m_typePicker->reload(); }

void KVSofaNewPurchaseDialog::resetForm()
{
    // Queried before the index is set to -1 below, so the form ends with no supplier whatever the
    // query left selected.
    m_supplierList->querySuppliers(false, true, false);
    loadPurchaseTypes();
    ui->dtPurchase->setDateTime(KVClock::currentDateTime());
    ui->cmbSupplier->setCurrentIndex(-1);
    ui->edtRecvGoodsNO->clear();
    ui->spinBoxAmount->setValue(0);
    ui->edtRemark->clear();
    ui->cmbPaymentType->setCurrentIndex(-1);
    // Exclusive radio buttons refuse to be switched off one by one.
    for (QRadioButton* b : { ui->rbNotPay, ui->rbPayOK }) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    // Unchecking rbPayOK already gets here through its toggled signal; the explicit call covers a
    // form where it was off and nothing fired.
    showPaymentType();
    // A cleared box announces nothing: the button follows the box, not the last announcement.
    onSupplierChanged(ui->cmbSupplier->currentIndex());
}

void KVSofaNewPurchaseDialog::onSupplierChanged(int index) { ui->btnAddPurchase->setEnabled(index >= 0); }

// Hiding the combo does not clear it: a payment type picked before switching to unpaid stays
// there, but the click handler reads it only while rbPayOK is checked.
void KVSofaNewPurchaseDialog::showPaymentType()
{
    const bool paid = ui->rbPayOK->isChecked();
    ui->lblPaymentType->setVisible(paid);
    ui->cmbPaymentType->setVisible(paid);
}

void KVSofaNewPurchaseDialog::on_rbPayOK_toggled(bool) { showPaymentType(); }

void KVSofaNewPurchaseDialog::on_rbNotPay_toggled(bool) { showPaymentType(); }

void KVSofaNewPurchaseDialog::on_edtRemark_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kMaxRemark, ui->edtRemark, ui->lblLeftCharCount);
}

void KVSofaNewPurchaseDialog::on_btnAddPurchase_clicked()
{
    const QString noSupplier = tr("cannot add purchase,you should select a supplier.");
    // The button depends on the index alone, so the id is checked too: a value that is not a
    // number becomes 0 in toInt() and stops here.
    const int supplierId = ui->cmbSupplier->getCurrentModelData(0).toInt();
    if (supplierId <= 0) {
        KVMessage::warning(this, tr("tip"), noSupplier);
        ui->cmbSupplier->setFocus();
        ui->cmbSupplier->showPopup();
        return;
    }
    const int typeId = m_typePicker->currentTypeId();
    if (typeId == 0) {
        KVMessage::warning(this, tr("tip"), tr("select purchase type please."));
        ui->cmbType->showPopup();
        return;
    }
    // Yuan to fen. 19.99 * 100 is 1998.9999999999998 in floating point, so a bare cast would give
    // 1998 fen; keep the conversion in doubleToInt().
    const qint64 amount = KVGlobal::doubleToInt(ui->spinBoxAmount->value() * 100);
    if (amount == 0) {
        KVMessage::warning(this, tr("tip"), tr("input purchase amount please."));
        ui->spinBoxAmount->setFocus();
        ui->spinBoxAmount->selectAll();
        return;
    }
    // resetForm() leaves both buttons off, so the user decides each time; without this check an
    // undecided purchase would take the unpaid path below.
    if (!ui->rbPayOK->isChecked() && !ui->rbNotPay->isChecked()) {
        KVMessage::warning(this, tr("tip"), tr("select payment state please."));
        return;
    }
    KVSofaSupplierAccount::Entry entry;
    if (ui->rbPayOK->isChecked()) {
        // Paid at once means paid in full: 250 yuan gives 25000 for both paymentFen and amountFen.
        // Unpaid leaves the payment fields at Entry's defaults.
        entry.paymentFen = amount;
        entry.paymentTypeId = ui->cmbPaymentType->currentIndex() < 0
            ? 0
            : ui->cmbPaymentType->currentData(Qt::UserRole).toInt();
        if (entry.paymentTypeId < 1) {
            KVMessage::warning(this, tr("tip"), tr("select payment type please."));
            return;
        }
    }
    if (KVMessage::question(this, tr("confirm"), tr("purchase cannot be modified.are you sure add purchase?"))
        == QMessageBox::No)
        return;

    entry.supplierId = supplierId;
    entry.time = ui->dtPurchase->dateTime();
    entry.purchaseTypeId = typeId;
    entry.goodsText = ui->edtRecvGoodsNO->text();
    entry.amountFen = amount;
    entry.remark = ui->edtRemark->toPlainText();
    // The balance is read under the supplier's lock, after the question: another workstation
    // may have booked for the same supplier meanwhile.
    const KVSofaSupplierAccount::Outcome outcome = KVSofaSupplierAccount::book(entry);
    switch (outcome.result) {
    case KVSofaSupplierAccount::Booked:
        // Emptying the form also disables the button, so a second click cannot book the same
        // purchase again.
        resetForm();
        KVDBGlobal::emitPurchaseListRefresh();
        break;
    case KVSofaSupplierAccount::NoSupplier:
        // Deleted on another workstation after it was picked.
        KVMessage::warning(this, tr("tip"), noSupplier);
        m_supplierList->reloadSuppliers();
        ui->cmbSupplier->setCurrentIndex(-1);
        // Called by hand as in resetForm(); otherwise the button would stay enabled with no
        // supplier selected.
        onSupplierChanged(-1);
        break;
    case KVSofaSupplierAccount::NoPurchaseType:
        // Deleted on another workstation after it was picked.
        loadPurchaseTypes();
        // The reload left no type chosen, so another click stops at the type check until the user
        // picks one.
        KVMessage::warning(this, tr("tip"), tr("select purchase type please."));
        break;
    case KVSofaSupplierAccount::AboveBalance: // a purchase pays only itself: cannot happen
    case KVSofaSupplierAccount::DatabaseError:
        KVDBGlobal::showSqlError(outcome.error, this);
        break;
    }
}

void KVSofaNewPurchaseDialog::keyPressEvent(QKeyEvent* event)
{
    // The form sits inside the purchase page: Escape must not hide it.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
