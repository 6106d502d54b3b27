/*
 * Lists the sofa styles page by page with a search box, and beside them the colours of the current
 * style. Most actions end in queryStyles, which builds the statement from filters and modes,
 * refills the model and settles the current row. From there onStyleRowChanged loads the colours,
 * emits the style and sets the buttons, so listeners hear of the colour before the style it
 * belongs to. Page number, page keys and mode flags outlive a single query. Setting a mode runs no
 * query, so it takes effect with the next one.
 */
#include "kvsofastylelistdialog.h"
#include "ui_kvsofastylelistdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvpinyinhelper.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaglobal.h"
#include "kvsofastyles.h"
#include "kvlistpaging.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QSqlQuery>

namespace {
// Columns that get a heading; the statement in queryStyles returns one more, f_lastusetime, which
// stays hidden.
const int kStyleColumns = 11;
const int kMaxColors = 50;
const int kMaxColorName = 20;

// Typed Chinese is looked for in the name, anything else in the pinyin letters.
QString nameOrPinyinFilter(const QString& text)
{
    // The part before the bars names the column to search: "ab" becomes "f_stylenamepinyin||ab".
    return (KVPinYinHelper::ContainChineseCharacters(text) ? QStringLiteral("f_stylename||")
                                                           : QStringLiteral("f_stylenamepinyin||"))
        + text;
}
} // namespace

KVSofaStyleListDialog::KVSofaStyleListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaStyleListDialog)
{
    ui->setupUi(this);
    // Column 0, the id, and column 6, the disabled flag, are left out here but still read by
    // onStyleRowChanged.
    m_visibleColumns = { 1, 2, 3, 4, 5, 9, 10, 7, 8 };
    // The dialog filters its own events, so eventFilter sees a key before keyPressEvent does.
    installEventFilter(this);
}

KVSofaStyleListDialog::~KVSofaStyleListDialog() { delete ui; }

// Leaves the list, the search and the paging for windows that only pick a style. The hidden check
// box still counts in queryStyles.
void KVSofaStyleListDialog::setSelectOnlyMode()
{
    ui->labelColorList->hide();
    ui->btnAddColor->hide();
    ui->btnDelColor->hide();
    ui->tableViewColor->hide();
    ui->btnAddStyle->hide();
    ui->btnDelStyle->hide();
    ui->btnReUseStyle->hide();
    ui->cbShowDisableStyle->hide();
    ui->btnRealDelStyle->hide();
}

void KVSofaStyleListDialog::setPieceWorkMode()
{
    setSelectOnlyMode();
    ui->btnRealDelStyle->show();
    {
        // Without the blocker, clearing the box would start a query while m_pieceWorkMode is still
        // false.
        const QSignalBlocker blocker(ui->cbShowDisableStyle);
        ui->cbShowDisableStyle->setChecked(false);
    }
    m_pieceWorkMode = true;
}

// Ends the announce-only mode and starts at the first page without a search filter. Only
// selectFirstRow makes sure that a row is current afterwards.
void KVSofaStyleListDialog::refreshStyles(bool selectFirstRow)
{
    m_announceOnly = false;
    queryStyles(QStringList(), true, true, false);
    if (selectFirstRow && m_styleModel && m_styleModel->rowCount() > 0)
        ui->tableView->selectRow(0);
}

// Keeps the page and calls onStyleRowChanged instead of selecting a row. The flag stays set for
// later queries too, until refreshStyles clears it.
void KVSofaStyleListDialog::refreshStylesNotify()
{
    m_announceOnly = true;
    queryStyles(QStringList(), true, false, false);
}

// Takes effect with the next query; 0 or less pins nothing.
void KVSofaStyleListDialog::setPinnedStyleId(int styleId) { m_pinnedStyleId = styleId; }

// Lets the page buttons keep the search that is in the box.
QStringList KVSofaStyleListDialog::searchFilters() const
{
    const QString text = ui->edtPinYin->text();
    return text.isEmpty() ? QStringList() : QStringList(nameOrPinyinFilter(text));
}

// updateOnly stands for three choices at once: no new count, the same page and the same row. A
// fresh search does the opposite of each.
void KVSofaStyleListDialog::queryPinYinOrName(const QString& text, bool updateOnly)
{
    queryStyles(QStringList(nameOrPinyinFilter(text)), !updateOnly, !updateOnly, !updateOnly);
}

// Every refresh of the style list runs through here. recount renews the number of pages, resetPage
// goes back to the first, and selectFirstRow takes row 0 instead of the row that was current.
// Conditions and their bound values are collected side by side, because the placeholders are
// filled purely by order.
void KVSofaStyleListDialog::queryStyles(
    const QStringList& filters, bool recount, bool resetPage, bool selectFirstRow)
{
    KVWaitCursor wait;
    if (!m_styleModel) {
        // Column 6 is f_nomoreuse, so the row colour depends on the value 1 there, which marks a
        // disabled style.
        m_styleModel = KVListPaging::makeRowColourModel(this, 6, QStringLiteral("1"));
        ui->tableView->setModel(m_styleModel);
        // Made once, together with the model; setModel has to come first because it gives the view
        // a new selection model.
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaStyleListDialog::onStyleRowChanged);
    }
    if (resetPage)
        m_currentPage = 0;

    // Has to be read before setQuery replaces the rows.
    const QModelIndex before = ui->tableView->currentIndex();
    const bool hadCurrent = before.isValid();
    int row = selectFirstRow ? 0 : (hadCurrent ? before.row() : 0);

    QStringList conditions;
    QVariantList whereValues;
    KVListPaging::addColumnFilters(filters, QStringLiteral("s"), conditions, whereValues);
    if (!ui->cbShowDisableStyle->isChecked())
        conditions << QStringLiteral("s.f_nomoreuse = 0");
    // Piecework mode keeps only styles that have an order in state 2 or 3.
    if (m_pieceWorkMode)
        conditions << QStringLiteral(
            "s.f_id IN (SELECT DISTINCT f_styleid FROM t_orders WHERE f_state IN (2, 3))");
    const QString where = conditions.isEmpty()
        ? QString()
        : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    const QString select = QStringLiteral(
        "SELECT s.f_id, s.f_stylename, s.f_width, s.f_deepth, s.f_oneprice / 100 AS f_oneprice, "
        "DATE_FORMAT(s.f_addtime, '%Y-%m-%d %H:%i:%s') AS f_addtime, "
        "s.f_nomoreuse, CAST(IF(s.f_nomoreuse > 0, ?, ?) AS CHAR(20)) AS f_state, s.f_structureinfo, "
        "s.f_remark, s.f_detail, s.f_lastusetime "
        "FROM t_sofastyles s");
    // The cast gives the bound texts a column width when the statement is prepared: without it
    // the driver sizes the column before it knows the texts and cuts them.
    const QVariantList stateTexts { tr("expired"), tr("using") };

    // Counts with the same condition as the list, so pages and rows agree. It binds only
    // whereValues, as the count has no state texts.
    if (recount)
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(*) AS NUM FROM t_sofastyles s") + where,
            whereValues, m_pageSize, m_pageCount, m_currentPage, wait, this);

    QString sql;
    // The two placeholders for the state texts stand in the select part, ahead of those in the
    // condition.
    QVariantList values = stateTexts + whereValues;
    // The pinned style is joined to whatever page is shown, even when it is disabled or does not
    // match the search; UNION drops the second copy when the page holds it too. The select part
    // occurs twice, so the state texts are bound twice: with one search value the order is
    // expired, using, expired, using, value.
    if (m_pinnedStyleId > 0) {
        sql = QStringLiteral("(") + select + QStringLiteral(" WHERE s.f_id = %1) UNION (").arg(m_pinnedStyleId)
            + select + where + m_pageKeys.orderBy() + KVListPaging::pageClause(m_pageSize, m_currentPage)
            + QStringLiteral(")");
        values = stateTexts + values;
    } else {
        sql = m_pageKeys.page(select, QStringLiteral("t_sofastyles s"), QStringLiteral("s.f_id"), where, values,
            m_pageSize, m_currentPage);
    }
    QSqlQuery query(KVListPaging::db());
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    query.exec();
    m_styleModel->setQuery(query);
    // Keys are remembered only from a plain page; with the pinned row mixed in, the rows no longer
    // stand for one page of the order.
    if (m_pinnedStyleId > 0)
        m_pageKeys.forget();
    else
        m_pageKeys.remember(m_styleModel, m_currentPage);
    // A failed statement gives no columns, and the headings and row handling below need them.
    if (m_styleModel->columnCount() < kStyleColumns)
        return;

    const QStringList headers { QStringLiteral("id"), tr("style name"), tr("sofa width"), tr("sofa deepth"),
        tr("sofa price"), tr("style add time"), tr("no more use"), tr("state"), tr("structure info"),
        tr("remark"), tr("detail") };
    for (int c = 0; c < kStyleColumns; ++c) {
        m_styleModel->setHeaderData(c, Qt::Horizontal, headers.at(c));
        ui->tableView->setColumnHidden(c, !m_visibleColumns.contains(c));
    }
    for (int c = kStyleColumns; c < m_styleModel->columnCount(); ++c)
        ui->tableView->setColumnHidden(c, true);
    const int rows = m_styleModel->rowCount();
    if (rows > 0) {
        for (int c : { 1, 2, 3, 4, 5, 7, 9, 8 })
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        ui->tableView->horizontalHeader()->setStretchLastSection(true);
    }
    // If the last of eight rows has gone, row 7 becomes 6; an empty list gives -1.
    if (row > rows - 1)
        row = rows - 1;
    // selectRow reaches onStyleRowChanged through the selection model. Where no row is to be
    // selected, the slot is called directly, so that the colours, the buttons and the listeners
    // still follow the new list.
    if (m_announceOnly || row == -1 || (!hadCurrent && !selectFirstRow))
        onStyleRowChanged();
    else
        ui->tableView->selectRow(row);

    KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
}

// Gives 0 without a current row, which the buttons take as nothing to do.
int KVSofaStyleListDialog::currentStyleId() const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_styleModel || !index.isValid())
        return 0;
    return m_styleModel->index(index.row(), 0).data().toInt();
}

QString KVSofaStyleListDialog::currentStyleName() const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_styleModel || !index.isValid())
        return QString();
    return m_styleModel->index(index.row(), 1).data().toString();
}

// Ignores its arguments and asks the table for the current row, so queryStyles can call it without
// any. With no row it emits id 0 and empty values, which tells listeners to clear what they show.
void KVSofaStyleListDialog::onStyleRowChanged(const QModelIndex&, const QModelIndex&)
{
    KVWaitCursor wait;
    queryStyleColors();
    const QModelIndex index = ui->tableView->currentIndex();
    if (m_styleModel && index.isValid()) {
        const int r = index.row();
        auto cell = [this, r](int c) { return m_styleModel->index(r, c).data(); };
        const int id = cell(0).toInt();
        const QString name = cell(1).toString();
        const int disabled = cell(6).toInt();
        // The division in the statement gives a decimal, so 129900 fen arrive as 1299 yuan after
        // rounding. left(10) keeps the date and drops the time. Remark, detail and structure info
        // are columns 9, 10 and 8, in the order the signal expects.
        emit sigStyleRowChanged(id, name, cell(2).toInt(), cell(3).toInt(), qRound(cell(4).toDouble()),
            cell(5).toString().left(10), cell(9).toString(), cell(10).toString(), cell(8).toString());
        emit sigCurrentItemChanged(m_styleModel, r);
        ui->btnAddColor->setEnabled(true);
        // A named style in use can be disabled, and a disabled one can be taken back. Only an
        // unnamed style can be deleted for good; testing the name first spares the canDeleteStyle
        // call on every named row.
        ui->btnDelStyle->setEnabled(disabled == 0 && !name.isEmpty());
        ui->btnReUseStyle->setEnabled(disabled == 1);
        ui->btnRealDelStyle->setEnabled(name.isEmpty() && KVDBGlobal::canDeleteStyle(id));
    } else {
        ui->btnRealDelStyle->setEnabled(false);
        ui->btnDelStyle->setEnabled(false);
        ui->btnReUseStyle->setEnabled(false);
        ui->btnAddColor->setEnabled(false);
        ui->btnDelColor->setEnabled(false);
        emit sigStyleRowChanged(0, QString(), 0, 0, 0, QString(), QString(), QString(), QString());
        emit sigCurrentItemChanged(m_styleModel, -1);
    }
}

// Loads the colours of the current style. Without one it asks for style 0, and the table shows
// what that returns. As with the styles, either a row is selected or the slot is called directly,
// so the colour signal goes out both ways.
void KVSofaStyleListDialog::queryStyleColors()
{
    if (!m_styleModel)
        return;
    const int styleId = currentStyleId();
    if (!m_colorModel) {
        m_colorModel = new KVQRowBkclrSqlQueryModel(this);
        ui->tableViewColor->setModel(m_colorModel);
        connect(ui->tableViewColor->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaStyleListDialog::onStyleColorRowChanged);
    }
    QSqlQuery query(KVListPaging::db());
    query.prepare(
        QStringLiteral("SELECT f_id, f_styleid, f_color, f_photo FROM t_stylecolors WHERE f_styleid = ?"));
    query.addBindValue(styleId);
    query.exec();
    m_colorModel->setQuery(query);
    if (m_colorModel->columnCount() > 0) {
        m_colorModel->setHeaderData(0, Qt::Horizontal, QStringLiteral("color id"));
        m_colorModel->setHeaderData(1, Qt::Horizontal, QStringLiteral("style id"));
        m_colorModel->setHeaderData(2, Qt::Horizontal, tr("color name"));
        m_colorModel->setHeaderData(3, Qt::Horizontal, tr("color photo"));
        // The hidden ids and the photo are still used: onStyleColorRowChanged reads the colour id
        // and the photo from the row.
        for (int c : { 0, 1, 3 })
            ui->tableViewColor->setColumnHidden(c, true);
        if (m_colorModel->rowCount() > 0) {
            ui->tableViewColor->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
            ui->tableViewColor->horizontalHeader()->setStretchLastSection(true);
        }
    }
    if (m_colorModel->rowCount() > 0)
        ui->tableViewColor->selectRow(0);
    else
        onStyleColorRowChanged();
}

// Needs a current row in both tables; if either is missing, id 0 and empty texts go out and
// deleting is turned off.
void KVSofaStyleListDialog::onStyleColorRowChanged(const QModelIndex&, const QModelIndex&)
{
    const QModelIndex style = ui->tableView->currentIndex();
    const QModelIndex color = ui->tableViewColor->currentIndex();
    if (m_styleModel && m_colorModel && style.isValid() && color.isValid()) {
        const int r = color.row();
        emit sigStyleColorRowChanged(currentStyleId(), currentStyleName(),
            m_colorModel->index(r, 0).data().toInt(), m_colorModel->index(r, 2).data().toString(),
            m_colorModel->index(r, 3).data().toString());
        ui->btnDelColor->setEnabled(true);
    } else {
        ui->btnDelColor->setEnabled(false);
        emit sigStyleColorRowChanged(0, QString(), 0, QString(), QString());
    }
}

// A typed text selects its first match; an emptied box shows the first page again without moving
// to its first row.
void KVSofaStyleListDialog::on_edtPinYin_textChanged(const QString& text)
{
    if (!text.isEmpty())
        queryPinYinOrName(text, false);
    else
        queryStyles(QStringList(), true, true, false);
}

// The number of matching styles changes with the box, so both ways count again and start at the
// first row of the first page.
void KVSofaStyleListDialog::on_cbShowDisableStyle_stateChanged(int)
{
    const QString text = ui->edtPinYin->text();
    if (!text.isEmpty())
        queryPinYinOrName(text, false);
    else
        queryStyles(QStringList(), true, true, true);
}

void KVSofaStyleListDialog::on_btnRefresh_clicked() { queryStyles(QStringList(), true, true, false); }

void KVSofaStyleListDialog::on_btnNextPage_clicked()
{
    // turnPage changes m_currentPage itself, so the query must not reset it. The count is renewed
    // on the way, and the search stays in force.
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1, m_pageKeys))
        queryStyles(searchFilters(), true, false, false);
}

void KVSofaStyleListDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1, m_pageKeys))
        queryStyles(searchFilters(), true, false, false);
}

// Reads the list again on the same page and row; the id is not needed. With disabled styles
// hidden, disabling one takes it off the list, so without a search the pages are counted again.
void KVSofaStyleListDialog::onUpdateStyle(int)
{
    const QString text = ui->edtPinYin->text();
    if (!text.isEmpty())
        queryPinYinOrName(text, true);
    else
        queryStyles(QStringList(), !ui->cbShowDisableStyle->isChecked(), false, false);
}

// Only one style without a name may exist at a time; it has to be named or deleted before the next
// is made.
void KVSofaStyleListDialog::on_btnAddStyle_clicked()
{
    if (KVDBGlobal::hasEmptyNameStyle()) {
        KVMessage::warning(this, tr("tip"), tr("Empty Style Exist.Cannot New Style."));
        return;
    }
    int styleId = 0;
    {
        KVWaitCursor wait;
        // The first colour name is the one that on_btnDelColor_clicked protects. It is recognised
        // there by the same translated text, so the two must stay alike.
        styleId = KVSofaStyles::addEmptyStyle(
            KVSofaGlobal::readStyleDetailTemplate(), { tr("change color"), tr("original color") });
    }
    {
        // Clearing the box would otherwise run a query of its own just before the one below.
        const QSignalBlocker blocker(ui->edtPinYin);
        ui->edtPinYin->clear();
    }
    queryStyles(QStringList(), true, true, true);
    if (m_styleModel && m_styleModel->rowCount() > 0)
        ui->tableView->selectRow(0);
    // The list is refreshed in any case, but other windows are told only when a style was really
    // made.
    if (styleId > 0)
        emit KVSofaGlobal::instance()->sig_SofaStylesChanged();
}

// Adds colours one after another until the user stops, leaves the name blank or reaches 50. The
// style id is read once, so they all go to the same style.
void KVSofaStyleListDialog::on_btnAddColor_clicked()
{
    const int styleId = currentStyleId();
    if (styleId <= 0)
        return;
    for (;;) {
        // Tested in each round, since queryStyleColors has just brought in the colour added
        // before.
        if (m_colorModel && m_colorModel->rowCount() >= kMaxColors) {
            KVMessage::warning(this, tr("tip"), tr("style colors cannot more than 50."));
            return;
        }
        bool ok = false;
        QString name = QInputDialog::getText(
            this, tr("input style color name"), tr("style color nane:"), QLineEdit::Normal, QString(), &ok)
                           .trimmed();
        if (!ok || name.isEmpty())
            return;
        // A name of 23 characters loses its last three after the warning.
        if (name.length() > kMaxColorName) {
            KVMessage::warning(this, tr("tip"), tr("style color name more than 20,will be truncated."));
            name = name.left(kMaxColorName);
        }
        if (!KVSofaStyles::addColor(styleId, name))
            return;
        queryStyleColors();
        if (KVMessage::question(this, tr("confirm"), tr("success added style color.continue add?"))
            != QMessageBox::Yes)
            return;
    }
}

// Refuses the protected colour and one in use before asking, so the user confirms only what can be
// tried.
void KVSofaStyleListDialog::on_btnDelColor_clicked()
{
    const QModelIndex color = ui->tableViewColor->currentIndex();
    if (!m_colorModel || !color.isValid())
        return;
    const int colorId = m_colorModel->index(color.row(), 0).data().toInt();
    const QString name = m_colorModel->index(color.row(), 2).data().toString();
    if (name == tr("change color")) {
        KVMessage::warning(this, tr("tip"), tr("System Color Cannot Delete."));
        return;
    }
    if (!KVDBGlobal::canDeleteStyleColor(colorId)) {
        KVMessage::warning(this, tr("tip"), tr("style color is using in system.cannot delete."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete style color %1?").arg(name))
        == QMessageBox::No)
        return;
    // Checked again inside the delete: an order may have taken the colour meanwhile.
    switch (KVSofaStyles::deleteColor(colorId)) {
    case KVSofaStyles::Result::Done:
        queryStyleColors();
        break;
    case KVSofaStyles::Result::InUse:
        KVMessage::warning(this, tr("tip"), tr("style color is using in system.cannot delete."));
        break;
    default:
        break;
    }
}

// Keeps the wait cursor to the database call; it is gone before the list is refreshed.
bool KVSofaStyleListDialog::setStyleDisabled(int styleId, bool disabled)
{
    KVWaitCursor wait;
    return KVSofaStyles::setStyleDisabled(styleId, disabled);
}

void KVSofaStyleListDialog::on_btnDelStyle_clicked()
{
    const int styleId = currentStyleId();
    if (styleId <= 0)
        return;
    if (KVMessage::question(
            this, tr("confirm"), tr("are you sure to disable style %1? ").arg(currentStyleName()))
        == QMessageBox::No)
        return;
    if (setStyleDisabled(styleId, true))
        onUpdateStyle(styleId);
}

// Unlike disabling, this runs without a question.
void KVSofaStyleListDialog::on_btnReUseStyle_clicked()
{
    const int styleId = currentStyleId();
    if (styleId <= 0)
        return;
    if (setStyleDisabled(styleId, false))
        onUpdateStyle(styleId);
}

// Deletes a style for good, and only one that has no name in the list. Use is checked before the
// delete, and purgeEmptyStyle can still answer InUse.
void KVSofaStyleListDialog::on_btnRealDelStyle_clicked()
{
    const int styleId = currentStyleId();
    if (styleId <= 0 || !currentStyleName().isEmpty())
        return;
    if (!KVDBGlobal::canDeleteStyle(styleId)) {
        KVMessage::warning(this, tr("tip"), tr("style color is using in system.cannot delete."));
        return;
    }
    // Declared outside the block so that the wait cursor ends before a message box opens.
    KVSofaStyles::Result result = KVSofaStyles::Result::Failed;
    {
        KVWaitCursor wait;
        result = KVSofaStyles::purgeEmptyStyle(styleId);
    }
    if (result == KVSofaStyles::Result::InUse) {
        KVMessage::warning(this, tr("tip"), tr("style color is using in system.cannot delete."));
        return;
    }
    // Named meanwhile on another workstation, the style stays and the list shows its name.
    if (result != KVSofaStyles::Result::Failed)
        onUpdateStyle(styleId);
}

// Returning true swallows a key that handleListDialogKey has dealt with, so keyPressEvent does not
// see it.
bool KVSofaStyleListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && KVInputBehaviours::handleListDialogKey(this, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void KVSofaStyleListDialog::keyPressEvent(QKeyEvent* event)
{
    // Embedded in another window: Escape must not hide the list. As a drop-down window it still
    // closes the drop-down.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
