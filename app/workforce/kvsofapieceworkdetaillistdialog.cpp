#include "kvsofapieceworkdetaillistdialog.h"
#include "ui_kvsofapieceworkdetaillistdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvmessage.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPair>
#include <QSet>
#include <QSqlQuery>

namespace {
// "?,?,?" for an IN list of n bound numbers.
QString marks(int n)
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QStringLiteral("?");
    return QStringLiteral("(") + parts.join(QLatin1Char(',')) + QStringLiteral(")");
}
} // namespace

KVSofaPieceWorkDetailListDialog::KVSofaPieceWorkDetailListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaPieceWorkDetailListDialog)
{
    ui->setupUi(this);
    for (int c = 1; c <= 14; ++c)
        m_visibleColumns << c;
    ui->btnHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/pieceworklist.html"));
    ui->btnAddPieceWork->setEnabled(false);
    ui->dtComplete->setDate(KVClock::currentDate());
    updatePageInfo();
}

KVSofaPieceWorkDetailListDialog::~KVSofaPieceWorkDetailListDialog() { delete ui; }

void KVSofaPieceWorkDetailListDialog::setStaff(int staffId, const QString& staffName, int workTypeId)
{
    m_staffId = staffId;
    m_staffName = staffName;
    m_workTypeId = workTypeId;
    ui->lblCurrentStaffName->setText(staffName);
    queryPieceWorks(true);
}

void KVSofaPieceWorkDetailListDialog::setStyle(int styleId)
{
    m_styleId = styleId;
    queryPieceWorks(true);
}

void KVSofaPieceWorkDetailListDialog::queryPieceWorks(bool recount)
{
    KVWaitCursor wait;
    if (!m_model) {
        m_model = new KVQRowBkclrSqlQueryModel(this);
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KVSofaPieceWorkDetailListDialog::updateSelectionInfo);
    }
    const bool showAll = ui->cbShowAllUncompleteDetail->isChecked();
    if (!showAll && (m_workTypeId <= 0 || m_styleId <= 0)) {
        m_model->clear();
        updateSelectionInfo();
        return;
    }
    QStringList conditions { QStringLiteral("o.f_state IN (2, 3)") };
    QVariantList values;
    if (showAll) {
        conditions << QStringLiteral("w.f_staffid = 0");
    } else {
        conditions << QStringLiteral("w.f_worktypeid = ?") << QStringLiteral("o.f_styleid = ?");
        values << m_workTypeId << m_styleId;
        conditions << (ui->cbShowUnSalary->isChecked() ? QStringLiteral("w.f_monthid = 0")
                                                       : QStringLiteral("w.f_staffid = 0"));
    }
    const QString filter = ui->edtFilterValue->text();
    if (!filter.isEmpty()) {
        conditions << QStringLiteral("d.f_detailno LIKE ?");
        values << QVariant(QLatin1Char('%') + filter + QLatin1Char('%'));
    }
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (recount)
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(DISTINCT w.f_id) FROM t_orderdetailwork w "
                                                  "LEFT JOIN t_orderdetail d ON d.f_id = w.f_orderdetailid "
                                                  "LEFT JOIN t_orders o ON o.f_id = w.f_orderid")
                + where,
            values, m_pageSize, m_pageCount, m_currentPage, wait, this);

    QSqlQuery query(KVDBGlobal::database());
    KVDBGlobal::execQuery(query,
        QStringLiteral(
            "SELECT DISTINCT w.f_id, DATE_FORMAT(w.f_addtime, '%Y-%m-%d %H:%i:%s'), d.f_detailno, "
            "s.f_stylename, p.f_name, o.f_width, "
            "o.f_deepth, wt.f_name, st.f_username, CAST(w.f_worktypeprice/100 AS DECIMAL(14,2)), "
            "CAST(w.f_worknumber/100 AS DECIMAL(14,2)), "
            "CAST(w.f_workprice/100 AS DECIMAL(14,2)), d.f_remark, d.f_workcompletename, o.f_detail "
            "FROM t_orderdetailwork w LEFT JOIN t_orderdetail d ON d.f_id = w.f_orderdetailid "
            "LEFT JOIN t_orders o ON o.f_id = w.f_orderid "
            "LEFT JOIN t_sofastyles s ON s.f_id = o.f_styleid "
            "LEFT JOIN t_worktype wt ON wt.f_id = w.f_worktypeid "
            "LEFT JOIN t_staffs st ON st.f_id = w.f_staffid "
            "LEFT JOIN t_princessdirection p ON p.f_id = d.f_princessdirection")
            + where + QStringLiteral(" ORDER BY d.f_detailno ASC, w.f_id ASC")
            + KVListPaging::pageClause(m_pageSize, m_currentPage),
        values);
    m_model->setQuery(query);
    if (m_model->columnCount() > 14) {
        const QStringList headers { QStringLiteral("id"), tr("order detail time"), tr("order detail no"),
            tr("style name"), tr("princessdirection name"), tr("sofa length"), tr("sofa deepth"),
            tr("worktype name"), tr("staff name"), tr("worktype price"), tr("work number"), tr("staff price"),
            tr("order detail remark"), tr("Complete Work Types"), tr("order detail detail") };
        for (int c = 0; c < m_model->columnCount() && c < headers.size(); ++c) {
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
            ui->tableView->setColumnHidden(c, !m_visibleColumns.contains(c));
        }
        if (m_model->rowCount() > 0) {
            for (int c = 1; c <= 13; ++c)
                ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
            ui->tableView->horizontalHeader()->setStretchLastSection(true);
        }
    }
    ui->tableView->clearSelection();
    updateSelectionInfo();
    updatePageInfo();
}

void KVSofaPieceWorkDetailListDialog::updatePageInfo()
{
    KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
}

void KVSofaPieceWorkDetailListDialog::updateSelectionInfo()
{
    int rows = 0;
    double ratios = 0;
    double prices = 0;
    if (m_model && ui->tableView->selectionModel()) {
        const QModelIndexList selected = ui->tableView->selectionModel()->selectedRows(11);
        rows = selected.size();
        for (const QModelIndex& index : selected) {
            ratios += m_model->index(index.row(), 10).data().toDouble();
            prices += m_model->index(index.row(), 11).data().toDouble();
        }
    }
    ui->lblSelectDetailInfo->setText(
        tr("%1 rows selected.work number count:%2.work prices:%3")
            .arg(rows)
            .arg(QString::number(ratios, 'g', 6), QString::number(prices, 'g', 6)));
    ui->btnAddPieceWork->setEnabled(rows > 0);
}

void KVSofaPieceWorkDetailListDialog::on_btnNextPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1))
        queryPieceWorks(false);
}

void KVSofaPieceWorkDetailListDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1))
        queryPieceWorks(false);
}

void KVSofaPieceWorkDetailListDialog::on_edtFilterValue_textChanged(const QString&) { queryPieceWorks(true); }

void KVSofaPieceWorkDetailListDialog::on_cbShowUnSalary_stateChanged(int) { queryPieceWorks(true); }

void KVSofaPieceWorkDetailListDialog::on_cbShowAllUncompleteDetail_stateChanged(int)
{
    const bool lookOnly = ui->cbShowAllUncompleteDetail->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> {
             ui->btnAddPieceWork, ui->lblSelectDetailInfo, ui->lblCompleteTime, ui->dtComplete })
        w->setHidden(lookOnly);
    queryPieceWorks(true);
}

void KVSofaPieceWorkDetailListDialog::on_btnSelectAll_clicked() { ui->tableView->selectAll(); }

void KVSofaPieceWorkDetailListDialog::on_btnClearSeletion_clicked() { ui->tableView->clearSelection(); }

void KVSofaPieceWorkDetailListDialog::on_btnReverseSelect_clicked()
{
    if (!m_model)
        return;
    QItemSelectionModel* selection = ui->tableView->selectionModel();
    QItemSelection flip;
    for (int r = 0; r < m_model->rowCount(); ++r)
        flip.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
    selection->select(flip, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void KVSofaPieceWorkDetailListDialog::on_btnClearFilter_clicked() { ui->edtFilterValue->clear(); }

void KVSofaPieceWorkDetailListDialog::on_btnAddPieceWork_clicked()
{
    if (m_staffId <= 0 || !m_model)
        return;
    const QDate date = ui->dtComplete->date();
    int monthId = 0;
    if (!KVDBGlobal::checkWorkCompleteDate(date, m_staffId, monthId))
        return; // the selection and the date stay for another try
    ui->btnAddPieceWork->setEnabled(false);
    bool reached = false;
    if (assignSelected(reached))
        ui->dtComplete->setDate(KVClock::currentDate());
    if (reached)
        queryPieceWorks(true); // the list shows what is stored now
    else
        updateSelectionInfo(); // stopped before writing: selection and Add stay as they were
}

bool KVSofaPieceWorkDetailListDialog::assignSelected(bool& reached)
{
    reached = false;
    KVWaitCursor wait;
    const QDate date = ui->dtComplete->date();
    int monthId = 0;
    KVDBGlobal::isSalaryMonthOpen(date, m_staffId, monthId);

    QVariantList ids;
    bool anyAssigned = false;
    const QModelIndexList selected = ui->tableView->selectionModel()->selectedRows(0);
    for (const QModelIndex& index : selected) {
        ids << m_model->index(index.row(), 0).data().toLongLong();
        if (!m_model->index(index.row(), 8).data().toString().isEmpty())
            anyAssigned = true;
    }
    if (ids.isEmpty())
        return false;
    if (anyAssigned) {
        wait.setToDefaultCursor();
        if (KVMessage::question(this, tr("confirm"), tr("Selected Piece work exist overwrite.continue?"))
            != QMessageBox::Yes)
            return false;
    }
    const QString in = marks(ids.size());

    // The previous owners and the month each row was last counted into: their sheets change too.
    QList<QPair<int, int>> sheets;
    QSqlQuery owners(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(owners,
            QStringLiteral("SELECT DISTINCT f_staffid, f_monthidprepare FROM t_orderdetailwork "
                           "WHERE f_monthid = 0 AND f_id IN ")
                + in,
            ids))
        return false;
    while (owners.next()) {
        if (owners.value(0).toInt() > 0)
            sheets << qMakePair(owners.value(1).toInt(), owners.value(0).toInt());
    }

    if (monthId < 1 && !KVDBGlobal::getSalaryMonthId(date, monthId))
        return false;
    if (monthId < 1)
        return false;
    if (!sheets.contains(qMakePair(monthId, m_staffId)))
        sheets << qMakePair(monthId, m_staffId);

    QList<int> lines;
    QList<int> orders;
    QSqlQuery touched(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(touched,
            QStringLiteral("SELECT DISTINCT f_orderdetailid, f_orderid FROM t_orderdetailwork WHERE f_id IN ")
                + in,
            ids))
        return false;
    while (touched.next()) {
        const int line = touched.value(0).toInt();
        const int order = touched.value(1).toInt();
        if (line > 0 && !lines.contains(line))
            lines << line;
        if (order > 0 && !orders.contains(order))
            orders << order;
    }

    // The assignment, the sheets it changes and the states of lines and orders land together.
    reached = true;
    KVDBTransaction tx;
    if (!tx.isOpen()) {
        wait.setToDefaultCursor();
        return KVDBGlobal::showSqlError(tx.lastError(), this);
    }
    QVariantList values { m_staffId, date.toString(QStringLiteral("yyyy-MM-dd 12:00:00")) };
    values << ids;
    // Rows paid with a completed salary keep their owner. The counted mark is cleared: only the
    // new owner's recomputation may count the row again, so completion never books it unpaid.
    if (!KVDBGlobal::execSQL(
            QStringLiteral("UPDATE t_orderdetailwork SET f_staffid = ?, f_workcompletetime = ?, "
                           "f_monthidprepare = 0 WHERE f_monthid = 0 AND f_id IN ")
                + in,
            true, values))
        return false;
    for (const auto& sheet : sheets) {
        if (sheet.first > 0 && !KVDBGlobal::recalcStaffMonthSalary(sheet.first, sheet.second))
            return false;
    }
    for (int line : lines) {
        if (!KVDBGlobal::updateOrderDetailWorkState(line))
            return false;
    }
    for (int order : orders) {
        if (!KVDBGlobal::updateOrderState(order, false))
            return false;
    }
    if (!tx.commit()) {
        wait.setToDefaultCursor();
        return KVDBGlobal::showSqlError(tx.lastError(), this);
    }
    KVDBGlobal::emitStaffSalaryChanged();
    if (!orders.isEmpty())
        emit KVDBGlobal::instance()->onOrderStateUpdated(orders.last());
    return true;
}

void KVSofaPieceWorkDetailListDialog::keyPressEvent(QKeyEvent* event)
{
    if (!isWindow() && KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
