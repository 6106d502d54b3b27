/*
 * Paints every cell as a normal item, then lays a check box over the cells of one column, and
 * turns a mouse press there into a model write and a signal. The box keeps no state of its own:
 * each paint reads it from the cell, so a press shows only once the model's data has changed.
 */
#include "kvcheckboxdelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

KVCheckBoxDelegate::KVCheckBoxDelegate(int column, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_nColumn(column)
{
}

void KVCheckBoxDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    item.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, item, index);
    if (index.column() != m_nColumn)
        return;

    QStyleOptionButton box;
    box.state = QStyle::State_Enabled;
    // Only null counts as unchecked: a cell holding 0 still shows a tick.
    box.state |= index.data(Qt::DisplayRole).isNull() ? QStyle::State_Off : QStyle::State_On;
    box.rect = option.rect.adjusted(2, 2, -2, -2);
    box.iconSize = QSize(12, 12);
    // The check box as styled widget, so that the style sheet's indicator rules apply.
    QCheckBox styled;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, &styled);
}

bool KVCheckBoxDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress && index.column() == m_nColumn) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (option.rect.contains(mouse->pos())) {
            model->setData(index, QStringLiteral("1"), Qt::EditRole);
            // Emitted whatever setData returned, so a model that refuses the write still reports
            // the press.
            emit checkBoxClicked(index);
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
