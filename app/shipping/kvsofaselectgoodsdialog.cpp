/*
 * Shows two stock lists in one dialog, one visible at a time, and hands the id of the chosen item
 * to the caller. Both lists are loaded in the constructor, and setListKind merely switches which
 * box is visible. Their signals end in chooseRow, which remembers the id, or in
 * chooseByDoubleClick, which also accepts the dialog. Both write the shared m_selectedId, so the
 * latest choice from either list counts.
 */
#include "kvsofaselectgoodsdialog.h"
#include "ui_kvsofaselectgoodsdialog.h"

#include "kvsofabackgoodslistdialog.h"
#include "kvsofabackgoodslistforsendoutdialog.h"

#include <QHBoxLayout>

namespace {
// Puts a list into a plain box without margins. The layout makes the list a child of the box, so
// hiding the box hides the list and deleting it deletes the list.
QWidget *wrap(QWidget *parent, QWidget *list)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    return box;
}
} // namespace

KVSofaSelectGoodsDialog::KVSofaSelectGoodsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSelectGoodsDialog)
{
    ui->setupUi(this);
    m_backGoods = new KVSofaBackGoodsListDialog(this);
    m_goods = new KVSofaBackGoodsListForSendoutDialog(this);
    m_backGoodsBox = wrap(this, m_backGoods);
    m_goodsBox = wrap(this, m_goods);
    ui->layoutTop->addWidget(m_backGoodsBox);
    ui->layoutTop->addWidget(m_goodsBox);

    m_backGoods->setContextMenuEnabled(true);
    m_backGoods->setOnlyEnabledGoods(true);
    m_backGoods->refreshBackGoods();
    m_goods->setContextMenuEnabled(true);
    m_goods->setOnlyEnabledGoods(true);
    m_goods->refreshStockGoods();

    // Only now: the rows the lists made current while loading are not a choice of the user.
    connect(m_backGoods, &KVSofaBackGoodsListDialog::sigBackGoodsDoubleClicked, this,
        &KVSofaSelectGoodsDialog::onBackGoodsDoubleClicked);
    connect(m_goods, &KVSofaBackGoodsListForSendoutDialog::sigBackGoodsDoubleClicked, this,
        &KVSofaSelectGoodsDialog::onGoodsDoubleClicked);
    connect(m_backGoods, &KVSofaBackGoodsListDialog::sigCurrentItemChanged, this,
        &KVSofaSelectGoodsDialog::onBackGoodsCurrentItemChanged);
    connect(m_goods, &KVSofaBackGoodsListForSendoutDialog::sigCurrentItemChanged, this,
        &KVSofaSelectGoodsDialog::onGoodsCurrentItemChanged);
    // Starts with the returned goods; a caller that wants the other list calls setListKind(false)
    // before showing the dialog.
    setListKind(true);
}

KVSofaSelectGoodsDialog::~KVSofaSelectGoodsDialog() { delete ui; }

void KVSofaSelectGoodsDialog::setListKind(bool returnedGoods)
{
    m_returnedGoods = returnedGoods;
    m_backGoodsBox->setVisible(returnedGoods);
    m_goodsBox->setVisible(!returnedGoods);
}

void KVSofaSelectGoodsDialog::on_btnOK_clicked()
{
    // Without a chosen item OK does nothing and the dialog stays open.
    if (m_selectedId > 0)
        accept();
}

void KVSofaSelectGoodsDialog::on_btnCancel_clicked() { reject(); }

void KVSofaSelectGoodsDialog::onBackGoodsDoubleClicked(QAbstractItemModel *pModel, QModelIndex index)
{
    chooseByDoubleClick(pModel, index);
}

void KVSofaSelectGoodsDialog::onGoodsDoubleClicked(QAbstractItemModel *pModel, QModelIndex index)
{
    chooseByDoubleClick(pModel, index);
}

void KVSofaSelectGoodsDialog::onBackGoodsCurrentItemChanged(QAbstractItemModel *pModel, int nRow)
{
    chooseRow(pModel, nRow);
}

void KVSofaSelectGoodsDialog::onGoodsCurrentItemChanged(QAbstractItemModel *pModel, int nRow)
{
    chooseRow(pModel, nRow);
}

void KVSofaSelectGoodsDialog::chooseByDoubleClick(QAbstractItemModel *model, const QModelIndex &index)
{
    if (!model || !index.isValid())
        return;
    // Column 0 of the clicked row holds the item's id, whichever column was clicked.
    m_selectedId = model->index(index.row(), 0).data().toInt();
    accept();
}

void KVSofaSelectGoodsDialog::chooseRow(QAbstractItemModel *model, int row)
{
    // A change to no row (-1) keeps the earlier choice.
    if (model && row >= 0)
        m_selectedId = model->index(row, 0).data().toInt();
}
