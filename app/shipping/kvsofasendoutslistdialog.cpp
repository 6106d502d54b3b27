/*
 * Shows send-outs page by page through one query method, querySendouts(), which the filter
 * buttons, search box, header clicks, page buttons and actions call after changing the shared
 * filter, sort or page state. The owner has to call it once, because the constructor leaves the
 * table without a model. Selecting a row emits sigSendoutRowChanged, so a reread also tells
 * listeners which send-out is current. Actions take the id from the current row, hand the work to
 * a dialog or to KVSofaSendouts, and reread the list where its rows may have changed.
 */
#include "kvsofasendoutslistdialog.h"
#include "ui_kvsofasendoutslistdialog.h"

#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvlistcounts.h"
#include "kvlistpaging.h"
#include "kvmessage.h"
#include "kvpinyinhelper.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaglobal.h"
#include "kvsofasendoutexpressnodialog.h"
#include "kvsofasendoutneweditdialog.h"
#include "kvsofaprintsendout.h"
#include "kvsofasendoutrecvmoneydialog.h"
#include "kvsofasendouts.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSqlQuery>

namespace {
// Must equal the number of columns that querySendouts() selects, because that method also uses it
// to tell whether the statement gave a result.
const int kColumns = 16;
// Positions in the SELECT of querySendouts(). Inserting a column there shifts these constants, the
// header texts, m_visibleColumns, the footer columns and the sort map, so they have to change
// together.
const int kIdColumn = 0, kNoColumn = 1, kStateNameColumn = 2, kCustomerIdColumn = 3, kCustomerColumn = 4,
          kPricesColumn = 5, kAddTimeColumn = 11, kRemarkColumn = 13, kStateColumn = 14;
} // namespace

// Columns 0, 3 and 14 are left out of m_visibleColumns: the id, the customer id and the numeric
// state stay hidden but are still read from the model by row.
KVSofaSendOutsListDialog::KVSofaSendOutsListDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSendOutsListDialog)
    , m_visibleColumns { 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15 }
{
    // setupUi() also connects the on_ slots by widget name, so renaming a button in the form
    // silently cuts it off from its slot here.
    ui->setupUi(this);
    ui->btnUseHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/sendoutlist.html"));
    ui->tableView->setFooterCountMode(true);
    // The money columns: amount, received, left and free.
    for (int c : { 5, 6, 8, 7 })
        ui->tableView->addFooterCountColumn(c);
    // The button counts are read here but the send-outs are not. m_model stays null until the
    // first querySendouts(), which is why the row accessors test it.
    updateStateCounts();
    updateStateFilterIcons();
    connect(ui->tableView, &QAbstractItemView::doubleClicked, this, &KVSofaSendOutsListDialog::onSendoutListDoubleClicked);
    connect(ui->tableView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
        &KVSofaSendOutsListDialog::onTableHeaderSortChanged);
    // Changes to a send-out's money made elsewhere in the program arrive through this signal and
    // make the list reread itself.
    connect(KVDBGlobal::instance(), &KVDBGlobal::onSendoutNeedRefresh, this,
        &KVSofaSendOutsListDialog::onSendoutPricesChanged);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this, &KVSofaSendOutsListDialog::onSendoutListContextMenu);
    KVInputBehaviours::installListDialogKeys(this);
    updatePageInfo();
}

KVSofaSendOutsListDialog::~KVSofaSendOutsListDialog()
{
    delete ui;
    // The model is created without a parent and setModel() does not take ownership, so it is
    // deleted here. Before the first query the pointer is null and the delete does nothing.
    delete m_model;
}

// The position in this list is the m_stateFilter value: 0 is the button for states 1 to 3
// together, 1 to 5 are the single states. updateStateFilterIcons() indexes it that way, so the
// order must stay.
QList<QPushButton *> KVSofaSendOutsListDialog::stateButtons() const
{
    return { ui->btnSendOutState12, ui->btnSendOutState1, ui->btnSendOutState2, ui->btnSendOutState3,
        ui->btnSendOutState4, ui->btnSendOutState5 };
}

// Builds one statement from the state filter, the search text, the sort clause and the page, then
// runs it and selects a row. selectFirstRow drops the remembered row, recount refreshes the page
// count and is needed when the filter or search changes, and firstPage goes back to page 0.
void KVSofaSendOutsListDialog::querySendouts(bool selectFirstRow, bool recount, bool firstPage)
{
    KVWaitCursor wait;
    // Created on the first call only. The selection model exists once the view has a model, so the
    // row signal cannot be connected earlier.
    if (!m_model) {
        m_model = new KVQRowBkclrSqlQueryModel;
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaSendOutsListDialog::onSendoutRowChanged);
    }
    if (firstPage)
        m_currentPage = 0;
    // Read before the new query is set, since resetting the model clears the current index. On the
    // first call there is none and row 0 is used.
    const QModelIndex before = ui->tableView->currentIndex();
    int row = (before.isValid() && !selectFirstRow) ? before.row() : 0;

    // Conditions and values grow side by side: the placeholders are positional, so each value must
    // be appended in the order in which its question mark appears in the WHERE text.
    QStringList conditions;
    QVariantList values;
    if (m_stateFilter == 0)
        conditions << QStringLiteral("so.f_state IN (1, 2, 3)");
    else {
        conditions << QStringLiteral("so.f_state = ?");
        values << m_stateFilter;
    }
    const QString search = KVDBGlobal::sanitizeSearchText(ui->edtPinYin->text());
    if (!search.isEmpty()) {
        const QString pattern = QLatin1Char('%') + search + QLatin1Char('%');
        // A send-out matches when one of its lines has the style: asked in a subquery, so that
        // every send-out stays one row.
        const QString lines = QStringLiteral("so.f_id IN (SELECT d.f_sendoutid FROM t_sendoutdetail d WHERE d.f_styleid "
                                             "IN (SELECT f_id FROM t_sofastyles WHERE %1 LIKE ?))");
        // Chinese text is compared with the names, anything else with the pinyin columns and the
        // send-out number. That makes two placeholders in the first case and three in the second.
        // The outer brackets keep the ORs from escaping the state condition joined with AND.
        if (KVPinYinHelper::ContainChineseCharacters(search)) {
            conditions << QStringLiteral("(c.f_name LIKE ? OR ") + lines.arg(QStringLiteral("f_stylename"))
                    + QLatin1Char(')');
            values << pattern << pattern;
        } else {
            conditions << QStringLiteral("(c.f_namepinyin LIKE ? OR ") + lines.arg(QStringLiteral("f_stylenamepinyin"))
                    + QStringLiteral(" OR so.f_sendoutno LIKE ?)");
            values << pattern << pattern << pattern;
        }
    }
    const QString customerJoin = QStringLiteral(" LEFT JOIN t_customers c ON c.f_id = so.f_customerid");
    // The money columns are stored in hundredths and divided here for display, so 12345 appears as
    // 123.45. currentAmountFen() turns the amount back. The formatted times are plain text whose
    // first ten characters are the date.
    const QString select = QStringLiteral(
        "SELECT so.f_id, so.f_sendoutno, st.f_name AS f_statename, c.f_id AS f_customerid, "
        "c.f_name AS f_customername, so.f_prices / 100 AS f_prices, so.f_moneyreceive / 100 AS f_moneyreceive, "
        "so.f_moneyfree / 100 AS f_moneyfree, so.f_moneyleft / 100 AS f_moneyleft, "
        "DATE_FORMAT(so.f_expresstime, '%Y-%m-%d %H:%i:%s') AS f_expresstime, so.f_expressno, "
        "DATE_FORMAT(so.f_addtime, '%Y-%m-%d %H:%i:%s') AS f_addtime, so.f_printcount, so.f_remark, so.f_state, "
        "so.f_recvaddress FROM t_sendouts so ");
    const QString joins = QStringLiteral("LEFT JOIN t_sendstate st ON st.f_id = so.f_state") + customerJoin;
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The state and customer joins are by key and never add rows: the count reads the send-outs,
    // with the customers only for the search.
    const QString from = QStringLiteral("t_sendouts so") + (search.isEmpty() ? QString() : customerJoin);
    // Counting comes before the page statement is built, as both work with m_currentPage and
    // m_pageSize. With a search text the stored counters no longer fit, so the matching rows are
    // counted with the same FROM, WHERE and values.
    if (recount && search.isEmpty()) {
        // A state alone is counted by the stored counters, which do not grow with the history.
        QStringList counters;
        if (m_stateFilter == 0)
            counters << KVListCounts::sendoutState(1) << KVListCounts::sendoutState(2) << KVListCounts::sendoutState(3);
        else
            counters << KVListCounts::sendoutState(m_stateFilter);
        KVListCounts::recountPages(counters, m_pageSize, m_pageCount, m_currentPage, wait, this);
    } else if (recount) {
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(*) AS NUM FROM ") + from + where, values,
            m_pageSize, m_pageCount, m_currentPage, wait, this);
    }

    QString sql;
    if (m_sortClause.isEmpty()) {
        // The page's keys come from the state index alone, so that a deep page does not read
        // every send-out before it.
        sql = m_pageKeys.page(select + joins, from, QStringLiteral("so.f_id"), where, values, m_pageSize,
            m_currentPage);
    } else {
        // The id after the clicked column: rows of equal values keep one order from page to page.
        sql = select + joins + where + QStringLiteral(" ORDER BY ") + m_sortClause + QStringLiteral(", so.f_id DESC")
            + KVListPaging::pageClause(m_pageSize, m_currentPage);
    }
    QSqlQuery q(KVListPaging::db());
    // The text is prepared and the values are bound one by one, so the search text never becomes
    // part of the SQL itself.
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    q.exec();
    m_model->setQuery(q);
    // The remembered keys describe pages in the default order. Under a clicked column the rows
    // come in another order, so the keys are dropped instead of being used for a later unsorted
    // page.
    if (m_sortClause.isEmpty())
        m_pageKeys.remember(m_model, m_currentPage);
    else
        m_pageKeys.forget();
    // A failed statement leaves the model without its columns. The header setup, the row selection
    // and the page label below are then skipped.
    if (m_model->columnCount() < kColumns)
        return;

    // One text for each selected column, in the same order. The customer id has an empty text,
    // which the loop skips, because that column is hidden.
    const QStringList headers { tr("id"), tr("sendout number"), tr("state name"), QString(), tr("customer name"),
        tr("sendout amount"), tr("receive money"), tr("sendout money free"), tr("money left"), tr("express send time"),
        tr("repress no"), tr("sendout time"), tr("print count"), tr("remark"), tr("state"), tr("recv address") };
    QHeaderView *header = ui->tableView->horizontalHeader();
    for (int c = 0; c < kColumns; ++c) {
        if (!headers.at(c).isEmpty())
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        // Repeated after each query, so that the hidden columns do not depend on what the header
        // kept from the previous result.
        const bool shown = m_visibleColumns.contains(c);
        ui->tableView->setColumnHidden(c, !shown);
        if (shown)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    const int rows = m_model->rowCount();
    if (rows > 0) {
        header->setStretchLastSection(true);
        // The remembered row can lie past the end of a shorter page: with row 7 and 3 rows left,
        // row 2 is selected. The selection makes the new row current and so leads to
        // onSendoutRowChanged().
        ui->tableView->selectRow(qMin(row, rows - 1));
    } else {
        // Without rows nothing can become current, so the slot is called by hand to disable the
        // buttons and to clear the listeners.
        onSendoutRowChanged();
    }
    updatePageInfo();
}

// The footer sums are calculated from the loaded rows, so this has to run after the model has its
// new query.
void KVSofaSendOutsListDialog::updatePageInfo()
{
    KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
    ui->tableView->calculateFooters();
}

// Reads the five stored counters in one statement and spreads them over the buttons. The numbers
// cover all send-outs of a state and ignore the search text.
void KVSofaSendOutsListDialog::updateStateCounts()
{
    // A counter that the result does not contain keeps the zero set here, instead of the number
    // from an earlier call.
    ui->btnSendOutState1->setText(tr("Prepare Send(%1)").arg(0));
    ui->btnSendOutState2->setText(tr("Prepare Recv Money(%1)").arg(0));
    ui->btnSendOutState3->setText(tr("Part Recv Money(%1)").arg(0));
    ui->btnSendOutState4->setText(tr("All Complete(%1)").arg(0));
    ui->btnSendOutState5->setText(tr("Canceled(%1)").arg(0));
    QStringList counters;
    // Filled in state order, so that a counter's position plus one is its state again when the
    // rows are read below.
    for (int state = 1; state <= 5; ++state)
        counters << KVListCounts::sendoutState(state);
    QVariantList names;
    QSqlQuery q(KVDBGlobal::database());
    // On a failure the buttons show zeros, the combined one included, and the error is reported.
    if (!KVDBGlobal::execQuery(q, KVListCounts::readStatement(counters, names), names, false)) {
        KVDBGlobal::showQueryError(q, this);
        ui->btnSendOutState12->setText(tr("Uncompleted(%1)").arg(0));
        return;
    }
    qint64 uncompleted = 0;
    while (q.next()) {
        // The rows may come in any order, as the name decides. An unknown name gives -1 + 1 = 0,
        // which neither the sum nor the switch accepts.
        const int state = counters.indexOf(q.value(0).toString()) + 1;
        const qint64 count = q.value(1).toLongLong();
        // The combined button covers the same states as filter 0 in querySendouts(): counts of 4,
        // 2 and 1 give 7.
        if (state >= 1 && state <= 3)
            uncompleted += count;
        switch (state) {
        case 1: ui->btnSendOutState1->setText(tr("Prepare Send(%1)").arg(count)); break;
        case 2: ui->btnSendOutState2->setText(tr("Prepare Recv Money(%1)").arg(count)); break;
        case 3: ui->btnSendOutState3->setText(tr("Part Recv Money(%1)").arg(count)); break;
        case 4: ui->btnSendOutState4->setText(tr("All Complete(%1)").arg(count)); break;
        case 5: ui->btnSendOutState5->setText(tr("Canceled(%1)").arg(count)); break;
        default: break;
        }
    }
    ui->btnSendOutState12->setText(tr("Uncompleted(%1)").arg(uncompleted));
}

void KVSofaSendOutsListDialog::updateStateFilterIcons()
{
    const QList<QPushButton *> buttons = stateButtons();
    // Cleared on all buttons first, so that one bullet at most is left whichever filter was active
    // before.
    for (QPushButton *b : buttons)
        b->setIcon(QIcon());
    if (m_stateFilter >= 0 && m_stateFilter < buttons.size())
        buttons.at(m_stateFilter)->setIcon(QIcon(QStringLiteral(":/png/bullet_red.png")));
}

// The page count belongs to the filter, so the list is recounted. The old row has no meaning among
// other send-outs, so the first one is selected.
void KVSofaSendOutsListDialog::setStateFilter(int state)
{
    m_stateFilter = state;
    querySendouts(true, true, false);
    updateStateFilterIcons();
}

void KVSofaSendOutsListDialog::on_btnSendOutState12_clicked() { setStateFilter(0); }
void KVSofaSendOutsListDialog::on_btnSendOutState1_clicked() { setStateFilter(1); }
void KVSofaSendOutsListDialog::on_btnSendOutState2_clicked() { setStateFilter(2); }
void KVSofaSendOutsListDialog::on_btnSendOutState3_clicked() { setStateFilter(3); }
void KVSofaSendOutsListDialog::on_btnSendOutState4_clicked() { setStateFilter(4); }
void KVSofaSendOutsListDialog::on_btnSendOutState5_clicked() { setStateFilter(5); }

// Runs a query for each change of the text, with a recount because the search decides how many
// rows match.
void KVSofaSendOutsListDialog::on_edtPinYin_textChanged(const QString &) { querySendouts(true, true, false); }

void KVSofaSendOutsListDialog::on_btnRefresh_clicked() { querySendouts(true, true, false); }

// Paging changes neither filter nor search, so the known page count is kept. The query runs only
// when turnPage() reports that the page was turned.
void KVSofaSendOutsListDialog::on_btnNextPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1, m_pageKeys))
        querySendouts(true, false, false);
}

void KVSofaSendOutsListDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1, m_pageKeys))
        querySendouts(true, false, false);
}

// Turns a header click into an ORDER BY on the aliases of the SELECT. Column 5 descending becomes
// f_prices desc, to which querySendouts() adds the id. The page number, page count and row number
// stay as they are.
void KVSofaSendOutsListDialog::onTableHeaderSortChanged(int logicalIndex, Qt::SortOrder order)
{
    // This map is the sole source of column names in the sort clause. Column 7 and the hidden
    // columns are not in it, so sorting by one of them returns to the default order by page keys.
    static const QHash<int, QString> columns { { 1, QStringLiteral("f_sendoutno") }, { 2, QStringLiteral("f_statename") },
        { 4, QStringLiteral("f_customername") }, { 5, QStringLiteral("f_prices") },
        { 6, QStringLiteral("f_moneyreceive") }, { 8, QStringLiteral("f_moneyleft") },
        { 9, QStringLiteral("f_expresstime") }, { 10, QStringLiteral("f_expressno") },
        { 11, QStringLiteral("f_addtime") }, { 12, QStringLiteral("f_printcount") }, { 13, QStringLiteral("f_remark") },
        { 15, QStringLiteral("f_recvaddress") } };
    const auto it = columns.constFind(logicalIndex);
    if (it == columns.constEnd())
        m_sortClause.clear();
    else
        m_sortClause = QLatin1Char(' ') + it.value()
            + (order == Qt::AscendingOrder ? QStringLiteral(" asc ") : QStringLiteral(" desc "));
    querySendouts(false, false, false);
}

// Returns 0 when no row is current, and then leaves sendoutNo untouched. Callers treat any id of 0
// or less as nothing to do.
int KVSofaSendOutsListDialog::currentSendoutId(QString *sendoutNo) const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_model || !index.isValid())
        return 0;
    if (sendoutNo)
        *sendoutNo = m_model->index(index.row(), kNoColumn).data().toString();
    return m_model->index(index.row(), kIdColumn).data().toInt();
}

// The state as it was when the page was read, or 0 without a current row. Another workstation may
// have moved the send-out since, so the actions ask the database again before they change
// anything.
int KVSofaSendOutsListDialog::currentState() const
{
    const QModelIndex index = ui->tableView->currentIndex();
    return (m_model && index.isValid()) ? m_model->index(index.row(), kStateColumn).data().toInt() : 0;
}

int KVSofaSendOutsListDialog::currentAmountFen() const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_model || !index.isValid())
        return 0;
    // The column holds the divided amount, so it is multiplied back. Binary fractions can land
    // just below the whole number, as 0.29 * 100 does, and a plain cast would cut that to 28; the
    // conversion goes through doubleToInt() instead.
    return KVGlobal::doubleToInt(m_model->index(index.row(), kPricesColumn).data().toDouble() * 100);
}

// Sends the current row to the listeners and sets the action buttons. The arguments are ignored in
// favour of the view's current index, which lets querySendouts() call it without any for an empty
// list.
void KVSofaSendOutsListDialog::onSendoutRowChanged(const QModelIndex &, const QModelIndex &)
{
    KVWaitCursor wait;
    const QModelIndex index = ui->tableView->currentIndex();
    if (m_model && index.isValid()) {
        const int r = index.row();
        auto cell = [this, r](int c) { return m_model->index(r, c).data(); };
        const int id = cell(kIdColumn).toInt();
        const int amount = currentAmountFen();
        // The amount goes out in hundredths, unlike the displayed column, and the time is cut to
        // its ten date characters.
        emit sigSendoutRowChanged(id, cell(kCustomerIdColumn).toInt(), cell(kCustomerColumn).toString(),
            cell(kNoColumn).toString(), cell(kStateNameColumn).toString(), amount,
            cell(kAddTimeColumn).toString().left(10), cell(kRemarkColumn).toString(), cell(kStateColumn).toInt());
        // Asked from the database rather than from the state column, which may be out of date.
        ui->btnCancelSendOut->setEnabled(KVDBGlobal::isSendoutUnshipped(id));
        ui->btnEditSendOut->setEnabled(true);
        ui->btnPrintSendOut->setEnabled(amount > 0);
    } else {
        ui->btnCancelSendOut->setEnabled(false);
        ui->btnEditSendOut->setEnabled(false);
        ui->btnPrintSendOut->setEnabled(false);
        // Zero ids and empty texts tell the listeners that no send-out is selected, so that they
        // do not keep showing the previous one.
        emit sigSendoutRowChanged(0, 0, QString(), QString(), QString(), 0, QString(), QString(), 0);
    }
}

void KVSofaSendOutsListDialog::onSendoutListDoubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        on_btnEditSendOut_clicked();
}

// Makes sure that the current user has an open send-out, found by f_userstate holding the user's
// id, before the editor starts. Without a logged-in user nothing happens.
void KVSofaSendOutsListDialog::on_btnNewSendOut_clicked()
{
    if (KVSofaGlobal::currentUserId() == 0)
        return;
    const int lookup = KVDBGlobal::getSQLIntValue(QStringLiteral("SELECT f_id FROM t_sendouts WHERE f_userstate = ?"),
        QStringLiteral("f_id"), 0, { KVSofaGlobal::currentUserId() });
    if (lookup == 0) {
        KVSofaSendouts::openUserSendout();
        // Goes to the first page and recounts, since a row was just added. When the user already
        // had an open send-out, the list is left alone until the editor closes.
        querySendouts(true, true, true);
    }
    // Gets no id, unlike in on_btnEditSendOut_clicked(). How the editor was closed is not looked
    // at: the list and counts are reread either way.
    KVSofaSendOutNewEditDialog editor(this);
    editor.exec();
    querySendouts(false, false, false);
    updateStateCounts();
}

void KVSofaSendOutsListDialog::on_btnEditSendOut_clicked()
{
    const int id = currentSendoutId();
    if (id <= 0)
        return;
    KVSofaSendOutNewEditDialog editor(this);
    editor.setSendoutId(id);
    editor.exec();
    querySendouts(false, false, false);
    updateStateCounts();
}

void KVSofaSendOutsListDialog::on_btnCancelSendOut_clicked()
{
    QString sendoutNo;
    const int id = currentSendoutId(&sendoutNo);
    if (id <= 0)
        return;
    const QString refusal = tr("cannot cancel sendout because has send out.");
    // Checked before asking, so that the user is not made to confirm something that will be
    // refused.
    if (!KVDBGlobal::isSendoutUnshipped(id)) {
        KVMessage::warning(this, tr("tip"), refusal);
        return;
    }
    if (KVMessage::question(this, tr("confirm"),
            tr("cancel sendout will cancel sendout detail related order detail or goodsback detail.are you sure "
               "cancel sendout. sendout No:%1?")
                .arg(sendoutNo))
        != QMessageBox::Yes)
        return;
    // The question may stay open for a while and the send-out may be shipped in that time, so the
    // result is checked again and gives the same refusal.
    if (KVSofaSendouts::cancelSendout(id) == KVSofaSendouts::Result::WrongState)
        KVMessage::warning(this, tr("tip"), refusal);
    // Cancelling changes the state, so the send-out can drop out of the filtered list and change
    // the number of pages.
    querySendouts(false, true, false);
    updateStateCounts();
}

void KVSofaSendOutsListDialog::onSendOutSendout()
{
    const int id = currentSendoutId();
    if (id <= 0)
        return;
    switch (KVSofaSendOutExpressNODialog::shipSendout(id, this)) {
    case KVSofaSendOutExpressNODialog::Outcome::Shipped:
        querySendouts(false, false, false);
        updateStateCounts();
        break;
    case KVSofaSendOutExpressNODialog::Outcome::Refused:
        // The list may show a state that another workstation has changed since.
        querySendouts(false, true, false);
        updateStateCounts();
        break;
    // Any other outcome leaves the list and the counts as they are.
    default:
        break;
    }
}

// Opens the receipt form only if the database still counts the send-out as awaiting payment. The
// list is not reread here; that happens when KVDBGlobal signals onSendoutNeedRefresh.
void KVSofaSendOutsListDialog::onReceiveMoney()
{
    const int id = currentSendoutId();
    if (id <= 0 || !KVDBGlobal::isSendoutAwaitingPayment(id))
        return;
    KVSofaSendoutRecvMoneyDialog receipt(this);
    receipt.setSendoutId(id);
    receipt.exec();
}

void KVSofaSendOutsListDialog::on_btnPrintSendOut_clicked()
{
    const int id = currentSendoutId();
    if (id <= 0)
        return;
    // Reread after a print so that the print count column is current.
    if (KVSofaPrintSendOut::chooseAndPrint(id, parentWidget() ? parentWidget() : this))
        querySendouts(false, false, false);
}

// The menu works on the current row, not on the mouse position. The states 1, 2 and 3 come from
// the loaded page; the called slots check the database for themselves.
void KVSofaSendOutsListDialog::onSendoutListContextMenu(const QPoint &)
{
    const int id = currentSendoutId();
    if (id <= 0)
        return;
    KVWaitCursor wait;
    const int state = currentState();
    QMenu menu(this);
    QAction *open = menu.addAction(QIcon(QStringLiteral(":/png/page_white_paint.png")), tr("open..."), this,
        &KVSofaSendOutsListDialog::on_btnEditSendOut_clicked);
    menu.setDefaultAction(open);
    menu.addSeparator();
    menu.addAction(QIcon(QStringLiteral(":/png/print.png")), tr("print..."), this,
            &KVSofaSendOutsListDialog::on_btnPrintSendOut_clicked)
        ->setEnabled(currentAmountFen() > 0);
    menu.addAction(QIcon(QStringLiteral(":/png/car_add.png")), tr("send out sendout..."), this,
            &KVSofaSendOutsListDialog::onSendOutSendout)
        ->setEnabled(KVDBGlobal::sendoutHasDetails(id));
    menu.addAction(QIcon(QStringLiteral(":/png/money_yenadd.png")), tr("receive sendout money..."), this,
            &KVSofaSendOutsListDialog::onReceiveMoney)
        ->setEnabled(state == 2 || state == 3);
    menu.addAction(QIcon(QStringLiteral(":/png/cancel.png")), tr("cancel sendout..."), this,
            &KVSofaSendOutsListDialog::on_btnCancelSendOut_clicked)
        ->setEnabled(state == 1);
    menu.addAction(QIcon(QStringLiteral(":/png/undo2.png")), tr("Refresh"), this, &KVSofaSendOutsListDialog::on_btnRefresh_clicked);
    // The wait object lives until the method ends, and exec() blocks while the menu is open, so
    // the normal cursor has to be restored by hand first.
    wait.setToDefaultCursor();
    menu.exec(QCursor::pos());
}

// The id is ignored: the changed send-out may have entered or left this page, so the whole page is
// read again with its row number kept.
void KVSofaSendOutsListDialog::onSendoutPricesChanged(int)
{
    querySendouts(false, false, false);
    updateStateCounts();
}

void KVSofaSendOutsListDialog::keyPressEvent(QKeyEvent *event)
{
    // Inside another window an Escape must not reach QDialog, which answers it with reject() and
    // would hide the embedded list.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
