/*
 * Lists workers page by page, filtered by the caller, by a search box and by a check box for
 * disabled workers, and tells listeners which worker is current. The slots and reloadStaffs lead
 * into queryStaffs, which builds the conditions, optionally recounts the pages, loads one page and
 * restores or sets the selection. The selection change then reaches onStaffRowChanged, which emits
 * the worker's data. The model is created by the first query, so code that can run earlier has to
 * test m_model. Column numbers are shared between the select, the headers, the visible set and the
 * emitted signal, and must change together.
 */
#include "kvsofastafflistdialog.h"
#include "ui_kvsofastafflistdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvpinyinhelper.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvwaitcursor.h"

#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

namespace {
// Must equal the number of columns in the select and of entries in the header list of queryStaffs.
const int kStaffColumns = 16;

// The columns a caller may filter on; anything else is ignored rather than glued into SQL.
const QStringList& filterColumns()
{
    // These names are put into the statement as text, so a new entry must be a real column of
    // t_staffs.
    static const QStringList columns { QStringLiteral("f_id"), QStringLiteral("f_username"),
        QStringLiteral("f_workerno"), QStringLiteral("f_phone"), QStringLiteral("f_idnumber"),
        QStringLiteral("f_address"), QStringLiteral("f_unamefirstpinyin") };
    return columns;
}
} // namespace

KVSofaStaffListDialog::KVSofaStaffListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaStaffListDialog)
{
    ui->setupUi(this);
    // Hides 0 (the id), 13 (f_enable) and 14 (the numeric f_sex), which are loaded for the code to
    // read.
    m_visibleColumns = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15 };
    // The dialog filters its own events, so eventFilter sees a key before keyPressEvent does.
    installEventFilter(this);
}

KVSofaStaffListDialog::~KVSofaStaffListDialog() { delete ui; }

void KVSofaStaffListDialog::reloadStaffs() { queryStaffs(QStringList(), false, true, true); }

// Signals are blocked because the state change would otherwise run on_cbShowOfferOff_stateChanged
// and with it a query. The new setting takes effect with the next load.
void KVSofaStaffListDialog::setShowOfferOff(bool show)
{
    const QSignalBlocker blocker(ui->cbShowOfferOff);
    ui->cbShowOfferOff->setChecked(show);
}

void KVSofaStaffListDialog::InitRowChanged() { onStaffRowChanged(); }

// Returns 0 and leaves name untouched when nothing is loaded or no row is current.
int KVSofaStaffListDialog::currentStaff(QString& name) const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_model || !index.isValid())
        return 0;
    name = m_model->index(index.row(), 1).data().toString();
    return m_model->index(index.row(), 0).data().toInt();
}

// A filter has the form column||text, and several are joined with AND. The filters are not kept:
// the refresh and paging slots pass an empty list, so a caller's filter lasts for this one load.
// With recount false the page count stays as it was, which suits turning a page under unchanged
// conditions.
void KVSofaStaffListDialog::queryStaffs(
    const QStringList& filters, bool selectFirstRow, bool recount, bool firstPage)
{
    KVWaitCursor wait;
    if (!m_model) {
        m_model = KVListPaging::makeRowColourModel(this, 13, QStringLiteral("0"));
        ui->tableView->setModel(m_model);
        // Connected after setModel, because setModel gives the view a new selection model and a
        // connection to the old one would be lost.
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaStaffListDialog::onStaffRowChanged);
    }
    if (firstPage)
        m_currentPage = 0;
    // Read before the new query is set, since that resets the model and clears the current index.
    const QModelIndex before = ui->tableView->currentIndex();
    const bool hadCurrent = before.isValid();
    int row = (hadCurrent && !selectFirstRow) ? before.row() : 0;

    QStringList conditions;
    QVariantList values;
    for (const QString& filter : filters) {
        const QStringList parts = filter.split(QStringLiteral("||"));
        // The text must not contain the separator itself: f_phone||138 becomes t.f_phone LIKE
        // '%138%', while f_phone||1||38 has three parts and is skipped.
        if (parts.size() != 2 || parts.at(1).isEmpty() || !filterColumns().contains(parts.at(0)))
            continue;
        if (parts.at(0) == QLatin1String("f_id")) {
            bool ok = false;
            const qlonglong id = parts.at(1).trimmed().toLongLong(&ok);
            conditions << QStringLiteral("t.f_id = ?");
            // An id that isn't a number is searched as -1, so the list comes up empty instead of
            // ignoring the filter and showing everyone.
            values << (ok ? id : -1);
        } else {
            conditions << QStringLiteral("t.%1 LIKE ?").arg(parts.at(0));
            values << QVariant(QLatin1Char('%') + parts.at(1) + QLatin1Char('%'));
        }
    }
    if (!ui->cbShowOfferOff->isChecked())
        conditions << QStringLiteral("t.f_enable = 1");
    const QString typed = ui->edtPinYin->text().trimmed();
    if (!typed.isEmpty()) {
        // Text with Chinese characters is searched in the name, other text in the stored pinyin
        // initials.
        conditions << (KVPinYinHelper::ContainChineseCharacters(typed)
                ? QStringLiteral("t.f_username LIKE ?")
                : QStringLiteral("t.f_unamefirstpinyin LIKE ?"));
        values << QVariant(QLatin1Char('%') + typed + QLatin1Char('%'));
    }
    const QString where = conditions.isEmpty()
        ? QString()
        : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    if (recount)
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(*) FROM t_staffs t") + where, values,
            m_pageSize, m_pageCount, m_currentPage, wait, this);

    QSqlQuery query(KVListPaging::db());
    // Amounts are stored in hundredths and divided here, so 12345 is shown as 123.45. The left
    // join keeps workers whose f_sex has no match in t_sex.
    query.prepare(m_pageKeys.page(
        QStringLiteral("SELECT t.f_id, t.f_username, CAST(t.f_salarymin/100 AS DECIMAL(14,2)), "
                       "CAST(t.f_salarybase/100 AS DECIMAL(14,2)), "
                       "CAST(t.f_salaryallowance/100 AS DECIMAL(14,2)), CAST(t.f_salaryoverhour/100 AS "
                       "DECIMAL(14,2)), CAST(t.f_salaryfoodfee/100 AS DECIMAL(14,2)), "
                       "DATE(t.f_intime) AS f_intime, t.f_workerno, s.f_sex AS f_sexname, t.f_idnumber, "
                       "t.f_phone, t.f_address, t.f_enable, t.f_sex, DATE_FORMAT(t.f_addtime, '%Y-%m-%d "
                       "%H:%i:%s') AS f_addtime "
                       "FROM t_staffs t LEFT JOIN t_sex s ON s.f_id = t.f_sex"),
        QStringLiteral("t_staffs t"), QStringLiteral("t.f_id"), where, values, m_pageSize, m_currentPage));
    // The placeholders are positional, so values must be filled in the same order as conditions. A
    // condition without a placeholder, such as f_enable = 1, adds no value.
    for (const QVariant& v : values)
        query.addBindValue(v);
    query.exec();
    m_model->setQuery(query);
    m_pageKeys.remember(m_model, m_currentPage);
    // A failed query leaves the model without columns. Headers, selection and page label are then
    // left alone.
    if (m_model->columnCount() <= 13)
        return;

    const QStringList headers { QStringLiteral("id"), tr("staff name"), tr("salary min"), tr("salary base"),
        tr("salary allowance"), tr("salary overhour"), tr("salary food fee"), tr("in time"),
        tr("worker number"), tr("sex name"), tr("id number"), tr("phone"), tr("address"), tr("enable"),
        tr("sex"), tr("add time") };
    for (int c = 0; c < kStaffColumns && c < m_model->columnCount(); ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        ui->tableView->setColumnHidden(c, !m_visibleColumns.contains(c));
    }
    const int rows = m_model->rowCount();
    if (rows > 0) {
        for (int c : { 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 15 })
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    // With row 7 current before and 3 rows now, the last row, 2, is taken. An empty page gives -1
    // and goes to the branch without a selection.
    if (row > rows - 1)
        row = rows - 1;
    // Without a selection no change signal comes, so the slot is called directly to make listeners
    // clear their data. Otherwise selectRow triggers it through the connection made above.
    if (row < 0 || (!hadCurrent && !selectFirstRow))
        onStaffRowChanged();
    else
        ui->tableView->selectRow(row);

    KVListPaging::showPage(ui->lblPageNumber, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
}

// Ignores its arguments and reads the view's current index, which is why InitRowChanged and
// queryStaffs can call it without any.
void KVSofaStaffListDialog::onStaffRowChanged(const QModelIndex&, const QModelIndex&)
{
    KVWaitCursor wait;
    const QModelIndex index = ui->tableView->currentIndex();
    if (m_model && index.isValid()) {
        const int r = index.row();
        auto cell = [this, r](int c) { return m_model->index(r, c).data(); };
        emit sigStaffRowChanged(cell(0).toInt(), cell(1).toString(), int(cell(2).toDouble()),
            int(cell(3).toDouble()), int(cell(4).toDouble()), int(cell(5).toDouble()),
            int(cell(6).toDouble()), cell(7).toDate().toString(QStringLiteral("yyyy-MM-dd")),
            cell(8).toString(), cell(14).toInt(), cell(10).toString(), cell(11).toString(),
            cell(12).toString(), cell(13).toInt() != 0);
        emit sigCurrentItemChanged(m_model, r);
    } else {
        // Worker id 0 and row -1 stand for no worker. Before the first query m_model is still null
        // here, so receivers must look at the row before they use the model.
        emit sigStaffRowChanged(
            0, QString(), 0, 0, 0, 0, 0, QString(), QString(), 0, QString(), QString(), QString(), false);
        emit sigCurrentItemChanged(m_model, -1);
    }
}

// Stays on the current page number but moves to its first row. The check box and the search box
// come here too, so a change of the text runs the count and the page query again.
void KVSofaStaffListDialog::on_btnRefresh_clicked() { queryStaffs(QStringList(), true, true, false); }

void KVSofaStaffListDialog::on_cbShowOfferOff_stateChanged(int) { on_btnRefresh_clicked(); }

void KVSofaStaffListDialog::on_edtPinYin_textChanged(const QString&) { on_btnRefresh_clicked(); }

void KVSofaStaffListDialog::on_btnNextPage_clicked()
{
    // The page is reloaded only if turnPage reports a move. No recount is needed, as the
    // conditions come from the same widgets.
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1, m_pageKeys))
        queryStaffs(QStringList(), true, false, false);
}

void KVSofaStaffListDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1, m_pageKeys))
        queryStaffs(QStringList(), true, false, false);
}

bool KVSofaStaffListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && KVInputBehaviours::handleListDialogKey(this, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void KVSofaStaffListDialog::keyPressEvent(QKeyEvent* event)
{
    // Embedded in another widget, the dialog must not handle Escape itself: QDialog would reject
    // and hide it inside its parent. As a window of its own it keeps the usual behaviour.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
