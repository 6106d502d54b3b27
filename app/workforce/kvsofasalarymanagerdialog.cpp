/*
 * Shows the latest 24 salary months and, page by page, the staff sheets of the chosen month, and
 * lets the open ones be edited. Selecting a month reloads the grid, and selecting a sheet fills
 * the panel below it. Inputs arrive from a grid cell or from the panel, are stored through
 * KVSofaSalarySheets, and the row is then read back from the database. Editing depends on two
 * flags, that of the month and that of the single sheet. Grid columns are addressed by number
 * throughout, in the order of the select list in kSheetSelect.
 */
#include "kvsofasalarymanagerdialog.h"
#include "ui_kvsofasalarymanagerdialog.h"

#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvinputcellmodel.h"
#include "kvlistpaging.h"
#include "kvmessage.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvreadonlydelegate.h"
#include "kvsofaborrowdeductlistdialog.h"
#include "kvsofaglobal.h"
#include "kvsofapieceworkdetailviewlistdialog.h"
#include "kvsofasalarysheets.h"
#include "kvspinboxdelegate.h"
#include "kvstaffborrowdeductdialog.h"
#include "kvwaitcursor.h"
#include "kvworkforceprint.h"

#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Number of columns in kSheetSelect. A column added or moved there also shifts the headers,
// delegates, footers, panel and print tokens, which use the same positions.
const int kGridColumns = 21;
// The raw completion flag, kept in a hidden column for tests; column 17 shows the same state in
// words.
const int kCompleteColumn = 20;
const QColor kInputColour(40, 0, 0);

// The state words as SQL literals: the server cannot type a placeholder in a select list, and
// the driver then reads the other columns of the row wrongly.
QString stateWords()
{
    // The driver quotes and escapes the translated words, so an apostrophe in a translation cannot
    // end the literal early.
    QSqlField field(QString(), QVariant::String);
    const QSqlDriver* driver = KVDBGlobal::database().driver();
    field.setValue(KVSofaSalaryManagerDialog::tr("complete"));
    const QString complete = driver->formatValue(field);
    field.setValue(KVSofaSalaryManagerDialog::tr("uncomplete"));
    // The first arg fills %1, the lowest marker, and leaves %2 for the caller to replace with its
    // column. So stateWords().arg("f_complete") begins with IF(f_complete >= 1, and goes on with
    // the two quoted words.
    return QStringLiteral("IF(%2 >= 1, %1, ").arg(complete) + driver->formatValue(field)
        + QStringLiteral(")");
}

// The sheet rows of a month; the money as yuan with two decimals, the inputs as whole numbers.
const char* const kSheetSelect
    = "SELECT s.f_monthid, s.f_staffid, m.f_month, t.f_username, s.f_workdays, s.f_overhours, "
      "s.f_salarybouns DIV 100, s.f_salaryelseadd DIV 100, CAST(s.f_salarymin/100 AS DECIMAL(14,2)), "
      "CAST(s.f_salarybase/100 AS DECIMAL(14,2)), CAST(s.f_salaryallowance/100 AS DECIMAL(14,2)), "
      "CAST(s.f_salarypieces/100 AS DECIMAL(14,2)), CAST(s.f_salaryoverhours/100 AS DECIMAL(14,2)), "
      "CAST(s.f_salaryfoodfee/100 AS DECIMAL(14,2)), CAST(s.f_borrowdeduct/100 AS DECIMAL(14,2)), "
      "CAST(s.f_salarycount/100 AS DECIMAL(14,2)), CAST(s.f_salarysend/100 AS DECIMAL(14,2)), "
      "%1, DATE_FORMAT(s.f_completetime, '%Y-%m-%d %H:%i:%s'), s.f_remark, s.f_complete "
      "FROM t_staffsalarys s LEFT JOIN t_staffsalarymonth m ON m.f_id = s.f_monthid "
      "LEFT JOIN t_staffs t ON t.f_id = s.f_staffid ";
} // namespace

KVSofaSalaryManagerDialog::KVSofaSalaryManagerDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSalaryManagerDialog)
{
    ui->setupUi(this);
    m_readOnly = new KVReadOnlyDelegate(this);
    // Each input column has a delegate of its own, so the slot that is called already tells which
    // input was changed.
    m_workDays = new KVSpinboxDelegate(this);
    m_overHours = new KVSpinboxDelegate(this);
    m_bonus = new KVSpinboxDelegate(this);
    m_elseAdd = new KVSpinboxDelegate(this);
    connect(m_workDays, &KVSpinboxDelegate::modelDataChanged, this,
        &KVSofaSalaryManagerDialog::onWorkDaysChanged);
    connect(m_overHours, &KVSpinboxDelegate::modelDataChanged, this,
        &KVSofaSalaryManagerDialog::onOverHoursChanged);
    connect(m_bonus, &KVSpinboxDelegate::modelDataChanged, this,
        &KVSofaSalaryManagerDialog::onSalaryBounsChanged);
    connect(m_elseAdd, &KVSpinboxDelegate::modelDataChanged, this,
        &KVSofaSalaryManagerDialog::onSalaryElseAddChanged);
    const QString compact = QStringLiteral(
        "QPushButton {border: 0px solid #333333;padding: 4px; min-width: 20px; min-height: 16px;}");
    for (QPushButton* b : { ui->btnBorrowDetail, ui->btnPieceWorkDetail, ui->btnRefresh })
        b->setStyleSheet(compact);
    if (!KVDBGlobal::hasPower(QStringLiteral("borrowdeductmag")))
        ui->btnBorrowDetail->setEnabled(false);
    // Builds the month model and selects a row, which in turn loads the sheets of that month and
    // fills the panel.
    queryMonths();
    setTabOrder(ui->btnReGenerateMSalary, ui->btnCompleteMonthSalary);
    setTabOrder(ui->btnCompleteMonthSalary, ui->tableViewSalary);
    setTabOrder(ui->tableViewSalary, ui->sbWorkerDays);
    setTabOrder(ui->sbWorkerDays, ui->sbOverHours);
    setTabOrder(ui->sbOverHours, ui->sbBonusSalary);
    setTabOrder(ui->sbBonusSalary, ui->sbElseAdd);
    setTabOrder(ui->sbElseAdd, ui->btnBorrowDetail);
    setTabOrder(ui->btnBorrowDetail, ui->edtRemark);
    setTabOrder(ui->edtRemark, ui->btnSaveStaffSalary);
    setTabOrder(ui->btnSaveStaffSalary, ui->tableViewStaffSalary);
    // The cells of the sheet edit with an Enter of their own.
    KVInputBehaviours::installEnterSaves(this, ui->btnSaveStaffSalary, { ui->tableViewStaffSalary });
    updateEditState();
    // Connected after the first load, so that the constructor itself does not react to this
    // signal.
    connect(KVDBGlobal::instance(), &KVDBGlobal::onStaffSalaryChanged, this,
        &KVSofaSalaryManagerDialog::onStaffSalaryChangedFromOther);
    ui->btnGenerateCurrentMonthSalary->hide();
    ui->tableViewStaffSalary->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableViewStaffSalary, &QWidget::customContextMenuRequested, this,
        &KVSofaSalaryManagerDialog::onStaffSalaryContextMenu);
    ui->tableViewStaffSalary->setFooterCountMode(true);
    // Over hours, bonus, other additions, allowance, piece pay, overtime pay and the amount sent.
    // The sums are refreshed by calculateFooters, which has to follow each change of the rows.
    for (int c : { 5, 6, 7, 10, 11, 12, 16 })
        ui->tableViewStaffSalary->addFooterCountColumn(c);
}

KVSofaSalaryManagerDialog::~KVSofaSalaryManagerDialog() { delete ui; }

// Returns 0 when there is no model yet or no row is current; callers take that as "no month" and
// stop.
int KVSofaSalaryManagerDialog::currentMonthId() const
{
    const QModelIndex current = ui->tableViewSalary->currentIndex();
    return (m_monthModel && current.isValid()) ? m_monthModel->index(current.row(), 0).data().toInt() : 0;
}

// Reads the raw flag in the hidden column 3. Without a current month the answer is false, so
// nothing counts as editable.
bool KVSofaSalaryManagerDialog::currentMonthOpen() const
{
    const QModelIndex current = ui->tableViewSalary->currentIndex();
    return m_monthModel && current.isValid() && m_monthModel->index(current.row(), 3).data().toInt() < 1;
}

QString KVSofaSalaryManagerDialog::currentMonthText() const
{
    const QModelIndex current = ui->tableViewSalary->currentIndex();
    return (m_monthModel && current.isValid()) ? m_monthModel->index(current.row(), 1).data().toString()
                                               : QString();
}

// Reloads the months while keeping the user's place, and brings the sheets along through the row
// handler. It therefore serves as the full refresh after something was completed.
void KVSofaSalaryManagerDialog::queryMonths()
{
    // Made once and kept: later calls only exchange the query, so the row handler is connected a
    // single time.
    if (!m_monthModel) {
        m_monthModel = KVListPaging::makeRowColourModel(this, 3, QStringLiteral("0"));
        ui->tableViewSalary->setModel(m_monthModel);
        connect(ui->tableViewSalary->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaSalaryManagerDialog::onMonthSalaryRowChanged);
    }
    // Row and id are noted before setQuery, because resetting the model drops the current index.
    const QModelIndex before = ui->tableViewSalary->currentIndex();
    int row = before.isValid() ? before.row() : 0;
    const int monthId = currentMonthId();
    QSqlQuery query(KVDBGlobal::database());
    KVDBGlobal::execQuery(query,
        QStringLiteral("SELECT f_id, f_month, DATE_FORMAT(f_addtime, '%Y-%m-%d %H:%i:%s'), f_complete, %1, "
                       "DATE_FORMAT(f_completetime, '%Y-%m-%d %H:%i:%s') "
                       "FROM t_staffsalarymonth ORDER BY f_month DESC LIMIT 24")
            .arg(stateWords().arg(QStringLiteral("f_complete"))));
    m_monthModel->setQuery(query);
    const QStringList headers { QString(), tr("salary month"), tr("add time"), QString(),
        tr("complete state"), tr("complete time") };
    // A failed query leaves the model without columns, hence the second bound.
    for (int c = 0; c < headers.size() && c < m_monthModel->columnCount(); ++c)
        m_monthModel->setHeaderData(c, Qt::Horizontal, headers.at(c));
    ui->tableViewSalary->setColumnHidden(0, true);
    ui->tableViewSalary->setColumnHidden(3, true);
    const int rows = m_monthModel->rowCount();
    if (rows > 0) {
        for (int c : { 1, 2, 4 })
            ui->tableViewSalary->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        ui->tableViewSalary->horizontalHeader()->setStretchLastSection(true);
    }
    // A month created meanwhile lands on top: the user stays on the month he was looking at.
    for (int r = 0; monthId > 0 && r < rows; ++r) {
        if (m_monthModel->index(r, 0).data().toInt() == monthId) {
            row = r;
            break;
        }
    }
    // If the month is no longer listed, the old row number is used, cut to the last row: row 5 of
    // a list that now has 3 rows becomes 2. An empty list gives -1.
    if (row > rows - 1)
        row = rows - 1;
    // The reset left no current row, so selecting one runs the handler even for the same month.
    // With no rows there would be no signal, and the handler is called directly to empty the grid
    // and panel.
    if (row >= 0)
        ui->tableViewSalary->selectRow(row);
    else
        onMonthSalaryRowChanged(QModelIndex(), QModelIndex());
}

// Ignores its arguments and reads the current row from the view, which is why queryMonths may call
// it with empty indexes.
void KVSofaSalaryManagerDialog::onMonthSalaryRowChanged(const QModelIndex&, const QModelIndex&)
{
    KVWaitCursor wait;
    updateEditState();
    queryStaffSalaries(true);
}

void KVSofaSalaryManagerDialog::updateEditState()
{
    // Without a month only the two month buttons and the save button are handled here; the panel
    // is emptied and disabled by onStaffsSalaryRowChanged when the grid has no row.
    if (!ui->tableViewSalary->currentIndex().isValid()) {
        ui->btnReGenerateMSalary->setEnabled(false);
        ui->btnCompleteMonthSalary->setEnabled(false);
        updateSaveEnabled();
        return;
    }
    const bool open = currentMonthOpen();
    // The list type is spelled out because the buttons and spin boxes are different classes, from
    // which no common element type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*> { ui->btnReGenerateMSalary, ui->btnCompleteMonthSalary,
             ui->sbWorkerDays, ui->sbOverHours, ui->sbBonusSalary, ui->sbElseAdd })
        w->setEnabled(open);
    ui->edtRemark->setReadOnly(!open);
    updateSaveEnabled();
}

// Both flags have to be open: a single worker's sheet can be completed while its month is still
// open for the others.
void KVSofaSalaryManagerDialog::updateSaveEnabled()
{
    const QModelIndex row = ui->tableViewStaffSalary->currentIndex();
    const bool rowOpen
        = m_gridModel && row.isValid() && m_gridModel->index(row.row(), kCompleteColumn).data().toInt() < 1;
    ui->btnSaveStaffSalary->setEnabled(currentMonthOpen() && rowOpen);
}

void KVSofaSalaryManagerDialog::fillRow(int row, const QList<QVariant>& values)
{
    for (int c = 0; c < values.size(); ++c) {
        const QVariant& v = values.at(c);
        // A NULL, such as the completion time of an open sheet, is written as an empty string.
        m_gridModel->setData(m_gridModel->index(row, c), v.isNull() ? QVariant(QString()) : v, Qt::EditRole);
    }
}

// Loads one page of sheets for the current month. Pass true when the number of sheets may have
// changed or another month was chosen, and false when only the page or the cell contents differ.
// The row position is kept where possible, and each way out runs onStaffsSalaryRowChanged so that
// the panel matches the grid.
void KVSofaSalaryManagerDialog::queryStaffSalaries(bool recount)
{
    const int monthId = currentMonthId();
    if (monthId <= 0) {
        // The grid model is created with the first month that has an id, so it may not exist yet.
        if (m_gridModel)
            m_gridModel->setRowCount(0);
        // No month yet: one empty page, as the other lists show it.
        m_currentPage = 0;
        m_pageCount = 1;
        KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
        onStaffsSalaryRowChanged();
        return;
    }
    KVWaitCursor wait;
    const QModelIndex before = ui->tableViewStaffSalary->currentIndex();
    // Remembered by position, not by worker: after a page turn the same row number is selected on
    // the new page.
    int row = before.isValid() ? before.row() : 0;
    if (!m_gridModel) {
        m_gridModel = new KVInputCellModel(this);
        ui->tableViewStaffSalary->setModel(m_gridModel);
        // The selection model exists only once the view has its model, and this branch runs once,
        // so the handler is not connected twice.
        connect(ui->tableViewStaffSalary->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaSalaryManagerDialog::onStaffsSalaryRowChanged);
        ui->tableViewStaffSalary->setItemDelegate(m_readOnly);
    }
    const bool open = currentMonthOpen();
    // The grid is shared by all months, so colours and delegates left by the previous one are
    // replaced. Columns 4 to 7 are the inputs; in a completed month they get the read-only
    // delegate like the rest.
    m_gridModel->m_mapColColors.clear();
    if (open) {
        for (int c = 4; c <= 7; ++c)
            m_gridModel->m_mapColColors.insert(c, kInputColour);
        ui->tableViewStaffSalary->setItemDelegateForColumn(4, m_workDays);
        ui->tableViewStaffSalary->setItemDelegateForColumn(5, m_overHours);
        ui->tableViewStaffSalary->setItemDelegateForColumn(6, m_bonus);
        ui->tableViewStaffSalary->setItemDelegateForColumn(7, m_elseAdd);
    } else {
        for (int c = 4; c <= 7; ++c)
            ui->tableViewStaffSalary->setItemDelegateForColumn(c, m_readOnly);
    }
    // Has to run before the query below, whose page clause is built from m_currentPage.
    if (recount)
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(*) FROM t_staffsalarys WHERE f_monthid = ?"),
            { monthId }, m_pageSize, m_pageCount, m_currentPage, wait, this);

    QSqlQuery query(KVDBGlobal::database());
    KVDBGlobal::execQuery(query,
        QString::fromLatin1(kSheetSelect).arg(stateWords().arg(QStringLiteral("s.f_complete")))
            + QStringLiteral("WHERE s.f_monthid = ? ORDER BY s.f_staffid ASC")
            + KVListPaging::pageClause(m_pageSize, m_currentPage),
        { monthId });
    // The page is read completely first, because the grid has to be given its size before the
    // cells are filled.
    QList<QList<QVariant>> rows;
    while (query.next()) {
        QList<QVariant> values;
        for (int c = 0; c < query.record().count(); ++c)
            values << query.value(c);
        rows << values;
    }
    {
        // Shrinking the grid can remove the current row; blocked signals keep the row handler from
        // filling the panel out of a grid that still holds old values.
        const QSignalBlocker blocker(ui->tableViewStaffSalary->selectionModel());
        m_gridModel->setRowCount(rows.size());
        // An empty page keeps the columns it had, so the headings do not disappear.
        m_gridModel->setColumnCount(
            rows.isEmpty() ? qMax(m_gridModel->columnCount(), 0) : rows.first().size());
    }
    // These lists hold row numbers of the page shown before and would mark the wrong sheets on the
    // new one.
    m_gridModel->m_listExcludeRows.clear();
    for (KVSpinboxDelegate* d : { m_workDays, m_overHours, m_bonus, m_elseAdd })
        d->m_listExcludeRows.clear();
    for (int r = 0; r < rows.size(); ++r) {
        fillRow(r, rows.at(r));
        // In an open month single sheets may already be complete. With flags 0, 1, 0 the lists
        // receive row 1 only.
        if (rows.at(r).value(kCompleteColumn).toInt() == 1) {
            m_gridModel->m_listExcludeRows << r;
            for (KVSpinboxDelegate* d : { m_workDays, m_overHours, m_bonus, m_elseAdd })
                d->m_listExcludeRows << r;
        }
    }
    if (rows.isEmpty()) {
        onStaffsSalaryRowChanged();
        return;
    }
    const QStringList headers { tr("Month ID"), tr("staff ID"), tr("month name"), tr("staff name"),
        tr("work days"), tr("over hours"), tr("salary bouns"), tr("salary else add"), tr("salary min"),
        tr("salary base"), tr("salary allowance"), tr("salary pieces"), tr("salary over hours"),
        tr("salary food fee"), tr("borrow deduct"), tr("salary count"), tr("salary send"), tr("state"),
        tr("salary complete time"), tr("remark"), QString() };
    for (int c = 0; c < kGridColumns && c < m_gridModel->columnCount(); ++c)
        m_gridModel->setHeaderData(c, Qt::Horizontal, headers.at(c));
    // The two ids and the raw flag are hidden from the user but still read by position when
    // storing, refreshing and testing a row.
    for (int c : { 0, 1, kCompleteColumn })
        ui->tableViewStaffSalary->setColumnHidden(c, true);
    // Column 6 is left out of the fitting. Since column 20 is hidden, the stretched last section
    // is the remark in column 19.
    for (int c = 2; c <= 18; ++c) {
        if (c != 6)
            ui->tableViewStaffSalary->horizontalHeader()->setSectionResizeMode(
                c, QHeaderView::ResizeToContents);
    }
    ui->tableViewStaffSalary->horizontalHeader()->setStretchLastSection(true);
    // A shorter page moves the selection up: with row 9 remembered and 4 sheets loaded, row 3 is
    // selected.
    if (row > rows.size() - 1)
        row = rows.size() - 1;
    ui->tableViewStaffSalary->selectRow(row);
    // If the same row is still current, selectRow gives no signal although the values are new, so
    // the panel is filled explicitly.
    onStaffsSalaryRowChanged();
    KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
    ui->tableViewStaffSalary->calculateFooters();
}

// Copies the current grid row into the panel, or clears and disables the panel when there is no
// row. It takes the row from the view, so it can be called without arguments after a reload.
void KVSofaSalaryManagerDialog::onStaffsSalaryRowChanged(const QModelIndex&, const QModelIndex&)
{
    const QModelIndex current = ui->tableViewStaffSalary->currentIndex();
    QList<QWidget*> panel { ui->lblStaffName, ui->lblSalaryMonth, ui->lblSalaryMin, ui->sbWorkerDays,
        ui->sbOverHours, ui->sbBonusSalary, ui->sbElseAdd, ui->lblBaseSalary, ui->lblAllowanceSalary,
        ui->lblPieceSalary, ui->lblOverHoursSalary, ui->lblFoodFee, ui->lblBorrowDecuct, ui->lblSalaryCount,
        ui->lblSalarySend, ui->edtRemark };
    // The row bound guards against a current index that lies outside the rows now in the model.
    if (m_gridModel && current.isValid() && current.row() < m_gridModel->rowCount()) {
        const int r = current.row();
        auto cell = [this, r](int c) { return m_gridModel->index(r, c).data(); };
        ui->lblStaffName->setText(cell(3).toString());
        ui->lblSalaryMonth->setText(cell(2).toString());
        ui->lblSalaryMin->setText(cell(8).toString());
        ui->sbWorkerDays->setValue(cell(4).toInt());
        ui->sbOverHours->setValue(cell(5).toInt());
        ui->sbBonusSalary->setValue(cell(6).toInt());
        ui->sbElseAdd->setValue(cell(7).toInt());
        ui->lblBaseSalary->setText(cell(9).toString());
        ui->lblAllowanceSalary->setText(cell(10).toString());
        ui->lblPieceSalary->setText(cell(11).toString());
        ui->lblOverHoursSalary->setText(cell(12).toString());
        ui->lblFoodFee->setText(cell(13).toString());
        ui->lblBorrowDecuct->setText(cell(14).toString());
        ui->lblSalaryCount->setText(cell(15).toString());
        ui->lblSalarySend->setText(cell(16).toString());
        ui->edtRemark->setPlainText(cell(19).toString());
        for (QWidget* w : panel)
            w->setEnabled(true);
        // The detail buttons need something to show: a deduct above 0, together with the power to
        // manage deducts, and for the other button piece pay above 0. A cell holding 0.00 turns
        // its button off.
        ui->btnBorrowDetail->setEnabled(
            KVDBGlobal::hasPower(QStringLiteral("borrowdeductmag")) && cell(14).toDouble() > 0);
        ui->btnPieceWorkDetail->setEnabled(cell(11).toDouble() > 0);
    } else {
        for (QLabel* l : { ui->lblStaffName, ui->lblSalaryMonth, ui->lblSalaryMin, ui->lblBaseSalary,
                 ui->lblAllowanceSalary, ui->lblPieceSalary, ui->lblOverHoursSalary, ui->lblFoodFee,
                 ui->lblBorrowDecuct, ui->lblSalaryCount, ui->lblSalarySend })
            l->clear();
        ui->edtRemark->clear();
        for (QSpinBox* s : { ui->sbWorkerDays, ui->sbOverHours, ui->sbBonusSalary, ui->sbElseAdd })
            s->setValue(0);
        for (QWidget* w : panel)
            w->setEnabled(false);
        ui->btnBorrowDetail->setEnabled(false);
        ui->btnPieceWorkDetail->setEnabled(false);
    }
    updateSaveEnabled();
}

// Common path of the four cell editors: the sheet is identified by the ids in its own row, one
// input is stored, and the row is read back. When storing fails, the row is not read again.
void KVSofaSalaryManagerDialog::storeGridInput(
    const QModelIndex& index, KVSofaSalarySheets::Input input, qint64 value)
{
    KVWaitCursor wait;
    const int row = index.row();
    if (!KVSofaSalarySheets::storeInput(m_gridModel->index(row, 0).data().toInt(),
            m_gridModel->index(row, 1).data().toInt(), input, value))
        return;
    refreshSalaryRow(row);
}

void KVSofaSalaryManagerDialog::onWorkDaysChanged(QModelIndex index, int nValue)
{
    storeGridInput(index, KVSofaSalarySheets::Input::WorkDays, nValue);
}

void KVSofaSalaryManagerDialog::onOverHoursChanged(QModelIndex index, int nValue)
{
    storeGridInput(index, KVSofaSalarySheets::Input::OverHours, nValue);
}

void KVSofaSalaryManagerDialog::onSalaryBounsChanged(QModelIndex index, int nValue)
{
    // The cell holds whole yuan and the store takes fen, so 250 is passed on as 25000. Widening
    // before the multiplication matters: 30000000 times 100 no longer fits into an int.
    storeGridInput(index, KVSofaSalarySheets::Input::BonusFen, qint64(nValue) * 100);
}

void KVSofaSalaryManagerDialog::onSalaryElseAddChanged(QModelIndex index, int nValue)
{
    // Whole yuan to fen, in the same way as the bonus.
    storeGridInput(index, KVSofaSalarySheets::Input::ElseAddFen, qint64(nValue) * 100);
}

void KVSofaSalaryManagerDialog::on_edtRemark_textChanged()
{
    // Also runs when the row handler puts a sheet's remark into the editor, so the character label
    // follows the selected row.
    KVSofaGlobal::limitPlainTextLength(100, ui->edtRemark, ui->lblRemarkChars);
}

// Saves the four numbers and the remark of the panel in one call, unlike the grid cells, which
// store one input each. The ids come from the grid row, so the values go to the sheet the panel
// was filled from.
void KVSofaSalaryManagerDialog::on_btnSaveStaffSalary_clicked()
{
    const QModelIndex current = ui->tableViewStaffSalary->currentIndex();
    if (!m_gridModel || !current.isValid())
        return;
    KVWaitCursor wait;
    const int row = current.row();
    const int monthId = m_gridModel->index(row, 0).data().toInt();
    const int staffId = m_gridModel->index(row, 1).data().toInt();
    KVSofaSalarySheets::Inputs inputs;
    inputs.workDays = ui->sbWorkerDays->value();
    inputs.overHours = ui->sbOverHours->value();
    // The spin boxes count whole yuan as the grid does, hence the factor of 100 for the stored
    // fen.
    inputs.bonusFen = qint64(ui->sbBonusSalary->value()) * 100;
    inputs.elseAddFen = qint64(ui->sbElseAdd->value()) * 100;
    inputs.remark = ui->edtRemark->toPlainText();
    const KVSofaSalarySheets::Result saved = KVSofaSalarySheets::saveInputs(monthId, staffId, inputs);
    // Returns without reloading, so what was typed remains in the panel.
    if (saved == KVSofaSalarySheets::Result::Failed)
        return;
    if (saved == KVSofaSalarySheets::Result::Closed) {
        // The wait cursor object lives to the end of the method, so the normal cursor is restored
        // before the message is shown.
        wait.setToDefaultCursor();
        KVMessage::warning(this, tr("tip"),
            tr("the salary of this staff has been completed or deleted elsewhere, it was not saved."));
        queryMonths(); // the month may be complete too: its state and the sheets come back
        return;
    }
    refreshSalaryRow(row);
}

// Reads one sheet again with the select list of the page query, so fillRow finds the same column
// order. This avoids rebuilding the page after a single change and leaves the other rows alone.
void KVSofaSalaryManagerDialog::refreshSalaryRow(int row)
{
    if (!m_gridModel || row < 0 || row >= m_gridModel->rowCount())
        return;
    const int monthId = m_gridModel->index(row, 0).data().toInt();
    const int staffId = m_gridModel->index(row, 1).data().toInt();
    QSqlQuery query(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(query,
            QString::fromLatin1(kSheetSelect).arg(stateWords().arg(QStringLiteral("s.f_complete")))
                + QStringLiteral("WHERE s.f_monthid = ? AND s.f_staffid = ?"),
            { monthId, staffId }, false)) {
        KVDBGlobal::showQueryError(query, this);
        return;
    }
    if (query.next()) {
        QList<QVariant> values;
        for (int c = 0; c < query.record().count(); ++c)
            values << query.value(c);
        // Overwrites the cells in place; the selection stays where it is.
        fillRow(row, values);
    }
    // The current row did not change and sends no signal, so the panel has to be told; the footers
    // are stale as well once an amount differs.
    onStaffsSalaryRowChanged();
    ui->tableViewStaffSalary->calculateFooters();
}

void KVSofaSalaryManagerDialog::onStaffSalaryContextMenu(const QPoint& pos)
{
    const QModelIndex current = ui->tableViewStaffSalary->currentIndex();
    // The menu is offered only where completing is possible: the month and the current sheet both
    // have to be open.
    if (!m_gridModel || !current.isValid() || !currentMonthOpen()
        || m_gridModel->index(current.row(), kCompleteColumn).data().toInt() >= 1)
        return;
    QMenu menu(this);
    QAction* complete = menu.addAction(tr("complete salary"));
    connect(complete, &QAction::triggered, this, &KVSofaSalaryManagerDialog::CompleteCurrentStaffMonthSalary);
    // The position of the request is relative to the viewport, not to the whole view with its
    // headers.
    menu.exec(ui->tableViewStaffSalary->viewport()->mapToGlobal(pos));
}

void KVSofaSalaryManagerDialog::CompleteCurrentStaffMonthSalary()
{
    const QModelIndex current = ui->tableViewStaffSalary->currentIndex();
    if (!m_gridModel || !current.isValid())
        return;
    const int row = current.row();
    const int staffId = m_gridModel->index(row, 1).data().toInt();
    const QString staffName = m_gridModel->index(row, 3).data().toString();
    const int monthId = currentMonthId();
    // Tested before asking, since the question announces a step that cannot be undone.
    if (m_gridModel->index(row, kCompleteColumn).data().toInt() >= 1 || !currentMonthOpen())
        return;
    if (KVMessage::question(this, tr("tip"),
            tr("complete salary cannot undo.are you sure complete staff %1 month %2 salary?")
                .arg(staffName, currentMonthText()))
        != QMessageBox::Yes)
        return;
    {
        KVWaitCursor wait;
        // The staff id limits completion to this worker; the month button passes 0 here instead.
        KVSofaSalarySheets::complete(monthId, staffId);
    }
    // Reloads the months and, through the selection, the sheets, so the new state appears in both
    // lists.
    queryMonths();
}

void KVSofaSalaryManagerDialog::on_btnCompleteMonthSalary_clicked()
{
    const int monthId = currentMonthId();
    if (monthId <= 0 || !currentMonthOpen())
        return;
    if (KVMessage::warning(this, tr("tip"),
            tr("complete month salary %1 will not editable any more.are you sure complete this month salary?")
                .arg(currentMonthText()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // Blocks a second click while the month is being completed. updateEditState sets the button
    // again from the state that was read back.
    ui->btnCompleteMonthSalary->setEnabled(false);
    {
        KVWaitCursor wait;
        // A staff id of 0 stands for the whole month.
        KVSofaSalarySheets::complete(monthId, 0);
    }
    queryMonths();
    updateEditState();
}

void KVSofaSalaryManagerDialog::on_btnReGenerateMSalary_clicked()
{
    const int monthId = currentMonthId();
    if (monthId <= 0)
        return;
    if (KVMessage::warning(this, tr("tip"),
            tr("regenerate month salary will lost current month salary data."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    KVWaitCursor wait;
    // Generating can change how many sheets the month has, so the pages are counted again. If it
    // fails, the grid stays as it was.
    if (KVDBGlobal::generateMonthSalarys(monthId))
        queryStaffSalaries(true);
}

// Builds one HTML document with a copy of the template for each row in the grid, which means the
// page currently loaded. The amounts are the texts shown in the cells, so nothing is calculated
// for printing.
QString KVSofaSalaryManagerDialog::salaryStatementsHtml() const
{
    QFile file(KVGlobal::getAppPath() + QStringLiteral("templates/print/staffsalary.html"));
    const QString templ = QString::fromUtf8(KVGlobal::getFileContent(file.fileName()));
    // Maps each template token to a grid column. The marks at both ends keep the token for the
    // over hours from matching inside the longer one for the overtime pay.
    static const QList<QPair<const char*, int>> tokens { { "&KVSALARYMONTHNAME&", 2 },
        { "&KVSALARYSTAFFNAME&", 3 }, { "&KVSALARYMIN&", 8 }, { "&KVWORKDAYS&", 4 }, { "&KVOVERHOURS&", 5 },
        { "&KVSALARYBASE&", 9 }, { "&KVSALARYALLOWANCE&", 10 }, { "&KVSALARYBOUNS&", 6 },
        { "&KVSALARYPIECES&", 11 }, { "&KVSALARYOVERHOURS&", 12 }, { "&KVSALARYELSEADD&", 7 },
        { "&KVSALARYFOODFEE&", 13 }, { "&KVSALARYBORROWDEDUCT&", 14 }, { "&KVSALARYCOUNT&", 15 },
        { "&KVSALARYSEND&", 16 }, { "&KVSALARYREMARK&", 19 } };
    QString html = QStringLiteral("<html><body>");
    for (int r = 0; m_gridModel && r < m_gridModel->rowCount(); ++r) {
        // Each row starts from the untouched template, because the replacements use up the tokens.
        QString one = templ;
        for (const auto& token : tokens)
            one.replace(QLatin1String(token.first),
                KVWorkforcePrint::escaped(m_gridModel->index(r, token.second).data().toString()));
        html += one;
    }
    return html + QStringLiteral("</body></html>");
}

void KVSofaSalaryManagerDialog::on_btnPrintMonthSalary_clicked()
{
    if (!m_gridModel || m_gridModel->rowCount() == 0)
        return;
    KVWorkforcePrint::printHtml(this, salaryStatementsHtml(), true);
}

void KVSofaSalaryManagerDialog::on_btnPieceWorkDetail_clicked()
{
    const QModelIndex current = ui->tableViewStaffSalary->currentIndex();
    if (!m_gridModel || !current.isValid() || currentMonthId() <= 0)
        return;
    KVSofaPieceWorkDetailViewListDialog dialog(this);
    dialog.setStaffMonth(m_gridModel->index(current.row(), 1).data().toInt(),
        m_gridModel->index(current.row(), 3).data().toString(), currentMonthId());
    dialog.exec();
}

void KVSofaSalaryManagerDialog::on_btnBorrowDetail_clicked()
{
    const QModelIndex current = ui->tableViewStaffSalary->currentIndex();
    if (!m_gridModel || !current.isValid() || currentMonthId() <= 0)
        return;
    const int row = current.row();
    const int staffId = m_gridModel->index(row, 1).data().toInt();
    // A completed month gets the list pinned to that month. An open one gets the deduct dialog for
    // this worker.
    if (!currentMonthOpen()) {
        KVSofaBorrowDeductListDialog dialog;
        dialog.setWindowTitle(tr("Staff Month Salary Borrow Deduct View"));
        dialog.setPinnedMonth(currentMonthId());
        dialog.queryDeducts(staffId, true);
        dialog.exec();
    } else {
        KVStaffBorrowDeductDialog dialog(this);
        dialog.setSingleStaffMode(staffId, ui->lblStaffName->text());
        dialog.exec();
        // The deduct may have changed in the dialog, so the row is read back; this also updates
        // the panel, the detail buttons and the footers.
        refreshSalaryRow(row);
    }
}

void KVSofaSalaryManagerDialog::on_btnNextPage_clicked()
{
    // Reloads only when turnPage reports a move. The month is the same, so the pages are not
    // counted again.
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1))
        queryStaffSalaries(false);
}

void KVSofaSalaryManagerDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1))
        queryStaffSalaries(false);
}

void KVSofaSalaryManagerDialog::on_btnRefresh_clicked() { queryStaffSalaries(true); }

void KVSofaSalaryManagerDialog::on_btnGenerateCurrentMonthSalary_clicked() { }

// Reads the current page again without a recount, so the user stays on the page and row he was on.
void KVSofaSalaryManagerDialog::onStaffSalaryChangedFromOther() { queryStaffSalaries(false); }

void KVSofaSalaryManagerDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog closes on Escape, so a key press that the helper claims must not reach it.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
