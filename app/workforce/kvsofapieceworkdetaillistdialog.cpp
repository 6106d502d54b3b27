/*
 * Lists piecework to hand to a worker and stores the assignment. setStaff gives the worker and the
 * work type, setStyle the style; the list stays empty until work type and style are both positive,
 * unless the checkbox asks for open pieces across them. Each filter change runs queryPieceWorks,
 * which clears the selection, and updateSelectionInfo then totals the picked rows and switches the
 * Add button. Adding goes through a date check and assignSelected, whose result decides between
 * reloading and keeping the selection.
 */
#include "kvsofapieceworkdetaillistdialog.h"
#include "ui_kvsofapieceworkdetaillistdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvmessage.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofapieceworks.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

KVSofaPieceWorkDetailListDialog::KVSofaPieceWorkDetailListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaPieceWorkDetailListDialog)
{
    ui->setupUi(this);
    // Column 0, the id, is the only one left hidden.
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
    // Of these three only the work type narrows the list; the staff id is kept for the assignment.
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
        // Connected after setModel, which creates the selection model.
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KVSofaPieceWorkDetailListDialog::updateSelectionInfo);
    }
    const bool showAll = ui->cbShowAllUncompleteDetail->isChecked();
    if (!showAll && (m_workTypeId <= 0 || m_styleId <= 0)) {
        m_model->clear();
        // A model reset clears the selection without a selectionChanged signal, so the totals and
        // the Add button are refreshed by hand.
        updateSelectionInfo();
        return;
    }
    // Conditions and values are added in step, as placeholders are filled by position. Work type 4
    // and style 9 with cbShowUnSalary checked add "w.f_worktypeid = ? AND o.f_styleid = ? AND
    // w.f_monthid = 0" to the state condition and bind 4 and 9.
    QStringList conditions { QStringLiteral("o.f_state IN (2, 3)") };
    QVariantList values;
    if (showAll) {
        conditions << QStringLiteral("w.f_staffid = 0");
    } else {
        conditions << QStringLiteral("w.f_worktypeid = ?") << QStringLiteral("o.f_styleid = ?");
        values << m_workTypeId << m_styleId;
        // The month condition also lets in pieces that already have a worker but no salary month;
        // those are the ones an assignment can overwrite.
        conditions << (ui->cbShowUnSalary->isChecked() ? QStringLiteral("w.f_monthid = 0")
                                                       : QStringLiteral("w.f_staffid = 0"));
    }
    const QString filter = ui->edtFilterValue->text();
    if (!filter.isEmpty()) {
        conditions << QStringLiteral("d.f_detailno LIKE ?");
        // Typing 12 binds "%12%" and finds 0123; a % or _ in the typed text acts as a wildcard
        // too.
        values << QVariant(QLatin1Char('%') + filter + QLatin1Char('%'));
    }
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Page turns pass false and reuse the page count. The count leaves out the lookup joins, as
    // the filter names only w, d and o.
    if (recount)
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(DISTINCT w.f_id) FROM t_orderdetailwork w "
                                                  "LEFT JOIN t_orderdetail d ON d.f_id = w.f_orderdetailid "
                                                  "LEFT JOIN t_orders o ON o.f_id = w.f_orderid")
                + where,
            values, m_pageSize, m_pageCount, m_currentPage, wait, this);

    QSqlQuery query(KVDBGlobal::database());
    // The column order matters beyond this method: 8 tells assignSelected whether a piece has a
    // worker, 10 and 11 are summed by updateSelectionInfo. Both sums use values already divided by
    // 100, so a stored 250 counts as 2.50.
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
    // A query that ran yields 15 columns, a failed one none.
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
            // Columns 1 to 13 fit their content and 14, the last, takes the remaining width.
            for (int c = 1; c <= 13; ++c)
                ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
            ui->tableView->horizontalHeader()->setStretchLastSection(true);
        }
    }
    ui->tableView->clearSelection();
    // With no selection left after a reload, Add stays disabled until a row is picked.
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
        // The argument only picks which cell stands for a row; the number of rows does not depend
        // on it.
        const QModelIndexList selected = ui->tableView->selectionModel()->selectedRows(11);
        rows = selected.size();
        for (const QModelIndex& index : selected) {
            ratios += m_model->index(index.row(), 10).data().toDouble();
            prices += m_model->index(index.row(), 11).data().toDouble();
        }
    }
    // The 'g' format drops trailing zeros: 2.50 and 1.00 add up to a shown 3.5.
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
    // This mode lists open pieces of mixed styles and work types for viewing, so the controls for
    // assigning are hidden.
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
    // Collecting the rows first lets a single select call flip the loaded page: of rows 0 to 3
    // with 0 and 2 selected, 1 and 3 end up selected.
    QItemSelection flip;
    for (int r = 0; r < m_model->rowCount(); ++r)
        flip.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
    selection->select(flip, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

// Clearing the text fires textChanged, which requeries; an already empty field changes nothing.
void KVSofaPieceWorkDetailListDialog::on_btnClearFilter_clicked() { ui->edtFilterValue->clear(); }

void KVSofaPieceWorkDetailListDialog::on_btnAddPieceWork_clicked()
{
    if (m_staffId <= 0 || !m_model)
        return;
    const QDate date = ui->dtComplete->date();
    int monthId = 0;
    if (!KVDBGlobal::checkWorkCompleteDate(date, m_staffId, monthId))
        return; // the selection and the date stay for another try
    // Keeps a second click out while the assignment runs; each branch below then sets the button
    // by what is still selected.
    ui->btnAddPieceWork->setEnabled(false);
    switch (assignSelected()) {
    case Assigned::Done:
        ui->dtComplete->setDate(KVClock::currentDate());
        queryPieceWorks(true); // the list shows what is stored now
        break;
    case Assigned::Failed:
        // The date is kept, unlike after Done, and the reload shows what is stored.
        queryPieceWorks(true);
        break;
    case Assigned::Closed:
        KVMessage::warning(this, tr("tip"),
            tr("the salary of this month has been completed on another workstation meanwhile, the piece work "
               "was not assigned."));
        // The selection is still there, so this enables Add again.
        updateSelectionInfo();
        break;
    case Assigned::Stopped:
        updateSelectionInfo(); // stopped before writing: selection and Add stay as they were
        break;
    }
}

KVSofaPieceWorkDetailListDialog::Assigned KVSofaPieceWorkDetailListDialog::assignSelected()
{
    KVWaitCursor wait;
    QVariantList ids;
    bool anyAssigned = false;
    const QModelIndexList selected = ui->tableView->selectionModel()->selectedRows(0);
    for (const QModelIndex& index : selected) {
        ids << m_model->index(index.row(), 0).data().toLongLong();
        // The left join leaves the staff name empty for a piece without a worker, so a name here
        // means the assignment would replace someone.
        if (!m_model->index(index.row(), 8).data().toString().isEmpty())
            anyAssigned = true;
    }
    if (ids.isEmpty())
        return Assigned::Stopped;
    if (anyAssigned) {
        // Without this the wait cursor would stay while the question is open.
        wait.setToDefaultCursor();
        if (KVMessage::question(this, tr("confirm"), tr("Selected Piece work exist overwrite.continue?"))
            != QMessageBox::Yes)
            return Assigned::Stopped;
    }
    switch (KVSofaPieceWorks::assignToStaff(m_staffId, ui->dtComplete->date(), ids)) {
    case KVSofaPieceWorks::Result::Done:
        return Assigned::Done;
    case KVSofaPieceWorks::Result::Closed:
        return Assigned::Closed;
    case KVSofaPieceWorks::Result::Failed:
        break;
    }
    return Assigned::Failed;
}

void KVSofaPieceWorkDetailListDialog::keyPressEvent(QKeyEvent* event)
{
    // In an embedded panel the helper gets Escape first; once taken, it must not reach QDialog,
    // which would hide the panel.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
