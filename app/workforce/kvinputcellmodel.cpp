/*
 * Overrides the text colour of cells whose background lightness, on Qt's scale of 0 to 255, is
 * below 60; other values come from the base model.
 */
#include "kvinputcellmodel.h"

#include <QColor>

QVariant KVInputCellModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ForegroundRole && index.isValid()) {
        const QVariant background = KVQColBkclrStandardModel::data(index, Qt::BackgroundRole);
        if (background.canConvert<QColor>() && background.value<QColor>().lightness() < 60)
            return QColor(255, 214, 140);
    }
    return KVQColBkclrStandardModel::data(index, role);
}
