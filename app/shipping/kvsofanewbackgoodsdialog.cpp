/*
 * Books the return of one send-out line. setSendoutDetail loads the line into m_line and derives
 * the limits of the input fields from it. OK checks the amounts, asks for confirmation and passes
 * the line with the filled-in goods to KVSofaStock::returnLine. The fields hold whole yuan, while
 * the stored amounts are in hundredths, so values are divided by 100 on loading and multiplied by
 * 100 on saving.
 */
#include "kvsofanewbackgoodsdialog.h"
#include "ui_kvsofanewbackgoodsdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"
#include "kvwaitcursor.h"

#include <QLineEdit>

namespace {
const int kRemarkChars = 100;
}

KVSofaNewBackGoodsDialog::KVSofaNewBackGoodsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaNewBackGoodsDialog)
{
    ui->setupUi(this);
    ui->dtBackTime->setDateTime(KVClock::currentDateTime());
    if (QLineEdit *edit = ui->cmbGoodsName->lineEdit()) {
        edit->setMaxLength(50);
        edit->setPlaceholderText(tr("Goods Name less than 50 characters"));
    }
    // The name is filled in from the line and cannot be changed by the user.
    ui->cmbGoodsName->setEnabled(false);
    ui->edtStructureInfo->setReadOnly(true);
    KVSofaGlobal::limitPlainTextLength(kRemarkChars, ui->edtRemark, ui->lblRemarkChars);
    KVInputBehaviours::installEnterSaves(this, ui->btnOK);
}

KVSofaNewBackGoodsDialog::~KVSofaNewBackGoodsDialog() { delete ui; }

bool KVSofaNewBackGoodsDialog::setSendoutDetail(int detailId)
{
    // Cleared first, so that a failed load does not leave the previous line in place for OK to
    // return.
    m_line = KVSofaStock::ReturnLine();
    if (detailId < 1)
        return false;
    KVSofaStock::ReturnLine line;
    if (!KVSofaStock::loadReturnLine(detailId, line))
        return false;

    ui->lblCustomerName->setText(line.customerName);
    ui->lblSendoutNO->setText(line.sendoutNo);
    ui->edtGoodsTypeName->setText(line.goodsTypeName);
    // The text built from the goods record comes first; the name stored on the line is used when
    // there is no goods id or that text is empty.
    QString goodsName = line.goodsId > 0 ? KVDBGlobal::getGoodsColorSizeText(line.goodsId) : QString();
    if (goodsName.isEmpty())
        goodsName = line.goodsName;
    ui->cmbGoodsName->setCurrentText(goodsName);
    ui->edtStructureInfo->setText(line.structureInfo);
    ui->lblSofaStyleName->setText(line.styleName);

    // At most the shipped number can come back. A line of one piece is preset to 1; a line of 3
    // starts at 0, which OK refuses, so the user has to enter how many came back.
    ui->sbBackNumber->setMaximum(qMax(0, line.number));
    ui->sbBackNumber->setValue(line.number == 1 ? 1 : 0);
    // Whole yuan, the fraction dropped: refund and deduction never exceed what the line cost.
    const int oldYuan = line.prices / 100;
    ui->sbOldPrices->setValue(oldYuan);
    ui->sbBackMoney->setMaximum(oldYuan);
    ui->edtGoodsNO->setText(line.goodsNo + QStringLiteral("T"));

    m_line = line;
    ui->lblGoodsInfoBG->setText(line.color + KVSofaGlobal::sofaSizeText(line.width, line.deepth));

    const qint64 unpaid = KVDBGlobal::getCustomerUnpaidMoney(line.customerId, false);
    ui->lblSendOutPayAmount->setText(
        tr("Customer \"%1\" Sendout Left Money Pay:%2").arg(line.customerName).arg(unpaid / 100));
    // The deduction is limited by the line's price and by the customer's debt. With prices of
    // 123456 and 50000 unpaid, oldYuan is 1234 and the debt 500, so the maximum is 500. A negative
    // debt gives 0.
    ui->sbBackReceivableMoney->setMaximum(int(qMax<qint64>(0, qMin<qint64>(oldYuan, unpaid / 100))));
    return true;
}

void KVSofaNewBackGoodsDialog::on_btnOK_clicked()
{
    // The right to return is asked again here, since the line may have been returned while the
    // dialog was open.
    if (m_line.detailId <= 0 || m_line.sendoutId <= 0 || m_line.customerId <= 0
        || !KVDBGlobal::canReturnSendoutDetail(m_line.detailId))
        return;
    const int number = ui->sbBackNumber->value();
    if (number <= 0) {
        KVMessage::warning(this, tr("tip"), tr("input backgoods number please."));
        return;
    }
    // Widened to qint64 before the multiplication, so that large amounts do not overflow int.
    const qint64 deduction = qint64(ui->sbBackReceivableMoney->value()) * 100;
    const qint64 cash = qint64(ui->sbBackMoney->value()) * 100;
    const qint64 oldPrices = qint64(ui->sbOldPrices->value()) * 100;
    if (deduction == 0 && cash == 0) {
        KVMessage::warning(this, tr("tip"), tr("input back money or receivable money."));
        return;
    }
    // Each field may reach the full price by itself, so the sum needs its own check. A sum below
    // the price is allowed once the user confirms it.
    if (deduction + cash > oldPrices) {
        KVMessage::warning(this, tr("tip"), tr("receivable money and back money cannot more than old prices."));
        return;
    }
    if (deduction + cash != oldPrices
        && KVMessage::question(this, tr("confirm"),
               tr("receivable money and back money sum not same with old prices. continue?"))
            != QMessageBox::Yes)
        return;
    // The debt is read again, because it may have shrunk since it set the field's maximum.
    if (deduction > KVDBGlobal::getCustomerUnpaidMoney(m_line.customerId, false)) {
        KVMessage::warning(this, tr("tip"), tr("current customer receivable money cannot more than back money."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure back goods?")) != QMessageBox::Yes)
        return;

    KVWaitCursor wait;
    // Keeps a second click from booking the return twice. The button comes back only after Failed;
    // the other results close the dialog.
    ui->btnOK->setEnabled(false);
    // Starts from the values derived from the line; the entries of the form then replace the
    // fields set below.
    KVSofaStock::Goods goods = KVSofaStock::returnedGoods(m_line);
    goods.number = number;
    goods.oldPrices = int(oldPrices);
    goods.backMoney = int(cash);
    goods.receivableMoney = int(deduction);
    goods.goodsTypeName = ui->edtGoodsTypeName->text();
    goods.goodsName = ui->cmbGoodsName->currentText();
    goods.remark = ui->edtRemark->toPlainText().left(kRemarkChars);
    goods.backTime = ui->dtBackTime->dateTime();
    goods.structureInfo = ui->edtStructureInfo->text();
    goods.goodsNo = ui->edtGoodsNO->text();

    int newId = 0;
    const KVSofaStock::ReturnResult result = KVSofaStock::returnLine(m_line, goods, newId);
    // The normal cursor has to be back before a message box waits for the user.
    wait.setToDefaultCursor();
    switch (result) {
    // The return itself is done, so the dialog closes as for Done, after telling the user to enter
    // the deduction by hand.
    case KVSofaStock::ReturnResult::DoneDeductionLeft:
        KVMessage::warning(this, tr("tip"), tr("receivable money should make manual by receive money dialog."));
        close();
        break;
    case KVSofaStock::ReturnResult::Done:
        close();
        break;
    case KVSofaStock::ReturnResult::AlreadyReturned:
    case KVSofaStock::ReturnResult::WrongState:
        KVMessage::warning(this, tr("tip"), tr("the sendout detail has been changed by other user, back goods canceled."));
        close();
        break;
    case KVSofaStock::ReturnResult::Failed:
        // The error box was shown and nothing was written: the user may try again.
        ui->btnOK->setEnabled(true);
        break;
    }
}

void KVSofaNewBackGoodsDialog::on_btnCancel_clicked() { close(); }

void KVSofaNewBackGoodsDialog::on_edtRemark_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kRemarkChars, ui->edtRemark, ui->lblRemarkChars);
}
