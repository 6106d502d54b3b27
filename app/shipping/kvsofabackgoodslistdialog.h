#pragma once

#include "kvsofastocklistbase.h"

namespace Ui {
class KVSofaBackGoodsListDialog;
}

/**
 * The paged list of returned goods in stock (t_goodsback rows without an order) with the money of
 * each return: the "back goods manager" page, the drop-down of the send-out line editor and one
 * list of the goods picker. Column 0 is the stock id.
 */
class KVSofaBackGoodsListDialog : public KVSofaStockListBase {
    Q_OBJECT
public:
    explicit KVSofaBackGoodsListDialog(QWidget *parent = nullptr);
    ~KVSofaBackGoodsListDialog() override;

    void queryBackGoods(bool selectFirstRow, bool recount, bool firstPage);
    void refreshBackGoods();

protected:
    bool addConditions(const QString &search, QStringList &conditions, QVariantList &values) const override;
    QList<KVListCounts::Goods> countedOrigins() const override;

private:
    Ui::KVSofaBackGoodsListDialog *ui;
};
