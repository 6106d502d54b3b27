#include "kvsofaworkordermanagerdialog.h"
#include "ui_kvsofaworkordermanagerdialog.h"

#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvlistpaging.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const int kMaxWorkTypes = 100;
} // namespace

KVSofaWorkOrderManagerDialog::KVSofaWorkOrderManagerDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaWorkOrderManagerDialog)
{
    ui->setupUi(this);
    m_model = new QSqlQueryModel(this);
    ui->listView->setModel(m_model);
    loadTypes();
}

KVSofaWorkOrderManagerDialog::~KVSofaWorkOrderManagerDialog() { delete ui; }

void KVSofaWorkOrderManagerDialog::loadTypes()
{
    QSqlQuery query(KVListPaging::db());
    query.prepare(QStringLiteral("SELECT f_name, f_id, f_system FROM t_worktype ORDER BY f_id"));
    query.exec();
    m_model->setQuery(query);
    ui->listView->setModelColumn(0);
    ui->listView->clearSelection();
}

void KVSofaWorkOrderManagerDialog::on_btnAdd_clicked()
{
    if (m_model->rowCount() > kMaxWorkTypes - 1) {
        KVMessage::warning(this, tr("tip"), tr("work order cannot more than 100."));
        return;
    }
    const QString name = ui->edtName->text();
    if (name.isEmpty())
        return;
    QSqlQuery insert(KVListPaging::db());
    insert.prepare(QStringLiteral("INSERT INTO t_worktype (f_name) VALUES (?)"));
    insert.addBindValue(name);
    if (!insert.exec()) {
        KVMessage::warning(this, tr("tip"), tr("failed to add work order type.maybe name duplicate."));
        return;
    }
    ui->edtName->clear();
    loadTypes();
}

void KVSofaWorkOrderManagerDialog::on_btnDelete_clicked()
{
    const QModelIndex current = ui->listView->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const int id = m_model->index(row, 1).data().toInt();
    const int system = m_model->index(row, 2).data().toInt();
    const QString name = m_model->index(row, 0).data().toString();
    if (!KVDBGlobal::canDeleteWorkType(id)) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete work order type because of using."));
        return;
    }
    if (system > 0) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete system work order type."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete work order type %1 ?").arg(name))
        == QMessageBox::No)
        return;
    QSqlQuery del(KVListPaging::db());
    del.prepare(QStringLiteral("DELETE FROM t_worktype WHERE f_id = ? AND f_system = 0"));
    del.addBindValue(id);
    if (del.exec())
        loadTypes();
    else
        KVDBGlobal::showQueryError(del, this);
}
