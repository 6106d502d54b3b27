/*
 * Lists the lines of one send-out page by page and starts the dialogs that add, edit, delete or
 * return a line. The owner sets the send-out through setSendout or the onSendoutRowChanged slot;
 * queryDetails then loads the page into m_model, and updateDetailButtons fits the buttons to the
 * current row. The add, edit, delete and return handlers reload the list after their dialog or
 * deletion, with the pages counted again. Line ids and the send-out's state are read back from
 * hidden model columns, so the column order of the query must match the indexes used here.
 */
#include "kvsofasendoutdetaillistdialog.h"
#include "ui_kvsofasendoutdetaillistdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvmessage.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaglobal.h"
#include "kvsofanewbackgoodsdialog.h"
#include "kvsofasendoutnewdetaildialog.h"
#include "kvsofasendouts.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSqlQuery>

namespace {
// Number of columns in the query of queryDetails, indexes 0 to 15; the header list there needs the
// same length.
const int kDetailColumns = 16;
}

// Columns 1 (line id), 2 (send-out id) and 15 (send-out state) are left out of the visible ones;
// they are in the model for the code to read.
KVSofaSendOutDetailListDialog::KVSofaSendOutDetailListDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSendOutDetailListDialog)
    , m_visibleColumns { 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }
{
    ui->setupUi(this);
    ui->btnUseHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/sendoutdetaillist.html"));
    ui->tableView->setFooterCountMode(true);
    // Footer totals for number, prices and package number; adding up the price per piece in column
    // 10 would mean nothing.
    for (int c : { 9, 11, 12 })
        ui->tableView->addFooterCountColumn(c);
    connect(ui->tableView, &QAbstractItemView::doubleClicked, this, &KVSofaSendOutDetailListDialog::onDetailDoubleClicked);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this, &KVSofaSendOutDetailListDialog::onCustomContextMenu);
    KVInputBehaviours::installListDialogKeys(this);
    updatePageInfo();
}

KVSofaSendOutDetailListDialog::~KVSofaSendOutDetailListDialog() { delete ui; }

// Takes over the two ids; setSendout reads the state from the database itself instead of using
// nState.
void KVSofaSendOutDetailListDialog::onSendoutRowChanged(int nID, int nCustomerID, QString, QString, QString, int,
    QString, QString, int)
{
    setSendout(nID, nCustomerID);
}

void KVSofaSendOutDetailListDialog::setSendout(int sendoutId, int customerId)
{
    m_sendoutId = sendoutId;
    m_customerId = customerId;
    const int state = KVDBGlobal::getSQLIntValue(
        QStringLiteral("SELECT f_state FROM t_sendouts WHERE f_id = ?"), QStringLiteral("f_state"), 0, { sendoutId });
    // Lines can be added only while the send-out is in state 1. The state is read here and not
    // again by queryDetails, so a refresh leaves this button as it is.
    ui->btnAddDetail->setEnabled(state == 1);
    queryDetails(true);
    // Without a customer the whole widget is disabled, whatever the single buttons were set to
    // before.
    setEnabled(customerId > 0);
}

void KVSofaSendOutDetailListDialog::queryDetails(bool recount)
{
    KVWaitCursor wait;
    // With no send-out set, the one whose f_userstate holds the current user's id is taken. If
    // there is none, the id stays 0 and the add, edit, delete and return handlers do nothing.
    if (m_sendoutId == 0) {
        m_sendoutId = KVDBGlobal::getSQLIntValue(QStringLiteral("SELECT f_id FROM t_sendouts WHERE f_userstate = ?"),
            QStringLiteral("f_id"), 0, { KVSofaGlobal::currentUserId() });
        if (m_sendoutId == 0) {
            ui->btnEditDetail->setEnabled(false);
            ui->btnDeleteDetail->setEnabled(false);
        }
    }
    // Created on the first query and reused afterwards. setModel gives the view a new selection
    // model, so the connection has to come after it.
    if (!m_model) {
        m_model = new KVQRowBkclrSqlQueryModel(this);
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaSendOutDetailListDialog::updateDetailButtons);
    }
    // Remembered before setQuery resets the model and with it the current row, so that the same
    // position can be selected again.
    const QModelIndex before = ui->tableView->currentIndex();
    int row = before.isValid() ? before.row() : 0;

    // Must run before the query is built, because pageClause depends on the current page. Paging
    // alone skips the count, as the number of lines is taken as unchanged.
    if (recount)
        KVListPaging::recountPages(QStringLiteral("SELECT COUNT(*) AS NUM FROM t_sendoutdetail WHERE f_sendoutid = ?"),
            { m_sendoutId }, m_pageSize, m_pageCount, m_currentPage, wait, this);

    QSqlQuery q(KVListPaging::db());
    // The left joins keep a line in the list when its direction or returned item is missing.
    // Amounts are divided by 100 for display, and a package number of 0 becomes NULL so that its
    // cell stays empty.
    q.prepare(QStringLiteral(
                  "SELECT DATE_FORMAT(so.f_addtime, '%Y-%m-%d %H:%i:%s') AS f_addtime, d.f_id, d.f_sendoutid, "
                  "so.f_sendoutno, d.f_goodstypename, d.f_goodsname, pd.f_name AS f_princess, d.f_sofawidth, "
                  "d.f_sofadeepth, d.f_number, d.f_oneprice / 100 AS f_oneprice, d.f_prices / 100 AS f_prices, "
                  "IF(d.f_packagenumber > 0, d.f_packagenumber, NULL) AS f_packagenumber, "
                  "DATE_FORMAT(gb.f_backtime, '%Y-%m-%d %H:%i:%s') AS f_backtime, d.f_remark, so.f_state "
                  "FROM t_sendoutdetail d LEFT JOIN t_sendouts so ON so.f_id = d.f_sendoutid "
                  "LEFT JOIN t_sofastyles s ON s.f_id = d.f_styleid "
                  "LEFT JOIN t_goodsback gb ON gb.f_id = d.f_backgoodsbackid AND d.f_backgoodsbackid > 0 "
                  "LEFT JOIN t_princessdirection pd ON pd.f_id = d.f_princessdirection "
                  "WHERE d.f_sendoutid = ? ORDER BY d.f_id ASC")
        + KVListPaging::pageClause(m_pageSize, m_currentPage));
    q.addBindValue(m_sendoutId);
    q.exec();
    m_model->setQuery(q);
    // A failed query has no columns, so there is nothing to label or select; only the page display
    // is updated.
    if (m_model->columnCount() < kDetailColumns - 1) {
        updatePageInfo();
        return;
    }
    const QStringList headers { tr("time"), QString(), QString(), tr("sendout no"), tr("goods type name"),
        tr("goods name"), tr("sofa princess direction"), tr("sofa width"), tr("sofa deepth"), tr("number"),
        tr("one price"), tr("prices"), tr("package number"), tr("back time"), tr("remark"), QString() };
    QHeaderView *header = ui->tableView->horizontalHeader();
    for (int c = 0; c < kDetailColumns; ++c) {
        if (!headers.at(c).isEmpty())
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        const bool shown = m_visibleColumns.contains(c);
        ui->tableView->setColumnHidden(c, !shown);
        if (shown)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    header->setStretchLastSection(true);
    const int rows = m_model->rowCount();
    // After the last row was deleted the selection moves up: with row 4 of five remembered and
    // four rows left, row 3 is selected. An empty page gives -1 and takes the branch that disables
    // the buttons.
    if (row > rows - 1)
        row = rows - 1;
    if (row < 0) {
        ui->btnEditDetail->setEnabled(false);
        ui->btnDeleteDetail->setEnabled(false);
        updateDetailButtons();
    } else {
        ui->tableView->selectRow(row);
        // Called directly as well, so the buttons are right even when selectRow reports no change
        // of row.
        updateDetailButtons();
    }
    updatePageInfo();
}

void KVSofaSendOutDetailListDialog::updatePageInfo()
{
    KVListPaging::showPage(ui->lblPageInfo, ui->btnPrevPage, ui->btnNextPage, m_currentPage, m_pageCount);
    // The footer totals have to follow the rows just loaded.
    ui->tableView->calculateFooters();
}

// Returns the line id from column 1 of the current row, or 0 when there is no send-out, model or
// row. The goods name from column 5 is filled in only when asked for, and left untouched when 0 is
// returned for one of these reasons.
int KVSofaSendOutDetailListDialog::currentDetailId(QString *goodsName) const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (m_sendoutId == 0 || !m_model || !index.isValid())
        return 0;
    if (goodsName)
        *goodsName = m_model->index(index.row(), 5).data().toString();
    return m_model->index(index.row(), 1).data().toInt();
}

void KVSofaSendOutDetailListDialog::updateDetailButtons()
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_model || !index.isValid()) {
        ui->btnEditDetail->setEnabled(false);
        ui->btnDeleteDetail->setEnabled(false);
        ui->btnBackGoods->setEnabled(false);
        return;
    }
    const int lineId = m_model->index(index.row(), 1).data().toInt();
    // Editing depends on the send-out state that came with the row, so it is as old as the last
    // query. Deleting and returning depend on the single line and are asked from the database at
    // each change of row.
    ui->btnEditDetail->setEnabled(m_model->index(index.row(), 15).data().toInt() == 1);
    ui->btnDeleteDetail->setEnabled(KVDBGlobal::isSendoutDetailUnshipped(lineId));
    ui->btnBackGoods->setEnabled(KVDBGlobal::canReturnSendoutDetail(lineId));
}

void KVSofaSendOutDetailListDialog::on_btnNextPage_clicked()
{
    ui->btnNextPage->setEnabled(false);
    // Pages count from 0: with three pages the last is 2, and 2 + 1 < 3 fails, so the list stays
    // there.
    if (m_currentPage + 1 < m_pageCount) {
        ++m_currentPage;
        queryDetails(false);
    }
}

void KVSofaSendOutDetailListDialog::on_btnPrevPage_clicked()
{
    // Disabled at once so that quick clicks do not pile up while the page loads.
    ui->btnPrevPage->setEnabled(false);
    if (m_currentPage > 0) {
        --m_currentPage;
        queryDetails(false);
    }
}

void KVSofaSendOutDetailListDialog::on_btnRefreshDetail_clicked() { queryDetails(true); }

void KVSofaSendOutDetailListDialog::on_btnAddDetail_clicked()
{
    if (m_sendoutId == 0)
        return;
    KVSofaSendOutNewDetailDialog editor(this);
    // Line id 0 stands for a new line. The same editor is used for several lines in a row, so it
    // is set up afresh before each further round; cancelling it or answering anything but Yes ends
    // the loop.
    editor.setSendoutDetail(m_sendoutId, 0, m_customerId);
    while (editor.exec() == QDialog::Accepted) {
        if (KVMessage::question(this, tr("confirm"), tr("success add sendout detail.continue add?")) != QMessageBox::Yes)
            break;
        editor.setSendoutDetail(m_sendoutId, 0, m_customerId);
    }
    queryDetails(true);
}

void KVSofaSendOutDetailListDialog::on_btnEditDetail_clicked()
{
    const int lineId = currentDetailId();
    if (m_sendoutId == 0 || lineId <= 0)
        return;
    KVSofaSendOutNewDetailDialog editor(this);
    editor.setSendoutDetail(m_sendoutId, lineId, m_customerId);
    editor.exec();
    // Reloads even after a cancelled edit, which also brings in changes made by others.
    queryDetails(true);
}

void KVSofaSendOutDetailListDialog::onDetailDoubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        on_btnEditDetail_clicked();
}

void KVSofaSendOutDetailListDialog::on_btnDeleteDetail_clicked()
{
    QString goodsName;
    const int lineId = currentDetailId(&goodsName);
    if (m_sendoutId == 0 || lineId <= 0)
        return;
    // Asked again because the goods may have been shipped since the button was enabled, and before
    // the user is troubled with the confirmation.
    if (!KVDBGlobal::isSendoutDetailUnshipped(lineId)) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete sendout detail because of goods has send out."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete sendout detail goods name:%1?").arg(goodsName))
        != QMessageBox::Yes)
        return;
    switch (KVSofaSendouts::deleteLine(lineId)) {
    // deleteLine can still refuse if the line was shipped while the confirmation was open.
    case KVSofaSendouts::Result::WrongState:
        KVMessage::warning(this, tr("tip"), tr("cannot delete sendout detail because of goods has send out."));
        break;
    default:
        break;
    }
    queryDetails(true);
}

void KVSofaSendOutDetailListDialog::on_btnBackGoods_clicked()
{
    const int lineId = currentDetailId();
    if (m_sendoutId == 0 || lineId <= 0)
        return;
    {
        // The inner block destroys the dialog before the list is loaded again. The dialog checks
        // by itself whether the line can be returned.
        KVSofaNewBackGoodsDialog dialog(this);
        dialog.setSendoutDetail(lineId);
        dialog.exec();
    }
    queryDetails(true);
}

void KVSofaSendOutDetailListDialog::onCustomContextMenu(const QPoint &)
{
    // A right click without a current line opens no menu, so adding a first line to an empty list
    // goes through the button.
    if (!m_model || currentDetailId() <= 0)
        return;
    const int lineId = currentDetailId();
    KVWaitCursor wait;
    QMenu menu(this);
    menu.addAction(QIcon(QStringLiteral(":/png/page_white_paint.png")), tr("open"), this,
        &KVSofaSendOutDetailListDialog::on_btnEditDetail_clicked);
    menu.addSeparator();
    QAction *add = menu.addAction(QIcon(QStringLiteral(":/png/add.png")), tr("add sendout detail"), this,
        &KVSofaSendOutDetailListDialog::on_btnAddDetail_clicked);
    // Adding follows the button set by setSendout, while deleting and returning are asked afresh
    // for this line.
    add->setEnabled(ui->btnAddDetail->isEnabled());
    QAction *del = menu.addAction(QIcon(QStringLiteral(":/png/delete.png")), tr("Delete"), this,
        &KVSofaSendOutDetailListDialog::on_btnDeleteDetail_clicked);
    del->setEnabled(KVDBGlobal::isSendoutDetailUnshipped(lineId));
    QAction *back = menu.addAction(QIcon(QStringLiteral(":/png/backgoods.png")), tr("Back Goods"), this,
        &KVSofaSendOutDetailListDialog::on_btnBackGoods_clicked);
    back->setEnabled(KVDBGlobal::canReturnSendoutDetail(lineId));
    menu.addSeparator();
    menu.addAction(QIcon(QStringLiteral(":/png/undo2.png")), tr("Refresh"), this,
        &KVSofaSendOutDetailListDialog::on_btnRefreshDetail_clicked);
    // The menu blocks until it is closed, so the wait cursor has to go first.
    wait.setToDefaultCursor();
    menu.exec(QCursor::pos());
}

void KVSofaSendOutDetailListDialog::keyPressEvent(QKeyEvent *event)
{
    // When embedded, Escape is offered to passEmbeddedEscape first; QDialog would take it as a
    // reject and hide the list inside its page. As a window of its own the dialog keeps the usual
    // behaviour.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
