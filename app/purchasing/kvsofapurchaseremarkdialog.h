#pragma once

#include <QDialog>

namespace Ui {
class KVSofaPurchaseRemarkDialog;
}

/** Shows one purchase or payment and lets the user change its remark. */
class KVSofaPurchaseRemarkDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaPurchaseRemarkDialog(QWidget* parent = nullptr);
    ~KVSofaPurchaseRemarkDialog() override;

    /** Fills the dialog from the row; false (dialog left empty) when it cannot be read. */
    bool loadPurchase(qint64 purchaseId);
    QString remarkText() const;

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_edtRemark_textChanged();

private:
    Ui::KVSofaPurchaseRemarkDialog* ui;
};
