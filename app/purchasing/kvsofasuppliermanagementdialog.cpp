#include "kvsofasuppliermanagementdialog.h"
#include "ui_kvsofasuppliermanagementdialog.h"

#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvpinyinhelper.h"
#include "kvsofaglobal.h"
#include "kvsofasupplierlistdialog.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const int kMaxNameChars = 10;
const int kMaxPinyinChars = 10;
const int kMaxPlaceholderTries = 20;
const char* const kBigButtonStyle
    = "QPushButton {border: 1px solid #333333;padding: 4px; min-width: 75px; min-height: 40px;}";

bool isDuplicateKey(const QSqlError& error) { return error.nativeErrorCode() == QLatin1String("1062"); }
} // namespace

KVSofaSupplierManagementDialog::KVSofaSupplierManagementDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSupplierManagementDialog)
{
    ui->setupUi(this);
    m_supplierList = new KVSofaSupplierListDialog(nullptr);
    ui->layoutList->addWidget(m_supplierList);
    connect(m_supplierList, &KVSofaSupplierListDialog::sigSupplierRowChanged, this,
        &KVSofaSupplierManagementDialog::onSupplierRowChanged);
    for (QPushButton* b : { ui->btnAddSupplier, ui->btnSaveSupplier, ui->btnDeleteSupplier })
        b->setStyleSheet(QString::fromLatin1(kBigButtonStyle));
    ui->edtSupplierName->selectAll();
    ui->edtSupplierName->setFocus();
    m_supplierList->querySuppliers(false, true, false);
    ui->labelAutoNumber->hide();
    ui->lblSupplierAutoNO->hide();
}

KVSofaSupplierManagementDialog::~KVSofaSupplierManagementDialog()
{
    delete m_supplierList;
    delete ui;
}

QString KVSofaSupplierManagementDialog::photoPath(const QString& photo)
{
    return KVSofaGlobal::pictureInFolder(
        KVSofaGlobal::supplierImageDir(), photo, QStringLiteral(":/png/supplier.png"));
}

void KVSofaSupplierManagementDialog::setFormEditable(bool editable)
{
    for (QLineEdit* e : { ui->edtSupplierName, ui->edtTel, ui->edtAddress, ui->edtRemark })
        e->setReadOnly(!editable);
    ui->cbBlackList->setEnabled(editable);
    ui->btnSaveSupplier->setEnabled(editable);
    ui->btnDeleteSupplier->setEnabled(editable);
}

void KVSofaSupplierManagementDialog::onSupplierRowChanged(int nID, int nSupplierAutoID, QString strName,
    QString strTel, QString strAddress, QString strRemark, int nBlackList, QString strAddTime,
    QString strPhoto)
{
    Q_UNUSED(strAddTime)
    if (nID > 0) {
        setFormEditable(true);
        ui->lblSupplierAutoNO->setText(QStringLiteral("%1").arg(nSupplierAutoID, 5, 10, QLatin1Char('0')));
        ui->edtSupplierName->setText(strName);
        ui->edtTel->setText(strTel);
        ui->edtAddress->setText(strAddress);
        ui->edtRemark->setText(strRemark);
        ui->cbBlackList->setChecked(nBlackList != 0);
    } else {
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
    // The placeholder and its retry number must fit the name column together.
    const QString placeholder = tr("xingongyingshang");
    auto placeholderName = [&placeholder](const QString& suffix) {
        return placeholder.left(kMaxNameChars - suffix.size()) + suffix;
    };
    if (KVDBGlobal::getSQLIntValue(QStringLiteral("SELECT f_autonumber FROM t_suppliers WHERE f_name = ?"),
            QStringLiteral("f_autonumber"), -1, { placeholderName(QString()) })
        != -1) {
        KVMessage::warning(this, tr("tip"), tr("new supplier exist ,modify new supplier please."));
        return;
    }
    bool inserted = false;
    QSqlQuery insert(KVDBGlobal::database());
    // Another workstation may take the same number or name at the same moment: retry with a
    // suffix, a bounded number of times.
    for (int attempt = 0; attempt <= kMaxPlaceholderTries && !inserted; ++attempt) {
        const QString suffix = attempt == 0 ? QString() : QString::number(attempt);
        insert.prepare(
            QStringLiteral("INSERT INTO t_suppliers (f_autonumber, f_name, f_namepinyin, f_addtime, "
                           "f_lastusetime) VALUES (?, ?, ?, NOW(), NOW())"));
        insert.addBindValue(KVDBGlobal::getMaxSupplierAutoNumber() + 1);
        insert.addBindValue(placeholderName(suffix));
        insert.addBindValue((QStringLiteral("xgys") + suffix).left(kMaxPinyinChars));
        inserted = insert.exec();
        // Only a taken number or name is worth another try; any other failure is reported at once.
        if (!inserted && !isDuplicateKey(insert.lastError()))
            break;
    }
    if (!inserted) {
        KVDBGlobal::showQueryError(insert, this);
        return;
    }
    m_supplierList->querySuppliers(true, true, true);
    ui->edtSupplierName->selectAll();
    ui->edtSupplierName->setFocus();
    emit KVSofaGlobal::instance()->sig_SupplierChanged();
}

void KVSofaSupplierManagementDialog::on_btnSaveSupplier_clicked()
{
    QString oldName;
    const int id = m_supplierList->currentSupplier(oldName);
    if (id == 0)
        return;
    const QString name = ui->edtSupplierName->text();
    if (name.trimmed().isEmpty()) {
        KVMessage::warning(this, tr("tip"), tr("supplier name cannot be empty."));
        ui->edtSupplierName->setFocus();
        return;
    }
    QSqlQuery update(KVDBGlobal::database());
    update.prepare(QStringLiteral("UPDATE t_suppliers SET f_name = ?, f_namepinyin = ?, f_tel = ?, "
                                  "f_address = ?, f_remark = ?, f_blacklist = ? WHERE f_id = ?"));
    update.addBindValue(name);
    update.addBindValue(KVPinYinHelper::GetFirstLettersChineseSpell(name).left(kMaxPinyinChars));
    update.addBindValue(ui->edtTel->text());
    update.addBindValue(ui->edtAddress->text());
    update.addBindValue(ui->edtRemark->text());
    update.addBindValue(ui->cbBlackList->isChecked() ? 1 : 0);
    update.addBindValue(id);
    if (!update.exec()) {
        if (isDuplicateKey(update.lastError()))
            KVMessage::warning(
                this, tr("tip"), tr("save supplier failed.maybe supplier name existed in system."));
        else
            KVDBGlobal::showQueryError(update, this);
        return;
    }
    emit KVSofaGlobal::instance()->sig_SupplierChanged();
    m_supplierList->requerySuppliers();
}

void KVSofaSupplierManagementDialog::on_btnDeleteSupplier_clicked()
{
    QString name;
    const int id = m_supplierList->currentSupplier(name);
    if (id == 0)
        return;
    if (!KVDBGlobal::canDeleteSupplier(id)) {
        KVMessage::warning(this, tr("tip"), tr("supplier information is using in system.cannot delete."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure to delete supplier \"%1\"?").arg(name))
        == QMessageBox::No)
        return;
    // Another workstation may have booked for the supplier while the question was open: the
    // delete itself checks again, so no purchase or payment is left without its supplier.
    QSqlQuery del(KVDBGlobal::database());
    del.prepare(QStringLiteral("DELETE FROM t_suppliers WHERE f_id = ? "
                               "AND NOT EXISTS (SELECT 1 FROM t_purchases WHERE f_supplierid = ?)"));
    del.addBindValue(id);
    del.addBindValue(id);
    if (!del.exec()) {
        KVDBGlobal::showQueryError(del, this);
        return;
    }
    if (del.numRowsAffected() < 1 && !KVDBGlobal::canDeleteSupplier(id)) {
        KVMessage::warning(this, tr("tip"), tr("supplier information is using in system.cannot delete."));
        return;
    }
    emit KVSofaGlobal::instance()->sig_SupplierChanged();
    m_supplierList->querySuppliers(false, true, false);
}
