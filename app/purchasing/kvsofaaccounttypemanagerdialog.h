#pragma once

#include "kvsofatypemanagerbase.h"

namespace Ui {
class KVSofaAccountTypeManagerDialog;
}

/** The editor of the account types of the factory's own expense entries. */
class KVSofaAccountTypeManagerDialog : public KVSofaTypeManagerBase {
    Q_OBJECT
public:
    explicit KVSofaAccountTypeManagerDialog(QWidget* parent = nullptr);
    ~KVSofaAccountTypeManagerDialog() override;

private:
    Ui::KVSofaAccountTypeManagerDialog* ui;
};
