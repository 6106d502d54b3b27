// The timed part: every list as the program opens it (its own dialog builds and binds the
// statements; the server's general log hands them back for the deeper pages), beside the best
// statements for the same rows, then the rules, the salary recompute, the start-up and the memory.

#include "kvbench.h"

#include "kvdbglobal.h"
#include "kvbuildconfig.h"
#include "kvininormalconfig.h"
#include "kvsofaglobal.h"
#include "mainwindow.h"

#include "kvsofaaccountmanagequerydialog.h"
#include "kvsofabackgoodslistdialog.h"
#include "kvsofacostaccountingquerydialog.h"
#include "kvsofaordermanagequerydialog.h"
#include "kvsofapurchasemanagequerydialog.h"
#include "kvsofasendoutmanagequerydialog.h"
#include "kvsofaborrowdeductlistdialog.h"
#include "kvsofacustomeradvancemoneylistdialog.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaodlistforpieceworksortdialog.h"
#include "kvsofaorderdetaillistdialog.h"
#include "kvsofaorderlistdialog.h"
#include "kvsofapieceworkdetaillistdialog.h"
#include "kvsofapurchaseaccountlistdialog.h"
#include "kvsofasalarymanagerdialog.h"
#include "kvsofasendoutdetaillistdialog.h"
#include "kvsofasendoutslistdialog.h"
#include "kvsofastafflistdialog.h"
#include "kvsofastylelistdialog.h"
#include "kvsofasupplierlistdialog.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>

namespace KVBench {
namespace {

struct Result {
    QString work;
    double program = -1; // ms, median
    double best = -1;
    qint64 rows = -1; // rows the program's statements read
    qint64 bestRows = -1;
    QString note;
};

QSqlDatabase data() { return QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false); }

// Rows the server's handlers read on this connection so far.
qint64 handlerReads()
{
    QSqlQuery q(data());
    q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Handler_read%'"));
    qint64 sum = 0;
    while (q.next())
        sum += q.value(1).toLongLong();
    return sum;
}

qint64 g_statusCost = 0; // what one SHOW STATUS itself adds

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v.at(v.size() / 2);
}

// Runs work several times: the median time and the rows read in one run.
QPair<double, qint64> measure(const std::function<void()>& work, int runs)
{
    work(); // warm the caches as an office does all day
    const qint64 before = handlerReads();
    work();
    const qint64 rows = handlerReads() - before - g_statusCost;
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    return { median(times), std::max<qint64>(0, rows) };
}

// Runs one statement and reads every row, as a model does.
void fetchAll(const QString& sql, const QVariantList& values = QVariantList())
{
    QSqlQuery q(data());
    q.setForwardOnly(true);
    if (values.isEmpty()) {
        if (!q.exec(sql))
            QTextStream(stderr) << "kvbench: " << q.lastError().text() << "\n  in: " << sql.left(300) << '\n';
    } else {
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            QTextStream(stderr) << "kvbench: " << q.lastError().text() << "\n  in: " << sql.left(300) << '\n';
    }
    while (q.next())
        q.value(0);
}

// The statements the program sent on the data connection while work ran, with their values.
QStringList capture(const std::function<void()>& work)
{
    exec(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    exec(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    const qint64 thread = scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    exec(QStringLiteral("SET GLOBAL general_log = 1"));
    work();
    exec(QStringLiteral("SET GLOBAL general_log = 0"));
    QSqlQuery q(data());
    q.prepare(QStringLiteral("SELECT argument FROM mysql.general_log WHERE thread_id = ? "
                             "AND command_type IN ('Query', 'Execute')"));
    q.addBindValue(thread);
    q.exec();
    QStringList statements;
    while (q.next()) {
        const QString sql = QString::fromUtf8(q.value(0).toByteArray());
        if (sql.startsWith(QLatin1String("SET GLOBAL"), Qt::CaseInsensitive))
            continue;
        statements << sql;
    }
    exec(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    return statements;
}

// How the best statements reach the same rows: the list's own table with an index, counted
// without joins, and deeper pages by key instead of by offset.
struct Best {
    QString select;  // "SELECT ... FROM t x LEFT JOIN ..."
    QString table;   // "t x", for the count
    QString where;   // conditions on x
    QStringList key; // the sort columns, all in the same direction
    bool descending = true;
};

QString orderBy(const Best& b)
{
    QStringList parts;
    for (const QString& k : b.key)
        parts << k + (b.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// The keyset condition after the row whose sort values are given.
QString after(const Best& b, const QVariantList& boundary, QVariantList& values)
{
    const QString op = b.descending ? QStringLiteral("<") : QStringLiteral(">");
    QStringList ors;
    for (int i = 0; i < b.key.size(); ++i) {
        QStringList ands;
        for (int j = 0; j < i; ++j) {
            ands << b.key.at(j) + QStringLiteral(" = ?");
            values << boundary.at(j);
        }
        ands << b.key.at(i) + QLatin1Char(' ') + op + QStringLiteral(" ?");
        values << boundary.at(i);
        ors << QLatin1Char('(') + ands.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    return QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

struct ListCase {
    QString name;
    std::function<void()> open; // the program's own call that shows the first page
    Best best;
    int pageSize = 100;
};

class Runner {
public:
    explicit Runner(const Options& o)
        : m_options(o)
    {
    }

    void list(const ListCase& c)
    {
        progress(QStringLiteral("run: ") + c.name);
        const QStringList sent = capture(c.open);
        static const QRegularExpression limit(QStringLiteral("LIMIT (\\d+) OFFSET (\\d+)"),
            QRegularExpression::CaseInsensitiveOption);
        QString page;
        QString count;
        for (const QString& s : sent) {
            // The count behind the page label: a COUNT(*) or the sum of stored counters.
            if (count.isEmpty()
                && (s.contains(QLatin1String("count("), Qt::CaseInsensitive) || s.contains(QLatin1String("SUM(f_count)"))))
                count = s;
            if (limit.match(s).hasMatch())
                page = s;
        }
        const QString where = c.best.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.best.where;
        const QString bestFirst = c.best.select + where + orderBy(c.best) + QStringLiteral(" LIMIT %1").arg(c.pageSize);
        const QString bestCount = QStringLiteral("SELECT COUNT(*) FROM ") + c.best.table + where;

        // The program's figure is its statements as it sent them; the dialog's whole call, with
        // the model and the table view, is noted beside it.
        const auto dialog = measure(c.open, m_options.runs);
        const auto program = measure(
            [&] {
                for (const QString& s : sent)
                    fetchAll(s);
            },
            m_options.runs);
        // A page with its label: the best statements count and read the page, as the program must.
        const auto best = measure(
            [&] {
                if (!count.isEmpty())
                    fetchAll(bestCount);
                fetchAll(bestFirst);
            },
            m_options.runs);
        add({ c.name + QStringLiteral(": first page"), program.first, best.first, program.second, best.second,
            QStringLiteral("%1 statements; dialog %2 ms").arg(sent.size()).arg(dialog.first, 0, 'f', 1) });
        if (!count.isEmpty()) {
            const auto pc = measure([&] { fetchAll(count); }, m_options.runs);
            const auto bc = measure([&] { fetchAll(bestCount); }, m_options.runs);
            add({ c.name + QStringLiteral(": page count"), pc.first, bc.first, pc.second, bc.second, QString() });
        }
        if (page.isEmpty() || count.isEmpty())
            return;
        const qint64 total = scalar(count).toLongLong();
        const int size = limit.match(page).captured(1).toInt();
        const qint64 pages = size > 0 ? std::max<qint64>(1, (total + size - 1) / size) : 1;
        for (const auto& which : { qMakePair(QStringLiteral("middle page"), pages / 2),
                 qMakePair(QStringLiteral("last page"), pages - 1) }) {
            QString deep = page;
            deep.replace(limit, QStringLiteral("LIMIT %1 OFFSET %2").arg(size).arg(which.second * size));
            const auto pd = measure(
                [&] {
                    fetchAll(count);
                    fetchAll(deep);
                },
                m_options.runs);
            // The best deep page continues from the key of the row before it.
            QVariantList boundary;
            if (which.second > 0) {
                QSqlQuery b(data());
                b.exec(QStringLiteral("SELECT ") + c.best.key.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                    + c.best.table + where + orderBy(c.best)
                    + QStringLiteral(" LIMIT 1 OFFSET %1").arg(which.second * size - 1));
                if (b.next())
                    for (int i = 0; i < c.best.key.size(); ++i)
                        boundary << b.value(i);
            }
            QVariantList values;
            QString keyset = c.best.select + where;
            if (!boundary.isEmpty())
                keyset += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + after(c.best, boundary, values);
            keyset += orderBy(c.best) + QStringLiteral(" LIMIT %1").arg(size);
            const auto bd = measure(
                [&] {
                    fetchAll(bestCount);
                    fetchAll(keyset, values);
                },
                m_options.runs);
            add({ c.name + QStringLiteral(": ") + which.first, pd.first, bd.first, pd.second, bd.second,
                QStringLiteral("page %1 of %2").arg(which.second + 1).arg(pages) });
        }
    }

    // A query page: the statements its query button sends, with their totals.
    void query(const QString& name, const std::function<void()>& open)
    {
        progress(QStringLiteral("run: ") + name);
        const QStringList sent = capture(open);
        const auto dialog = measure(open, m_options.runs);
        const auto program = measure(
            [&] {
                for (const QString& s : sent)
                    fetchAll(s);
            },
            m_options.runs);
        add({ name, program.first, -1, program.second, -1,
            QStringLiteral("%1 statements; dialog %2 ms; no best statement written").arg(sent.size()).arg(dialog.first, 0, 'f', 1) });
    }

    void rule(const QString& name, const std::function<void()>& program, const QStringList& bestStatements,
        int runs = -1)
    {
        progress(QStringLiteral("run: ") + name);
        const auto p = measure(program, runs > 0 ? runs : m_options.runs);
        const auto b = measure(
            [&] {
                for (const QString& s : bestStatements)
                    fetchAll(s);
            },
            runs > 0 ? runs : m_options.runs);
        add({ name, p.first, b.first, p.second, b.second, QString() });
    }

    void add(const Result& r) { m_results << r; }
    const QVector<Result>& results() const { return m_results; }

private:
    Options m_options;
    QVector<Result> m_results;
};

qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The start-up as the program runs it: the window's database start-up until "system is ready",
// then a login of the seeded administrator.
double startupMs(const Options& o, const QString& database)
{
    KVSofaGlobal::setDatabaseName(database);
    KVIniNormalConfig config;
    config.mysqlserverip = o.host;
    config.mysqlserverport = o.port;
    config.mysqlserverusername = o.user;
    config.mysqlserverpassword = o.password;
    config.saveSettings();
    QElapsedTimer t;
    t.start();
    bool ready = false;
    std::unique_ptr<MainWindow> window(new MainWindow);
    QObject::connect(window.get(), &MainWindow::initSystemOK, [&ready] { ready = true; });
    // The window starts its start-up from the event loop.
    while (!ready && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QString userName;
    int userId = 0;
    KVDBGlobal::checkLogin(QStringLiteral("admin"), QStringLiteral(KV_DEFAULT_USER_PASSWORD), userName, userId);
    const double ms = t.nsecsElapsed() / 1e6;
    window.reset();
    return ready ? ms : -1;
}

QString cell(double v) { return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', 1); }

void print(const QString& database, const QVector<Result>& results)
{
    QTextStream out(stdout);
    out << "\n" << database << "\n";
    out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6\n")
               .arg(QStringLiteral("work"), -44)
               .arg(QStringLiteral("program ms"), 10)
               .arg(QStringLiteral("best ms"), 8)
               .arg(QStringLiteral("ratio"), 6)
               .arg(QStringLiteral("rows examined (program/best)"), 28)
               .arg(QStringLiteral("note"));
    for (const Result& r : results) {
        const QString ratio = r.program >= 0 && r.best > 0 ? QString::number(r.program / r.best, 'f', 1)
                                                            : QStringLiteral("-");
        const QString rows = r.rows < 0 ? QStringLiteral("-")
                                        : QStringLiteral("%1/%2").arg(r.rows).arg(r.bestRows < 0 ? QStringLiteral("-")
                                                                                                 : QString::number(r.bestRows));
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6\n")
                   .arg(r.work, -44)
                   .arg(cell(r.program), 10)
                   .arg(cell(r.best), 8)
                   .arg(ratio, 6)
                   .arg(rows, 28)
                   .arg(r.note);
    }
    out.flush();
}

QVector<Result> runAll(const Options& opts, const QString& database)
{
    if (!openData(opts, database))
        return {};
    g_statusCost = 0;
    {
        const qint64 a = handlerReads();
        const qint64 b = handlerReads();
        g_statusCost = b - a;
    }
    Runner run(opts);

    const int openMonth = scalar(QStringLiteral("SELECT MAX(f_id) FROM t_staffsalarymonth")).toInt();
    const QString monthKey = scalar(QStringLiteral("SELECT f_month FROM t_staffsalarymonth WHERE f_id = ?"), { openMonth }).toString();
    const int lastOrder = scalar(QStringLiteral("SELECT MAX(f_id) FROM t_orders")).toInt();
    const int openOrder = scalar(QStringLiteral("SELECT MAX(f_orderid) FROM t_orderdetailwork WHERE f_staffid = 0 AND f_worktypeid = 1")).toInt();
    const int openStyle = scalar(QStringLiteral("SELECT f_styleid FROM t_orders WHERE f_id = ?"), { openOrder }).toInt();
    const int sendout = scalar(QStringLiteral("SELECT MAX(f_id) FROM t_sendouts")).toInt();
    const int customer = scalar(QStringLiteral("SELECT f_customerid FROM t_sendouts WHERE f_id = ?"), { sendout }).toInt();
    const int supplier = 1;
    const int staff = 1;
    const QString search = QStringLiteral("kh%1").arg(std::max(2, customer), 5, 10, QLatin1Char('0'));

    std::unique_ptr<KVSofaStyleListDialog> styles(new KVSofaStyleListDialog);
    run.list({ QStringLiteral("styles"), [&] { styles->queryStyles({}, true, true, true); },
        { QStringLiteral("SELECT s.* FROM t_sofastyles s"), QStringLiteral("t_sofastyles s"),
            QStringLiteral("s.f_nomoreuse = 0"), { QStringLiteral("s.f_lastusetime"), QStringLiteral("s.f_id") } } });
    styles.reset();

    std::unique_ptr<KVSofaCustomerListDialog> customers(new KVSofaCustomerListDialog);
    run.list({ QStringLiteral("customers"), [&] { customers->queryCustomers({}, true, true, true, false); },
        { QStringLiteral("SELECT c.* FROM t_customers c"), QStringLiteral("t_customers c"), QStringLiteral("c.f_delete = 0"),
            { QStringLiteral("c.f_lastusetime"), QStringLiteral("c.f_id") } } });
    if (auto* edit = customers->findChild<QLineEdit*>(QStringLiteral("edtPinYin"))) {
        const QSignalBlocker quiet(edit);
        edit->setText(search);
    }
    run.list({ QStringLiteral("customer search by pinyin"), [&] { customers->queryCustomers({}, true, true, true, false); },
        { QStringLiteral("SELECT c.* FROM t_customers c"), QStringLiteral("t_customers c"),
            QStringLiteral("c.f_delete = 0 AND (c.f_namepinyin LIKE '%%1%' OR c.f_tel LIKE '%%1%')").arg(search),
            { QStringLiteral("c.f_lastusetime"), QStringLiteral("c.f_id") } } });
    customers.reset();

    std::unique_ptr<KVSofaOrderListDialog> orders(new KVSofaOrderListDialog);
    const QString orderSelect = QStringLiteral(
        "SELECT o.*, s.f_name, st.f_stylename, sc.f_color FROM t_orders o LEFT JOIN t_orderstate s ON s.f_id = o.f_state "
        "LEFT JOIN t_sofastyles st ON st.f_id = o.f_styleid LEFT JOIN t_stylecolors sc ON sc.f_id = o.f_stylecolorid");
    const QPair<int, const char*> states[] = { { 2, "on_btnOrderState2_clicked" }, { 4, "on_btnOrderState4_clicked" } };
    for (const auto& st : states) {
        run.list({ QStringLiteral("orders in state %1").arg(st.first),
            [&] { QMetaObject::invokeMethod(orders.get(), st.second); },
            { orderSelect, QStringLiteral("t_orders o"), QStringLiteral("o.f_state = %1").arg(st.first),
                { QStringLiteral("o.f_addtime"), QStringLiteral("o.f_id") } } });
    }
    run.rule(QStringLiteral("order state counts"), [&] { orders->updateStateCounts(); },
        { QStringLiteral("SELECT f_state, COUNT(*) FROM t_orders GROUP BY f_state") });

    std::unique_ptr<KVSofaOrderDetailListDialog> lines(new KVSofaOrderDetailListDialog);
    run.list({ QStringLiteral("order lines"), [&] { lines->setOrderID(lastOrder); },
        { QStringLiteral("SELECT d.*, c.f_name FROM t_orderdetail d LEFT JOIN t_customers c ON c.f_id = d.f_customerid"),
            QStringLiteral("t_orderdetail d"), QStringLiteral("d.f_orderid = %1").arg(lastOrder),
            { QStringLiteral("d.f_id") }, false } });
    lines.reset();

    std::unique_ptr<KVSofaODListForPieceWorkSortDialog> assign(new KVSofaODListForPieceWorkSortDialog);
    assign->setListMode(false);
    run.list({ QStringLiteral("piecework assignment of an order"), [&] { assign->setOrderWorkType(openOrder, 1); assign->queryPieceWorks(true); },
        { QStringLiteral("SELECT w.*, d.f_detailno FROM t_orderdetailwork w LEFT JOIN t_orderdetail d ON d.f_id = w.f_orderdetailid"),
            QStringLiteral("t_orderdetailwork w"), QStringLiteral("w.f_orderid = %1 AND w.f_worktypeid = 1 AND w.f_staffid = 0").arg(openOrder),
            { QStringLiteral("w.f_id") }, false } });

    std::unique_ptr<KVSofaPieceWorkDetailListDialog> pieces(new KVSofaPieceWorkDetailListDialog);
    run.list({ QStringLiteral("open piecework of a style and step"),
        [&] {
            pieces->setStaff(staff, QStringLiteral("员工0001"), 1);
            pieces->setStyle(openStyle);
            pieces->queryPieceWorks(true);
        },
        { QStringLiteral("SELECT w.*, d.f_detailno FROM t_orderdetailwork w JOIN t_orders o ON o.f_id = w.f_orderid "
                         "LEFT JOIN t_orderdetail d ON d.f_id = w.f_orderdetailid"),
            QStringLiteral("t_orderdetailwork w JOIN t_orders o ON o.f_id = w.f_orderid"),
            QStringLiteral("o.f_state IN (2, 3) AND o.f_styleid = %1 AND w.f_worktypeid = 1 AND w.f_staffid = 0").arg(openStyle),
            { QStringLiteral("w.f_id") }, false } });

    std::unique_ptr<KVSofaStaffListDialog> staffs(new KVSofaStaffListDialog);
    run.list({ QStringLiteral("staff"), [&] { staffs->queryStaffs({}, true, true, true); },
        { QStringLiteral("SELECT t.* FROM t_staffs t"), QStringLiteral("t_staffs t"), QStringLiteral("t.f_enable = 1"),
            { QStringLiteral("t.f_id") } } });
    staffs.reset();

    std::unique_ptr<KVSofaSalaryManagerDialog> salary(new KVSofaSalaryManagerDialog);
    run.list({ QStringLiteral("salary sheets of the open month"), [&] { salary->queryMonths(); salary->queryStaffSalaries(true); },
        { QStringLiteral("SELECT s.*, t.f_username FROM t_staffsalarys s LEFT JOIN t_staffs t ON t.f_id = s.f_staffid"),
            QStringLiteral("t_staffsalarys s"), QStringLiteral("s.f_monthid = %1").arg(openMonth),
            { QStringLiteral("s.f_staffid") }, false } });
    salary.reset();

    std::unique_ptr<KVSofaBorrowDeductListDialog> deducts(new KVSofaBorrowDeductListDialog);
    run.list({ QStringLiteral("advances and deductions of a worker"), [&] { deducts->queryDeducts(staff, true); },
        { QStringLiteral("SELECT sd.* FROM t_staffdeduct sd"), QStringLiteral("t_staffdeduct sd"),
            QStringLiteral("sd.f_staffid = %1 AND sd.f_monthid = 0").arg(staff),
            { QStringLiteral("sd.f_addtime"), QStringLiteral("sd.f_id") } } });
    deducts.reset();

    std::unique_ptr<KVSofaCustomerAdvanceMoneyListDialog> advances(new KVSofaCustomerAdvanceMoneyListDialog);
    run.list({ QStringLiteral("advance money"), [&] { advances->queryAdvanceMoney(true, true, true); },
        { QStringLiteral("SELECT a.*, c.f_name FROM t_customer_advancemoney a LEFT JOIN t_customers c ON c.f_id = a.f_customerid"),
            QStringLiteral("t_customer_advancemoney a"), QString(), { QStringLiteral("a.f_id") } } });
    advances.reset();

    std::unique_ptr<KVSofaSendOutsListDialog> sendouts(new KVSofaSendOutsListDialog);
    run.list({ QStringLiteral("send-outs not finished"), [&] { sendouts->querySendouts(true, true, true); },
        { QStringLiteral("SELECT so.*, c.f_name FROM t_sendouts so LEFT JOIN t_customers c ON c.f_id = so.f_customerid"),
            QStringLiteral("t_sendouts so"), QStringLiteral("so.f_state IN (1, 2, 3)"), { QStringLiteral("so.f_id") } } });
    sendouts.reset();

    std::unique_ptr<KVSofaSendOutDetailListDialog> sendLines(new KVSofaSendOutDetailListDialog);
    run.list({ QStringLiteral("send-out lines"), [&] { sendLines->setSendout(sendout, customer); sendLines->queryDetails(true); },
        { QStringLiteral("SELECT d.* FROM t_sendoutdetail d"), QStringLiteral("t_sendoutdetail d"),
            QStringLiteral("d.f_sendoutid = %1").arg(sendout), { QStringLiteral("d.f_id") }, false } });
    sendLines.reset();

    std::unique_ptr<KVSofaBackGoodsListDialog> returned(new KVSofaBackGoodsListDialog);
    run.list({ QStringLiteral("returned-goods stock"), [&] { returned->queryBackGoods(true, true, true); },
        { QStringLiteral("SELECT gb.*, c.f_name FROM t_goodsback gb LEFT JOIN t_customers c ON c.f_id = gb.f_customerid"),
            QStringLiteral("t_goodsback gb"), QStringLiteral("gb.f_orderid = 0 AND gb.f_goodsenable = 1"),
            { QStringLiteral("gb.f_id") } } });

    std::unique_ptr<KVSofaPurchaseAccountListDialog> purchases(new KVSofaPurchaseAccountListDialog);
    run.list({ QStringLiteral("purchases"), [&] { purchases->queryPurchases(false, true, true); },
        { QStringLiteral("SELECT p.*, s.f_name FROM t_purchases p LEFT JOIN t_suppliers s ON s.f_id = p.f_supplierid"),
            QStringLiteral("t_purchases p"), QString(), { QStringLiteral("p.f_id") } } });
    purchases.reset();

    std::unique_ptr<KVSofaSupplierListDialog> suppliers(new KVSofaSupplierListDialog);
    run.list({ QStringLiteral("suppliers"), [&] { suppliers->querySuppliers(true, true, true); },
        { QStringLiteral("SELECT s.* FROM t_suppliers s"), QStringLiteral("t_suppliers s"), QStringLiteral("s.f_delete = 0"),
            { QStringLiteral("s.f_lastusetime"), QStringLiteral("s.f_id") } } });
    suppliers.reset();

    // The query pages, each with its default filters.
    {
        std::unique_ptr<KVSofaOrderManageQueryDialog> q1(new KVSofaOrderManageQueryDialog);
        run.query(QStringLiteral("query page: orders"), [&] { QMetaObject::invokeMethod(q1.get(), "on_btnQuery_clicked"); });
        run.query(QStringLiteral("query page: style order ranking"),
            [&] { QMetaObject::invokeMethod(q1.get(), "on_btnStyleOrderRanking_clicked"); });
        std::unique_ptr<KVSofaSendoutManageQueryDialog> q2(new KVSofaSendoutManageQueryDialog);
        run.query(QStringLiteral("query page: send-outs"), [&] { QMetaObject::invokeMethod(q2.get(), "on_btnQuerySendout_clicked"); });
        run.query(QStringLiteral("query page: customer send-out ranking"),
            [&] { QMetaObject::invokeMethod(q2.get(), "on_btnCustomerSendoutRanking_clicked"); });
        std::unique_ptr<KVSofaPurchaseManageQueryDialog> q3(new KVSofaPurchaseManageQueryDialog);
        run.query(QStringLiteral("query page: purchases by supplier"),
            [&] { QMetaObject::invokeMethod(q3.get(), "on_btnPurchaseQueryCount_clicked"); });
        std::unique_ptr<KVSofaAccountManageQueryDialog> q4(new KVSofaAccountManageQueryDialog);
        run.query(QStringLiteral("query page: account entries"), [&] { QMetaObject::invokeMethod(q4.get(), "on_btnAccountQuery_clicked"); });
        std::unique_ptr<KVSofaCostAccountingQueryDialog> q5(new KVSofaCostAccountingQueryDialog);
        run.query(QStringLiteral("query page: cost accounting"), [&] { QMetaObject::invokeMethod(q5.get(), "on_btnCostAccounting_clicked"); });
    }

    // The shared rules.
    const QString o = QString::number(lastOrder);
    const QString so = QString::number(sendout);
    run.rule(QStringLiteral("rule: order state of one order"), [&] { KVDBGlobal::updateOrderState(lastOrder, false); },
        { QStringLiteral("SELECT SUM(f_workcomplete IN (0,1)), SUM(f_workcomplete = 2) FROM t_orderdetail WHERE f_orderid = ") + o });
    run.rule(QStringLiteral("rule: order prices of one order"), [&] { KVDBGlobal::updateOrderPrices(lastOrder); },
        { QStringLiteral("SELECT COUNT(*) FROM t_orderdetail WHERE f_orderid = ") + o });
    run.rule(QStringLiteral("rule: money of one send-out"), [&] { KVDBGlobal::updateSendoutMoney(sendout, false); },
        { QStringLiteral("SELECT SUM(f_prices) FROM t_sendoutdetail WHERE f_sendoutid = ") + so,
            QStringLiteral("SELECT SUM(f_recvmoney) FROM t_sendoutrecvmoney WHERE f_sendoutid = ") + so });
    run.rule(QStringLiteral("rule: unpaid money of a customer"), [&] { KVDBGlobal::getCustomerUnpaidMoney(customer); },
        { QStringLiteral("SELECT SUM(f_moneyleft) FROM t_sendouts WHERE f_customerid = %1 AND f_state IN (2, 3)").arg(customer) });
    run.rule(QStringLiteral("rule: advance balance of a customer"), [&] { KVDBGlobal::getCustomerAdvanceMoney(customer); },
        { QStringLiteral("SELECT f_advancemoneycount FROM t_customer_advancemoney WHERE f_customerid = %1 ORDER BY f_id DESC LIMIT 1").arg(customer) });
    run.rule(QStringLiteral("rule: balance of a supplier"), [&] { KVDBGlobal::getSupplierMoneyLeft(supplier); },
        { QStringLiteral("SELECT f_totalmoneyleft FROM t_purchases WHERE f_supplierid = %1 ORDER BY f_id DESC LIMIT 1").arg(supplier) });

    const QDate first = QDate::fromString(monthKey + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
    const QString range = QStringLiteral("f_workcompletetime >= '%1' AND f_workcompletetime < '%2'")
                              .arg(first.toString(Qt::ISODate), first.addMonths(1).toString(Qt::ISODate));
    run.rule(QStringLiteral("salary recompute of one staff month"), [&] { KVDBGlobal::recalcStaffMonthSalary(openMonth, staff); },
        { QStringLiteral("SELECT SUM(f_workprice) FROM t_orderdetailwork WHERE f_staffid = %1 AND f_monthid = 0 AND ").arg(staff) + range });
    run.rule(QStringLiteral("salary recompute of the whole month"), [&] { KVDBGlobal::generateMonthSalarys(openMonth); },
        { QStringLiteral("SELECT t.f_id, (SELECT SUM(w.f_workprice) FROM t_orderdetailwork w WHERE w.f_staffid = t.f_id "
                         "AND w.f_monthid = 0 AND w.")
            + range.mid(0, range.indexOf(QLatin1String(" AND "))) + QStringLiteral(" AND w.") + range.mid(range.indexOf(QLatin1String(" AND ")) + 5)
            + QStringLiteral(") FROM t_staffs t") },
        1);

    // Memory with the order page, the piecework assignment and the stock list open.
    orders->show();
    assign->show();
    returned->show();
    QApplication::processEvents();
    run.add({ QStringLiteral("resident memory, three lists open (MB)"), residentKb() / 1024.0, -1, -1, -1,
        QStringLiteral("order list, piecework assignment, returned-goods stock") });
    orders.reset();
    assign.reset();
    pieces.reset();
    returned.reset();

    // The start-up on this database against one on an empty database of the same server.
    progress(QStringLiteral("run: start-up"));
    const QString empty = database + QStringLiteral("_empty");
    exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(empty));
    startupMs(opts, empty); // creates it
    QVector<double> full;
    QVector<double> bare;
    for (int i = 0; i < 3; ++i) {
        full << startupMs(opts, database);
        bare << startupMs(opts, empty);
    }
    openData(opts, database);
    exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(empty));
    run.add({ QStringLiteral("start-up to \"system is ready\" and login"), median(full), median(bare), -1, -1,
        QStringLiteral("best: the same start-up on an empty database") });
    QTextStream(stderr) << '\n';
    return run.results();
}

} // namespace

bool run(const Options& options)
{
    const QVector<Result> results = runAll(options, options.database);
    if (results.isEmpty())
        return false;
    print(options.database, results);
    return true;
}

bool compare(const Options& options)
{
    Options small = options;
    small.database = options.database.isEmpty() ? QStringLiteral("kvbench_small") : options.database + QStringLiteral("_small");
    Options large = options;
    large.database = options.database.isEmpty() ? QStringLiteral("kvbench_large") : options.database + QStringLiteral("_large");
    large.years = options.largeYears;
    if (!options.reuse && (!fill(small) || !fill(large)))
        return false;
    const QVector<Result> a = runAll(small, small.database);
    const QVector<Result> b = runAll(large, large.database);
    if (a.isEmpty() || b.isEmpty())
        return false;
    print(QStringLiteral("%1 year(s), scale %2").arg(small.years).arg(options.scale), a);
    print(QStringLiteral("%1 year(s), scale %2").arg(large.years).arg(options.scale), b);
    QTextStream out(stdout);
    out << "\ngrowth from " << small.years << " to " << large.years << " years (program ms)\n";
    QMap<QString, double> before;
    for (const Result& r : a)
        before.insert(r.work, r.program);
    for (const Result& r : b) {
        const double old = before.value(r.work, -1);
        out << QStringLiteral("%1 | %2 | %3 | %4\n")
                   .arg(r.work, -44)
                   .arg(cell(old), 10)
                   .arg(cell(r.program), 10)
                   .arg(old > 0 && r.program >= 0 ? QString::number(r.program / old, 'f', 2) : QStringLiteral("-"), 6);
    }
    out.flush();
    if (!options.keep && !options.reuse) {
        openData(options, QStringLiteral("mysql"));
        exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(small.database));
        exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(large.database));
    }
    return true;
}

} // namespace KVBench
