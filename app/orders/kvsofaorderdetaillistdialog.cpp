/*
 * Shows the lines of one order as a table and runs adding, editing and deleting them. Setting an
 * order, choosing a completion filter, turning a page and finishing an action lead to
 * queryDetails, which rebuilds the table from the order id, filter and page held in the members.
 * Rows are read back by column number, 0 for the line id and 3 for the detail number, so the
 * select list, headers and visible columns must keep one order. Deleting goes through KVSofaOrders
 * and is announced on KVDBGlobal, so that other views can follow.
 */
#include "kvsofaorderdetaillistdialog.h"
#include "ui_kvsofaorderdetaillistdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvmessage.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaorderdetaileditdialog.h"
#include "kvsofaorders.h"
#include "kvsofapieceworkdetailviewlistdialog.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QSqlQuery>

namespace {
// Number of columns in the select list and in the header list of queryDetails; a result with fewer
// is taken as a failed query.
const int kLineColumns = 13;
}

KVSofaOrderDetailListDialog::KVSofaOrderDetailListDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaOrderDetailListDialog)
{
    ui->setupUi(this);
    // Shows detail number, customer, side, number, remark, state and finished work types; the id
    // columns, the order number and the raw state in 10 stay hidden but can still be read from the
    // model.
    m_visibleColumns = { 3, 5, 7, 8, 9, 11, 12 };
    connect(ui->tableView, &QTableView::doubleClicked, this, &KVSofaOrderDetailListDialog::onDetailDoubleClicked);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this,
            &KVSofaOrderDetailListDialog::onCustomContextMenu);
    markFilterButton();
    ui->btnDetailComplete3->hide();
    ui->btnDetailComplete4->hide();
    ui->btnUseHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/orderdetaillist.html"));
    KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
    updateButtons();
}

KVSofaOrderDetailListDialog::~KVSofaOrderDetailListDialog()
{
    delete ui;
}

void KVSofaOrderDetailListDialog::setOrderID(int orderId)
{
    m_orderId = orderId;
    queryDetails(true);
}

int KVSofaOrderDetailListDialog::detailCount() const
{
    return KVDBGlobal::getSQLIntValue(QStringLiteral("select count(*) as NUM from t_orderdetail where f_orderid=?"),
                                      QStringLiteral("NUM"), 0, { m_orderId });
}

// The button for state 4 is not in the list because the constructor has hidden it already. The
// filter value itself is left alone.
void KVSofaOrderDetailListDialog::hideCompletionFilters()
{
    for (QPushButton *b : { ui->btnDetailStateAll, ui->btnDetailComplete0, ui->btnDetailComplete1,
                            ui->btnDetailComplete2, ui->btnDetailComplete3 })
        b->hide();
}

// Reloads the table. bRecount is true when the set of rows may have changed; turning a page passes
// false and keeps the page count as it is.
void KVSofaOrderDetailListDialog::queryDetails(bool bRecount)
{
    KVWaitCursor wait;
    // Made at the first query. The row signal is connected after setModel, because setModel gives
    // the view a new selection model.
    if (!m_model) {
        m_model = new KVQRowBkclrSqlQueryModel(this);
        m_model->m_nKeyColumn = -1;
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &KVSofaOrderDetailListDialog::onDetailRowChanged);
    }
    const QModelIndex before = ui->tableView->currentIndex();
    int row = before.isValid() ? before.row() : 0;

    QString where = QStringLiteral(" where d.f_orderid=?");
    QVariantList values { m_orderId };
    // 0 is a real state, so -1 stands for no filter. The placeholder and its value are appended
    // together, keeping the bind order right for both the count and the page.
    if (m_filter >= 0) {
        where += QStringLiteral(" and d.f_workcomplete=?");
        values << m_filter;
    }
    if (bRecount)
        KVListPaging::recountPages(QStringLiteral("select count(*) as NUM from t_orderdetail d") + where, values,
                                   m_pageSize, m_pageCount, m_currentPage, wait, this);

    // By length first: past 99 lines "-100" must follow "-99".
    const QString sql
        = QStringLiteral("select d.f_id, d.f_orderid, o.f_orderno, d.f_detailno, d.f_customerid, "
                         "c.f_name as f_customername, d.f_princessdirection, p.f_name as f_pdname, d.f_number, "
                         "d.f_remark, d.f_workcomplete, if(d.f_workcomplete=0, '', s.f_name) as completestatename, "
                         "d.f_workcompletename from t_orderdetail d "
                         "left join t_customers c on c.f_id=d.f_customerid "
                         "left join t_orders o on o.f_id=d.f_orderid "
                         "left join t_princessdirection p on p.f_id=d.f_princessdirection "
                         "left join t_orderdetailstate s on s.f_id=d.f_workcomplete")
        + where + QStringLiteral(" order by char_length(d.f_detailno), d.f_detailno, d.f_id")
        + KVListPaging::pageClause(m_pageSize, m_currentPage);
    QSqlQuery query(KVListPaging::db());
    query.prepare(sql);
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        wait.setToDefaultCursor();
        KVDBGlobal::showQueryError(query, this);
    }
    // Also runs after a failed exec: the table is then emptied, and the column check below skips
    // the headers and the row selection.
    m_model->setQuery(query);
    if (m_model->columnCount() < kLineColumns) {
        updateButtons();
        return;
    }

    const QStringList headers { QStringLiteral("ID"), QStringLiteral("OrderID"), tr("Order NO"), tr("Detail NO"),
                                QStringLiteral("Customer ID"), tr("Customer Name"), QStringLiteral("princessdirid"),
                                tr("PricessDirect"), tr("Number"), tr("Remark"), QString(), tr("Complete State"),
                                tr("Complete Work Types") };
    for (int c = 0; c < kLineColumns; ++c) {
        if (!headers.at(c).isEmpty())
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        const bool visible = m_visibleColumns.contains(c);
        ui->tableView->setColumnHidden(c, !visible);
        if (visible)
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    ui->tableView->horizontalHeader()->setStretchLastSection(true);

    const int rows = m_model->rowCount();
    // Keeps the selection near its old place. Deleting row 5 of rows 0 to 5 leaves 5 rows, so row
    // 4 is selected; an empty table gives -1 and selects nothing.
    if (row > rows - 1)
        row = rows - 1;
    if (row >= 0)
        ui->tableView->selectRow(row);
    // Needed for the empty table, where no row change arrives to update the buttons.
    updateButtons();
    KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
}

// Returns 0 when there is no model or no current row, which the callers treat as nothing to do.
int KVSofaOrderDetailListDialog::currentLineId() const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_model || !index.isValid())
        return 0;
    return m_model->index(index.row(), 0).data().toInt();
}

QString KVSofaOrderDetailListDialog::currentDetailNo() const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_model || !index.isValid())
        return QString();
    return m_model->index(index.row(), 3).data().toString();
}

// Adding depends on the order, editing and deleting on the current line. Editing is open in order
// states 1 to 3, while deleting asks canEditOrderDetail, so the two buttons can differ for one
// line.
void KVSofaOrderDetailListDialog::updateButtons()
{
    ui->btnAddDetail->setEnabled(m_orderId > 0 && KVDBGlobal::canEditOrder(m_orderId));
    const int lineId = currentLineId();
    bool editable = false;
    bool deletable = false;
    if (lineId > 0) {
        const int state = KVDBGlobal::getOrderStateOfDetail(lineId);
        editable = state >= 1 && state <= 3;
        deletable = KVDBGlobal::canEditOrderDetail(lineId);
    }
    ui->btnEditDetail->setEnabled(editable);
    ui->btnDeleteDetail->setEnabled(deletable);
}

void KVSofaOrderDetailListDialog::onDetailRowChanged(const QModelIndex &, const QModelIndex &)
{
    updateButtons();
    const QModelIndex index = ui->tableView->currentIndex();
    emit sigCurrentItemChanged(m_model, index.isValid() ? index.row() : -1);
}

// Takes just the id from the row data. An id of 0 leaves the add button disabled.
void KVSofaOrderDetailListDialog::onOrderRowChanged(int nID, QString, QString, int, QString, QString, int)
{
    m_orderId = nID;
    queryDetails(true);
}

void KVSofaOrderDetailListDialog::onDetailDoubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        on_btnEditDetail_clicked();
}

void KVSofaOrderDetailListDialog::on_btnPrevPage_clicked()
{
    // The page is reloaded when turnPage reports true; the number of pages is not counted again.
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1))
        queryDetails(false);
}

void KVSofaOrderDetailListDialog::on_btnNextPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1))
        queryDetails(false);
}

void KVSofaOrderDetailListDialog::on_btnAddDetail_clicked()
{
    if (m_orderId <= 0 || !m_model)
        return;
    const bool first = m_model->rowCount() == 0;
    // The flag starts true, so adding goes on when nothing is connected. It travels by reference,
    // so a receiver has to answer within the emit.
    if (first) {
        bool canNew = true;
        emit sigPrepareNewDetail(canNew);
        if (!canNew)
            return;
    }
    // Read after the signal, so a style that a receiver stored just before is seen.
    const int styleId = KVDBGlobal::getSQLIntValue(QStringLiteral("select f_styleid from t_orders where f_id=?"),
                                                   QStringLiteral("f_styleid"), 0, { m_orderId });
    if (styleId <= 0) {
        KVMessage::warning(this, tr("tip"), tr("order has no style.cannot add order detail."));
        return;
    }
    KVSofaOrderDetailEditDialog editor(this);
    editor.setOrderDetail(m_orderId, 0, false);
    const bool accepted = editor.exec() == QDialog::Accepted;
    if (accepted && first)
        emit sigAfterNewDetail();
    queryDetails(true);
}

void KVSofaOrderDetailListDialog::on_btnEditDetail_clicked()
{
    const int lineId = currentLineId();
    if (lineId <= 0)
        return;
    const int state = KVDBGlobal::getOrderStateOfDetail(lineId);
    KVSofaOrderDetailEditDialog editor(this);
    // Also reached by double-click and from the menu, whatever the button shows; an order in state
    // 4, for example, opens its line read-only.
    editor.setOrderDetail(m_orderId, lineId, !(state >= 1 && state <= 3));
    editor.exec();
    queryDetails(true);
}

void KVSofaOrderDetailListDialog::on_btnDeleteDetail_clicked()
{
    const int lineId = currentLineId();
    if (lineId <= 0)
        return;
    // Checked again here, since work may have been added after the button was enabled.
    if (!KVDBGlobal::canEditOrderDetail(lineId)) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete order detail because of detail work has added."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"),
                            tr("are you sure delete order detailNO:%1?detailNO will be updated after delete.")
                                .arg(currentDetailNo()))
        != QMessageBox::Yes)
        return;
    if (deleteLine(lineId))
        queryDetails(true);
}

// The line, its piecework rows, the numbering, the total and the order state change together.
bool KVSofaOrderDetailListDialog::deleteLine(int lineId)
{
    KVWaitCursor wait;
    const KVSofaOrders::Result result = KVSofaOrders::deleteLine(m_orderId, lineId);
    wait.setToDefaultCursor();
    // Work can be added while the question is open, so the store may still refuse. Results other
    // than Done and InUse end here without a message.
    if (result == KVSofaOrders::Result::InUse)
        KVMessage::warning(this, tr("tip"), tr("cannot delete order detail because of detail work has added."));
    if (result != KVSofaOrders::Result::Done)
        return false;
    // Sent after success so that the order list, which listens on KVDBGlobal, reloads its page and
    // its state counts.
    emit KVDBGlobal::instance()->onOrderStateUpdated(m_orderId);
    return true;
}

void KVSofaOrderDetailListDialog::setFilter(int filter)
{
    m_filter = filter;
    queryDetails(true);
    markFilterButton();
}

void KVSofaOrderDetailListDialog::markFilterButton()
{
    // The position is the filter plus one: -1 marks the first button and 2 marks the fourth, so
    // the list must keep this order.
    const QList<QPushButton *> buttons { ui->btnDetailStateAll, ui->btnDetailComplete0, ui->btnDetailComplete1,
                                         ui->btnDetailComplete2, ui->btnDetailComplete3, ui->btnDetailComplete4 };
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setIcon(i == m_filter + 1 ? QIcon(QStringLiteral(":/png/bullet_red.png")) : QIcon());
}

void KVSofaOrderDetailListDialog::on_btnDetailStateAll_clicked()
{
    setFilter(-1);
}

void KVSofaOrderDetailListDialog::on_btnDetailComplete0_clicked()
{
    setFilter(0);
}

void KVSofaOrderDetailListDialog::on_btnDetailComplete1_clicked()
{
    setFilter(1);
}

void KVSofaOrderDetailListDialog::on_btnDetailComplete2_clicked()
{
    setFilter(2);
}

void KVSofaOrderDetailListDialog::on_btnDetailComplete3_clicked()
{
    setFilter(3);
}

void KVSofaOrderDetailListDialog::on_btnDetailComplete4_clicked()
{
    setFilter(4);
}

void KVSofaOrderDetailListDialog::on_btnRefreshDetail_clicked()
{
    queryDetails(true);
}

void KVSofaOrderDetailListDialog::onCustomContextMenu(const QPoint &pos)
{
    // The busy cursor covers the permission queries made while the menu is built and is taken off
    // before exec, which waits for the user.
    KVWaitCursor wait;
    const int lineId = currentLineId();
    if (lineId <= 0)
        return;
    QMenu menu(this);
    menu.addAction(QIcon(QStringLiteral(":/png/page_white_paint.png")), tr("open"), this,
                   &KVSofaOrderDetailListDialog::on_btnEditDetail_clicked);
    menu.addAction(QIcon(QStringLiteral(":/png/add.png")), tr("add detail"), this,
                   &KVSofaOrderDetailListDialog::on_btnAddDetail_clicked)
        ->setEnabled(KVDBGlobal::canEditOrder(m_orderId));
    menu.addAction(QIcon(QStringLiteral(":/png/view_detail.png")), tr("view detail work"), this,
                   &KVSofaOrderDetailListDialog::onViewDetailWork);
    menu.addSeparator();
    menu.addSeparator();
    menu.addAction(QIcon(QStringLiteral(":/png/delete.png")), tr("Delete"), this,
                   &KVSofaOrderDetailListDialog::on_btnDeleteDetail_clicked)
        ->setEnabled(KVDBGlobal::canEditOrderDetail(lineId));
    menu.addAction(QIcon(QStringLiteral(":/png/undo2.png")), tr("Refresh"), this,
                   &KVSofaOrderDetailListDialog::on_btnRefreshDetail_clicked);
    wait.setToDefaultCursor();
    // The position of the signal is relative to the viewport, not to the table widget, hence the
    // mapping through it.
    menu.exec(ui->tableView->viewport()->mapToGlobal(pos));
}

void KVSofaOrderDetailListDialog::onViewDetailWork()
{
    const int lineId = currentLineId();
    if (lineId <= 0)
        return;
    KVSofaPieceWorkDetailViewListDialog dialog;
    dialog.setOrderDetail(lineId, currentDetailNo());
    dialog.exec();
}

void KVSofaOrderDetailListDialog::keyPressEvent(QKeyEvent *event)
{
    // Embedded in the order page and the new-order dialog: Escape must not hide the list.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
