/*
 * Runs the statistics pages for accounts, costs, orders, purchases and send-outs against a real
 * database and compares what their grids show. The schema is made once and the business tables are
 * emptied before each test, which then inserts its own rows with money in hundredths. A test sets
 * the date range, picks filters, clicks a statistic's button and reads the grid back as one
 * string, where amounts appear in yuan. Rows outside the range or in a state that must not count
 * are put in on purpose, so a missing condition changes the result. A message recorder catches
 * boxes along the way, and most tests end by checking that none came up.
 */
#include "kvorderstest.h"
#include "kvpurchasingtest.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvrulesfixture.h"
#include "kvsofaaccountmanagequerydialog.h"
#include "kvsofacostaccountingquerydialog.h"
#include "kvsofaglobal.h"
#include "kvsofaordermanagequerydialog.h"
#include "kvsofapurchasemanagequerydialog.h"
#include "kvsofasendoutmanagequerydialog.h"
#include "kvsofasqltablequerydialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "kvwidgetpopupcombox.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QSqlDatabase>
#include <QPushButton>
#include <QTableView>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

using namespace KVRulesFixture;
// In Qt 5 the chart classes live in a namespace of their own; without this, names such as
// QPieSlice are unknown below.
QT_CHARTS_USE_NAMESPACE

class TestQueryPages : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // Searches all levels below the widget by object name and type; null when nothing fits.
        return w->findChild<T*>(QLatin1String(name));
    }
    // Sets both ends as given, without ordering them; accountStatistics passes a start after the
    // end on purpose.
    static void setRange(QWidget* page, const QDate& from, const QDate& to)
    {
        child<QDateEdit>(page, "dtStart")->setDate(from);
        child<QDateEdit>(page, "dtEnd")->setDate(to);
    }
    // Clicks a statistic's button; the callers read the grid right afterwards without waiting. A
    // failed check leaves only this helper, but it still marks the running test as failed.
    static void click(QWidget* page, const char* button)
    {
        auto* b = child<QPushButton>(page, button);
        QVERIFY2(b, button);
        QTest::mouseClick(b, Qt::LeftButton);
        // A button that was disabled while its statistic ran has to be usable again.
        QVERIFY(b->isEnabled());
    }
    /** Every shown row of the grid: cells joined by ",", rows by "|", without the empty last column. */
    static QString shown(KVSofaSqlTableQueryDialog* view)
    {
        QStringList rows;
        const QAbstractItemModel* m = view->model();
        // A grid that has no model yet gives an empty string, the same as one without rows. Only
        // rows held by the model count, so with paging this is the current page.
        for (int r = 0; m && r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount() - 1; ++c)
                cells << m->index(r, c).data().toString();
            rows << cells.join(QLatin1Char(','));
        }
        return rows.join(QLatin1Char('|'));
    }
    // A quoted SQL literal at ten in the morning of the day, ready to be put into a statement:
    // '2026-03-10 10:00:00'. The quotes are part of it, so a statement can take an unquoted null
    // in the same place.
    static QString at(const QDate& d)
    {
        return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00'");
    }
    /** A double click on the cell as the user makes it. */
    static void doubleClick(QTableView* table, const QModelIndex& index)
    {
        // The page must be shown and the column visible, otherwise the cell has no rectangle to
        // hit. This local point hides the function at() of the class.
        const QPoint at = table->visualRect(index).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    static bool choose(QWidget* page, const char* box, int id)
    {
        // The helper is named for suppliers, but it picks an entry by id in any picker of this
        // type, so styles, customers and staff use it too.
        return KVPurchasingTest::chooseSupplier(child<KVWidgetPopupCombox>(page, box), id);
    }

    // d1 and d2 lie inside March 2026, the range most tests ask for; out lies behind it and marks
    // rows that a range has to leave out.
    const QDate d1 { 2026, 3, 10 };
    const QDate d2 { 2026, 3, 20 };
    const QDate out { 2026, 5, 1 };

private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    void init() { QVERIFY(clearBusinessTables()); }

    // Every statement groups by what it shows, so a strict server runs it too; with empty tables
    // every statistic gives an empty result (cost accounting its six rows) and no message.
    void everyStatisticOnAStrictServer()
    {
        KVMessageRecorder boxes;
        // Changes the mode of this database session only. A statement that selects a column it
        // neither groups by nor aggregates now fails instead of picking some value.
        QVERIFY(KVTestDb::exec(QStringLiteral("set session sql_mode=concat(@@sql_mode, ',ONLY_FULL_GROUP_BY')")));
        KVSofaAccountManageQueryDialog accounts;
        KVSofaCostAccountingQueryDialog costs;
        KVSofaOrderManageQueryDialog orders;
        KVSofaPurchaseManageQueryDialog purchases;
        KVSofaSendoutManageQueryDialog sendouts;
        // Each page with its grid, so that one loop can click the buttons of all of them.
        const QList<QPair<QWidget*, KVSofaSqlTableQueryDialog*>> pages { { &accounts, accounts.tableView() },
            { &costs, costs.tableView() }, { &orders, orders.tableView() }, { &purchases, purchases.tableView() },
            { &sendouts, sendouts.tableView() } };
        for (const auto& page : pages) {
            // Direct children only: the grid has buttons of its own, such as the one for the next
            // page, and those are no statistics.
            const QList<QPushButton*> buttons
                = page.first->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
            // Without this a page whose buttons are not found would pass with nothing clicked.
            QVERIFY2(buttons.size() >= 2, page.first->metaObject()->className());
            for (QPushButton* button : buttons) {
                if (!button->text().isEmpty()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    // Cost accounting always lists its six figures, as zeros when there is nothing
                    // to add up; the other statistics have no row to show.
                    QCOMPARE(page.second->model()->rowCount(), page.first == &costs ? 6 : 0);
                }
            }
        }
        // Takes the mode off again, because the later tests run on the same connection.
        QVERIFY(KVTestDb::exec(QStringLiteral("set session sql_mode=replace(@@sql_mode, ',ONLY_FULL_GROUP_BY', '')")));
        // With no cost at all there is nothing to draw, so both charts stay empty.
        QCOMPARE(costs.pieSeries()->count(), 0);
        QCOMPARE(costs.barSeries()->count(), 0);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // Types 98 and 99 have no entry in t_accounttype, one row is void (state 1) and one lies
    // outside the range. Together they show which rows a total takes in and how a type without a
    // name appears.
    void accountStatistics()
    {
        KVMessageRecorder boxes;
        QVERIFY(insert(QStringLiteral("insert into t_accounttype(f_typeid,f_typename) values(50,'房租')")));
        const QString add = QStringLiteral("insert into t_accounts(f_type,f_amount,f_remark,f_time,f_state) values");
        QVERIFY(insert(add + QStringLiteral("(50,10000,'三月',%1,0)").arg(at(d1))));
        QVERIFY(insert(add + QStringLiteral("(50,2550,'水',%1,0)").arg(at(d2))));
        QVERIFY(insert(add + QStringLiteral("(50,7000,'错账',%1,1)").arg(at(d2))));
        QVERIFY(insert(add + QStringLiteral("(98,300,'旧类型',%1,0)").arg(at(d1))));
        QVERIFY(insert(add + QStringLiteral("(99,200,'另一旧类型',%1,0)").arg(at(d1))));
        QVERIFY(insert(add + QStringLiteral("(50,99900,'范围外',%1,0)").arg(at(out))));

        KVSofaAccountManageQueryDialog page;
        setRange(&page, QDate(2026, 3, 1), QDate(2026, 3, 31));
        click(&page, "btnAccountQuery");
        // 10000 + 2550 hundredths give 125.5; the void 70 and the 999 from May are left out. The
        // two types without a name stay separate rows instead of being merged under the empty
        // name.
        QCOMPARE(shown(page.tableView()), QStringLiteral("房租,125.5|,3|,2"));
        click(&page, "btnAccountDetailQuery");
        // Newest first; the three rows of the same time come in reverse order of their insertion,
        // which keeps their order fixed.
        QCOMPARE(shown(page.tableView()),
            QStringLiteral("2026-03-20 10:00:00,房租,25.5,水,|2026-03-10 10:00:00,,2,另一旧类型,|"
                           "2026-03-10 10:00:00,,3,旧类型,|2026-03-10 10:00:00,房租,100,三月,"));
        click(&page, "btnAccountDetailAllQuery");
        QVERIFY2(shown(page.tableView()).contains(QStringLiteral("2026-03-20 10:00:00,房租,70,错账,已作废")),
            qPrintable(shown(page.tableView())));
        // The four valid rows of the range plus the void one.
        QCOMPARE(page.tableView()->model()->rowCount(), 5);
        // A start after the end matches nothing.
        setRange(&page, QDate(2026, 3, 31), QDate(2026, 3, 1));
        click(&page, "btnAccountQuery");
        QCOMPARE(page.tableView()->model()->rowCount(), 0);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // Puts one counting row and, for salaries, accounts and sales, one or more that must not count
    // into March. It then follows the figures into the grid, the pie and the bars, and repeats
    // this for April and for a day without any cost.
    void costAccounting()
    {
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("王师傅"));
        const int customer = addCustomer(QStringLiteral("张三"));
        const QString salary = QStringLiteral(
            "insert into t_staffsalarys(f_monthid,f_staffid,f_salarypieces,f_salarysend,f_borrowdeduct,"
            "f_complete,f_completetime) values(%1,%2,%3,%4,%5,%6,%7)");
        // Piecework 100.00 and nothing else; an open salary does not count.
        QVERIFY(KVTestDb::exec(salary.arg(1).arg(staff).arg(10000).arg(10000).arg(0).arg(1).arg(at(d1))));
        // Not complete (f_complete 0); if it counted, piecework would rise by 500.00.
        QVERIFY(KVTestDb::exec(salary.arg(2).arg(staff).arg(50000).arg(60000).arg(0).arg(0).arg(at(d1))));
        // The second row is void and would add 80.00 to the account cost.
        QVERIFY(insert(QStringLiteral("insert into t_accounts(f_type,f_amount,f_time,f_state) values"
                                      "(1,5000,%1,0),(1,8000,%1,1)")
                           .arg(at(d1))));
        QVERIFY(insert(QStringLiteral("insert into t_purchases(f_purchasetime,f_supplierid,f_amount) values"
                                      "(%1,1,5000)")
                           .arg(at(d2))));
        const QString sendout = QStringLiteral(
            "insert into t_sendouts(f_sendoutno,f_customerid,f_prices,f_moneyfree,f_state,f_addtime,f_expresstime) "
            "values('%1',%2,%3,%4,%5,%6,%7)");
        // Sales 100.00 (created in the range, shipped after it); waiting and cancelled ones do not count.
        QVERIFY(insert(sendout.arg(QStringLiteral("S1")).arg(customer).arg(10500).arg(500).arg(2).arg(at(d1), at(out))));
        // Each of these two would add 400.00 to the sales if its state were not checked.
        QVERIFY(insert(sendout.arg(QStringLiteral("S2")).arg(customer).arg(40000).arg(0).arg(1).arg(at(d1), at(d1))));
        QVERIFY(insert(sendout.arg(QStringLiteral("S3")).arg(customer).arg(40000).arg(0).arg(5).arg(at(d1), at(d1))));
        // Both amounts of a return count: 1000 + 2000 hundredths are the 30 in the grid.
        QVERIFY(insert(QStringLiteral("insert into t_goodsback(f_sendoutdetailid,f_customerid,f_backmoney,"
                                      "f_receivablemoney,f_backtime,f_randfornew) values(0,%1,1000,2000,%2,1)")
                           .arg(customer)
                           .arg(at(d2))));

        KVSofaCostAccountingQueryDialog page;
        page.resize(1100, 620);
        setRange(&page, QDate(2026, 3, 1), QDate(2026, 3, 31));
        click(&page, "btnCostAccounting");
        QCOMPARE(shown(page.tableView()),
            QStringLiteral("piecework cost,100|human else cost,0|account cost,50|purchase cost,50|"
                           "sendout amount count,100|backgoods amount count,30"));
        // Only the four cost rows become slices; sales and returns are left to the bars. The size
        // is checked first, as the loop below reads four entries by index.
        const QList<QPieSlice*> slices = page.pieSeries()->slices();
        QCOMPARE(slices.size(), 4);
        const QStringList labels { QStringLiteral("piecework cost50.00%"), QStringLiteral("human else cost0.00%"),
            QStringLiteral("account cost25.00%"), QStringLiteral("purchase cost25.00%") };
        // Slice values stay in hundredths. The labels give the share of the whole 20000: 10000 is
        // 50.00% and 5000 is 25.00%.
        const QList<qreal> fen { 10000, 0, 5000, 5000 };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(slices.at(i)->label(), labels.at(i));
            QCOMPARE(slices.at(i)->value(), fen.at(i));
            QVERIFY(slices.at(i)->isLabelVisible());
            QCOMPARE(slices.at(i)->labelColor(), QColor(255, 255, 255));
        }
        // Each bar set holds one value, so its label and entry 0 describe it fully. The lambda
        // reads the series again on each call and therefore also serves the later periods.
        auto bars = [&page] {
            QStringList out;
            for (QBarSet* set : page.barSeries()->barSets())
                out << QStringLiteral("%1=%2").arg(set->label()).arg(set->at(0));
            return out.join(QLatin1Char(' '));
        };
        // Profit is sales less returns less cost: 100 - 30 - 200 = -130.
        QCOMPARE(bars(), QStringLiteral("profit amount=-130 cost amount=200 sendout amount=100 back amount=30"));
        // The axis runs from the lowest to the highest bar, so a loss is drawn below zero.
        QCOMPARE(page.barValueAxis()->min(), -130.0);
        QCOMPARE(page.barValueAxis()->max(), 200.0);

        // As the program shows it: with its style sheet.
        QFile style(QStringLiteral("://style.qss"));
        QVERIFY(style.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Gives the event loop time to lay out and paint the charts before the picture is taken.
        QTest::qWait(200);
        // Only the saving is checked; the picture itself is there for a person to look at.
        QVERIFY(page.grab().save(QStringLiteral(KV_TEST_OUTPUT_DIR "/costaccounting.png")));

        // The worked example: sales 100.00, returns 30.00, cost 120.50.
        const QDate april(2026, 4, 10);
        // 12050 is not a whole number of yuan, which shows how the bars treat a fraction.
        QVERIFY(insert(QStringLiteral("insert into t_purchases(f_purchasetime,f_supplierid,f_amount) values"
                                      "(%1,1,12050)")
                           .arg(at(april))));
        QVERIFY(insert(sendout.arg(QStringLiteral("S4")).arg(customer).arg(10000).arg(0).arg(3).arg(at(april), at(april))));
        QVERIFY(insert(QStringLiteral("insert into t_goodsback(f_sendoutdetailid,f_customerid,f_backmoney,"
                                      "f_receivablemoney,f_backtime,f_randfornew) values(0,%1,3000,0,%2,2)")
                           .arg(customer)
                           .arg(at(april))));
        setRange(&page, QDate(2026, 4, 1), QDate(2026, 4, 30));
        click(&page, "btnCostAccounting");
        // The bars cut the fraction off towards zero: the cost of 120.50 shows as 120 and the
        // profit 100 - 30 - 120.50 = -50.50 as -50.
        QCOMPARE(bars(), QStringLiteral("profit amount=-50 cost amount=120 sendout amount=100 back amount=30"));
        QCOMPARE(page.barValueAxis()->min(), -50.0);
        QCOMPARE(page.barValueAxis()->max(), 120.0);
        // The other costs are zero in April, so the purchases make up the whole pie.
        QCOMPARE(page.pieSeries()->slices().at(3)->label(), QStringLiteral("purchase cost100.00%"));

        // A period with sales but no cost clears both charts.
        QVERIFY(insert(sendout.arg(QStringLiteral("S5")).arg(customer).arg(10000).arg(0).arg(2).arg(at(out), at(out))));
        setRange(&page, out, out);
        click(&page, "btnCostAccounting");
        // The grid keeps its six rows even where the charts have nothing to draw.
        QCOMPARE(page.tableView()->model()->rowCount(), 6);
        QCOMPARE(page.pieSeries()->count(), 0);
        QCOMPARE(page.barSeries()->count(), 0);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // The labels are put into the statement as text, so a quote or a backslash in one could end
    // the literal too early or change it. Both have to come back from the server unchanged; the
    // second label is the four characters a, backslash, quote, b.
    void costLabelsWithQuotes()
    {
        KVMessageRecorder boxes;
        const QString sql = KVSofaCostAccountingQueryDialog::costStatement(
            { QStringLiteral("it's"), QStringLiteral("a\\'b"), QStringLiteral("c"), QStringLiteral("d"),
                QStringLiteral("e"), QStringLiteral("f") },
            QDate(2026, 1, 1), QDate(2026, 12, 31));
        // The statement is wrapped as a subquery, so only its labels are read and their order
        // shows as well.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_label from (") + sql + QStringLiteral(") x")),
            QStringLiteral("it's|a\\'b|c|d|e|f"));
        QVERIFY(boxes.isEmpty());
    }

    // Two orders count, in states 2 and 4, one is being edited, one is cancelled, and one from
    // 2025 has piecework done in March. Order statistics go by the time the order was added,
    // piecework by the time the work was completed.
    void orderQuery()
    {
        KVMessageRecorder boxes;
        const int style = addStyle(QStringLiteral("欧式"));
        const int red = addStyleColor(style, QStringLiteral("红"));
        const int other = addStyle(QStringLiteral("简约"));
        const int blue = addStyleColor(other, QStringLiteral("蓝"));
        const int li = addCustomer(QStringLiteral("李四"));
        const int wang = addCustomer(QStringLiteral("王五"));
        const int staff = addStaff(QStringLiteral("赵师傅"));
        const int staff2 = addStaff(QStringLiteral("钱师傅"));
        // State 2 and 4 count, 1 and 5 never.
        int counted[2] = { addOrder(style, red, 2), addOrder(other, blue, 4) };
        const int editing = addOrder(style, red, 1);
        const int cancelled = addOrder(style, red, 5);
        // Sets every order to d1, so it has to run before the old order is added below.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_orders set f_addtime=%1").arg(at(d1))));
        // A width of its own makes this order recognisable in the listing by size at the end.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_orders set f_width=250 where f_id=%1").arg(counted[1])));
        const int l1 = addLine(counted[0], li);
        addLine(counted[0], wang);
        const int l3 = addLine(counted[1], li);
        addLine(editing, li);
        addLine(cancelled, li);
        // Piecework by completion time, even for an order made long before.
        const int oldOrder = addOrder(other, blue, 4);
        // Only this order leaves the range; its work stays inside it.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_orders set f_addtime='2025-01-01' where f_id=%1").arg(oldOrder)));
        const int oldLine = addLine(oldOrder, wang);
        // The same line, work type and worker on two days: one row with the count 2 in the
        // ranking, two rows in the staff listing.
        QVERIFY(addWork(counted[0], l1, 1, 500, staff, d1));
        QVERIFY(addWork(counted[0], l1, 1, 500, staff, d2));
        QVERIFY(addWork(counted[0], l1, 2, 700, staff2, d2));
        QVERIFY(addWork(oldOrder, oldLine, 1, 300, staff, d2));
        QVERIFY(addWork(counted[1], l3, 1, 300, staff, QDate()));  // not complete
        QVERIFY(addWork(counted[1], l3, 1, 300, staff, out));      // outside

        KVSofaOrderManageQueryDialog page;
        // Tells the pickers that styles, customers and staff have changed, so that the new ids can
        // be found by choose() below.
        emit KVSofaGlobal::instance()->sig_SofaStylesChanged();
        emit KVSofaGlobal::instance()->sig_CustomerChanged();
        emit KVSofaGlobal::instance()->sig_StaffsChanged();
        setRange(&page, QDate(2026, 3, 1), QDate(2026, 3, 31));
        // All three chosen: each statistic uses only its own pickers.
        QVERIFY(choose(&page, "cmbStyle", style));
        QVERIFY(choose(&page, "cmbCustomer", wang));
        QVERIFY(choose(&page, "cmbStaff", staff));

        click(&page, "btnStyleOrderRanking");
        // Both lines of the first order count although only 王五 is chosen, so this ranking ignores
        // the customer picker.
        QCOMPARE(shown(page.tableView()), QStringLiteral("欧式,红,2|简约,蓝,1"));
        click(&page, "btnCustomerOrderRanking");
        // 李四 has one line in each of the two counted orders. The line of 王五 in the old order is
        // not counted.
        QCOMPARE(shown(page.tableView()), QStringLiteral("李四,2|王五,1"));
        click(&page, "btnQueryPieceRanking");
        // The work type names come from the database, so the expected text first carries the ids 1
        // and 2. The replacements hit only ids between two commas; the counts at the end of each
        // row have no comma behind them and stay.
        QCOMPARE(shown(page.tableView()), QStringLiteral("欧式,1,赵师傅,2|欧式,2,钱师傅,1").replace(QStringLiteral(",1,"),
            QStringLiteral(",") + text(QStringLiteral("select f_name from t_worktype where f_id=1")) + QStringLiteral(","))
                                                  .replace(QStringLiteral(",2,"),
                                                      QStringLiteral(",") + text(QStringLiteral("select f_name from t_worktype where f_id=2")) + QStringLiteral(",")));
        click(&page, "btnStaffPieceWorkQuery");
        QCOMPARE(page.tableView()->model()->rowCount(), 2); // staff and style, not the customer
        click(&page, "btnQuery");
        // The plain query does use the customer and the style together, which leaves the one line
        // of 王五.
        QCOMPARE(shown(page.tableView()), QStringLiteral("王五,欧式,红,1"));

        QTest::mouseClick(child<QPushButton>(&page, "btnClear"), Qt::LeftButton);
        // Index -1 means that nothing is chosen, so the next statistics run without filters.
        QCOMPARE(child<KVWidgetPopupCombox>(&page, "cmbStyle")->currentIndex(), -1);
        click(&page, "btnQueryPieceRanking");
        QCOMPARE(page.tableView()->model()->rowCount(), 3); // the old order's piecework too
        click(&page, "btnStaffPieceWorkQuery");
        // Every piece of work completed in March, one row each: three on the first order and one
        // on the old one.
        QCOMPARE(page.tableView()->model()->rowCount(), 4);
        click(&page, "btnQuery");
        QStringList rows = shown(page.tableView()).split(QLatin1Char('|'));
        // All three rows have the same count, so they are sorted here and the check does not
        // depend on their order in the grid.
        rows.sort();
        QCOMPARE(rows.join(QLatin1Char('|')), QStringLiteral("李四,欧式,红,1|李四,简约,蓝,1|王五,欧式,红,1"));
        // Only a style: by colour and size.
        QVERIFY(choose(&page, "cmbStyle", other));
        click(&page, "btnQuery");
        // With only a style chosen the rows are split by colour and size instead of by customer,
        // and the order from 2025 is left out.
        QCOMPARE(shown(page.tableView()), QStringLiteral("简约,蓝,250,100,1"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // Rankings with equal figures page by a tie-breaker: every row shows once while the user pages,
    // and the page label counts the rows of the whole result.
    void pagingWithEqualFiguresShowsEveryRowOnce()
    {
        KVMessageRecorder boxes;
        const int style = addStyle(QStringLiteral("欧式"));
        const int red = addStyleColor(style, QStringLiteral("红"));
        const int order = addOrder(style, red, 2);
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_orders set f_addtime=%1").arg(at(d1))));
        // Enough equal groups that the server's sort for one page picks its ties apart from the next.
        const int customers = 3000;
        // seq_1_to_3000 is a virtual table of MariaDB's sequence engine and gives 3000 customers
        // in one statement. Their f_autonumber starts at 1001, which is how the next insert picks
        // them out.
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_customers(f_autonumber,f_name,f_addtime) "
                                              "select seq + 1000, concat('客户', seq), now() from seq_1_to_%1")
                                   .arg(customers)));
        // Quantities run from 1 to 7 by the id, for instance 1 + 13 % 7 = 7. So 3000 customers
        // share at most seven figures, and a group of equals is far longer than a page of 100.
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_orderdetail(f_orderid,f_princessdirection,f_number,"
                                              "f_customerid) select %1, 1, 1 + f_id % 7, f_id from t_customers where f_autonumber>1000")
                                   .arg(order)));

        KVSofaOrderManageQueryDialog page;
        setRange(&page, QDate(2026, 3, 1), QDate(2026, 3, 31));
        click(&page, "btnCustomerOrderRanking");
        KVSofaSqlTableQueryDialog* view = page.tableView();
        QSet<QString> seen;
        // 3000 rows at 100 to a page make 30 pages, so the label reads from 1/30 to 30/30.
        const int pages = customers / 100;
        for (int p = 1; p <= pages; ++p) {
            QCOMPARE(child<QLabel>(view, "lblPageNumber")->text(), QStringLiteral("%1/%2").arg(p).arg(pages));
            const QStringList rows = shown(view).split(QLatin1Char('|'));
            QCOMPARE(rows.size(), 100);
            for (const QString& row : rows) {
                // A row holds the customer's name, which is unique here, so the same text twice
                // means the same customer twice.
                QVERIFY2(!seen.contains(row), qPrintable(QStringLiteral("%1 again on page %2").arg(row).arg(p)));
                seen.insert(row);
            }
            // The last page has no next one to go to.
            if (p < pages) {
                // Each page on a connection of its own, as after the workstation reconnected: the
                // server owes one session's order of equal rows to no other.
                QSqlDatabase db = KVTestDb::db();
                db.close();
                QVERIFY(db.open());
                // A new session starts with the server's default character set, and the Chinese
                // names need utf8mb4 again.
                QVERIFY(KVTestDb::exec(QStringLiteral("SET NAMES utf8mb4")));
                QTest::mouseClick(child<QPushButton>(view, "btnNextPage"), Qt::LeftButton);
            }
        }
        // No row came twice and the number fits, so none was skipped either.
        QCOMPARE(seen.size(), customers);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // Purchases and payments share one table: a purchase has an amount, a payment has f_payment,
    // and each row keeps the balance left after it.
    void purchaseQuery()
    {
        KVMessageRecorder boxes;
        const int a = KVPurchasingTest::addSupplier(QStringLiteral("海绵厂"));
        const int b = KVPurchasingTest::addSupplier(QStringLiteral("木料厂"));
        const QString row = QStringLiteral(
            "insert into t_purchases(f_purchasetime,f_supplierid,f_purchasetypeid,f_amount,f_payment,"
            "f_totalmoneyleft,f_paymenttypeid) values(%1,%2,%3,%4,%5,%6,1)");
        // A purchase paid on entry, a pure payment, an open purchase.
        QVERIFY(insert(row.arg(at(d1)).arg(a).arg(3).arg(10000).arg(10000).arg(0)));
        // The open purchase of 200.00; the payment of 50.00 after it brings the balance down to
        // 150.00.
        QVERIFY(insert(row.arg(at(d1)).arg(b).arg(3).arg(20000).arg(0).arg(20000)));
        QVERIFY(insert(row.arg(at(d2)).arg(b).arg(0).arg(0).arg(5000).arg(15000)));
        // a: older rows showed a balance, its newest shows none.
        QVERIFY(insert(row.arg(at(out)).arg(a).arg(3).arg(3000).arg(0).arg(3000)));
        // Has the same time as the purchase before it, so only the order of insertion tells which
        // of the two is the newest.
        QVERIFY(insert(row.arg(at(out)).arg(a).arg(0).arg(0).arg(3000).arg(0)));
        const QString type = text(QStringLiteral("select f_typename from t_purchasetype where f_typeid=3"));

        KVSofaPurchaseManageQueryDialog page;
        emit KVSofaGlobal::instance()->sig_SupplierChanged();
        setRange(&page, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QVERIFY(choose(&page, "cmbSupplier", b));
        click(&page, "btnPurchaseQueryCount");
        // 100 + 200 from both suppliers, although one is chosen: this sum does not use the
        // supplier picker.
        QCOMPARE(shown(page.tableView()), type + QStringLiteral(",300"));
        click(&page, "btnPaymentQueryCount");
        // Paid amounts per supplier, also without regard to the picker; the money paid on entry
        // counts as a payment too.
        QCOMPARE(shown(page.tableView()), QStringLiteral("海绵厂,100|木料厂,50"));
        click(&page, "btnPaymentQuery");
        // The payment listing does follow the picker and leaves out the payment to 海绵厂.
        QCOMPARE(page.tableView()->model()->rowCount(), 1);
        QCOMPARE(page.tableView()->model()->index(0, 2).data().toString(), QStringLiteral("50"));
        click(&page, "btnUnPaymentQuery");
        // What counts is the newest balance of a supplier, not the sum of its rows: 150, not 200 +
        // 150. 海绵厂 ends at zero and is not listed.
        QCOMPARE(shown(page.tableView()), QStringLiteral("木料厂,150"));
        QTest::mouseClick(child<QPushButton>(&page, "btnClear"), Qt::LeftButton);
        click(&page, "btnPaymentQuery");
        QCOMPARE(page.tableView()->model()->rowCount(), 2);
        // Open balances for any range.
        setRange(&page, QDate(2020, 1, 1), QDate(2020, 1, 2));
        click(&page, "btnUnPaymentQuery");
        // The same result for two days in 2020, long before any of the rows, so the open balance
        // does not depend on the range.
        QCOMPARE(shown(page.tableView()), QStringLiteral("木料厂,150"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // One send-out waits, one is shipped and one is cancelled; the shipped one also has a line
    // that was taken back. The second half checks the double click on a shipped row, which needs a
    // right and opens the editor.
    void sendoutQuery()
    {
        KVMessageRecorder boxes;
        const int style = addStyle(QStringLiteral("欧式"));
        const int red = addStyleColor(style, QStringLiteral("红"));
        const int li = addCustomer(QStringLiteral("李四"));
        const QString sendout = QStringLiteral(
            "insert into t_sendouts(f_sendoutno,f_customerid,f_prices,f_moneyleft,f_state,f_addtime,f_expresstime,"
            "f_expressno) values('%1',%2,%3,%4,%5,%6,%7,'EX1')");
        // The express time is a bare null here, so this send-out has not been shipped.
        const int waiting = insert(sendout.arg(QStringLiteral("S1")).arg(li).arg(10000).arg(10000).arg(1).arg(at(d1), QStringLiteral("null")));
        const int shipped = insert(sendout.arg(QStringLiteral("S2")).arg(li).arg(20000).arg(5000).arg(3).arg(at(d1), at(d2)));
        const int cancelled = insert(sendout.arg(QStringLiteral("S3")).arg(li).arg(40000).arg(40000).arg(5).arg(at(d1), QStringLiteral("null")));
        const QString line = QStringLiteral(
            "insert into t_sendoutdetail(f_sendoutid,f_styleid,f_stylecolorid,f_number,f_prices,f_backgoodsbackid,"
            "f_randfornew) values(%1,%2,%3,1,%4,%5,floor(rand()*1000000000))");
        QVERIFY(insert(line.arg(waiting).arg(style).arg(red).arg(10000).arg(0)));
        QVERIFY(insert(line.arg(shipped).arg(style).arg(red).arg(20000).arg(0)));
        QVERIFY(insert(line.arg(shipped).arg(style).arg(red).arg(7000).arg(9))); // taken back
        QVERIFY(insert(line.arg(cancelled).arg(style).arg(red).arg(40000).arg(0)));

        KVSofaSendoutManageQueryDialog page;
        // Shown at a fixed size, because the double clicks below need cells that are laid out and
        // visible.
        page.resize(1200, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        setRange(&page, QDate(2026, 3, 1), QDate(2026, 3, 31));
        click(&page, "btnStyleSendoutRanking");
        // 100 + 200 for two pieces; the returned line of 70.00 and the cancelled 400.00 are not in
        // it.
        QCOMPARE(shown(page.tableView()), QStringLiteral("欧式,红,2,300"));
        click(&page, "btnCustomerSendoutRanking");
        QCOMPARE(shown(page.tableView()), QStringLiteral("李四,2,300"));
        click(&page, "btnQueryReceivableMoney");
        // The money still open, 100 + 50; the cancelled send-out's 400.00 is no debt.
        QCOMPARE(shown(page.tableView()), QStringLiteral("李四,150"));

        auto* table = page.tableView()->findChild<QTableView*>(QStringLiteral("tableView"));
        click(&page, "btnQuerySendoutExpress");
        // Only the send-out with an express time is listed.
        QCOMPARE(page.tableView()->model()->rowCount(), 1);
        // The id sits in the hidden first column, so the user does not see it but a row can still
        // be tied to its send-out.
        QCOMPARE(page.tableView()->model()->index(0, 0).data().toInt(), shipped);
        QVERIFY(table->isColumnHidden(0));
        // A visible column, since the hidden column 0 has no area to click.
        const QModelIndex cell = table->model()->index(0, 3);

        // Without the send-out manager's power: refused, nothing opens.
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("clerk"));
        // Old rights of this login go first, so it holds only the one for the query and not the
        // one for managing send-outs.
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_userpower where f_loginname='clerk'")));
        QVERIFY(KVTestDb::exec(
            QStringLiteral("insert into t_userpower(f_loginname,f_powerid) values('clerk','sendgoodsquery')")));
        doubleClick(table, cell);
        // One message and nothing else; a dialog left open here would have blocked the double
        // click.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(boxes.last().text, QStringLiteral("you has no power to do this."));

        // With it: the editor of that send-out.
        boxes.clear();
        // Both name and user id are set, so the rest of the run works as the administrator again.
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
        KVSofaGlobal::setCurrentUserId(1);
        QString opened;
        // Has to be in place before the double click, which returns only when the editor has
        // closed; for the same reason the reference to opened stays valid. The reject is queued,
        // so it runs in the editor's own event loop after this lambda has returned.
        KVOrdersTest::onNextModal([&opened](QWidget* w) {
            opened = QLatin1String(w->metaObject()->className());
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        });
        doubleClick(table, cell);
        QCOMPARE(opened, QStringLiteral("KVSofaSendOutNewEditDialog"));

        // Another statistic shows its first column again, and a double click there does nothing.
        click(&page, "btnQuerySendout");
        QVERIFY(!table->isColumnHidden(0));
        // Both valid send-outs in one row, grouped by customer, style and colour.
        QCOMPARE(shown(page.tableView()), QStringLiteral("李四,欧式,红,2,300"));
        doubleClick(table, table->model()->index(0, 0));
        // No dialog is left open, and no message came up either, though the user now has the right
        // to open one.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }
};

KV_TEST_MAIN(TestQueryPages)
#include "tst_querypages.moc"
