/*
 * Lets a view edit whole numbers within a range. The view opens the editor, fills it through
 * setEditorData and hands it to setModelData on commit.
 */
#include "kvspinboxdelegate.h"

#include <QSpinBox>

KVSpinboxDelegate::KVSpinboxDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

QWidget* KVSpinboxDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option)
    if (m_listExcludeRows.contains(index.row()))
        return nullptr;
    auto* editor = new QSpinBox(parent);
    editor->setFrame(false);
    // The range is read at each opening, so changing the fields affects the next editor, not an
    // open one.
    editor->setMinimum(m_nMinValue);
    editor->setMaximum(m_nMaxValue);
    return editor;
}

void KVSpinboxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(index.model()->data(index, Qt::EditRole).toInt());
}

void KVSpinboxDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* spin = qobject_cast<QSpinBox*>(editor);
    if (!spin)
        return;
    // Takes in typed text that the spin box has not yet turned into its value.
    spin->interpretText();
    const int value = spin->value();
    // A stored 12 under a maximum of 10 opens as 10, so committing it untouched still counts as a
    // change.
    if (value == index.data(Qt::DisplayRole).toInt())
        return;
    model->setData(index, value, Qt::EditRole);
    emit modelDataChanged(index, value);
}

void KVSpinboxDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(index)
    editor->setGeometry(option.rect);
}
