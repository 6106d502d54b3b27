#include "kvsofaaccounttypemanagerdialog.h"
#include "ui_kvsofaaccounttypemanagerdialog.h"

#include "kvdbglobal.h"

KVSofaAccountTypeManagerDialog::KVSofaAccountTypeManagerDialog(QWidget* parent)
    : KVSofaTypeManagerBase(
        { QStringLiteral("t_accounttype"), &KVDBGlobal::fillAccountTypeTree,
            &KVDBGlobal::canDeleteAccountType, QStringLiteral("t_accounts WHERE f_type") },
        parent)
    , ui(new Ui::KVSofaAccountTypeManagerDialog)
{
    ui->setupUi(this);
    bindForm();
}

KVSofaAccountTypeManagerDialog::~KVSofaAccountTypeManagerDialog() { delete ui; }
