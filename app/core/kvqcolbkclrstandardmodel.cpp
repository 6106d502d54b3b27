/*
 * Answers a cell's roles in data(): the background comes from the two public members, tool tip and
 * display text from the stored display value, and other roles from QStandardItemModel.
 */
#include "kvqcolbkclrstandardmodel.h"

#include "kvdisplaydates.h"
#include "kvmodeltooltip.h"

KVQColBkclrStandardModel::KVQColBkclrStandardModel(QObject* parent)
    : QStandardItemModel(parent)
{
}

QVariant KVQColBkclrStandardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::BackgroundRole) {
        const auto it = m_mapColColors.constFind(index.column());
        // An excluded row falls through to the base class, so a background set on the item itself
        // still shows.
        if (it != m_mapColColors.constEnd() && !m_listExcludeRows.contains(index.row()))
            return it.value();
        return QStandardItemModel::data(index, role);
    }
    if (role == Qt::ToolTipRole)
        return KVModelToolTip::multiLineText(QStandardItemModel::data(index, Qt::DisplayRole));
    if (role == Qt::DisplayRole)
        return KVDisplayDates::displayValue(QStandardItemModel::data(index, role));
    return QStandardItemModel::data(index, role);
}
