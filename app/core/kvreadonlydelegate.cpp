/*
 * With no editor from createEditor() the view has nothing to open, while QItemDelegate still
 * paints the cells.
 */
#include "kvreadonlydelegate.h"

KVReadOnlyDelegate::KVReadOnlyDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

QWidget* KVReadOnlyDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(parent)
    Q_UNUSED(option)
    Q_UNUSED(index)
    return nullptr;
}
