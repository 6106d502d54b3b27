#include "kvsofapurchasetypemanagedialog.h"
#include "ui_kvsofapurchasetypemanagedialog.h"

#include "kvdbglobal.h"

KVSofaPurchaseTypeManageDialog::KVSofaPurchaseTypeManageDialog(QWidget* parent)
    : KVSofaTypeManagerBase(
        { QStringLiteral("t_purchasetype"), &KVDBGlobal::fillPurchaseTypeTree,
            &KVDBGlobal::canDeletePurchaseType, QStringLiteral("t_purchases WHERE f_purchasetypeid") },
        parent)
    , ui(new Ui::KVSofaPurchaseTypeManageDialog)
{
    ui->setupUi(this);
    bindForm();
}

KVSofaPurchaseTypeManageDialog::~KVSofaPurchaseTypeManageDialog() { delete ui; }
