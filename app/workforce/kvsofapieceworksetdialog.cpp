/*
 * Shows the piece prices of one order by work type and lets the user change a price adjustment or
 * the percent of the whole order. setOrder must come first, since it supplies the order and the
 * percent from which loadWorkPrices computes the shown prices. Both edits are written through
 * KVSofaPieceWorks, which re-prices the pieces in the same transaction; then the table is reloaded
 * and onOrderPiecePriceChanged is emitted. Once a piece of the order belongs to a completed
 * salary, editing is locked.
 */
#include "kvsofapieceworksetdialog.h"
#include "ui_kvsofapieceworksetdialog.h"

#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputcellmodel.h"
#include "kvmessage.h"
#include "kvreadonlydelegate.h"
#include "kvsofapieceworks.h"
#include "kvspinboxdelegate.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Hidden helper columns after the shown ones: the style price and the order's ratio, both as stored.
const int kStylePriceColumn = 9;
const int kRatioColumn = 10;
// The stored adjustment in fen; it is null for a work type without one and then counts as 0. These
// three indexes follow the select list in loadWorkPrices and must move with it.
const int kAdjustColumn = 11;
} // namespace

KVSofaPieceWorkSetDialog::KVSofaPieceWorkSetDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaPieceWorkSetDialog)
{
    ui->setupUi(this);
    ui->btnHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/pieceworkadjust.html"));
    m_readOnly = new KVReadOnlyDelegate(this);
    m_spin = new KVSpinboxDelegate(this);
    // The limits are in whole yuan, since saveWorkAdjust multiplies the entered value by 100.
    m_spin->m_nMinValue = -1000;
    m_spin->m_nMaxValue = 1000;
    connect(m_spin, &KVSpinboxDelegate::modelDataChanged, this, &KVSofaPieceWorkSetDialog::saveWorkAdjust);
}

KVSofaPieceWorkSetDialog::~KVSofaPieceWorkSetDialog() { delete ui; }

// The percent is a factor: 1.0 leaves the style prices as they are, and 1.2 raises them by a
// fifth.
void KVSofaPieceWorkSetDialog::setOrder(double percent, qlonglong orderId)
{
    m_percent = percent;
    m_orderId = orderId;
    loadWorkPrices();
    ui->sbNewPercent->setValue(percent);
    const bool locked = KVDBGlobal::hasSalaryCompletedPieceWork(int(orderId));
    ui->btnSetNewPercent->setEnabled(!locked);
    ui->sbNewPercent->setReadOnly(locked);
}

void KVSofaPieceWorkSetDialog::loadWorkPrices()
{
    if (m_percent <= 0 || m_orderId == 0)
        return;
    if (!m_model) {
        m_model = new KVInputCellModel(this);
        ui->tableView->setModel(m_model);
        ui->tableView->setItemDelegate(m_readOnly);
    }
    // Asked again on each load, because a salary may be completed while the dialog is open. Column
    // 6, the adjustment, then turns from editable to read-only and loses its colour.
    if (KVDBGlobal::hasSalaryCompletedPieceWork(int(m_orderId))) {
        m_model->m_mapColColors.clear();
        ui->tableView->setItemDelegateForColumn(6, m_readOnly);
    } else {
        m_model->m_mapColColors.insert(6, QColor(40, 0, 0));
        ui->tableView->setItemDelegateForColumn(6, m_spin);
    }

    QSqlQuery query(KVDBGlobal::database());
    // Gives one row for each work type priced for the order's style. The grouped subquery reduces
    // several adjustments of a work type to the highest, as a plain join would repeat the row. The
    // two NULL columns, 5 and 7, are placeholders filled in below.
    KVDBGlobal::execQuery(query,
        QStringLiteral(
            "SELECT s.f_stylename, w.f_name, o.f_id, sw.f_worktypeid, CAST(sw.f_price/100 AS DECIMAL(14,2)), "
            "NULL, "
            "CAST(a.f_priceadjust/100 AS DECIMAL(14,2)), NULL, '', sw.f_price, o.f_worknumber, "
            "a.f_priceadjust "
            "FROM t_styleworks sw JOIN t_orders o ON o.f_styleid = sw.f_styleid "
            "JOIN t_sofastyles s ON s.f_id = sw.f_styleid JOIN t_worktype w ON w.f_id = sw.f_worktypeid "
            "LEFT JOIN (SELECT f_worktypeid, MAX(f_priceadjust) AS f_priceadjust FROM t_orderworkadjust "
            "WHERE f_orderid = ? GROUP BY f_worktypeid) a ON a.f_worktypeid = sw.f_worktypeid "
            "WHERE o.f_id = ? ORDER BY sw.f_worktypeid"),
        { m_orderId, m_orderId });
    QList<QList<QVariant>> rows;
    int columns = 0;
    while (query.next()) {
        columns = query.record().count();
        QList<QVariant> row;
        for (int c = 0; c < columns; ++c)
            row << query.value(c);
        // The percent and end prices in yuan, from the dialog's percent (the server cannot type a
        // bound value in a select list).
        const double percentPrice = qRound64(row.at(kStylePriceColumn).toLongLong() * m_percent) / 100.0;
        // The product is rounded to whole fen before the division. A style price of 1250 at 1.2
        // gives 1500, shown as 15.00; with an adjustment of -300 the end price is 12.00.
        row[5] = percentPrice;
        row[7] = percentPrice + row.at(kAdjustColumn).toLongLong() / 100.0;
        rows << row;
    }
    m_model->clear();
    m_model->setRowCount(rows.size());
    m_model->setColumnCount(columns);
    m_model->m_listExcludeRows.clear();
    m_spin->m_listExcludeRows.clear();
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QVariant& v = rows.at(r).at(c);
            // A null, such as a missing adjustment, becomes an empty string so that the cell is
            // blank.
            m_model->setData(m_model->index(r, c), v.isNull() ? QVariant(QString()) : v, Qt::EditRole);
        }
    }
    // With no rows the column count is 0 too, and the table stays empty without headers.
    if (columns == 0 || rows.isEmpty())
        return;
    const QStringList headers { tr("style name"), tr("work type name"), QString(), QString(),
        tr("orignal price"), tr("percent price"), tr("adjust price"), tr("end price"), QString() };
    for (int c = 0; c < headers.size(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
    for (int c = 0; c < columns; ++c) {
        const bool shown = m_visibleColumns.contains(c);
        ui->tableView->setColumnHidden(c, !shown);
        if (shown)
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    ui->tableView->horizontalHeader()->setStretchLastSection(true);
}

// Runs after the spin box delegate has changed a cell. The order and work type come from the
// hidden columns 2 and 3 of the edited row, and the value is in whole yuan.
void KVSofaPieceWorkSetDialog::saveWorkAdjust(const QModelIndex& index, int value)
{
    KVWaitCursor wait;
    const int row = index.row();
    const qlonglong orderId = m_model->index(row, 2).data().toLongLong();
    const int workTypeId = m_model->index(row, 3).data().toInt();
    const int stylePrice = m_model->index(row, kStylePriceColumn).data().toInt();
    const int ratio = m_model->index(row, kRatioColumn).data().toInt();

    // The end price never goes below 0: at most the whole percent price is taken off, counted as
    // the rebuild counts it, so a clamped piece costs exactly 0.
    int adjust = value * 100;
    // The price before any adjustment is the most that can be taken off. If it is 1500 and the
    // user enters -20, the adjustment of -2000 is raised to -1500.
    const int percentPrice = KVDBGlobal::pieceWorkPrice(stylePrice, ratio, 0);
    if (adjust + percentPrice < 0)
        adjust = -percentPrice;

    // The adjustment and the pieces it re-prices are stored together.
    if (KVSofaPieceWorks::setWorkAdjust(int(orderId), workTypeId, adjust) != KVSofaPieceWorks::Result::Done) {
        wait.setToDefaultCursor();
        // Nothing was written, so the reload replaces the rejected entry with the stored
        // adjustment, and no change is signalled.
        loadWorkPrices();
        return;
    }
    loadWorkPrices();
    emit onOrderPiecePriceChanged(m_orderId);
}

void KVSofaPieceWorkSetDialog::on_btnSetNewPercent_clicked()
{
    const double value = ui->sbNewPercent->value();
    // The percent is stored in hundredths, so 0.01 is the smallest value that can be kept.
    if (value < 0.01) {
        KVMessage::warning(this, tr("tip"), tr("please input sofa order detail work order number."));
        return;
    }
    // The button's state dates from setOrder, and a salary may have been completed since.
    if (KVDBGlobal::hasSalaryCompletedPieceWork(int(m_orderId))) {
        KVMessage::warning(
            this, tr("tip"), tr("Work Percent Cannot Adjust Because Of Salary Has Been Completed."));
        return;
    }
    {
        // The new percent and the pieces it re-prices are stored together.
        KVWaitCursor wait;
        // An entry of 1.25 is stored as 125. The inner block ends the wait cursor before the
        // closing message appears; on failure the old m_percent stays.
        if (KVSofaPieceWorks::setWorkNumber(int(m_orderId), KVGlobal::doubleToInt(value * 100))
            != KVSofaPieceWorks::Result::Done)
            return;
    }
    // Must be set before the reload, which computes the shown prices from m_percent.
    m_percent = value;
    loadWorkPrices();
    emit onOrderPiecePriceChanged(m_orderId);
    KVMessage::information(this, tr("tip"), tr("New Work Percent Set OK."));
}
