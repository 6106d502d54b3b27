/*
 * Runs a statement handed to it page by page and shows the rows in a table with footer totals. The
 * caller sets titles, hidden columns and footer columns first and then calls setSql, which stores
 * the statement and starts runQuery; the page buttons call runQuery again with the stored
 * statement. Row changes and double clicks are passed on as signals together with the model.
 */
#include "kvsofasqltablequerydialog.h"
#include "ui_kvsofasqltablequerydialog.h"

#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvlistpaging.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

KVSofaSqlTableQueryDialog::KVSofaSqlTableQueryDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSqlTableQueryDialog)
{
    ui->setupUi(this);
    ui->tableView->setFooterCountMode(true);
    ui->tableView->footerWidget()->setToolTip(tr("totals of the rows shown on this page"));
    connect(ui->tableView, &QAbstractItemView::doubleClicked, this,
        &KVSofaSqlTableQueryDialog::onTableViewDoubleClicked);
}

KVSofaSqlTableQueryDialog::~KVSofaSqlTableQueryDialog()
{
    // The view lets go of the model before it is deleted. The model was created without a parent,
    // so it has to be deleted here.
    ui->tableView->setModel(nullptr);
    delete m_model;
    delete ui;
}

void KVSofaSqlTableQueryDialog::setSql(const QString& sql, const QString& countSql, const QString& tag)
{
    // Span columns belong to the previous statement and are dropped, so a caller that wants merged
    // cells has to call setTableSpans after setSql.
    ui->tableView->clearSpans();
    m_spanColumns.clear();
    m_sql = sql;
    m_countSql = countSql;
    m_tag = tag;
    runQuery(true, true);
}

// Titles are written into the header by runQuery. Without requery they wait for the next run; with
// it the present page is read again without a new count.
void KVSofaSqlTableQueryDialog::setTitles(const QStringList& titles, bool requery)
{
    m_titles = titles;
    if (requery)
        runQuery(false, false);
}

void KVSofaSqlTableQueryDialog::addFooterCountColumn(int column) { ui->tableView->addFooterCountColumn(column); }

void KVSofaSqlTableQueryDialog::clearFooterCountColumns() { ui->tableView->clearFooterCountColumns(); }

void KVSofaSqlTableQueryDialog::addHiddenColumn(int column) { m_hiddenColumns.append(column); }

void KVSofaSqlTableQueryDialog::clearHiddenColumns() { m_hiddenColumns.clear(); }

// Reads a cell of the loaded page as a number: "12.50" gives 12.5. Text that is no number, a
// position outside the page and a missing model give 0.
double KVSofaSqlTableQueryDialog::cellValue(int row, int column) const
{
    if (!m_model || row < 0 || column < 0 || row >= m_model->rowCount() || column >= m_model->columnCount())
        return 0;
    bool ok = false;
    const double value = m_model->index(row, column).data(Qt::DisplayRole).toString().toDouble(&ok);
    return ok ? value : 0;
}

void KVSofaSqlTableQueryDialog::setTableSpans(const QList<int>& columns)
{
    m_spanColumns = columns;
    ui->tableView->clearSpans();
    if (!m_spanColumns.isEmpty())
        KVGlobal::setTableViewSpan(ui->tableView, m_spanColumns, 0, 0, 0);
}

bool KVSofaSqlTableQueryDialog::countsWhileSelecting(const QString& sql)
{
    return sql.startsWith(QLatin1String("select "), Qt::CaseInsensitive);
}

QString KVSofaSqlTableQueryDialog::withFoundRows(const QString& sql)
{
    // Drops the first 7 characters, the length of "select ", so countsWhileSelecting must have
    // accepted the statement before. "select a from t" becomes "select SQL_CALC_FOUND_ROWS a from
    // t".
    return QStringLiteral("select SQL_CALC_FOUND_ROWS ") + sql.mid(7);
}

// Pages count from 0, so the last one is m_pageCount - 1. With page 4 current and a new count of 3
// pages, the current page becomes 2.
void KVSofaSqlTableQueryDialog::setRowCount(qint64 rows)
{
    m_pageCount = KVListPaging::pageCount(rows, m_rowsPerPage);
    if (m_currentPage > m_pageCount - 1)
        m_currentPage = m_pageCount - 1;
}

void KVSofaSqlTableQueryDialog::clearRows()
{
    m_model->setQuery(QSqlQuery());
    ui->tableView->calculateFooters();
}

// Loads the current page into the table. With recount the total number of rows is determined anew;
// with firstPage the run starts at page 0. A failed or empty statement leaves the table without
// rows.
void KVSofaSqlTableQueryDialog::runQuery(bool recount, bool firstPage)
{
    KVWaitCursor wait;
    // The selection model exists once setModel has been called, so the connection comes after it.
    // As this block runs just once, the signal is connected once.
    if (!m_model) {
        m_model = new KVQRowBkclrSqlQueryModel(nullptr);
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaSqlTableQueryDialog::onRowChanged);
    }
    // Spans belong to the rows of one page: a new page gets its own.
    ui->tableView->clearSpans();
    if (m_sql.isEmpty() || m_countSql.isEmpty()) {
        clearRows();
        return;
    }
    if (firstPage)
        m_currentPage = 0;
    // Remembered before the new result replaces the rows, so that a rerun can select the same row
    // number again.
    const QModelIndex current = ui->tableView->currentIndex();
    int row = current.isValid() ? current.row() : 0;

    // One run of the statistic gives the page and, when asked for, the number of rows of the whole
    // result: the server counts them while it builds the page, instead of building it twice.
    const bool countsItself = recount && countsWhileSelecting(m_sql);
    QSqlQuery select(KVListPaging::db());
    bool countFailed = false;
    // Statements that do not start with "select " are counted by a run of m_countSql. This comes
    // before the page clause is built, because setRowCount may move m_currentPage back.
    if (recount && !countsItself) {
        QSqlQuery count(KVListPaging::db());
        if (count.exec(m_countSql) && count.next()) {
            setRowCount(count.value(0).toLongLong());
        } else {
            countFailed = true;
            wait.setToDefaultCursor();
            KVDBGlobal::showQueryError(count, this);
        }
    }
    const QString selectText = m_sql + KVListPaging::pageClause(m_rowsPerPage, m_currentPage);
    bool ok = select.exec(countsItself ? withFoundRows(selectText) : selectText);
    if (ok && countsItself) {
        // FOUND_ROWS() refers to the latest select of the same connection, so no other statement
        // may run on it between the page query and this one.
        QSqlQuery found(KVListPaging::db());
        if (found.exec(QStringLiteral("SELECT FOUND_ROWS()")) && found.next()) {
            const int page = m_currentPage;
            setRowCount(found.value(0).toLongLong());
            // A recount that shortened the list past the page asked for shows its last page.
            if (page != m_currentPage)
                ok = select.exec(m_sql + KVListPaging::pageClause(m_rowsPerPage, m_currentPage));
        } else {
            countFailed = true;
            wait.setToDefaultCursor();
            KVDBGlobal::showQueryError(found, this);
        }
    }
    if (!ok || select.record().count() == 0) {
        // The rows and totals of an earlier statistic never stand under a failed one.
        clearRows();
        // A failed count has already been reported, so a second message is not shown. If the page
        // itself was read, its rows are shown in spite of the failed count.
        if (!countFailed) {
            wait.setToDefaultCursor();
            KVDBGlobal::showQueryError(select, this);
        }
        return;
    }
    m_model->setQuery(select);
    // The model may hold just the first part of the result at this point. The row count, spans and
    // footer totals below need the whole page.
    while (m_model->canFetchMore())
        m_model->fetchMore();

    QHeaderView* header = ui->tableView->horizontalHeader();
    const int columns = m_model->columnCount();
    for (int i = 0; i < columns && i < m_titles.size(); ++i) {
        m_model->setHeaderData(i, Qt::Horizontal, m_titles.at(i));
        if (m_hiddenColumns.contains(i)) {
            ui->tableView->hideColumn(i);
        } else {
            // A column hidden for an earlier statement can still be hidden in the view, so columns
            // not in the list are shown explicitly.
            ui->tableView->showColumn(i);
            header->setSectionResizeMode(i, QHeaderView::ResizeToContents);
        }
    }
    header->setStretchLastSection(true);
    const int rows = m_model->rowCount();
    // With row 12 remembered and 5 rows loaded, row 4 is selected. An empty page gives -1 and
    // selects nothing.
    if (row > rows - 1)
        row = rows - 1;
    if (row >= 0)
        ui->tableView->selectRow(row);
    KVListPaging::showPage(ui->lblPageNumber, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
    if (!m_spanColumns.isEmpty())
        KVGlobal::setTableViewSpan(ui->tableView, m_spanColumns, 0, 0, 0);
    ui->tableView->calculateFooters();
}

void KVSofaSqlTableQueryDialog::on_btnNextPage_clicked()
{
    ui->btnNextPage->setEnabled(false);
    // With 3 pages, page 1 passes the test (2 < 3) and page 2 does not. The total is already
    // known, so the run does not count again.
    if (m_currentPage + 1 < m_pageCount) {
        ++m_currentPage;
        runQuery(false, false);
    }
}

void KVSofaSqlTableQueryDialog::on_btnPrevPage_clicked()
{
    ui->btnPrevPage->setEnabled(false);
    if (m_currentPage > 0) {
        --m_currentPage;
        runQuery(false, false);
    }
}

void KVSofaSqlTableQueryDialog::onRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(current)
    Q_UNUSED(previous)
    KVWaitCursor wait;
    // Receivers get a null pointer when the table has no current row and must check for it.
    emit sigRowChanged(ui->tableView->currentIndex().isValid() ? m_model : nullptr);
}

void KVSofaSqlTableQueryDialog::onTableViewDoubleClicked(const QModelIndex& index)
{
    // The tag is the one given with the latest setSql; it lets a receiver tell which statement the
    // clicked row belongs to.
    emit sigTableViewDoubleClicked(m_model, index, m_tag);
}
