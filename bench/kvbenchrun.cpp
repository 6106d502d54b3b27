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
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>

namespace KVBench {
namespace {

// One row of the printed table. A negative number means "not measured" and comes out as a dash, so
// a row fills in just the columns it has. compare() pairs the rows of two databases by work, which
// therefore has to be unique within one run and the same in both. Rows are built by position:
// dialog, the warm time, stands before dialogFirst.
struct Result {
    QString work;
    double dialog = -1; // ms from the click to the page drawn with its rows, median, warm
    double dialogFirst = -1; // the same, the first time in this run (after the server restarted, with --restart)
    double program = -1; // ms, median
    double best = -1;
    qint64 rows = -1; // rows the program's statements read
    qint64 bestRows = -1;
    QString note;
};

// Gives the handle of the already registered data connection. The false keeps Qt from opening it
// here, so openData() has to succeed before anything below sends a statement.
QSqlDatabase data() { return QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false); }

// Rows the server's handlers read on this connection so far.
qint64 handlerReads()
{
    // These counters belong to the session, so they are read on the same connection that runs the
    // measured statements. They only grow: one reading means nothing by itself, and callers
    // subtract two. The several counters that match (key lookups, next, random and so on) are
    // added into one figure.
    QSqlQuery q(data());
    q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Handler_read%'"));
    qint64 sum = 0;
    while (q.next())
        sum += q.value(1).toLongLong();
    return sum;
}

// runAll() fills this in from two readings taken with nothing between them, and measure()
// subtracts it. If two such readings differ by 40, work that moves the counters by 140 is reported
// as 100 rows.
qint64 g_statusCost = 0; // what one SHOW STATUS itself adds

// Takes its own copy, so sorting leaves the caller's order alone. With an even count it returns
// the upper of the two middle values: of four times, the third smallest. No times at all give -1,
// which prints as a dash.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v.at(v.size() / 2);
}

// Runs work several times: the median time and the rows read in one run.
QPair<double, qint64> measure(const std::function<void()>& work, int runs)
{
    // In all, work runs two times more than runs says: once to warm up, once between the counter
    // readings, then the timed passes. Work that writes must therefore bear being repeated.
    work(); // warm the caches as an office does all day
    const qint64 before = handlerReads();
    work();
    const qint64 rows = handlerReads() - before - g_statusCost;
    // The timed passes come after the counting, so no SHOW STATUS falls between starting the clock
    // and reading it.
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    // The status cost is itself a measured figure and may be larger than what a tiny piece of work
    // adds. The floor of zero keeps such a result from turning negative, which would print as "not
    // measured".
    return { median(times), std::max<qint64>(0, rows) };
}

// The user's wait: the click's work, the events it posted (layouts, the model's rows) and the
// window drawn, as far as the offscreen screen draws it.
double timedOpen(const std::function<void()>& open, QWidget* shown)
{
    // The clock runs across all three steps, since a page is not there for the user when open()
    // returns: posted events still have to run. repaint() draws at once, whereas update() would
    // only queue the drawing and leave it out of the time.
    QElapsedTimer t;
    t.start();
    open();
    QApplication::processEvents();
    if (shown)
        shown->repaint();
    return t.nsecsElapsed() / 1e6;
}

// The default -1 values are also what list() hands on when the first page was filtered out and
// never timed.
struct DialogTimes {
    double first = -1;
    double warm = -1;
};

// The first open of a page, then the median of warm opens.
DialogTimes dialogTimes(const std::function<void()>& open, QWidget* shown, int runs)
{
    // Shown once, before any clock starts, because a hidden widget draws nothing. The fixed size
    // gives every dialog the same area to fill, so drawing times can be compared. Events that
    // show() posts are handled inside the first timed open and count there.
    if (shown && !shown->isVisible()) {
        shown->resize(1200, 700);
        shown->show();
    }
    DialogTimes d;
    d.first = timedOpen(open, shown);
    // This open is timed by nobody: it separates the cold first open from the warm ones that go
    // into the median.
    timedOpen(open, shown);
    QVector<double> times;
    for (int i = 0; i < runs; ++i)
        times << timedOpen(open, shown);
    d.warm = median(times);
    return d;
}

// Runs one statement and reads every row, as a model does.
void fetchAll(const QString& sql, const QVariantList& values = QVariantList())
{
    // Qt wants this set before the statement runs. The rows are then read once from front to back
    // and need not be kept for going backwards.
    QSqlQuery q(data());
    q.setForwardOnly(true);
    // Captured statements already carry their values in the text and go out as they are. Only the
    // keyset statements of the deep pages come with values; those are prepared, and the values are
    // bound in the order of the question marks.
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
    // Each row is stepped through, so the time covers fetching and not just executing. After a
    // failed statement next() returns false at once and the measuring goes on, so a message on
    // stderr means that the figure beside it does not stand for real work.
    while (q.next())
        q.value(0);
}

// The statements the program sent on the data connection while work ran, with their values.
QStringList capture(const std::function<void()>& work)
{
    // The log has to go to a table to be readable with SELECT. This and general_log are settings
    // of the whole server, so other sessions are logged too while work runs, and the user needs
    // the right to change them.
    exec(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    exec(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    // The log's thread_id is the connection id. Taking it here lets the query below keep this
    // connection's statements and drop those of other sessions.
    const qint64 thread = scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    exec(QStringLiteral("SET GLOBAL general_log = 1"));
    work();
    // Logging stops before the log is read, so the reading does not add itself. This statement can
    // still be logged, as it is sent while the log is on, which is why SET GLOBAL lines are
    // dropped below.
    exec(QStringLiteral("SET GLOBAL general_log = 0"));
    QSqlQuery q(data());
    // A prepared statement is logged twice: as Prepare with its question marks and as Execute with
    // the values filled in. Only the second can be sent again as it stands, so Prepare is left
    // out.
    q.prepare(QStringLiteral("SELECT argument FROM mysql.general_log WHERE thread_id = ? "
                             "AND command_type IN ('Query', 'Execute')"));
    q.addBindValue(thread);
    q.exec();
    QStringList statements;
    while (q.next()) {
        // The log's argument column holds bytes, which are decoded here as UTF-8 so that names and
        // search texts outside ASCII survive being sent again.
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
    // The count reads from this alone, so whatever where mentions must be found here. A join
    // belongs in it only when a condition needs the joined table.
    QString table;   // "t x", for the count
    QString where;   // conditions on x
    // Taken together these columns must identify one row. after() compares strictly, so rows that
    // tie with the boundary on all of them would be left out; hence a time column is followed by
    // an id.
    QStringList key; // the sort columns, all in the same direction
    bool descending = true;
};

QString orderBy(const Best& b)
{
    // Puts the direction on each column, for example " ORDER BY s.f_lastusetime DESC, s.f_id
    // DESC". Needs at least one key column. It must agree with the comparison in after(), or the
    // next page would not start where the last one ended.
    QStringList parts;
    for (const QString& k : b.key)
        parts << k + (b.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// The keyset condition after the row whose sort values are given.
QString after(const Best& b, const QVariantList& boundary, QVariantList& values)
{
    // Descending lists continue with smaller values, ascending ones with larger.
    const QString op = b.descending ? QStringLiteral("<") : QStringLiteral(">");
    QStringList ors;
    // Builds one alternative for each key column: the columns before it are equal, and it lies
    // beyond the boundary. For f_lastusetime and f_id descending this gives ((f_lastusetime < ?)
    // OR (f_lastusetime = ? AND f_id < ?)), with the values time, time, id. Values are appended in
    // the order their marks appear, because binding goes by position.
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
    // The outer brackets hold the ORs together, since the caller joins this to the list's own
    // conditions with AND.
    return QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

struct ListCase {
    QString name;
    // Called many times over: for the timed opens, for the capture and before walking to the deep
    // pages. Each call must bring the list back to its first page. The callers' lambdas refer to
    // their dialog, which has to live until list() returns.
    std::function<void()> open; // the program's own call that shows the first page
    Best best;
    // Used for the best first page only. The deep pages take their size from the statement the
    // program really sent.
    int pageSize = 100;
    // When null, nothing is drawn and the deep pages are left out, as there are no buttons to
    // click.
    QWidget* shown = nullptr; // the dialog the user looks at, drawn after every open
};

// Runs the cases one after another and gathers their rows. The filter works at two levels: a case
// is not run when none of its parts is wanted, and add() drops single rows that were measured
// along with a wanted one.
class Runner {
public:
    explicit Runner(const Options& o)
        : m_options(o)
    {
    }

    bool skipped(const QString& name) const
    {
        // The pattern may match anywhere in the name, ignoring case: "styles" lets through
        // "styles: first page" and "styles: last page", while "last page" picks that row from
        // every list. An empty pattern skips nothing.
        return !m_options.only.isEmpty()
            && !QRegularExpression(m_options.only, QRegularExpression::CaseInsensitiveOption).match(name).hasMatch();
    }

    void list(const ListCase& c)
    {
        auto wanted = [&](const char* part) { return !skipped(c.name + QStringLiteral(": ") + QLatin1String(part)); };
        // Page and count are measured together by firstPage(), so wanting either runs both. The
        // middle and last page share deepPages() in the same way, which then filters each one
        // itself.
        const bool firstWanted = wanted("first page") || wanted("page count");
        const bool deepWanted = wanted("middle page") || wanted("last page");
        if (!firstWanted && !deepWanted)
            return;
        progress(QStringLiteral("run: ") + c.name);
        // The timing has to come before the capture, because the capture opens the page too and
        // the "first" time would no longer be the first.
        const DialogTimes dialog = firstWanted ? dialogTimes(c.open, c.shown, m_options.runs) : DialogTimes();
        // Captured even when only the deep pages are wanted, as the page size is read from these
        // statements.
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
            // Unlike the count, where the first match stays, the last paged statement wins.
            // Without one, page stays empty and deepPages() has nothing to do.
            if (limit.match(s).hasMatch())
                page = s;
        }
        const QString where = c.best.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.best.where;

        if (firstWanted)
            firstPage(c, dialog, sent, count, where);
        if (deepWanted)
            deepPages(c, page, where);
    }

    // The first page as the list opens, and its count.
    void firstPage(const ListCase& c, const DialogTimes& dialog, const QStringList& sent, const QString& count,
        const QString& where)
    {
        // arg() applies to the " LIMIT %1" text alone and not to the joined statement. Conditions
        // such as LIKE '%kh00037%' contain percent signs of their own, which must not be taken for
        // places to fill.
        const QString bestFirst = c.best.select + where + orderBy(c.best) + QStringLiteral(" LIMIT %1").arg(c.pageSize);
        // Counts from the list's table without the joins that only fetch names for display.
        const QString bestCount = QStringLiteral("SELECT COUNT(*) FROM ") + c.best.table + where;
        // The program's figure is its statements as it sent them; the dialog's whole call, with
        // the model, the table view and its drawing, stands beside it.
        const auto program = measure(
            [&] {
                // Everything the open sent is repeated, small lookups included, not just the page
                // and its count.
                for (const QString& s : sent)
                    fetchAll(s);
            },
            m_options.runs);
        // A page with its label: the best statements count and read the page, as the program must.
        const auto best = measure(
            [&] {
                // Counted only when the program counted too, so both sides do the same job.
                if (!count.isEmpty())
                    fetchAll(bestCount);
                fetchAll(bestFirst);
            },
            m_options.runs);
        add({ c.name + QStringLiteral(": first page"), dialog.warm, dialog.first, program.first, best.first,
            program.second, best.second, QStringLiteral("%1 statements").arg(sent.size()) });
        // The count was already part of the row above; here it is measured alone, to show how much
        // of the page it takes. No dialog time belongs to it.
        if (!count.isEmpty()) {
            const auto pc = measure([&] { fetchAll(count); }, m_options.runs);
            const auto bc = measure([&] { fetchAll(bestCount); }, m_options.runs);
            add({ c.name + QStringLiteral(": page count"), -1, -1, pc.first, bc.first, pc.second, bc.second, QString() });
        }
    }

    // The middle and the last page, each reached as the user reaches it: "next" from the page
    // before. The dialog is walked there page by page; the click from the page before is timed.
    void deepPages(const ListCase& c, const QString& page, const QString& where)
    {
        static const QRegularExpression limit(QStringLiteral("LIMIT (\\d+)"), QRegularExpression::CaseInsensitiveOption);
        // The label reads like "3/120": current page, then number of pages.
        static const QRegularExpression label(QStringLiteral("^(\\d+)/(\\d+)$"));
        if (!c.shown || page.isEmpty())
            return;
        if (!c.shown->isVisible()) {
            c.shown->resize(1200, 700);
            c.shown->show();
        }
        const int size = limit.match(page).captured(1).toInt();
        // The dialogs do not agree on the label's object name, so both names are tried.
        QLabel* pageLabel = c.shown->findChild<QLabel*>(QStringLiteral("lblPageInfo"));
        if (!pageLabel)
            pageLabel = c.shown->findChild<QLabel*>(QStringLiteral("lblPageNumber"));
        // Returns the page counted from zero and the total: "3/120" gives 2 and 120. A missing
        // label or another text gives -1 and 0, which the code below takes as having no further
        // page.
        auto shownAt = [&] {
            const QRegularExpressionMatch m = label.match(pageLabel ? pageLabel->text() : QString());
            return m.hasMatch() ? qMakePair(m.captured(1).toLongLong() - 1, m.captured(2).toLongLong())
                                : qMakePair(qint64(-1), qint64(0));
        };
        // Back to the first page, since the timing and the capture may have left the dialog
        // anywhere. The label is read straight after this call, before any posted events run.
        c.open();
        const qint64 pages = shownAt().second;
        auto* next = c.shown->findChild<QPushButton*>(QStringLiteral("btnNextPage"));
        auto* prev = c.shown->findChild<QPushButton*>(QStringLiteral("btnPrevPage"));
        if (!next || !prev || size <= 0)
            return;
        if (pages < 2) {
            add({ c.name + QStringLiteral(": last page"), -1, -1, -1, -1, -1, -1,
                QStringLiteral("one page: no next to click") });
            return;
        }
        // Tells whether a click happened. A disabled button ends the walking loops below, which
        // could otherwise turn forever at the first or last page. Events run inside it, so the
        // timed clicks include them.
        auto turn = [&](QPushButton* button) {
            if (!button->isEnabled())
                return false;
            button->click();
            QApplication::processEvents();
            return true;
        };
        // Targets count from zero. With 120 pages they are 60 and 119, shown as pages 61 and 120.
        // With two pages both are 1, so the same page is measured under both names.
        for (const auto& which : { qMakePair(QStringLiteral("middle page"), std::max<qint64>(1, pages / 2)),
                 qMakePair(QStringLiteral("last page"), pages - 1) }) {
            if (skipped(c.name + QStringLiteral(": ") + which.first))
                continue;
            // Walks to the page before the target, because the click from there is what gets
            // timed. The second loop is for coming from too far on: with two pages the middle
            // round ends on the last page, and one step back is needed.
            while (shownAt().first < which.second - 1 && turn(next)) { }
            while (shownAt().first > which.second - 1 && turn(prev)) { }
            // The label did not reach the wanted page. Any figure taken here would belong to
            // another page, so the rest of this list is given up.
            if (shownAt().first != which.second - 1) {
                QTextStream(stderr) << "kvbench: " << c.name << " stopped on page " << shownAt().first + 1 << '\n';
                return;
            }
            // The click's statements as the dialog sent them, then the click itself: from the page
            // before to the deep page, back untimed.
            const QStringList clicked = capture([&] { turn(next); });
            // Back, then once there and back untimed. This warms both pages and leaves the dialog
            // on the page before, where each timed pass must begin.
            turn(prev);
            turn(next);
            turn(prev);
            QVector<double> clicks;
            for (int i = 0; i < m_options.runs; ++i) {
                QElapsedTimer t;
                t.start();
                turn(next);
                c.shown->repaint();
                clicks << t.nsecsElapsed() / 1e6;
                // Returning is outside the timed span, as the time was taken above. It puts the
                // next pass at the same starting point.
                turn(prev);
            }
            turn(next);
            const auto pd = measure(
                [&] {
                    for (const QString& s : clicked)
                        fetchAll(s);
                },
                m_options.runs);
            // The best deep page continues from the key of the row before it.
            QVariantList boundary;
            QSqlQuery b(data());
            // Finds the last row of the page before: page 60 from zero with 100 rows gives offset
            // 5999, the 6000th row. The search itself uses an offset and is not timed, since a
            // program paging by key would already have this row on screen. The key columns must
            // come from the best table, because the select's joins are not used.
            b.exec(QStringLiteral("SELECT ") + c.best.key.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                + c.best.table + where + orderBy(c.best)
                + QStringLiteral(" LIMIT 1 OFFSET %1").arg(which.second * size - 1));
            if (b.next())
                for (int i = 0; i < c.best.key.size(); ++i)
                    boundary << b.value(i);
            // values is filled by after() while the statement is being built and has to match its
            // question marks. If no boundary row was found, the condition is left out and values
            // stays empty.
            QVariantList values;
            QString keyset = c.best.select + where;
            if (!boundary.isEmpty())
                keyset += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + after(c.best, boundary, values);
            // No OFFSET: the server can start at the boundary in an index on the key instead of
            // reading and dropping all earlier rows.
            keyset += orderBy(c.best) + QStringLiteral(" LIMIT %1").arg(size);
            const auto bd = measure([&] { fetchAll(keyset, values); }, m_options.runs);
            // The page goes out counted from one, as the label shows it. There is no first time
            // here, because the click was already made before the timing.
            add({ c.name + QStringLiteral(": ") + which.first, median(clicks), -1, pd.first, bd.first, pd.second,
                bd.second,
                QStringLiteral("page %1 of %2 by next; %3 statements").arg(which.second + 1).arg(pages).arg(clicked.size()) });
        }
    }

    // A query page: the statements its query button sends, with their totals.
    void query(const QString& name, const std::function<void()>& open, QWidget* shown)
    {
        if (skipped(name))
            return;
        progress(QStringLiteral("run: ") + name);
        // Timed before the capture for the same reason as in list(): whichever opens the page
        // first pays for the cold caches.
        const DialogTimes dialog = dialogTimes(open, shown, m_options.runs);
        const QStringList sent = capture(open);
        const auto program = measure(
            [&] {
                for (const QString& s : sent)
                    fetchAll(s);
            },
            m_options.runs);
        // With -1 for the best figures, the ratio prints as a dash and the rows as "n/-".
        add({ name, dialog.warm, dialog.first, program.first, -1, program.second, -1,
            QStringLiteral("%1 statements; no best statement written").arg(sent.size()) });
    }

    // The program side is a direct call, with no window and no capture. Its rows are those read on
    // the data connection. The best statements only read what the rule needs to know, so a rule
    // that also writes is set against the reading alone.
    void rule(const QString& name, const std::function<void()>& program, const QStringList& bestStatements,
        int runs = -1)
    {
        if (skipped(name))
            return;
        progress(QStringLiteral("run: ") + name);
        // A runs of zero or less falls back to the number from the options. Slow rules pass their
        // own.
        const auto p = measure(program, runs > 0 ? runs : m_options.runs);
        const auto b = measure(
            [&] {
                for (const QString& s : bestStatements)
                    fetchAll(s);
            },
            runs > 0 ? runs : m_options.runs);
        add({ name, -1, -1, p.first, b.first, p.second, b.second, QString() });
    }

    void add(const Result& r)
    {
        // Drops rows measured together with a wanted one but not asked for, such as the count when
        // only the first page was.
        if (!skipped(r.work))
            m_results << r;
    }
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
    // The line looks like "VmRSS:   123456 kB". Cutting the six characters of the name and
    // trimming leaves "123456 kB", and the part before the space is the number. Without /proc, or
    // without that line, the result is -1.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

struct Startup {
    double ms = -1; // to "system is ready" and a login, -1 when it never got there
    double longestFreeze = -1; // the longest time the window's event loop did not turn, ms
};

// The start-up as the program runs it: the window's database start-up until "system is ready",
// then a login of the seeded administrator. A timer that should fire every 20 ms tells how long
// the window stood frozen meanwhile.
Startup startup(const Options& o, const QString& database, int waitMs = 60000)
{
    // The window is built without arguments, so the database name and the server settings have to
    // be in place before it exists. Both outlast this function: the name stays on this database,
    // and the saved settings stay saved, so callers open their own connection again afterwards.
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
    QElapsedTimer beat;
    beat.start();
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(20);
    // restart() returns the time since the last beat and starts counting anew. While the loop
    // turns freely this is about 20 ms; when something blocks it for 500 ms, the late beat reads
    // about 500. Around 20 is thus the lowest result to expect.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.restart());
    });
    heartbeat.start();
    std::unique_ptr<MainWindow> window(new MainWindow);
    // Connected before the loop below turns, or the signal could pass unheard and the wait would
    // run to its limit.
    QObject::connect(window.get(), &MainWindow::initSystemOK, [&ready] { ready = true; });
    // The window starts its start-up from the event loop.
    while (!ready && t.elapsed() < waitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    heartbeat.stop();
    // A freeze at the very end has no later beat to report it, so the time since the last one is
    // compared too. The login below lies outside this figure.
    longest = std::max(longest, beat.elapsed());
    QString userName;
    int userId = 0;
    KVDBGlobal::checkLogin(QStringLiteral("admin"), QStringLiteral(KV_DEFAULT_USER_PASSWORD), userName, userId);
    Startup result;
    // Read after the login and before the window is destroyed, so it includes the one and not the
    // other.
    result.ms = ready ? t.nsecsElapsed() / 1e6 : -1;
    result.longestFreeze = double(longest);
    window.reset();
    return result;
}

// Keeps the default limit of 60 seconds; a start-up that takes longer returns -1.
double startupMs(const Options& o, const QString& database) { return startup(o, database).ms; }

QString cell(double v) { return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', 1); }

void print(const QString& database, const QVector<Result>& results)
{
    QTextStream out(stdout);
    out << "\n" << database << "\n";
    // A negative width aligns to the left and a positive one to the right. The widths here and in
    // the row format below have to stay the same for the columns to line up.
    out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8\n")
               .arg(QStringLiteral("work"), -44)
               .arg(QStringLiteral("dialog 1st"), 10)
               .arg(QStringLiteral("dialog ms"), 9)
               .arg(QStringLiteral("program ms"), 10)
               .arg(QStringLiteral("best ms"), 8)
               .arg(QStringLiteral("ratio"), 6)
               .arg(QStringLiteral("rows examined (program/best)"), 28)
               .arg(QStringLiteral("note"));
    for (const Result& r : results) {
        // How many times longer the program took than the best statements: 12.0 against 4.0 ms
        // gives "3.0". A best time of zero or below gives a dash instead of a division by it.
        const QString ratio = r.program >= 0 && r.best > 0 ? QString::number(r.program / r.best, 'f', 1)
                                                            : QStringLiteral("-");
        // Unmeasured program rows blank the whole cell, while a missing best figure shows only its
        // own half as a dash.
        const QString rows = r.rows < 0 ? QStringLiteral("-")
                                        : QStringLiteral("%1/%2").arg(r.rows).arg(r.bestRows < 0 ? QStringLiteral("-")
                                                                                                 : QString::number(r.bestRows));
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8\n")
                   .arg(r.work, -44)
                   .arg(cell(r.dialogFirst), 10)
                   .arg(cell(r.dialog), 9)
                   .arg(cell(r.program), 10)
                   .arg(cell(r.best), 8)
                   .arg(ratio, 6)
                   .arg(rows, 28)
                   .arg(r.note);
    }
    out.flush();
}

// Restarts the server with the given command, so that the first opens meet it as a workstation
// meets it in the morning.
bool restartServer(const Options& opts)
{
    // No command means no restart, which counts as success. The "first" times then meet whatever
    // the server already has in its caches.
    if (opts.restart.isEmpty())
        return true;
    progress(QStringLiteral("run: restarting the server"));
    // The connection would not survive the restart, so it is closed in order first. runAll() opens
    // it again directly afterwards.
    QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false).close();
    // Going through the shell allows a command with arguments, pipes or several steps. The call
    // waits for its end, and a shell that could not be started also gives a code other than zero.
    const int code = QProcess::execute(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), opts.restart });
    if (code != 0) {
        QTextStream(stderr) << "kvbench: the restart command ended with " << code << '\n';
        return false;
    }
    return true;
}

QVector<Result> runAll(const Options& opts, const QString& database)
{
    // The order matters: a restart after opening would cut the connection. The empty list returned
    // on failure is what run() and compare() take as the sign to stop.
    if (!restartServer(opts) || !openData(opts, database))
        return {};
    g_statusCost = 0;
    {
        const qint64 a = handlerReads();
        const qint64 b = handlerReads();
        g_statusCost = b - a;
    }
    Runner run(opts);

    // The cases work on the newest rows, looked up once so that each uses the same ones. The ids
    // are read before the rules run, as those may write. An empty table gives NULL, which becomes
    // 0.
    const int openMonth = scalar(QStringLiteral("SELECT MAX(f_id) FROM t_staffsalarymonth")).toInt();
    const QString monthKey = scalar(QStringLiteral("SELECT f_month FROM t_staffsalarymonth WHERE f_id = ?"), { openMonth }).toString();
    const int lastOrder = scalar(QStringLiteral("SELECT MAX(f_id) FROM t_orders")).toInt();
    // The newest order that has a row of work type 1 with staff 0, so the two piecework lists
    // below have something to show.
    const int openOrder = scalar(QStringLiteral("SELECT MAX(f_orderid) FROM t_orderdetailwork WHERE f_staffid = 0 AND f_worktypeid = 1")).toInt();
    const int openStyle = scalar(QStringLiteral("SELECT f_styleid FROM t_orders WHERE f_id = ?"), { openOrder }).toInt();
    const int sendout = scalar(QStringLiteral("SELECT MAX(f_id) FROM t_sendouts")).toInt();
    const int customer = scalar(QStringLiteral("SELECT f_customerid FROM t_sendouts WHERE f_id = ?"), { sendout }).toInt();
    const int supplier = 1;
    const int staff = 1;
    // Pads the number to five digits: customer 37 gives "kh00037". The lowest used is 2, so
    // customer 1 searches for "kh00002".
    const QString search = QStringLiteral("kh%1").arg(std::max(2, customer), 5, 10, QLatin1Char('0'));

    // A dialog is built before its case and freed after it, so building is in none of the times.
    // Those needed for the memory figure at the end stay alive longer.
    std::unique_ptr<KVSofaStyleListDialog> styles(new KVSofaStyleListDialog);
    run.list({ QStringLiteral("styles"), [&] { styles->queryStyles({}, true, true, true); },
        { QStringLiteral("SELECT s.* FROM t_sofastyles s"), QStringLiteral("t_sofastyles s"),
            QStringLiteral("s.f_nomoreuse = 0"), { QStringLiteral("s.f_lastusetime"), QStringLiteral("s.f_id") } }, 100, styles.get() });
    styles.reset();

    std::unique_ptr<KVSofaCustomerListDialog> customers(new KVSofaCustomerListDialog);
    run.list({ QStringLiteral("customers"), [&] { customers->queryCustomers({}, true, true, true, false); },
        { QStringLiteral("SELECT c.* FROM t_customers c"), QStringLiteral("t_customers c"), QStringLiteral("c.f_delete = 0"),
            { QStringLiteral("c.f_lastusetime"), QStringLiteral("c.f_id") } }, 100, customers.get() });
    // Signals are blocked while the text is set, so nothing connected to the field can start a
    // search of its own here. The search then runs inside the timed open, through the same call as
    // the plain list.
    if (auto* edit = customers->findChild<QLineEdit*>(QStringLiteral("edtPinYin"))) {
        const QSignalBlocker quiet(edit);
        edit->setText(search);
    }
    // In '%%1%' only %1 is replaced, which gives '%kh00037%'. As the pattern begins with a
    // wildcard, an index cannot narrow it down, so the best statement has to look through the rows
    // as well.
    run.list({ QStringLiteral("customer search by pinyin"), [&] { customers->queryCustomers({}, true, true, true, false); },
        { QStringLiteral("SELECT c.* FROM t_customers c"), QStringLiteral("t_customers c"),
            QStringLiteral("c.f_delete = 0 AND (c.f_namepinyin LIKE '%%1%' OR c.f_tel LIKE '%%1%')").arg(search),
            { QStringLiteral("c.f_lastusetime"), QStringLiteral("c.f_id") } }, 100, customers.get() });
    customers.reset();

    std::unique_ptr<KVSofaOrderListDialog> orders(new KVSofaOrderListDialog);
    const QString orderSelect = QStringLiteral(
        "SELECT o.*, s.f_name, st.f_stylename, sc.f_color FROM t_orders o LEFT JOIN t_orderstate s ON s.f_id = o.f_state "
        "LEFT JOIN t_sofastyles st ON st.f_id = o.f_styleid LEFT JOIN t_stylecolors sc ON sc.f_id = o.f_stylecolorid");
    // Each state is paired with the slot its button triggers. The slots are called by name through
    // Qt's meta-object system, so a renamed slot is not noticed when compiling; the call merely
    // fails at run time and the page stays as it was.
    const QPair<int, const char*> states[] = { { 2, "on_btnOrderState2_clicked" }, { 4, "on_btnOrderState4_clicked" } };
    for (const auto& st : states) {
        // The call runs directly, since the dialog lives in this thread. Its statements are
        // therefore sent before open returns, which the capture depends on.
        run.list({ QStringLiteral("orders in state %1").arg(st.first),
            [&] { QMetaObject::invokeMethod(orders.get(), st.second); },
            { orderSelect, QStringLiteral("t_orders o"), QStringLiteral("o.f_state = %1").arg(st.first),
                { QStringLiteral("o.f_addtime"), QStringLiteral("o.f_id") } }, 100, orders.get() });
    }
    run.rule(QStringLiteral("order state counts"), [&] { orders->updateStateCounts(); },
        { QStringLiteral("SELECT f_state, COUNT(*) FROM t_orders GROUP BY f_state") });

    std::unique_ptr<KVSofaOrderDetailListDialog> lines(new KVSofaOrderDetailListDialog);
    // The false after the key makes this list ascending, so its deeper pages continue with larger
    // ids.
    run.list({ QStringLiteral("order lines"), [&] { lines->setOrderID(lastOrder); },
        { QStringLiteral("SELECT d.*, c.f_name FROM t_orderdetail d LEFT JOIN t_customers c ON c.f_id = d.f_customerid"),
            QStringLiteral("t_orderdetail d"), QStringLiteral("d.f_orderid = %1").arg(lastOrder),
            { QStringLiteral("d.f_id") }, false }, 100, lines.get() });
    lines.reset();

    std::unique_ptr<KVSofaODListForPieceWorkSortDialog> assign(new KVSofaODListForPieceWorkSortDialog);
    assign->setListMode(false);
    // Both calls belong to the open, so each pass sets the order and reads the page again.
    run.list({ QStringLiteral("piecework assignment of an order"), [&] { assign->setOrderWorkType(openOrder, 1); assign->queryPieceWorks(true); },
        { QStringLiteral("SELECT w.*, d.f_detailno FROM t_orderdetailwork w LEFT JOIN t_orderdetail d ON d.f_id = w.f_orderdetailid"),
            QStringLiteral("t_orderdetailwork w"), QStringLiteral("w.f_orderid = %1 AND w.f_worktypeid = 1 AND w.f_staffid = 0").arg(openOrder),
            { QStringLiteral("w.f_id") }, false }, 100, assign.get() });

    std::unique_ptr<KVSofaPieceWorkDetailListDialog> pieces(new KVSofaPieceWorkDetailListDialog);
    // Here the best table includes the join to the orders, because state and style are conditions
    // on the order. An inner join loses no wanted row, as those conditions would rule out rows
    // without an order anyway.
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
            { QStringLiteral("w.f_id") }, false }, 100, pieces.get() });

    std::unique_ptr<KVSofaStaffListDialog> staffs(new KVSofaStaffListDialog);
    run.list({ QStringLiteral("staff"), [&] { staffs->queryStaffs({}, true, true, true); },
        { QStringLiteral("SELECT t.* FROM t_staffs t"), QStringLiteral("t_staffs t"), QStringLiteral("t.f_enable = 1"),
            { QStringLiteral("t.f_id") } }, 100, staffs.get() });
    staffs.reset();

    std::unique_ptr<KVSofaSalaryManagerDialog> salary(new KVSofaSalaryManagerDialog);
    // The months are read again in each pass, before the sheets, so their cost is part of this
    // page.
    run.list({ QStringLiteral("salary sheets of the open month"), [&] { salary->queryMonths(); salary->queryStaffSalaries(true); },
        { QStringLiteral("SELECT s.*, t.f_username FROM t_staffsalarys s LEFT JOIN t_staffs t ON t.f_id = s.f_staffid"),
            QStringLiteral("t_staffsalarys s"), QStringLiteral("s.f_monthid = %1").arg(openMonth),
            { QStringLiteral("s.f_staffid") }, false }, 100, salary.get() });
    salary.reset();

    std::unique_ptr<KVSofaBorrowDeductListDialog> deducts(new KVSofaBorrowDeductListDialog);
    run.list({ QStringLiteral("advances and deductions of a worker"), [&] { deducts->queryDeducts(staff, true); },
        { QStringLiteral("SELECT sd.* FROM t_staffdeduct sd"), QStringLiteral("t_staffdeduct sd"),
            QStringLiteral("sd.f_staffid = %1 AND sd.f_monthid = 0").arg(staff),
            { QStringLiteral("sd.f_addtime"), QStringLiteral("sd.f_id") } }, 100, deducts.get() });
    deducts.reset();

    std::unique_ptr<KVSofaCustomerAdvanceMoneyListDialog> advances(new KVSofaCustomerAdvanceMoneyListDialog);
    // With no condition the WHERE is left out completely, and the best count covers the whole
    // table.
    run.list({ QStringLiteral("advance money"), [&] { advances->queryAdvanceMoney(true, true, true); },
        { QStringLiteral("SELECT a.*, c.f_name FROM t_customer_advancemoney a LEFT JOIN t_customers c ON c.f_id = a.f_customerid"),
            QStringLiteral("t_customer_advancemoney a"), QString(), { QStringLiteral("a.f_id") } }, 100, advances.get() });
    advances.reset();

    std::unique_ptr<KVSofaSendOutsListDialog> sendouts(new KVSofaSendOutsListDialog);
    run.list({ QStringLiteral("send-outs not finished"), [&] { sendouts->querySendouts(true, true, true); },
        { QStringLiteral("SELECT so.*, c.f_name FROM t_sendouts so LEFT JOIN t_customers c ON c.f_id = so.f_customerid"),
            QStringLiteral("t_sendouts so"), QStringLiteral("so.f_state IN (1, 2, 3)"), { QStringLiteral("so.f_id") } }, 100, sendouts.get() });
    sendouts.reset();

    std::unique_ptr<KVSofaSendOutDetailListDialog> sendLines(new KVSofaSendOutDetailListDialog);
    run.list({ QStringLiteral("send-out lines"), [&] { sendLines->setSendout(sendout, customer); sendLines->queryDetails(true); },
        { QStringLiteral("SELECT d.* FROM t_sendoutdetail d"), QStringLiteral("t_sendoutdetail d"),
            QStringLiteral("d.f_sendoutid = %1").arg(sendout), { QStringLiteral("d.f_id") }, false }, 100, sendLines.get() });
    sendLines.reset();

    std::unique_ptr<KVSofaBackGoodsListDialog> returned(new KVSofaBackGoodsListDialog);
    run.list({ QStringLiteral("returned-goods stock"), [&] { returned->queryBackGoods(true, true, true); },
        { QStringLiteral("SELECT gb.*, c.f_name FROM t_goodsback gb LEFT JOIN t_customers c ON c.f_id = gb.f_customerid"),
            QStringLiteral("t_goodsback gb"), QStringLiteral("gb.f_orderid = 0 AND gb.f_goodsenable = 1"),
            { QStringLiteral("gb.f_id") } }, 100, returned.get() });

    std::unique_ptr<KVSofaPurchaseAccountListDialog> purchases(new KVSofaPurchaseAccountListDialog);
    run.list({ QStringLiteral("purchases"), [&] { purchases->queryPurchases(false, true, true); },
        { QStringLiteral("SELECT p.*, s.f_name FROM t_purchases p LEFT JOIN t_suppliers s ON s.f_id = p.f_supplierid"),
            QStringLiteral("t_purchases p"), QString(), { QStringLiteral("p.f_id") } }, 100, purchases.get() });
    purchases.reset();

    std::unique_ptr<KVSofaSupplierListDialog> suppliers(new KVSofaSupplierListDialog);
    run.list({ QStringLiteral("suppliers"), [&] { suppliers->querySuppliers(true, true, true); },
        { QStringLiteral("SELECT s.* FROM t_suppliers s"), QStringLiteral("t_suppliers s"), QStringLiteral("s.f_delete = 0"),
            { QStringLiteral("s.f_lastusetime"), QStringLiteral("s.f_id") } }, 100, suppliers.get() });
    suppliers.reset();

    // The query pages, each with its default filters.
    {
        // The two queries of one dialog share its window. It is already visible for the second,
        // whose first time therefore does not include the events of being shown.
        std::unique_ptr<KVSofaOrderManageQueryDialog> q1(new KVSofaOrderManageQueryDialog);
        run.query(QStringLiteral("query page: orders"), [&] { QMetaObject::invokeMethod(q1.get(), "on_btnQuery_clicked"); }, q1.get());
        run.query(QStringLiteral("query page: style order ranking"),
            [&] { QMetaObject::invokeMethod(q1.get(), "on_btnStyleOrderRanking_clicked"); }, q1.get());
        std::unique_ptr<KVSofaSendoutManageQueryDialog> q2(new KVSofaSendoutManageQueryDialog);
        run.query(QStringLiteral("query page: send-outs"), [&] { QMetaObject::invokeMethod(q2.get(), "on_btnQuerySendout_clicked"); }, q2.get());
        run.query(QStringLiteral("query page: customer send-out ranking"),
            [&] { QMetaObject::invokeMethod(q2.get(), "on_btnCustomerSendoutRanking_clicked"); }, q2.get());
        std::unique_ptr<KVSofaPurchaseManageQueryDialog> q3(new KVSofaPurchaseManageQueryDialog);
        run.query(QStringLiteral("query page: purchases by supplier"),
            [&] { QMetaObject::invokeMethod(q3.get(), "on_btnPurchaseQueryCount_clicked"); }, q3.get());
        std::unique_ptr<KVSofaAccountManageQueryDialog> q4(new KVSofaAccountManageQueryDialog);
        run.query(QStringLiteral("query page: account entries"), [&] { QMetaObject::invokeMethod(q4.get(), "on_btnAccountQuery_clicked"); }, q4.get());
        std::unique_ptr<KVSofaCostAccountingQueryDialog> q5(new KVSofaCostAccountingQueryDialog);
        run.query(QStringLiteral("query page: cost accounting"), [&] { QMetaObject::invokeMethod(q5.get(), "on_btnCostAccounting_clicked"); }, q5.get());
    }

    // The shared rules.
    const QString o = QString::number(lastOrder);
    const QString so = QString::number(sendout);
    // In MySQL a comparison yields 1 or 0, so each SUM counts the rows for which it holds: both
    // groups from one pass over the order's lines.
    run.rule(QStringLiteral("rule: order state of one order"), [&] { KVDBGlobal::updateOrderState(lastOrder, false); },
        { QStringLiteral("SELECT SUM(f_workcomplete IN (0,1)), SUM(f_workcomplete = 2) FROM t_orderdetail WHERE f_orderid = ") + o });
    run.rule(QStringLiteral("rule: order prices of one order"), [&] { KVDBGlobal::updateOrderPrices(lastOrder); },
        { QStringLiteral("SELECT COUNT(*) FROM t_orderdetail WHERE f_orderid = ") + o });
    run.rule(QStringLiteral("rule: money of one send-out"), [&] { KVDBGlobal::updateSendoutMoney(sendout, false); },
        { QStringLiteral("SELECT SUM(f_prices) FROM t_sendoutdetail WHERE f_sendoutid = ") + so,
            QStringLiteral("SELECT SUM(f_recvmoney) FROM t_sendoutrecvmoney WHERE f_sendoutid = ") + so });
    run.rule(QStringLiteral("rule: unpaid money of a customer"), [&] { KVDBGlobal::getCustomerUnpaidMoney(customer); },
        { QStringLiteral("SELECT SUM(f_moneyleft) FROM t_sendouts WHERE f_customerid = %1 AND f_state IN (2, 3)").arg(customer) });
    // Each row carries the balance reached with it, so the best statement reads the customer's
    // newest row instead of adding up all of them.
    run.rule(QStringLiteral("rule: advance balance of a customer"), [&] { KVDBGlobal::getCustomerAdvanceMoney(customer); },
        { QStringLiteral("SELECT f_advancemoneycount FROM t_customer_advancemoney WHERE f_customerid = %1 ORDER BY f_id DESC LIMIT 1").arg(customer) });
    run.rule(QStringLiteral("rule: balance of a supplier"), [&] { KVDBGlobal::getSupplierMoneyLeft(supplier); },
        { QStringLiteral("SELECT f_totalmoneyleft FROM t_purchases WHERE f_supplierid = %1 ORDER BY f_id DESC LIMIT 1").arg(supplier) });

    // The month key is six digits, so "202109" becomes 1 September 2021. The range runs from that
    // day up to but not including the first of the next month: >= '2021-09-01' and < '2021-10-01'.
    // Times late on the last day are included, and December needs no special case.
    const QDate first = QDate::fromString(monthKey + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
    const QString range = QStringLiteral("f_workcompletetime >= '%1' AND f_workcompletetime < '%2'")
                              .arg(first.toString(Qt::ISODate), first.addMonths(1).toString(Qt::ISODate));
    run.rule(QStringLiteral("salary recompute of one staff month"), [&] { KVDBGlobal::recalcStaffMonthSalary(openMonth, staff); },
        { QStringLiteral("SELECT SUM(f_workprice) FROM t_orderdetailwork WHERE f_staffid = %1 AND f_monthid = 0 AND ").arg(staff) + range });
    // The best statement needs the range with the table's alias on both halves, so the text is cut
    // at its " AND " (five characters) and "w." put before each part. With one timed run, the
    // program's recompute still happens three times.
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
    // Lets the shown windows lay themselves out and draw, so that the memory this takes is in the
    // figure.
    QApplication::processEvents();
    // The number goes into the program column although it is in MB, as its name says. Without a
    // reading the value stays below zero and prints as a dash.
    run.add({ QStringLiteral("resident memory, three lists open (MB)"), -1, -1, residentKb() / 1024.0, -1, -1, -1,
        QStringLiteral("order list, piecework assignment, returned-goods stock") });
    orders.reset();
    assign.reset();
    pieces.reset();
    returned.reset();

    // The start-up on this database against one on an empty database of the same server.
    if (!run.skipped(QStringLiteral("start-up to \"system is ready\" and login"))) {
        progress(QStringLiteral("run: start-up"));
        const QString empty = database + QStringLiteral("_empty");
        exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(empty));
        // Not timed. Without it the first measured start on the empty side would include creating
        // the tables.
        startupMs(opts, empty); // creates it
        QVector<double> full;
        QVector<double> bare;
        // The two databases take turns, so a server that grows slower or faster meanwhile affects
        // both sides alike. The median of three ignores one stray start.
        for (int i = 0; i < 3; ++i) {
            full << startupMs(opts, database);
            bare << startupMs(opts, empty);
        }
        // The start-ups changed the database name, last to the empty one, so the data connection
        // is opened again on the measured database before the empty one is dropped.
        openData(opts, database);
        exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(empty));
        run.add({ QStringLiteral("start-up to \"system is ready\" and login"), -1, -1, median(full), median(bare), -1, -1,
            QStringLiteral("best: the same start-up on an empty database") });
    }
    QTextStream(stderr) << '\n';
    return run.results();
}

} // namespace

bool run(const Options& options)
{
    const QVector<Result> results = runAll(options, options.database);
    // An empty list means the server did not restart or the database did not open, or that the
    // filter left no row. There is nothing to print in either case.
    if (results.isEmpty())
        return false;
    print(options.database, results);
    return true;
}

bool compare(const Options& options)
{
    // Both sizes start from the same options and differ in name and years alone. The names get a
    // suffix, "shop" becoming "shop_small" and "shop_large", so the database named in the options
    // is not touched.
    Options small = options;
    small.database = options.database.isEmpty() ? QStringLiteral("kvbench_small") : options.database + QStringLiteral("_small");
    Options large = options;
    large.database = options.database.isEmpty() ? QStringLiteral("kvbench_large") : options.database + QStringLiteral("_large");
    large.years = options.largeYears;
    // With reuse, the two databases must exist from an earlier comparison that kept them, and are
    // measured as they stand.
    if (!options.reuse && (!fill(small) || !fill(large)))
        return false;
    const QVector<Result> a = runAll(small, small.database);
    const QVector<Result> b = runAll(large, large.database);
    if (a.isEmpty() || b.isEmpty())
        return false;
    print(QStringLiteral("%1 year(s), scale %2").arg(small.years).arg(options.scale), a);
    print(QStringLiteral("%1 year(s), scale %2").arg(large.years).arg(options.scale), b);
    QTextStream out(stdout);
    out << "\ngrowth from " << small.years << " to " << large.years << " years (ms: dialog, then program)\n";
    // Rows are matched by name, not position, since the two runs need not give the same ones: a
    // list with a single page has no middle page. A name missing in the small run gives an empty
    // Result, whose values print as dashes.
    QMap<QString, Result> before;
    for (const Result& r : a)
        before.insert(r.work, r);
    // Going from 4 to 10 ms gives "2.50". A missing or zero starting value gives a dash, as does a
    // missing later one.
    const auto growth = [](double was, double now) {
        return was > 0 && now >= 0 ? QString::number(now / was, 'f', 2) : QStringLiteral("-");
    };
    for (const Result& r : b) {
        const Result old = before.value(r.work);
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7\n")
                   .arg(r.work, -44)
                   .arg(cell(old.dialog), 9)
                   .arg(cell(r.dialog), 9)
                   .arg(growth(old.dialog, r.dialog), 6)
                   .arg(cell(old.program), 10)
                   .arg(cell(r.program), 10)
                   .arg(growth(old.program, r.program), 6);
    }
    out.flush();
    // Only databases filled by this run are dropped, and only when they are not to be kept. The
    // connection moves to the server's mysql database first, so it does not stand on one that
    // disappears.
    if (!options.keep && !options.reuse) {
        openData(options, QStringLiteral("mysql"));
        exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(small.database));
        exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(large.database));
    }
    return true;
}

// The first start of this program on a database of the previous schema version: the keys of the
// lists and rules, which the last upgrade adds, are taken off the filled database and its version
// set back, then the window starts as an office's first workstation starts it after the update.
bool upgrade(const Options& options)
{
    if (!openData(options, options.database))
        return false;
    progress(QStringLiteral("upgrade: taking the keys off"));
    QSqlQuery keys(data());
    // The backslash makes the underscore a plain character; alone it would match any character in
    // LIKE. This table has one row for each column of an index, so the grouping is needed for a
    // key over two columns to be listed, and counted, once.
    if (!keys.exec(QStringLiteral("SELECT table_name, index_name FROM information_schema.statistics "
                                  "WHERE table_schema = DATABASE() AND index_name LIKE 'idx\\_%' "
                                  "GROUP BY table_name, index_name ORDER BY table_name, index_name"))) {
        QTextStream(stderr) << "kvbench: " << keys.lastError().text() << '\n';
        return false;
    }
    // Collected by table so that one ALTER TABLE can take off all the keys of a table together,
    // instead of changing the table once for each key.
    QMap<QString, QStringList> byTable;
    while (keys.next())
        byTable[keys.value(0).toString()] << keys.value(1).toString();
    int count = 0;
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        QStringList drops;
        for (const QString& key : it.value())
            drops << QStringLiteral("DROP INDEX `%1`").arg(key);
        count += it.value().size();
        // Gives, for a table with two keys, ALTER TABLE `t` DROP INDEX `idx_a`, DROP INDEX
        // `idx_b`.
        if (!exec(QStringLiteral("ALTER TABLE `%1` ").arg(it.key()) + drops.join(QStringLiteral(", "))))
            return false;
    }
    // Comes after the keys are gone, so a failed drop leaves the recorded version as it was.
    if (!exec(QStringLiteral("UPDATE t_config SET f_configvalue = '20210927' WHERE f_id = 'DBVERSION'")))
        return false;
    progress(QStringLiteral("upgrade: the first start"));
    // Allows an hour (3600 * 1000 ms) instead of the usual minute, because building the keys on a
    // large database takes far longer than a plain start.
    const Startup first = startup(options, options.database, 3600 * 1000);
    openData(options, options.database);
    // Counts pairs of table and key name, the same unit as the keys taken off, so the two numbers
    // can be compared directly.
    const qint64 back = scalar(QStringLiteral("SELECT COUNT(DISTINCT table_name, index_name) FROM "
                                              "information_schema.statistics WHERE table_schema = DATABASE() "
                                              "AND index_name LIKE 'idx\\_%'"))
                            .toLongLong();
    QTextStream(stderr) << '\n';
    QTextStream out(stdout);
    out << QStringLiteral("first start after the upgrade on %1: %2 ms, the window's longest freeze %3 ms; "
                          "%4 keys taken off, %5 there afterwards\n")
               .arg(options.database, cell(first.ms), cell(first.longestFreeze))
               .arg(count)
               .arg(back);
    out.flush();
    // Succeeds when the window got ready in time and no fewer keys are there than were taken off.
    // With 40 removed, 38 afterwards is a failure, while 42 is fine, since the upgrade may add new
    // ones.
    return first.ms >= 0 && back >= count;
}

} // namespace KVBench
