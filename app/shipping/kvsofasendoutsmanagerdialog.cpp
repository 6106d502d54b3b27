/*
 * Places the send-out list and the detail list side by side in a splitter and passes each newly
 * selected send-out from the first to the second.
 */
#include "kvsofasendoutsmanagerdialog.h"
#include "ui_kvsofasendoutsmanagerdialog.h"

#include "kvinputbehaviours.h"
#include "kvsofasendoutdetaillistdialog.h"
#include "kvsofasendoutslistdialog.h"

#include <QSplitter>

KVSofaSendOutsManagerDialog::KVSofaSendOutsManagerDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSendOutsManagerDialog)
{
    ui->setupUi(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_detailList = new KVSofaSendOutDetailListDialog(this);
    m_sendoutList = new KVSofaSendOutsListDialog(this);
    m_splitter->addWidget(m_sendoutList);
    m_splitter->addWidget(m_detailList);
    ui->layoutDlg->addWidget(m_splitter);
    // Connected before the first query, so that the row it selects already reaches the detail
    // list.
    connect(m_sendoutList, &KVSofaSendOutsListDialog::sigSendoutRowChanged, m_detailList,
        &KVSofaSendOutDetailListDialog::onSendoutRowChanged);
    m_sendoutList->querySendouts(true, true, false);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 2);
}

KVSofaSendOutsManagerDialog::~KVSofaSendOutsManagerDialog()
{
    // The splitter became the parent of both lists, so they go first; deleting it earlier would
    // destroy them and leave these pointers dangling.
    delete m_detailList;
    delete m_sendoutList;
    delete m_splitter;
    delete ui;
}

void KVSofaSendOutsManagerDialog::keyPressEvent(QKeyEvent *event)
{
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
