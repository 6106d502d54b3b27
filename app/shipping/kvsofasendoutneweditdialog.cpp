#include "kvsofasendoutneweditdialog.h"
#include "ui_kvsofasendoutneweditdialog.h"

#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaglobal.h"
#include "kvsofaorders_p.h"
#include "kvsofasendoutdetaillistdialog.h"
#include "kvsofasendoutexpressnodialog.h"
#include "kvsofaprintsendout.h"
#include "kvsofasendoutrecvmoneydialog.h"
#include "kvwaitcursor.h"
#include "kvwidgetpopupcombox.h"

#include <QBoxLayout>
#include <QSqlQuery>
#include <QTimer>

KVSofaSendOutNewEditDialog::KVSofaSendOutNewEditDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSendOutNewEditDialog)
{
    ui->setupUi(this);
    ui->lblExpressNoChars->hide();
    m_detailList = new KVSofaSendOutDetailListDialog;
    ui->layoutDetailList->addWidget(m_detailList);
    // The lines take the height the form does not need.
    if (auto *outer = qobject_cast<QBoxLayout *>(layout()))
        outer->setStretchFactor(ui->layoutDetailList, 1);
    m_detailList->show();
    m_customers = KVSofaOrders::attachCustomerPopup(this, ui->cmbCustomer);
    connectCustomerBox(true);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_CustomerChanged, m_customers,
        &KVSofaCustomerListDialog::refreshCustomers);
}

KVSofaSendOutNewEditDialog::~KVSofaSendOutNewEditDialog()
{
    delete m_detailList;
    delete m_customers;
    delete ui;
}

void KVSofaSendOutNewEditDialog::connectCustomerBox(bool on)
{
    const auto signal = qOverload<int>(&KVWidgetPopupCombox::kvCurrentIndexChanged);
    if (on)
        connect(ui->cmbCustomer, signal, this, &KVSofaSendOutNewEditDialog::onCustomerChanged, Qt::UniqueConnection);
    else
        disconnect(ui->cmbCustomer, signal, this, &KVSofaSendOutNewEditDialog::onCustomerChanged);
}

void KVSofaSendOutNewEditDialog::setSendoutId(int sendoutId)
{
    m_sendoutId = sendoutId;
    RefreshNewSendOut();
    setWindowTitle(tr("edit sendout"));
}

bool KVSofaSendOutNewEditDialog::editFromOutside(int sendoutId, QWidget *parent)
{
    if (!KVDBGlobal::hasPower(QStringLiteral("sendgoodsmanager"))) {
        KVMessage::warning(parent, tr("tip"), tr("you has no power to do this."));
        return false;
    }
    KVSofaSendOutNewEditDialog editor(parent);
    editor.setSendoutId(sendoutId);
    editor.exec();
    return true;
}

void KVSofaSendOutNewEditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RefreshNewSendOut();
}

void KVSofaSendOutNewEditDialog::RefreshNewSendOut()
{
    KVWaitCursor wait;
    m_loading = true;
    QSqlQuery q(KVDBGlobal::database());
    const QString columns = QStringLiteral(
        "SELECT f_id, f_sendoutno, f_customerid, f_prices, f_moneyreceive, f_moneyleft, f_expressno, f_recvaddress, "
        "f_remark, f_state FROM t_sendouts WHERE ");
    bool ok;
    if (m_sendoutId < 1) {
        setWindowTitle(tr("new sendout"));
        ok = KVDBGlobal::execQuery(q, columns + QStringLiteral("f_userstate = ?"), { KVSofaGlobal::currentUserId() }, false);
    } else {
        ok = KVDBGlobal::execQuery(q, columns + QStringLiteral("f_id = ?"), { m_sendoutId }, false);
    }
    if (ok && q.next()) {
        m_sendoutId = q.value(0).toInt();
        const int customerId = q.value(2).toInt();
        const int state = q.value(9).toInt();
        connectCustomerBox(false);
        m_customers->setPinnedCustomerId(customerId);
        m_customers->refreshCustomers();
        if (!ui->cmbCustomer->setCurrentIndex(0, customerId))
            ui->cmbCustomer->setCurrentIndex(-1);
        connectCustomerBox(true);
        ui->lblSendOutPrices->setText(KVSofaGlobal::fenToYuanText(q.value(3).toLongLong()));
        ui->lblReceivedMoney->setText(KVSofaGlobal::fenToYuanText(q.value(4).toLongLong()));
        ui->lblMoneyLeft->setText(KVSofaGlobal::fenToYuanText(q.value(5).toLongLong()));
        ui->edtOrderNo->setText(q.value(1).toString());
        ui->edtRemark->setText(q.value(8).toString());
        ui->edtRecvAddress->setPlainText(q.value(7).toString());
        m_detailList->setSendout(m_sendoutId, customerId);
        ui->edtExpressNo->setPlainText(q.value(6).toString());
        ui->edtRecvAddress->setReadOnly(state != 1);
        ui->cmbCustomer->setEnabled(state == 1);
        ui->btnReceiveLeftMoney->setEnabled(KVDBGlobal::isSendoutAwaitingPayment(m_sendoutId));
        ui->btnSendOut->setEnabled(KVDBGlobal::sendoutHasDetails(m_sendoutId));
        ui->btnOK->setEnabled(true);
        ui->btnSavePrint->setEnabled(true);
        m_detailList->setEnabled(customerId > 0);
    } else {
        ui->btnSendOut->setEnabled(false);
        ui->btnOK->setEnabled(false);
        ui->btnReceiveLeftMoney->setEnabled(false);
        ui->btnSavePrint->setEnabled(false);
        wait.setToDefaultCursor();
        KVDBGlobal::showQueryError(q, this);
    }
    m_loading = false;
    // The user has no unfinished send-out: nothing to show. Closing from inside showEvent would
    // leave exec() running, so the close waits for the event loop.
    if (m_sendoutId == 0)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void KVSofaSendOutNewEditDialog::onCustomerChanged(int index)
{
    if (index < 0) {
        m_detailList->setEnabled(false);
        return;
    }
    const int customerId = ui->cmbCustomer->getCurrentModelData(0).toInt();
    if (!m_loading) {
        const int other = KVDBGlobal::getSQLIntValue(
            QStringLiteral("SELECT f_id FROM t_sendouts WHERE f_customerid = ? AND f_state = 1 AND f_id <> ? LIMIT 1"),
            QStringLiteral("f_id"), 0, { customerId, m_sendoutId });
        if (other > 0) {
            KVMessage::warning(this, tr("tip"), tr("current customer exist unsend sendout.cannot seleted."));
            ui->cmbCustomer->setCurrentIndex(-1);
            m_detailList->setEnabled(false);
            return;
        }
    }
    if (!saveSendout())
        return;
    ui->edtRecvAddress->setPlainText(ui->cmbCustomer->getCurrentModelData(5).toString());
    m_detailList->setSendout(m_sendoutId, customerId);
    m_detailList->setEnabled(true);
}

bool KVSofaSendOutNewEditDialog::saveSendout()
{
    if (m_sendoutId == 0)
        return false;
    const int customerId = ui->cmbCustomer->getCurrentModelData(0).toInt();
    if (customerId <= 0) {
        KVMessage::warning(this, tr("tip"), tr("you must select a customer."));
        return false;
    }
    QSqlQuery q(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(q,
            QStringLiteral("UPDATE t_sendouts SET f_customerid = ?, f_recvaddress = ?, f_remark = ?, f_userstate = 0 "
                           "WHERE f_id = ?"),
            { customerId, ui->edtRecvAddress->toPlainText().left(100), ui->edtRemark->text().left(50), m_sendoutId },
            false)) {
        KVDBGlobal::showQueryError(q, this);
        return false;
    }
    return true;
}

void KVSofaSendOutNewEditDialog::on_btnOK_clicked()
{
    if (saveSendout())
        accept();
}

void KVSofaSendOutNewEditDialog::on_btnSavePrint_clicked()
{
    ui->btnSavePrint->setEnabled(false);
    if (saveSendout()) {
        KVSofaPrintSendOut::chooseAndPrint(m_sendoutId, parentWidget() ? parentWidget() : this);
        accept();
    }
    ui->btnSavePrint->setEnabled(true);
}

void KVSofaSendOutNewEditDialog::on_btnSendOut_clicked()
{
    if (m_sendoutId < 1)
        return;
    if (!KVDBGlobal::sendoutHasDetails(m_sendoutId)) {
        KVMessage::warning(this, tr("tip"), tr("Cannot sendout sendout.may be have none detail."));
        return;
    }
    KVSofaSendOutExpressNODialog express(this);
    express.setSendoutId(m_sendoutId);
    if (express.exec() != QDialog::Accepted)
        return;
    QDateTime sendTime;
    const QString expressNo = express.expressInfo(sendTime);
    if (KVDBGlobal::setSendoutExpressNo(m_sendoutId, expressNo, sendTime)) {
        ui->edtExpressNo->setPlainText(expressNo);
        m_detailList->queryDetails(false);
    }
}

void KVSofaSendOutNewEditDialog::on_btnReceiveLeftMoney_clicked()
{
    if (m_sendoutId <= 0 || !KVDBGlobal::isSendoutAwaitingPayment(m_sendoutId))
        return;
    KVSofaSendoutRecvMoneyDialog receipt(this);
    receipt.setSendoutId(m_sendoutId);
    receipt.exec();
    RefreshNewSendOut();
}

void KVSofaSendOutNewEditDialog::on_edtExpressNo_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(100, ui->edtExpressNo, ui->lblExpressNoChars);
}

void KVSofaSendOutNewEditDialog::on_edtRecvAddress_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(100, ui->edtRecvAddress, ui->lblRecvAddressChars);
}
