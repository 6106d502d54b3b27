/*
 * Takes a payment for one send-out: setSendoutId reads its figures, the user types an amount and
 * an optional discount, and on_btnOK_clicked checks them and hands them to
 * KVSofaSendouts::bookReceipt. The database and the members hold fen, while the spin boxes show
 * yuan, so values are divided or multiplied by 100 on the way. The checks here work on figures
 * read when the form was loaded; bookReceipt decides again on the locked row, and its refusals
 * reuse the same messages. The dialog is accepted only when the booking is done.
 */
#include "kvsofasendoutrecvmoneydialog.h"
#include "ui_kvsofasendoutrecvmoneydialog.h"

#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofasendouts.h"
#include "kvsofaglobal.h"

#include <QSqlQuery>

KVSofaSendoutRecvMoneyDialog::KVSofaSendoutRecvMoneyDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSendoutRecvMoneyDialog)
{
    ui->setupUi(this);
    KVDBGlobal::fillPaymentTypeCombo(ui->cmbPaymentType, 0, true);
}

KVSofaSendoutRecvMoneyDialog::~KVSofaSendoutRecvMoneyDialog() { delete ui; }

void KVSofaSendoutRecvMoneyDialog::setSendoutId(int sendoutId)
{
    // The id is kept even when the query fails. On a fresh dialog m_customerId then stays 0, and
    // on_btnOK_clicked returns without booking.
    m_sendoutId = sendoutId;
    QSqlQuery q(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(q,
            QStringLiteral("SELECT so.f_sendoutno, so.f_prices, so.f_moneyreceive, so.f_moneyleft, so.f_moneyfree, "
                           "so.f_customerid, c.f_name FROM t_sendouts so "
                           "LEFT JOIN t_customers c ON c.f_id = so.f_customerid WHERE so.f_id = ?"),
            { sendoutId }))
        return;
    if (q.next()) {
        m_customerName = q.value(6).toString();
        ui->lblCustomerName->setText(m_customerName);
        ui->lblSendoutNO->setText(q.value(0).toString());
        ui->lblPrices->setText(KVSofaGlobal::fenToYuanText(q.value(1).toLongLong()));
        ui->lblReceivedMoney->setText(KVSofaGlobal::fenToYuanText(q.value(2).toLongLong()));
        m_moneyLeftFen = q.value(3).toLongLong();
        ui->lblLeftMoney->setText(KVSofaGlobal::fenToYuanText(m_moneyLeftFen));
        ui->lblHasFreeMoney->setText(KVSofaGlobal::fenToYuanText(q.value(4).toLongLong()));
        m_customerId = q.value(5).toInt();
        // An overpaid send-out has negative money left, which becomes a limit of 0; 12345 fen
        // gives 123.45. m_customerId is set before this because lowering a maximum can change the
        // spin box value and so run updateTodayReceipts.
        const double left = qMax<qint64>(0, m_moneyLeftFen) / 100.0;
        ui->sbRecvMoney->setMaximum(left);
        ui->sbFreeMoney->setMaximum(left);
        ui->sbFreeMoney->setValue(0);
    }
    const int advance = KVDBGlobal::getCustomerAdvanceMoney(m_customerId);
    if (advance < 1)
        ui->lblAdvanceMoneyCount->setText(tr("current customer none advance money left."));
    else
        ui->lblAdvanceMoneyCount->setText(
            tr("current customer advance money left:%1").arg(KVSofaGlobal::fenToYuanText(advance)));
    updateTodayReceipts();
}

void KVSofaSendoutRecvMoneyDialog::updateTodayReceipts()
{
    if (m_customerId <= 0)
        return;
    // Adds the amount being typed to today's receipts as a preview: 50000 fen received and 123.45
    // typed show 623.45.
    const qint64 todayFen = KVDBGlobal::getCustomerTodayReceipts(m_customerId)
        + KVGlobal::doubleToInt(ui->sbRecvMoney->value() * 100);
    ui->lblCustomerRecvToday->setText(tr("Customer %1 today recv money total:%2,big:%3")
                                          .arg(m_customerName, KVSofaGlobal::fenToYuanText(todayFen),
                                              KVGlobal::FenNumberToRemMinBi(quint64(qMax<qint64>(0, todayFen)), true)));
}

void KVSofaSendoutRecvMoneyDialog::on_btnSetLeftMoney_clicked() { ui->sbRecvMoney->setValue(m_moneyLeftFen / 100.0); }

void KVSofaSendoutRecvMoneyDialog::on_btnSetLeftMoneyFree_clicked()
{
    // The discount fills what the receipt leaves open: with 1000.00 left and 900.00 typed it
    // becomes 100.00. Money left below zero would give a negative rest, hence the 0.
    const double rest = m_moneyLeftFen / 100.0 - ui->sbRecvMoney->value();
    ui->sbFreeMoney->setValue(rest >= 0 ? rest : 0);
}

void KVSofaSendoutRecvMoneyDialog::on_sbRecvMoney_valueChanged(double) { updateTodayReceipts(); }

void KVSofaSendoutRecvMoneyDialog::on_cmbPaymentType_currentIndexChanged(int) { }

void KVSofaSendoutRecvMoneyDialog::on_sbFreeMoney_valueChanged(double) { }

void KVSofaSendoutRecvMoneyDialog::on_btnCancel_clicked() { reject(); }

void KVSofaSendoutRecvMoneyDialog::on_btnOK_clicked()
{
    if (m_sendoutId <= 0 || m_customerId <= 0)
        return;
    KVSofaSendouts::Receipt receipt;
    receipt.sendoutId = m_sendoutId;
    receipt.received = KVGlobal::doubleToInt(ui->sbRecvMoney->value() * 100);
    // A discount cannot be booked alone. With nothing left to pay the spin box maximum is 0, so
    // the attempt ends here too.
    if (receipt.received <= 0) {
        KVMessage::warning(this, tr("tip"), tr("receive money value cannot zero."));
        return;
    }
    receipt.discount = KVGlobal::doubleToInt(ui->sbFreeMoney->value() * 100);
    // An empty selection has index -1 and becomes type 0, which the next check refuses.
    receipt.paymentType = ui->cmbPaymentType->currentIndex() < 0 ? 0 : ui->cmbPaymentType->currentData().toInt();
    if (receipt.paymentType < 1) {
        KVMessage::warning(this, tr("tip"), tr("check receive money type please."));
        return;
    }
    auto shortOfAdvance = [this, &receipt](qint64 balance) {
        KVMessage::warning(this, tr("tip"),
            tr("customer current advance money is %1 yuan.less than %2yuan")
                .arg(KVSofaGlobal::fenToYuanText(balance), KVSofaGlobal::fenToYuanText(receipt.received)));
    };
    const qint64 advance = KVDBGlobal::getCustomerAdvanceMoney(m_customerId);
    // An early answer for payment from advance money (type 8). The balance can still change before
    // the booking, so bookReceipt may return AdvanceShort with the newer one.
    if (receipt.paymentType == 8 && advance < receipt.received) {
        shortOfAdvance(advance);
        return;
    }
    auto tooMuch = [this] {
        KVMessage::warning(this, tr("tip"), tr("Error! Free money add Recv Money large than Left money."));
    };
    // Both spin boxes are limited to the money left, but their sum is not: 95000 received and 6000
    // discount exceed 100000 left. The sum is taken in 64 bits so that it cannot overflow an int.
    if (qint64(receipt.received) + receipt.discount > m_moneyLeftFen) {
        tooMuch();
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure add recv money?")) != QMessageBox::Yes)
        return;
    receipt.remark = ui->edtRemark->text();
    ui->btnOK->setEnabled(false);
    qint64 balance = 0;
    const KVSofaSendouts::Result result = KVSofaSendouts::bookReceipt(receipt, &balance);
    ui->btnOK->setEnabled(true);
    // Any result but Done leaves the dialog open with the typed values.
    switch (result) {
    case KVSofaSendouts::Result::Done:
        accept();
        break;
    case KVSofaSendouts::Result::AdvanceShort:
        shortOfAdvance(balance);
        break;
    case KVSofaSendouts::Result::TooMuch:
        tooMuch();
        break;
    case KVSofaSendouts::Result::WrongState:
    case KVSofaSendouts::Result::Vanished:
        KVMessage::warning(this, tr("tip"), tr("the sendout is not waiting for payment any more."));
        break;
    default:
        break;
    }
}
