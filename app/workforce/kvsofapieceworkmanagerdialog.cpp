/*
 * Builds the piecework page from four embedded dialogs and connects their row signals. A change of
 * worker reloads the work types, a change of work type passes worker and type on to the piece
 * list, and a change of style goes to the piece list directly. The piece list is thus driven by
 * the other three and never calls back into them here.
 */
#include "kvsofapieceworkmanagerdialog.h"

#include "kvinputbehaviours.h"
#include "kvsofapieceworkdetaillistdialog.h"
#include "kvsofastafflistdialog.h"
#include "kvsofastaffworktypelistdialog.h"
#include "kvsofastylelistdialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>
#include <QVBoxLayout>

// The order of the steps matters: the piece list exists before the lambdas that use it, and each
// list is connected before its first query, so a row signal sent during that query is not lost.
// The lists are created without a parent; adding them to the layouts below gives them one, which
// then deletes them.
KVSofaPieceWorkManagerDialog::KVSofaPieceWorkManagerDialog(QWidget* parent)
    : QDialog(parent)
{
    resize(709, 514);
    setWindowTitle(QStringLiteral("Dialog"));

    m_pieceWorkList = new KVSofaPieceWorkDetailListDialog;

    m_workTypeList = new KVSofaStaffWorkTypeListDialog;
    connect(m_workTypeList, &KVSofaStaffWorkTypeListDialog::sigStaffTypeRowChanged, this,
        [this](int staffId, const QString& staffName, int workTypeId, const QString&) {
            m_pieceWorkList->setStaff(staffId, staffName, workTypeId);
        });
    m_workTypeList->queryWorkTypes();
    if (QLayout* own = m_workTypeList->layout())
        own->setContentsMargins(0, 0, 0, 0);

    m_staffList = new KVSofaStaffListDialog;
    connect(
        m_staffList, &KVSofaStaffListDialog::sigStaffRowChanged, this, [this](int id, const QString& name) {
            // The worker is set before the query, so that the reload runs for the new worker.
            m_workTypeList->setStaff(id, name);
            m_workTypeList->queryWorkTypes();
            // With no worker listed the work types keep their rows, but nothing may go to a
            // worker who is not shown.
            if (id <= 0)
                m_pieceWorkList->setStaff(0, QString(), 0);
        });
    m_staffList->queryStaffs(QStringList(), false, true, false);

    m_styleList = new KVSofaStyleListDialog;
    connect(m_styleList, &KVSofaStyleListDialog::sigStyleRowChanged, this,
        [this](int styleId) { m_pieceWorkList->setStyle(styleId); });
    m_styleList->setPieceWorkMode();
    m_styleList->queryStyles(QStringList(), true, false, false);

    auto* splitter = new QSplitter(Qt::Horizontal);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_styleList);
    auto* staffRow = new QHBoxLayout;
    staffRow->setContentsMargins(0, 0, 0, 0);
    staffRow->addWidget(m_staffList);
    staffRow->addWidget(m_workTypeList);
    leftLayout->addLayout(staffRow);
    auto* right = new QWidget;
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_pieceWorkList);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Extra width is shared 2 to 3, so 100 more pixels give about 40 to the left side and 60 to
    // the right.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 3);
    layout->addWidget(splitter);
}

KVSofaPieceWorkManagerDialog::~KVSofaPieceWorkManagerDialog() = default;

// The work types are not queried here; they follow through the row signal of the staff list.
void KVSofaPieceWorkManagerDialog::refreshLists()
{
    m_styleList->queryStyles(QStringList(), true, false, false);
    m_staffList->queryStaffs(QStringList(), false, true, false);
}

void KVSofaPieceWorkManagerDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the dialog on Escape and so hide this embedded page; a swallowed key
    // must not reach it.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
