#pragma once

#include <QDialog>

namespace Ui {
class KVSofaSendOutNewEditDialog;
}
class KVSofaCustomerListDialog;
class KVSofaSendOutDetailListDialog;

/**
 * The form of one send-out: number, customer, addresses, express number, remark and money, with
 * its lines below. Without an id it opens the logged-in user's unfinished send-out.
 */
class KVSofaSendOutNewEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSendOutNewEditDialog(QWidget *parent = nullptr);
    ~KVSofaSendOutNewEditDialog() override;

    void setSendoutId(int sendoutId);
    /** For openers outside the send-out page (such as the send-out query): checks the send-out
     *  permission, then edits the send-out modally. False when the permission is missing. */
    static bool editFromOutside(int sendoutId, QWidget *parent);
    int sendoutId() const { return m_sendoutId; }
    KVSofaSendOutDetailListDialog *detailList() const { return m_detailList; }

public slots:
    void RefreshNewSendOut();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onCustomerChanged(int index);
    void onSendoutMoneyChanged(int sendoutId);
    void on_edtExpressNo_textChanged();
    void on_edtRecvAddress_textChanged();
    void on_btnOK_clicked();
    void on_btnSavePrint_clicked();
    void on_btnSendOut_clicked();
    void on_btnReceiveLeftMoney_clicked();

private:
    bool saveSendout();
    /** Money figures and the state's buttons from the stored send-out; typed fields stay. */
    void refreshFigures();
    void showFigures(qint64 pricesFen, qint64 receivedFen, qint64 leftFen, int state);
    void connectCustomerBox(bool on);

    Ui::KVSofaSendOutNewEditDialog *ui;
    int m_sendoutId = 0;
    bool m_loading = false;
    KVSofaSendOutDetailListDialog *m_detailList = nullptr;
    KVSofaCustomerListDialog *m_customers = nullptr;
};
