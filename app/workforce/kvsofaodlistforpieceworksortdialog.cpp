/*
 * Loads the piecework of an order and a work type in pages of 100 and reports the picked rows.
 * setListMode and setOrderWorkType each store a part of the filter and requery, so they can be
 * called in either order. queryPieceWorks brings filter, column set and page together and selects
 * a row in the open list. Selection changes go out through sigPieceWorkSelectionChanged, and the
 * ids can also be fetched on demand.
 */
#include "kvsofaodlistforpieceworksortdialog.h"
#include "ui_kvsofaodlistforpieceworksortdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvwaitcursor.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

namespace {
// Positions in the SELECT list of queryPieceWorks, so both must change together. Columns 0, 6 and
// 7 are hidden in both modes; 1, the completion date, is added for completed work.
const QList<int> kOpenColumns { 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15 };
}

KVSofaODListForPieceWorkSortDialog::KVSofaODListForPieceWorkSortDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaODListForPieceWorkSortDialog)
{
    ui->setupUi(this);
    connect(ui->tableView, &QAbstractItemView::doubleClicked, this,
        &KVSofaODListForPieceWorkSortDialog::onDetailDoubleClicked);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this,
        &KVSofaODListForPieceWorkSortDialog::onCustomContextMenu);
    ui->lblDetailListDesc->hide();
    // Runs the first query with order 0 and work type 0, which also creates the model and connects
    // its selection signal.
    setListMode(false);
    updatePageInfo();
}

KVSofaODListForPieceWorkSortDialog::~KVSofaODListForPieceWorkSortDialog() { delete ui; }

void KVSofaODListForPieceWorkSortDialog::setListMode(bool completed)
{
    m_completed = completed;
    // Starting from the constant keeps column 1 from piling up over repeated calls. Its place in
    // the list has no effect, as the list is only asked whether it contains a column.
    m_visibleColumns = kOpenColumns;
    if (completed) {
        ui->lblListTitle->setText(tr("Order Completed PieceWork List:"));
        ui->tableView->setSelectionMode(QAbstractItemView::NoSelection);
        m_visibleColumns.prepend(1);
    } else {
        ui->lblListTitle->setText(tr("Order Uncompleted PieceWork List:"));
        // A plain click toggles a row in this mode, so several pieces can be picked without a
        // modifier key.
        ui->tableView->setSelectionMode(QAbstractItemView::MultiSelection);
    }
    queryPieceWorks(true);
}

void KVSofaODListForPieceWorkSortDialog::setOrderWorkType(int orderId, int workTypeId)
{
    m_orderId = orderId;
    m_workTypeId = workTypeId;
    queryPieceWorks(true);
}

QList<int> KVSofaODListForPieceWorkSortDialog::selectedPieceWorkIdList() const
{
    QList<int> ids;
    if (!m_model || !ui->tableView->selectionModel())
        return ids;
    // selectedRows returns rows selected across all columns, and works although column 0 is
    // hidden. The picks cover the loaded page alone, because loading another page resets the
    // model.
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows(0);
    for (const QModelIndex& row : rows)
        ids << m_model->index(row.row(), 0).data().toInt();
    return ids;
}

QString KVSofaODListForPieceWorkSortDialog::selectedPieceWorkIds() const
{
    QStringList parts;
    for (int id : selectedPieceWorkIdList())
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

void KVSofaODListForPieceWorkSortDialog::queryPieceWorks(bool recount)
{
    KVWaitCursor wait;
    if (!m_model) {
        // setModel gives the view its selection model, so the connection has to follow it; made
        // once, it reports each change once.
        m_model = new KVQRowBkclrSqlQueryModel(this);
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KVSofaODListForPieceWorkSortDialog::onSelectionChanged);
    }
    const QModelIndex current = ui->tableView->currentIndex();
    int row = current.isValid() ? current.row() : 0;

    // A staff id of 0 marks an open piece. The operator is inserted as text because a placeholder
    // can stand only for a value: completed mode gives "w.f_staffid <> 0".
    const QString where = QStringLiteral(" WHERE w.f_orderid = ? AND w.f_worktypeid = ? AND w.f_staffid %1 0")
                              .arg(m_completed ? QStringLiteral("<>") : QStringLiteral("="));
    const QVariantList values { m_orderId, m_workTypeId };
    if (recount)
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(DISTINCT w.f_id) FROM t_orderdetailwork w "
                                                  "LEFT JOIN t_orderdetail d ON d.f_id = w.f_orderdetailid "
                                                  "LEFT JOIN t_orders o ON o.f_id = w.f_orderid")
                + where,
            values, m_pageSize, m_pageCount, m_currentPage, wait, this);

    QSqlQuery query(KVDBGlobal::database());
    // Prices and work numbers are stored in hundredths: 1250 is listed as 12.50. Rows with equal
    // detail numbers are ordered by id, so the page borders stay stable.
    KVDBGlobal::execQuery(query,
        QStringLiteral(
            "SELECT DISTINCT w.f_id, DATE(w.f_workcompletetime), d.f_detailno, s.f_stylename, "
            "p.f_name, d.f_workcompletename, s.f_width, s.f_deepth, wt.f_name, st.f_username, "
            "CAST(w.f_worktypeprice/100 AS DECIMAL(14,2)), CAST(w.f_worknumber/100 AS DECIMAL(14,2)), "
            "CAST(w.f_workadjustprice/100 AS DECIMAL(14,2)), CAST(w.f_workprice/100 AS DECIMAL(14,2)), "
            "d.f_remark, o.f_detail FROM t_orderdetailwork w "
            "LEFT JOIN t_orderdetail d ON d.f_id = w.f_orderdetailid "
            "LEFT JOIN t_orders o ON o.f_id = w.f_orderid "
            "LEFT JOIN t_sofastyles s ON s.f_id = o.f_styleid "
            "LEFT JOIN t_worktype wt ON wt.f_id = w.f_worktypeid "
            "LEFT JOIN t_staffs st ON st.f_id = w.f_staffid "
            "LEFT JOIN t_princessdirection p ON p.f_id = d.f_princessdirection")
            + where + QStringLiteral(" ORDER BY d.f_detailno ASC, w.f_id ASC")
            + KVListPaging::pageClause(m_pageSize, m_currentPage),
        values);
    m_model->setQuery(query);

    // A failed query has no columns and skips this block. Hiding is redone on each query, since
    // the mode may have changed.
    if (m_model->columnCount() > 14) {
        const QStringList headers { QStringLiteral("id"), tr("completed date"), tr("order detail no"),
            tr("style name"), tr("princessdirection name"), tr("Complete Work Types"), tr("sofa length"),
            tr("sofa deepth"), tr("worktype name"), tr("staff name"), tr("worktype price"), tr("work number"),
            tr("adjust price"), tr("staff price"), tr("order detail remark"), tr("order detail detail") };
        for (int c = 0; c < m_model->columnCount() && c < headers.size(); ++c) {
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
            const bool shown = m_visibleColumns.contains(c);
            ui->tableView->setColumnHidden(c, !shown);
            if (shown)
                ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
        ui->tableView->horizontalHeader()->setStretchLastSection(true);
    }
    const int rows = m_model->rowCount();
    // With row 80 current and 35 rows loaded, row 34 is taken; with none loaded the result is -1
    // and nothing is selected.
    if (row > rows - 1)
        row = rows - 1;
    if (row >= 0 && !m_completed) {
        const QModelIndex index = m_model->index(row, 0);
        // NoUpdate moves the current cell without touching the selection; the select call then
        // makes the whole row the only selected one, which leads to onSelectionChanged.
        ui->tableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        ui->tableView->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    updatePageInfo();
}

void KVSofaODListForPieceWorkSortDialog::onSelectionChanged()
{
    // The full list is sent, not the difference, so a receiver can replace what it holds.
    const QList<int> ids = selectedPieceWorkIdList();
    qDebug() << "piecework selection" << ids;
    emit sigPieceWorkSelectionChanged(ids);
}

void KVSofaODListForPieceWorkSortDialog::updatePageInfo()
{
    KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
}

void KVSofaODListForPieceWorkSortDialog::on_btnNextPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1))
        queryPieceWorks(false);
}

void KVSofaODListForPieceWorkSortDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1))
        queryPieceWorks(false);
}

void KVSofaODListForPieceWorkSortDialog::onCustomContextMenu(const QPoint&) { }

void KVSofaODListForPieceWorkSortDialog::onDetailDoubleClicked(const QModelIndex&) { }

void KVSofaODListForPieceWorkSortDialog::keyPressEvent(QKeyEvent* event)
{
    // An Escape taken by the helper ends here; QDialog would answer it by closing the embedded
    // list.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
