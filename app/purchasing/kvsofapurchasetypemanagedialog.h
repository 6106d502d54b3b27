#pragma once

#include "kvsofatypemanagerbase.h"

namespace Ui {
class KVSofaPurchaseTypeManageDialog;
}

/** The editor of the purchase types (sub-types such as foam or fabric under raw materials); purchases are
 * booked on a type without sub-types. */
class KVSofaPurchaseTypeManageDialog : public KVSofaTypeManagerBase {
    Q_OBJECT
public:
    explicit KVSofaPurchaseTypeManageDialog(QWidget* parent = nullptr);
    ~KVSofaPurchaseTypeManageDialog() override;

private:
    Ui::KVSofaPurchaseTypeManageDialog* ui;
};
