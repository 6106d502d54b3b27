#pragma once

#include "kvsofastocklistbase.h"

namespace Ui {
class KVSofaAllBackGoodsListDialog;
}

/**
 * The paged list of every stock item, finished pieces and returned goods alike, with one item
 * left out: the pop-up where the merge dialog picks the item to merge with. No context menu.
 */
class KVSofaAllBackGoodsListDialog : public KVSofaStockListBase {
    Q_OBJECT
public:
    explicit KVSofaAllBackGoodsListDialog(QWidget *parent = nullptr);
    ~KVSofaAllBackGoodsListDialog() override;

    void queryAllGoods(bool selectFirstRow, bool recount, bool firstPage);
    void refreshAllGoods();
    /** The item never listed; 0 for none. */
    void setExcludedGoodsId(int goodsId);

protected:
    bool addConditions(const QString &search, QStringList &conditions, QVariantList &values) const override;
    QList<KVListCounts::Goods> countedOrigins() const override;

private:
    Ui::KVSofaAllBackGoodsListDialog *ui;
    int m_excludedGoodsId = 0;
};
