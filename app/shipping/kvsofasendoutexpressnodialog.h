#pragma once

#include <QDateTime>
#include <QDialog>

namespace Ui {
class KVSofaSendOutExpressNODialog;
}

/**
 * Asks for the courier (express) text and the send time of a send-out being shipped. The dialog
 * writes nothing; shipSendout() asks and stores.
 */
class KVSofaSendOutExpressNODialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSendOutExpressNODialog(QWidget *parent = nullptr);
    ~KVSofaSendOutExpressNODialog() override;

    /** Shows the express text and time stored with the send-out. */
    void setSendoutId(int sendoutId);
    QString expressInfo(QDateTime &time) const;

    enum class Outcome { Shipped, Cancelled, Refused, Failed };
    /**
     * Ships the send-out as the list and the send-out form do: refuses one that cannot be shipped
     * (no customer, no line, cancelled or paid in full) with a warning, asks for the express text
     * and time and stores them. The check runs again when they are stored, for a send-out changed
     * on another workstation while the box was open (Refused, with the same warning). On Shipped
     * *expressNo receives the stored text. Failed: the error box was shown.
     */
    static Outcome shipSendout(int sendoutId, QWidget *parent, QString *expressNo = nullptr);

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_edtExpressNO_textChanged();

private:
    Ui::KVSofaSendOutExpressNODialog *ui;
};
