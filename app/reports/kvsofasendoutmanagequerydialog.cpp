/*
 * Turns each statistic button of a send-out report page into one SQL statement and shows its rows
 * in an embedded grid. A button slot takes the date range and picked ids it uses, builds the
 * statement with amounts converted from fen to yuan, and passes it to KVSofaQueryFrame::show with
 * the titles and footer columns. The express statistic also carries a tag and a hidden id, which
 * let a double click on a row open that send-out in the editor. The two picker lists are reloaded
 * when KVSofaGlobal signals a change.
 */
#include "kvsofasendoutmanagequerydialog.h"
#include "ui_kvsofasendoutmanagequerydialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaglobal.h"
#include "kvsofaqueryframe.h"
#include "kvsofasendoutneweditdialog.h"
#include "kvsofasqltablequerydialog.h"
#include "kvsofastylelistdialog.h"

namespace {
// Goods count unless their send-out was cancelled or the line was taken back.
const char kCountedLines[] = "so.f_state<>5 and l.f_backgoodsbackid=0";
// Passed to the grid with the express statement and returned by its double-click signal, which
// tells onTableViewDoubleClicked that column 0 holds a send-out id.
const char kExpressTag[] = "Tag_SendoutExpress";
} // namespace

KVSofaSendoutManageQueryDialog::KVSofaSendoutManageQueryDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSendoutManageQueryDialog)
{
    // Besides creating the widgets, setupUi connects the on_..._clicked slots by object name, so a
    // button in the form and its slot have to be renamed together.
    ui->setupUi(this);
    // Created without a parent; the layout it is added to next gives it one. It has to exist
    // before embedTable and before the double-click connection below.
    m_table = new KVSofaSqlTableQueryDialog(nullptr);
    KVSofaQueryFrame::embedTable(ui->layoutTable, m_table);
    KVSofaQueryFrame::initDates(ui->dtStart, ui->dtEnd, ui->cmbQuickTime);
    KVSofaQueryFrame::styleClearButton(ui->btnClearCombox);
    ui->btnHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/sendoutmanagequery.html"));

    m_styleList = KVSofaQueryFrame::attachStylePicker(this, ui->cmbStyle);
    m_customerList = KVSofaQueryFrame::attachCustomerPicker(this, ui->cmbCustomer);
    // The pickers load their lists once when attached, so these two signals are what brings later
    // customer and style changes into them.
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_CustomerChanged, this,
        &KVSofaSendoutManageQueryDialog::onSystemCustomerChanged);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SofaStylesChanged, this,
        &KVSofaSendoutManageQueryDialog::onSystemSofaStyleChanged);
    connect(m_table, &KVSofaSqlTableQueryDialog::sigTableViewDoubleClicked, this,
        &KVSofaSendoutManageQueryDialog::onTableViewDoubleClicked);
}

KVSofaSendoutManageQueryDialog::~KVSofaSendoutManageQueryDialog()
{
    // Deleting a child widget removes it from its parent, so the QDialog destructor does not
    // delete the grid and the lists a second time.
    delete m_table;
    delete m_styleList;
    delete m_customerList;
    delete ui;
}

void KVSofaSendoutManageQueryDialog::keyPressEvent(QKeyEvent* event)
{
    // When this returns true the key goes no further. QDialog::keyPressEvent would answer Escape
    // by rejecting the dialog, which hides it.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

void KVSofaSendoutManageQueryDialog::onSystemCustomerChanged()
{
    if (m_customerList)
        m_customerList->refreshCustomers();
}

void KVSofaSendoutManageQueryDialog::onSystemSofaStyleChanged()
{
    if (m_styleList)
        m_styleList->refreshStylesNotify();
}

QString KVSofaSendoutManageQueryDialog::range(const QString& column) const
{
    // The date edits are read at the moment of the call, so a changed date takes effect with the
    // next statistic that is requested.
    return KVSofaQueryFrame::dateCondition(column, ui->dtStart, ui->dtEnd);
}

// Returns a fragment to append to an existing condition, such as " and cu.f_id=7", or an empty
// string when no customer is picked. The statement must use the alias cu for t_customers. The
// slots append it to the ON clause of an inner join, where it filters rows just as a WHERE would.
QString KVSofaSendoutManageQueryDialog::customerCondition() const
{
    const int customerId = KVSofaQueryFrame::pickedId(ui->cmbCustomer);
    return customerId > 0 ? QStringLiteral(" and cu.f_id=%1").arg(customerId) : QString();
}

void KVSofaSendoutManageQueryDialog::on_btnClearCombox_clicked()
{
    // With index -1 pickedId returns 0, which the statistics read as no restriction. The grid
    // keeps its rows until the next query.
    ui->cmbStyle->setCurrentIndex(-1);
    ui->cmbCustomer->setCurrentIndex(-1);
}

// Ranks style and colour pairs by pieces sent out in the date range; the pickers play no part. The
// lines are summed per pair first and the names joined afterwards. Pairs with a sum of zero or
// less drop out, and so do pairs without a row in t_sofastyles or t_stylecolors, because the joins
// are inner joins.
void KVSofaSendoutManageQueryDialog::on_btnStyleSendoutRanking_clicked()
{
    // The ids at the end of the order by settle ties. The grid runs the statement anew for each
    // page, and without a fixed order among equal numbers a row could appear on two pages or on
    // none.
    const QString sql = QStringLiteral(
        "select s.f_stylename, c.f_color, g.f_number, %1, '' from ("
        "select l.f_styleid, l.f_stylecolorid, sum(l.f_number) as f_number, sum(l.f_prices) as f_prices "
        "from t_sendoutdetail l inner join t_sendouts so on so.f_id=l.f_sendoutid "
        "where %2 and %3 group by l.f_styleid, l.f_stylecolorid having sum(l.f_number)>0) g "
        "inner join t_sofastyles s on s.f_id=g.f_styleid "
        "inner join t_stylecolors c on c.f_id=g.f_stylecolorid "
        "order by g.f_number desc, g.f_styleid, g.f_stylecolorid")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("g.f_prices")),
                                QLatin1String(kCountedLines), range(QStringLiteral("so.f_addtime")));
    // The empty last title belongs to the '' column of the select. The grid stretches its last
    // column, so this one takes up the spare width. Footer columns count from 0: 2 is the number
    // and 3 the price.
    KVSofaQueryFrame::show(ui->btnStyleSendoutRanking, m_table,
        { tr("style name"), tr("style color"), tr("sofa number"), tr("prices"), QString() }, { 2, 3 }, sql);
}

// The same ranking with one row per customer. The join on t_stylecolors adds no column to the
// result, but it leaves out lines whose colour has no row there, as the style ranking does.
void KVSofaSendoutManageQueryDialog::on_btnCustomerSendoutRanking_clicked()
{
    const QString sql = QStringLiteral(
        "select cu.f_name, g.f_number, %1, '' from ("
        "select so.f_customerid, sum(l.f_number) as f_number, sum(l.f_prices) as f_prices "
        "from t_sendoutdetail l inner join t_sendouts so on so.f_id=l.f_sendoutid "
        "inner join t_stylecolors c on c.f_id=l.f_stylecolorid "
        "where %2 and %3 group by so.f_customerid having sum(l.f_number)>0) g "
        "inner join t_customers cu on cu.f_id=g.f_customerid "
        "order by g.f_number desc, g.f_customerid")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("g.f_prices")),
                                QLatin1String(kCountedLines), range(QStringLiteral("so.f_addtime")));
    KVSofaQueryFrame::show(ui->btnCustomerSendoutRanking, m_table,
        { tr("customer name"), tr("sofa number"), tr("prices"), QString() }, { 1, 2 }, sql);
}

// Counts the pieces sent out in the date range, narrowed by the pickers. The level of grouping
// depends on them: a style alone gives one row per colour, summed over the customers, while the
// other choices give one row per customer, style and colour.
void KVSofaSendoutManageQueryDialog::on_btnQuerySendout_clicked()
{
    m_table->clearHiddenColumns();
    const int styleId = KVSofaQueryFrame::pickedId(ui->cmbStyle);
    const int customerId = KVSofaQueryFrame::pickedId(ui->cmbCustomer);
    const QString counted = QLatin1String(kCountedLines) + QStringLiteral(" and ") + range(QStringLiteral("so.f_addtime"));
    const QString prices = KVSofaQueryFrame::yuan(QStringLiteral("g.f_prices"));
    // A picked style without a customer, say style 5: if customer 7 took 2 pieces of a colour and
    // customer 8 took 3, this branch shows one row with 5, where the statement further down would
    // show two rows.
    if (styleId > 0 && customerId <= 0) {
        const QString sql = QStringLiteral(
            "select s.f_stylename, c.f_color, g.f_number, %1, '' from ("
            "select l.f_styleid, l.f_stylecolorid, sum(l.f_number) as f_number, sum(l.f_prices) as f_prices "
            "from t_sendoutdetail l inner join t_sendouts so on so.f_id=l.f_sendoutid "
            "where %2 and l.f_styleid=%3 group by l.f_styleid, l.f_stylecolorid having sum(l.f_number)>0) g "
            "left join t_sofastyles s on s.f_id=g.f_styleid "
            "left join t_stylecolors c on c.f_id=g.f_stylecolorid "
            "order by g.f_number desc, g.f_stylecolorid")
                                .arg(prices, counted)
                                .arg(styleId);
        KVSofaQueryFrame::show(ui->btnQuerySendout, m_table,
            { tr("style name"), tr("style color"), tr("sofa number"), tr("prices"), QString() }, { 2, 3 }, sql);
        return;
    }
    // Both restrictions go inside the grouped subquery, so other lines are dropped before the
    // summing. Customer 7 with style 5 adds " and so.f_customerid=7 and l.f_styleid=5"; with
    // neither picked just the date range and the counted lines remain.
    QString conditions = counted;
    if (customerId > 0)
        conditions += QStringLiteral(" and so.f_customerid=%1").arg(customerId);
    if (styleId > 0)
        conditions += QStringLiteral(" and l.f_styleid=%1").arg(styleId);
    // Styles and colours are left joined, so a group still appears, with an empty name, when its
    // style or colour row is missing. The customer is an inner join, so a group without a customer
    // row does not appear.
    const QString sql = QStringLiteral(
        "select cu.f_name, s.f_stylename, c.f_color, g.f_number, %1, '' from ("
        "select so.f_customerid, l.f_styleid, l.f_stylecolorid, sum(l.f_number) as f_number, "
        "sum(l.f_prices) as f_prices from t_sendoutdetail l inner join t_sendouts so on so.f_id=l.f_sendoutid "
        "where %2 group by so.f_customerid, l.f_styleid, l.f_stylecolorid having sum(l.f_number)>0) g "
        "inner join t_customers cu on cu.f_id=g.f_customerid "
        "left join t_sofastyles s on s.f_id=g.f_styleid "
        "left join t_stylecolors c on c.f_id=g.f_stylecolorid "
        "order by g.f_number desc, g.f_customerid, g.f_styleid, g.f_stylecolorid")
                            .arg(prices, conditions);
    KVSofaQueryFrame::show(ui->btnQuerySendout, m_table,
        { tr("customer name"), tr("style name"), tr("style color"), tr("sofa number"), tr("prices"), QString() },
        { 3, 4 }, sql);
}

// Adds up the money received per day and customer, newest day first. Two receipts of 5000 and 2500
// fen from one customer on the same day become one row with 75.00.
void KVSofaSendoutManageQueryDialog::on_btnQueryRecvMoney_clicked()
{
    // The place markers are filled by number, not by position: %3, the date range, stands before
    // %2, the customer condition. The range works on the raw f_addtime, and date() is applied just
    // for the grouping.
    const QString sql = QStringLiteral(
        "select g.f_day, cu.f_name, %1, '' from ("
        "select date(r.f_addtime) as f_day, r.f_customerid, sum(r.f_recvmoney) as f_money "
        "from t_sendoutrecvmoney r where %3 group by date(r.f_addtime), r.f_customerid) g "
        "inner join t_customers cu on cu.f_id=g.f_customerid%2 "
        "order by g.f_day desc, g.f_customerid")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("g.f_money")), customerCondition(),
                                range(QStringLiteral("r.f_addtime")));
    KVSofaQueryFrame::show(ui->btnQueryRecvMoney, m_table,
        { tr("recvmoney time"), tr("customer name"), tr("recv money amount"), QString() }, { 2 }, sql);
}

// Shows per day and customer the money paid back, the receivable money taken off, and their total.
// The sums stay in fen until the outer select, so the third amount is converted from the exact
// total and not from two rounded values.
void KVSofaSendoutManageQueryDialog::on_btnQueryGoodsBackMoney_clicked()
{
    const QString sql = QStringLiteral(
        "select b.f_day, cu.f_name, %1, %2, %3, '' from ("
        "select date(g.f_backtime) as f_day, g.f_customerid, sum(g.f_backmoney) as f_back, "
        "sum(g.f_receivablemoney) as f_receivable from t_goodsback g where %5 "
        "group by date(g.f_backtime), g.f_customerid) b "
        "inner join t_customers cu on cu.f_id=b.f_customerid%4 "
        "order by b.f_day desc, b.f_customerid")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("b.f_back")),
                                KVSofaQueryFrame::yuan(QStringLiteral("b.f_receivable")),
                                KVSofaQueryFrame::yuan(QStringLiteral("b.f_back+b.f_receivable")),
                                customerCondition(), range(QStringLiteral("g.f_backtime")));
    KVSofaQueryFrame::show(ui->btnQueryGoodsBackMoney, m_table,
        { tr("backmoney time"), tr("customer name"), tr("back money amount"), tr("back receivablemoney amount"),
            tr("total back money amount"), QString() },
        { 2, 3, 4 }, sql);
}

// Adds up what each customer still owes. The date edits are not used, so the result covers open
// amounts of whatever age; send-outs with state 5 are left out, as in kCountedLines.
void KVSofaSendoutManageQueryDialog::on_btnQueryReceivableMoney_clicked()
{
    const QString sql = QStringLiteral(
        "select cu.f_name, %1, '' from ("
        "select so.f_customerid, sum(so.f_moneyleft) as f_left from t_sendouts so "
        "where so.f_moneyleft>0 and so.f_state<>5 group by so.f_customerid) g "
        "inner join t_customers cu on cu.f_id=g.f_customerid%2 "
        "order by g.f_left desc, g.f_customerid")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("g.f_left")), customerCondition());
    KVSofaQueryFrame::show(ui->btnQueryReceivableMoney, m_table,
        { tr("customer name"), tr("receivable money amount"), QString() }, { 1 }, sql);
}

// Lists single send-outs without grouping, by the day they were shipped and then by id, newest
// first. A send-out whose f_expresstime is null fails the range comparison and does not appear.
void KVSofaSendoutManageQueryDialog::on_btnQuerySendoutExpress_clicked()
{
    const QString sql = QStringLiteral(
        "select so.f_id, date(so.f_expresstime), so.f_expressno, so.f_sendoutno, cu.f_name, %1, %2, %3, "
        "so.f_remark, so.f_recvaddress, '' from t_sendouts so "
        "inner join t_customers cu on cu.f_id=so.f_customerid%4 "
        "where %5 order by date(so.f_expresstime) desc, so.f_id desc")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("so.f_prices")),
                                KVSofaQueryFrame::yuan(QStringLiteral("so.f_moneyreceive")),
                                KVSofaQueryFrame::yuan(QStringLiteral("so.f_moneyleft")), customerCondition(),
                                range(QStringLiteral("so.f_expresstime")));
    // Column 0 is hidden but must stay the send-out id, since the double-click slot reads it from
    // there. Adding a column in front of the amounts would also move the footer columns 5, 6 and
    // 7.
    KVSofaQueryFrame::show(ui->btnQuerySendoutExpress, m_table,
        { QStringLiteral("id"), tr("express time"), tr("express no"), tr("sendout no"), tr("customer name"),
            tr("sendout prices"), tr("money receive"), tr("money left"), tr("remark"), tr("recv address"),
            QString() },
        { 5, 6, 7 }, sql, QLatin1String(kExpressTag), { 0 });
}

void KVSofaSendoutManageQueryDialog::on_btnCustomerAdvanceMoneyQuery_clicked()
{
    // Each customer's newest row carries the balance; no date condition.
    const QString sql = QStringLiteral(
        "select cu.f_name, %1, '' from t_customer_advancemoney a "
        "inner join (select f_customerid, max(f_id) as f_lastid from t_customer_advancemoney group by f_customerid) "
        "latest on latest.f_lastid=a.f_id "
        "inner join t_customers cu on cu.f_id=a.f_customerid%2 "
        "where a.f_advancemoneycount>0 order by a.f_advancemoneycount desc, a.f_customerid")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("a.f_advancemoneycount")), customerCondition());
    KVSofaQueryFrame::show(ui->btnCustomerAdvanceMoneyQuery, m_table,
        { tr("customer name"), tr("advance money left"), QString() }, { 1 }, sql);
}

// Opens the editor for a double-clicked send-out. Other statistics arrive here with an empty tag
// and are ignored, because their column 0 holds a name or a day and not an id.
void KVSofaSendoutManageQueryDialog::onTableViewDoubleClicked(
    const KVQRowBkclrSqlQueryModel* model, QModelIndex index, QString strTag)
{
    if (!model || !index.isValid() || strTag != QLatin1String(kExpressTag))
        return;
    // The editor changes and ships send-outs: it needs more than this page does.
    if (!KVDBGlobal::hasPower(QStringLiteral("sendgoodsmanager"))) {
        KVMessage::warning(this, tr("tip"), tr("you has no power to do this."));
        return;
    }
    // The id is taken from column 0 of the clicked row, whichever column was hit. A hidden column
    // is still part of the model, so its data can be read.
    const int sendoutId = model->index(index.row(), 0).data(Qt::DisplayRole).toInt();
    KVSofaSendOutNewEditDialog editor(this);
    editor.setSendoutId(sendoutId);
    editor.exec();
}
