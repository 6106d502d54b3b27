/*
 * Shows the order list and the lines of its current order in one splitter, with the list's
 * row-change signal driving the line view.
 */
#include "kvsofaordermanagerdialog.h"
#include "ui_kvsofaordermanagerdialog.h"

#include "kvinputbehaviours.h"
#include "kvsofaorderdetaillistdialog.h"
#include "kvsofaorderlistdialog.h"

#include <QSplitter>

KVSofaOrderManagerDialog::KVSofaOrderManagerDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaOrderManagerDialog)
{
    ui->setupUi(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_detailList = new KVSofaOrderDetailListDialog(this);
    m_orderList = new KVSofaOrderListDialog(this);
    m_splitter->addWidget(m_orderList);
    m_splitter->addWidget(m_detailList);
    ui->layoutDlg->addWidget(m_splitter);
    // Connected before the first query, so a row change signalled during that load already reaches
    // the line view.
    connect(m_orderList, &KVSofaOrderListDialog::sigOrderRowChanged, m_detailList,
            &KVSofaOrderDetailListDialog::onOrderRowChanged);
    m_orderList->queryOrders(true, true, false);
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 1);
}

KVSofaOrderManagerDialog::~KVSofaOrderManagerDialog()
{
    // addWidget made the splitter the parent of both lists, so they go first: deleting it earlier
    // would destroy them and leave these pointers dangling.
    delete m_detailList;
    delete m_orderList;
    delete m_splitter;
    delete ui;
}

void KVSofaOrderManagerDialog::onPageShown()
{
    m_orderList->refreshIfNewDisabled();
}

void KVSofaOrderManagerDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Escape by rejecting, which would hide this embedded page.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
