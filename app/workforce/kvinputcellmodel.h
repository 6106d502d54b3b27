#pragma once

#include "kvqcolbkclrstandardmodel.h"

/** The grid model of the input columns: cells on the dark input colour get a light text, so the
 *  numbers stay readable on every style. */
class KVInputCellModel : public KVQColBkclrStandardModel {
    Q_OBJECT
public:
    using KVQColBkclrStandardModel::KVQColBkclrStandardModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
