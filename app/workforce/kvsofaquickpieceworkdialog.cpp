/*
 * Assigns unassigned pieces of one order to a worker. loadOrder stores the order id and lists the
 * order's work types; picking a type loads the workers for it, the number of pieces still free and
 * the two piece lists. The selection in the open list sets the spin box, and the save button
 * follows the type, the worker and that number. Saving hands the selected piece ids to
 * KVSofaPieceWorks::assignQuick and then reloads the work types, which puts the dependent panes
 * back to no type.
 */
#include "kvsofaquickpieceworkdialog.h"
#include "ui_kvsofaquickpieceworkdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvsofaodlistforpieceworksortdialog.h"
#include "kvsofapieceworks.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QSqlQuery>
#include <QSqlQueryModel>

KVSofaQuickPieceWorkDialog::KVSofaQuickPieceWorkDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaQuickPieceWorkDialog)
{
    ui->setupUi(this);
    // Made without a parent: the layout adopts them as child widgets, not as windows of their own.
    m_openPieces = new KVSofaODListForPieceWorkSortDialog;
    m_openPieces->setListMode(false);
    m_donePieces = new KVSofaODListForPieceWorkSortDialog;
    m_donePieces->setListMode(true);
    ui->layoutDetail->addWidget(m_openPieces);
    ui->layoutDetail->addWidget(m_donePieces);
    // Only the open list is connected: its selection is what gets booked, while the done list has
    // no influence on the number.
    connect(m_openPieces, &KVSofaODListForPieceWorkSortDialog::sigPieceWorkSelectionChanged, this,
        &KVSofaQuickPieceWorkDialog::onPieceWorkSelectionChanged);

    m_workTypeModel = new QSqlQueryModel(this);
    m_staffModel = new QSqlQueryModel(this);
    ui->tableViewOrderWorkType->setModel(m_workTypeModel);
    ui->tableViewPieceWorkStaff->setModel(m_staffModel);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the earlier one would stay silent.
    connect(ui->tableViewOrderWorkType->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &KVSofaQuickPieceWorkDialog::onOrderWorkTypeRowChanged);
    connect(ui->tableViewPieceWorkStaff->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &KVSofaQuickPieceWorkDialog::onPieceWorkStaffRowChanged);
    ui->dtCompleteTime->setDate(KVClock::currentDate());
    ui->btnClose->hide();
    updateSaveEnabled();
}

KVSofaQuickPieceWorkDialog::~KVSofaQuickPieceWorkDialog() { delete ui; }

// An id below 1 is kept as "no order": the loaders return early on it, the free count becomes 0
// and the save handler does nothing.
void KVSofaQuickPieceWorkDialog::loadOrder(int orderId)
{
    m_orderId = orderId;
    if (orderId < 1) {
        updateAvailableNumber(0);
        return;
    }
    QSqlQuery order(KVDBGlobal::database());
    // The selected columns belong to the order and its style, not to the detail row, so the first
    // detail row is enough.
    if (KVDBGlobal::execQuery(order,
            QStringLiteral("SELECT o.f_orderno, s.f_stylename, o.f_width, o.f_deepth, o.f_oneprice "
                           "FROM t_orderdetail d JOIN t_orders o ON o.f_id = d.f_orderid "
                           "LEFT JOIN t_sofastyles s ON s.f_id = o.f_styleid "
                           "LEFT JOIN t_stylecolors c ON c.f_id = o.f_stylecolorid "
                           "LEFT JOIN t_princessdirection p ON p.f_id = d.f_princessdirection "
                           "WHERE d.f_orderid = ? ORDER BY d.f_id LIMIT 1"),
            { orderId }, false)) {
        if (order.next()) {
            ui->lblOrderNO->setText(order.value(0).toString());
            // The price is divided by 100 as an integer, so a stored 12345 shows as 123.
            ui->lblStyleInfo->setText(order.value(1).toString()
                + tr(",length:%1,deepth:%2,oneprice:%3")
                      .arg(order.value(2).toInt())
                      .arg(order.value(3).toInt())
                      .arg(order.value(4).toLongLong() / 100));
        }
    } else {
        KVDBGlobal::showQueryError(order, this);
    }
    loadOrderWorkTypes();
}

void KVSofaQuickPieceWorkDialog::loadOrderWorkTypes()
{
    if (m_orderId < 1)
        return;
    QSqlQuery query(KVDBGlobal::database());
    // One row per work type. SUM over the comparison counts the pieces without a worker, and
    // NULLIF turns a count of 0 into NULL so that the cell stays blank. With 5 pieces of which 2
    // have f_staffid 0 the row shows 5 and 2; once both are booked it shows 5 and nothing.
    if (!KVDBGlobal::execQuery(query,
            QStringLiteral("SELECT t.f_id, t.f_name, COUNT(*), NULLIF(SUM(w.f_staffid = 0), 0) "
                           "FROM t_orderdetailwork w JOIN t_worktype t ON t.f_id = w.f_worktypeid "
                           "WHERE w.f_orderid = ? GROUP BY t.f_id, t.f_name ORDER BY t.f_id"),
            { m_orderId }, false))
        KVDBGlobal::showQueryError(query, this);
    {
        // Refilling must not run the handler for a row of the previous result.
        const QSignalBlocker blocker(ui->tableViewOrderWorkType->selectionModel());
        m_workTypeModel->setQuery(query);
    }
    m_workTypeModel->setHeaderData(1, Qt::Horizontal, tr("work type name"));
    m_workTypeModel->setHeaderData(2, Qt::Horizontal, tr("work piece count"));
    m_workTypeModel->setHeaderData(3, Qt::Horizontal, tr("work piece not set"));
    ui->tableViewOrderWorkType->setColumnHidden(0, true);
    ui->tableViewOrderWorkType->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tableViewOrderWorkType->clearSelection();
    // The row handler was blocked during the refill, so what depends on the chosen type is reset
    // here by hand; 0 stands for no type.
    loadWorkTypeStaffs(0);
    updateAvailableNumber(0);
    m_openPieces->setOrderWorkType(0, 0);
    m_donePieces->setOrderWorkType(0, 0);
    updateSaveEnabled();
}

void KVSofaQuickPieceWorkDialog::loadWorkTypeStaffs(int workTypeId)
{
    if (m_orderId < 1)
        return;
    QSqlQuery query(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(query,
            QStringLiteral("SELECT s.f_id, s.f_username FROM t_staffs s "
                           "JOIN t_staffworktype t ON t.f_staffid = s.f_id "
                           "WHERE t.f_worktypeid = ? ORDER BY s.f_id DESC"),
            { workTypeId }, false))
        KVDBGlobal::showQueryError(query, this);
    m_staffModel->setQuery(query);
    m_staffModel->setHeaderData(1, Qt::Horizontal, tr("staff name"));
    ui->tableViewPieceWorkStaff->setColumnHidden(0, true);
    ui->tableViewPieceWorkStaff->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Cleared here because the row handler writes the name only for a valid row and would leave
    // the previous worker's name standing.
    ui->lblCurrentStaffName->clear();
    // A single candidate is selected at once, which also runs onPieceWorkStaffRowChanged and so
    // fills in the name.
    if (m_staffModel->rowCount() == 1)
        ui->tableViewPieceWorkStaff->selectRow(0);
}

void KVSofaQuickPieceWorkDialog::onOrderWorkTypeRowChanged(const QModelIndex& current, const QModelIndex&)
{
    int workTypeId = current.isValid() ? m_workTypeModel->index(current.row(), 0).data().toInt() : 0;
    if (workTypeId < 1)
        workTypeId = 0;
    loadWorkTypeStaffs(workTypeId);
    // The count comes before the piece lists: it sets the maximum of the spin box, and a selection
    // reported by the open list would otherwise be cut to the limit of the previous type.
    updateAvailableNumber(workTypeId);
    updateSaveEnabled();
    m_openPieces->setOrderWorkType(m_orderId, workTypeId);
    m_donePieces->setOrderWorkType(m_orderId, workTypeId);
}

void KVSofaQuickPieceWorkDialog::onPieceWorkStaffRowChanged(const QModelIndex& current, const QModelIndex&)
{
    updateSaveEnabled();
    if (current.isValid())
        ui->lblCurrentStaffName->setText(m_staffModel->index(current.row(), 1).data().toString());
}

// Counts the free pieces straight from the table and makes that the upper limit of the spin box.
// Without an order the limit is 0, which also forces the value to 0 and keeps saving disabled.
void KVSofaQuickPieceWorkDialog::updateAvailableNumber(int workTypeId)
{
    int available = 0;
    if (m_orderId >= 1)
        available = KVDBGlobal::getSQLIntValue(
            QStringLiteral("SELECT COUNT(*) AS n FROM t_orderdetailwork "
                           "WHERE f_orderid = ? AND f_worktypeid = ? AND f_staffid = 0"),
            QStringLiteral("n"), 0, { m_orderId, workTypeId });
    ui->lblAvaliableNumber->setText(QString::number(available));
    ui->sbPieceWork->setMaximum(available);
    updateSaveEnabled();
}

void KVSofaQuickPieceWorkDialog::onPieceWorkSelectionChanged(const QList<int>& ids)
{
    // Only the number is taken here; the ids are asked from the list again when saving. A number
    // above the maximum is cut to it.
    ui->sbPieceWork->setValue(ids.size());
}

void KVSofaQuickPieceWorkDialog::on_sbPieceWork_valueChanged(int) { updateSaveEnabled(); }

// Gives 0 when no row is current, which callers treat as no type; the id sits in the hidden column
// 0. currentStaffId works the same way.
int KVSofaQuickPieceWorkDialog::currentWorkTypeId() const
{
    const QModelIndex current = ui->tableViewOrderWorkType->currentIndex();
    return current.isValid() ? m_workTypeModel->index(current.row(), 0).data().toInt() : 0;
}

int KVSofaQuickPieceWorkDialog::currentStaffId() const
{
    const QModelIndex current = ui->tableViewPieceWorkStaff->currentIndex();
    return current.isValid() ? m_staffModel->index(current.row(), 0).data().toInt() : 0;
}

void KVSofaQuickPieceWorkDialog::updateSaveEnabled()
{
    const QModelIndex type = ui->tableViewOrderWorkType->currentIndex();
    // The blank NULL cell of a fully booked type converts to 0, so such a type never enables the
    // button.
    const bool piecesLeft = type.isValid() && m_workTypeModel->index(type.row(), 3).data().toInt() > 0;
    ui->btnAddPieceWork->setEnabled(
        currentStaffId() > 0 && currentWorkTypeId() > 0 && piecesLeft && ui->sbPieceWork->value() > 0);
}

void KVSofaQuickPieceWorkDialog::on_btnAddPieceWork_clicked()
{
    const int staffId = currentStaffId();
    if (m_orderId < 1 || staffId < 1)
        return;
    const QDate date = ui->dtCompleteTime->date();
    int monthId = 0;
    if (!KVDBGlobal::checkWorkCompleteDate(date, staffId, monthId))
        return;
    const int workTypeId = currentWorkTypeId();
    // These ids decide which pieces are booked; the spin box value is tested below but not passed
    // on.
    const QList<int> ids = m_openPieces->selectedPieceWorkIdList();
    if (workTypeId < 1 || ui->sbPieceWork->value() < 1 || ids.isEmpty())
        return;

    int taken = 0;
    {
        // The block ends the life of the wait cursor object before a message box can open.
        KVWaitCursor wait;
        taken = KVSofaPieceWorks::assignQuick(m_orderId, workTypeId, staffId, date, ids);
    }
    if (taken == KVSofaPieceWorks::kClosed)
        KVMessage::warning(this, tr("tip"),
            tr("the salary of this month has been completed on another workstation meanwhile, the piece work "
               "was not assigned."));
    // A negative result leaves the lists and inputs as they are, so the selection is still there
    // for another try.
    if (taken < 0)
        return;
    // Reloads the counts and drops the chosen type, so the next booking starts by picking a type
    // again.
    loadOrderWorkTypes();
    ui->sbPieceWork->setValue(0);
    ui->dtCompleteTime->setDate(KVClock::currentDate());
}

void KVSofaQuickPieceWorkDialog::on_btnClose_clicked() { close(); }
