/*
 * Works out row colours, tool tips and date texts in data() on each request, over the query result
 * that QSqlQueryModel holds.
 */
#include "kvqrowbkclrsqlquerymodel.h"

#include "kvdisplaydates.h"
#include "kvmodeltooltip.h"

KVQRowBkclrSqlQueryModel::KVQRowBkclrSqlQueryModel(QObject* parent)
    : QSqlQueryModel(parent)
{
}

QVariant KVQRowBkclrSqlQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::BackgroundRole) {
        // A key column outside the result gives an invalid sibling, and the row keeps the base
        // background.
        const QModelIndex key = index.column() == m_nKeyColumn ? index : index.siblingAtColumn(m_nKeyColumn);
        if (key.isValid()) {
            // A NULL key is no text at all; an integer NULL would otherwise read as "0".
            const QVariant keyValue = QSqlQueryModel::data(key, Qt::DisplayRole);
            // The key is matched by its text before date formatting: 0 finds the colour under "0",
            // NULL the one under the empty text.
            const auto it = m_mapColors.constFind(keyValue.isNull() ? QString() : keyValue.toString());
            if (it != m_mapColors.constEnd())
                return it.value();
        }
        return QSqlQueryModel::data(index, role);
    }
    if (role == Qt::ToolTipRole)
        return KVModelToolTip::multiLineText(QSqlQueryModel::data(index, Qt::DisplayRole));
    if (role == Qt::DisplayRole)
        return KVDisplayDates::displayValue(QSqlQueryModel::data(index, role));
    return QSqlQueryModel::data(index, role);
}

bool KVQRowBkclrSqlQueryModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Outside the columns headerData() can return an invalid value equal to the one passed, so the
    // base class decides there.
    if (section >= 0 && section < columnCount() && headerData(section, orientation, role) == value)
        return true;
    return QSqlQueryModel::setHeaderData(section, orientation, value, role);
}
