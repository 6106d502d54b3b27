/*
 * Defines the list of finished pieces and, through two static helpers, the columns and search that
 * the all-stock list shares. The constructor passes stockColumns to initList, and the public query
 * methods forward to queryGoods. A customer id set beforehand narrows the rows in addConditions
 * and changes what countedOrigins returns. Since both helpers serve two lists, a change to either
 * one alters both.
 */
#include "kvsofabackgoodslistforsendoutdialog.h"
#include "ui_kvsofabackgoodslistforsendoutdialog.h"

#include "kvpinyinhelper.h"

KVSofaBackGoodsListForSendoutDialog::KVSofaBackGoodsListForSendoutDialog(QWidget *parent)
    : KVSofaStockListBase(parent)
    , ui(new Ui::KVSofaBackGoodsListForSendoutDialog)
{
    ui->setupUi(this);
    initList({ ui->edtPinYin, ui->tableView, ui->cbShowDisableGoods, ui->lblPageNumber, ui->btnPrevPage,
                 ui->btnNextPage, ui->btnRefresh },
        stockColumns());
}

KVSofaStockListBase::Columns KVSofaBackGoodsListForSendoutDialog::stockColumns()
{
    Columns columns;
    // Positions run from 0 (f_id) to 28 (f_remark), and the headers and position lists below must
    // follow this order. They differ from those of the returned-goods list, which has the two
    // refund amounts and the earlier send-out number as well: f_goodsenable is 27 here and 29
    // there.
    columns.select = QStringLiteral(
        "gb.f_id, gb.f_sendoutid, gb.f_sendoutdetailid, DATE_FORMAT(gb.f_backtime, '%Y-%m-%d %H:%i:%s') AS f_backtime, "
        "gb.f_goodsno, gb.f_goodstypename, gb.f_goodsname, gb.f_princessdirection, pd.f_name AS f_princess, "
        "gb.f_width, gb.f_deepth, gb.f_number, gb.f_oldprices / 100 AS f_oldprices, gb.f_structureinfo, "
        "gb.f_reoutid, gb.f_reoutdetailid, c.f_name AS f_customername, c.f_tel, s.f_stylename, gb.f_styleid, "
        "gb.f_stylecolorid, so2.f_sendoutno AS f_sendoutnoafter, gb.f_color, gb2.f_goodsno AS f_goodsnoapartfrom, "
        "gb.f_apartfrom_backid, gb3.f_goodsno AS f_goodsnomergeto, gb.f_mergeto_backid, gb.f_goodsenable, "
        "gb.f_remark");
    columns.joins = QStringLiteral(
        "LEFT JOIN t_customers c ON c.f_id = gb.f_customerid LEFT JOIN t_sofastyles s ON s.f_id = gb.f_styleid "
        "LEFT JOIN t_sendouts so2 ON so2.f_id = gb.f_reoutid "
        "LEFT JOIN t_princessdirection pd ON pd.f_id = gb.f_princessdirection "
        "LEFT JOIN t_goodsback gb2 ON gb2.f_id = gb.f_apartfrom_backid "
        "LEFT JOIN t_goodsback gb3 ON gb3.f_id = gb.f_mergeto_backid");
    columns.headers = QStringList { QString(), QString(), QString(), tr("goods in time"), tr("goods no"),
        tr("goods type name"), tr("goods name"), QString(), tr("sofa princess direction"), tr("sofa width"),
        tr("sofa deepth"), tr("goods number"), tr("sell price"), tr("structure info"), QString(), QString(),
        tr("customer name"), tr("customer tel"), tr("style name"), QString(), QString(), tr("sendoutno after in"),
        QString(), tr("goodsno apart from"), QString(), tr("goodsno merge to"), QString(), QString(), tr("remark") };
    // Style name (18) and colour (22) are read but not listed here.
    columns.visible = { 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 16, 17, 21, 23, 25, 28 };
    // Goods number and sell price, the latter already divided by 100.
    columns.footer = { 11, 12 };
    columns.enabledColumn = 27;
    return columns;
}

KVSofaBackGoodsListForSendoutDialog::~KVSofaBackGoodsListForSendoutDialog() { delete ui; }

void KVSofaBackGoodsListForSendoutDialog::queryStockGoods(bool selectFirstRow, bool recount, bool firstPage)
{
    queryGoods(selectFirstRow, recount, firstPage);
}

void KVSofaBackGoodsListForSendoutDialog::refreshStockGoods() { queryGoods(false, true, false); }

// Only stores the id, so the rows change at the next query. Values below 1 mean no customer
// filter.
void KVSofaBackGoodsListForSendoutDialog::setCustomerId(int customerId) { m_customerId = customerId; }

QList<KVListCounts::Goods> KVSofaBackGoodsListForSendoutDialog::countedOrigins() const
{
    // One customer's pieces are only part of the FromOrders origin, so that origin would count too
    // many.
    if (m_customerId >= 1)
        return {};
    return { KVListCounts::Goods::FromOrders };
}

bool KVSofaBackGoodsListForSendoutDialog::addConditions(
    const QString &search, QStringList &conditions, QVariantList &values) const
{
    conditions << QStringLiteral("gb.f_orderid > 0");
    // This value must go in before those of the search: for customer 7 and the text 138 the values
    // are 7 and then four times %138%, in the order of the ? marks.
    if (m_customerId >= 1) {
        conditions << QStringLiteral("gb.f_customerid = ?");
        values << m_customerId;
    }
    return addStockSearch(search, conditions, values);
}

bool KVSofaBackGoodsListForSendoutDialog::addStockSearch(
    const QString &search, QStringList &conditions, QVariantList &values)
{
    // No condition is added for empty text, as a pattern of %% would drop rows whose joined names
    // are all NULL.
    if (search.isEmpty())
        return false;
    const QString pattern = QLatin1Char('%') + search + QLatin1Char('%');
    // The goods number is searched in both branches, since it may be typed with or without Chinese
    // characters. The parentheses keep the OR terms together as one condition beside the others.
    if (KVPinYinHelper::ContainChineseCharacters(search)) {
        conditions << QStringLiteral("(c.f_name LIKE ? OR s.f_stylename LIKE ? OR gb.f_goodsno LIKE ?)");
        values << pattern << pattern << pattern;
    } else {
        conditions << QStringLiteral(
            "(c.f_tel LIKE ? OR c.f_namepinyin LIKE ? OR s.f_stylenamepinyin LIKE ? OR gb.f_goodsno LIKE ?)");
        values << pattern << pattern << pattern << pattern;
    }
    return true;
}
