/*
 * Drives the send-out list dialog against a test database and judges it by what its table and page
 * label show. Before each test the tables are emptied and four send-outs are seeded, whose ids the
 * tests compare with the first column. A test calls querySendouts first, then clicks or types, and
 * reads the widgets again. Expected orders run from the newest send-out to the oldest.
 */
#include "kvrulesfixture.h"
#include "kvshippingtest.h"
#include "kvsofasendoutslistdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace KVRulesFixture;

namespace {
QStringList column(QWidget* w, int c)
{
    QStringList out;
    // The cells are read through the model the view holds at this moment, so a call after a click
    // sees the new page. A view without a model gives an empty list.
    QAbstractItemModel* m = w->findChild<QTableView*>(QStringLiteral("tableView"))->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}
QString pageLabel(QWidget* w) { return w->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text(); }
void click(QWidget* w, const char* name)
{
    QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}
// A send-out line of the style, as the shipping page writes it.
bool addStyledLine(int sendoutId, int styleId)
{
    const int line = addSendoutLine(sendoutId, 1000);
    return line > 0
        && KVTestDb::exec(QStringLiteral("UPDATE t_sendoutdetail SET f_styleid = %1 WHERE f_id = %2").arg(styleId).arg(line));
}
} // namespace

// The send-out list: every send-out one row whatever its lines, its count and pages, and the
// search through customers, the styles on its lines and its number.
class TestSendoutList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        KVTestDb::writeSettings();
    }
    void init()
    {
        QVERIFY(clearBusinessTables());
        KVShippingTest::loginAdmin();
        const int red = addStyle(QStringLiteral("红木沙发"));
        const int blue = addStyle(QStringLiteral("蓝布沙发"));
        // The pinyin columns get fixed values, because the search rows type exactly these
        // initials.
        QVERIFY(KVTestDb::exec(QStringLiteral("UPDATE t_sofastyles SET f_stylenamepinyin = 'hmsf' WHERE f_id = %1").arg(red)));
        QVERIFY(KVTestDb::exec(QStringLiteral("UPDATE t_sofastyles SET f_stylenamepinyin = 'lbsf' WHERE f_id = %1").arg(blue)));
        const int zhang = addCustomer(QStringLiteral("张三"));
        const int li = addCustomer(QStringLiteral("李四"));
        QVERIFY(KVTestDb::exec(QStringLiteral("UPDATE t_customers SET f_namepinyin = 'zs' WHERE f_id = %1").arg(zhang)));
        QVERIFY(KVTestDb::exec(QStringLiteral("UPDATE t_customers SET f_namepinyin = 'ls' WHERE f_id = %1").arg(li)));
        // Three unfinished send-outs: two red lines, a red and a blue one, no lines at all.
        m_a = addSendout(zhang, 2);
        QVERIFY(addStyledLine(m_a, red) && addStyledLine(m_a, red));
        m_b = addSendout(li, 3);
        QVERIFY(addStyledLine(m_b, red) && addStyledLine(m_b, blue));
        // A send-out without lines must still appear, which a plain inner join to the lines would
        // lose.
        m_c = addSendout(li, 1);
        // State 4 keeps this one out of the first listing; the button for that state brings it up.
        m_done = addSendout(zhang, 4);
        QVERIFY(addStyledLine(m_done, blue));
    }

    void unfinishedOnceEach()
    {
        KVSofaSendOutsListDialog list;
        list.querySendouts(true, true, true);
        // m_a has two lines of one style and still fills a single row.
        QCOMPARE(column(&list, 0), QStringList({ QString::number(m_c), QString::number(m_b), QString::number(m_a) }));
        QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
        click(&list, "btnSendOutState4");
        QCOMPARE(column(&list, 0), QStringList({ QString::number(m_done) }));
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // a, b, c, d(one) in the list's order
        QTest::newRow("style pinyin on two lines") << "hmsf" << "b,a";
        // The finished send-out carries the blue style too, but the search runs over the
        // unfinished ones, so b stands alone.
        QTest::newRow("style pinyin on one line") << "lbsf" << "b";
        QTest::newRow("style name") << "红木" << "b,a";
        QTest::newRow("customer pinyin") << "ls" << "c,b";
        QTest::newRow("customer name") << "张三" << "a";
        QTest::newRow("nothing") << "qq" << "";
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        KVSofaSendOutsListDialog list;
        list.querySendouts(true, true, true);
        list.findChild<QLineEdit*>(QStringLiteral("edtPinYin"))->setText(typed);
        // The second query applies the typed text and replaces the unfiltered rows of the first.
        list.querySendouts(true, true, true);
        QStringList names;
        // A row outside the three unfinished send-outs, such as m_done, shows up as "?" and fails
        // the comparison.
        for (const QString& id : column(&list, 0))
            names << (id.toInt() == m_a ? "a" : id.toInt() == m_b ? "b" : id.toInt() == m_c ? "c" : "?");
        QCOMPARE(names.join(','), found);
        QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
    }

    void pages()
    {
        // 150 finished send-outs, each with two lines: two pages, newest first, every one once.
        const int customer = addCustomer(QStringLiteral("王五"));
        QStringList ids;
        for (int i = 0; i < 150; ++i) {
            const int id = addSendout(customer, 4);
            QVERIFY(addSendoutLine(id, 100) > 0 && addSendoutLine(id, 100) > 0);
            ids.prepend(QString::number(id));
        }
        // m_done was added in init, before the 150, so it comes last. That makes 151 send-outs;
        // counting their 301 lines instead would need at least three pages for any page size that
        // puts 151 on two.
        ids << QString::number(m_done);
        KVSofaSendOutsListDialog list;
        list.querySendouts(true, true, true);
        click(&list, "btnSendOutState4");
        QCOMPARE(pageLabel(&list), QStringLiteral("1/2"));
        QStringList seen = column(&list, 0);
        click(&list, "btnNextPage");
        QCOMPARE(pageLabel(&list), QStringLiteral("2/2"));
        seen << column(&list, 0);
        // Comparing both pages joined together catches a row repeated or dropped at the page
        // break.
        QCOMPARE(seen, ids);
    }

private:
    int m_a = 0;
    int m_b = 0;
    int m_c = 0;
    int m_done = 0;
};

KV_TEST_MAIN(TestSendoutList)
#include "tst_sendoutlist.moc"
