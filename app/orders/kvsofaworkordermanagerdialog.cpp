/*
 * Lists the work types in a three-column query model and lets the user add or delete one. The
 * writes go through KVSofaStyles, whose result decides whether the list is reloaded or a message
 * is shown. The model does not follow the table by itself, so loadTypes runs again after a stored
 * change.
 */
#include "kvsofaworkordermanagerdialog.h"
#include "ui_kvsofaworkordermanagerdialog.h"

#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvsofastyles.h"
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
    // The column order is fixed by the readers: 0 is the name the view shows, 1 the id and 2 the
    // system flag that on_btnDelete_clicked takes by position.
    query.prepare(QStringLiteral("SELECT f_name, f_id, f_system FROM t_worktype ORDER BY f_id"));
    query.exec();
    m_model->setQuery(query);
    ui->listView->setModelColumn(0);
    ui->listView->clearSelection();
}

void KVSofaWorkOrderManagerDialog::on_btnAdd_clicked()
{
    // Counts the rows last loaded: with 99 of them one more is accepted, with 100 the add is
    // refused.
    if (m_model->rowCount() > kMaxWorkTypes - 1) {
        KVMessage::warning(this, tr("tip"), tr("work order cannot more than 100."));
        return;
    }
    const QString name = ui->edtName->text();
    if (name.isEmpty())
        return;
    // addWorkType shows no database error itself, so each failure has to be explained here.
    if (KVSofaStyles::addWorkType(name) != KVSofaStyles::Result::Done) {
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
    // Asked before the confirmation, so that the user is not questioned about a delete that would
    // be refused anyway.
    if (!KVDBGlobal::canDeleteWorkType(id)) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete work order type because of using."));
        return;
    }
    // The DELETE also carries f_system = 0, but there is no result that names a system type, so
    // this message has to come from here.
    if (system > 0) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete system work order type."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete work order type %1 ?").arg(name))
        == QMessageBox::No)
        return;
    // Checked again inside the delete: a style may have taken the type meanwhile.
    switch (KVSofaStyles::deleteWorkType(id)) {
    // Also the result when another workstation had already deleted the row; the reload then drops
    // it from the list.
    case KVSofaStyles::Result::Done:
        loadTypes();
        break;
    case KVSofaStyles::Result::InUse:
        KVMessage::warning(this, tr("tip"), tr("cannot delete work order type because of using."));
        break;
    // Failed needs no message, as the database layer has shown the error; Named comes only from
    // purgeEmptyStyle.
    default:
        break;
    }
}
