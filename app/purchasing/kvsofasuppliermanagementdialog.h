#pragma once

#include "kvsofasuppliers.h"

#include <QDialog>

namespace Ui {
class KVSofaSupplierManagementDialog;
}
class KVSofaSupplierListDialog;

/**
 * Supplier master data: the supplier list beside the form of the current supplier. Add creates a
 * placeholder supplier at once, which the user renames and saves. Every change is announced
 * through KVSofaGlobal::sig_SupplierChanged.
 */
class KVSofaSupplierManagementDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSupplierManagementDialog(QWidget* parent = nullptr);
    ~KVSofaSupplierManagementDialog() override;

    KVSofaSupplierListDialog* supplierList() const { return m_supplierList; }

    /** The picture shown for a photo file name: a file inside images/supplier/, else the default. */
    static QString photoPath(const QString& photo);

private slots:
    void on_btnAddSupplier_clicked();
    void on_btnSaveSupplier_clicked();
    void on_btnDeleteSupplier_clicked();
    void onSupplierRowChanged(int nID, int nSupplierAutoID, QString strName, QString strTel,
        QString strAddress, QString strRemark, int nBlackList, QString strAddTime, QString strPhoto);

private:
    void setFormEditable(bool editable);
    /** True for a write done; otherwise tells the user why not (a supplier deleted on another
     *  workstation meanwhile also reloads the list). */
    bool succeeded(KVSofaSuppliers::Result result, const QSqlError& error);

    Ui::KVSofaSupplierManagementDialog* ui;
    KVSofaSupplierListDialog* m_supplierList = nullptr;
};
