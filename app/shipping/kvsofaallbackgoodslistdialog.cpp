/*
 * Backs the pop-up list of all stock by giving the shared list base its widgets, the
 * finished-goods column set and the SQL condition that leaves one item out. The public query
 * methods end in the base's queryGoods. Both overrides read m_excludedGoodsId, so
 * setExcludedGoodsId has to come before the query that should honour it.
 */
#include "kvsofaallbackgoodslistdialog.h"
#include "ui_kvsofaallbackgoodslistdialog.h"

#include "kvsofabackgoodslistforsendoutdialog.h"

KVSofaAllBackGoodsListDialog::KVSofaAllBackGoodsListDialog(QWidget *parent)
    : KVSofaStockListBase(parent)
    , ui(new Ui::KVSofaAllBackGoodsListDialog)
{
    ui->setupUi(this);
    Columns columns = KVSofaBackGoodsListForSendoutDialog::stockColumns();
    columns.menuAndDoubleClick = false;
    initList({ ui->edtPinYin, ui->tableView, ui->cbShowDisableGoods, ui->lblPageNumber, ui->btnPrevPage,
                 ui->btnNextPage, ui->btnRefresh },
        columns);
}

KVSofaAllBackGoodsListDialog::~KVSofaAllBackGoodsListDialog() { delete ui; }

void KVSofaAllBackGoodsListDialog::queryAllGoods(bool selectFirstRow, bool recount, bool firstPage)
{
    queryGoods(selectFirstRow, recount, firstPage);
}

void KVSofaAllBackGoodsListDialog::refreshAllGoods() { queryGoods(false, true, false); }

void KVSofaAllBackGoodsListDialog::setExcludedGoodsId(int goodsId) { m_excludedGoodsId = goodsId; }

QList<KVListCounts::Goods> KVSofaAllBackGoodsListDialog::countedOrigins() const
{
    // Three whole origins would still include the left-out item, so none is named while one is
    // set.
    if (m_excludedGoodsId > 0)
        return {};
    return { KVListCounts::Goods::Returned, KVListCounts::Goods::FromOrders, KVListCounts::Goods::Other };
}

bool KVSofaAllBackGoodsListDialog::addConditions(
    const QString &search, QStringList &conditions, QVariantList &values) const
{
    if (m_excludedGoodsId > 0) {
        // Condition and value are appended together because each ? takes the value at its own
        // position.
        conditions << QStringLiteral("gb.f_id <> ?");
        values << m_excludedGoodsId;
    }
    return KVSofaBackGoodsListForSendoutDialog::addStockSearch(search, conditions, values);
}
