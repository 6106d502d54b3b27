#pragma once

#include <QDialog>

namespace Ui {
class KVSofaPurchasePaymentDialog;
}
class KVSofaSupplierListDialog;

/** A payment to a supplier against what is owed to it; one payment per run. */
class KVSofaPurchasePaymentDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaPurchasePaymentDialog(QWidget* parent = nullptr);
    ~KVSofaPurchasePaymentDialog() override;

    KVSofaSupplierListDialog* supplierList() const { return m_supplierList; }

private slots:
    void onSystemSuppliersChanged();
    void onSupplierChanged(int index);
    void on_edtRemark_textChanged();
    void on_btnClose_clicked();
    void on_btnAddPayment_clicked();

private:
    void showBalance(qint64 balanceFen);

    Ui::KVSofaPurchasePaymentDialog* ui;
    KVSofaSupplierListDialog* m_supplierList = nullptr;
};
