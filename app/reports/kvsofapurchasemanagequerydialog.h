/*
 * Declares a dialog whose query buttons each show one purchase query in the same embedded table,
 * some of them narrowed by a chosen supplier.
 */
#pragma once

#include <QDialog>

namespace Ui {
class KVSofaPurchaseManageQueryDialog;
}
class KVSofaSqlTableQueryDialog;
class KVSofaSupplierListDialog;

/** The purchase query page: purchases by type, payments by supplier, payment records and the
 *  open balance of each supplier. */
class KVSofaPurchaseManageQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaPurchaseManageQueryDialog(QWidget* parent = nullptr);
    ~KVSofaPurchaseManageQueryDialog() override;

    KVSofaSqlTableQueryDialog* tableView() const { return m_table; }
    KVSofaSupplierListDialog* supplierList() const { return m_supplierList; }

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    /* setupUi connects these slots by name, so each has to match its button's object name in the
       form. */
    void on_btnClear_clicked();
    void on_btnUnPaymentQuery_clicked();
    void on_btnPaymentQuery_clicked();
    void on_btnPaymentQueryCount_clicked();
    void on_btnPurchaseQueryCount_clicked();

private:
    QString supplierCondition() const;

    Ui::KVSofaPurchaseManageQueryDialog* ui;
    KVSofaSqlTableQueryDialog* m_table = nullptr;
    /* Deleted in the destructor and then set to null, which the reload code tests. */
    KVSofaSupplierListDialog* m_supplierList = nullptr;
};
