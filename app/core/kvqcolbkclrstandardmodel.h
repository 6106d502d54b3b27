#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QStandardItemModel>

/**
 * A standard item model that colours whole columns, except for some rows, shows cells that
 * hold more than one line as tool tips, and shows dates and times in the list formats
 * (KVDisplayDates). The owner fills both members.
 */
class KVQColBkclrStandardModel : public QStandardItemModel {
    Q_OBJECT
public:
    explicit KVQColBkclrStandardModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QMap<int, QColor> m_mapColColors;
    QList<int> m_listExcludeRows;
};
