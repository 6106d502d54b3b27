/*
 * Merges two stock items in three steps: the caller passes the first item to setGoods, the user
 * picks the second from a popup list, and OK hands both ids and the new item to
 * KVSofaStock::mergeGoods. Three copies of the same form show the first item, the chosen target
 * and the item to be made. m_firstId and m_targetId carry the choice between these steps, and both
 * must be set and differ before anything is written.
 */
#include "kvsofamergegoodsdialog.h"
#include "ui_kvsofamergegoodsdialog.h"

#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvsofaallbackgoodslistdialog.h"
#include "kvsofagoodsinfoformergesplitdialog.h"
#include "kvsofastock.h"

KVSofaMergeGoodsDialog::KVSofaMergeGoodsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaMergeGoodsDialog)
{
    ui->setupUi(this);
    const QColor orange(166, 125, 0); // darkened from (255, 192, 0) for contrast on the light dialog
    const QColor red(255, 0, 0);
    m_firstForm = KVSofaGoodsInfoForMergeSplitDialog::addToRow(this, ui->layoutTop, tr("Old goods info 1"), orange);
    m_targetForm = KVSofaGoodsInfoForMergeSplitDialog::addToRow(this, ui->layoutTop, tr("Old goods info 2"), orange);
    m_newForm = KVSofaGoodsInfoForMergeSplitDialog::addToRow(this, ui->layoutTop, tr("Target goods info To Merge"), red);

    m_targetList = new KVSofaAllBackGoodsListDialog(this);
    m_targetList->setGeometry(0, 0, 600, 500);
    m_targetList->setOnlyEnabledGoods(true);
    ui->cmbTargetGoodsList->setPopupWidget(m_targetList, { 4, 6, 13 });
    connect(m_targetList, &KVSofaStockListBase::sigCurrentItemChanged, ui->cmbTargetGoodsList,
        &KVWidgetPopupCombox::onCurrentItemChanged);
    connect(ui->cmbTargetGoodsList, QOverload<int>::of(&KVWidgetPopupCombox::kvCurrentIndexChanged), this,
        &KVSofaMergeGoodsDialog::onTargetGoodsChanged);
    m_targetList->setOnlyEnabledGoods(true);
}

KVSofaMergeGoodsDialog::~KVSofaMergeGoodsDialog() { delete ui; }

void KVSofaMergeGoodsDialog::setGoods(int goodsId)
{
    // Id 0 puts the target form into its mode without loading an item. The exclusion is set before
    // the refresh, so the reloaded list already leaves out the first item, which cannot be merged
    // with itself.
    m_firstId = goodsId;
    m_firstForm->setGoodsId(goodsId, KVSofaGoodsInfoForMergeSplitDialog::MergeOld);
    m_targetForm->setGoodsId(0, KVSofaGoodsInfoForMergeSplitDialog::MergeOld);
    m_targetList->setExcludedGoodsId(goodsId);
    m_targetList->refreshAllGoods();
}

void KVSofaMergeGoodsDialog::onTargetGoodsChanged(int)
{
    const int id = ui->cmbTargetGoodsList->getCurrentModelData(0).toInt();
    // Anything that is not a positive id becomes 0, which on_btnOK_clicked refuses as no target.
    m_targetId = id > 0 ? id : 0;
    // The target is loaded twice: as the editable copy that becomes the new item, and read-only
    // for comparison.
    m_newForm->setGoodsId(m_targetId, KVSofaGoodsInfoForMergeSplitDialog::MergeNew);
    m_targetForm->setGoodsId(m_targetId, KVSofaGoodsInfoForMergeSplitDialog::MergeOld);
}

void KVSofaMergeGoodsDialog::on_btnOK_clicked()
{
    if (m_firstId <= 0 || m_targetId <= 0 || m_firstId == m_targetId) {
        KVMessage::warning(this, tr("tip"), tr("Select Target Goods Before Merge."));
        return;
    }
    if (!m_newForm->validateInput())
        return;
    const QString state = QStringLiteral("SELECT f_goodsenable = 1 AND f_mergeto_backid = 0 AND f_reoutid = 0 AS ok "
                                         "FROM t_goodsback WHERE f_id = ?");
    // Both rows are read from the database at this point, because another user may have sold,
    // merged or disabled an item since the lists were loaded. A result other than 1 for either
    // item stops the merge.
    if (KVDBGlobal::getSQLIntValue(state, QStringLiteral("ok"), 0, { m_firstId }) != 1
        || KVDBGlobal::getSQLIntValue(state, QStringLiteral("ok"), 0, { m_targetId }) != 1) {
        KVMessage::warning(this, tr("tip"), tr("Save Merge Goods Failed Because Goods is Disabled."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure merge this Goods?")) != QMessageBox::Yes)
        return;

    KVSofaStock::Goods merged;
    ui->btnOK->setEnabled(false);
    // newGoods returns false when the form makes no item. That counts as Failed, and mergeGoods is
    // then not called.
    const KVSofaStock::RegroupResult result = m_newForm->newGoods(merged)
        ? KVSofaStock::mergeGoods(m_firstId, m_targetId, merged, tr("[Has Been Merged.]"))
        : KVSofaStock::RegroupResult::Failed;
    ui->btnOK->setEnabled(true);
    if (result == KVSofaStock::RegroupResult::Unavailable) {
        KVMessage::warning(this, tr("tip"), tr("Save Merge Goods Failed Because Goods is Disabled."));
        return;
    }
    if (result != KVSofaStock::RegroupResult::Done) {
        KVMessage::warning(this, tr("tip"), tr("Save Merge Goods Failed."));
        return;
    }
    accept();
}

void KVSofaMergeGoodsDialog::on_btnCancel_clicked() { close(); }
