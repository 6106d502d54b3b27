/*
 * Declares the dialog that takes a payment for a send-out. Call setSendoutId first: it fills the
 * members that the button slots calculate with and check.
 */
#pragma once

#include <QDialog>

namespace Ui {
class KVSofaSendoutRecvMoneyDialog;
}

/** Books one receipt (with an optional discount) against a send-out waiting for payment. */
class KVSofaSendoutRecvMoneyDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSendoutRecvMoneyDialog(QWidget *parent = nullptr);
    ~KVSofaSendoutRecvMoneyDialog() override;

    void setSendoutId(int sendoutId);

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_btnSetLeftMoney_clicked();
    void on_btnSetLeftMoneyFree_clicked();
    void on_sbRecvMoney_valueChanged(double value);
    void on_cmbPaymentType_currentIndexChanged(int index);
    void on_sbFreeMoney_valueChanged(double value);

private:
    void updateTodayReceipts();

    Ui::KVSofaSendoutRecvMoneyDialog *ui;
    int m_sendoutId = 0;
    int m_customerId = 0;
    /* Money left in fen as setSendoutId read it; it may be negative and is not refreshed while the
       dialog is open. */
    qint64 m_moneyLeftFen = 0;
    QString m_customerName;
};
