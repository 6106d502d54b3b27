/*
 * Sets up the shared type editor for account types by giving it their tree, fill function and
 * delete check. bindForm follows setupUi because the widgets exist only then.
 */
#include "kvsofaaccounttypemanagerdialog.h"
#include "ui_kvsofaaccounttypemanagerdialog.h"

#include "kvdbglobal.h"

KVSofaAccountTypeManagerDialog::KVSofaAccountTypeManagerDialog(QWidget* parent)
    : KVSofaTypeManagerBase({ KVSofaTypeTrees::AccountTypes, &KVDBGlobal::fillAccountTypeTree,
                                &KVDBGlobal::canDeleteAccountType },
        parent)
    , ui(new Ui::KVSofaAccountTypeManagerDialog)
{
    ui->setupUi(this);
    bindForm();
}

KVSofaAccountTypeManagerDialog::~KVSofaAccountTypeManagerDialog() { delete ui; }
