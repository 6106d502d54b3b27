/*
 * Turns the columns and conditions supplied by a derived list into one page of stock items, shows
 * it in the table and reports the current row through signals. Search edits, the show-disabled
 * box, refresh, page turns and accepted split or merge dialogs all end in queryGoods, differing
 * only in whether the row position is kept and the total counted again. initList has to run first,
 * because the other methods use the widget pointers it stores. The model appears with the first
 * query and is reused by later ones, while page number, page count and pinned item persist between
 * queries.
 */
#include "kvsofastocklistbase.h"

#include "kvdbglobal.h"
#include "kvfootertableview.h"
#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofamergegoodsdialog.h"
#include "kvsofasplitgoodsdialog.h"
#include "kvwaitcursor.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>

KVSofaStockListBase::KVSofaStockListBase(QWidget *parent)
    : QDialog(parent)
{
}

KVSofaStockListBase::~KVSofaStockListBase() = default;

void KVSofaStockListBase::initList(const Widgets &widgets, const Columns &columns)
{
    m_widgets = widgets;
    m_columns = columns;
    // The dialog filters its own events, so eventFilter sees a key before the normal QDialog
    // handling does.
    installEventFilter(this);
    m_widgets.tableView->setFooterCountMode(true);
    for (int c : m_columns.footer)
        m_widgets.tableView->addFooterCountColumn(c);
    if (m_columns.menuAndDoubleClick) {
        // The table emits customContextMenuRequested only under this policy.
        m_widgets.tableView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_widgets.tableView, &QWidget::customContextMenuRequested, this,
            &KVSofaStockListBase::onGoodsListContextMenu);
    }
    KVListPaging::showPage(
        m_widgets.lblPageNumber, m_widgets.btnPrevPage, m_widgets.btnNextPage, m_currentPage, m_pageCount);
}

// Takes effect with the next queryGoods, as nothing is read again here. Call it after initList,
// since it touches the check box.
void KVSofaStockListBase::setOnlyEnabledGoods(bool onlyEnabled)
{
    m_onlyEnabled = onlyEnabled;
    m_widgets.cbShowDisableGoods->setVisible(false);
}

void KVSofaStockListBase::setPinnedGoodsId(int goodsId) { m_pinnedGoodsId = goodsId; }

void KVSofaStockListBase::setContextMenuEnabled(bool enabled) { m_contextMenuEnabled = enabled; }

// Null until the first queryGoods has created the model.
QAbstractItemModel *KVSofaStockListBase::model() const { return m_model; }

void KVSofaStockListBase::queryGoods(bool selectFirstRow, bool recount, bool firstPage)
{
    KVWaitCursor wait;
    KVFooterTableView *view = m_widgets.tableView;
    // setModel gives the view a new selection model, so the row signal can only be connected
    // afterwards. Doing this once keeps later queries from connecting the slots again and
    // reporting each change twice.
    if (!m_model) {
        m_model = KVListPaging::makeRowColourModel(this, m_columns.enabledColumn, QStringLiteral("1"));
        view->setModel(m_model);
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaStockListBase::onBackGoodsRowChanged);
        if (m_columns.menuAndDoubleClick)
            connect(view, &QAbstractItemView::doubleClicked, this, &KVSofaStockListBase::onBackGoodsDoubleClicked);
    }
    if (firstPage)
        m_currentPage = 0;
    // The position must be read before setQuery, which resets the model and clears the view's
    // current index.
    const QModelIndex before = view->currentIndex();
    const bool hadCurrent = before.isValid();
    int row = (hadCurrent && !selectFirstRow) ? before.row() : 0;

    const QString search = KVDBGlobal::sanitizeSearchText(m_widgets.edtPinYin->text());
    QStringList conditions;
    QVariantList values;
    // The values have to follow the order of the placeholders in the conditions. The availability
    // condition added below has no placeholder, so appending it last does not disturb that order.
    const bool joinForSearch = addConditions(search, conditions, values);
    const bool enabledOnly = m_onlyEnabled || !m_widgets.cbShowDisableGoods->isChecked();
    if (enabledOnly)
        conditions << QStringLiteral("gb.f_goodsenable = 1");
    const QString where
        = conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    // Without search text the stored counters of the list's origins give its count, which then
    // does not grow with the history.
    QStringList counters;
    if (search.isEmpty()) {
        // Available and disabled items have separate counters per origin: two origins give two
        // counters normally and four when disabled items are shown. An empty origin list leaves no
        // counters and leads to the COUNT query below.
        for (KVListCounts::Goods origin : countedOrigins()) {
            counters << KVListCounts::goods(origin, true);
            if (!enabledOnly)
                counters << KVListCounts::goods(origin, false);
        }
    }
    if (recount && !counters.isEmpty()) {
        KVListCounts::recountPages(counters, m_pageSize, m_pageCount, m_currentPage, wait, this);
    } else if (recount) {
        // The customer and style tables are joined only when the conditions refer to c or s.
        QString count = QStringLiteral("SELECT COUNT(*) AS NUM FROM t_goodsback gb");
        if (joinForSearch)
            count += QStringLiteral(" LEFT JOIN t_customers c ON c.f_id = gb.f_customerid"
                                    " LEFT JOIN t_sofastyles s ON s.f_id = gb.f_styleid");
        KVListPaging::recountPages(count + where, values, m_pageSize, m_pageCount, m_currentPage, wait, this);
    }

    const QString from = QStringLiteral(" FROM t_goodsback gb ") + m_columns.joins;
    QString sql;
    QVariantList binds;
    // The page clause sits inside the second branch, so the pinned item comes on top of a page: up
    // to 101 rows with a page size of 100. The outer ORDER BY is needed because a union by itself
    // promises no order.
    if (m_pinnedGoodsId > 0) {
        // The pinned item first by an explicit key, and the page without it so it shows once.
        sql = QStringLiteral("SELECT * FROM ((SELECT ") + m_columns.select + QStringLiteral(", 0 AS kv_pin") + from
            + QStringLiteral(" WHERE gb.f_id = ?) UNION ALL (SELECT ") + m_columns.select
            + QStringLiteral(", 1 AS kv_pin") + from
            + (where.isEmpty() ? QStringLiteral(" WHERE") : where + QStringLiteral(" AND")) + QStringLiteral(" gb.f_id <> ?")
            + QStringLiteral(" ORDER BY gb.f_id DESC") + KVListPaging::pageClause(m_pageSize, m_currentPage)
            + QStringLiteral(")) u ORDER BY kv_pin, f_id DESC");
        // Same order as the placeholders: with item 5 pinned and one search value x, the binds are
        // 5, x, 5.
        binds << m_pinnedGoodsId << values << m_pinnedGoodsId;
    } else {
        binds = values;
        sql = m_pageKeys.page(QStringLiteral("SELECT ") + m_columns.select + from,
            QStringLiteral("t_goodsback gb")
                + (joinForSearch ? QStringLiteral(" LEFT JOIN t_customers c ON c.f_id = gb.f_customerid"
                                                  " LEFT JOIN t_sofastyles s ON s.f_id = gb.f_styleid")
                                 : QString()),
            QStringLiteral("gb.f_id"), where, binds, m_pageSize, m_currentPage);
    }
    QSqlQuery query(KVListPaging::db());
    query.prepare(sql);
    for (const QVariant &v : binds)
        query.addBindValue(v);
    query.exec();
    m_model->setQuery(query);
    // A pinned page is cut by the page clause and not by m_pageKeys, so no keys are kept from it.
    if (m_pinnedGoodsId > 0)
        m_pageKeys.forget();
    else
        m_pageKeys.remember(m_model, m_currentPage);
    const int columnCount = m_columns.headers.size();
    // A failed statement leaves the model without columns. The steps below rely on the full set,
    // so they are skipped.
    if (m_model->columnCount() < columnCount)
        return;

    QHeaderView *header = view->horizontalHeader();
    // Runs over the model's columns rather than the headers, because a pinned query adds kv_pin at
    // the end. That column has no header and is hidden, not being in the visible list.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (c < columnCount && !m_columns.headers.at(c).isEmpty())
            m_model->setHeaderData(c, Qt::Horizontal, m_columns.headers.at(c));
        const bool shown = m_columns.visible.contains(c);
        view->setColumnHidden(c, !shown);
        if (shown)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    const int rows = m_model->rowCount();
    if (rows > 0)
        header->setStretchLastSection(true);
    // Keeps the position within the new page: row 7 becomes row 4 when only five rows come back,
    // and -1 when there are none.
    if (row > rows - 1)
        row = rows - 1;
    // selectRow reaches onBackGoodsRowChanged through the selection model. With no row to select
    // that signal cannot be relied on, so the slot is called directly and listeners learn that
    // nothing is current.
    if (row < 0 || (!hadCurrent && !selectFirstRow))
        onBackGoodsRowChanged();
    else
        view->selectRow(row);

    KVListPaging::showPage(
        m_widgets.lblPageNumber, m_widgets.btnPrevPage, m_widgets.btnNextPage, m_currentPage, m_pageCount);
    view->calculateFooters();
}

// Ignores its arguments and asks the table for the current index, which lets queryGoods call it
// without any. The column positions read here are fixed, so every derived select must keep id,
// send-out, line, time, name, width, depth and number at 0, 1, 2, 3, 6, 9, 10 and 11.
void KVSofaStockListBase::onBackGoodsRowChanged(const QModelIndex &, const QModelIndex &)
{
    KVWaitCursor wait;
    const QModelIndex index = m_widgets.tableView->currentIndex();
    if (m_model && index.isValid()) {
        const int r = index.row();
        auto cell = [this, r](int c) { return m_model->index(r, c).data(); };
        emit sigBackGoodsRowChanged(cell(0).toInt(), cell(1).toInt(), cell(2).toInt(), cell(3).toString(),
            cell(6).toString(), cell(9).toInt(), cell(10).toInt(), cell(11).toInt());
        emit sigCurrentItemChanged(m_model, r);
    } else {
        // No current row is reported as zeros and empty texts, and as row -1 in the second signal.
        emit sigBackGoodsRowChanged(0, 0, 0, QString(), QString(), 0, 0, 0);
        emit sigCurrentItemChanged(m_model, -1);
    }
}

void KVSofaStockListBase::onBackGoodsDoubleClicked(const QModelIndex &index)
{
    if (m_model)
        emit sigBackGoodsDoubleClicked(m_model, index);
}

void KVSofaStockListBase::onGoodsListContextMenu(const QPoint &pos)
{
    // Split and merge are the work of those who manage returned goods, on every list that offers them.
    const QModelIndex current = m_widgets.tableView->currentIndex();
    if (!m_contextMenuEnabled || !m_model || !current.isValid()
        || !KVDBGlobal::hasPower(QStringLiteral("backgoodsmanager")))
        return;
    KVWaitCursor wait;
    QMenu menu(this);
    QAction *split = menu.addAction(
        QIcon(QStringLiteral(":/png/add.png")), tr("split..."), this, &KVSofaStockListBase::on_splitGoods);
    menu.setDefaultAction(split);
    menu.addSeparator();
    QAction *merge = menu.addAction(
        QIcon(QStringLiteral(":/png/orders.png")), tr("merge..."), this, &KVSofaStockListBase::on_MergeGoods);
    // The menu still opens on an unavailable item, but with both actions greyed out.
    const bool available = m_model->index(current.row(), m_columns.enabledColumn).data().toInt() > 0;
    split->setEnabled(available);
    merge->setEnabled(available);
    // exec blocks until the menu closes while the wait object is still alive, so the normal cursor
    // is restored first.
    wait.setToDefaultCursor();
    menu.exec(m_widgets.tableView->viewport()->mapToGlobal(pos));
}

// Returns 0 when there is no model or current row, which the split and merge slots take as nothing
// to do.
int KVSofaStockListBase::currentGoodsId() const
{
    const QModelIndex current = m_widgets.tableView->currentIndex();
    if (!m_model || !current.isValid())
        return 0;
    return m_model->index(current.row(), 0).data().toInt();
}

void KVSofaStockListBase::on_splitGoods()
{
    const int goodsId = currentGoodsId();
    if (goodsId <= 0)
        return;
    KVSofaSplitGoodsDialog dialog(this);
    dialog.setGoods(goodsId);
    // A split retires one item and adds two, so the total is counted again while page and row
    // position stay. A cancelled dialog causes no query.
    if (dialog.exec() == QDialog::Accepted)
        queryGoods(false, true, false);
}

void KVSofaStockListBase::on_MergeGoods()
{
    const int goodsId = currentGoodsId();
    if (goodsId <= 0)
        return;
    KVSofaMergeGoodsDialog dialog(this);
    dialog.setGoods(goodsId);
    if (dialog.exec() == QDialog::Accepted)
        queryGoods(false, true, false);
}

void KVSofaStockListBase::on_btnNextPage_clicked()
{
    // Turning a page leaves the filters alone, so the known page count is reused. The row position
    // carries over: row 7 stays row 7, or becomes the last row of a shorter page.
    if (KVListPaging::turnPage(m_widgets.btnNextPage, m_currentPage, m_pageCount, 1, m_pageKeys))
        queryGoods(false, false, false);
}

void KVSofaStockListBase::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(m_widgets.btnPrevPage, m_currentPage, m_pageCount, -1, m_pageKeys))
        queryGoods(false, false, false);
}

// Selects the first row but does not ask for the first page.
void KVSofaStockListBase::on_btnRefresh_clicked() { queryGoods(true, true, false); }

void KVSofaStockListBase::on_edtPinYin_textChanged(const QString &) { queryGoods(true, true, false); }

// The box changes which items match, hence the new count, but the row position is kept.
void KVSofaStockListBase::on_cbShowDisableGoods_stateChanged(int) { queryGoods(false, true, false); }

bool KVSofaStockListBase::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the handling of a key that the shared rule has consumed; everything else
    // goes on to QDialog.
    if (watched == this && KVInputBehaviours::handleListDialogKey(this, event, true))
        return true;
    return QDialog::eventFilter(watched, event);
}
