/*
 * Shows one purchase or payment row as text and holds its remark for editing. loadPurchase fills
 * both parts from a single select that it shares with the account list, so the column numbers used
 * here follow that select's order. Nothing is written here: OK and Cancel only close the dialog,
 * and remarkText hands out the text as it then stands.
 */
#include "kvsofapurchaseremarkdialog.h"
#include "ui_kvsofapurchaseremarkdialog.h"

#include "kvlistpaging.h"
#include "kvsofaglobal.h"
#include "kvsofapurchaseaccountlistdialog.h"
#include "kvwaitcursor.h"

#include <QSqlQuery>

namespace {
const int kMaxRemark = 500;
}

KVSofaPurchaseRemarkDialog::KVSofaPurchaseRemarkDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaPurchaseRemarkDialog)
{
    ui->setupUi(this);
}

KVSofaPurchaseRemarkDialog::~KVSofaPurchaseRemarkDialog() { delete ui; }

bool KVSofaPurchaseRemarkDialog::loadPurchase(qint64 purchaseId)
{
    KVWaitCursor wait;
    QSqlQuery q(KVListPaging::db());
    // High precision fetches numbers as strings, so amounts show the digits the database sent
    // instead of passing through a double. It has to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(KVSofaPurchaseAccountListDialog::purchaseSelect() + QStringLiteral(" WHERE p.f_id = ?"));
    q.addBindValue(purchaseId);
    if (!q.exec() || !q.next())
        return false;

    const QString br = QStringLiteral("\n");
    QString info = tr("add time:") + q.value(1).toString() + br;
    info += tr("purchase or payment time:") + q.value(2).toString() + br;
    info += tr("supplier name:") + q.value(3).toString() + br;
    // Any amount above zero is worth its line, also one below a yuan.
    if (q.value(4).toDouble() > 0)
        info += tr("purchase amount:") + q.value(4).toString() + br;
    if (q.value(5).toDouble() > 0)
        info += tr("payment amount:") + q.value(5).toString() + br;
    // The balance gets its line even when it is zero, unlike the two amounts above.
    info += tr("total money left:") + q.value(6).toString() + br;
    if (!q.value(8).toString().isEmpty())
        info += tr("purchase goods name:") + q.value(8).toString() + br;
    if (!q.value(11).toString().isEmpty())
        info += tr("purchase type:") + q.value(11).toString() + br;
    if (!q.value(7).toString().isEmpty())
        info += tr("payment type:") + q.value(7).toString();
    ui->lblAccountInfo->setText(info);
    // Setting the text also fires textChanged, so the limit applies to a loaded remark as well as
    // to typing.
    ui->edtRemark->setPlainText(q.value(9).toString());
    return true;
}

QString KVSofaPurchaseRemarkDialog::remarkText() const { return ui->edtRemark->toPlainText(); }

void KVSofaPurchaseRemarkDialog::on_btnOK_clicked() { accept(); }

void KVSofaPurchaseRemarkDialog::on_btnCancel_clicked() { reject(); }

void KVSofaPurchaseRemarkDialog::on_edtRemark_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kMaxRemark, ui->edtRemark, ui->lblRemarkLimitInfo);
}
