// The generated history: bulk rows as multi-row inserts with known ids, samples through the
// program's own rules, and the consistency check that must hold afterwards.

#include "kvbench.h"

#include "kvdbglobal.h"
#include "kvlistcounts.h"
#include "kvschema.h"
#include "kvsofaglobal.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace KVBench {
namespace {

// One year of a busy factory at scale 1.
const int kOrdersPerYear = 10000;
// With eight steps to a line, a year at scale 1 has 10000 orders, 100000 lines and 800000
// piecework rows.
const int kLinesPerOrder = 10;
const int kWorksPerLine = 8;
// Workers, styles and suppliers are scaled once for the whole database, while the number of
// customers also grows with the years.
const int kStaffs = 200;
const int kCustomersPerYear = 1000;
const int kAdvancesPerYear = 5000;
const int kSendoutLines = 3; // one send-out ships the first three lines of one order
const int kReturnsPerYear = 2000;
const int kStyles = 300;
const int kSuppliers = 100;
const int kPurchasesPerYear = 5000;
const int kAccountsPerYear = 20000;
const int kLogPerYear = 20000;
// fillRows inserts types 7 and 8 itself and refers to 1 to 8, so types 1 to 6 must already be
// there from the schema.
const int kWorkTypes = 8;

// A small deterministic generator, so that two fills of the same size are the same database.
class Random {
public:
    // Spreads a small seed over the 64 bits of the state. A state of 0 would stay 0 through the
    // shifts in below, and every draw would then be 0.
    explicit Random(quint64 seed)
        : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL)
    {
    }
    // Returns a number from 0 to n - 1, or 0 when n is not positive. The state moves on in either
    // case. Since the values depend on how many draws came before, adding or removing a call
    // changes the rows generated after it.
    int below(int n)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return n <= 0 ? 0 : int(m_state % quint64(n));
    }

private:
    quint64 m_state;
};

// Collects rows of one table and sends them as multi-row inserts.
class Bulk {
public:
    // The head is built once and put before each batch, so the values of a row must follow the
    // order of the columns given here.
    Bulk(const QString& table, const QString& columns)
        : m_head(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns))
    {
    }
    // Sends the rows that did not fill a batch. A destructor cannot report a failure, so a caller
    // who needs the result calls flush first.
    ~Bulk() { flush(); }
    // Takes the values of one row as SQL text, without the parentheses. The result tells whether
    // the inserts sent so far went well; a row that is merely collected has not been tried yet.
    bool add(const QString& row)
    {
        if (!m_rows.isEmpty())
            m_rows += QLatin1Char(',');
        m_rows += QLatin1Char('(') + row + QLatin1Char(')');
        // Batches of 2000 rows save a round trip per row and limit the length of one statement.
        if (++m_count >= 2000)
            return flush();
        return m_ok;
    }
    bool flush()
    {
        // After a failed insert m_ok stays false: later rows of the table are dropped without
        // another attempt, and further calls keep returning false. The error is therefore still
        // visible at the last flush.
        if (m_count > 0 && m_ok)
            m_ok = exec(m_head + m_rows);
        // Cleared after a failure as well, so the text does not grow for the rest of the fill.
        m_rows.clear();
        m_count = 0;
        return m_ok;
    }

private:
    QString m_head;
    QString m_rows;
    int m_count = 0;
    bool m_ok = true;
};

// Puts quotes around the text without escaping it, so the text must not contain a quote or a
// backslash.
QString q(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }
QString q(const QDateTime& time) { return q(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); }
QString n(qint64 value) { return QString::number(value); }

// Rounds to the nearest whole number and keeps a lower limit, so that a tiny scale still gives
// usable tables: 200 workers at scale 0.01 would be 2, and a minimum of 4 makes it 4.
int scaled(int perYear, double scale, int minimum = 1)
{
    return std::max(minimum, int(std::lround(perYear * scale)));
}

// A time inside the month that starts at first.
QDateTime timeInMonth(const QDate& first, Random& r)
{
    // The offset runs from 0 to the number of days less one, which keeps the date inside the
    // month; the time falls between 08:00:00 and 17:59:59.
    const int day = r.below(first.daysInMonth());
    return QDateTime(first.addDays(day), QTime(8 + r.below(10), r.below(60), r.below(60)));
}

// The server would otherwise compute a grouped subquery once per outer row (once per worker
// and month here) instead of once.
void noSplitGrouping() { exec(QStringLiteral("SET SESSION optimizer_switch = 'split_materialized=off'")); }

} // namespace

static bool fillRows(const Options& options, const QDate& firstMonth, Random& r);
static bool finishFill(
    const Options& options, int months, const QDate& thisMonth, const QElapsedTimer& clock, Random& r);

// Builds the database in two stages. fillRows writes the master data and the monthly history;
// finishFill derives the salary sheets, runs samples and ends with the check, whose result is
// returned. With the finish option the existing database is kept and the second stage runs alone.
bool fill(const Options& options)
{
    QElapsedTimer clock;
    clock.start();
    if (!options.finish) {
        // The target may not exist yet or is about to be dropped, so the connection is first
        // opened on the server's own database.
        if (!openData(options, QStringLiteral("mysql")))
            return false;
        if (!exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(options.database)))
            return false;
        QString error;
        if (!KVSchema::run(KVDBGlobal::database(), options.database, &error)) {
            QTextStream(stderr) << "kvbench: schema: " << error << '\n';
            return false;
        }
    }
    // openData replaces the connection. Session settings belong to a connection, so the two below
    // have to come after this call.
    if (!openData(options, options.database))
        return false;
    // Lets InnoDB put off the uniqueness checks of secondary indexes, which speeds up bulk
    // inserts. It relies on the generated keys having no duplicates; finishFill turns the checks
    // on again.
    exec(QStringLiteral("SET unique_checks=0"));
    noSplitGrouping();

    const int months = std::max(1, options.years) * 12;
    const QDate thisMonth(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // The range ends with the current month: for one year in March it starts with April of the
    // year before.
    const QDate firstMonth = thisMonth.addMonths(1 - months);
    // The seed is fixed, so the draws repeat from run to run. With the finish option those of
    // fillRows are left out, and the samples picked later are other orders than after a full fill.
    Random r(20211001);

    if (!options.finish && !fillRows(options, firstMonth, r))
        return false;
    return finishFill(options, months, thisMonth, clock, r);
}

// Writes master data first, then walks through the months from the oldest to the current one. Ids
// are counted here instead of being read back from the server, so an order, its lines, its
// piecework and its send-out can refer to each other before they are sent.
static bool fillRows(const Options& options, const QDate& firstMonth, Random& r)
{
    // Times the rows alone; the clock in fill covers the schema and the finishing steps too.
    QElapsedTimer clock;
    clock.start();
    const int years = std::max(1, options.years);
    const double s = options.scale;
    const int months = years * 12;
    // Whole-number division: 10000 orders a year become 833 a month. At a small scale at least one
    // order a month remains.
    const int ordersPerMonth = std::max(1, scaled(kOrdersPerYear, s) / 12);
    const int staffs = scaled(kStaffs, s, 4);
    const int styles = scaled(kStyles, s, 3);
    const int suppliers = scaled(kSuppliers, s, 2);
    const int customers = scaled(kCustomersPerYear, s, 3) * years;

    // Master data.
    exec(QStringLiteral("INSERT INTO t_worktype (f_id, f_name, f_system) VALUES (7, '压条', 0), (8, '检验', 0)"));
    {
        // The collectors of the master data live in this block. Leaving it runs their destructors,
        // which send the remaining rows before the history that refers to them is built.
        Bulk style(QStringLiteral("t_sofastyles"),
            QStringLiteral("f_id, f_stylename, f_stylenamepinyin, f_width, f_deepth, f_oneprice, f_addtime"));
        Bulk color(QStringLiteral("t_stylecolors"), QStringLiteral("f_id, f_styleid, f_color"));
        Bulk works(QStringLiteral("t_styleworks"), QStringLiteral("f_styleid, f_worktypeid, f_price"));
        for (int i = 1; i <= styles; ++i) {
            style.add(QStringLiteral("%1, '款式%2', 'ks%2', 200, 100, %3, %4")
                          .arg(i)
                          .arg(i, 4, 10, QLatin1Char('0'))
                          .arg(100000 + (i % 50) * 1000)
                          .arg(q(QDateTime(firstMonth, QTime(8, 0)))));
            // A style has one colour with the same id, which is why the rows below can pass the
            // style id as the colour id.
            color.add(QStringLiteral("%1, %1, '色%1'").arg(i));
            for (int w = 1; w <= kWorkTypes; ++w)
                works.add(QStringLiteral("%1, %2, %3").arg(i).arg(w).arg(500 + (i * 7 + w * 13) % 1000));
        }
        Bulk staff(QStringLiteral("t_staffs"),
            QStringLiteral("f_id, f_username, f_unamefirstpinyin, f_workerno, f_salarymin, f_salarybase, "
                           "f_salaryallowance, f_salaryoverhour, f_salaryfoodfee, f_intime, f_addtime, f_enable"));
        Bulk staffWork(QStringLiteral("t_staffworktype"), QStringLiteral("f_staffid, f_worktypeid"));
        for (int i = 1; i <= staffs; ++i) {
            staff.add(QStringLiteral("%1, '员工%2', 'yg%2', 'G%2', 200000, 0, 0, 2000, 0, %3, %3, 1")
                          .arg(i)
                          .arg(i, 4, 10, QLatin1Char('0'))
                          .arg(q(QDateTime(firstMonth, QTime(8, 0)))));
            // Gives the types out in turn: workers 1 to 8 get types 1 to 8 and worker 9 gets type
            // 1 again. The piecework below picks its workers by the same pattern.
            staffWork.add(QStringLiteral("%1, %2").arg(i).arg((i - 1) % kWorkTypes + 1));
        }
        Bulk customer(QStringLiteral("t_customers"),
            QStringLiteral("f_id, f_autonumber, f_name, f_namepinyin, f_tel, f_address, f_addtime, f_lastusetime"));
        // Customer ids start at 2. Id 1 is left out here and is used below for the goods rows of
        // shipped lines.
        for (int i = 2; i <= customers + 1; ++i) {
            customer.add(QStringLiteral("%1, %1, '客户%2', 'kh%2', '1390000%2', '地址%2', %3, %3")
                             .arg(i)
                             .arg(i, 5, 10, QLatin1Char('0'))
                             .arg(q(QDateTime(firstMonth, QTime(8, 0)))));
        }
        Bulk supplier(QStringLiteral("t_suppliers"),
            QStringLiteral("f_id, f_autonumber, f_name, f_namepinyin, f_addtime, f_lastusetime"));
        for (int i = 1; i <= suppliers; ++i)
            supplier.add(QStringLiteral("%1, %1, '供应商%2', 'gys%2', %3, %3")
                             .arg(i)
                             .arg(i, 4, 10, QLatin1Char('0'))
                             .arg(q(QDateTime(firstMonth, QTime(8, 0)))));
    }
    // Moves the running customer number past the generated ones: with 1000 customers the highest
    // is 1001, so the setting becomes 1002.
    exec(QStringLiteral("UPDATE t_config SET f_configvalue = ? WHERE f_id = 'CUSTOMERAUTONO'"), { customers + 2 });

    // The history, month by month.
    Bulk order(QStringLiteral("t_orders"),
        QStringLiteral("f_id, f_orderno, f_prices, f_addtime, f_styleid, f_stylecolorid, f_worknumber, f_width, "
                       "f_deepth, f_oneprice, f_state"));
    Bulk line(QStringLiteral("t_orderdetail"),
        QStringLiteral("f_id, f_orderid, f_detailno, f_princessdirection, f_number, f_prices, f_workcomplete, "
                       "f_sendoutid, f_sendoutdetailid, f_customerid"));
    Bulk work(QStringLiteral("t_orderdetailwork"),
        QStringLiteral("f_orderid, f_orderdetailid, f_worknumber, f_worktypeid, f_worktypeprice, f_workprice, "
                       "f_monthid, f_monthidprepare, f_staffid, f_addtime, f_workcompletetime, f_username"));
    Bulk sendout(QStringLiteral("t_sendouts"),
        QStringLiteral("f_id, f_sendoutno, f_customerid, f_prices, f_moneyreceive, f_moneyleft, f_addtime, "
                       "f_expressno, f_state, f_expresstime"));
    Bulk sendLine(QStringLiteral("t_sendoutdetail"),
        QStringLiteral("f_id, f_sendoutid, f_orderdetailid, f_sendgoodsbackid, f_goodsname, f_goodstypename, "
                       "f_styleid, f_stylecolorid, f_number, f_oneprice, f_prices, f_randfornew, f_detailno"));
    Bulk receipt(QStringLiteral("t_sendoutrecvmoney"),
        QStringLiteral("f_sendoutid, f_recvmoney, f_totalmoneyleft, f_addtime, f_username, f_recvtype, f_customerid"));
    Bulk goods(QStringLiteral("t_goodsback"),
        QStringLiteral("f_id, f_sendoutid, f_sendoutdetailid, f_customerid, f_styleid, f_stylecolorid, f_number, "
                       "f_oldprices, f_backmoney, f_goodsname, f_goodstypename, f_backtime, f_reoutid, "
                       "f_reoutdetailid, f_randfornew, f_orderid, f_orderdetailid, f_goodsno, f_goodsenable"));
    Bulk month(QStringLiteral("t_staffsalarymonth"),
        QStringLiteral("f_id, f_month, f_addtime, f_completetime, f_complete"));
    Bulk deduct(QStringLiteral("t_staffdeduct"),
        QStringLiteral("f_monthid, f_monthidprepare, f_staffid, f_deducttype, f_amount, f_time, f_deducttime, "
                       "f_addtime, f_username"));
    Bulk advance(QStringLiteral("t_customer_advancemoney"),
        QStringLiteral("f_addtime, f_advancetime, f_customerid, f_advancemoney, f_advancemoneycount, "
                       "f_paymenttypeid"));
    Bulk purchase(QStringLiteral("t_purchases"),
        QStringLiteral("f_addtime, f_purchasetime, f_supplierid, f_purchasetypeid, f_recvgoodsname, f_amount, "
                       "f_payment, f_totalmoneyleft, f_paymenttypeid"));
    Bulk account(QStringLiteral("t_accounts"),
        QStringLiteral("f_type, f_amount, f_remark, f_loginname, f_username, f_time, f_state"));
    Bulk log(QStringLiteral("t_useroperatelog"), QStringLiteral("f_content, f_loginname, f_username, f_time"));

    // Indexed by id, hence the spare elements: customer ids reach customers + 1 and supplier ids
    // reach suppliers. The balances carry over from month to month.
    QVector<qint64> advanceBalance(customers + 2, 0);
    QVector<qint64> supplierBalance(suppliers + 1, 0);
    int orderId = 0;
    int lineId = 0;
    int goodsId = 0;
    int randForNew = 0;
    bool ok = true;
    for (int m = 0; m < months && ok; ++m) {
        const QDate first = firstMonth.addMonths(m);
        // Month ids run from 1 to the number of months, so the open month has the id that
        // finishFill passes to the salary rules.
        const int monthId = m + 1;
        const bool open = m == months - 1;
        // The open month and the one before it hold the unfinished orders and unpaid send-outs;
        // older months are settled.
        const bool recent = m >= months - 2;
        const QString key = first.toString(QStringLiteral("yyyyMM"));
        // A closed month is completed at 07:00 on the first day of the next one; the open month
        // has no completion time.
        month.add(QStringLiteral("%1, '%2', %3, %4, %5")
                      .arg(monthId)
                      .arg(key, q(QDateTime(first, QTime(7, 0))),
                          open ? QStringLiteral("NULL") : q(QDateTime(first.addMonths(1), QTime(7, 0))),
                          open ? QStringLiteral("0") : QStringLiteral("1")));
        // Work and deductions of the open month carry month id 0 until the month is completed. The
        // check relies on this: it sums month 0 for open sheets and ids above 0 for closed ones.
        const int workMonthId = open ? 0 : monthId;
        const QString closed = open ? QStringLiteral("0") : n(monthId);
        for (int k = 0; k < ordersPerMonth && ok; ++k) {
            ++orderId;
            const int style = r.below(styles) + 1;
            const int customer = 2 + r.below(customers);
            // Repeats the price formula of the style rows above; a change to one needs the same
            // change to the other. Style 7 costs 107000 in both.
            const int onePrice = 100000 + (style % 50) * 1000;
            const QDateTime added = timeInMonth(first, r);
            // Cancelled and still-being-entered orders are rare; only recent orders are unfinished.
            const int roll = r.below(100);
            // Of 100 rolls, 0 and 1 give state 5 in any month, while 2 and 3 give state 1 in
            // recent months. The value 0 stands for an ordinary order, whose state is worked out
            // from its lines.
            const int orderKind = roll < 2 ? 5 : (recent && roll < 4 ? 1 : 0);
            QVector<int> lineStates(kLinesPerOrder, 2);
            if (recent || orderKind != 0)
                for (int& st : lineStates)
                    st = orderKind != 0 ? 0 : r.below(3);
            int open0 = 0;
            int done = 0;
            for (int st : lineStates)
                (st == 2 ? done : open0)++;
            // No finished line gives 2, nothing but finished lines gives 4, and a mixture gives 3.
            // A half-done line counts as open, so two lines in state 2 and eight in state 1 give
            // 3. The first rule of the check computes the same.
            const int state = orderKind != 0 ? orderKind : (done == 0 ? 2 : (open0 == 0 ? 4 : 3));
            const QString orderNo = QStringLiteral("%1-%2").arg(key).arg(k + 1, 5, 10, QLatin1Char('0'));
            order.add(QStringLiteral("%1, '%2', %3, %4, %5, %5, 100, 200, 100, %6, %7")
                          .arg(orderId)
                          .arg(orderNo)
                          .arg(qint64(onePrice) * kLinesPerOrder)
                          .arg(q(added))
                          .arg(style)
                          .arg(onePrice)
                          .arg(state));
            // A send-out ships the first lines of every finished order that is not cancelled.
            const bool shipped = orderKind == 0 && lineStates.at(0) == 2 && lineStates.at(1) == 2
                && lineStates.at(2) == 2;
            // An order has at most one send-out, which can therefore share its id. Orders that did
            // not ship leave gaps in the numbers.
            const int sendoutId = orderId;
            qint64 sendPrices = 0;
            for (int j = 0; j < kLinesPerOrder; ++j) {
                ++lineId;
                const bool ships = shipped && j < kSendoutLines;
                // Reserves three numbers per order, shipped or not: order 5 owns 13, 14 and 15.
                // From the fourth line on the value would run into the next order's numbers, but
                // there ships is false and 0 is stored instead.
                const int sendLineId = (orderId - 1) * kSendoutLines + j + 1;
                const QString detailNo = orderNo + QLatin1Char('-') + n(j + 1);
                line.add(QStringLiteral("%1, %2, '%3', %4, 1, %5, %6, %7, %8, %9")
                             .arg(lineId)
                             .arg(orderId)
                             .arg(detailNo)
                             .arg(1 + r.below(4))
                             .arg(onePrice)
                             .arg(lineStates.at(j))
                             .arg(ships ? sendoutId : 0)
                             .arg(ships ? sendLineId : 0)
                             .arg(customer));
                // Line state 2 means all eight steps done, state 1 the first four, state 0 none.
                // The check derives the line state back from these rows.
                const int doneSteps = lineStates.at(j) == 2 ? kWorksPerLine : (lineStates.at(j) == 1 ? kWorksPerLine / 2 : 0);
                for (int w = 0; w < kWorksPerLine; ++w) {
                    const int type = w % kWorkTypes + 1;
                    // The same formula as in the style's price list above, so the piecework agrees
                    // with the price of its style.
                    const int price = 500 + (style * 7 + type * 13) % 1000;
                    const bool isDone = w < doneSteps;
                    // Picks a worker who has this type, by stepping in eights from the type's
                    // first worker. With 200 workers, type 3 and a draw of 4 the sum is 2 + 32 =
                    // 34, which gives worker 35, whose type is 34 % 8 + 1 = 3. With fewer than
                    // eight workers the modulo wraps round to an existing id, whatever that
                    // worker's type. An unfinished step gets worker 0, which the check reads as
                    // not done.
                    const int staff = isDone ? (type - 1 + kWorkTypes * r.below(std::max(1, staffs / kWorkTypes))) % staffs + 1 : 0;
                    QDateTime doneAt = added.addSecs(3600 * (w + 1));
                    // Steps follow one another by the hour, so an order entered late on the last
                    // day would run into the next month. Such a step is set to 20:00 on the last
                    // day, which keeps its time in the month its id names.
                    if (doneAt.date().month() != first.month())
                        doneAt = QDateTime(first.addDays(first.daysInMonth() - 1), QTime(20, 0));
                    // The amount comes from the program's own price function, given the same work
                    // number of 100 that the row stores. Unfinished steps have month ids of 0 and
                    // no completion time.
                    work.add(QStringLiteral("%1, %2, 100, %3, %4, %5, %6, %7, %8, %9, %10, '管理员'")
                                 .arg(orderId)
                                 .arg(lineId)
                                 .arg(type)
                                 .arg(price)
                                 .arg(KVDBGlobal::pieceWorkPrice(price, 100, 0))
                                 .arg(isDone ? n(workMonthId) : QStringLiteral("0"))
                                 .arg(isDone ? (open ? QStringLiteral("0") : n(monthId)) : QStringLiteral("0"))
                                 .arg(staff)
                                 .arg(q(added))
                                 .arg(isDone ? q(doneAt) : QStringLiteral("NULL")));
                }
                if (ships) {
                    ++goodsId;
                    ++randForNew;
                    // Summed from the lines that ship, so the total of the send-out equals its
                    // lines, as the check demands.
                    sendPrices += onePrice;
                    // The goods row and the send-out line below name each other by id and share
                    // one f_randfornew value. The row has no original send-out, names the one it
                    // leaves with, and is not enabled, in contrast to the returned goods further
                    // down.
                    goods.add(QStringLiteral("%1, 0, 0, 1, %2, %2, 1, %3, 0, '沙发', '成品', %4, %5, %6, %7, %8, "
                                             "%9, '%10', 0")
                                  .arg(goodsId)
                                  .arg(style)
                                  .arg(onePrice)
                                  .arg(q(added.addDays(1)))
                                  .arg(sendoutId)
                                  .arg(sendLineId)
                                  .arg(randForNew)
                                  .arg(orderId)
                                  .arg(lineId)
                                  .arg(detailNo));
                    sendLine.add(QStringLiteral("%1, %2, %3, %4, '沙发', '成品', %5, %5, 1, %6, %6, %7, '%8'")
                                     .arg(sendLineId)
                                     .arg(sendoutId)
                                     .arg(lineId)
                                     .arg(goodsId)
                                     .arg(style)
                                     .arg(onePrice)
                                     .arg(randForNew)
                                     .arg(detailNo));
                }
            }
            if (shipped) {
                const QDateTime sentAt = added.addDays(2);
                // Recent send-outs wait for their money or have part of it; the rest are paid.
                const int pay = recent ? r.below(3) : 2;
                // Unpaid, half paid and fully paid correspond to states 2, 3 and 4. Three lines at
                // 101000 make 303000; half paid means 151500 received and 151500 left.
                const qint64 received = pay == 2 ? sendPrices : (pay == 1 ? sendPrices / 2 : 0);
                const int sendState = pay == 2 ? 4 : (pay == 1 ? 3 : 2);
                sendout.add(QStringLiteral("%1, 'S%2', %3, %4, %5, %6, %7, 'E%1', %8, %7")
                                .arg(sendoutId)
                                .arg(orderNo)
                                .arg(customer)
                                .arg(sendPrices)
                                .arg(received)
                                .arg(sendPrices - received)
                                .arg(q(sentAt))
                                .arg(sendState));
                // An unpaid send-out has no receipt row; the check counts the missing sum as 0.
                if (received > 0)
                    receipt.add(QStringLiteral("%1, %2, %3, %4, '管理员', 1, %5")
                                    .arg(sendoutId)
                                    .arg(received)
                                    .arg(sendPrices - received)
                                    .arg(q(sentAt.addDays(1)))
                                    .arg(customer));
            }
            ok = order.flush() || true;
        }
        // Returns of shipped items into the returned-goods stock.
        const int returns = scaled(kReturnsPerYear, s) / 12 + 1;
        for (int i = 0; i < returns && orderId > 0; ++i) {
            // Counts back from the newest order by less than a month's number, which stays within
            // the orders of this month. The first send-out line of order 5 is (5 - 1) * 3 + 1 =
            // 13.
            const int from = std::max(1, orderId - r.below(ordersPerMonth));
            // Returned items continue the id counter of the shipped ones, because both go into the
            // same table.
            ++goodsId;
            ++randForNew;
            goods.add(QStringLiteral("%1, %2, %3, %4, %5, %5, 1, 100000, 50000, '沙发', '退货', %6, 0, 0, %7, 0, 0, "
                                     "'R%1', 1")
                          .arg(goodsId)
                          .arg(from)
                          .arg((from - 1) * kSendoutLines + 1)
                          .arg(2 + r.below(customers))
                          .arg(1 + r.below(styles))
                          .arg(q(timeInMonth(first, r)))
                          .arg(randForNew));
        }
        // Advances and deductions of the workers, booked in the month.
        for (int st = 1; st <= staffs; ++st) {
            // A draw of 1 skips the worker, so about half of them have a deduction in a month.
            if (r.below(2))
                continue;
            const QDateTime at = timeInMonth(first, r);
            // Amounts lie between 10000 and 14900. The row has the month ids of the work in that
            // month, so the sheets pick up both for the same period.
            deduct.add(QStringLiteral("%1, %2, %3, 1, %4, '%5', %6, %6, '管理员'")
                           .arg(workMonthId)
                           .arg(closed)
                           .arg(st)
                           .arg(10000 + r.below(50) * 100)
                           .arg(at.date().toString(QStringLiteral("yyyy-MM-dd")))
                           .arg(q(at)));
        }
        // The added 1 keeps at least one row a month at any scale; at scale 1 there are 5000 / 12
        // + 1 = 417.
        for (int i = 0; i < scaled(kAdvancesPerYear, s) / 12 + 1; ++i) {
            const int c = 2 + r.below(customers);
            // A withdrawal of 100000 needs a balance above that, so a balance cannot fall below
            // zero. Otherwise between 50000 and 140000 is paid in.
            const qint64 amount = advanceBalance[c] > 100000 && r.below(2) ? -100000 : 50000 + r.below(10) * 10000;
            // The row stores the balance after the movement. The check adds the movements up in
            // the order of f_id, so rows must be added in the order in which the balance is
            // carried; their times are random within the month and give no order.
            advanceBalance[c] += amount;
            const QDateTime at = timeInMonth(first, r);
            advance.add(QStringLiteral("%1, %1, %2, %3, %4, 1").arg(q(at)).arg(c).arg(amount).arg(advanceBalance[c]));
        }
        for (int i = 0; i < scaled(kPurchasesPerYear, s) / 12 + 1; ++i) {
            const int sup = 1 + r.below(suppliers);
            // A payment needs an open balance and a draw of one in three, and it settles the whole
            // balance. From 0, a purchase of 50000 leaves 50000 owing; a payment then has amount
            // 0, pays 50000 and leaves 0.
            const bool payment = supplierBalance[sup] > 0 && r.below(3) == 0;
            const qint64 amount = payment ? 0 : 10000 + r.below(100) * 1000;
            const qint64 paid = payment ? supplierBalance[sup] : 0;
            supplierBalance[sup] += amount - paid;
            const QDateTime at = timeInMonth(first, r);
            purchase.add(QStringLiteral("%1, %1, %2, %3, '%4', %5, %6, %7, 1")
                             .arg(q(at))
                             .arg(sup)
                             .arg(3 + r.below(5))
                             .arg(payment ? QStringLiteral("付款") : QStringLiteral("海绵"))
                             .arg(amount)
                             .arg(paid)
                             .arg(supplierBalance[sup]));
        }
        for (int i = 0; i < scaled(kAccountsPerYear, s) / 12 + 1; ++i)
            account.add(QStringLiteral("%1, %2, '开支', 'admin', '管理员', %3, 0")
                            .arg(1 + r.below(3))
                            .arg(1000 + r.below(1000) * 10)
                            .arg(q(timeInMonth(first, r))));
        for (int i = 0; i < scaled(kLogPerYear, s) / 12 + 1; ++i)
            log.add(QStringLiteral("'登录系统', 'admin', '管理员', %1").arg(q(timeInMonth(first, r))));
        progress(QStringLiteral("fill %1: month %2/%3, %4 orders, %5 s")
                     .arg(options.database)
                     .arg(m + 1)
                     .arg(months)
                     .arg(orderId)
                     .arg(clock.elapsed() / 1000));
    }
    // Sends what is left in the collectors. The flush stands before the && so that it runs even
    // after another table has failed, and a failure in an earlier batch shows up here as well.
    for (Bulk* b : { &order, &line, &work, &sendout, &sendLine, &receipt, &goods, &month, &deduct, &advance,
             &purchase, &account, &log })
        ok = b->flush() && ok;
    QTextStream(stderr) << '\n';
    return ok;
}

// Works from what the tables hold, not from counters of fillRows, so it can also be run by itself
// on a database whose rows are already there.
static bool finishFill(
    const Options& options, int months, const QDate& thisMonth, const QElapsedTimer& clock, Random& r)
{
    // The highest order id limits the samples below; an empty table gives 0 and no samples.
    const int orderId = scalar(QStringLiteral("SELECT IFNULL(MAX(f_id), 0) FROM t_orders")).toInt();
    progress(QStringLiteral("fill %1: the closed months' sheets").arg(options.database));
    // Old sheets would otherwise be there twice when the stage is repeated on the same database.
    exec(QStringLiteral("DELETE FROM t_staffsalarys"));
    // The insert below joins months and workers without a condition, so a worker without any work
    // in a closed month gets a sheet too. The minimum salary applies before deductions: with
    // 150000 for pieces, a minimum of 200000 and 12000 deducted, f_salarycount is 138000 and
    // f_salarysend is 188000.
    bool ok = true;

    // The sheets of the closed months from their rows, as completing the month left them.
    ok = exec(QStringLiteral(
        "INSERT INTO t_staffsalarys (f_monthid, f_staffid, f_salarymin, f_salarypieces, f_borrowdeduct, "
        "f_salarycount, f_salarysend, f_addtime, f_completetime, f_complete) "
        "SELECT m.f_id, t.f_id, t.f_salarymin, IFNULL(w.pieces, 0), IFNULL(d.deducts, 0), "
        "IFNULL(w.pieces, 0) - IFNULL(d.deducts, 0), GREATEST(IFNULL(w.pieces, 0), t.f_salarymin) - IFNULL(d.deducts, 0), "
        "m.f_addtime, m.f_completetime, 1 FROM t_staffsalarymonth m JOIN t_staffs t "
        "LEFT JOIN (SELECT f_monthid, f_staffid, SUM(f_workprice) AS pieces FROM t_orderdetailwork WHERE f_monthid > 0 "
        "GROUP BY f_monthid, f_staffid) w ON w.f_monthid = m.f_id AND w.f_staffid = t.f_id "
        "LEFT JOIN (SELECT f_monthid, f_staffid, SUM(f_amount) AS deducts FROM t_staffdeduct WHERE f_monthid > 0 "
        "GROUP BY f_monthid, f_staffid) d ON d.f_monthid = m.f_id AND d.f_staffid = t.f_id "
        "WHERE m.f_complete = 1"));
    // Names the current month as the salary month before the rules for the open month run.
    ok = ok && KVDBGlobal::setConfigValue(QStringLiteral("SALARYMONTH"), thisMonth.toString(QStringLiteral("yyyyMM")));
    if (!ok)
        return false;

    // Samples through the program's own rules: the open month's sheets, order states and prices,
    // send-out money. The check afterwards proves they agree with the bulk rows.
    progress(QStringLiteral("fill %1: the open month's sheets through the salary rules").arg(options.database));
    // The argument is an id, not a count: the open month is the last one and its id equals the
    // number of months.
    if (!KVDBGlobal::generateMonthSalarys(months)) {
        QTextStream(stderr) << "\nkvbench: the salary sheets of the open month could not be computed\n";
        return false;
    }
    // Up to fifty different orders, since a draw may repeat. Running the rules on rows that are
    // already right should leave them as they are; a difference would turn up in the check.
    for (int i = 0; i < 50 && orderId > 0; ++i) {
        const int id = 1 + r.below(orderId);
        KVDBGlobal::updateOrderState(id, false);
        KVDBGlobal::updateOrderPrices(id);
        // Send-outs share the id of their order, so one id serves both; an order that did not ship
        // has no such row and is passed over.
        if (scalar(QStringLiteral("SELECT COUNT(*) FROM t_sendouts WHERE f_id = ?"), { id }).toInt() > 0
            && !KVDBGlobal::updateSendoutMoney(id, false))
            return false;
    }
    exec(QStringLiteral("SET unique_checks=1"));
    // Refreshes the statistics of the large tables, so the server plans later queries by their
    // present contents and not by those of an empty schema.
    exec(QStringLiteral("ANALYZE TABLE t_orders, t_orderdetail, t_orderdetailwork, t_sendouts, t_sendoutdetail, "
                        "t_goodsback, t_staffsalarys, t_staffdeduct, t_customer_advancemoney, t_purchases, t_accounts"));
    progress(QStringLiteral("fill %1: %2 years, %3 orders in %4 s")
                 .arg(options.database)
                 .arg(options.years)
                 .arg(orderId)
                 .arg(clock.elapsed() / 1000));
    QTextStream(stderr) << '\n';
    return check();
}

// Runs statements that count the rows breaking a rule and prints the ones that do not come out at
// 0. Nothing is changed, and a failure does not stop the rest, so one run shows the whole damage.
bool check()
{
    // Set here as well, because the check can be called on a connection that fill did not prepare.
    noSplitGrouping();
    struct Rule {
        const char* name;
        const char* sql; // counts the rows that break the rule
    };
    // The sums are grouped in subqueries and then joined, which keeps one side from multiplying
    // the rows of the other. Where a left join finds no partner, IFNULL takes the sum as 0, so a
    // sheet without work must show 0. The rule on order states looks at 2, 3 and 4 and leaves the
    // special orders out.
    const Rule rules[] = {
        { "order states follow their line states",
            "SELECT COUNT(*) FROM t_orders o JOIN (SELECT f_orderid, SUM(f_workcomplete IN (0,1)) AS open, "
            "SUM(f_workcomplete = 2) AS done FROM t_orderdetail GROUP BY f_orderid) d ON d.f_orderid = o.f_id "
            "WHERE o.f_state IN (2,3,4) AND o.f_state <> IF(d.done > 0, IF(d.open = 0, 4, 3), 2)" },
        { "order prices are the one price times the lines",
            "SELECT COUNT(*) FROM t_orders o JOIN (SELECT f_orderid, COUNT(*) AS c FROM t_orderdetail "
            "GROUP BY f_orderid) d ON d.f_orderid = o.f_id WHERE o.f_prices <> o.f_oneprice * d.c" },
        { "line states follow their piecework",
            "SELECT COUNT(*) FROM t_orderdetail d JOIN (SELECT f_orderdetailid, SUM(f_staffid <> 0) AS done, "
            "COUNT(*) AS c FROM t_orderdetailwork GROUP BY f_orderdetailid) w ON w.f_orderdetailid = d.f_id "
            "WHERE d.f_workcomplete <> IF(w.done = 0, 0, IF(w.done = w.c, 2, 1))" },
        { "closed salary sheets equal the sums of their rows",
            "SELECT COUNT(*) FROM t_staffsalarys s LEFT JOIN (SELECT f_monthid, f_staffid, SUM(f_workprice) AS p "
            "FROM t_orderdetailwork WHERE f_monthid > 0 GROUP BY f_monthid, f_staffid) w "
            "ON w.f_monthid = s.f_monthid AND w.f_staffid = s.f_staffid WHERE s.f_complete = 1 "
            "AND s.f_salarypieces <> IFNULL(w.p, 0)" },
        { "open salary sheets equal the sums of their rows",
            "SELECT COUNT(*) FROM t_staffsalarys s JOIN t_staffsalarymonth m ON m.f_id = s.f_monthid "
            "LEFT JOIN (SELECT f_staffid, SUM(f_workprice) AS p FROM t_orderdetailwork WHERE f_monthid = 0 "
            "AND f_staffid <> 0 GROUP BY f_staffid) w ON w.f_staffid = s.f_staffid "
            "WHERE s.f_complete = 0 AND s.f_salarypieces <> IFNULL(w.p, 0)" },
        { "every open month's worker has a sheet",
            "SELECT COUNT(*) FROM t_staffs t JOIN t_staffsalarymonth m ON m.f_complete = 0 "
            "LEFT JOIN t_staffsalarys s ON s.f_monthid = m.f_id AND s.f_staffid = t.f_id WHERE s.f_staffid IS NULL" },
        { "advance balances equal the sums of their movements",
            "SELECT COUNT(*) FROM (SELECT f_advancemoneycount AS c, SUM(f_advancemoney) OVER (PARTITION BY "
            "f_customerid ORDER BY f_id) AS s FROM t_customer_advancemoney) a WHERE a.c <> a.s" },
        { "supplier balances equal the sums of their movements",
            "SELECT COUNT(*) FROM (SELECT f_totalmoneyleft AS c, SUM(f_amount - f_payment) OVER (PARTITION BY "
            "f_supplierid ORDER BY f_id) AS s FROM t_purchases) p WHERE p.c <> p.s" },
        { "send-out money equals its lines and receipts",
            "SELECT COUNT(*) FROM t_sendouts so LEFT JOIN (SELECT f_sendoutid, SUM(f_prices) AS p FROM t_sendoutdetail "
            "GROUP BY f_sendoutid) d ON d.f_sendoutid = so.f_id LEFT JOIN (SELECT f_sendoutid, SUM(f_recvmoney) AS r "
            "FROM t_sendoutrecvmoney GROUP BY f_sendoutid) m ON m.f_sendoutid = so.f_id "
            "WHERE so.f_prices <> IFNULL(d.p, 0) OR so.f_moneyreceive <> IFNULL(m.r, 0) "
            "OR so.f_moneyleft <> so.f_prices - so.f_moneyreceive - so.f_moneyfree" },
        { "shipped lines point at their send-out lines",
            "SELECT COUNT(*) FROM t_orderdetail d LEFT JOIN t_sendoutdetail s ON s.f_id = d.f_sendoutdetailid "
            "WHERE d.f_sendoutid <> 0 AND (s.f_id IS NULL OR s.f_sendoutid <> d.f_sendoutid OR s.f_orderdetailid <> d.f_id)" },
    };
    bool ok = true;
    for (const Rule& rule : rules) {
        const QVariant broken = scalar(QString::fromLatin1(rule.sql));
        // A statement that failed returns an invalid value, which would read as 0; it has to count
        // as a broken rule.
        if (!broken.isValid() || broken.toLongLong() != 0) {
            QTextStream(stderr) << "kvbench: check failed: " << rule.name << " ("
                                << (broken.isValid() ? broken.toString() : QStringLiteral("error")) << " rows)\n";
            ok = false;
        }
    }
    // The bulk rows went in through the counters' triggers like every other write.
    const QVariant counters = scalar(KVListCounts::checkStatement());
    if (!counters.isValid() || counters.toLongLong() != 0) {
        QTextStream(stderr) << "kvbench: check failed: every list counter equals the count of its rows ("
                            << (counters.isValid() ? counters.toString() : QStringLiteral("error")) << " counters)\n";
        ok = false;
    }
    QTextStream(stderr) << (ok ? "kvbench: consistency check passed\n" : "kvbench: consistency check FAILED\n");
    return ok;
}

} // namespace KVBench
