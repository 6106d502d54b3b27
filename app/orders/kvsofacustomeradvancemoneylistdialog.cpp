/*
 * Shows advance-money movements page by page, narrowed by a customer drop-down and a search text.
 * The filter, the search, the refresh and the page buttons all end in queryAdvanceMoney(), which
 * builds the conditions, recounts the pages if asked, loads one page into the model and restores
 * the selection, the page label and the footers. The page index, the page count and m_pageKeys
 * carry over between calls, so a page button goes through turnPage() before it queries.
 */
#include "kvsofacustomeradvancemoneylistdialog.h"
#include "ui_kvsofacustomeradvancemoneylistdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaglobal.h"
#include "kvlistcounts.h"
#include "kvlistpaging.h"
#include "kvsofaorders_p.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

KVSofaCustomerAdvanceMoneyListDialog::KVSofaCustomerAdvanceMoneyListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaCustomerAdvanceMoneyListDialog)
{
    ui->setupUi(this);
    // Model columns as ordered by the SELECT in queryAdvanceMoney. Column 0, the row id, is left
    // out and gets hidden, but stays readable in the model.
    m_visibleColumns = { 1, 2, 3, 4, 5, 6, 7, 8 };
    m_customerList = KVSofaOrders::attachCustomerPopup(this, ui->cmbCustomer);
    connect(ui->cmbCustomer, QOverload<int>::of(&KVWidgetPopupCombox::kvCurrentIndexChanged), this,
        &KVSofaCustomerAdvanceMoneyListDialog::onCustomerFilterChanged);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_CustomerChanged, this,
        &KVSofaCustomerAdvanceMoneyListDialog::onSystemCustomerChanged);
    m_customerList->refreshCustomers();
    // The dialog filters its own events, so list keys are handled before they reach keyPressEvent.
    installEventFilter(this);
    ui->tableView->setFooterCountMode(true);
    // Columns 4 and 5 hold the amount and the balance after the movement; these numbers must
    // follow the SELECT.
    ui->tableView->addFooterCountColumn(4);
    ui->tableView->addFooterCountColumn(5);
}

KVSofaCustomerAdvanceMoneyListDialog::~KVSofaCustomerAdvanceMoneyListDialog() { delete ui; }

// Keeps the page and the row position but recounts, as a new booking may have added a page.
void KVSofaCustomerAdvanceMoneyListDialog::refreshAdvanceMoney() { queryAdvanceMoney(false, true, false); }

void KVSofaCustomerAdvanceMoneyListDialog::onSystemCustomerChanged() { m_customerList->refreshCustomers(); }

void KVSofaCustomerAdvanceMoneyListDialog::onCustomerFilterChanged(int index)
{
    // A cleared box starts no query from here: on_btnRefresh_clicked clears it and then queries
    // itself.
    if (index >= 0)
        queryAdvanceMoney(false, true, true);
}

// selectFirstRow moves the selection to the top instead of keeping the row position, recount
// renews the page count, and firstPage goes back to page 0.
void KVSofaCustomerAdvanceMoneyListDialog::queryAdvanceMoney(
    bool selectFirstRow, bool recount, bool firstPage)
{
    KVWaitCursor wait;
    // The view gets the selection model for these rows with setModel(), so the row signal is
    // connected after it; doing this once avoids duplicate connections.
    if (!m_model) {
        m_model = KVListPaging::makeRowColourModel(this, 4, QStringLiteral("0"));
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaCustomerAdvanceMoneyListDialog::onAdvanceMoneyListRowChanged);
        connect(ui->tableView, &QAbstractItemView::doubleClicked, this,
            &KVSofaCustomerAdvanceMoneyListDialog::onAdvanceMoneyListRowDoubleClicked);
    }
    if (firstPage)
        m_currentPage = 0;
    const QModelIndex before = ui->tableView->currentIndex();
    const bool hadCurrent = before.isValid();
    int row = (hadCurrent && !selectFirstRow) ? before.row() : 0;

    QStringList conditions;
    QVariantList values;
    // The search conditions use the alias c, so the count and the key part below join t_customers
    // when a search is active; the customer filter needs nothing but a.
    const bool searching
        = KVListPaging::addCustomerSearch(ui->edtPinYin->text(), QStringLiteral("c"), conditions, values);
    const int customerId = ui->cmbCustomer->getCurrentModelData(0).toInt();
    if (customerId >= 1)
        conditions << QStringLiteral("a.f_customerid = %1").arg(customerId);
    const QString where = conditions.isEmpty()
        ? QString()
        : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    if (recount && conditions.isEmpty()) {
        // Every movement: the stored counter, which does not grow with the history.
        KVListCounts::recountPages({ KVListCounts::advanceMoney() }, m_pageSize, m_pageCount, m_currentPage, wait, this);
    } else if (recount) {
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(*) AS NUM FROM t_customer_advancemoney a")
                + (searching ? QStringLiteral(" LEFT JOIN t_customers c ON c.f_id = a.f_customerid")
                             : QString())
                + where,
            values, m_pageSize, m_pageCount, m_currentPage, wait, this);
    }

    QSqlQuery query(KVListPaging::db());
    // The left joins keep a movement in the list when its customer or payment type row is gone.
    // Amounts are stored in fen and divided here, so 1250 reads as 12.5.
    query.prepare(m_pageKeys.page(
        QStringLiteral("SELECT a.f_id, DATE_FORMAT(a.f_addtime, '%Y-%m-%d %H:%i:%s') AS f_addtime, "
                       "DATE_FORMAT(a.f_advancetime, '%Y-%m-%d %H:%i:%s') AS f_advancetime, c.f_name, "
                       "a.f_advancemoney / 100 AS "
                       "f_advancemoney, a.f_advancemoneycount / 100 AS f_advancemoneycount, p.f_name AS "
                       "f_paymenttype, c.f_tel, a.f_remark FROM t_customer_advancemoney a "
                       "LEFT JOIN t_customers c ON c.f_id = a.f_customerid "
                       "LEFT JOIN t_paymenttype p ON p.f_id = a.f_paymenttypeid"),
        QStringLiteral("t_customer_advancemoney a")
            + (searching ? QStringLiteral(" LEFT JOIN t_customers c ON c.f_id = a.f_customerid") : QString()),
        QStringLiteral("a.f_id"), where, values, m_pageSize, m_currentPage));
    for (const QVariant& v : values)
        query.addBindValue(v);
    query.exec();
    m_model->setQuery(query);
    m_pageKeys.remember(m_model, m_currentPage);
    // A result without these columns, as after a failed statement, has no headers to name; the
    // page label and the footers then keep their former state.
    if (m_model->columnCount() <= 7)
        return;

    const QStringList headers { QString(), tr("add time"), tr("advance time"), tr("customer name"),
        tr("advance money"), tr("advance money count"), tr("payment type"), tr("customer tel"),
        tr("remark") };
    for (int c = 1; c <= 8; ++c)
        m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
    for (int c = 0; c <= 7; ++c) {
        if (!m_visibleColumns.contains(c))
            ui->tableView->setColumnHidden(c, true);
        else
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    const int rows = m_model->rowCount();
    if (rows > 0)
        ui->tableView->horizontalHeader()->setStretchLastSection(true);
    // Row 40 on a page that now has 12 rows becomes 11; an empty page gives -1 and selects
    // nothing.
    if (row > rows - 1)
        row = rows - 1;
    if (row != -1 && (hadCurrent || selectFirstRow))
        ui->tableView->selectRow(row);

    KVListPaging::showPage(ui->lblPageNumber, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
    ui->tableView->calculateFooters();
}

void KVSofaCustomerAdvanceMoneyListDialog::on_edtPinYin_textChanged(const QString&)
{
    queryAdvanceMoney(true, true, false);
}

void KVSofaCustomerAdvanceMoneyListDialog::on_btnRefresh_clicked()
{
    ui->cmbCustomer->setCurrentIndex(-1);
    queryAdvanceMoney(false, true, false);
}

void KVSofaCustomerAdvanceMoneyListDialog::on_btnNextPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1, m_pageKeys))
        queryAdvanceMoney(false, false, false);
}

void KVSofaCustomerAdvanceMoneyListDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1, m_pageKeys))
        queryAdvanceMoney(false, false, false);
}

void KVSofaCustomerAdvanceMoneyListDialog::onAdvanceMoneyListRowChanged(
    const QModelIndex&, const QModelIndex&)
{
    KVWaitCursor wait;
    Q_UNUSED(ui->tableView->currentIndex())
}

void KVSofaCustomerAdvanceMoneyListDialog::onAdvanceMoneyListRowDoubleClicked(const QModelIndex&)
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (m_model && current.isValid())
        Q_UNUSED(m_model->index(current.row(), 0).data().toLongLong())
}

bool KVSofaCustomerAdvanceMoneyListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && KVInputBehaviours::handleListDialogKey(this, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void KVSofaCustomerAdvanceMoneyListDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog closes on Escape, which would hide the list inside its page.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

void KVSofaCustomerAdvanceMoneyListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Clearing a leftover search fires textChanged and so runs a fresh query; an already empty
    // field fires nothing.
    ui->edtPinYin->clear();
}
