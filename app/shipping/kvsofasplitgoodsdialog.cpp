#include "kvsofasplitgoodsdialog.h"
#include "ui_kvsofasplitgoodsdialog.h"

#include "kvdbglobal.h"
#include "kvdbtransaction.h"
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
    ui->btnOK->setEnabled(false);
    bool done = false;
    {
        // Both new items and the retirement land together: a stale list cannot split an item twice
        // or split one that a send-out line took in the meantime.
        KVDBTransaction tx;
        if (!tx.isOpen()) {
            KVDBGlobal::showSqlError(tx.lastError(), this);
        } else {
            int key1 = 0;
            int id1 = 0;
            int key2 = 0;
            int id2 = 0;
            bool retired = false;
            if (m_newForm1->insertNewGoods(key1, id1) && m_newForm2->insertNewGoods(key2, id2)
                && KVSofaStock::retireGoods(m_goodsId, 0, tr("[Has Been Splitted.]"), retired) && retired) {
                done = tx.commit();
                if (!done)
                    KVDBGlobal::showSqlError(tx.lastError(), this);
            }
        }
    }
    ui->btnOK->setEnabled(true);
    if (!done) {
        KVMessage::warning(this, tr("tip"), tr("Save Split Goods Failed."));
        return;
    }
    accept();
}

void KVSofaSplitGoodsDialog::on_btnCancel_clicked() { close(); }
