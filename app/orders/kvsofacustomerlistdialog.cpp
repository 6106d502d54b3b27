/*
 * Lists customers page by page and tells listeners which one is current. All loading goes through
 * queryCustomers(), which picks one of four statements, fills the model and ends by selecting a
 * row or announcing the current one. A selection change reaches onCustomerRowChanged(), which
 * sends the customer's values and the model row as two signals. The page index, the paging keys,
 * the pinned customer and m_announceOnly persist between queries and shape the next one.
 */
#include "kvsofacustomerlistdialog.h"
#include "ui_kvsofacustomerlistdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvlistcounts.h"
#include "kvlistpaging.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

namespace {
// Must equal the number of columns in the SELECT below; a result with fewer ends the query before
// the headers are set.
const int kCustomerColumns = 11;
}

KVSofaCustomerListDialog::KVSofaCustomerListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaCustomerListDialog)
{
    ui->setupUi(this);
    // Columns not listed are hidden; 0, 8 and 9 among them still feed onCustomerRowChanged.
    m_visibleColumns = { 1, 2, 3, 4, 5, 7, 6 };
    installEventFilter(this);
}

KVSofaCustomerListDialog::~KVSofaCustomerListDialog() { delete ui; }

void KVSofaCustomerListDialog::refreshCustomers()
{
    // From the first call on, queries announce the current row instead of selecting one, so a
    // drop-down does not choose a customer by being refreshed.
    m_announceOnly = true;
    queryCustomers(QStringList(), false, true, false, false);
}

void KVSofaCustomerListDialog::requeryCustomers()
{
    queryCustomers(QStringList(), false, false, false, false);
}

// Takes effect with the next query; 0 or less pins nobody.
void KVSofaCustomerListDialog::setPinnedCustomerId(int id) { m_pinnedCustomerId = id; }

int KVSofaCustomerListDialog::currentCustomer(QString& name) const
{
    const QModelIndex index = ui->tableView->currentIndex();
    // Without a current row the result is 0 and name is left untouched.
    if (!m_model || !index.isValid())
        return 0;
    name = m_model->index(index.row(), 2).data().toString();
    return m_model->index(index.row(), 0).data().toInt();
}

// The statement is chosen by precedence: onlyCustomerId, then newestOnly, then the pinned
// customer, then the plain page. The recount covers the filters and the search, not this choice.
void KVSofaCustomerListDialog::queryCustomers(const QStringList& filters, bool selectFirstRow, bool recount,
    bool firstPage, bool newestOnly, int onlyCustomerId)
{
    KVWaitCursor wait;
    if (!m_model) {
        m_model = KVListPaging::makeRowColourModel(this, 9, QStringLiteral("1"));
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaCustomerListDialog::onCustomerRowChanged);
    }
    if (firstPage)
        m_currentPage = 0;
    const QModelIndex before = ui->tableView->currentIndex();
    const bool hadCurrent = before.isValid();
    int row = (hadCurrent && !selectFirstRow) ? before.row() : 0;

    QStringList conditions;
    QVariantList values;
    const QString alias = QStringLiteral("c");
    KVListPaging::addColumnFilters(filters, alias, conditions, values);
    // Taken before the f_delete condition is added. That one is in every query, and counting it as
    // a filter would keep the stored counter below from being used.
    const bool filtered = !conditions.isEmpty();
    conditions << QStringLiteral("c.f_delete = 0");
    const bool searching = KVListPaging::addCustomerSearch(ui->edtPinYin->text(), alias, conditions, values);
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    // Numbers read 001, 012, 123, 1234: padded to three digits, never cut.
    const QString select
        = QStringLiteral("SELECT c.f_id, IF(CHAR_LENGTH(c.f_autonumber) < 3, LPAD(c.f_autonumber, 3, '0'), "
                         "CAST(c.f_autonumber AS CHAR)) AS f_autonumber, c.f_name, c.f_tel, c.f_address, "
                         "c.f_goodsrecvaddress, "
                         "DATE_FORMAT(c.f_addtime, '%Y-%m-%d %H:%i:%s') AS f_addtime, c.f_remark, c.f_photo, "
                         "c.f_blacklist, c.f_lastusetime FROM t_customers c");

    if (recount && !filtered && !searching) {
        // Every customer not deleted: the stored counter, which does not grow with the history.
        KVListCounts::recountPages({ KVListCounts::activeCustomers() }, m_pageSize, m_pageCount, m_currentPage, wait, this);
    } else if (recount) {
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(*) AS NUM FROM t_customers c") + where,
            values, m_pageSize, m_pageCount, m_currentPage, wait, this);
    }

    QString sql;
    bool keyed = false;
    if (onlyCustomerId > 0) {
        // The WHERE text holds at least the f_delete condition, so AND can follow it. The id is
        // appended last because its placeholder comes last, and after the recount, whose text has
        // no such placeholder.
        sql = select + where + QStringLiteral(" AND c.f_id = ?");
        values << onlyCustomerId;
    } else if (newestOnly) {
        sql = select + where + QStringLiteral(" ORDER BY c.f_id DESC LIMIT 1");
    } else if (m_pinnedCustomerId > 0) {
        // The pinned customer's half carries no other conditions, so that customer appears even
        // when deleted, filtered out or on another page. UNION drops identical rows, so a full
        // page of 100 gives 100 rows if it holds the customer and 101 if it does not.
        sql = QStringLiteral("(") + select + QStringLiteral(" WHERE c.f_id = %1) UNION (").arg(m_pinnedCustomerId)
            + select + where + m_pageKeys.orderBy() + KVListPaging::pageClause(m_pageSize, m_currentPage)
            + QStringLiteral(")");
    } else {
        sql = m_pageKeys.page(select, QStringLiteral("t_customers c"), QStringLiteral("c.f_id"), where, values,
            m_pageSize, m_currentPage);
        keyed = true;
    }
    QSqlQuery query(KVListPaging::db());
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    query.exec();
    m_model->setQuery(query);
    // The keys belong to rows loaded through page(); a pinned or single row would give a false
    // starting point for the next page, so the other statements clear them.
    if (keyed)
        m_pageKeys.remember(m_model, m_currentPage);
    else
        m_pageKeys.forget();
    if (m_model->columnCount() < kCustomerColumns)
        return;

    const QStringList headers { QStringLiteral("id"), tr("customer number"), tr("customer name"),
        tr("telephone"), tr("address"), tr("recv goods address"), tr("add time"), tr("remark"), QString(),
        tr("black list"), QString() };
    for (int c = 0; c < kCustomerColumns; ++c) {
        if (!headers.at(c).isEmpty())
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        ui->tableView->setColumnHidden(c, !m_visibleColumns.contains(c));
    }
    const int rows = m_model->rowCount();
    if (rows > 0) {
        for (int c : { 1, 2, 3, 4, 5, 7, 6 })
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        ui->tableView->horizontalHeader()->setStretchLastSection(true);
    }
    if (row > rows - 1)
        row = rows - 1;
    // selectRow() announces through the selection model; where no row is selected, the listeners
    // are told directly.
    if (m_announceOnly || row == -1 || (!hadCurrent && !selectFirstRow))
        onCustomerRowChanged();
    else
        ui->tableView->selectRow(row);

    KVListPaging::showPage(ui->lblPageNumber, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
}

void KVSofaCustomerListDialog::onCustomerRowChanged(const QModelIndex&, const QModelIndex&)
{
    KVWaitCursor wait;
    const QModelIndex index = ui->tableView->currentIndex();
    if (m_model && index.isValid()) {
        const int r = index.row();
        auto cell = [this, r](int c) { return m_model->index(r, c).data(); };
        // The number is text padded with zeros, so 012 arrives as 12. The first ten characters of
        // the add time are the date without the time of day.
        emit sigCustomerRowChanged(cell(0).toInt(), cell(1).toInt(), cell(2).toString(), cell(3).toString(),
            cell(4).toString(), cell(5).toString(), cell(7).toString(), cell(9).toInt(),
            cell(6).toString().left(10), cell(8).toString());
        emit sigCurrentItemChanged(m_model, r);
    } else {
        // Id 0 and row -1 stand for no current customer, so listeners can clear what they show.
        emit sigCustomerRowChanged(
            0, 0, QString(), QString(), QString(), QString(), QString(), 0, QString(), QString());
        emit sigCurrentItemChanged(m_model, -1);
    }
}

void KVSofaCustomerListDialog::on_edtPinYin_textChanged(const QString&)
{
    queryCustomers(QStringList(), true, true, false, false);
}

void KVSofaCustomerListDialog::on_btnRefresh_clicked()
{
    queryCustomers(QStringList(), true, true, false, false);
}

void KVSofaCustomerListDialog::on_btnNextPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1, m_pageKeys))
        queryCustomers(QStringList(), false, false, false, false);
}

void KVSofaCustomerListDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1, m_pageKeys))
        queryCustomers(QStringList(), false, false, false, false);
}

bool KVSofaCustomerListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && KVInputBehaviours::handleListDialogKey(this, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void KVSofaCustomerListDialog::keyPressEvent(QKeyEvent* event)
{
    // Embedded in a window: Escape must not hide the list. As a drop-down window it dismisses it.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

void KVSofaCustomerListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Clearing a leftover search reruns the query through on_edtPinYin_textChanged.
    ui->edtPinYin->clear();
}
