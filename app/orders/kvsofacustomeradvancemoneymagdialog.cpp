/*
 * Puts the entry form and the movement list side by side in a splitter and reloads the list when
 * new advance money is announced, so the form needs no link to the list.
 */
#include "kvsofacustomeradvancemoneymagdialog.h"
#include "ui_kvsofacustomeradvancemoneymagdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvsofacustomeraddadvancemoneydialog.h"
#include "kvsofacustomeradvancemoneylistdialog.h"


#include <QSplitter>

KVSofaCustomerAdvanceMoneyMagDialog::KVSofaCustomerAdvanceMoneyMagDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaCustomerAdvanceMoneyMagDialog)
{
    ui->setupUi(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    ui->layoutDlg->addWidget(m_splitter);
    m_form = new KVSofaCustomerAddAdvanceMoneyDialog(nullptr);
    m_list = new KVSofaCustomerAdvanceMoneyListDialog(nullptr);
    m_splitter->addWidget(m_form);
    m_splitter->addWidget(m_list);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 2);
    m_list->refreshAdvanceMoney();
    // With m_list as context the connection ends when the list is destroyed.
    connect(KVDBGlobal::instance(), &KVDBGlobal::onAdvanceMoneyListRefresh, m_list,
        [this]() { m_list->refreshAdvanceMoney(); });
}

KVSofaCustomerAdvanceMoneyMagDialog::~KVSofaCustomerAdvanceMoneyMagDialog()
{
    // The splitter took over both widgets; deleting them first removes them from it, so nothing is
    // deleted twice.
    delete m_form;
    delete m_list;
    delete m_splitter;
    delete ui;
}

void KVSofaCustomerAdvanceMoneyMagDialog::keyPressEvent(QKeyEvent* event)
{
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
