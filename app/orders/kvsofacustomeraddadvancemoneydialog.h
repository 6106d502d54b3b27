#pragma once

#include <QDialog>

namespace Ui {
class KVSofaCustomerAddAdvanceMoneyDialog;
}
class KVSofaCustomerListDialog;

/** The entry form of customer advance money: a payment in advance or a manual deduction. */
class KVSofaCustomerAddAdvanceMoneyDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaCustomerAddAdvanceMoneyDialog(QWidget* parent = nullptr);
    ~KVSofaCustomerAddAdvanceMoneyDialog() override;

    void resetForm();
    KVSofaCustomerListDialog* customerList() const { return m_customerList; }

public slots:
    void onSystemCustomerChanged();
    void onCustomerChanged(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_spinBoxAmount_valueChanged(double value);
    void on_edtRemark_textChanged();
    void on_btnHelp_clicked();
    void on_btnAddAdvanceMoney_clicked();
    void on_dtPurchase_dateTimeChanged(const QDateTime& dateTime);

private:
    Ui::KVSofaCustomerAddAdvanceMoneyDialog* ui;
    KVSofaCustomerListDialog* m_customerList = nullptr;
    // Until the user picks a time, a booking is dated when it is made, not when the form was reset.
    bool m_timeChosen = false;
};
