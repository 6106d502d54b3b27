#pragma once

#include <QDialog>

namespace Ui {
class KVSofaNewPurchaseDialog;
}
class KVSofaSupplierListDialog;
class KVSofaTypePicker;

/** The form of the purchase page that books a purchase from a supplier, paid at once or owed. */
class KVSofaNewPurchaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaNewPurchaseDialog(QWidget* parent = nullptr);
    ~KVSofaNewPurchaseDialog() override;

    /** Reads the purchase types anew; afterwards no type is chosen. */
    void loadPurchaseTypes();
    /** Empties the form (the time becomes now). */
    void resetForm();

    KVSofaSupplierListDialog* supplierList() const { return m_supplierList; }
    KVSofaTypePicker* typePicker() const { return m_typePicker; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnAddPurchase_clicked();
    void onSupplierChanged(int index);
    void on_edtRemark_textChanged();
    void on_rbPayOK_toggled(bool checked);
    void on_rbNotPay_toggled(bool checked);

private:
    void showPaymentType();

    Ui::KVSofaNewPurchaseDialog* ui;
    KVSofaSupplierListDialog* m_supplierList = nullptr;
    KVSofaTypePicker* m_typePicker = nullptr;
};
