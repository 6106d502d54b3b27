/*
 * Runs the paged supplier query and reports the current row to whoever embeds the list. The search
 * box, the refresh and page buttons and the owner's calls all end in querySuppliers, which builds
 * the filter, loads one page, restores a row and updates the page display. Row changes leave
 * through onSupplierRowChanged as two signals, one with the supplier's fields and one with the
 * model and row. Columns are addressed by position throughout, so the select's order is shared by
 * the headers, the signals, the row colour and the page keys.
 */
#include "kvsofasupplierlistdialog.h"
#include "ui_kvsofasupplierlistdialog.h"

#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvwaitcursor.h"
#include "kvwidgetpopupcombox.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

namespace {
const int kSupplierColumns = 10;
}

KVSofaSupplierListDialog::KVSofaSupplierListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSupplierListDialog)
{
    ui->setupUi(this);
    // Model columns to show: name, telephone, address, remark and add time. querySuppliers hides
    // the others, but their data stays readable through the model.
    m_visibleColumns = { 2, 3, 4, 6, 5 };
    // The dialog filters its own events, so eventFilter sees a key before the normal handlers do.
    installEventFilter(this);
    ui->cbShowBlackList->hide();
}

KVSofaSupplierListDialog::~KVSofaSupplierListDialog() { delete ui; }

KVSofaSupplierListDialog* KVSofaSupplierListDialog::attachTo(QWidget* owner, KVWidgetPopupCombox* box)
{
    auto* list = new KVSofaSupplierListDialog(owner);
    list->setGeometry(0, 0, 600, 500);
    box->setPopupWidget(list, QList<int>() << 2 << 3, QStringLiteral(" "));
    connect(list, &KVSofaSupplierListDialog::sigCurrentItemChanged, box,
        &KVWidgetPopupCombox::onCurrentItemChanged);
    return list;
}

void KVSofaSupplierListDialog::reloadSuppliers()
{
    m_reportOnly = true;
    querySuppliers(false, true, false);
}

void KVSofaSupplierListDialog::requerySuppliers() { querySuppliers(false, false, false); }

int KVSofaSupplierListDialog::currentSupplier(QString& name) const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_model || !index.isValid())
        return 0;
    name = m_model->index(index.row(), 2).data().toString();
    return m_model->index(index.row(), 0).data().toInt();
}

void KVSofaSupplierListDialog::querySuppliers(bool selectFirstRow, bool recount, bool firstPage)
{
    KVWaitCursor wait;
    if (!m_model) {
        // The model is made on the first query. Column 8 is f_blacklist, and rows holding 1 there
        // get the colour. The connection must follow setModel, because that call gives the view a
        // new selection model.
        m_model = KVListPaging::makeRowColourModel(this, 8, QStringLiteral("1"));
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaSupplierListDialog::onSupplierRowChanged);
    }
    if (firstPage)
        m_currentPage = 0;
    // The row is noted before the new query is set, since resetting the model drops the view's
    // current index.
    const QModelIndex before = ui->tableView->currentIndex();
    const bool hadCurrent = before.isValid();
    int row = (hadCurrent && !selectFirstRow) ? before.row() : 0;

    QStringList conditions { QStringLiteral("s.f_delete = 0") };
    QVariantList values;
    // Each search condition brings its placeholders and values together; count and page query use
    // the same WHERE and values, so they cover the same suppliers.
    KVListPaging::addCustomerSearch(ui->edtPinYin->text(), QStringLiteral("s"), conditions, values);
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    if (recount)
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(*) AS NUM FROM t_suppliers s") + where,
            values, m_pageSize, m_pageCount, m_currentPage, wait, this);

    // Numbers read 001, 012, 123, 1234: padded to three digits, never cut.
    QSqlQuery query(KVListPaging::db());
    // A new column belongs at the end: m_pageKeys reads columns 9 and 0, and onSupplierRowChanged
    // reads 0 to 8. kSupplierColumns and the headers must grow with it.
    query.prepare(m_pageKeys.page(
        QStringLiteral("SELECT s.f_id, IF(CHAR_LENGTH(s.f_autonumber) < 3, LPAD(s.f_autonumber, 3, '0'), "
                       "CAST(s.f_autonumber AS CHAR)) AS f_autonumber, s.f_name, s.f_tel, s.f_address, "
                       "DATE_FORMAT(s.f_addtime, '%Y-%m-%d %H:%i:%s') AS f_addtime, s.f_remark, s.f_photo, "
                       "s.f_blacklist, s.f_lastusetime FROM t_suppliers s"),
        QStringLiteral("t_suppliers s"), QStringLiteral("s.f_id"), where, values, m_pageSize, m_currentPage));
    for (const QVariant& v : values)
        query.addBindValue(v);
    query.exec();
    m_model->setQuery(query);
    // The keys are taken from the page just loaded, so this has to follow setQuery.
    m_pageKeys.remember(m_model, m_currentPage);
    if (m_model->columnCount() < kSupplierColumns)
        return;

    const QStringList headers { QStringLiteral("id"), tr("supplier number"), tr("supplier name"),
        tr("telephone"), tr("address"), tr("add time"), tr("remark"), QString(), tr("black list"),
        QString() };
    for (int c = 0; c < kSupplierColumns; ++c) {
        if (!headers.at(c).isEmpty())
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        ui->tableView->setColumnHidden(c, !m_visibleColumns.contains(c));
    }
    const int rows = m_model->rowCount();
    if (rows > 0) {
        for (int c : { 1, 2, 3, 4, 6, 5 })
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        ui->tableView->horizontalHeader()->setStretchLastSection(true);
    }
    // Keeps the position when the page has shrunk: row 4 of a page that now has three rows becomes
    // row 2, and an empty page gives -1.
    if (row > rows - 1)
        row = rows - 1;
    // A model reset clears the current row without a signal, so the case with nothing to select is
    // reported by a direct call. Otherwise selectRow changes the current row, and the selection
    // model then calls the slot.
    if (m_reportOnly || row == -1 || (!hadCurrent && !selectFirstRow))
        onSupplierRowChanged();
    else
        ui->tableView->selectRow(row);

    KVListPaging::showPage(ui->lblPageNumber, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
}

// Asks the view for the current row instead of using the arguments, because querySuppliers also
// calls this without any. With no current row it sends id 0 and row -1, which tells receivers to
// empty what they show.
void KVSofaSupplierListDialog::onSupplierRowChanged(const QModelIndex&, const QModelIndex&)
{
    KVWaitCursor wait;
    const QModelIndex index = ui->tableView->currentIndex();
    if (m_model && index.isValid()) {
        const int r = index.row();
        auto cell = [this, r](int c) { return m_model->index(r, c).data(); };
        // The padded number becomes an integer again (012 gives 12), and the add time is cut to
        // its date: 2024-05-17 08:30:00 gives 2024-05-17.
        emit sigSupplierRowChanged(cell(0).toInt(), cell(1).toInt(), cell(2).toString(), cell(3).toString(),
            cell(4).toString(), cell(6).toString(), cell(8).toInt(), cell(5).toString().left(10),
            cell(7).toString());
        emit sigCurrentItemChanged(m_model, r);
    } else {
        emit sigSupplierRowChanged(0, 0, QString(), QString(), QString(), QString(), 0, QString(), QString());
        emit sigCurrentItemChanged(m_model, -1);
    }
}

void KVSofaSupplierListDialog::on_edtPinYin_textChanged(const QString&) { querySuppliers(true, true, false); }

void KVSofaSupplierListDialog::on_btnRefresh_clicked() { querySuppliers(false, true, false); }

void KVSofaSupplierListDialog::on_cbShowBlackList_stateChanged(int)
{
    // Black-listed suppliers are always listed (in dark red); the box only re-runs the query.
    querySuppliers(false, false, false);
}

void KVSofaSupplierListDialog::on_btnNextPage_clicked()
{
    // The step is 1 forward and -1 back; the query runs only when turnPage accepts the move.
    if (KVListPaging::turnPage(ui->btnNextPage, m_currentPage, m_pageCount, 1, m_pageKeys))
        querySuppliers(false, false, false);
}

void KVSofaSupplierListDialog::on_btnPrevPage_clicked()
{
    if (KVListPaging::turnPage(ui->btnPrevPage, m_currentPage, m_pageCount, -1, m_pageKeys))
        querySuppliers(false, false, false);
}

bool KVSofaSupplierListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && KVInputBehaviours::handleListDialogKey(this, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void KVSofaSupplierListDialog::keyPressEvent(QKeyEvent* event)
{
    // Embedded in a window: Escape must not hide the list. As a drop-down window it dismisses it.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

void KVSofaSupplierListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Clearing fires textChanged only if there was text, so showing the list again queries only
    // when an old search has to be removed.
    ui->edtPinYin->clear();
}
