/*
 * Tests the paged SQL table view against a small table of the numbers 1 to 250, where each
 * expected cell, total and span can be worked out by hand. A test sets titles and column options,
 * passes a select with its matching count statement to setSql, then reads the result through the
 * model, the page label, the footer and the table. Pages hold 100 rows, so 250 numbers give pages
 * of 100, 100 and 50. The last test leaves that table aside and checks the quick date choices of
 * the account page under a fixed clock.
 */
#include "kvclock.h"
#include "kvfootertableview.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaaccountmanagequerydialog.h"
#include "kvsofasqltablequerydialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// Qt runs the private slots as tests in the order declared; a slot ending in _data supplies the
// rows for the test of the same name. After initTestCase kvt_numbers is only read, so the tests
// can be changed or reordered independently.
class TestSqlTableView : public QObject {
    Q_OBJECT

    static QString numbers(int count)
    {
        // Gives four columns, indexes 0 to 3: a number, a text such as r7, the tens group and a
        // constant. A count of 0 gives no rows, since n starts at 1.
        return QStringLiteral("select n, concat('r', n) as t, n div 10 as g, '' from kvt_numbers where n<=%1 "
                              "order by n")
            .arg(count);
    }
    static QString countOf(const QString& sql)
    {
        // The derived table needs an alias in MySQL and MariaDB. A broken inner statement makes
        // the count fail too, which failingStatement relies on.
        return QStringLiteral("select count(*) from (") + sql + QStringLiteral(") temptable");
    }
    template <typename T> static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    // The label reads as current page, slash, number of pages, such as 2/3.
    static QString label(QWidget* w) { return child<QLabel>(w, "lblPageNumber")->text(); }
    static KVFooterTableView* table(QWidget* w) { return child<KVFooterTableView>(w, "tableView"); }
    static QStringList footer(QWidget* w)
    {
        // Texts come in the order of the footer labels, and the tests read index 0 as the total of
        // column 0. They use value(0), which gives an empty string rather than failing on an empty
        // list.
        QStringList out;
        for (QLabel* l : table(w)->footerLabels())
            out << l->text();
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        QVERIFY(KVTestDb::exec(QStringLiteral("create table kvt_numbers(n int primary key)")));
        // seq_1_to_250 is a virtual table of MariaDB's sequence engine, so the test server has to
        // be MariaDB with that engine.
        QVERIFY(KVTestDb::exec(QStringLiteral(
            "insert into kvt_numbers(n) select seq from seq_1_to_250")));
    }

    void pagesAndButtons_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // An empty result still counts as one page. The rows 100 and 101 sit on either side of the
        // page limit. Qt turns the plain literals into QString, as the columns require.
        QTest::newRow("none") << 0 << "1/1" << "1/1";
        QTest::newRow("one page") << 100 << "1/1" << "1/1";
        QTest::newRow("one more") << 101 << "1/2" << "2/2";
        QTest::newRow("250") << 250 << "1/3" << "3/3";
    }
    void pagesAndButtons()
    {
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        KVMessageRecorder boxes;
        KVSofaSqlTableQueryDialog view;
        view.setTitles({ QStringLiteral("number"), QStringLiteral("text"), QStringLiteral("group"), QString() });
        view.setSql(numbers(count), countOf(numbers(count)), QStringLiteral("tag"));
        QCOMPARE(label(&view), first);
        auto* prev = child<QPushButton>(&view, "btnPrevPage");
        auto* next = child<QPushButton>(&view, "btnNextPage");
        QVERIFY(!prev->isEnabled());
        QCOMPARE(next->isEnabled(), count > 100);
        // Ends only because the view disables the button on the last page; for 250 rows that takes
        // two clicks.
        while (next->isEnabled())
            QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(label(&view), last);
        QVERIFY(!next->isEnabled());
        QCOMPARE(prev->isEnabled(), count > 100);
        // Rows on the last page: 100 gives 99 % 100 + 1 = 100, 101 gives 1 and 250 gives 50. Zero
        // is handled apart, because the formula is meant for at least one row.
        const int lastRows = count == 0 ? 0 : (count - 1) % 100 + 1;
        QCOMPARE(view.model()->rowCount(), lastRows);
        if (count == 250) {
            // Row indexes count within the page, not the whole result: row 0 of page 3 is number
            // 201 and row 49 is 250.
            QCOMPARE(view.cellValue(0, 0), 201.0);
            QCOMPARE(view.cellValue(49, 0), 250.0);
            QCOMPARE(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("number"));
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void rowKeptAcrossPagesAndCells()
    {
        KVSofaSqlTableQueryDialog view;
        QList<KVQRowBkclrSqlQueryModel*> rows;
        connect(&view, &KVSofaSqlTableQueryDialog::sigRowChanged, this,
            [&rows](KVQRowBkclrSqlQueryModel* m) { rows << m; });
        view.setTitles({ QStringLiteral("n"), QStringLiteral("t") });
        view.setSql(numbers(250), countOf(numbers(250)), QString());
        // A new statement makes the first row current without any click.
        QCOMPARE(table(&view)->currentIndex().row(), 0);
        table(&view)->selectRow(70);
        // Checked first because last() must not be called on an empty list.
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.last(), view.model());
        QTest::mouseClick(child<QPushButton>(&view, "btnNextPage"), Qt::LeftButton);
        // Page 2 is full, so row index 70 exists there and is kept.
        QCOMPARE(table(&view)->currentIndex().row(), 70);
        QTest::mouseClick(child<QPushButton>(&view, "btnNextPage"), Qt::LeftButton);
        // Page 3 has 50 rows: the last one is chosen.
        QCOMPARE(table(&view)->currentIndex().row(), 49);

        // The view is still on page 3. Whatever cannot be read as a number gives 0.0 instead of an
        // error: a text such as r201, row 50 where 49 is the last, column 4 where 3 is the last,
        // and a negative row.
        QCOMPARE(view.cellValue(0, 1), 0.0);  // text
        QCOMPARE(view.cellValue(50, 0), 0.0); // row count
        QCOMPARE(view.cellValue(0, 4), 0.0);  // past the columns
        QCOMPARE(view.cellValue(-1, 0), 0.0);
        // Without any statement set, cellValue must give 0.0 as well.
        KVSofaSqlTableQueryDialog fresh;
        QCOMPARE(fresh.cellValue(0, 0), 0.0);
    }

    void hiddenColumnsAndFooter()
    {
        KVSofaSqlTableQueryDialog view;
        view.setTitles({ QStringLiteral("n"), QStringLiteral("t") });
        // Empties the set of summed columns first, so that the one added next is the only one
        // asked for.
        view.clearFooterCountColumns();
        view.addFooterCountColumn(0);
        view.addHiddenColumn(1);
        view.addHiddenColumn(2); // no title: stays shown
        // Two titles are set for four result columns. Column 1 has a title and is hidden; column 2
        // has none, so the request to hide it has no effect.
        view.setSql(numbers(10), countOf(numbers(10)), QString());
        QVERIFY(table(&view)->isColumnHidden(1));
        QVERIFY(!table(&view)->isColumnHidden(2));
        // 1 + 2 + ... + 10 = 55.
        QCOMPARE(footer(&view).value(0), QStringLiteral("55"));
        view.clearHiddenColumns();
        // The statement is set again before the check, so the test only requires the column to be
        // back after a reload.
        view.setSql(numbers(10), countOf(numbers(10)), QString());
        QVERIFY(!table(&view)->isColumnHidden(1));
        QVERIFY(!table(&view)->footerWidget()->toolTip().isEmpty());
    }

    void spansFollowThePage()
    {
        KVSofaSqlTableQueryDialog view;
        view.setTitles({ QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("g") });
        // Groups of ten numbers: runs in column 2.
        const QString sql = QStringLiteral("select n, 'x', n div 10, '' from kvt_numbers where n<=150 order by n");
        // 150 rows make two pages, of 100 and 50. Spans are set after the statement, because
        // setSql drops them.
        view.setSql(sql, countOf(sql), QString());
        view.setTableSpans({ 2 });
        // Row 10 holds 11, inside the run 10 to 19 that starts at row 9. rowSpan gives the height
        // of the whole span for any cell it covers, hence 10.
        QCOMPARE(table(&view)->rowSpan(10, 2), 10);
        QTest::mouseClick(child<QPushButton>(&view, "btnNextPage"), Qt::LeftButton);
        // Page 2 starts with 101..109 (group 10), then groups of ten from 110.
        QCOMPARE(table(&view)->rowSpan(0, 2), 9);
        // Row 9 holds 110, the start of a full group. Row 49 holds 150, the only number of group
        // 15 on the page, so its span is 1.
        QCOMPARE(table(&view)->rowSpan(9, 2), 10);
        QCOMPARE(table(&view)->rowSpan(49, 2), 1);
        // A new statement clears the spans.
        view.setSql(numbers(20), countOf(numbers(20)), QString());
        // Here too row 10 holds 11 and its group has ten rows in column 2, so a span left over
        // would show as 10.
        QCOMPARE(table(&view)->rowSpan(10, 2), 1);
    }

    void failingStatement()
    {
        KVMessageRecorder boxes;
        KVSofaSqlTableQueryDialog view;
        view.setTitles({ QStringLiteral("n") });
        view.addFooterCountColumn(0);
        view.setSql(numbers(10), countOf(numbers(10)), QString());
        // Makes sure a total is there first; otherwise the empty footer checked below would prove
        // nothing.
        QCOMPARE(footer(&view).value(0), QStringLiteral("55"));
        // The count works, the select fails: one box, no rows, no totals of the earlier result.
        const QString bad = QStringLiteral("select n, nosuchcolumn from kvt_numbers");
        // The fixed count of 3 lets the view get past counting, so that the error comes from the
        // select itself.
        view.setSql(bad, QStringLiteral("select 3"), QString());
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.startsWith(QStringLiteral("Database Error:")));
        QCOMPARE(view.model()->rowCount(), 0);
        QVERIFY(footer(&view).join(QString()).isEmpty());
        // Both fail: reported once.
        boxes.clear();
        // Count and select both name the missing column, yet one box is expected. The recorder was
        // cleared before, so the earlier box is not counted.
        view.setSql(bad, countOf(bad), QString());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(view.cellValue(0, 0), 0.0);
    }

    void quickTime_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // Today is 15 May 2026.
        QTest::newRow("yesterday") << 1 << QDate(2026, 5, 14) << QDate(2026, 5, 14);
        // Periods still running end today, not at their calendar end: this month stops at 15 May
        // and this quarter, begun on 1 April, does too.
        QTest::newRow("today") << 2 << QDate(2026, 5, 15) << QDate(2026, 5, 15);
        QTest::newRow("this month") << 3 << QDate(2026, 5, 1) << QDate(2026, 5, 15);
        // Last month, last quarter and last year are whole calendar periods, while the last 30
        // days, three months and six months count back from today: 15 May less 30 days is 15
        // April.
        QTest::newRow("last month") << 4 << QDate(2026, 4, 1) << QDate(2026, 4, 30);
        QTest::newRow("last 30 days") << 5 << QDate(2026, 4, 15) << QDate(2026, 5, 15);
        QTest::newRow("this quarter") << 6 << QDate(2026, 4, 1) << QDate(2026, 5, 15);
        QTest::newRow("last quarter") << 7 << QDate(2026, 1, 1) << QDate(2026, 3, 31);
        QTest::newRow("last three months") << 8 << QDate(2026, 2, 15) << QDate(2026, 5, 15);
        QTest::newRow("last six months") << 9 << QDate(2025, 11, 15) << QDate(2026, 5, 15);
        QTest::newRow("this year") << 10 << QDate(2026, 1, 1) << QDate(2026, 5, 15);
        QTest::newRow("last year") << 11 << QDate(2025, 1, 1) << QDate(2025, 12, 31);
        // The blank entry gives the same range as a newly opened page, 1 January to today.
        QTest::newRow("blank") << 0 << QDate(2026, 1, 1) << QDate(2026, 5, 15);
    }
    void quickTime()
    {
        QFETCH(int, index);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // Must come before the page is built, since its starting dates, checked below, already
        // depend on the clock.
        KVClock::setFixedDateTime(QDateTime(QDate(2026, 5, 15), QTime(10, 0)));
        KVSofaAccountManageQueryDialog page;
        auto* combo = child<QComboBox>(&page, "cmbQuickTime");
        auto* from = child<QDateEdit>(&page, "dtStart");
        auto* to = child<QDateEdit>(&page, "dtEnd");
        // The blank entry and eleven periods; a new entry needs a row in quickTime_data too.
        QCOMPARE(combo->count(), 12);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->itemText(0), QStringLiteral(" "));
        QCOMPARE(combo->itemData(0).toInt(), -1);
        QCOMPARE(from->date(), QDate(2026, 1, 1));
        QCOMPARE(to->date(), QDate(2026, 5, 15));
        // Dates far from every expected range, so that a choice that changes nothing cannot pass,
        // even where the result equals the starting dates.
        from->setDate(QDate(2020, 3, 3));
        to->setDate(QDate(2020, 3, 4));
        // The blank entry is already current, and choosing it again would send no change signal.
        // Going to entry 1 first makes the return to 0 a real change.
        if (index == 0)
            combo->setCurrentIndex(1);
        combo->setCurrentIndex(index);
        // The item data equals the index, except for the blank entry, which carries -1.
        QCOMPARE(combo->itemData(index).toInt(), index == 0 ? -1 : index);
        QCOMPARE(from->date(), start);
        QCOMPARE(to->date(), end);
        // Ends the fixed time, which is set through static calls and so outlives the page.
        KVClock::reset();
    }
};

KV_TEST_MAIN(TestSqlTableView)
#include "tst_sqltableview.moc"
