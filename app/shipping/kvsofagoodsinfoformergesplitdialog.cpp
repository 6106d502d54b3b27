/*
 * Shows one stock item in a form and, in the split and merge modes, turns the edited form into a
 * new stock record. setGoodsId loads the item, keeps it in m_goods as the template, fills the
 * fields and lets applyMode lock or unlock them. The owner then calls validateInput and, if it
 * passes, newGoods, which lays the field values over the template. newGoods does not validate by
 * itself and does not write to the database.
 */
#include "kvsofagoodsinfoformergesplitdialog.h"
#include "ui_kvsofagoodsinfoformergesplitdialog.h"

#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Shared by the limit while typing and the final cut in newGoods, so both agree.
const int kRemarkChars = 100;
}

KVSofaGoodsInfoForMergeSplitDialog::KVSofaGoodsInfoForMergeSplitDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaGoodsInfoForMergeSplitDialog)
{
    ui->setupUi(this);
    // A combo box has a line edit only while it is editable, hence the test.
    if (QLineEdit *edit = ui->cmbGoodsName->lineEdit()) {
        edit->setMaxLength(50);
        edit->setPlaceholderText(tr("Goods Name less than 50 characters"));
    }
    KVDBGlobal::fillPrincessDirectionCombo(ui->cmbPrincessDirection, true, false, 0);
    KVSofaGlobal::limitPlainTextLength(kRemarkChars, ui->edtRemark, ui->lblRemarkChars);
    applyMode();
}

// Builds a form inside a margin-free container and adds that to the row. The container is created
// as a child of owner and the form as a child of the container, so Qt's parent chain deletes them.
KVSofaGoodsInfoForMergeSplitDialog *KVSofaGoodsInfoForMergeSplitDialog::addToRow(
    QWidget *owner, QBoxLayout *row, const QString &header, const QColor &colour)
{
    auto *container = new QWidget(owner);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *form = new KVSofaGoodsInfoForMergeSplitDialog(container);
    // Clears the dialog's window flag so that the form is laid out as a plain child. keyPressEvent
    // depends on this, since isWindow is then false.
    form->setWindowFlags(Qt::Widget);
    form->setHeaderStyle(header, colour, 12);
    layout->addWidget(form);
    row->addWidget(container);
    return form;
}

KVSofaGoodsInfoForMergeSplitDialog::~KVSofaGoodsInfoForMergeSplitDialog() { delete ui; }

void KVSofaGoodsInfoForMergeSplitDialog::setHeaderStyle(const QString &text, const QColor &colour, int pointSize)
{
    ui->lblHeaderInfo->setText(text);
    // Red at 12 points gives "color: rgb(255, 0, 0);font: 12pt".
    ui->lblHeaderInfo->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);font: %4pt")
                                         .arg(colour.red())
                                         .arg(colour.green())
                                         .arg(colour.blue())
                                         .arg(pointSize));
}

void KVSofaGoodsInfoForMergeSplitDialog::setGoodsId(int goodsId, int mode)
{
    m_goodsId = goodsId;
    m_mode = mode;
    KVSofaStock::Goods goods;
    // The fields are filled only after a successful load; the mode is applied in either case.
    if (goodsId >= 1 && KVSofaStock::loadGoods(goodsId, goods)) {
        m_goods = goods;
        // The suffix marks the new piece's number: item A100 split in two becomes A100C1 and
        // A100C2, and a merge result based on it A100H. Other modes show the number unchanged.
        QString suffix;
        if (mode == SplitNew1)
            suffix = QStringLiteral("C1");
        else if (mode == SplitNew2)
            suffix = QStringLiteral("C2");
        else if (mode == MergeNew)
            suffix = QStringLiteral("H");
        ui->dtBackTime->setDateTime(goods.backTime);
        ui->lblCustomerName->setText(goods.customerName);
        ui->edtGoodsNO->setText(goods.goodsNo + suffix);
        ui->lblSofaStyleName->setText(goods.styleName + QLatin1Char(' ') + goods.styleColorName + goods.color);
        KVDBGlobal::fillPrincessDirectionCombo(ui->cmbPrincessDirection, true, false, goods.princessDirection);
        ui->sbWidth->setValue(goods.width);
        ui->sbDeepth->setValue(goods.deepth);
        ui->edtGoodsTypeName->setText(goods.goodsTypeName);
        ui->cmbGoodsName->setCurrentText(goods.goodsName);
        // A form always stands for a single piece, whatever number the loaded record has;
        // applyMode keeps this field read-only.
        ui->sbBackNumber->setValue(1);
        // Dividing by 100.0 rather than 100 keeps the fraction for rounding. The form holds whole
        // units, so a stored 123450 is shown as 1235 and newGoods returns 123500.
        ui->sbOldPrices->setValue(KVGlobal::doubleToInt(goods.oldPrices / 100.0));
        ui->edtStructureInfo->setText(goods.structureInfo);
        ui->edtRemark->setPlainText(goods.remark);
    }
    applyMode();
}

void KVSofaGoodsInfoForMergeSplitDialog::applyMode()
{
    const bool editable = m_mode == SplitNew1 || m_mode == SplitNew2 || m_mode == MergeNew;
    ui->dtBackTime->setReadOnly(!editable);
    ui->sbWidth->setReadOnly(!editable);
    ui->sbDeepth->setReadOnly(!editable);
    ui->edtGoodsTypeName->setReadOnly(!editable);
    ui->sbOldPrices->setReadOnly(!editable);
    ui->edtStructureInfo->setReadOnly(!editable);
    ui->edtRemark->setReadOnly(!editable);
    // QComboBox has no read-only state, so the two combo boxes are disabled instead.
    ui->cmbPrincessDirection->setEnabled(editable);
    ui->cmbGoodsName->setEnabled(editable);
    // Fixed in every mode: the number carries the suffix set by setGoodsId, and newGoods takes it
    // from this field.
    ui->edtGoodsNO->setReadOnly(true);
    ui->sbBackNumber->setReadOnly(true);
}

// Stops at the first failing field, warns and puts the focus there, so the user meets one message
// at a time. Goods name, type name and sizes are not checked.
bool KVSofaGoodsInfoForMergeSplitDialog::validateInput()
{
    // An entry whose data is 0 or less counts as no choice, even though it has a valid index.
    if (ui->cmbPrincessDirection->currentIndex() < 0 || ui->cmbPrincessDirection->currentData().toInt() <= 0) {
        KVMessage::warning(this, tr("tip"), tr("please select a Pricess Direction color."));
        ui->cmbPrincessDirection->setFocus();
        return false;
    }
    if (ui->sbOldPrices->value() <= 0) {
        KVMessage::warning(this, tr("tip"), tr("Input Goods Prices Please."));
        ui->sbOldPrices->setFocus();
        return false;
    }
    if (ui->edtStructureInfo->text().trimmed().isEmpty()) {
        KVMessage::warning(this, tr("tip"), tr("Input Structure Information Please."));
        ui->edtStructureInfo->setFocus();
        return false;
    }
    return true;
}

bool KVSofaGoodsInfoForMergeSplitDialog::newGoods(KVSofaStock::Goods &goods) const
{
    // A template without a customer, or an item only shown, is never inserted.
    if (m_goods.customerId < 1 || m_goodsId < 1 || m_mode == MergeOld)
        return false;
    // Starting from the template carries over what the form cannot edit, such as the customer. On
    // the false return above, the caller's object is left untouched.
    goods = m_goods;
    goods.id = 0;
    goods.princessDirection = ui->cmbPrincessDirection->currentData().toInt();
    goods.number = ui->sbBackNumber->value();
    goods.oldPrices = ui->sbOldPrices->value() * 100;
    // The refund amounts belong to the source record; copying them would count the same money
    // again for the new piece.
    goods.backMoney = 0;
    goods.receivableMoney = 0;
    goods.goodsTypeName = ui->edtGoodsTypeName->text();
    goods.goodsName = ui->cmbGoodsName->currentText();
    // Cuts once more, so the record keeps to the limit whatever the text box holds.
    goods.remark = ui->edtRemark->toPlainText().left(kRemarkChars);
    goods.backTime = ui->dtBackTime->dateTime();
    goods.structureInfo = ui->edtStructureInfo->text();
    goods.width = ui->sbWidth->value();
    goods.deepth = ui->sbDeepth->value();
    goods.goodsNo = ui->edtGoodsNO->text();
    // Set explicitly, as the template may carry another value.
    goods.goodsEnable = 1;
    // Only a split piece points back to its source; a merge result gets 0.
    goods.apartFromId = (m_mode == SplitNew1 || m_mode == SplitNew2) ? m_goodsId : 0;
    goods.mergeToId = 0;
    return true;
}

void KVSofaGoodsInfoForMergeSplitDialog::on_edtRemark_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kRemarkChars, ui->edtRemark, ui->lblRemarkChars);
}

void KVSofaGoodsInfoForMergeSplitDialog::keyPressEvent(QKeyEvent *event)
{
    // Inside the split or merge window, Escape and Enter belong to that window: the form itself
    // must never close and leave a gap.
    if (!isWindow()) {
        // Key events count as accepted by default, so ignore is what lets Qt pass the key on to
        // the parent widget.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
