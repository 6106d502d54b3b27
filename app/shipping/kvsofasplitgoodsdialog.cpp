/*
 * Shows the old item beside two forms for the new ones, and on OK collects both and hands them to
 * KVSofaStock::splitGoods(), which stores them and retires the old item in one transaction.
 * setGoods() has to come first, because without an id the OK button does nothing.
 */
#include "kvsofasplitgoodsdialog.h"
#include "ui_kvsofasplitgoodsdialog.h"

#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvsofagoodsinfoformergesplitdialog.h"
#include "kvsofastock.h"

KVSofaSplitGoodsDialog::KVSofaSplitGoodsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSplitGoodsDialog)
{
    ui->setupUi(this);
    const QColor orange(166, 125, 0); // darkened from (255, 192, 0) for contrast on the light dialog
    const QColor red(255, 0, 0);
    m_oldForm = KVSofaGoodsInfoForMergeSplitDialog::addToRow(this, ui->layoutTop, tr("old goods info"), orange);
    m_newForm1 = KVSofaGoodsInfoForMergeSplitDialog::addToRow(this, ui->layoutTop, tr("Split new 1 goods info"), red);
    m_newForm2 = KVSofaGoodsInfoForMergeSplitDialog::addToRow(this, ui->layoutTop, tr("Split new 2 goods info"), red);
}

KVSofaSplitGoodsDialog::~KVSofaSplitGoodsDialog() { delete ui; }

// All three forms start from the same item; the role passed along tells each one which part it
// plays.
void KVSofaSplitGoodsDialog::setGoods(int goodsId)
{
    m_goodsId = goodsId;
    m_oldForm->setGoodsId(goodsId, KVSofaGoodsInfoForMergeSplitDialog::SplitOld);
    m_newForm1->setGoodsId(goodsId, KVSofaGoodsInfoForMergeSplitDialog::SplitNew1);
    m_newForm2->setGoodsId(goodsId, KVSofaGoodsInfoForMergeSplitDialog::SplitNew2);
}

void KVSofaSplitGoodsDialog::on_btnOK_clicked()
{
    if (m_goodsId <= 0 || !m_newForm1->validateInput() || !m_newForm2->validateInput())
        return;
    if (KVMessage::question(this, tr("confirm"), tr("are you sure Split this Goods?")) != QMessageBox::Yes)
        return;
    KVSofaStock::Goods first;
    KVSofaStock::Goods second;
    ui->btnOK->setEnabled(false);
    // Evaluated from left to right: if either form cannot deliver its goods, splitGoods() is not
    // called and nothing is stored.
    const bool done = m_newForm1->newGoods(first) && m_newForm2->newGoods(second)
        && KVSofaStock::splitGoods(m_goodsId, first, second, tr("[Has Been Splitted.]"))
            == KVSofaStock::RegroupResult::Done;
    ui->btnOK->setEnabled(true);
    // The dialog stays open with its input, so that the user can correct it or try again.
    if (!done) {
        KVMessage::warning(this, tr("tip"), tr("Save Split Goods Failed."));
        return;
    }
    accept();
}

void KVSofaSplitGoodsDialog::on_btnCancel_clicked() { close(); }
