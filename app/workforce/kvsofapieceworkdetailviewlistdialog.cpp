/*
 * Fills one table with piecework rows, either of a single order line or of one worker in one
 * salary month. Both setters store their target and m_mode, reset the filter without firing its
 * signal, and then run the shared query. The mode decides the WHERE clause, and the filter text
 * counts only for the worker's month. Typing in the filter runs the whole query again, so the rows
 * are read afresh on each change.
 */
#include "kvsofapieceworkdetailviewlistdialog.h"
#include "ui_kvsofapieceworkdetailviewlistdialog.h"

#include "kvdbglobal.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QSqlQuery>

KVSofaPieceWorkDetailViewListDialog::KVSofaPieceWorkDetailViewListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaPieceWorkDetailViewListDialog)
{
    ui->setupUi(this);
    ui->lblFilter->hide();
}

// The model is a child of the dialog and is freed by Qt, while ui has no parent and must be
// deleted here.
KVSofaPieceWorkDetailViewListDialog::~KVSofaPieceWorkDetailViewListDialog() { delete ui; }

void KVSofaPieceWorkDetailViewListDialog::setOrderDetail(int detailId, const QString& detailNo)
{
    m_mode = 2;
    m_detailId = detailId;
    m_detailNo = detailNo;
    ui->lblCurrent->setText(tr("Current Order DetailNo:"));
    ui->lblCurrentStaffName->setText(detailNo);
    {
        // Clearing a filled filter would emit textChanged and run the query once more, ahead of
        // the call at the end.
        const QSignalBlocker blocker(ui->edtFilterValue);
        ui->edtFilterValue->clear();
    }
    ui->edtFilterValue->hide();
    setWindowTitle(tr("Order Detail Piece Work Detail"));
    queryPieceWorks();
}

void KVSofaPieceWorkDetailViewListDialog::setStaffMonth(int staffId, const QString& staffName, int monthId)
{
    m_mode = 1;
    m_staffId = staffId;
    m_staffName = staffName;
    m_monthId = monthId;
    ui->lblCurrentStaffName->setText(staffName);
    ui->lblCurrent->setText(tr("Current Staff:"));
    {
        // Blocked for the same reason: the rows must be fetched once, after mode, worker and month
        // are all set.
        const QSignalBlocker blocker(ui->edtFilterValue);
        ui->edtFilterValue->clear();
    }
    ui->edtFilterValue->show();
    setWindowTitle(tr("Staff Month Salary Piece Work Detail"));
    queryPieceWorks();
}

void KVSofaPieceWorkDetailViewListDialog::on_edtFilterValue_textChanged(const QString&) { queryPieceWorks(); }

void KVSofaPieceWorkDetailViewListDialog::queryPieceWorks()
{
    // Without a target there is nothing to query; mode 0 lasts until one of the setters has run.
    if ((m_mode == 1 && m_staffId < 1) || (m_mode == 2 && m_detailId < 1) || m_mode == 0)
        return;
    KVWaitCursor wait;
    if (!m_model) {
        m_model = new KVQRowBkclrSqlQueryModel(this);
        ui->tableView->setModel(m_model);
    }
    QString where;
    QVariantList values;
    // f_monthidprepare is the month a row was last counted into, so a row whose mark was cleared
    // to 0 by a reassignment is absent until a recomputation counts it again.
    if (m_mode == 1) {
        where = QStringLiteral(" WHERE w.f_staffid = ? AND w.f_monthidprepare = ?");
        values << m_staffId << m_monthId;
        const QString filter = ui->edtFilterValue->text();
        if (!filter.isEmpty()) {
            where += QStringLiteral(" AND d.f_detailno LIKE ?");
            // A match anywhere in the number is enough: typing 12 binds %12% and finds A-123. A %
            // or _ typed by the user acts as a wildcard.
            values << QVariant(QLatin1Char('%') + filter + QLatin1Char('%'));
        }
    } else {
        where = QStringLiteral(" WHERE w.f_orderdetailid = ?");
        values << m_detailId;
    }
    QSqlQuery query(KVDBGlobal::database());
    // Amounts are stored as hundredths and divided for display, so 1250 is shown as 12.50. The
    // left joins keep a piece row even when its order, style, work type or worker is not found.
    // The column order here must match the headers and m_visibleColumns.
    KVDBGlobal::execQuery(query,
        QStringLiteral("SELECT DISTINCT w.f_id, DATE_FORMAT(w.f_workcompletetime, '%Y-%m-%d %H:%i:%s'), "
                       "d.f_detailno, s.f_stylename, s.f_width, "
                       "s.f_deepth, wt.f_name, st.f_username, CAST(w.f_worktypeprice/100 AS DECIMAL(14,2)), "
                       "CAST(w.f_worknumber/100 AS DECIMAL(14,2)), "
                       "CAST(w.f_workadjustprice/100 AS DECIMAL(14,2)), CAST(w.f_workprice/100 AS "
                       "DECIMAL(14,2)), d.f_remark, o.f_detail "
                       "FROM t_orderdetailwork w LEFT JOIN t_orderdetail d ON d.f_id = w.f_orderdetailid "
                       "LEFT JOIN t_orders o ON o.f_id = w.f_orderid "
                       "LEFT JOIN t_sofastyles s ON s.f_id = o.f_styleid "
                       "LEFT JOIN t_worktype wt ON wt.f_id = w.f_worktypeid "
                       "LEFT JOIN t_staffs st ON st.f_id = w.f_staffid")
            + where,
        values);
    m_model->setQuery(query);
    // A result without the 14 selected columns, as after a failed statement, gets no headers or
    // widths.
    if (m_model->columnCount() < 14)
        return;
    const QStringList headers { QStringLiteral("id"), tr("order detail time"), tr("order detail no"),
        tr("style name"), tr("sofa length"), tr("sofa deepth"), tr("worktype name"), tr("staff name"),
        tr("worktype price"), tr("work number"), tr("adjust price"), tr("staff price"),
        tr("order detail remark"), tr("order detail detail") };
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (c < headers.size())
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        // Column 0, the row id, is not in m_visibleColumns and so stays hidden.
        ui->tableView->setColumnHidden(c, !m_visibleColumns.contains(c));
    }
    if (m_model->rowCount() > 0) {
        // Columns 1 to 12 fit their contents; the last one, 13, takes the remaining width.
        for (int c = 1; c <= 12; ++c)
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        ui->tableView->horizontalHeader()->setStretchLastSection(true);
    }
}
