/*
 * Puts the purchase form and the purchase list side by side in a splitter and reloads the list's
 * current page whenever KVDBGlobal announces a purchase refresh, so form and list need not know
 * each other.
 */
#include "kvsofapurchasemanagementdialog.h"
#include "ui_kvsofapurchasemanagementdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvsofanewpurchasedialog.h"
#include "kvsofapurchaseaccountlistdialog.h"

#include <QSplitter>

KVSofaPurchaseManagementDialog::KVSofaPurchaseManagementDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaPurchaseManagementDialog)
{
    ui->setupUi(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    // Created without a parent; addWidget() makes the splitter their parent, so they are no longer
    // windows and their Escape handling for embedded use applies.
    m_form = new KVSofaNewPurchaseDialog(nullptr);
    m_list = new KVSofaPurchaseAccountListDialog(nullptr);
    m_splitter->addWidget(m_form);
    m_splitter->addWidget(m_list);
    ui->layoutDlg->addWidget(m_splitter);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 2);
    m_list->reloadPurchases();
    connect(KVDBGlobal::instance(), &KVDBGlobal::onPurchaseListRefresh, m_list,
        &KVSofaPurchaseAccountListDialog::reloadPurchases);
}

// Form and list go before the splitter: as their parent it would delete them too, and the later
// deletes would hit freed memory.
KVSofaPurchaseManagementDialog::~KVSofaPurchaseManagementDialog()
{
    delete m_form;
    delete m_list;
    delete m_splitter;
    delete ui;
}

void KVSofaPurchaseManagementDialog::refreshPurchaseTypes() { m_form->loadPurchaseTypes(); }

void KVSofaPurchaseManagementDialog::keyPressEvent(QKeyEvent* event)
{
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
