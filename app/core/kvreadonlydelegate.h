#pragma once

#include <QItemDelegate>

/** Installed on the columns of a table that must not be edited: no cell opens an editor. */
class KVReadOnlyDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit KVReadOnlyDelegate(QObject* parent = nullptr);

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
