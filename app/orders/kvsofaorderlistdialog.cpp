/*
 * Lists production orders page by page, filtered by state and search text, and starts the actions
 * on the current one: edit, copy, cancel, delete, print and piecework. The filter, sort clause and
 * page are members; their handlers change one and call queryOrders, which builds the statement,
 * loads the model and selects a row. That selection leads to onOrderRowChanged, which sets the
 * buttons and sends sigOrderRowChanged for other views. Creating, editing, copying, cancelling and
 * deleting run in KVDBGlobal, KVSofaOrders or a dialog, after which the page is reloaded and
 * updateStateCounts rereads the numbers on the state buttons.
 */
#include "kvsofaorderlistdialog.h"
#include "ui_kvsofaorderlistdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvlistcounts.h"
#include "kvlistpaging.h"
#include "kvmessage.h"
#include "kvpinyinhelper.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaglobal.h"
#include "kvsofaneworderdialog.h"
#include "kvsofaorders.h"
#include "kvsofaprintorder.h"
#include "kvsofaquickpieceworkdialog.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QSqlQuery>

namespace {
// Columns of the select list in queryOrders, which the header list matches one for one; code that
// reads cells by number, such as currentOrder, relies on the same order.
const int kOrderColumns = 17;

// What a click on a header puts into ORDER BY; an empty key means the default order.
QString sortKey(int column)
{
    // The keys are the column names of the select list, fixed here, so no header text gets into
    // the statement. Columns without a case, such as 14 and 16, return to the default order.
    switch (column) {
    case 1: return QStringLiteral("f_addtime");
    case 2: return QStringLiteral("f_orderno");
    case 3: return QStringLiteral("f_statename");
    case 4: return QStringLiteral("f_prices");
    case 7: return QStringLiteral("f_stylename");
    case 8: return QStringLiteral("f_color");
    case 9: return QStringLiteral("f_worknumber");
    case 10: return QStringLiteral("f_oneprice");
    case 11: return QStringLiteral("f_width");
    case 12: return QStringLiteral("f_deepth");
    case 13: return QStringLiteral("f_printcount");
    case 15: return QStringLiteral("f_remark");
    default: return QString();
    }
}
} // namespace

KVSofaOrderListDialog::KVSofaOrderListDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaOrderListDialog)
{
    ui->setupUi(this);
    // Membership is what counts: the order of the numbers does not move a column. 0, 4, 5 and 6
    // are missing and stay hidden, yet id, amount and state are still read from the model.
    m_visibleColumns = { 2, 3, 1, 15, 7, 8, 9, 11, 12, 10, 16, 14, 13 };
    ui->btnUseHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/orderlist.html"));
    ui->btnRefresh->setStyleSheet(
        QStringLiteral("QPushButton {border: 0px solid #333333;padding: 4px; min-width: 20px; min-height: 16px;}"));
    ui->btnRefresh->setToolTip(tr("refresh order list."));
    updateStateCounts();
    ui->tableView->horizontalHeader()->setSortIndicatorShown(true);
    ui->tableView->horizontalHeader()->setSectionsClickable(true);
    ui->tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableView, &QTableView::doubleClicked, this, &KVSofaOrderListDialog::onOrdeListDoubleClicked);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this, &KVSofaOrderListDialog::onCustomContextMenu);
    connect(ui->tableView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &KVSofaOrderListDialog::onTableHeaderSortChanged);
    updateStateFilterIcons();
    // Lets changes made elsewhere, such as a deleted line in the detail list, reach this list.
    connect(KVDBGlobal::instance(), &KVDBGlobal::onOrderStateUpdated, this,
            &KVSofaOrderListDialog::onOrderStateUpdated);
}

KVSofaOrderListDialog::~KVSofaOrderListDialog()
{
    // Created without a parent in queryOrders, so it has to be deleted here.
    delete m_model;
    delete ui;
}

// Loads one page into the table. firstRow selects the top row instead of the old row number,
// recount renews the page count and firstPage goes back to page 0. Turning a page passes true,
// false, false; a reload after an edit passes false three times and so keeps the page and row.
void KVSofaOrderListDialog::queryOrders(bool firstRow, bool recount, bool firstPage)
{
    KVWaitCursor wait;
    // The model is made at the first call. The selection model connected here is the one setModel
    // has just created, so the order of the two calls matters.
    if (!m_model) {
        m_model = new KVQRowBkclrSqlQueryModel;
        m_model->m_nKeyColumn = -1;
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &KVSofaOrderListDialog::onOrderRowChanged);
    }
    if (firstPage)
        m_currentPage = 0;
    int row = 0;
    const QModelIndex before = ui->tableView->currentIndex();
    if (before.isValid() && !firstRow)
        row = before.row();

    QString condition;
    QVariantList values;
    // Filter 0 is the group of unfinished orders, states 1 to 3; other values are a state of their
    // own.
    if (m_stateFilter == 0) {
        condition = QStringLiteral("(o.f_state=1 or o.f_state=2 or o.f_state=3)");
    } else {
        condition = QStringLiteral("o.f_state=?");
        values << m_stateFilter;
    }
    const QString text = KVDBGlobal::sanitizeSearchText(ui->edtPinYin->text());
    if (!text.isEmpty()) {
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        // The whole search is one group, so that it narrows the state filter and never widens it.
        // The customers sit on the lines: an order matches when one of its lines does, asked in a
        // subquery so that every order stays one row.
        const QString lines = QStringLiteral("o.f_id in (select d.f_orderid from t_orderdetail d "
                                             "join t_customers c on c.f_id=d.f_customerid where c.%1 like ?)");
        // Chinese text is looked up in the names, other text in the pinyin columns and the order
        // number. The values must match the placeholders in number and order: with state 2 and the
        // text ab, 2 is bound first and %ab% three times after it.
        if (KVPinYinHelper::ContainChineseCharacters(text)) {
            condition += QStringLiteral(" and (") + lines.arg(QStringLiteral("f_name"))
                + QStringLiteral(" or st.f_stylename like ?)");
            values << pattern << pattern;
        } else {
            condition += QStringLiteral(" and (") + lines.arg(QStringLiteral("f_namepinyin"))
                + QStringLiteral(" or st.f_stylenamepinyin like ? or o.f_orderno like ?)");
            values << pattern << pattern << pattern;
        }
    }
    // The style is only needed for the search; the state and colour joins are by key and never
    // add rows, so the count reads the orders alone.
    const QString styleJoin = QStringLiteral(" left join t_sofastyles st on o.f_styleid=st.f_id");
    const QString where = QStringLiteral(" where ") + condition;
    if (recount && text.isEmpty()) {
        // A state alone is counted by the stored counters, which do not grow with the history.
        QStringList counters;
        // Filter 0 needs three counters, since one is kept for each state.
        if (m_stateFilter == 0)
            counters << KVListCounts::orderState(1) << KVListCounts::orderState(2) << KVListCounts::orderState(3);
        else
            counters << KVListCounts::orderState(m_stateFilter);
        KVListCounts::recountPages(counters, m_pageSize, m_pageCount, m_currentPage, wait, this);
    } else if (recount) {
        KVListPaging::recountPages(QStringLiteral("select count(*) as NUM from t_orders o") + styleJoin + where,
                                   values, m_pageSize, m_pageCount, m_currentPage, wait, this);
    }

    // The time as text keeps one layout whatever the locale, and sorts as the time does.
    const QString select
        = QStringLiteral("select o.f_id, date_format(o.f_addtime, '%Y-%m-%d %H:%i:%s') as f_addtime, o.f_orderno, s.f_name as f_statename, "
                         "o.f_prices/100 as f_prices, o.f_state, o.f_styleid, st.f_stylename, "
                         "concat(ifnull(sc.f_color,''), ifnull(o.f_color,'')) as f_color, "
                         "o.f_worknumber/100 as f_worknumber, o.f_oneprice/100 as f_oneprice, o.f_width, o.f_deepth, "
                         "o.f_printcount, o.f_structureinfo, o.f_remark, o.f_detail from t_orders o ");
    // The lookups are left joins, so an order without a style, colour or known state still gets
    // its row.
    const QString joins = QStringLiteral("left join t_orderstate s on s.f_id=o.f_state") + styleJoin
        + QStringLiteral(" left join t_stylecolors sc on o.f_stylecolorid=sc.f_id");
    QString sql;
    // The key search joins the styles when there is a search text, because the condition then
    // refers to st.
    if (m_sortClause.isEmpty()) {
        // The page's keys are found on the state and time index alone, so that a page deep in
        // the list does not read every order before it.
        sql = m_pageKeys.page(select + joins,
            QStringLiteral("t_orders o") + (text.isEmpty() ? QString() : styleJoin), QStringLiteral("o.f_id"), where,
            values, m_pageSize, m_currentPage);
    } else {
        // The id after the clicked column: rows of equal values keep one order from page to page.
        sql = select + joins + where + QStringLiteral(" order by ") + m_sortClause + QStringLiteral(", o.f_id desc")
            + KVListPaging::pageClause(m_pageSize, m_currentPage);
    }
    QSqlQuery query(KVListPaging::db());
    query.prepare(sql);
    for (const QVariant &v : values)
        query.addBindValue(v);
    query.exec();
    m_model->setQuery(query);
    // The remembered keys belong to the default order. After a page sorted by a clicked column
    // they would not fit the rows shown, so they are dropped.
    if (m_sortClause.isEmpty())
        m_pageKeys.remember(m_model, m_currentPage);
    else
        m_pageKeys.forget();
    if (m_model->columnCount() < kOrderColumns)
        return;

    const QStringList headers { QStringLiteral("id"), tr("order time"), tr("order number"), tr("state name"),
                                tr("order amount"), tr("state"), QString(), tr("Style Name"), tr("Style Color Name"),
                                tr("WorkNumber"), tr("One Price"), tr("Sofa Width"), tr("Sofa Deepth"),
                                tr("print count"), tr("structure info"), tr("remark"), tr("Detail") };
    const int rows = m_model->rowCount();
    for (int c = 0; c < kOrderColumns; ++c) {
        if (!headers.at(c).isEmpty())
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        const bool visible = m_visibleColumns.contains(c);
        ui->tableView->setColumnHidden(c, !visible);
        if (visible && rows > 0)
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    // With 3 rows left an old row 7 becomes row 2; an empty page gives -1.
    if (row > rows - 1)
        row = rows - 1;
    // Selecting a row triggers onOrderRowChanged through the selection model, even for the same
    // row number, as the reset had cleared the current index. An empty page sends no such signal,
    // so the method is called directly to disable the buttons.
    if (row >= 0)
        ui->tableView->selectRow(row);
    else
        onOrderRowChanged();
    KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
}

// On false the three arguments keep the values the caller gave them.
bool KVSofaOrderListDialog::currentOrder(int &id, QString &orderNo, int &state) const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_model || !index.isValid())
        return false;
    id = m_model->index(index.row(), 0).data().toInt();
    orderNo = m_model->index(index.row(), 2).data().toString();
    state = m_model->index(index.row(), 5).data().toInt();
    return true;
}

// Sets the buttons for the current order and tells other views about it. Both arguments are
// ignored and the current index is read from the table, which lets queryOrders call it directly.
void KVSofaOrderListDialog::onOrderRowChanged(const QModelIndex &, const QModelIndex &)
{
    KVWaitCursor wait;
    const bool canNew = KVDBGlobal::hasCustomerAndStyle();
    const QModelIndex index = ui->tableView->currentIndex();
    if (m_model && index.isValid()) {
        const int r = index.row();
        auto cell = [this, r](int c) { return m_model->index(r, c).data(); };
        const int id = cell(0).toInt();
        const QString orderNo = cell(2).toString();
        const int state = cell(5).toInt();
        // The amount column holds the stored value divided by 100, so it is multiplied back: a
        // stored 12345 is read as 123.45 and sent as 12345. The time is cut to its first 10
        // characters, the date.
        emit sigOrderRowChanged(id, orderNo, cell(3).toString(), KVGlobal::doubleToInt(cell(4).toDouble() * 100),
                                cell(1).toString().left(10), cell(15).toString(),
                                state);
        ui->btnCancelOrder->setEnabled(KVDBGlobal::canCancelOrder(id));
        ui->btnEditOrder->setEnabled(true);
        // Orders in states 1 and 5, still being edited or cancelled, are not printed. Piecework
        // needs state 2 or 3 and the user's pieceworkmanager power. onCustomContextMenu repeats
        // both conditions, so change them together.
        ui->btnPrintOrder->setEnabled(state != 1 && state != 5);
        ui->btnQuickPieceWork->setEnabled((state == 2 || state == 3)
                                          && KVDBGlobal::hasPower(QStringLiteral("pieceworkmanager")));
        ui->btnNewOrder->setEnabled(canNew);
        ui->btnDeleteOrder->setEnabled(state == 1 || orderNo.startsWith(QLatin1Char('T')));
        return;
    }
    ui->btnNewOrder->setEnabled(canNew);
    for (QPushButton *b : { ui->btnEditOrder, ui->btnCancelOrder, ui->btnPrintOrder, ui->btnDeleteOrder,
                            ui->btnQuickPieceWork })
        b->setEnabled(false);
    // Order id 0 tells the receivers that no order is current.
    emit sigOrderRowChanged(0, QString(), QString(), 0, QString(), QString(), 0);
}

void KVSofaOrderListDialog::updateStateCounts()
{
    // Zero is written first, so a state for which no counter row comes back, or a failed read,
    // does not keep its old number.
    ui->btnOrderState1->setText(tr("EditingDetail(%1)").arg(0));
    ui->btnOrderState2->setText(tr("Processing(%1)").arg(0));
    ui->btnOrderState3->setText(tr("Part Complete(%1)").arg(0));
    ui->btnOrderState4->setText(tr("All Complete(%1)").arg(0));
    ui->btnOrderState5->setText(tr("Canceled(%1)").arg(0));
    qint64 uncompleted = 0;
    QStringList counters;
    for (int state = 1; state <= 5; ++state)
        counters << KVListCounts::orderState(state);
    QVariantList names;
    QSqlQuery q(KVListPaging::db());
    if (!KVDBGlobal::execQuery(q, KVListCounts::readStatement(counters, names), names, false)) {
        KVDBGlobal::showQueryError(q, this);
    } else {
        while (q.next()) {
            // The position in counters gives the state: index 0 is state 1. An unknown name has
            // index -1, becomes 0 and is skipped by the default branch, whose continue goes on
            // with the next row of the while loop.
            const int state = counters.indexOf(q.value(0).toString()) + 1;
            const qint64 count = q.value(1).toLongLong();
            switch (state) {
            case 1: ui->btnOrderState1->setText(tr("EditingDetail(%1)").arg(count)); break;
            case 2: ui->btnOrderState2->setText(tr("Processing(%1)").arg(count)); break;
            case 3: ui->btnOrderState3->setText(tr("Part Complete(%1)").arg(count)); break;
            case 4: ui->btnOrderState4->setText(tr("All Complete(%1)").arg(count)); break;
            case 5: ui->btnOrderState5->setText(tr("Canceled(%1)").arg(count)); break;
            default: continue;
            }
            // States 1 to 3 make up the uncompleted number, the same group as filter 0: with 2, 5
            // and 1 orders the button shows 8.
            if (state <= 3)
                uncompleted += count;
        }
    }
    ui->btnOrderState12->setText(tr("Uncompleted(%1)").arg(uncompleted));
}

void KVSofaOrderListDialog::updateStateFilterIcons()
{
    // The position equals the filter value, with the uncompleted group at 0, so the buttons must
    // stay in this order.
    const QList<QPushButton *> buttons { ui->btnOrderState12, ui->btnOrderState1, ui->btnOrderState2,
                                         ui->btnOrderState3, ui->btnOrderState4, ui->btnOrderState5 };
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setIcon(i == m_stateFilter ? QIcon(QStringLiteral(":/png/bullet_red.png")) : QIcon());
}

// Reloading ends in onOrderRowChanged, which asks hasCustomerAndStyle again, so the new button can
// come on once a customer and a style exist. With the button on already the query is spared.
void KVSofaOrderListDialog::refreshIfNewDisabled()
{
    if (!ui->btnNewOrder->isEnabled())
        queryOrders(false, false, false);
}

// The filter is stored before the query reads it. The old row number means nothing in another set
// of orders, so the first row is selected and the pages are counted again.
void KVSofaOrderListDialog::setStateFilter(int filter)
{
    m_stateFilter = filter;
    queryOrders(true, true, false);
    updateStateFilterIcons();
}

void KVSofaOrderListDialog::on_btnRefresh_clicked()
{
    queryOrders(true, true, false);
}

void KVSofaOrderListDialog::on_edtPinYin_textChanged(const QString &)
{
    queryOrders(true, true, false);
}

void KVSofaOrderListDialog::on_btnOrderState12_clicked()
{
    setStateFilter(0);
}

void KVSofaOrderListDialog::on_btnOrderState1_clicked()
{
    setStateFilter(1);
}

void KVSofaOrderListDialog::on_btnOrderState2_clicked()
{
    setStateFilter(2);
}

void KVSofaOrderListDialog::on_btnOrderState3_clicked()
{
    setStateFilter(3);
}

void KVSofaOrderListDialog::on_btnOrderState4_clicked()
{
    setStateFilter(4);
}

void KVSofaOrderListDialog::on_btnOrderState5_clicked()
{
    setStateFilter(5);
}

void KVSofaOrderListDialog::on_btnNextPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1, m_pageKeys))
        queryOrders(true, false, false);
}

void KVSofaOrderListDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1, m_pageKeys))
        queryOrders(true, false, false);
}

void KVSofaOrderListDialog::onTableHeaderSortChanged(int logicalIndex, Qt::SortOrder order)
{
    const QString key = sortKey(logicalIndex);
    // Column 9 sorted downwards gives f_worknumber desc, to which queryOrders adds the id. Sorting
    // leaves the number of orders alone, so nothing is counted.
    m_sortClause = key.isEmpty() ? QString()
                                 : key + (order == Qt::AscendingOrder ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    queryOrders(false, false, false);
}

void KVSofaOrderListDialog::onOrderStateUpdated(int)
{
    queryOrders(false, false, false);
    updateStateCounts();
}

void KVSofaOrderListDialog::on_btnNewOrder_clicked()
{
    const int userId = KVSofaGlobal::currentUserId();
    if (userId == 0)
        return;
    if (!KVDBGlobal::hasCustomerAndStyle()) {
        KVMessage::warning(this, tr("tip"), tr("cannot new order.no style or customer."));
        return;
    }
    // Orders whose f_userstate holds the user's id count as open. With 19 another one can be made,
    // with 20 it is refused.
    const int open = KVDBGlobal::getSQLIntValue(QStringLiteral("select count(*) as NUM from t_orders where f_userstate=?"),
                                                QStringLiteral("NUM"), 0, { userId });
    if (open >= 20) {
        KVMessage::warning(this, tr("tip"), tr("current user temp orders should be processed first."));
        return;
    }
    const int orderId = KVDBGlobal::newUserOrder();

    // Set here and not through setStateFilter, because the list must also go back to its first
    // page.
    m_stateFilter = 1;
    updateStateFilterIcons();
    queryOrders(true, true, true);
    {
        // The block destroys the dialog before the list is loaded again.
        KVSofaNewOrderDialog dialog(this);
        dialog.setOrderID(orderId);
        dialog.exec();
    }
    queryOrders(false, false, false);
    updateStateCounts();
}

void KVSofaOrderListDialog::on_btnEditOrder_clicked()
{
    int id = 0;
    int state = 0;
    QString orderNo;
    if (!currentOrder(id, orderNo, state))
        return;
    {
        KVSofaNewOrderDialog dialog(this);
        dialog.setOrderID(id);
        dialog.exec();
    }
    queryOrders(false, false, false);
    updateStateCounts();
}

void KVSofaOrderListDialog::onOrdeListDoubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        on_btnEditOrder_clicked();
}

void KVSofaOrderListDialog::onCopyCurrentOrder()
{
    int id = 0;
    int state = 0;
    QString orderNo;
    if (!currentOrder(id, orderNo, state))
        return;
    if (KVMessage::question(this, tr("confirm"),
                            tr("copy order will copy details and detail work.are you sure copy order. orderNO:%1?")
                                .arg(orderNo))
        != QMessageBox::Yes)
        return;
    // Nothing is reloaded when copying reports failure; otherwise the page, the page count and the
    // state numbers are read anew.
    if (!KVDBGlobal::copyOrder(id))
        return;
    queryOrders(true, true, false);
    updateStateCounts();
    KVMessage::information(this, tr("tip"), tr("copy completed.view it from editing or uncompleted orders list."));
}

void KVSofaOrderListDialog::on_btnCancelOrder_clicked()
{
    int id = 0;
    int state = 0;
    QString orderNo;
    if (!currentOrder(id, orderNo, state))
        return;
    if (!KVDBGlobal::canCancelOrder(id)) {
        KVMessage::warning(this, tr("tip"), tr("cannot cancel order because of detail work has added."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure cancel order. orderNO:%1?").arg(orderNo))
        != QMessageBox::Yes)
        return;
    // The check above ran before the question: the cancel checks again in its own statement.
    const KVSofaOrders::Result result = KVSofaOrders::cancelOrder(id);
    if (result == KVSofaOrders::Result::Failed)
        return;
    // A refusal here comes after the earlier check had passed, so the list on screen is out of
    // date and is reloaded as well.
    if (result == KVSofaOrders::Result::InUse)
        KVMessage::warning(this, tr("tip"), tr("cannot cancel order because of detail work has added."));
    queryOrders(false, true, false);
    updateStateCounts();
}

void KVSofaOrderListDialog::on_btnDeleteOrder_clicked()
{
    int id = 0;
    int state = 0;
    QString orderNo;
    if (!currentOrder(id, orderNo, state))
        return;
    if (state != 1) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete order because of detail work has added."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"),
                            tr("delete operation undo.are you sure delete order. orderNO:%1?").arg(orderNo))
        != QMessageBox::Yes)
        return;
    if (!deleteOrder(id))
        return;
    queryOrders(false, true, false);
    updateStateCounts();
}

// The order goes with its piecework rows, lines and price adjustments, or nothing goes.
bool KVSofaOrderListDialog::deleteOrder(int orderId)
{
    KVWaitCursor wait;
    const KVSofaOrders::Result result = KVSofaOrders::deleteOrder(orderId);
    wait.setToDefaultCursor();
    // Besides the InUse warning no message is given here; a result other than Done tells the
    // caller to leave the list as it is.
    if (result == KVSofaOrders::Result::InUse)
        KVMessage::warning(this, tr("tip"), tr("cannot delete order because of detail work has added."));
    return result == KVSofaOrders::Result::Done;
}

void KVSofaOrderListDialog::on_btnPrintOrder_clicked()
{
    int id = 0;
    int state = 0;
    QString orderNo;
    if (!currentOrder(id, orderNo, state))
        return;
    KVSofaPrintOrder::chooseAndPrint(id, parentWidget());
    // Reread afterwards, as the table shows the print count.
    queryOrders(false, false, false);
}

void KVSofaOrderListDialog::on_btnQuickPieceWork_clicked()
{
    int id = 0;
    int state = 0;
    QString orderNo;
    currentOrder(id, orderNo, state);
    KVSofaQuickPieceWorkDialog dialog(this);
    dialog.loadOrder(id);
    dialog.exec();
}

void KVSofaOrderListDialog::onCustomContextMenu(const QPoint &pos)
{
    KVWaitCursor wait;
    int id = 0;
    int state = 0;
    QString orderNo;
    // No menu opens without a current order; the entries act on that order, and pos just places
    // the menu.
    if (!currentOrder(id, orderNo, state) || id <= 0)
        return;
    QMenu menu(this);
    menu.addAction(QIcon(QStringLiteral(":/png/page_white_paint.png")), tr("open"), this,
                   &KVSofaOrderListDialog::on_btnEditOrder_clicked);
    menu.addAction(QIcon(QStringLiteral(":/png/print.png")), tr("Print Order"), this,
                   &KVSofaOrderListDialog::on_btnPrintOrder_clicked)
        ->setEnabled(state != 1 && state != 5);
    menu.addSeparator();
    menu.addAction(QIcon(QStringLiteral(":/png/page_copy.png")), tr("copy..."), this,
                   &KVSofaOrderListDialog::onCopyCurrentOrder);
    menu.addAction(QIcon(QStringLiteral(":/png/view_detail.png")), tr("quick peice work"), this,
                   &KVSofaOrderListDialog::on_btnQuickPieceWork_clicked)
        ->setEnabled((state == 2 || state == 3) && KVDBGlobal::hasPower(QStringLiteral("pieceworkmanager")));
    menu.addSeparator();
    menu.addAction(QIcon(QStringLiteral(":/png/undo2.png")), tr("Refresh"), this,
                   &KVSofaOrderListDialog::on_btnRefresh_clicked);
    menu.addSeparator();
    menu.addAction(QIcon(QStringLiteral(":/png/cancel.png")), tr("Cancel"), this,
                   &KVSofaOrderListDialog::on_btnCancelOrder_clicked)
        ->setEnabled(KVDBGlobal::canCancelOrder(id));
    // The queries for the entries are done; exec blocks until the menu closes, so the busy cursor
    // must go first.
    wait.setToDefaultCursor();
    menu.exec(ui->tableView->viewport()->mapToGlobal(pos));
}

void KVSofaOrderListDialog::keyPressEvent(QKeyEvent *event)
{
    // Embedded in the order page: Escape must not hide the list.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
