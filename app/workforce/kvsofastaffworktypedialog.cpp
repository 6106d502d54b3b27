/*
 * Moves work types between two lists: those a worker lacks and those he has. A double click writes
 * the change to the database at once and both lists are then read again, so there is nothing to
 * confirm on closing. setStaff has to come first, as without a worker id the lists stay empty and
 * clicks do nothing.
 */
#include "kvsofastaffworktypedialog.h"
#include "ui_kvsofastaffworktypedialog.h"

#include "kvdbglobal.h"
#include "kvsofastaffs.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

KVSofaStaffWorkTypeDialog::KVSofaStaffWorkTypeDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaStaffWorkTypeDialog)
{
    ui->setupUi(this);
    m_sysModel = new QSqlQueryModel(this);
    m_staffModel = new QSqlQueryModel(this);
    ui->listViewSysType->setModel(m_sysModel);
    ui->listViewStaffType->setModel(m_staffModel);
    ui->listViewSysType->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->listViewStaffType->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ui->listViewSysType, &QAbstractItemView::doubleClicked, this,
        &KVSofaStaffWorkTypeDialog::onSysListDoubleClicked);
    connect(ui->listViewStaffType, &QAbstractItemView::doubleClicked, this,
        &KVSofaStaffWorkTypeDialog::onStaffListDoubleClicked);
}

KVSofaStaffWorkTypeDialog::~KVSofaStaffWorkTypeDialog() { delete ui; }

void KVSofaStaffWorkTypeDialog::setStaff(int staffId)
{
    m_staffId = staffId;
    reloadWorkTypes();
}

void KVSofaStaffWorkTypeDialog::reloadWorkTypes()
{
    if (m_staffId <= 0)
        return;
    // One statement serves both lists, with NOT or nothing put in for %1. With types 1, 2 and 3
    // and a worker who has 2, the first list gets 1 and 3, the second gets 2. The name comes first
    // because a list view shows column 0.
    const QString sql
        = QStringLiteral("SELECT f_name, f_id, f_system FROM t_worktype WHERE f_id %1 IN "
                         "(SELECT f_worktypeid FROM t_staffworktype WHERE f_staffid = ?) ORDER BY f_id");
    QSqlQuery sys(KVDBGlobal::database());
    KVDBGlobal::execQuery(sys, sql.arg(QStringLiteral("NOT")), { m_staffId }, false);
    m_sysModel->setQuery(sys);
    QSqlQuery own(KVDBGlobal::database());
    KVDBGlobal::execQuery(own, sql.arg(QString()), { m_staffId }, false);
    m_staffModel->setQuery(own);
}

void KVSofaStaffWorkTypeDialog::onSysListDoubleClicked(const QModelIndex& index)
{
    if (m_staffId <= 0 || !index.isValid())
        return;
    // The clicked index points at the name, so the id is fetched from column 1 of the same row.
    const int typeId = m_sysModel->index(index.row(), 1).data().toInt();
    if (typeId <= 0)
        return;
    if (KVSofaStaffs::addWorkType(m_staffId, typeId) == KVSofaStaffs::Result::Done)
        reloadWorkTypes();
}

void KVSofaStaffWorkTypeDialog::onStaffListDoubleClicked(const QModelIndex& index)
{
    if (m_staffId <= 0 || !index.isValid())
        return;
    const int typeId = m_staffModel->index(index.row(), 1).data().toInt();
    if (typeId <= 0)
        return;
    KVSofaStaffs::removeWorkType(m_staffId, typeId);
    // Read again even when the removal failed, so the lists show what is really stored.
    reloadWorkTypes();
}

void KVSofaStaffWorkTypeDialog::on_btnClose_clicked() { close(); }
