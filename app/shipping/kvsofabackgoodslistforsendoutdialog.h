#pragma once

#include "kvsofastocklistbase.h"

namespace Ui {
class KVSofaBackGoodsListForSendoutDialog;
}

/**
 * The paged list of finished production pieces in stock (t_goodsback rows of an order): the
 * "unsend goods list" page, the drop-down of the send-out line editor and one list of the goods
 * picker. Column 0 is the stock id; the line editor reads the columns of its choice by number.
 */
class KVSofaBackGoodsListForSendoutDialog : public KVSofaStockListBase {
    Q_OBJECT
public:
    explicit KVSofaBackGoodsListForSendoutDialog(QWidget *parent = nullptr);
    ~KVSofaBackGoodsListForSendoutDialog() override;

    void queryStockGoods(bool selectFirstRow, bool recount, bool firstPage);
    void refreshStockGoods();
    /** Only this customer's pieces; 0 for every customer. */
    void setCustomerId(int customerId);

    /** The 29 columns of finished-goods stock, also those of the all-stock list. */
    static Columns stockColumns();
    /** The search on customer, style and goods number of both lists; true when there is text. */
    static bool addStockSearch(const QString &search, QStringList &conditions, QVariantList &values);

protected:
    bool addConditions(const QString &search, QStringList &conditions, QVariantList &values) const override;
    QList<KVListCounts::Goods> countedOrigins() const override;

private:
    Ui::KVSofaBackGoodsListForSendoutDialog *ui;
    int m_customerId = 0;
};
