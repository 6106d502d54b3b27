/*
 * Shows purchases and supplier payments page by page, narrowed by a search text and a supplier.
 * Search, filter, refresh, paging and a saved remark all end in queryPurchases(), whose flags say
 * what to keep: the selected row, the page count and the page. It turns the two inputs into one
 * set of conditions with bound values, which serves both the count and the page, so the two agree.
 * m_pageKeys links successive calls: it builds the page's SQL and is handed the loaded rows
 * afterwards.
 */
#include "kvsofapurchaseaccountlistdialog.h"
#include "ui_kvsofapurchaseaccountlistdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvlistcounts.h"
#include "kvlistpaging.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaglobal.h"
#include "kvsofapurchaseremarkdialog.h"
#include "kvsofasupplieraccount.h"
#include "kvsofasupplierlistdialog.h"
#include "kvwaitcursor.h"
#include "kvwidgetpopupcombox.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

namespace {
// Must match the SELECT list in purchaseSelect() and the header list in queryPurchases();
// kAmountColumn is the position of f_amount there, counted from 0.
const int kPurchaseColumns = 13;
const int kAmountColumn = 4;
} // namespace

KVSofaPurchaseAccountListDialog::KVSofaPurchaseAccountListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaPurchaseAccountListDialog)
{
    ui->setupUi(this);
    // Columns 0 (the id) and 12 (the type remark) stay hidden but remain in the model; the double
    // click reads the id from column 0.
    m_visibleColumns = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    m_supplierList = KVSofaSupplierListDialog::attachTo(this, ui->cmbSupplier);
    connect(ui->cmbSupplier, QOverload<int>::of(&KVWidgetPopupCombox::kvCurrentIndexChanged), this,
        &KVSofaPurchaseAccountListDialog::onSupplierFilterChanged);
    m_supplierList->querySuppliers(false, true, false);
    // The dialog filters its own events, so eventFilter() sees a key before keyPressEvent() does.
    installEventFilter(this);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SupplierChanged, m_supplierList,
        &KVSofaSupplierListDialog::reloadSuppliers);
    // Only purchase and payment amounts are totalled. Column 6 is a balance, and a sum of balances
    // would mean nothing.
    ui->tableView->setFooterCountMode(true);
    // Money: the totals show two decimals like the cells.
    for (int c : { 4, 5 }) {
        ui->tableView->addFooterCountColumn(c);
        ui->tableView->setFooterColumnDecimals(c, 2);
    }
}

KVSofaPurchaseAccountListDialog::~KVSofaPurchaseAccountListDialog() { delete ui; }

// The order of the columns is a contract: hidden columns, totals, headers and the row colour go by
// position. The LEFT JOINs keep rows without a match, such as payments, which have no purchase
// type; those cells are NULL. An amount of 12345 fen arrives as 123.45.
QString KVSofaPurchaseAccountListDialog::purchaseSelect()
{
    // Money is fen in the table; the server divides, and the yuan arrive as exact text with two
    // decimals when the query runs with QSql::HighPrecision.
    return QStringLiteral(
        "SELECT p.f_id, DATE_FORMAT(p.f_addtime, '%Y-%m-%d %H:%i:%s') AS f_addtime, "
        "DATE_FORMAT(p.f_purchasetime, '%Y-%m-%d %H:%i:%s') AS f_purchasetime, s.f_name, "
        "CAST(p.f_amount / 100 AS DECIMAL(20, 2)) AS f_amount, "
        "CAST(p.f_payment / 100 AS DECIMAL(20, 2)) AS f_payment, "
        "CAST(p.f_totalmoneyleft / 100 AS DECIMAL(20, 2)) AS f_totalmoneyleft, pt.f_name AS f_paymenttype, "
        "p.f_recvgoodsname, "
        "p.f_remark, s.f_tel, t.f_typename, t.f_typeremark FROM t_purchases p "
        "LEFT JOIN t_suppliers s ON s.f_id = p.f_supplierid "
        "LEFT JOIN t_purchasetype t ON t.f_typeid = p.f_purchasetypeid "
        "LEFT JOIN t_paymenttype pt ON pt.f_id = p.f_paymenttypeid");
}

void KVSofaPurchaseAccountListDialog::reloadPurchases() { queryPurchases(false, false, false); }

// Clearing the filter gives no query here; on_btnRefresh_clicked() clears it and queries once
// itself.
void KVSofaPurchaseAccountListDialog::onSupplierFilterChanged(int index)
{
    if (index >= 0)
        queryPurchases(false, true, true);
}

// fromFilter selects the first row instead of the old row number, recount works out the number of
// pages again, and firstPage goes back to page 0. The page is settled before the SQL is built,
// because the SQL depends on it.
void KVSofaPurchaseAccountListDialog::queryPurchases(bool fromFilter, bool recount, bool firstPage)
{
    KVWaitCursor wait;
    if (!m_model) {
        // Payment rows have no purchase amount. The key is the text the list really shows for 0 fen.
        QSqlQuery zero(KVListPaging::db());
        // Same policy as the list query below. Read as a double, zero would turn into the text 0
        // and not match cells that show 0.00.
        zero.setNumericalPrecisionPolicy(QSql::HighPrecision);
        const QString key = zero.exec(QStringLiteral("SELECT CAST(0 / 100 AS DECIMAL(20, 2))")) && zero.next()
            ? zero.value(0).toString()
            : QStringLiteral("0");
        m_model = KVListPaging::makeRowColourModel(this, kAmountColumn, key);
        ui->tableView->setModel(m_model);
        // The selection model exists only once the view has a model, so this connect must follow
        // setModel().
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaPurchaseAccountListDialog::onPurchasesRowChanged);
        connect(ui->tableView, &QAbstractItemView::doubleClicked, this,
            &KVSofaPurchaseAccountListDialog::onPurchasesRowDoubleClicked);
    }
    if (firstPage)
        m_currentPage = 0;
    // Read before setQuery(), which resets the model and with it the current index.
    const QModelIndex before = ui->tableView->currentIndex();
    const bool hadCurrent = before.isValid();
    int row = (hadCurrent && !fromFilter) ? before.row() : 0;

    // The placeholders are positional: each value must be appended in the same order as its
    // condition.
    QStringList conditions;
    QVariantList values;
    const bool searching
        = KVListPaging::addCustomerSearch(ui->edtPinYin->text(), QStringLiteral("s"), conditions, values);
    const int supplierId = ui->cmbSupplier->getCurrentModelData(0).toInt();
    if (supplierId >= 1) {
        conditions << QStringLiteral("p.f_supplierid = ?");
        values << supplierId;
    }
    // With supplier 7 as the only condition this is " WHERE p.f_supplierid = ?" and values holds
    // 7; with no condition it is empty.
    const QString where = conditions.isEmpty()
        ? QString()
        : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    if (recount && conditions.isEmpty()) {
        // Every purchase and payment: the stored counter, which does not grow with the history.
        KVListCounts::recountPages({ KVListCounts::purchases() }, m_pageSize, m_pageCount, m_currentPage, wait, this);
    } else if (recount) {
        // The suppliers are joined only for a search, whose conditions use the alias s; without
        // the join the server would reject that column.
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(*) AS NUM FROM t_purchases p")
                + (searching ? QStringLiteral(" LEFT JOIN t_suppliers s ON s.f_id = p.f_supplierid")
                             : QString())
                + where,
            values, m_pageSize, m_pageCount, m_currentPage, wait, this);
    }

    QSqlQuery query(KVListPaging::db());
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    query.prepare(m_pageKeys.page(purchaseSelect(),
        QStringLiteral("t_purchases p")
            + (searching ? QStringLiteral(" LEFT JOIN t_suppliers s ON s.f_id = p.f_supplierid") : QString()),
        QStringLiteral("p.f_id"), where, values, m_pageSize, m_currentPage));
    for (const QVariant& v : values)
        query.addBindValue(v);
    query.exec();
    m_model->setQuery(query);
    m_pageKeys.remember(m_model, m_currentPage);
    // A failed query leaves the model without these columns; the headers, selection and page
    // display then stay as they were.
    if (m_model->columnCount() < kPurchaseColumns)
        return;

    const QStringList headers { QString(), tr("add time"), tr("purchase pay time"), tr("supplier name"),
        tr("purchase amount"), tr("payment amount"), tr("total money left"), tr("payment type"),
        tr("goods info"), tr("remark"), tr("supplier tel"), tr("purchase type"), tr("purchase type remark") };
    for (int c = 0; c < kPurchaseColumns; ++c) {
        if (!headers.at(c).isEmpty())
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        const bool visible = m_visibleColumns.contains(c);
        ui->tableView->setColumnHidden(c, !visible);
        if (visible)
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    const int rows = m_model->rowCount();
    if (rows > 0)
        ui->tableView->horizontalHeader()->setStretchLastSection(true);
    // If row 99 was current and the page now has 40 rows, row 39 is selected. An empty page gives
    // -1 and selects nothing; without an earlier selection or a search, nothing is selected
    // either.
    if (row > rows - 1)
        row = rows - 1;
    if (row >= 0 && (hadCurrent || fromFilter))
        ui->tableView->selectRow(row);

    KVListPaging::showPage(ui->lblPageNumber, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
    ui->tableView->calculateFooters();
}

void KVSofaPurchaseAccountListDialog::on_edtPinYin_textChanged(const QString&)
{
    queryPurchases(true, true, false);
}

// Drops the supplier filter but leaves the search text, which still narrows the result.
void KVSofaPurchaseAccountListDialog::on_btnRefresh_clicked()
{
    ui->cmbSupplier->setCurrentIndex(-1);
    queryPurchases(false, true, false);
}

// Turning a page does not change the number of rows, so no recount is needed; a false result from
// turnPage() means no query.
void KVSofaPurchaseAccountListDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1, m_pageKeys))
        queryPurchases(false, false, false);
}

void KVSofaPurchaseAccountListDialog::on_btnNextPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1, m_pageKeys))
        queryPurchases(false, false, false);
}

void KVSofaPurchaseAccountListDialog::onPurchasesRowChanged(const QModelIndex&, const QModelIndex&) { }

void KVSofaPurchaseAccountListDialog::onPurchasesRowDoubleClicked(const QModelIndex&)
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (!m_model || !current.isValid())
        return;
    // Taken before the dialog opens: the list may reload while exec() runs, and the current row
    // could then be another entry.
    const qint64 id = m_model->index(current.row(), 0).data().toLongLong();
    KVSofaPurchaseRemarkDialog dialog(this);
    dialog.loadPurchase(id);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QSqlError error;
    if (!KVSofaSupplierAccount::setRemark(id, dialog.remarkText(), &error)) {
        KVDBGlobal::showSqlError(error, this);
        return;
    }
    queryPurchases(false, false, false);
}

bool KVSofaPurchaseAccountListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && KVInputBehaviours::handleListDialogKey(this, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Inside a page Escape must not reach QDialog, which would reject and hide the list; as a window
// it still closes.
void KVSofaPurchaseAccountListDialog::keyPressEvent(QKeyEvent* event)
{
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

void KVSofaPurchaseAccountListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Clearing a text fires textChanged and so queries again. An already empty box fires nothing,
    // so showing the list does not by itself load it.
    ui->edtPinYin->clear();
}
