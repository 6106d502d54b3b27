/*
 * Edits one line of a production order, or asks for a number of new ones, and hands the result to
 * KVSofaOrders for storing. setOrderDetail comes first: it keeps the order and line ids, and the
 * line id decides there whether the form is filled from the database or set up for new lines. A
 * save checks the form, packs it with those two ids into a Lines record and closes the dialog when
 * the store reports Done; otherwise the form stays open for another try, except when the edited
 * line itself is gone.
 */
#include "kvsofaorderdetaileditdialog.h"
#include "ui_kvsofaorderdetaileditdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofacustomermanagerdialog.h"
#include "kvsofaglobal.h"
#include "kvsofaorders.h"
#include "kvsofaorders_p.h"
#include "kvwaitcursor.h"

#include <QSqlQuery>

namespace {
const int kRemarkChars = 50;
} // namespace

KVSofaOrderDetailEditDialog::KVSofaOrderDetailEditDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaOrderDetailEditDialog)
{
    ui->setupUi(this);
    m_customerList = KVSofaOrders::attachCustomerPopup(this, ui->cmbOrderCustomer);
    KVDBGlobal::fillPrincessDirectionCombo(ui->cmbPricessDirection, true, false, 0);
    // No side is preselected until setOrderDetail refills the box; on_btnSave_clicked refuses an
    // index below 0.
    ui->cmbPricessDirection->setCurrentIndex(-1);
    KVInputBehaviours::installEnterSaves(this, ui->btnSave);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_CustomerChanged, m_customerList,
            &KVSofaCustomerListDialog::refreshCustomers);
    ui->cmbOrderCustomer->setFocus();
}

KVSofaOrderDetailEditDialog::~KVSofaOrderDetailEditDialog()
{
    // Goes before the combo box it is attached to: delete ui frees just the struct of pointers,
    // and the widgets themselves die later with the QDialog base.
    delete m_customerList;
    delete ui;
}

void KVSofaOrderDetailEditDialog::setOrderDetail(int orderId, int lineId, bool bReadOnly)
{
    // Both ids are kept even when the order id is refused; with an id of 0 or less
    // on_btnSave_clicked then does nothing.
    m_orderId = orderId;
    m_lineId = lineId;
    if (orderId <= 0)
        return;
    KVWaitCursor wait;
    QSqlQuery order(KVDBGlobal::database());
    KVDBGlobal::execQuery(order, QStringLiteral("select f_orderno from t_orders where f_id=?"), { orderId }, false);
    if (!order.next()) {
        wait.setToDefaultCursor();
        KVDBGlobal::showQueryError(order, this);
        return;
    }
    ui->lblOrderInfo->setText(tr("Order NO:") + order.value(0).toString());

    if (lineId > 0) {
        ui->sbNumber->setReadOnly(true);
        setWindowTitle(tr("Edit Order Detail"));
        QSqlQuery line(KVDBGlobal::database());
        KVDBGlobal::execQuery(line,
                              QStringLiteral("select f_detailno, f_number, f_customerid, f_princessdirection, "
                                             "f_workcomplete, f_remark from t_orderdetail where f_id=?"),
                              { lineId }, false);
        if (line.next()) {
            ui->edtDetailNO->setText(line.value(0).toString());
            ui->sbNumber->setValue(line.value(1).toInt());
            ui->edtRemark->setPlainText(line.value(5).toString());
            const int direction = line.value(3).toInt();
            // Directions 2 and 3 are the pair that may be mixed in one order, so a line with
            // either fills the box with the third argument true; a line with direction 1 passes
            // false and 1.
            KVDBGlobal::fillPrincessDirectionCombo(ui->cmbPricessDirection, false, direction == 2 || direction == 3,
                                                   direction);
            const int customerId = line.value(2).toInt();
            // The id is pinned before the refresh and selected after it, so that the selection
            // works on the reloaded list.
            m_customerList->setPinnedCustomerId(customerId);
            m_customerList->refreshCustomers();
            ui->cmbOrderCustomer->setCurrentIndex(0, customerId);
            // A work state other than 0 locks the customer and the side; the remark stays
            // editable.
            if (line.value(4).toInt() != 0) {
                ui->cmbPricessDirection->setEnabled(false);
                ui->cmbOrderCustomer->setEnabled(false);
            }
        } else {
            wait.setToDefaultCursor();
            KVDBGlobal::showQueryError(line, this);
        }
    } else {
        // 0 can be entered but on_btnSave_clicked turns it down, so one save asks for 1 to 100
        // pieces.
        ui->sbNumber->setRange(0, 100);
        ui->sbNumber->setValue(1);
        setWindowTitle(tr("New Order Detail"));
        m_customerList->refreshCustomers();
        // The line with the lowest id sets the side for the new ones. If it has 3, the box is
        // filled for the mixed pair with 0 as the last argument; if it has 1, that 1 is passed on.
        QSqlQuery first(KVDBGlobal::database());
        KVDBGlobal::execQuery(first,
                              QStringLiteral("select f_princessdirection from t_orderdetail where f_orderid=? "
                                             "order by f_id limit 1"),
                              { orderId }, false);
        if (first.next()) {
            // The lines of one order share one side; left and right may be mixed.
            const int direction = first.value(0).toInt();
            if (direction == 2 || direction == 3)
                KVDBGlobal::fillPrincessDirectionCombo(ui->cmbPricessDirection, false, true, 0);
            else
                KVDBGlobal::fillPrincessDirectionCombo(ui->cmbPricessDirection, false, false, direction);
        } else {
            wait.setToDefaultCursor();
            KVDBGlobal::showQueryError(first, this);
        }
    }

    if (bReadOnly) {
        ui->edtDetailNO->setReadOnly(true);
        ui->sbNumber->setReadOnly(true);
        ui->cmbOrderCustomer->setEnabled(false);
        ui->btnAddCustmoer->setEnabled(false);
        ui->cmbPricessDirection->setEnabled(false);
    }
    // Called by hand because a new line sets no remark text, and the character count label has to
    // be right from the start.
    on_edtRemark_textChanged();
}

void KVSofaOrderDetailEditDialog::on_btnSave_clicked()
{
    if (m_orderId <= 0)
        return;
    const int customerId = ui->cmbOrderCustomer->getCurrentModelData(0).toInt();
    if (customerId <= 0) {
        KVMessage::warning(this, tr("tip"), tr("you must select a customer."));
        return;
    }
    if (ui->sbNumber->value() < 1) {
        KVMessage::warning(this, tr("tip"), tr("please input sofa order detail number."));
        return;
    }
    if (ui->cmbPricessDirection->currentIndex() < 0 || ui->cmbPricessDirection->currentData().toInt() < 1) {
        KVMessage::warning(this, tr("tip"), tr("please select a Pricess Direction color."));
        return;
    }
    // Off for the length of the call, so that a second save cannot start from this button before
    // the first has ended.
    ui->btnSave->setEnabled(false);
    QString errorText;
    const bool saved = saveLines(errorText);
    ui->btnSave->setEnabled(true);
    if (saved) {
        accept();
        return;
    }
    // An empty text means saveLines has already told the user, or has no details to give.
    if (!errorText.isEmpty())
        KVMessage::warning(this, tr("tip"), tr("database error:") + errorText);
}

// The lines, their piecework rows, the numbering and the order total land together or not at all:
// a retry after a failure then stores exactly the pieces asked for.
bool KVSofaOrderDetailEditDialog::saveLines(QString &errorText)
{
    KVSofaOrders::Lines lines;
    lines.orderId = m_orderId;
    lines.lineId = m_lineId;
    lines.customerId = ui->cmbOrderCustomer->getCurrentModelData(0).toInt();
    lines.direction = ui->cmbPricessDirection->currentData().toInt();
    lines.number = ui->sbNumber->value();
    lines.remark = ui->edtRemark->toPlainText().left(kRemarkChars);

    KVWaitCursor wait;
    const KVSofaOrders::Result result = KVSofaOrders::saveLines(lines, &errorText);
    // The normal cursor comes back before the message boxes below wait for the user.
    wait.setToDefaultCursor();
    switch (result) {
    case KVSofaOrders::Result::Done:
        return true;
    case KVSofaOrders::Result::Vanished:
        KVMessage::warning(this, tr("tip"), tr("the order no longer exists, it may have been deleted elsewhere."));
        break;
    case KVSofaOrders::Result::LineVanished:
        KVMessage::warning(this, tr("tip"), tr("the order detail no longer exists, it may have been deleted elsewhere."));
        reject(); // the lines list reloads when the editor closes
        break;
    case KVSofaOrders::Result::CustomerVanished:
        KVMessage::warning(this, tr("tip"), tr("the customer no longer exists, it may have been deleted elsewhere."));
        break;
    case KVSofaOrders::Result::NoKey:
        errorText = tr("no free key for the new lines, please save again.");
        break;
    // No message here: on_btnSave_clicked shows whatever text the store left in errorText.
    case KVSofaOrders::Result::InUse:
    case KVSofaOrders::Result::Failed:
        break;
    }
    return false;
}

void KVSofaOrderDetailEditDialog::on_btnCancel_clicked()
{
    reject();
}

void KVSofaOrderDetailEditDialog::on_btnAddCustmoer_clicked()
{
    KVSofaCustomerManagerDialog dialog(this);
    dialog.setQuickNewCustomerMode();
    // A cancelled dialog leaves the list as it was; after an accepted one the customers are
    // queried again.
    if (dialog.exec() != QDialog::Accepted)
        return;
    ui->cmbOrderCustomer->setEverPopup(true);
    m_customerList->queryCustomers(QStringList(), true, true, true, true);
}

void KVSofaOrderDetailEditDialog::on_edtRemark_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kRemarkChars, ui->edtRemark, ui->lblRemarkChars);
}
