/*
 * Couples the supplier list with an edit form. A row change in the list fills or empties the form;
 * the buttons take the supplier's id from the list's current row and pass the change to
 * KVSofaSuppliers. succeeded turns each result into a message or a go-ahead. After a successful
 * write the handlers announce the change and reload the list, which in turn refreshes the form
 * through the same row signal.
 */
#include "kvsofasuppliermanagementdialog.h"
#include "ui_kvsofasuppliermanagementdialog.h"

#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"
#include "kvsofasupplierlistdialog.h"
#include "kvsofasuppliers.h"

#include <QSqlError>

namespace {
const char* const kBigButtonStyle
    = "QPushButton {border: 1px solid #333333;padding: 4px; min-width: 75px; min-height: 40px;}";
} // namespace

KVSofaSupplierManagementDialog::KVSofaSupplierManagementDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSupplierManagementDialog)
{
    ui->setupUi(this);
    // Created without a parent; adding it to the form's layout puts it into this dialog.
    m_supplierList = new KVSofaSupplierListDialog(nullptr);
    ui->layoutList->addWidget(m_supplierList);
    connect(m_supplierList, &KVSofaSupplierListDialog::sigSupplierRowChanged, this,
        &KVSofaSupplierManagementDialog::onSupplierRowChanged);
    for (QPushButton* b : { ui->btnAddSupplier, ui->btnSaveSupplier, ui->btnDeleteSupplier })
        b->setStyleSheet(QString::fromLatin1(kBigButtonStyle));
    ui->edtSupplierName->selectAll();
    ui->edtSupplierName->setFocus();
    // Must come after the connect above. No row is current yet, so the list reports id 0, and the
    // form starts empty and read-only until a supplier is picked.
    m_supplierList->querySuppliers(false, true, false);
    ui->labelAutoNumber->hide();
    ui->lblSupplierAutoNO->hide();
}

KVSofaSupplierManagementDialog::~KVSofaSupplierManagementDialog()
{
    // Deleting a child takes it off its parent's list, so the dialog's base destructor does not
    // delete it a second time.
    delete m_supplierList;
    delete ui;
}

QString KVSofaSupplierManagementDialog::photoPath(const QString& photo)
{
    return KVSofaGlobal::pictureInFolder(
        KVSofaGlobal::supplierImageDir(), photo, QStringLiteral(":/png/supplier.png"));
}

// Add stays usable in either state, since it needs no current supplier.
void KVSofaSupplierManagementDialog::setFormEditable(bool editable)
{
    for (QLineEdit* e : { ui->edtSupplierName, ui->edtTel, ui->edtAddress, ui->edtRemark })
        e->setReadOnly(!editable);
    ui->cbBlackList->setEnabled(editable);
    ui->btnSaveSupplier->setEnabled(editable);
    ui->btnDeleteSupplier->setEnabled(editable);
}

// An id of 0 means no current supplier: the fields are emptied and locked, and Save and Delete are
// disabled.
void KVSofaSupplierManagementDialog::onSupplierRowChanged(int nID, int nSupplierAutoID, QString strName,
    QString strTel, QString strAddress, QString strRemark, int nBlackList, QString strAddTime,
    QString strPhoto)
{
    Q_UNUSED(strAddTime)
    if (nID > 0) {
        setFormEditable(true);
        // Pads to five digits, so 12 reads 00012, while the list itself pads to three.
        ui->lblSupplierAutoNO->setText(QStringLiteral("%1").arg(nSupplierAutoID, 5, 10, QLatin1Char('0')));
        ui->edtSupplierName->setText(strName);
        ui->edtTel->setText(strTel);
        ui->edtAddress->setText(strAddress);
        ui->edtRemark->setText(strRemark);
        ui->cbBlackList->setChecked(nBlackList != 0);
    } else {
        // Without a name photoPath falls back to the default picture, so the last supplier's photo
        // does not stay on the button.
        strPhoto.clear();
        ui->lblSupplierAutoNO->clear();
        for (QLineEdit* e : { ui->edtSupplierName, ui->edtTel, ui->edtAddress, ui->edtRemark })
            e->clear();
        ui->cbBlackList->setChecked(false);
        setFormEditable(false);
    }
    ui->btnSupplierPhoto->setStyleSheet(
        QStringLiteral("QPushButton{image:url(\"%1\")}").arg(photoPath(strPhoto)));
}

void KVSofaSupplierManagementDialog::on_btnAddSupplier_clicked()
{
    QSqlError error;
    if (!succeeded(KVSofaSuppliers::addPlaceholder(tr("xingongyingshang"), &error), error))
        return;
    // Asks for the first row of the first page with a recount: the placeholder is stored with the
    // present time as its last use, which is the list's leading page key. Selecting that row fills
    // the form, so the name can be marked for overtyping only afterwards.
    m_supplierList->querySuppliers(true, true, true);
    ui->edtSupplierName->selectAll();
    ui->edtSupplierName->setFocus();
    emit KVSofaGlobal::instance()->sig_SupplierChanged();
}

void KVSofaSupplierManagementDialog::on_btnSaveSupplier_clicked()
{
    QString oldName;
    // The id comes from the list, not the form, so the save goes to the row that is current now; 0
    // means there is none.
    const int id = m_supplierList->currentSupplier(oldName);
    if (id == 0)
        return;
    KVSofaSuppliers::Supplier supplier;
    supplier.name = ui->edtSupplierName->text();
    if (supplier.name.trimmed().isEmpty()) {
        KVMessage::warning(this, tr("tip"), tr("supplier name cannot be empty."));
        ui->edtSupplierName->setFocus();
        return;
    }
    supplier.tel = ui->edtTel->text();
    supplier.address = ui->edtAddress->text();
    supplier.remark = ui->edtRemark->text();
    supplier.blackList = ui->cbBlackList->isChecked();
    QSqlError error;
    if (!succeeded(KVSofaSuppliers::save(id, supplier, &error), error))
        return;
    emit KVSofaGlobal::instance()->sig_SupplierChanged();
    // A save neither adds nor removes a supplier, so the same page is read again without a
    // recount.
    m_supplierList->requerySuppliers();
}

void KVSofaSupplierManagementDialog::on_btnDeleteSupplier_clicked()
{
    QString name;
    const int id = m_supplierList->currentSupplier(name);
    if (id == 0)
        return;
    // This early check only spares the user a pointless question; the binding one is made in
    // KVSofaSuppliers::remove.
    if (!KVDBGlobal::canDeleteSupplier(id)) {
        KVMessage::warning(this, tr("tip"), tr("supplier information is using in system.cannot delete."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure to delete supplier \"%1\"?").arg(name))
        == QMessageBox::No)
        return;
    // Another workstation may have booked for the supplier while the question was open: the
    // store checks again under the supplier's lock.
    QSqlError error;
    if (!succeeded(KVSofaSuppliers::remove(id, &error), error))
        return;
    emit KVSofaGlobal::instance()->sig_SupplierChanged();
    // The list keeps the row position, so the supplier after the deleted one becomes current, or
    // the last one if the deleted row was at the end.
    m_supplierList->querySuppliers(false, true, false);
}

// The SQL error is used for DatabaseError alone; the other refusals have their own texts. Every
// case except Done ends in false, at which the handlers stop.
bool KVSofaSupplierManagementDialog::succeeded(KVSofaSuppliers::Result result, const QSqlError& error)
{
    switch (result) {
    case KVSofaSuppliers::Done:
        return true;
    case KVSofaSuppliers::PlaceholderExists:
        KVMessage::warning(this, tr("tip"), tr("new supplier exist ,modify new supplier please."));
        break;
    case KVSofaSuppliers::NameTaken:
        KVMessage::warning(
            this, tr("tip"), tr("save supplier failed.maybe supplier name existed in system."));
        break;
    case KVSofaSuppliers::InUse:
        KVMessage::warning(this, tr("tip"), tr("supplier information is using in system.cannot delete."));
        break;
    case KVSofaSuppliers::Gone:
        KVMessage::warning(this, tr("tip"), tr("the supplier was deleted on another workstation."));
        // Announced although nothing was written here, so that listeners also learn that the
        // supplier is gone.
        emit KVSofaGlobal::instance()->sig_SupplierChanged();
        m_supplierList->querySuppliers(false, true, false);
        break;
    case KVSofaSuppliers::DatabaseError:
        KVDBGlobal::showSqlError(error, this);
        break;
    }
    return false;
}
