/*
 * Edits the head of a send-out (customer, address, remark) around an embedded list of its lines,
 * and starts shipping, printing and receiving money from there. RefreshNewSendOut() loads the
 * whole form, while refreshFigures() updates only the money and the controls that depend on the
 * state, so typed text survives. Choosing a customer saves the head at once through saveSendout(),
 * which is why the combo box is disconnected while the form is being loaded. The other actions
 * work on m_sendoutId, which must hold a stored send-out.
 */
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
#include "kvsofasendouts.h"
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
    // Created without a parent and deleted in the destructor, as is the customer list below.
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
    // Lines, receipts and returns booked from this form (or elsewhere) recompute the send-out:
    // its money and the buttons that depend on its state follow.
    connect(KVDBGlobal::instance(), &KVDBGlobal::onSendoutNeedRefresh, this,
        &KVSofaSendOutNewEditDialog::onSendoutMoneyChanged);
}

KVSofaSendOutNewEditDialog::~KVSofaSendOutNewEditDialog()
{
    delete m_detailList;
    delete m_customers;
    delete ui;
}

// Switches the reaction to customer changes off while code sets the box, since onCustomerChanged()
// would save the head and replace the address. The unique connection keeps a repeated call with
// true from running the slot twice per change.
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

// Returns true once the editor has been opened, even if the user then cancels it; false means the
// user lacks the power and has been told so.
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
    // This load fills the form for a new send-out, where setSendoutId() is not called.
    RefreshNewSendOut();
}

// Loads the send-out with the known id, or, without one, the row whose f_userstate holds the
// current user's id. The id found is kept, so later calls read the same row by f_id even if its
// f_userstate changes.
void KVSofaSendOutNewEditDialog::RefreshNewSendOut()
{
    KVWaitCursor wait;
    // Makes onSendoutMoneyChanged() ignore refresh signals that arrive while the form is half
    // filled.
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
        // Set before showFigures(), which asks the database about m_sendoutId to decide on its
        // buttons.
        m_sendoutId = q.value(0).toInt();
        const int customerId = q.value(2).toInt();
        const int state = q.value(9).toInt();
        connectCustomerBox(false);
        // Pinned before the refresh so that the list is read with this customer; if the lookup by
        // id still finds nothing, the box is left empty.
        m_customers->setPinnedCustomerId(customerId);
        m_customers->refreshCustomers();
        if (!ui->cmbCustomer->setCurrentIndex(0, customerId))
            ui->cmbCustomer->setCurrentIndex(-1);
        connectCustomerBox(true);
        showFigures(q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toLongLong(), state);
        ui->edtOrderNo->setText(q.value(1).toString());
        ui->edtRemark->setText(q.value(8).toString());
        ui->edtRecvAddress->setPlainText(q.value(7).toString());
        m_detailList->setSendout(m_sendoutId, customerId);
        ui->edtExpressNo->setPlainText(q.value(6).toString());
        ui->btnOK->setEnabled(true);
        ui->btnSavePrint->setEnabled(true);
        // Lines can be worked on only once the send-out has a customer.
        m_detailList->setEnabled(customerId > 0);
    } else {
        // Covers a failed query as well as a missing row. A form that already had an id stays open
        // with these buttons disabled; one without an id is closed at the end.
        ui->btnSendOut->setEnabled(false);
        ui->btnOK->setEnabled(false);
        ui->btnReceiveLeftMoney->setEnabled(false);
        ui->btnSavePrint->setEnabled(false);
        // The normal cursor has to be back before the error box opens, as wait lives until the
        // method returns.
        wait.setToDefaultCursor();
        KVDBGlobal::showQueryError(q, this);
    }
    m_loading = false;
    // The user has no unfinished send-out: nothing to show. Closing from inside showEvent would
    // leave exec() running, so the close waits for the event loop.
    if (m_sendoutId == 0)
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Saves the new customer at once and only then points the line list at it, so the list does not
// show a customer the database has refused. After a failed save the address stays as it was.
void KVSofaSendOutNewEditDialog::onCustomerChanged(int index)
{
    if (index < 0) {
        m_detailList->setEnabled(false);
        return;
    }
    const int customerId = ui->cmbCustomer->getCurrentModelData(0).toInt();
    if (!saveSendout())
        return;
    // Filled in after the save, so the customer's address is stored by the next save of the head.
    ui->edtRecvAddress->setPlainText(ui->cmbCustomer->getCurrentModelData(5).toString());
    m_detailList->setSendout(m_sendoutId, customerId);
    m_detailList->setEnabled(true);
}

// Stores customer, address and remark, and returns true only on Done. The other results leave the
// form consistent with the database or the box empty, so callers just stop on false.
bool KVSofaSendOutNewEditDialog::saveSendout()
{
    if (m_sendoutId == 0)
        return false;
    KVSofaSendouts::Header header;
    header.sendoutId = m_sendoutId;
    header.customerId = ui->cmbCustomer->getCurrentModelData(0).toInt();
    if (header.customerId <= 0) {
        KVMessage::warning(this, tr("tip"), tr("you must select a customer."));
        return false;
    }
    header.recvAddress = ui->edtRecvAddress->toPlainText();
    header.remark = ui->edtRemark->text();
    switch (KVSofaSendouts::saveHeader(header)) {
    case KVSofaSendouts::Result::Done:
        return true;
    case KVSofaSendouts::Result::CustomerBusy:
        KVMessage::warning(this, tr("tip"), tr("current customer exist unsend sendout.cannot seleted."));
        // Emptying the box runs onCustomerChanged() with -1, which saves nothing, so this does not
        // come back here.
        ui->cmbCustomer->setCurrentIndex(-1);
        m_detailList->setEnabled(false);
        return false;
    case KVSofaSendouts::Result::WrongState:
        // Shipped on another workstation after this form was loaded: its customer stays.
        KVMessage::warning(this, tr("tip"), tr("the sendout has been sent out; its customer cannot be changed."));
        RefreshNewSendOut();
        return false;
    case KVSofaSendouts::Result::Vanished:
        KVMessage::warning(this, tr("tip"), tr("the sendout or its customer does not exist any more."));
        RefreshNewSendOut();
        return false;
    default:
        return false; // the error box was shown
    }
}

void KVSofaSendOutNewEditDialog::on_btnOK_clicked()
{
    if (saveSendout())
        accept();
}

void KVSofaSendOutNewEditDialog::on_btnSavePrint_clicked()
{
    // Disabled while the save and the print choice run, so that a second click cannot start them
    // again.
    ui->btnSavePrint->setEnabled(false);
    if (saveSendout()) {
        // The form closes after this whatever came of the printing, since the save has already
        // succeeded.
        KVSofaPrintSendOut::chooseAndPrint(m_sendoutId, parentWidget() ? parentWidget() : this);
        accept();
    }
    ui->btnSavePrint->setEnabled(true);
}

void KVSofaSendOutNewEditDialog::on_btnSendOut_clicked()
{
    if (m_sendoutId < 1)
        return;
    QString expressNo;
    switch (KVSofaSendOutExpressNODialog::shipSendout(m_sendoutId, this, &expressNo)) {
    case KVSofaSendOutExpressNODialog::Outcome::Shipped:
        // The typed fields are not saved here and stay as they are; what the new state allows
        // (receiving money, no other customer) follows at once.
        ui->edtExpressNo->setPlainText(expressNo);
        refreshFigures();
        m_detailList->queryDetails(false);
        break;
    case KVSofaSendOutExpressNODialog::Outcome::Refused:
        // Cancelled, emptied or finished on another workstation: show what is stored now.
        refreshFigures();
        m_detailList->queryDetails(true);
        break;
    // Cancelled and Failed leave the form as it is.
    default:
        break;
    }
}

void KVSofaSendOutNewEditDialog::on_btnReceiveLeftMoney_clicked()
{
    if (m_sendoutId <= 0)
        return;
    // Asked again on the click, because the button shows the state of the last refresh and the
    // payment may have changed since.
    if (!KVDBGlobal::isSendoutAwaitingPayment(m_sendoutId)) {
        KVMessage::warning(this, tr("tip"), tr("the sendout is not waiting for payment."));
        refreshFigures();
        return;
    }
    KVSofaSendoutRecvMoneyDialog receipt(this);
    receipt.setSendoutId(m_sendoutId);
    receipt.exec();
    // Runs whether or not money was booked, and reloads the text fields along with the figures.
    RefreshNewSendOut();
}

void KVSofaSendOutNewEditDialog::onSendoutMoneyChanged(int sendoutId)
{
    // The signal is shared by all send-outs, so other ids are skipped, as is a form that has no
    // send-out yet.
    if (sendoutId == m_sendoutId && m_sendoutId > 0 && !m_loading)
        refreshFigures();
}

// Reads only money and state, leaving remark, address and customer as typed. If the query fails or
// the row is gone, the old figures stay on screen.
void KVSofaSendOutNewEditDialog::refreshFigures()
{
    QSqlQuery q(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(q,
            QStringLiteral("SELECT f_prices, f_moneyreceive, f_moneyleft, f_state FROM t_sendouts WHERE f_id = ?"),
            { m_sendoutId }))
        return;
    if (q.next())
        showFigures(q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toInt());
}

// Takes amounts in fen. Customer and address can be changed only in state 1, while the two buttons
// follow fresh database checks rather than the state passed in.
void KVSofaSendOutNewEditDialog::showFigures(qint64 pricesFen, qint64 receivedFen, qint64 leftFen, int state)
{
    ui->lblSendOutPrices->setText(KVSofaGlobal::fenToYuanText(pricesFen));
    ui->lblReceivedMoney->setText(KVSofaGlobal::fenToYuanText(receivedFen));
    ui->lblMoneyLeft->setText(KVSofaGlobal::fenToYuanText(leftFen));
    ui->edtRecvAddress->setReadOnly(state != 1);
    ui->cmbCustomer->setEnabled(state == 1);
    ui->btnReceiveLeftMoney->setEnabled(KVDBGlobal::isSendoutAwaitingPayment(m_sendoutId));
    ui->btnSendOut->setEnabled(KVDBGlobal::sendoutHasDetails(m_sendoutId));
}

void KVSofaSendOutNewEditDialog::on_edtExpressNo_textChanged()
{
    // Runs for text set by code as well as for typing, so a loaded express text passes the same
    // limit of 100.
    KVSofaGlobal::limitPlainTextLength(100, ui->edtExpressNo, ui->lblExpressNoChars);
}

void KVSofaSendOutNewEditDialog::on_edtRecvAddress_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(100, ui->edtRecvAddress, ui->lblRecvAddressChars);
}
