#pragma once

#include <QDialog>

namespace Ui {
class KVSofaOrderDetailEditDialog;
}
class KVSofaCustomerListDialog;

/**
 * Adds lines to a production order or edits one line: the customer, the chaise side and a remark.
 * A request for N pieces is stored as N lines of one piece that share one insert key, so that
 * their piecework rows are built together.
 */
class KVSofaOrderDetailEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KVSofaOrderDetailEditDialog(QWidget *parent = nullptr);
    ~KVSofaOrderDetailEditDialog() override;

    /** Line id 0 adds lines to the order; read-only leaves only the remark editable. */
    void setOrderDetail(int orderId, int lineId, bool bReadOnly);

private slots:
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_btnAddCustmoer_clicked();
    void on_edtRemark_textChanged();

private:
    bool saveLines(QString &errorText);

    Ui::KVSofaOrderDetailEditDialog *ui;
    int m_orderId = 0;
    int m_lineId = 0;
    KVSofaCustomerListDialog *m_customerList = nullptr;
};
