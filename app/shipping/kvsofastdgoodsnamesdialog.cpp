/*
 * Lists the common goods names and lets the user add and delete them. Changes go through
 * KVSofaCommonGoodsNames, whose result decides between a reload and a warning; the checks made
 * here on the loaded list spare a needless call but do not replace that result.
 */
#include "kvsofastdgoodsnamesdialog.h"
#include "ui_kvsofastdgoodsnamesdialog.h"

#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvsofacommongoodsnames.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

using KVSofaCommonGoodsNames::Result;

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
    // The order of the columns matters: the view shows column 0, while the delete slot reads the
    // id from 1 and the system flag from 2.
    KVDBGlobal::execQuery(q, QStringLiteral("SELECT f_name, f_id, f_system FROM t_commongoodsnames ORDER BY f_id"));
    m_model->setQuery(q);
    ui->listView->setModelColumn(0);
}

void KVSofaStdGoodsNamesDialog::on_btnAdd_clicked()
{
    const QString full = tr("common goods name cannot more than 100.");
    // Greater than the limit minus one means that the list is already full, so one more name is
    // refused before the input is looked at.
    if (m_model->rowCount() > KVSofaCommonGoodsNames::kMaxNames - 1) {
        KVMessage::warning(this, tr("tip"), full);
        return;
    }
    const QString name = ui->edtName->text();
    if (name.isEmpty())
        return;
    switch (KVSofaCommonGoodsNames::add(name)) {
    case Result::Done:
        ui->edtName->clear();
        loadNames();
        break;
    case Result::TooMany:
        // Another workstation filled the list after this form was loaded.
        KVMessage::warning(this, tr("tip"), full);
        loadNames();
        break;
    // The typed name stays in the field, so that it can be changed and added again.
    case Result::Refused:
        KVMessage::warning(this, tr("tip"), tr("failed to add common goods name.maybe name duplicate."));
        break;
    default:
        break;
    }
}

void KVSofaStdGoodsNamesDialog::on_btnDelete_clicked()
{
    const QModelIndex current = ui->listView->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const int id = m_model->index(row, 1).data().toInt();
    const QString systemName = tr("cannot delete system common goods name.");
    // The flag comes from the last load, so remove() can still answer SystemName below, with the
    // same warning.
    if (m_model->index(row, 2).data().toInt() >= 1) {
        KVMessage::warning(this, tr("tip"), systemName);
        return;
    }
    const QString name = m_model->index(row, 0).data().toString();
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete common goods name %1 ?").arg(name))
        != QMessageBox::Yes)
        return;
    switch (KVSofaCommonGoodsNames::remove(id)) {
    case Result::Done:
    // Handled like a normal deletion, without a warning: the reload brings the list up to date in
    // both cases.
    case Result::Vanished:
        loadNames();
        break;
    case Result::SystemName:
        KVMessage::warning(this, tr("tip"), systemName);
        break;
    default:
        break;
    }
}
