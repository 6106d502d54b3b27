#pragma once

#include <QStyledItemDelegate>

/**
 * Draws a check box in one column: checked when the cell holds any value, empty when it is
 * null. A press on a cell of that column writes "1" and emits checkBoxClicked; the owner's slot
 * does the real work (the permission list is a read-only query model).
 */
class KVCheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KVCheckBoxDelegate(int column, QObject* parent = nullptr);

    int column() const { return m_nColumn; }

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

signals:
    void checkBoxClicked(QModelIndex index);

private:
    int m_nColumn;
};
