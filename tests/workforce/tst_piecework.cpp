// The piecework dialogs that the order dialogs open: price adjustment, the piecework view, the
// order-line piece lists and quick piecework, against the real server with a fixed clock.
#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvrulesfixture.h"
#include "kvsofaodlistforpieceworksortdialog.h"
#include "kvsofapieceworkdetailviewlistdialog.h"
#include "kvsofapieceworksetdialog.h"
#include "kvsofaquickpieceworkdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>

using namespace KVRulesFixture;

namespace {
// Every expected date below is derived from this instant: completion times fall on 2026-12-15, the
// salary month is 202612, and the date limits are counted from this day. Moving it means changing
// those literals too.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 0));
}

// Each test builds an order with makeOrder, drives a dialog through its public methods or its
// named child widgets, then reads the tables back to see what was really stored. Prices are
// integers in hundredths in the database and decimals on screen, so 850 is displayed as 8.5. Tests
// share only the style and customer that init recreates, so they can run in any order.
class TestPieceWork : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // The lookup goes by object name, so these tests depend on the names given to the widgets
        // inside the dialogs. findChild returns null for an unknown name or a different widget
        // type, and the callers use the result without a check.
        return w->findChild<T*>(QLatin1String(name));
    }
    static QAbstractItemModel* model(QWidget* w, const char* name = "tableView")
    {
        return child<QTableView>(w, name)->model();
    }
    static QString cell(QAbstractItemModel* m, int r, int c) { return m->index(r, c).data().toString(); }

    // Ids of the style and customer that init inserts afresh before each test. They are valid only
    // until the next init clears the tables.
    int m_style = 0;
    int m_customer = 0;

    // An order of the style with `lines` lines and their piecework rows built by the order rules.
    int makeOrder(int lines, int ratio = 100)
    {
        // The ratio is the order's work percent in hundredths: 100 is stored in f_worknumber and
        // corresponds to the 1.0 that the tests pass to setOrder.
        const int order = addOrder(m_style, 0, 2, ratio);
        for (int i = 0; i < lines; ++i) {
            const int line = addLine(order, m_customer);
            // Gives each line a predictable number padded to two digits, D-01, D-02 and so on,
            // which the view and filter checks rely on.
            KVTestDb::exec(QStringLiteral("update t_orderdetail set f_detailno='D-%1' where f_id=%2")
                               .arg(i + 1, 2, 10, QLatin1Char('0'))
                               .arg(line));
        }
        // Runs after all lines exist, because it creates the piece rows for the lines the order
        // has at that moment. With the style from init, each line gets two rows, one for work type
        // 1 and one for work type 3.
        KVDBGlobal::rebuildOrderPieceWorks(order);
        return order;
    }

private slots:
    void initTestCase()
    {
        // Runs once before all tests. Without the schema no test can work, so a failure here stops
        // the run and prints the database error.
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        KVClock::setFixedDateTime(kNow);
    }
    void init()
    {
        // Runs before every test function and again before each data row, so no rows carry over
        // between them.
        QVERIFY(clearBusinessTables());
        // Some tests install this trigger to make an insert fail and do not remove it themselves.
        // It has to be gone before the next makeOrder, whose piece inserts it could refuse.
        KVTestDb::exec(QStringLiteral("drop trigger if exists kvt_fail"));
        m_style = addStyle(QStringLiteral("款A"));
        // Type 1 at 850 becomes row 0 in the dialogs' tables and type 3 at 1000 becomes row 1. The
        // gap in the type numbers keeps a row index from passing for a type id.
        addStyleWork(m_style, 1, 850);
        addStyleWork(m_style, 3, 1000);
        m_customer = addCustomer(QStringLiteral("客户"));
    }

    void adjustmentClampsAndStores()
    {
        KVMessageRecorder boxes;
        const int order = makeOrder(1);
        KVSofaPieceWorkSetDialog d;
        // The spy is attached before setOrder, so the later count of exactly 1 also proves that
        // loading an order announces nothing.
        QSignalSpy changed(&d, &KVSofaPieceWorkSetDialog::onOrderPiecePriceChanged);
        d.setOrder(1.0, order);
        QAbstractItemModel* m = model(&d);
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(cell(m, 0, 1), QStringLiteral("木工"));
        // Without a stored adjustment the cell is empty rather than 0, and column 7 shows the
        // unadjusted price. The background colour in column 6 marks it as editable; a locked order
        // has none.
        QCOMPARE(cell(m, 0, 6), QString());
        QCOMPARE(m->index(0, 7).data().toDouble(), 8.5);
        QCOMPARE(m->index(0, 6).data(Qt::BackgroundRole).value<QColor>(), QColor(40, 0, 0));

        // A reduction of 100.00 on a price of 8.50 would go below zero, so it is cut to -8.50,
        // stored as -850, and the price of the pieces becomes 0 rather than negative.
        d.saveWorkAdjust(m->index(0, 6), -100);
        QCOMPARE(number("select f_priceadjust from t_orderworkadjust where f_worktypeid=1"), -850);
        QCOMPARE(m->index(0, 7).data().toDouble(), 0.0);
        QCOMPARE(number("select f_workprice from t_orderdetailwork where f_worktypeid=1"), 0);
        QCOMPARE(changed.count(), 1);
        // A second edit updates the same row, never adds one.
        d.saveWorkAdjust(m->index(0, 6), 2);
        // The new adjustment replaces the old one and is applied to the base price: 850 + 200 =
        // 1050. Had it been added to the previous result of 0, the price would be 200.
        QCOMPARE(number("select count(*) from t_orderworkadjust"), 1);
        QCOMPARE(number("select f_workprice from t_orderdetailwork where f_worktypeid=1"), 1050);
        QCOMPARE(changed.count(), 2);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void failedStoreIsShownAndNotAnnounced()
    {
        KVMessageRecorder boxes;
        const int order = makeOrder(1);
        // The first adjustment of a work type is an insert, so this trigger makes the database
        // refuse exactly that step.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("create trigger kvt_fail before insert on t_orderworkadjust for each row "
                           "signal sqlstate '45000' set message_text='refused'")));
        KVSofaPieceWorkSetDialog d;
        QSignalSpy changed(&d, &KVSofaPieceWorkSetDialog::onOrderPiecePriceChanged);
        d.setOrder(1.0, order);
        // Row 1 is work type 3. Had the store succeeded, its pieces would cost 1500; the checks
        // below expect an empty adjustment cell and the old 1000.
        d.saveWorkAdjust(model(&d)->index(1, 6), 5);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.contains(QStringLiteral("refused")));
        QCOMPARE(cell(model(&d), 1, 6), QString());
        QCOMPARE(number("select f_workprice from t_orderdetailwork where f_worktypeid=3"), 1000);
    }

    // Re-pricing the pieces fails: the new percent or adjustment is not kept, and nothing is
    // announced or reported as done.
    void failedRepricingKeepsTheOldPrices_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::newRow("new percent") << true;
        QTest::newRow("adjustment") << false;
    }
    void failedRepricingKeepsTheOldPrices()
    {
        QFETCH(bool, percent);
        KVMessageRecorder boxes;
        const int order = makeOrder(1);
        // Created after makeOrder because building the order inserts into the same table. The
        // percent or adjustment itself can still be written; the failure comes only when the
        // pieces are priced again, so the earlier write has to be rolled back with it.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("create trigger kvt_fail before insert on t_orderdetailwork for each row "
                           "signal sqlstate '45000' set message_text='refused'")));
        KVSofaPieceWorkSetDialog d;
        QSignalSpy changed(&d, &KVSofaPieceWorkSetDialog::onOrderPiecePriceChanged);
        d.setOrder(1.0, order);
        if (percent) {
            child<QDoubleSpinBox>(&d, "sbNewPercent")->setValue(2.3);
            QTest::mouseClick(child<QPushButton>(&d, "btnSetNewPercent"), Qt::LeftButton);
        } else {
            d.saveWorkAdjust(model(&d)->index(1, 6), 5);
        }
        QCOMPARE(changed.count(), 0);
        // The last box must carry the database's refusal, so a success message shown after the
        // error would fail here.
        QVERIFY2(!boxes.isEmpty() && boxes.last().text.contains(QStringLiteral("refused")),
            qPrintable(boxes.summary()));
        // All three values are checked for both data rows, although each row changes only one
        // input. The 100 and the empty adjustment table prove the rollback, and the 1000 shows
        // that the existing pieces survived the failed rebuild.
        QCOMPARE(number(QStringLiteral("select f_worknumber from t_orders where f_id=%1").arg(order)), 100);
        QCOMPARE(number("select count(*) from t_orderworkadjust"), 0);
        QCOMPARE(number("select f_workprice from t_orderdetailwork where f_worktypeid=3"), 1000);
    }

    void percentChecksAndLock()
    {
        KVMessageRecorder boxes;
        const int order = makeOrder(1);
        KVSofaPieceWorkSetDialog d;
        QSignalSpy changed(&d, &KVSofaPieceWorkSetDialog::onOrderPiecePriceChanged);
        d.setOrder(1.0, order);
        auto* spin = child<QDoubleSpinBox>(&d, "sbNewPercent");
        // A percent of zero is refused with a message before anything is stored. The single signal
        // counted further down belongs to the valid value alone.
        spin->setValue(0);
        QTest::mouseClick(child<QPushButton>(&d, "btnSetNewPercent"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("please input sofa order detail work order number."));
        spin->setValue(2.3);
        QTest::mouseClick(child<QPushButton>(&d, "btnSetNewPercent"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("New Work Percent Set OK."));
        // The percent 2.3 is stored as 230, and the type 3 price follows from the base: 1000 * 230
        // / 100 = 2300.
        QCOMPARE(number(QStringLiteral("select f_worknumber from t_orders where f_id=%1").arg(order)), 230);
        QCOMPARE(number("select f_workprice from t_orderdetailwork where f_worktypeid=3"), 2300);
        QCOMPARE(changed.count(), 1);

        // A month id on the type 1 pieces alone is enough to lock the percent for the whole order.
        // A new dialog is opened afterwards so that it loads this state.
        QVERIFY(
            KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_monthid=9 where f_worktypeid=1")));
        KVSofaPieceWorkSetDialog locked;
        locked.setOrder(2.3, order);
        QVERIFY(!child<QPushButton>(&locked, "btnSetNewPercent")->isEnabled());
        QVERIFY(child<QDoubleSpinBox>(&locked, "sbNewPercent")->isReadOnly());
        auto* view = child<QTableView>(&locked, "tableView");
        QVERIFY(!view->model()->index(0, 6).data(Qt::BackgroundRole).value<QColor>().isValid());
        // Asks the delegate directly for an editor. A null result means the adjustment cell cannot
        // be edited by any route through the view, not merely that it looks disabled.
        QVERIFY(!view->itemDelegateForColumn(6)->createEditor(
            view->viewport(), QStyleOptionViewItem(), view->model()->index(0, 6)));
    }

    void viewListBothModes()
    {
        const int order = makeOrder(2);
        const int staff = addStaff(QStringLiteral("王五"));
        // The lowest id belongs to the line added first, which makeOrder numbered D-01.
        const int line = int(
            number(QStringLiteral("select min(f_id) from t_orderdetail where f_orderid=%1").arg(order)));
        // Assigns the type 1 piece of both lines to the worker and to month 7, leaving type 3
        // untouched. The order has four pieces, so either mode has to pick two: by line, both
        // types of D-01; by month, type 1 of both lines.
        QVERIFY(
            KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=%1, f_monthidprepare=7, "
                                          "f_workcompletetime='2026-12-01 12:00:00' where f_worktypeid=1")
                               .arg(staff)));
        KVSofaPieceWorkDetailViewListDialog byLine;
        byLine.setOrderDetail(line, QStringLiteral("D-01"));
        QCOMPARE(byLine.windowTitle(), QStringLiteral("Order Detail Piece Work Detail"));
        QVERIFY(child<QLineEdit>(&byLine, "edtFilterValue")->isHidden());
        QAbstractItemModel* m = model(&byLine);
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->headerData(7, Qt::Horizontal).toString(), QStringLiteral("staff name"));

        KVSofaPieceWorkDetailViewListDialog byMonth;
        byMonth.setStaffMonth(staff, QStringLiteral("王五"), 7);
        QCOMPARE(model(&byMonth)->rowCount(), 2);
        QCOMPARE(cell(model(&byMonth), 0, 7), QStringLiteral("王五"));
        // Setting the text filters at once, with no further action. The completion year 2026 also
        // contains "02", so a filter that looked at it would keep both rows instead of only D-02.
        child<QLineEdit>(&byMonth, "edtFilterValue")->setText(QStringLiteral("02"));
        QCOMPARE(model(&byMonth)->rowCount(), 1);
        QCOMPARE(cell(model(&byMonth), 0, 2), QStringLiteral("D-02"));
        child<QLineEdit>(&byMonth, "edtFilterValue")->clear();
        QCOMPARE(model(&byMonth)->rowCount(), 2);
        // Reusing the dialog for another month must replace the old rows, and a month without
        // pieces gives an empty table.
        byMonth.setStaffMonth(staff, QStringLiteral("王五"), 8);
        QCOMPARE(model(&byMonth)->rowCount(), 0);
    }

    void pieceListSelection()
    {
        const int order = makeOrder(3);
        KVSofaODListForPieceWorkSortDialog open;
        // Even before an order is set, the page label reads 1/1 rather than a count of zero pages.
        QCOMPARE(child<QLabel>(&open, "lblPageInfo")->text(), QStringLiteral("1/1"));
        QSignalSpy spy(&open, &KVSofaODListForPieceWorkSortDialog::sigPieceWorkSelectionChanged);
        open.setOrderWorkType(order, 1);
        QCOMPARE(model(&open)->rowCount(), 3);
        // Loading selects one piece by itself and announces it once, so the receiver has a
        // selection without any click.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).value<QList<int>>().size(), 1);
        auto* view = child<QTableView>(&open, "tableView");
        // Clicks at the centre of the cell in column 2. The position comes from the view's layout,
        // which is why the dialog is shown and exposed before the first click.
        auto clickRow = [view](int r) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                view->visualRect(view->model()->index(r, 2)).center());
        };
        open.show();
        QVERIFY(QTest::qWaitForWindowExposed(&open));
        // Plain clicks toggle rows without any modifier key: row 2 joins the preselected row 0,
        // then clicking row 0 removes it. Only row 2 remains, so the id string equals the id in
        // its column 0.
        clickRow(2);
        QCOMPARE(spy.last().at(0).value<QList<int>>().size(), 2);
        clickRow(0);
        QCOMPARE(spy.last().at(0).value<QList<int>>().size(), 1);
        const QString id = cell(model(&open), 2, 0);
        QCOMPARE(open.selectedPieceWorkIds(), id);
        const int before = spy.count();
        // Zero ids empty the list without emitting the signal. A receiver that clears the list
        // this way has to reset its own count, as it will not be told.
        open.setOrderWorkType(0, 0);
        QCOMPARE(model(&open)->rowCount(), 0);
        QCOMPARE(spy.count(), before);

        KVSofaODListForPieceWorkSortDialog done;
        // In this mode the list shows pieces that already have a worker. It loads all three,
        // preselects none and keeps column 1 visible.
        done.setListMode(true);
        QVERIFY(
            KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=1 where f_worktypeid=3")));
        done.setOrderWorkType(order, 3);
        QCOMPARE(model(&done)->rowCount(), 3);
        QVERIFY(done.selectedPieceWorkIds().isEmpty());
        QVERIFY(!child<QTableView>(&done, "tableView")->isColumnHidden(1));
    }

    void quickPieceWorkRoad()
    {
        KVMessageRecorder boxes;
        const int order = makeOrder(2);
        const int only = addStaff(QStringLiteral("甲"), 0, 260000);
        // This is the only worker, qualified for both work types, so choosing a type can fill in
        // the worker without a further choice.
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_staffworktype values(%1,1),(%1,3)").arg(only)));
        // Both spies start after makeOrder, so they count only what the saves announce.
        QSignalSpy orderSignals(KVDBGlobal::instance(), &KVDBGlobal::onOrderStateUpdated);
        QSignalSpy salarySignals(KVDBGlobal::instance(), &KVDBGlobal::onStaffSalaryChanged);

        KVSofaQuickPieceWorkDialog d;
        d.loadOrder(order);
        QVERIFY(child<QLabel>(&d, "lblStyleInfo")->text().startsWith(QStringLiteral("款A")));
        auto* types = child<QTableView>(&d, "tableViewOrderWorkType");
        QCOMPARE(types->model()->rowCount(), 2);
        // Column 3 holds the number of pieces of the type, here one for each of the two lines.
        QCOMPARE(cell(types->model(), 0, 3), QStringLiteral("2"));
        auto* save = child<QPushButton>(&d, "btnAddPieceWork");
        QVERIFY(!save->isEnabled());

        // The first round books type 1 and the second type 3. Row 1 is still type 3 in the second
        // round, so a fully booked type keeps its row in the table.
        for (int round = 0; round < 2; ++round) {
            types->selectRow(round);
            QCOMPARE(child<QLabel>(&d, "lblCurrentStaffName")->text(), QStringLiteral("甲"));
            QCOMPARE(child<QSpinBox>(&d, "sbPieceWork")->value(), 1);
            // The two embedded lists are told apart by position only: the first is the one whose
            // selection feeds the piece count.
            const auto lists = d.findChildren<KVSofaODListForPieceWorkSortDialog*>();
            QCOMPARE(lists.size(), 2);
            QVERIFY(!lists.at(0)->isWindow() && !lists.at(1)->isWindow()); // shown inside the dialog
            auto* openView = lists.at(0)->findChild<QTableView*>(QStringLiteral("tableView"));
            // The Select flag adds row 1 to the preselected row instead of replacing it, which
            // takes the count from 1 to 2.
            openView->selectionModel()->select(
                openView->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QCOMPARE(child<QSpinBox>(&d, "sbPieceWork")->value(), 2);
            if (round == 1) {
                // Another workstation takes one of the chosen pieces meanwhile: it stays theirs.
                QVERIFY(KVTestDb::exec(QStringLiteral("update t_orderdetailwork set f_staffid=999 where "
                                                      "f_worktypeid=3 order by f_id limit 1")));
            }
            QVERIFY(save->isEnabled());
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
            // A save clears the chosen type and disables the button, so the next booking has to
            // start by choosing a type again.
            QCOMPARE(types->currentIndex().isValid(), false);
            QVERIFY(!save->isEnabled());
        }
        // Two type 1 pieces and the one type 3 piece left over make three. The time is noon of the
        // chosen day, not the 10:00 of the fixed clock.
        QCOMPARE(number(QStringLiteral("select count(*) from t_orderdetailwork where f_staffid=%1 "
                                       "and f_workcompletetime='2026-12-15 12:00:00'")
                            .arg(only)),
            3);
        QCOMPARE(number("select count(*) from t_orderdetailwork where f_staffid=999"), 1);
        // All four pieces now have a worker, one of them the other workstation's, and the order
        // has moved to state 4 with one t_goodsback row for each of its two lines.
        QCOMPARE(number(QStringLiteral("select f_state from t_orders where f_id=%1").arg(order)), 4);
        QCOMPARE(number("select count(*) from t_goodsback where f_orderdetailid>0"), 2);
        // One signal of each kind per save, not per piece: four pieces were chosen in two saves.
        QCOMPARE(orderSignals.count(), 2);
        QCOMPARE(salarySignals.count(), 2);
        // The salary counts only pieces really booked to this worker: 2 * 850 + 1000 = 2700. The
        // piece taken by 999 is left out although it was selected when saving.
        QCOMPARE(
            number(QStringLiteral("select s.f_salarypieces from t_staffsalarys s join t_staffsalarymonth m "
                                  "on m.f_id=s.f_monthid where m.f_month='202612' and s.f_staffid=%1")
                       .arg(only)),
            850 * 2 + 1000);
    }

    void quickPieceWorkRefusesDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("message");
        // The rows lie just outside each limit: 2026-12-16 is one day too late, and 2026-06-14 is
        // one day before the date six months back, 2026-06-15.
        QTest::newRow("tomorrow") << kNow.date().addDays(1)
                                  << QStringLiteral("work complete date cannot after today.");
        QTest::newRow("six months and a day") << kNow.date().addMonths(-6).addDays(
            -1) << QStringLiteral("work complete date must be less than six month.");
    }
    void quickPieceWorkRefusesDates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, message);
        KVMessageRecorder boxes;
        const int order = makeOrder(1);
        const int staff = addStaff(QStringLiteral("乙"));
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_staffworktype values(%1,1)").arg(staff)));
        KVSofaQuickPieceWorkDialog d;
        d.loadOrder(order);
        // Selecting the type fills in the sole qualified worker and a first piece, so the date is
        // the only thing left to refuse.
        child<QTableView>(&d, "tableViewOrderWorkType")->selectRow(0);
        child<QDateEdit>(&d, "dtCompleteTime")->setDate(date);
        QTest::mouseClick(child<QPushButton>(&d, "btnAddPieceWork"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, message);
        // A refusal books nothing and leaves the entered date in place, so the user can correct it
        // instead of finding it reset.
        QCOMPARE(number("select count(*) from t_orderdetailwork where f_staffid<>0"), 0);
        QCOMPARE(child<QDateEdit>(&d, "dtCompleteTime")->date(), date);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file itself, not in a header.
KV_TEST_MAIN(TestPieceWork)
#include "tst_piecework.moc"
