/*
 * Shows the deduction types and passes adds and deletes to KVSofaStaffDeducts, then reloads the
 * list from the database. The view displays the name alone; the id and the system flag travel in
 * the same model rows, where the delete picks them up.
 */
#include "kvsofadeducttypemanagerdialog.h"
#include "ui_kvsofadeducttypemanagerdialog.h"

#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvsofastaffdeducts.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

KVSofaDeductTypeManagerDialog::KVSofaDeductTypeManagerDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaDeductTypeManagerDialog)
{
    ui->setupUi(this);
    m_model = new QSqlQueryModel(this);
    ui->listView->setModel(m_model);
    ui->listView->setSelectionMode(QAbstractItemView::SingleSelection);
    loadTypes();
}

KVSofaDeductTypeManagerDialog::~KVSofaDeductTypeManagerDialog() { delete ui; }

void KVSofaDeductTypeManagerDialog::loadTypes()
{
    // The delete reads columns 0, 1 and 2 by number, so the order of this SELECT list has to stay.
    QSqlQuery query(KVDBGlobal::database());
    KVDBGlobal::execQuery(
        query, QStringLiteral("SELECT f_typename, f_id, f_system FROM t_staffdeducttype ORDER BY f_id"));
    m_model->setQuery(query);
    ui->listView->setModelColumn(0);
}

void KVSofaDeductTypeManagerDialog::on_btnAdd_clicked()
{
    const QString name = ui->edtName->text();
    if (name.isEmpty())
        return;
    if (KVSofaStaffDeducts::addType(name) != KVSofaStaffDeducts::Result::Done) {
        KVMessage::warning(this, tr("tip"), tr("failed to add deduct type.maybe name duplicate."));
        return;
    }
    // The name is cleared only after success, so a rejected one can be corrected.
    ui->edtName->clear();
    loadTypes();
}

void KVSofaDeductTypeManagerDialog::on_btnDelete_clicked()
{
    const QModelIndex current = ui->listView->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const int id = m_model->index(row, 1).data().toInt();
    const int system = m_model->index(row, 2).data().toInt();
    const QString name = m_model->index(row, 0).data().toString();
    // Both refusals come before the question, so the user is not asked about a delete that is
    // already ruled out.
    if (!KVDBGlobal::canDeleteDeductType(id)) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete borrow deduct type because of using."));
        return;
    }
    if (system >= 1) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete system borrow deduct type."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete deduct type %1 ?").arg(name))
        != QMessageBox::Yes)
        return;
    // removeType can still answer InUse, for instance when a deduction took the type while the
    // question was open. The reload runs for each outcome, so the list shows what is stored.
    const KVSofaStaffDeducts::Result removed = KVSofaStaffDeducts::removeType(id);
    if (removed == KVSofaStaffDeducts::Result::InUse)
        KVMessage::warning(this, tr("tip"), tr("cannot delete borrow deduct type because of using."));
    loadTypes();
}
