/*
 * Turns a date range and three picker boxes into SQL statements and shows each result in one
 * embedded table. The constructor wires the form, the pickers and the global change signals; after
 * that each query button reads the boxes it needs, builds its statement and passes it to
 * KVSofaQueryFrame::show with one title per selected column. The order counts filter on the
 * order's state and adding time, while the two piecework queries filter on the work's completion
 * time and ignore the state. The shared condition texts name the table aliases o, d and w, so a
 * statement must keep these aliases to use them.
 */
#include "kvsofaordermanagequerydialog.h"
#include "ui_kvsofaordermanagequerydialog.h"

#include "kvinputbehaviours.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaglobal.h"
#include "kvsofaqueryframe.h"
#include "kvsofasqltablequerydialog.h"
#include "kvsofastafflistdialog.h"
#include "kvsofastylelistdialog.h"

namespace {
// Orders count while in progress, part complete or complete; never while edited or cancelled.
const char kCountedOrders[] = "o.f_state in (2,3,4)";
} // namespace

KVSofaOrderManageQueryDialog::KVSofaOrderManageQueryDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaOrderManageQueryDialog)
{
    // Must come first: it creates the widgets used below and connects the on_<widget>_<signal>
    // slots by name.
    ui->setupUi(this);
    m_table = new KVSofaSqlTableQueryDialog(nullptr);
    KVSofaQueryFrame::embedTable(ui->layoutTable, m_table);
    // Runs before the connection below, so index changes made while the boxes are set up do not
    // reach onQuikTimeChanged.
    KVSofaQueryFrame::initDates(ui->dtStart, ui->dtEnd, ui->cmbQuickTime, false);
    connect(ui->cmbQuickTime, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &KVSofaOrderManageQueryDialog::onQuikTimeChanged);
    KVSofaQueryFrame::styleClearButton(ui->btnClear);
    ui->btnHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/ordermanagequery.html"));

    // The pickers are in place before the global signals are connected, so a change signal finds
    // its list ready to refresh.
    m_styleList = KVSofaQueryFrame::attachStylePicker(this, ui->cmbStyle);
    m_customerList = KVSofaQueryFrame::attachCustomerPicker(this, ui->cmbCustomer);
    m_staffList = KVSofaQueryFrame::attachPicker(ui->cmbStaff, new KVSofaStaffListDialog(this), { 1, 11 }, true);
    m_staffList->reloadStaffs();
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_CustomerChanged, this,
        &KVSofaOrderManageQueryDialog::onSystemCustomerChanged);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SofaStylesChanged, this,
        &KVSofaOrderManageQueryDialog::onSystemSofaStyleChanged);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_StaffsChanged, this,
        &KVSofaOrderManageQueryDialog::onSystemStaffsChanged);
}

KVSofaOrderManageQueryDialog::~KVSofaOrderManageQueryDialog()
{
    // The lists are deleted by hand while the combo boxes they were attached to still exist.
    // Deleting a QObject also removes it from its parent, so the base destructor does not delete
    // it a second time. The ui object goes last and holds only pointers; the widgets themselves
    // belong to the dialog.
    delete m_table;
    delete m_styleList;
    delete m_customerList;
    delete m_staffList;
    delete ui;
}

void KVSofaOrderManageQueryDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog answers Escape by rejecting itself, which would hide this page, so a key swallowed
    // here must not reach the base class.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

void KVSofaOrderManageQueryDialog::onSystemCustomerChanged()
{
    if (m_customerList)
        m_customerList->refreshCustomers();
}

void KVSofaOrderManageQueryDialog::onSystemSofaStyleChanged()
{
    if (m_styleList)
        m_styleList->refreshStylesNotify();
}

void KVSofaOrderManageQueryDialog::onSystemStaffsChanged()
{
    if (m_staffList)
        m_staffList->reloadStaffs();
}

void KVSofaOrderManageQueryDialog::onQuikTimeChanged(int nIndex)
{
    // The index is not needed because applyQuickTime is given the box itself, along with the two
    // date edits to work on.
    Q_UNUSED(nIndex)
    KVSofaQueryFrame::applyQuickTime(ui->cmbQuickTime, ui->dtStart, ui->dtEnd);
}

QString KVSofaOrderManageQueryDialog::range(const QString& column) const
{
    // The column must carry the alias used in the calling statement, such as o.f_addtime or
    // w.f_workcompletetime, because the text goes unchanged into its where clause.
    return KVSofaQueryFrame::dateCondition(column, ui->dtStart, ui->dtEnd);
}

void KVSofaOrderManageQueryDialog::on_btnClear_clicked()
{
    // Index -1 means no entry is chosen. The dates and the table stay as they are until a query
    // button is pressed.
    ui->cmbStyle->setCurrentIndex(-1);
    ui->cmbCustomer->setCurrentIndex(-1);
    ui->cmbStaff->setCurrentIndex(-1);
}

void KVSofaOrderManageQueryDialog::on_btnStyleOrderRanking_clicked()
{
    // The inner select groups by ids, so two styles sharing a name keep separate rows; details of
    // 2 and 5 for one style and colour give a single row of 7. Names are joined afterwards with
    // left joins, so a total survives when its style or colour row is gone. The ids at the end of
    // the sort give equal totals a fixed order. The picker boxes do not narrow this ranking.
    const QString sql = QStringLiteral(
        "select s.f_stylename, c.f_color, g.f_number, '' from ("
        "select o.f_styleid, o.f_stylecolorid, sum(d.f_number) as f_number from t_orders o "
        "inner join t_orderdetail d on d.f_orderid=o.f_id "
        "where %1 and %2 group by o.f_styleid, o.f_stylecolorid having sum(d.f_number)>0) g "
        "left join t_sofastyles s on s.f_id=g.f_styleid "
        "left join t_stylecolors c on c.f_id=g.f_stylecolorid "
        "order by g.f_number desc, g.f_styleid, g.f_stylecolorid")
                            .arg(QLatin1String(kCountedOrders), range(QStringLiteral("o.f_addtime")));
    KVSofaQueryFrame::show(ui->btnStyleOrderRanking, m_table,
        { tr("style name"), tr("style color"), tr("sofa number"), QString() }, { 2 }, sql);
}

void KVSofaOrderManageQueryDialog::on_btnCustomerOrderRanking_clicked()
{
    // The customer is taken from the order detail, not from the order, so one order can add to the
    // totals of several customers.
    const QString sql = QStringLiteral(
        "select cu.f_name, g.f_number, '' from ("
        "select d.f_customerid, sum(d.f_number) as f_number from t_orderdetail d "
        "inner join t_orders o on o.f_id=d.f_orderid "
        "where %1 and %2 group by d.f_customerid having sum(d.f_number)>0) g "
        "left join t_customers cu on cu.f_id=g.f_customerid "
        "order by g.f_number desc, g.f_customerid")
                            .arg(QLatin1String(kCountedOrders), range(QStringLiteral("o.f_addtime")));
    KVSofaQueryFrame::show(ui->btnCustomerOrderRanking, m_table,
        { tr("customer name"), tr("sofa number"), QString() }, { 1 }, sql);
}

void KVSofaOrderManageQueryDialog::on_btnQueryPieceRanking_clicked()
{
    const int styleId = KVSofaQueryFrame::pickedId(ui->cmbStyle);
    // The text starts with " and" because it is appended directly to the join condition on
    // t_orders; without a chosen style it is empty and the join stays as it is.
    const QString styleCondition = styleId > 0 ? QStringLiteral(" and o.f_styleid=%1").arg(styleId) : QString();
    // count(*) counts work rows per style, worker and work type, whatever their amounts. The inner
    // joins leave out work whose detail, order, style, worker or type no longer exists.
    const QString sql = QStringLiteral(
        "select s.f_stylename, wt.f_name, st.f_username, g.f_count, '' from ("
        "select o.f_styleid, w.f_staffid, w.f_worktypeid, count(*) as f_count from t_orderdetailwork w "
        "inner join t_orderdetail d on d.f_id=w.f_orderdetailid "
        "inner join t_orders o on o.f_id=w.f_orderid%1 "
        "where %2 group by o.f_styleid, w.f_staffid, w.f_worktypeid) g "
        "inner join t_sofastyles s on s.f_id=g.f_styleid "
        "inner join t_staffs st on st.f_id=g.f_staffid "
        "inner join t_worktype wt on wt.f_id=g.f_worktypeid "
        "order by s.f_stylename, wt.f_id, wt.f_name, g.f_count desc, s.f_id, st.f_id")
                            .arg(styleCondition, range(QStringLiteral("w.f_workcompletetime")));
    KVSofaQueryFrame::show(ui->btnQueryPieceRanking, m_table,
        { tr("sofa style name"), tr("work type"), tr("staff name"), tr("piecework count"), QString() }, { 3 },
        sql);
    // Columns 0 and 1 are style name and work type. The statement sorts by these first, so equal
    // values stand in neighbouring rows; changing that order would break up the spans.
    m_table->setTableSpans({ 0, 1 });
}

void KVSofaOrderManageQueryDialog::on_btnStaffPieceWorkQuery_clicked()
{
    const int staffId = KVSofaQueryFrame::pickedId(ui->cmbStaff);
    const int styleId = KVSofaQueryFrame::pickedId(ui->cmbStyle);
    QString conditions = range(QStringLiteral("w.f_workcompletetime"));
    // An id of zero or below counts as no choice and adds no condition, so with both boxes empty
    // the date range alone decides.
    if (staffId > 0)
        conditions += QStringLiteral(" and w.f_staffid=%1").arg(staffId);
    if (styleId > 0)
        conditions += QStringLiteral(" and o.f_styleid=%1").arg(styleId);
    // Lists single work rows, newest first, without grouping. Left joins keep a row whose
    // references are gone, but a chosen style still drops rows without an order, since their
    // f_styleid is null. Titles and the positions 8 and 9, work number and work price, follow the
    // select order, so a new column must be added in both places.
    const QString sql = QStringLiteral(
        "select st.f_username, w.f_workcompletetime, o.f_orderno, d.f_detailno, s.f_stylename, "
        "pd.f_name as f_direction, cu.f_name as f_customer, wt.f_name as f_worktype, %1, %2, m.f_month, '' "
        "from t_orderdetailwork w "
        "left join t_staffs st on st.f_id=w.f_staffid "
        "left join t_orders o on o.f_id=w.f_orderid "
        "left join t_orderdetail d on d.f_id=w.f_orderdetailid "
        "left join t_sofastyles s on s.f_id=o.f_styleid "
        "left join t_princessdirection pd on pd.f_id=d.f_princessdirection "
        "left join t_customers cu on cu.f_id=d.f_customerid "
        "left join t_worktype wt on wt.f_id=w.f_worktypeid "
        "left join t_staffsalarymonth m on m.f_id=w.f_monthid "
        "where %3 order by w.f_workcompletetime desc, w.f_id desc")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("w.f_worknumber")),
                                KVSofaQueryFrame::yuan(QStringLiteral("w.f_workprice")), conditions);
    KVSofaQueryFrame::show(ui->btnStaffPieceWorkQuery, m_table,
        { tr("staff name"), tr("complete time"), tr("order no"), tr("order detail no"), tr("style name"),
            tr("princessdirection name"), tr("customer name"), tr("work type"), tr("work number"),
            tr("work price"), tr("piece work salary month"), QString() },
        { 8, 9 }, sql);
}

void KVSofaOrderManageQueryDialog::on_btnQuery_clicked()
{
    const int styleId = KVSofaQueryFrame::pickedId(ui->cmbStyle);
    const int customerId = KVSofaQueryFrame::pickedId(ui->cmbCustomer);
    const QString counted = QLatin1String(kCountedOrders) + QStringLiteral(" and ")
        + range(QStringLiteral("o.f_addtime"));
    // A style without a customer is broken down by colour, width and depth. Every other choice
    // falls through to the breakdown by customer, style and colour: style 7 alone ends here, style
    // 7 with customer 4 does not.
    if (styleId > 0 && customerId <= 0) {
        // The two arg calls run one after the other, so the text of counted must not contain a
        // place marker of its own, or the style id could land in it.
        const QString sql = QStringLiteral(
            "select s.f_stylename, c.f_color, g.f_width, g.f_deepth, g.f_number, '' from ("
            "select o.f_styleid, o.f_stylecolorid, o.f_width, o.f_deepth, sum(d.f_number) as f_number "
            "from t_orders o inner join t_orderdetail d on d.f_orderid=o.f_id "
            "where %1 and o.f_styleid=%2 group by o.f_styleid, o.f_stylecolorid, o.f_width, o.f_deepth "
            "having sum(d.f_number)>0) g "
            "left join t_sofastyles s on s.f_id=g.f_styleid "
            "left join t_stylecolors c on c.f_id=g.f_stylecolorid "
            "order by g.f_number desc, g.f_stylecolorid, g.f_width, g.f_deepth")
                                .arg(counted)
                                .arg(styleId);
        KVSofaQueryFrame::show(ui->btnQuery, m_table,
            { tr("style name"), tr("style color"), tr("style width"), tr("style deepth"), tr("sofa number"),
                QString() },
            { 4 }, sql);
        return;
    }
    QString conditions = counted;
    if (customerId > 0)
        conditions += QStringLiteral(" and d.f_customerid=%1").arg(customerId);
    // Reached with a style only when a customer is chosen too, because the branch above has
    // returned otherwise; both conditions then apply together.
    if (styleId > 0)
        conditions += QStringLiteral(" and o.f_styleid=%1").arg(styleId);
    const QString sql = QStringLiteral(
        "select cu.f_name, s.f_stylename, c.f_color, g.f_number, '' from ("
        "select d.f_customerid, o.f_styleid, o.f_stylecolorid, sum(d.f_number) as f_number from t_orderdetail d "
        "inner join t_orders o on o.f_id=d.f_orderid "
        "where %1 group by d.f_customerid, o.f_styleid, o.f_stylecolorid having sum(d.f_number)>0) g "
        "left join t_customers cu on cu.f_id=g.f_customerid "
        "left join t_sofastyles s on s.f_id=g.f_styleid "
        "left join t_stylecolors c on c.f_id=g.f_stylecolorid "
        "order by g.f_number desc, g.f_customerid, g.f_styleid, g.f_stylecolorid")
                            .arg(conditions);
    KVSofaQueryFrame::show(ui->btnQuery, m_table,
        { tr("customer name"), tr("style name"), tr("style color"), tr("sofa number"), QString() }, { 3 }, sql);
}
