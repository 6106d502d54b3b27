/*
 * Fills a table with the work types of the stored worker and signals which one is current. The
 * order of calls is setStaff, then queryWorkTypes, which runs the query and makes row 0 current.
 * Row changes, by the user or by a load, end in onStaffWorkTypeRowChanged, which emits the worker
 * with the type's id and name. An empty result is reported too, with zeros and empty names, so
 * that listeners can clear what they show.
 */
#include "kvsofastaffworktypelistdialog.h"
#include "ui_kvsofastaffworktypelistdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

KVSofaStaffWorkTypeListDialog::KVSofaStaffWorkTypeListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaStaffWorkTypeListDialog)
{
    ui->setupUi(this);
}

KVSofaStaffWorkTypeListDialog::~KVSofaStaffWorkTypeListDialog() { delete ui; }

void KVSofaStaffWorkTypeListDialog::setStaff(int staffId, const QString& staffName)
{
    m_staffId = staffId;
    m_staffName = staffName;
}

void KVSofaStaffWorkTypeListDialog::queryWorkTypes()
{
    if (m_staffId <= 0)
        return;
    KVWaitCursor wait;
    if (!m_model) {
        m_model = new KVQRowBkclrSqlQueryModel(this);
        ui->tableView->setModel(m_model);
        // The selection model comes into being with setModel, so the connection has to follow it;
        // inside this branch it is made once, however many loads come later.
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaStaffWorkTypeListDialog::onStaffWorkTypeRowChanged);
    }
    QSqlQuery query(KVDBGlobal::database());
    KVDBGlobal::execQuery(query,
        QStringLiteral("SELECT f_id, f_name FROM t_worktype WHERE f_id IN "
                       "(SELECT f_worktypeid FROM t_staffworktype WHERE f_staffid = ?) ORDER BY f_id"),
        { m_staffId }, false);
    m_model->setQuery(query);
    if (m_model->columnCount() > 1) {
        m_model->setHeaderData(0, Qt::Horizontal, QStringLiteral("id"));
        m_model->setHeaderData(1, Qt::Horizontal, tr("work type name"));
        // With the default of column 1, the id in column 0 is hidden but stays readable for the
        // signal.
        for (int c = 0; c < m_model->columnCount(); ++c)
            ui->tableView->setColumnHidden(c, !m_visibleColumns.contains(c));
    }
    if (m_model->rowCount() == 0) {
        onStaffWorkTypeRowChanged();
    } else {
        ui->tableView->horizontalHeader()->setStretchLastSection(true);
        // A reload keeps row 0 current without a change of row: report it all the same.
        if (ui->tableView->currentIndex().row() == 0)
            onStaffWorkTypeRowChanged();
        else
            ui->tableView->selectRow(0);
    }
}

void KVSofaStaffWorkTypeListDialog::onStaffWorkTypeRowChanged(const QModelIndex&, const QModelIndex&)
{
    KVWaitCursor wait;
    // The view is asked instead of the arguments, because queryWorkTypes calls this slot without
    // them.
    const QModelIndex index = ui->tableView->currentIndex();
    if (m_model && index.isValid()) {
        emit sigStaffTypeRowChanged(m_staffId, m_staffName, m_model->index(index.row(), 0).data().toInt(),
            m_model->index(index.row(), 1).data().toString());
    } else {
        emit sigStaffTypeRowChanged(0, QString(), 0, QString());
    }
}

void KVSofaStaffWorkTypeListDialog::keyPressEvent(QKeyEvent* event)
{
    // A QDialog rejects itself on Escape, which would hide an embedded list.
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
