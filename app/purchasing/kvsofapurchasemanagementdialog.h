#pragma once

#include <QDialog>

namespace Ui {
class KVSofaPurchaseManagementDialog;
}
class QSplitter;
class KVSofaNewPurchaseDialog;
class KVSofaPurchaseAccountListDialog;

/** The purchase page of the work area: the new-purchase form beside the purchase list. */
class KVSofaPurchaseManagementDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaPurchaseManagementDialog(QWidget* parent = nullptr);
    ~KVSofaPurchaseManagementDialog() override;

    /** Rebuilds the purchase-type drop-down of the form, after the types were edited. */
    void refreshPurchaseTypes();

    KVSofaNewPurchaseDialog* purchaseForm() const { return m_form; }
    KVSofaPurchaseAccountListDialog* purchaseList() const { return m_list; }

signals:
    void sigExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::KVSofaPurchaseManagementDialog* ui;
    QSplitter* m_splitter = nullptr;
    KVSofaNewPurchaseDialog* m_form = nullptr;
    KVSofaPurchaseAccountListDialog* m_list = nullptr;
};
