#include "kvsofastdgoodsnamesdialog.h"
#include "ui_kvsofastdgoodsnamesdialog.h"

#include "kvdbglobal.h"
#include "kvmessage.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const int kMaxNames = 100;
}

KVSofaStdGoodsNamesDialog::KVSofaStdGoodsNamesDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaStdGoodsNamesDialog)
    , m_model(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    ui->listView->setModel(m_model);
    ui->listView->setSelectionMode(QAbstractItemView::SingleSelection);
    loadNames();
}

KVSofaStdGoodsNamesDialog::~KVSofaStdGoodsNamesDialog() { delete ui; }

void KVSofaStdGoodsNamesDialog::loadNames()
{
    QSqlQuery q(KVDBGlobal::database());
    KVDBGlobal::execQuery(q, QStringLiteral("SELECT f_name, f_id, f_system FROM t_commongoodsnames ORDER BY f_id"));
    m_model->setQuery(q);
    ui->listView->setModelColumn(0);
}

void KVSofaStdGoodsNamesDialog::on_btnAdd_clicked()
{
    if (m_model->rowCount() > kMaxNames - 1) {
        KVMessage::warning(this, tr("tip"), tr("common goods name cannot more than 100."));
        return;
    }
    const QString name = ui->edtName->text();
    if (name.isEmpty())
        return;
    QSqlQuery q(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(q, QStringLiteral("INSERT INTO t_commongoodsnames (f_name) VALUES (?)"),
            { name.left(20) }, false)) {
        KVMessage::warning(this, tr("tip"), tr("failed to add common goods name.maybe name duplicate."));
        return;
    }
    ui->edtName->clear();
    loadNames();
}

void KVSofaStdGoodsNamesDialog::on_btnDelete_clicked()
{
    const QModelIndex current = ui->listView->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const int id = m_model->index(row, 1).data().toInt();
    if (m_model->index(row, 2).data().toInt() >= 1) {
        KVMessage::warning(this, tr("tip"), tr("cannot delete system common goods name."));
        return;
    }
    const QString name = m_model->index(row, 0).data().toString();
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete common goods name %1 ?").arg(name))
        != QMessageBox::Yes)
        return;
    QSqlQuery q(KVDBGlobal::database());
    if (KVDBGlobal::execQuery(q, QStringLiteral("DELETE FROM t_commongoodsnames WHERE f_id = ?"), { id }, false))
        loadNames();
    else
        KVDBGlobal::showQueryError(q, this);
}
