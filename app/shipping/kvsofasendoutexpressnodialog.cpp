/*
 * Asks for the courier text and send time of a send-out and hands them to KVSofaSendouts::ship().
 * shipSendout() drives the whole run: it checks the send-out, fills the dialog from the stored row
 * with setSendoutId(), runs it modally, reads both values with expressInfo() and turns the result
 * of ship() into an Outcome. The dialog's own slots only check the input and close it.
 */
#include "kvsofasendoutexpressnodialog.h"
#include "ui_kvsofasendoutexpressnodialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"
#include "kvsofasendouts.h"

#include <QSqlQuery>

KVSofaSendOutExpressNODialog::KVSofaSendOutExpressNODialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSendOutExpressNODialog)
{
    ui->setupUi(this);
    // The current time is a default: setSendoutId() replaces it when the send-out has a stored
    // time and leaves it when that column is null.
    ui->dtExpressTime->setDateTime(KVClock::currentDateTime());
    ui->edtExpressNO->setFocus();
}

KVSofaSendOutExpressNODialog::~KVSofaSendOutExpressNODialog() { delete ui; }

void KVSofaSendOutExpressNODialog::setSendoutId(int sendoutId)
{
    QSqlQuery q(KVDBGlobal::database());
    if (KVDBGlobal::execQuery(q, QStringLiteral("SELECT f_expressno, f_expresstime FROM t_sendouts WHERE f_id = ?"),
            { sendoutId }, false)
        && q.next()) {
        ui->edtExpressNO->setPlainText(q.value(0).toString());
        if (!q.value(1).isNull())
            ui->dtExpressTime->setDateTime(q.value(1).toDateTime());
        return;
    }
    // Reached when the query fails and also when no row has this id; both boxes then keep what
    // they held.
    KVDBGlobal::showQueryError(q, this);
}

QString KVSofaSendOutExpressNODialog::expressInfo(QDateTime &time) const
{
    time = ui->dtExpressTime->dateTime();
    return ui->edtExpressNO->toPlainText();
}

void KVSofaSendOutExpressNODialog::on_btnOK_clicked()
{
    if (ui->edtExpressNO->toPlainText().isEmpty()) {
        KVMessage::warning(this, tr("tip"), tr("Please Input Express No."));
        return;
    }
    accept();
}

void KVSofaSendOutExpressNODialog::on_btnCancel_clicked() { reject(); }

void KVSofaSendOutExpressNODialog::on_edtExpressNO_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(100, ui->edtExpressNO, ui->lblExpressChars);
}

KVSofaSendOutExpressNODialog::Outcome KVSofaSendOutExpressNODialog::shipSendout(
    int sendoutId, QWidget *parent, QString *expressNo)
{
    const QString refusal = tr("Cannot sendout sendout.may be have none detail.");
    if (!KVDBGlobal::sendoutHasDetails(sendoutId)) {
        KVMessage::warning(parent, tr("tip"), refusal);
        return Outcome::Refused;
    }
    KVSofaSendOutExpressNODialog express(parent);
    express.setSendoutId(sendoutId);
    if (express.exec() != QDialog::Accepted)
        return Outcome::Cancelled;
    QDateTime sendTime;
    // Read in its own statement, because expressInfo() fills sendTime through its reference;
    // inside the ship() call the arguments could be evaluated in either order.
    const QString text = express.expressInfo(sendTime);
    switch (KVSofaSendouts::ship(sendoutId, text, sendTime)) {
    case KVSofaSendouts::Result::Done:
        if (expressNo)
            *expressNo = text;
        return Outcome::Shipped;
    case KVSofaSendouts::Result::WrongState:
    case KVSofaSendouts::Result::Vanished:
        KVMessage::warning(parent, tr("tip"), refusal);
        return Outcome::Refused;
    default:
        return Outcome::Failed;
    }
}
