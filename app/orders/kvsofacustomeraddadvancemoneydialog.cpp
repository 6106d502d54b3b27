/*
 * Takes one advance payment or deduction from the user and books it. A customer picked in the
 * drop-down enables the button; the click handler then checks customer, amount, balance and
 * payment type in turn, asks for confirmation and calls KVSofaAdvanceMoney::book(). A stored
 * booking empties the form and announces the new row, while a refusal or an error shows a message
 * and leaves the input in place. m_timeChosen decides whether the booking carries the field's time
 * or the clock's.
 */
#include "kvsofacustomeraddadvancemoneydialog.h"
#include "ui_kvsofacustomeraddadvancemoneydialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvsofaadvancemoney.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaglobal.h"
#include "kvsofaorders_p.h"

#include <QLineEdit>

namespace {
// Same limit as in kvsofaadvancemoney.cpp, which cuts the remark when booking; a larger value here
// would let the user type text that is then dropped.
const int kMaxRemark = 255;
}

KVSofaCustomerAddAdvanceMoneyDialog::KVSofaCustomerAddAdvanceMoneyDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaCustomerAddAdvanceMoneyDialog)
{
    // setupUi also connects the slots named on_widget_signal by object name, so renaming a slot or
    // a widget breaks its link.
    ui->setupUi(this);
    m_customerList = KVSofaOrders::attachCustomerPopup(this, ui->cmbCustomer);
    connect(ui->cmbCustomer, QOverload<int>::of(&KVWidgetPopupCombox::kvCurrentIndexChanged), this,
        &KVSofaCustomerAddAdvanceMoneyDialog::onCustomerChanged);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_CustomerChanged, this,
        &KVSofaCustomerAddAdvanceMoneyDialog::onSystemCustomerChanged);
    m_customerList->refreshCustomers();
    ui->btnAddAdvanceMoney->setEnabled(false);
    KVDBGlobal::fillPaymentTypeCombo(ui->cmbPaymentType, -1, false);
    resetForm();
}

KVSofaCustomerAddAdvanceMoneyDialog::~KVSofaCustomerAddAdvanceMoneyDialog() { delete ui; }

void KVSofaCustomerAddAdvanceMoneyDialog::resetForm()
{
    m_customerList->refreshCustomers();
    {
        const QSignalBlocker blocker(ui->dtPurchase);
        ui->dtPurchase->setDateTime(KVClock::currentDateTime());
    }
    m_timeChosen = false;
    ui->cmbCustomer->setCurrentIndex(-1);
    // Moving from a negative amount to 0 also brings back the wording for adding, through
    // on_spinBoxAmount_valueChanged.
    ui->spinBoxAmount->setValue(0);
    ui->edtRemark->clear();
    ui->cmbPaymentType->setCurrentIndex(-1);
    // A cleared box announces nothing: the button follows the box, not the last announcement.
    onCustomerChanged(ui->cmbCustomer->currentIndex());
}

void KVSofaCustomerAddAdvanceMoneyDialog::on_dtPurchase_dateTimeChanged(const QDateTime&)
{
    // The signal does not tell a user's edit from a change by code, so code that sets the field
    // must block its signals, as resetForm does.
    m_timeChosen = true;
}

void KVSofaCustomerAddAdvanceMoneyDialog::onSystemCustomerChanged()
{
    m_customerList->refreshCustomers();
    // Dropping the choice makes the user pick a customer from the refreshed list; amount and
    // remark stay as typed.
    ui->cmbCustomer->setCurrentIndex(-1);
    onCustomerChanged(ui->cmbCustomer->currentIndex());
}

void KVSofaCustomerAddAdvanceMoneyDialog::onCustomerChanged(int index)
{
    ui->btnAddAdvanceMoney->setEnabled(index >= 0);
}

void KVSofaCustomerAddAdvanceMoneyDialog::on_spinBoxAmount_valueChanged(double value)
{
    if (value < 0) {
        ui->btnAddAdvanceMoney->setText(tr("Add Dec Advance Money"));
        ui->lblAdvanceAmount->setText(tr("Dec Advance Amount:"));
    } else {
        ui->btnAddAdvanceMoney->setText(tr("Add Advance Money"));
        ui->lblAdvanceAmount->setText(tr("Advance Amount:"));
    }
}

void KVSofaCustomerAddAdvanceMoneyDialog::on_edtRemark_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kMaxRemark, ui->edtRemark, ui->lblLeftCharCount);
}

void KVSofaCustomerAddAdvanceMoneyDialog::on_btnHelp_clicked()
{
    KVMessage::information(
        this, tr("tip"), tr("deduct when amount less than zero.advance add when amount more than zero."));
}

void KVSofaCustomerAddAdvanceMoneyDialog::on_btnAddAdvanceMoney_clicked()
{
    const int customerId = ui->cmbCustomer->getCurrentModelData(0).toInt();
    if (customerId <= 0) {
        KVMessage::warning(this, tr("tip"), tr("cannot add advance money,you should select a customer."));
        ui->cmbCustomer->setFocus();
        ui->cmbCustomer->showPopup();
        return;
    }
    // The field is in whole units, the books in fen: 12.5 gives 1250, -3 gives -300.
    const int amount = KVGlobal::doubleToInt(ui->spinBoxAmount->value() * 100);
    if (amount == 0) {
        KVMessage::warning(this, tr("tip"), tr("input advance amount please."));
        ui->spinBoxAmount->setFocus();
        ui->spinBoxAmount->selectAll();
        return;
    }
    const QString belowZero = tr("advance money less than zero after add this.cannot add advance money.");
    // Widened to 64 bits so that the sum cannot overflow an int. A balance of 500 fen and an
    // amount of -800 give -300 and stop here, before any confirmation is asked.
    if (qint64(KVDBGlobal::getCustomerAdvanceMoney(customerId)) + amount < 0) {
        KVMessage::warning(this, tr("tip"), belowZero);
        return;
    }
    // With nothing selected the type becomes 0, which the test below refuses.
    const int paymentType
        = ui->cmbPaymentType->currentIndex() < 0 ? 0 : ui->cmbPaymentType->currentData(Qt::UserRole).toInt();
    if (paymentType < 1) {
        KVMessage::warning(this, tr("tip"), tr("select payment type please."));
        return;
    }
    // A deduction is confirmed twice, once for its sign and once because a booking is final; a
    // payment skips the first question.
    if (amount < 0
        && KVMessage::question(
               this, tr("confirm"), tr("advance amount less than zero.are you sure add advance money?"))
            == QMessageBox::No)
        return;
    if (KVMessage::question(
            this, tr("confirm"), tr("advance cannot be modified.are you sure add advance money?"))
        == QMessageBox::No)
        return;

    KVSofaAdvanceMoney::Entry entry;
    entry.customerId = customerId;
    entry.amountFen = amount;
    entry.advanceTime = m_timeChosen ? ui->dtPurchase->dateTime() : KVClock::currentDateTime();
    entry.paymentTypeId = paymentType;
    entry.remark = ui->edtRemark->toPlainText();
    // The balance is checked again under the customer's lock: another workstation may have
    // booked since the check above.
    const KVSofaAdvanceMoney::Outcome outcome = KVSofaAdvanceMoney::book(entry);
    switch (outcome.result) {
    case KVSofaAdvanceMoney::Booked:
        resetForm();
        KVDBGlobal::emitAdvanceMoneyListRefresh();
        break;
    case KVSofaAdvanceMoney::BelowZero:
        KVMessage::warning(this, tr("tip"), belowZero);
        break;
    case KVSofaAdvanceMoney::NoCustomer:
        KVMessage::warning(this, tr("tip"), tr("cannot add advance money,you should select a customer."));
        break;
    case KVSofaAdvanceMoney::DatabaseError:
        KVDBGlobal::showSqlError(outcome.error, this);
        break;
    }
}

void KVSofaCustomerAddAdvanceMoneyDialog::keyPressEvent(QKeyEvent* event)
{
    // The form sits inside the advance-money page: Escape must not hide it.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
