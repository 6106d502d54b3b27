#pragma once

#include <QItemDelegate>
#include <QList>

/**
 * Integer editing in a frameless spin box. Rows in the excluded list open no editor. When an
 * edit ends with a different number the delegate writes it and emits modelDataChanged.
 */
class KVSpinboxDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit KVSpinboxDelegate(QObject* parent = nullptr);

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QList<int> m_listExcludeRows;
    int m_nMinValue = 0;
    int m_nMaxValue = 1000000;

signals:
    void modelDataChanged(QModelIndex index, int nValue) const;
};
