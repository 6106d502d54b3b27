/*
 * Lists a worker's deductions page by page and acts on the current row. queryDeducts builds the
 * filter, fills the model and remembers the staff id, which the page buttons, the checkbox and the
 * delete reuse, so it has to run first. The delete and the receipt read cells by column number,
 * two of them hidden, which ties them to the order of the SELECT list. A row with f_monthid 0 is
 * still open.
 */
#include "kvsofaborrowdeductlistdialog.h"
#include "ui_kvsofaborrowdeductlistdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvmessage.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofastaffdeducts.h"
#include "kvwaitcursor.h"
#include "kvworkforceprint.h"

#include <QHeaderView>
#include <QSqlQuery>

KVSofaBorrowDeductListDialog::KVSofaBorrowDeductListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaBorrowDeductListDialog)
{
    ui->setupUi(this);
}

KVSofaBorrowDeductListDialog::~KVSofaBorrowDeductListDialog() { delete ui; }

void KVSofaBorrowDeductListDialog::setPinnedMonth(int monthId)
{
    // The pinned month overrides the checkbox in the filter, so the checkbox is hidden too. A
    // later call with 0 lifts the filter but shows neither widget again.
    m_pinnedMonth = monthId;
    if (monthId > 0) {
        ui->btnDelete->hide();
        ui->cbShowHasDeduct->hide();
    }
}

void KVSofaBorrowDeductListDialog::queryDeducts(int staffId, bool recount)
{
    KVWaitCursor wait;
    // The model is made on the first query; until then m_model is null, which the delete and the
    // receipt check.
    if (!m_model) {
        m_model = new KVQRowBkclrSqlQueryModel(this);
        ui->tableView->setModel(m_model);
    }
    // Text and values grow together, since placeholders are filled by position. Staff 7 with month
    // 12 pinned binds 7 and 12; with no pinned month and the box unchecked the text ends in
    // "sd.f_monthid = 0" and 7 is bound alone.
    QString where = QStringLiteral(" WHERE sd.f_staffid = ?");
    QVariantList values { staffId };
    if (m_pinnedMonth > 0) {
        where += QStringLiteral(" AND sd.f_monthid = ?");
        values << m_pinnedMonth;
    } else if (!ui->cbShowHasDeduct->isChecked()) {
        where += QStringLiteral(" AND sd.f_monthid = 0");
    }
    // Counting with the same filter keeps the page count in step with the list. Page turns skip
    // it, as the filter has not changed.
    if (recount)
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(*) FROM t_staffdeduct sd") + where, values,
            m_pageSize, m_pageCount, m_currentPage, wait, this);
    // The row is noted before setQuery, which resets the model and drops the view's current index.
    const QModelIndex before = ui->tableView->currentIndex();
    int row = before.isValid() ? before.row() : 0;
    QSqlQuery query(KVDBGlobal::database());
    // Amounts are stored in hundredths, so 12345 is listed as 123.45. The left joins keep rows
    // that lack a type, staff or month record. f_id breaks ties between equal add times, so the
    // page borders stay stable.
    KVDBGlobal::execQuery(query,
        QStringLiteral("SELECT sd.f_id, DATE(sd.f_time), DATE(sd.f_deducttime), sdt.f_typename, "
                       "CAST(sd.f_amount/100 AS DECIMAL(14,2)), DATE_FORMAT(sd.f_addtime, '%Y-%m-%d "
                       "%H:%i:%s'), sd.f_remark, ssm.f_month, "
                       "sd.f_username, st.f_username AS f_staffname FROM t_staffdeduct sd "
                       "LEFT JOIN t_staffdeducttype sdt ON sdt.f_id = sd.f_deducttype "
                       "LEFT JOIN t_staffs st ON st.f_id = sd.f_staffid "
                       "LEFT JOIN t_staffsalarymonth ssm ON ssm.f_id = sd.f_monthid")
            + where + QStringLiteral(" ORDER BY sd.f_addtime DESC, sd.f_id DESC")
            + KVListPaging::pageClause(m_pageSize, m_currentPage),
        values);
    m_model->setQuery(query);
    // A failed query has no columns; returning here keeps the earlier staff id and page label.
    if (m_model->columnCount() <= 8)
        return;
    const QStringList headers { tr("ID"), tr("time"), tr("deduct time"), tr("deduct type"), tr("amount"),
        tr("add time"), tr("remark"), tr("deduct month"), tr("operater user"), tr("staff name") };
    for (int c = 0; c < headers.size() && c < m_model->columnCount(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
    const int rows = m_model->rowCount();
    if (rows > 0) {
        for (int c : { 3, 4, 1, 2, 5, 6, 7, 8 })
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        ui->tableView->horizontalHeader()->setStretchLastSection(true);
    }
    ui->tableView->setColumnHidden(0, true);
    ui->tableView->setColumnHidden(9, true);
    KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
    m_staffId = staffId;
    // If the last of 20 rows is deleted and 19 remain, row 19 becomes 18. An empty list gives -1
    // and no selection.
    if (row > rows - 1)
        row = rows - 1;
    if (row >= 0)
        ui->tableView->selectRow(row);
}

void KVSofaBorrowDeductListDialog::on_btnNextPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1))
        queryDeducts(m_staffId, false);
}

void KVSofaBorrowDeductListDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1))
        queryDeducts(m_staffId, false);
}

void KVSofaBorrowDeductListDialog::on_cbShowHasDeduct_stateChanged(int) { queryDeducts(m_staffId, true); }

void KVSofaBorrowDeductListDialog::on_btnDelete_clicked()
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (!m_model || !current.isValid())
        return;
    const int id = m_model->index(current.row(), 0).data().toInt();
    // The paid state is read from the database, because the listed row may be older than a payout
    // made elsewhere.
    const int paidMonth
        = KVDBGlobal::getSQLIntValue(QStringLiteral("SELECT f_monthid FROM t_staffdeduct WHERE f_id = ?"),
            QStringLiteral("f_monthid"), 0, { id });
    if (paidMonth >= 1) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete borrow deduct which has deducted."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete current staff deduct?"))
        != QMessageBox::Yes)
        return;
    QDateTime deductTime;
    if (!KVDBGlobal::getSQLDateTimeValue(
            QStringLiteral("SELECT f_deducttime FROM t_staffdeduct WHERE f_id = ?"),
            QStringLiteral("f_deducttime"), deductTime, { id })
        || !deductTime.isValid()) {
        KVMessage::warning(this, tr("tip"), tr("failed to delete borrow deduct."));
        return;
    }
    KVSofaStaffDeducts::Result removed;
    {
        // The inner block ends the wait cursor before a message can open. remove can still report
        // Paid, for instance after a payout made while the question was open.
        KVWaitCursor wait;
        removed = KVSofaStaffDeducts::remove(id, m_staffId, deductTime);
    }
    if (removed == KVSofaStaffDeducts::Result::Paid) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete borrow deduct which has deducted."));
        return;
    }
    if (removed != KVSofaStaffDeducts::Result::Done)
        return;
    // The page count can shrink here: 21 rows fill two pages of 20, 20 rows only one.
    queryDeducts(m_staffId, true);
}

QString KVSofaBorrowDeductListDialog::receiptHtml() const
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (!m_model || !current.isValid())
        return QString();
    const int r = current.row();
    // The amount column shows yuan with two decimals; the receipt counts in fen.
    const qint64 fen = qRound64(m_model->index(r, 4).data().toDouble() * 100);
    const QString staff = m_model->index(r, 9).data().toString();
    const QString type = m_model->index(r, 3).data().toString();
    const QString remark = m_model->index(r, 6).data().toString();
    QString html = QString::fromUtf8(KVGlobal::getFileContent(
        KVGlobal::getAppPath() + QStringLiteral("templates/print/borrowdeduct.html")));
    // 15000 prints as 150, 15050 as 150.50.
    const QString amountText
        = fen % 100 == 0 ? QString::number(fen / 100) : QString::number(fen / 100.0, 'f', 2);
    html.replace(QStringLiteral("&KVCOMPANYNAME&"),
        KVWorkforcePrint::escaped(KVDBGlobal::getConfigValue(QStringLiteral("COMPANYNAME"))));
    html.replace(QStringLiteral("&KVBORROWAMOUNTNUMBER&"), amountText + tr("yuan"));
    // The amount is clamped because a negative one cast to unsigned would become a huge number.
    // The closing ampersand keeps this marker from matching inside the longer AMOUNTNUMBER one.
    html.replace(QStringLiteral("&KVBORROWAMOUNT&"),
        KVGlobal::FenNumberToRemMinBi(quint64(qMax<qint64>(0, fen)), true));
    html.replace(QStringLiteral("&KVBORROWSTAFF&"), KVWorkforcePrint::escaped(staff));
    html.replace(QStringLiteral("&KVBORROWTYPENAME&"), KVWorkforcePrint::escaped(type));
    html.replace(QStringLiteral("&KVBORROWREMARKINFO&"),
        remark.isEmpty() ? QString() : tr(",remark:") + KVWorkforcePrint::escaped(remark));
    html.replace(QStringLiteral("&KVCURRENTTIME&"),
        KVClock::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    return html;
}

void KVSofaBorrowDeductListDialog::on_btnPrint_clicked()
{
    if (!ui->tableView->currentIndex().isValid())
        return;
    ui->btnPrint->setEnabled(false);
    KVWorkforcePrint::printHtml(this, receiptHtml(), false);
    ui->btnPrint->setEnabled(true);
}

void KVSofaBorrowDeductListDialog::keyPressEvent(QKeyEvent* event)
{
    // When this dialog is embedded in another widget, an Escape taken by the helper must not reach
    // QDialog, which would reject and hide the panel.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
