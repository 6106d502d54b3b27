/*
 * Defines the returned-goods list: what is read, how it is titled and how a search text becomes
 * SQL. The constructor collects the layout in a Columns value and passes it with the widgets to
 * initList; the public methods then forward to queryGoods. The select text, headers, visible,
 * footer and enabledColumn address columns by the same zero-based position, so inserting a column
 * means shifting the numbers after it in all of them.
 */
#include "kvsofabackgoodslistdialog.h"
#include "ui_kvsofabackgoodslistdialog.h"

#include "kvpinyinhelper.h"

KVSofaBackGoodsListDialog::KVSofaBackGoodsListDialog(QWidget *parent)
    : KVSofaStockListBase(parent)
    , ui(new Ui::KVSofaBackGoodsListDialog)
{
    ui->setupUi(this);
    Columns columns;
    // Positions run from 0 (f_id) to 31 (f_remark). Money is divided by 100 here, so a stored
    // 12350 is read as 123.5.
    columns.select = QStringLiteral(
        "gb.f_id, gb.f_sendoutid, gb.f_sendoutdetailid, DATE_FORMAT(gb.f_backtime, '%Y-%m-%d %H:%i:%s') AS f_backtime, "
        "gb.f_goodsno, gb.f_goodstypename, gb.f_goodsname, gb.f_princessdirection, pd.f_name AS f_princess, "
        "gb.f_width, gb.f_deepth, gb.f_number, gb.f_oldprices / 100 AS f_oldprices, "
        "gb.f_backmoney / 100 AS f_backmoney, gb.f_receivablemoney / 100 AS f_receivablemoney, "
        "gb.f_structureinfo, gb.f_reoutid, gb.f_reoutdetailid, c.f_name AS f_customername, c.f_tel, "
        "s.f_stylename, so.f_sendoutno AS f_sendoutnobefore, gb.f_styleid, gb.f_stylecolorid, "
        "so2.f_sendoutno AS f_sendoutnoafter, gb2.f_goodsno AS f_goodsnoapartfrom, gb.f_apartfrom_backid, "
        "gb3.f_goodsno AS f_goodsnomergeto, gb.f_mergeto_backid, gb.f_goodsenable, gb.f_color, gb.f_remark");
    // Left joins keep a return listed when it has no customer, style or later send-out. t_sendouts
    // is joined twice, as so through f_sendoutid and as so2 through f_reoutid; t_goodsback joins
    // itself to turn the split and merge ids into goods numbers.
    columns.joins = QStringLiteral(
        "LEFT JOIN t_customers c ON c.f_id = gb.f_customerid LEFT JOIN t_sofastyles s ON s.f_id = gb.f_styleid "
        "LEFT JOIN t_sendouts so ON so.f_id = gb.f_sendoutid LEFT JOIN t_sendouts so2 ON so2.f_id = gb.f_reoutid "
        "LEFT JOIN t_princessdirection pd ON pd.f_id = gb.f_princessdirection "
        "LEFT JOIN t_goodsback gb2 ON gb2.f_id = gb.f_apartfrom_backid "
        "LEFT JOIN t_goodsback gb3 ON gb3.f_id = gb.f_mergeto_backid");
    columns.headers = QStringList { QString(), QString(), QString(), tr("back goods time"), tr("goods no"),
        tr("back goods type name"), tr("back goods name"), QString(), tr("sofa princess direction"),
        tr("sofa width"), tr("sofa deepth"), tr("back goods number"), tr("old price"), tr("back cash money"),
        tr("back deduct pay money"), tr("structure info"), QString(), QString(), tr("customer name"),
        tr("customer tel"), tr("style name"), tr("sendoutno before back"), QString(), QString(),
        tr("sendoutno after back"), tr("goodsno apart from"), QString(), tr("goodsno merge to"), QString(),
        QString(), QString(), tr("remark") };
    // The style name at 20 has a title but is not listed here; positions with an empty title, such
    // as the ids at 22 and 23, are not listed either.
    columns.visible = { 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 21, 24, 25, 27, 31 };
    columns.footer = { 11, 12, 13, 14 };
    // Position of gb.f_goodsenable in the select text.
    columns.enabledColumn = 29;
    initList({ ui->edtPinYin, ui->tableView, ui->cbShowDisableGoods, ui->lblPageNumber, ui->btnPrevPage,
                 ui->btnNextPage, ui->btnRefresh },
        columns);
}

KVSofaBackGoodsListDialog::~KVSofaBackGoodsListDialog() { delete ui; }

void KVSofaBackGoodsListDialog::queryBackGoods(bool selectFirstRow, bool recount, bool firstPage)
{
    queryGoods(selectFirstRow, recount, firstPage);
}

void KVSofaBackGoodsListDialog::refreshBackGoods() { queryGoods(false, true, false); }

QList<KVListCounts::Goods> KVSofaBackGoodsListDialog::countedOrigins() const
{
    return { KVListCounts::Goods::Returned };
}

bool KVSofaBackGoodsListDialog::addConditions(const QString &search, QStringList &conditions, QVariantList &values) const
{
    // The finished-goods list asks for f_orderid > 0, so no row can be in both lists.
    conditions << QStringLiteral("gb.f_orderid = 0");
    if (search.isEmpty())
        return false;
    const QString pattern = QLatin1Char('%') + search + QLatin1Char('%');
    // Text with Chinese characters is matched against names; other text, such as 138 turned into
    // %138%, against phone and pinyin. Each branch appends as many values as it has ? marks.
    if (KVPinYinHelper::ContainChineseCharacters(search)) {
        conditions << QStringLiteral("(c.f_name LIKE ? OR s.f_stylename LIKE ?)");
        values << pattern << pattern;
    } else {
        conditions << QStringLiteral("(c.f_tel LIKE ? OR c.f_namepinyin LIKE ? OR s.f_stylenamepinyin LIKE ?)");
        values << pattern << pattern << pattern;
    }
    return true;
}
