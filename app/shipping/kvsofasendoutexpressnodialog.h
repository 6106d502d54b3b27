#pragma once

#include <QDateTime>
#include <QDialog>

namespace Ui {
class KVSofaSendOutExpressNODialog;
}

/**
 * Asks for the courier (express) text and the send time of a send-out being shipped. It writes
 * nothing: on acceptance the opener reads expressInfo() and stores it.
 */
class KVSofaSendOutExpressNODialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSendOutExpressNODialog(QWidget *parent = nullptr);
    ~KVSofaSendOutExpressNODialog() override;

    /** Shows the express text and time stored with the send-out. */
    void setSendoutId(int sendoutId);
    QString expressInfo(QDateTime &time) const;

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_edtExpressNO_textChanged();

private:
    Ui::KVSofaSendOutExpressNODialog *ui;
};
