/*
 * Hands the shared type manager the purchase type tree, its fill function and its delete check;
 * bindForm follows setupUi, which creates the form's widgets.
 */
#include "kvsofapurchasetypemanagedialog.h"
#include "ui_kvsofapurchasetypemanagedialog.h"

#include "kvdbglobal.h"

KVSofaPurchaseTypeManageDialog::KVSofaPurchaseTypeManageDialog(QWidget* parent)
    : KVSofaTypeManagerBase({ KVSofaTypeTrees::PurchaseTypes, &KVDBGlobal::fillPurchaseTypeTree,
                                &KVDBGlobal::canDeletePurchaseType },
        parent)
    , ui(new Ui::KVSofaPurchaseTypeManageDialog)
{
    ui->setupUi(this);
    bindForm();
}

KVSofaPurchaseTypeManageDialog::~KVSofaPurchaseTypeManageDialog() { delete ui; }
