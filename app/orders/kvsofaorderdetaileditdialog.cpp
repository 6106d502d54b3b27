#include "kvsofaorderdetaileditdialog.h"
#include "ui_kvsofaorderdetaileditdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofacustomermanagerdialog.h"
#include "kvsofaglobal.h"
#include "kvsofaorders_p.h"
#include "kvwaitcursor.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

namespace {
const int kRemarkChars = 50;

// The order row, locked for the rest of the transaction: lines are never added to an order that
// another workstation deleted meanwhile.
bool lockOrder(int orderId, bool &exists)
{
    QSqlQuery q(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(q, QStringLiteral("select f_id from t_orders where f_id=? for update"), { orderId }))
        return false;
    exists = q.next();
    return true;
}
} // namespace

KVSofaOrderDetailEditDialog::KVSofaOrderDetailEditDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaOrderDetailEditDialog)
{
    ui->setupUi(this);
    m_customerList = KVSofaOrders::attachCustomerPopup(this, ui->cmbOrderCustomer);
    KVDBGlobal::fillPrincessDirectionCombo(ui->cmbPricessDirection, true, false, 0);
    ui->cmbPricessDirection->setCurrentIndex(-1);
    KVInputBehaviours::installEnterSaves(this, ui->btnSave);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_CustomerChanged, m_customerList,
            &KVSofaCustomerListDialog::refreshCustomers);
    ui->cmbOrderCustomer->setFocus();
}

KVSofaOrderDetailEditDialog::~KVSofaOrderDetailEditDialog()
{
    delete m_customerList;
    delete ui;
}

void KVSofaOrderDetailEditDialog::setOrderDetail(int orderId, int lineId, bool bReadOnly)
{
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
            KVDBGlobal::fillPrincessDirectionCombo(ui->cmbPricessDirection, false, direction == 2 || direction == 3,
                                                   direction);
            const int customerId = line.value(2).toInt();
            m_customerList->setPinnedCustomerId(customerId);
            m_customerList->refreshCustomers();
            ui->cmbOrderCustomer->setCurrentIndex(0, customerId);
            if (line.value(4).toInt() != 0) {
                ui->cmbPricessDirection->setEnabled(false);
                ui->cmbOrderCustomer->setEnabled(false);
            }
        } else {
            wait.setToDefaultCursor();
            KVDBGlobal::showQueryError(line, this);
        }
    } else {
        ui->sbNumber->setRange(0, 100);
        ui->sbNumber->setValue(1);
        setWindowTitle(tr("New Order Detail"));
        m_customerList->refreshCustomers();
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
    on_edtRemark_textChanged();
}

bool KVSofaOrderDetailEditDialog::takeInsertKey(int &key)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        key = KVClock::currentDateTime().time().msecsSinceStartOfDay();
        bool ok = false;
        QSqlQuery q(KVDBGlobal::database());
        if (KVDBGlobal::execQuery(q, QStringLiteral("select count(*) from t_orderdetail where f_randfornew=?"),
                                  { key }) && q.next()) {
            ok = true;
            if (q.value(0).toLongLong() == 0)
                return true;
        }
        // A fixed clock (or a failing server) would otherwise keep the save waiting for ever.
        if (!ok || waited.elapsed() > 1000)
            return false;
        QThread::msleep(10);
    }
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
    ui->btnSave->setEnabled(false);
    QString errorText;
    const bool saved = saveLines(errorText);
    ui->btnSave->setEnabled(true);
    if (saved) {
        accept();
        return;
    }
    if (!errorText.isEmpty())
        KVMessage::warning(this, tr("tip"), tr("database error:") + errorText);
}

// The lines, their piecework rows, the numbering and the order total land together or not at all:
// a retry after a failure then stores exactly the pieces asked for.
bool KVSofaOrderDetailEditDialog::saveLines(QString &errorText)
{
    KVWaitCursor wait;
    const int customerId = ui->cmbOrderCustomer->getCurrentModelData(0).toInt();
    const int direction = ui->cmbPricessDirection->currentData().toInt();
    const int number = ui->sbNumber->value();
    const QString remark = ui->edtRemark->toPlainText().left(kRemarkChars);

    KVDBTransaction tx;
    if (!tx.isOpen()) {
        wait.setToDefaultCursor();
        KVDBGlobal::showSqlError(tx.lastError(), this);
        errorText = tx.lastError().text();
        return false;
    }
    bool exists = false;
    if (!lockOrder(m_orderId, exists)) {
        errorText = KVDBGlobal::database().lastError().text();
        return false;
    }
    if (!exists) {
        wait.setToDefaultCursor();
        KVMessage::warning(this, tr("tip"), tr("the order no longer exists, it may have been deleted elsewhere."));
        return false;
    }

    if (m_lineId > 0) {
        QSqlQuery update(KVDBGlobal::database());
        if (!KVDBGlobal::execQuery(update,
                                   QStringLiteral("update t_orderdetail set f_customerid=?, f_princessdirection=?, "
                                                  "f_number=?, f_remark=? where f_id=?"),
                                   { customerId, direction, number, remark, m_lineId }, false)) {
            wait.setToDefaultCursor();
            KVDBGlobal::showQueryError(update, this);
            errorText = update.lastError().text();
            return false;
        }
        KVDBGlobal::rebuildDetailPieceWorks(m_lineId);
    } else {
        int key = 0;
        if (!takeInsertKey(key)) {
            errorText = tr("no free key for the new lines, please save again.");
            return false;
        }
        for (int i = 0; i < number; ++i) {
            QSqlQuery insert(KVDBGlobal::database());
            if (!KVDBGlobal::execQuery(insert,
                                       QStringLiteral("insert into t_orderdetail(f_orderid, f_customerid, "
                                                      "f_princessdirection, f_number, f_remark, f_randfornew) "
                                                      "values(?,?,?,1,?,?)"),
                                       { m_orderId, customerId, direction, remark, key }, false)) {
                wait.setToDefaultCursor();
                KVDBGlobal::showQueryError(insert, this);
                errorText = insert.lastError().text();
                return false;
            }
        }
        KVDBGlobal::rebuildNewDetailPieceWorks(key);
        KVDBGlobal::touchCustomerLastUseTime(customerId);
        KVDBGlobal::updateOrderPrices(m_orderId);
    }
    KVDBGlobal::renumberOrderDetails(m_orderId);
    if (!tx.commit()) {
        wait.setToDefaultCursor();
        KVDBGlobal::showSqlError(tx.lastError(), this);
        errorText = tx.lastError().text();
        return false;
    }
    return true;
}

void KVSofaOrderDetailEditDialog::on_btnCancel_clicked()
{
    reject();
}

void KVSofaOrderDetailEditDialog::on_btnAddCustmoer_clicked()
{
    KVSofaCustomerManagerDialog dialog(this);
    dialog.setQuickNewCustomerMode();
    if (dialog.exec() != QDialog::Accepted)
        return;
    ui->cmbOrderCustomer->setEverPopup(true);
    m_customerList->queryCustomers(QStringList(), true, true, true, true);
}

void KVSofaOrderDetailEditDialog::on_edtRemark_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kRemarkChars, ui->edtRemark, ui->lblRemarkChars);
}
