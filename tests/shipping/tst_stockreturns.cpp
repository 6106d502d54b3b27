// Goods coming back from customers and the splitting and merging of stock items, driven through
// the real dialogs offscreen against the real server: the rows a return, a split and a merge write,
// their refusals, late failures and races with other workstations, and the lists' context menu.

#include "kvdbglobal.h"
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvshippingtest.h"
#include "kvsofaallbackgoodslistdialog.h"
#include "kvsofabackgoodslistdialog.h"
#include "kvsofabackgoodslistforsendoutdialog.h"
#include "kvsofaglobal.h"
#include "kvsofagoodsinfoformergesplitdialog.h"
#include "kvsofamergegoodsdialog.h"
#include "kvsofanewbackgoodsdialog.h"
#include "kvsofaselectgoodsdialog.h"
#include "kvsofasendoutdetaillistdialog.h"
#include "kvsofasendouts.h"
#include "kvsofasplitgoodsdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "kvwidgetpopupcombox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTranslator>

using namespace KVRulesFixture;
using namespace KVShippingTest;

// Clicks and types through the return, split and merge dialogs, then compares the database rows
// they leave. Static helpers build the starting rows, fill the forms and read back sums and marks,
// while KVMessageRecorder collects the message boxes. A return leads from a send-out line to a new
// t_goodsback row, the line's mark and, for a deduction, a receipt with new send-out sums; a split
// or merge retires old items and adds new ones. Money is fen in the tables but whole yuan in the
// forms. init() empties the business tables first, so no test relies on rows of another.
class TestStockReturns : public QObject {
    Q_OBJECT

    template <typename T> static T *child(QObject *w, const char *name) { return w->findChild<T *>(QLatin1String(name)); }
    // A name that the form lacks gives a null pointer, which the callers use straight away.
    // Renaming a widget in a form therefore breaks these tests at run time, not at compile time.
    static QPushButton *button(QObject *w, const char *name) { return child<QPushButton>(w, name); }
    static QSpinBox *spin(QObject *w, const char *name) { return child<QSpinBox>(w, name); }
    // The lists used here share the object name "tableView" for their view, so one lookup serves
    // them all.
    static QTableView *table(QWidget *list) { return list->findChild<QTableView *>(QStringLiteral("tableView")); }
    // Scans column 0, which holds the item's id. The result -1 means the item is not listed, and
    // several tests check for exactly that. Look the row up again after a list reloads, since its
    // position may change.
    static int rowOf(QTableView *view, int id)
    {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toInt() == id)
                return r;
        return -1;
    }
    // The order follows the creation of the child widgets, and the tests index into it: in a
    // split, 0 is the old item and 1 and 2 are the new pieces; in a merge, 1 is the target and 2
    // the result.
    static QList<KVSofaGoodsInfoForMergeSplitDialog *> forms(QWidget *dialog)
    {
        return dialog->findChildren<KVSofaGoodsInfoForMergeSplitDialog *>();
    }

    // A send-out that was shipped with one line of `prices` fen taking a finished item of the
    // customer; the line id comes back, the item in *goodsId.
    static int shippedLine(int customerId, int prices, int *goodsId = nullptr, int number = 1, int *sendoutId = nullptr)
    {
        const int item = finishedItem(customerId, prices);
        // Gives the item known texts and sizes, so that the return form and the returned row can
        // be compared with fixed values such as A12T.
        KVTestDb::exec(QStringLiteral("update t_goodsback set f_goodsno='A12', f_color='红', f_width=200, "
                                      "f_deepth=100, f_structureinfo='三人位' where f_id=%1")
                           .arg(item));
        const int sendout = addSendout(customerId, 1);
        KVSofaSendouts::Line l;
        l.sendoutId = sendout;
        l.goodsId = item;
        l.typeName = QStringLiteral("沙发");
        l.goodsName = QStringLiteral("红200*100cm");
        l.styleId = int(KVRulesFixture::number(QStringLiteral("select f_styleid from t_goodsback where f_id=%1").arg(item)));
        l.princessDirection = 1;
        l.number = number;
        // Integer division: 100000 fen for 2 pieces gives 50000 each. Pass a total that divides
        // evenly, or the unit price times the number no longer equals the stored total.
        l.onePrice = prices / number;
        l.prices = prices;
        // Leaves before the output pointers are written, so on 0 the caller's item and send-out
        // ids keep their old values.
        if (KVSofaSendouts::saveLine(l) != KVSofaSendouts::Result::Done)
            return 0;
        // The line is saved first and only then is the send-out put into state 2, the state the
        // return tests start from.
        KVTestDb::exec(QStringLiteral("update t_sendouts set f_state=2 where f_id=%1").arg(sendout));
        if (goodsId)
            *goodsId = item;
        if (sendoutId)
            *sendoutId = sendout;
        // The id is not set anywhere above: saveLine fills it in when it stores the line.
        return l.id;
    }
    // Reads received, left and state as one string. "0,100000,2" is shipped and unpaid,
    // "80000,20000,3" partly settled and "100000,0,4" settled in full.
    static QString sendoutMoney(int sendoutId)
    {
        return KVTestDb::rows(
            QStringLiteral("select f_moneyreceive,f_moneyleft,f_state from t_sendouts where f_id=%1").arg(sendoutId));
    }
    // Returned items carry f_orderid 0. The finished item that shippedLine ships is not counted,
    // so 0 here means that no return was written.
    static qint64 returnedCount() { return KVRulesFixture::number("select count(*) from t_goodsback where f_orderid=0"); }
    static qint64 receiptCount() { return KVRulesFixture::number("select count(*) from t_sendoutrecvmoney"); }
    // The mark is the id of the t_goodsback row the line came back as, and 0 as long as it has not
    // come back.
    static int lineMark(int lineId)
    {
        return int(KVRulesFixture::number(
            QStringLiteral("select f_backgoodsbackid from t_sendoutdetail where f_id=%1").arg(lineId)));
    }
    // Cash and deduction are in yuan, unlike the fen of the other helpers. A spin box clamps what
    // it is given, so a value above the field's maximum would reach the dialog as that maximum.
    static void fillReturn(QWidget *dialog, int number, int cash, int deduction)
    {
        spin(dialog, "sbBackNumber")->setValue(number);
        spin(dialog, "sbBackMoney")->setValue(cash);
        spin(dialog, "sbBackReceivableMoney")->setValue(deduction);
    }
    // A returned item with a goods number, a side and a style, ready to be split or merged.
    static int stockItem(int customerId, const QString &goodsNo, int priceFen = 50000)
    {
        const int id = returnedItem(customerId, priceFen);
        // Counts on through the whole run, so each call adds a style under a name not used before,
        // also within one test that needs several items.
        static int styles = 0;
        const int style = addStyle(QStringLiteral("拆合款%1").arg(++styles));
        // The number 3 differs from the 1 that split and merged items must get, so a number merely
        // copied from the old item would show up in the comparisons.
        KVTestDb::exec(QStringLiteral("update t_goodsback set f_goodsno='%1', f_princessdirection=1, f_styleid=%2, "
                                      "f_number=3, f_remark='原备注' where f_id=%3")
                           .arg(goodsNo)
                           .arg(style)
                           .arg(id));
        return id;
    }

    // Right-clicks the row as a user does and reads the menu that opens: "text:enabled" per entry,
    // empty when no menu opens. With `choose` the entry of that text is taken by keyboard.
    static QStringList rightClickMenu(QTableView *view, int row, const QString &choose = QString())
    {
        QStringList entries;
        // Column 4 only supplies a point inside the row. The view must be shown and large enough
        // for that cell to have a visible rectangle, which is why the callers resize and show
        // their lists first.
        const QPoint pos = view->visualRect(view->model()->index(row, 4)).center();
        // Selects the row as a real right click would. The simulated click does not bring a
        // context menu event with it, so that event is sent separately below.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, pos);
        // Armed before the event is sent, because a menu that runs its own event loop would keep
        // sendEvent from returning. The timer then fires inside that loop, reads the entries and
        // ends the menu.
        QTimer::singleShot(50, [&entries, choose] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Without a menu the timer fires during the wait below, and the list of entries stays
            // empty.
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    entries << QStringLiteral("%1:%2").arg(a->text()).arg(a->isEnabled());
            // A second pass, so that the entries are complete before one of them is triggered;
            // triggering may open a dialog and hold this handler up.
            for (QAction *a : menu->actions()) {
                if (!choose.isEmpty() && a->text() == choose) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view->viewport(), &event);
        // Must last longer than the 50 ms of the timer. The handler writes into the local entries
        // by reference, so it has to run before this method returns.
        QTest::qWait(120);
        return entries;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        // The clerk is added without any permission. contextMenuFollowsThePermission logs in under
        // this name to see the menus vanish.
        QVERIFY(KVTestDb::exec("insert into t_user(f_loginname,f_username,f_password) values ('clerk','clerk','x')"));
        loginAdmin();
    }
    void init()
    {
        // Done before each test, because a check that fails while the clerk is logged in leaves
        // its test at once and skips the login that follows there.
        loginAdmin();
        // An injected failure is lifted before the tables are emptied, so that it cannot get in
        // the way of the clean-up.
        QVERIFY(clearFailure() && clearBusinessTables());
    }
    // Runs after a failed test as well, so an injected failure does not outlive the test that set
    // it.
    void cleanup() { clearFailure(); }

    // Cash 300 and a deduction of 700 yuan on a line of 1000: the item comes back, the line is
    // marked, the deduction is a type-6 receipt and the send-out owes 300 yuan.
    void fullReturnFromTheLinesList()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("甲"));
        int item = 0;
        int sendout = 0;
        // 1000.50 yuan on purpose: the odd 50 fen show where the form drops the fraction and where
        // the send-out's debt keeps it.
        const int line = shippedLine(customer, 100050, &item, 1, &sendout);
        QVERIFY(line > 0);
        QCOMPARE(sendoutMoney(sendout), QStringLiteral("0,100050,2"));

        KVSofaSendOutDetailListDialog list;
        list.setSendout(sendout, customer);
        QTableView *view = table(&list);
        view->selectRow(0);
        QVERIFY(button(&list, "btnBackGoods")->isVisible() || !list.isVisible());
        QVERIFY(button(&list, "btnBackGoods")->isEnabled());

        QString goodsNo, info, payText;
        int oldPrices = -1, numberMax = -1, deductionMax = -1;
        // Installed before the click, since the button opens a modal dialog and the click does not
        // return until it closes. The values are copied out and compared later, because a failed
        // QCOMPARE in here would leave only this lambda, not the test.
        KVOrdersTest::onNextModal([&](QWidget *w) {
            goodsNo = child<QLineEdit>(w, "edtGoodsNO")->text();
            info = child<QLabel>(w, "lblGoodsInfoBG")->text();
            payText = child<QLabel>(w, "lblSendOutPayAmount")->text();
            oldPrices = spin(w, "sbOldPrices")->value();
            numberMax = spin(w, "sbBackNumber")->maximum();
            deductionMax = spin(w, "sbBackReceivableMoney")->maximum();
            fillReturn(w, 1, 300, 700);
            child<QPlainTextEdit>(w, "edtRemark")->setPlainText(QStringLiteral("客户退回"));
            QTest::keyClick(spin(w, "sbBackReceivableMoney"), Qt::Key_Return); // Enter in a field saves
        });
        QTest::mouseClick(button(&list, "btnBackGoods"), Qt::LeftButton);

        QCOMPARE(goodsNo, QStringLiteral("A12T"));
        QCOMPARE(info, QStringLiteral("红") + KVSofaGlobal::sofaSizeText(200, 100));
        QVERIFY2(payText.endsWith(QStringLiteral(":1000")), qPrintable(payText));
        QCOMPARE(oldPrices, 1000); // 1000.50 yuan: the fraction is dropped
        QCOMPARE(numberMax, 1);
        QCOMPARE(deductionMax, 1000);
        // 300 and 700 add up to the old price of 1000, so the question about a differing sum does
        // not come and only the final one is asked.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure back goods?"));

        const int back = lineMark(line);
        QVERIFY(back > 0);
        // The old price is stored as 100000, not 100050: the form's whole yuan are written back as
        // fen. Cash and deduction follow as 30000 and 70000, and the three link columns at the end
        // stay 0 for a fresh return.
        QCOMPARE(KVTestDb::rows(QStringLiteral(
                     "select f_orderid,f_goodsenable,f_sendoutid,f_sendoutdetailid,f_customerid,f_number,f_oldprices,"
                     "f_backmoney,f_receivablemoney,f_goodsno,f_goodstypename,f_structureinfo,f_color,f_remark,"
                     "f_reoutid,f_mergeto_backid,f_apartfrom_backid from t_goodsback where f_id=%1")
                     .arg(back)),
            QStringLiteral("0,1,%1,%2,%3,1,100000,30000,70000,A12T,沙发,三人位,红,客户退回,0,0,0")
                .arg(sendout)
                .arg(line)
                .arg(customer));
        // Only the deduction becomes a receipt; the 300 in cash does not touch the debt. What is
        // left is 100050 - 70000 = 30050 fen, with the 50 fen still owed. The receipt names the
        // returned item it came from.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_sendoutid,f_recvmoney,f_recvtype,f_sendgoodsbackid,"
                                               "f_totalmoneyleft,f_customerid,f_loginname from t_sendoutrecvmoney")),
            QStringLiteral("%1,70000,6,%2,30050,%3,admin").arg(sendout).arg(back).arg(customer));
        // The send-out's sums agree with the receipt, and its state moves from 2 to 3 because part
        // of the debt is still open.
        QCOMPARE(sendoutMoney(sendout), QStringLiteral("70000,30050,3"));
        // The list reloaded: the line cannot come back twice.
        view->selectRow(0);
        QVERIFY(!button(&list, "btnBackGoods")->isEnabled());
        QVERIFY(!KVDBGlobal::canReturnSendoutDetail(line));

        // An already returned line gives an empty form, and OK does nothing.
        KVSofaNewBackGoodsDialog again;
        // A false result means that the line cannot be returned. The dialog object stays usable,
        // so the checks that follow can still press its OK button.
        QVERIFY(!again.setSendoutDetail(line));
        QVERIFY(child<QLineEdit>(&again, "edtGoodsNO")->text().isEmpty());
        boxes.clear();
        QTest::mouseClick(button(&again, "btnOK"), Qt::LeftButton);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(returnedCount(), 1);
    }

    void refusalsWriteNothing_data()
    {
        // Cash and deduction are yuan as typed into the form, while paidMeanwhile is fen as
        // written to the receipt. The line under test is 2 pieces for 1000 yuan in total.
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("cash");
        QTest::addColumn<int>("deduction");
        QTest::addColumn<int>("paidMeanwhile");
        QTest::addColumn<bool>("answerNo");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << 0 << 1000 << 0 << 0 << false << "input backgoods number please.";
        QTest::newRow("no money") << 1 << 0 << 0 << 0 << false << "input back money or receivable money.";
        // Each amount fits its own field, but together they make 1100 against the old price of
        // 1000, so only a check of the sum can catch it.
        QTest::newRow("above the old price")
            << 1 << 800 << 300 << 0 << false << "receivable money and back money cannot more than old prices.";
        // 300 + 600 = 900 is below 1000. That is allowed after a confirmation, so this row answers
        // No and the question itself is the last box.
        QTest::newRow("less than the old price, not confirmed")
            << 2 << 300 << 600 << 0 << true << "receivable money and back money sum not same with old prices. continue?";
        // The debt was 1000 yuan when the form was filled and falls to 500 through the payment.
        // The deduction of 700 still fits the old price but no longer the debt.
        QTest::newRow("deduction above the debt paid meanwhile")
            << 1 << 300 << 700 << 50000 << false << "current customer receivable money cannot more than back money.";
        // The sum equals the old price, so the mismatch question is skipped and the No goes to the
        // final question.
        QTest::newRow("final question answered No") << 1 << 1000 << 0 << 0 << true << "are you sure back goods?";
    }
    void refusalsWriteNothing()
    {
        QFETCH(int, number);
        QFETCH(int, cash);
        QFETCH(int, deduction);
        QFETCH(int, paidMeanwhile);
        QFETCH(bool, answerNo);
        QFETCH(QString, message);
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("乙"));
        int sendout = 0;
        const int line = shippedLine(customer, 100000, nullptr, 2, &sendout);
        KVSofaNewBackGoodsDialog dialog;
        QVERIFY(dialog.setSendoutDetail(line));
        QCOMPARE(spin(&dialog, "sbBackNumber")->value(), 0); // two pieces: the number must be typed
        QCOMPARE(spin(&dialog, "sbBackNumber")->maximum(), 2);
        // The payment comes after the form was loaded. The dialog must therefore look at the debt
        // again on OK instead of relying on what it read at the start.
        if (paidMeanwhile > 0) {
            addReceipt(sendout, customer, paidMeanwhile);
            KVDBGlobal::updateSendoutMoney(sendout);
        }
        fillReturn(&dialog, number, cash, deduction);
        if (answerNo)
            boxes.answerNext(QMessageBox::No); // the question under test is the first one asked
        QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(boxes.count() >= 1);
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(returnedCount(), 0);
        QCOMPARE(lineMark(line), 0);
        // The only receipt that may exist is the payment this test added itself.
        QCOMPARE(receiptCount(), paidMeanwhile > 0 ? 1 : 0);
        // OK must be usable again after a refusal, so that the user can correct the entry and
        // retry in the same form.
        QVERIFY(button(&dialog, "btnOK")->isEnabled());
    }

    // The line's own send-out owes less than the deduction, the customer's other send-out more:
    // the goods come back, no receipt is written and the user is sent to the receive-money dialog.
    void deductionTheSendoutCannotCarry()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("丙"));
        int sendout = 0;
        const int line = shippedLine(customer, 100000, nullptr, 1, &sendout);
        // Leaves 1000 - 800 = 200 yuan open on the line's own send-out, less than the 700 to be
        // deducted.
        addReceipt(sendout, customer, 80000);
        KVDBGlobal::updateSendoutMoney(sendout);
        const int other = addSendout(customer, 2);
        // With 900 yuan here the customer owes 1100 in all, so the check against the customer's
        // whole debt passes and only the single send-out is too small.
        addSendoutLine(other, 90000);
        KVDBGlobal::updateSendoutMoney(other);

        KVSofaNewBackGoodsDialog dialog;
        QVERIFY(dialog.setSendoutDetail(line));
        dialog.show();
        fillReturn(&dialog, 1, 300, 700);
        QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("receivable money should make manual by receive money dialog."));
        QVERIFY(!dialog.isVisible());
        const int back = lineMark(line);
        QVERIFY(back > 0);
        // The agreed deduction is still kept on the returned item, although it has not been booked
        // against any send-out.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_backmoney,f_receivablemoney from t_goodsback where f_id=%1").arg(back)),
            QStringLiteral("30000,70000"));
        QCOMPARE(receiptCount(), 1); // only the earlier payment
        // Still 800 received and 200 left: the deduction was not booked in part either.
        QCOMPARE(sendoutMoney(sendout), QStringLiteral("80000,20000,3"));
    }

    // A statement that fails after the item and the line's mark were written leaves nothing.
    void lateFailureLeavesNothing()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("丁"));
        int sendout = 0;
        const int line = shippedLine(customer, 100000, nullptr, 1, &sendout);
        // Set after the shipment was built, because building it fills in the same column. From
        // here on, the step that updates the debt fails, which comes late in the save.
        QVERIFY(failOnChange(QStringLiteral("t_sendouts"), QStringLiteral("f_moneyleft")));
        KVSofaNewBackGoodsDialog dialog;
        QVERIFY(dialog.setSendoutDetail(line));
        dialog.show();
        // The whole price as a deduction, so that the save has to write a receipt and change the
        // send-out's debt, where the failure waits.
        fillReturn(&dialog, 1, 0, 1000);
        QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        QVERIFY2(boxes.summary().contains(QStringLiteral("injected failure")), qPrintable(boxes.summary()));
        // The dialog stays open with its entries, which the second attempt below relies on.
        QVERIFY(dialog.isVisible());
        QCOMPARE(returnedCount(), 0);
        QCOMPARE(lineMark(line), 0);
        QCOMPARE(receiptCount(), 0);
        // Debt and state are as before the attempt; together with the three checks above, this
        // shows that the save is undone as a whole.
        QCOMPARE(sendoutMoney(sendout), QStringLiteral("0,100000,2"));

        // Once the server accepts the writes again, the same form goes through.
        QVERIFY(clearFailure());
        boxes.clear();
        QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(lineMark(line) > 0);
        // The deduction covers the full 1000 yuan, so nothing is left and the state goes straight
        // from 2 to 4.
        QCOMPARE(sendoutMoney(sendout), QStringLiteral("100000,0,4"));
    }

    // Another workstation marks the line while this one is saving: only its return stays.
    void twoWorkstationsReturnOneLine()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("戊"));
        const int line = shippedLine(customer, 100000);
        KVSofaNewBackGoodsDialog dialog;
        // Loaded while the line is still unmarked. The other station has to start after this,
        // since a line that is already marked is refused here and the race would never happen.
        QVERIFY(dialog.setSendoutDetail(line));
        dialog.show();
        fillReturn(&dialog, 1, 1000, 0);
        OtherStation other(QStringLiteral("update t_sendoutdetail set f_backgoodsbackid=424242 where f_id=%1").arg(line),
            1200);
        QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(other.finish());
        QCOMPARE(boxes.last().text,
            QStringLiteral("the sendout detail has been changed by other user, back goods canceled."));
        // The other station's mark survives. 424242 is a made-up id, so it cannot be mistaken for
        // an item written by this dialog.
        QCOMPARE(lineMark(line), 424242);
        QCOMPARE(returnedCount(), 0);
        QCOMPARE(receiptCount(), 0);
    }

    // A long goods number (numbers grow by a suffix with every return, split and merge) still
    // gets its "T": the returned item never carries the number of the item that was shipped.
    void longGoodsNumberKeepsItsSuffix()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("己"));
        int item = 0;
        const int line = shippedLine(customer, 100000, &item);
        const QString number = QStringLiteral("A12-0001-01TC1TC2THTC1TC2THTC1"); // 30 characters
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_goodsback set f_goodsno='%1' where f_id=%2").arg(number).arg(item)));
        KVSofaNewBackGoodsDialog dialog;
        QVERIFY(dialog.setSendoutDetail(line));
        dialog.show();
        // The suffix makes 31 characters. Were the text cut at 30, the returned item would show
        // the very number of the shipped one.
        QCOMPARE(child<QLineEdit>(&dialog, "edtGoodsNO")->text(), number + QStringLiteral("T"));
        fillReturn(&dialog, 1, 1000, 0);
        QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        const int back = lineMark(line);
        QVERIFY2(back > 0, qPrintable(boxes.summary()));
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_goodsno from t_goodsback where f_id=%1").arg(back)),
            number + QStringLiteral("T"));
    }

    // A12T splits into A12TC1 and A12TC2 of number 1 at the full price; a merge whose target is
    // A12T gives A12TH. The marks are stored translated, a full remark shortened for them.
    void splitAndMergeRows()
    {
        KVMessageRecorder boxes;
        // The marks put into the remarks are translated texts, so the expected values below hold
        // only with this translation installed.
        QTranslator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/Chinese.qm")));
        QCoreApplication::installTranslator(&chinese);
        const int customer = addCustomer(QStringLiteral("己"));
        const int old = stockItem(customer, QStringLiteral("A12T"));
        {
            KVSofaSplitGoodsDialog split;
            split.setGoods(old);
            const auto f = forms(&split);
            QCOMPARE(f.size(), 3);
            QCOMPARE(child<QLineEdit>(f[0], "edtGoodsNO")->text(), QStringLiteral("A12T"));
            QVERIFY(child<QLineEdit>(f[0], "edtStructureInfo")->isReadOnly());
            QCOMPARE(child<QLineEdit>(f[1], "edtGoodsNO")->text(), QStringLiteral("A12TC1"));
            QCOMPARE(child<QLineEdit>(f[2], "edtGoodsNO")->text(), QStringLiteral("A12TC2"));
            QVERIFY(!child<QLineEdit>(f[1], "edtStructureInfo")->isReadOnly());
            // The old item has number 3, yet each piece starts with 1.
            QCOMPARE(spin(f[1], "sbBackNumber")->value(), 1);
            QCOMPARE(spin(f[2], "sbOldPrices")->value(), 500);
            // Changes one piece only, to show that each form is saved with its own price. The
            // pieces now add up to 500 + 200 = 700 yuan although the old item cost 500; the split
            // does not ask for equal sums.
            spin(f[2], "sbOldPrices")->setValue(200);
            // Queued before exec(), which blocks; the click then runs in the dialog's own loop,
            // and accepting the dialog ends exec().
            QTimer::singleShot(0, &split, [&] { QTest::mouseClick(button(&split, "btnOK"), Qt::LeftButton); });
            QCOMPARE(split.exec(), int(QDialog::Accepted));
        }
        // Both pieces point back to the old item through f_apartfrom_backid and keep its customer,
        // side and remark. Rows are joined by a bar, columns by commas.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_goodsno,f_number,f_oldprices,f_goodsenable,f_customerid,"
                                               "f_orderid,f_princessdirection,f_remark from t_goodsback "
                                               "where f_apartfrom_backid=%1 order by f_goodsno")
                                    .arg(old)),
            QStringLiteral("A12TC1,1,50000,1,%1,0,1,原备注|A12TC2,1,20000,1,%1,0,1,原备注").arg(customer));
        // The old item is kept but made unavailable, and its f_mergeto_backid stays 0, which tells
        // a split item from a merged one.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_goodsenable,f_mergeto_backid,f_remark from t_goodsback where f_id=%1").arg(old)),
            QStringLiteral("0,0,原备注[已拆分]"));

        // Merge: the first item carries a full remark, the target is numbered A12T.
        const int first = stockItem(customer, QStringLiteral("B7"));
        // 100 characters, so that the mark of 5 characters fits only if the old text is shortened
        // to 95.
        const QString full(100, QLatin1Char('x'));
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_goodsback set f_remark='%1' where f_id=%2").arg(full).arg(first)));
        // A different customer for the target, so that the checks show whose customer the merged
        // item takes.
        const int otherCustomer = addCustomer(QStringLiteral("庚"));
        const int target = stockItem(otherCustomer, QStringLiteral("A12T"));
        {
            KVSofaMergeGoodsDialog merge;
            merge.setGoods(first);
            QTableView *view = table(merge.targetList());
            QCOMPARE(rowOf(view, first), -1); // never offered as its own partner
            QCOMPARE(rowOf(view, old), -1); // retired by the split
            QVERIFY(rowOf(view, target) >= 0);
            // Before a target is chosen OK refuses.
            QTest::mouseClick(button(&merge, "btnOK"), Qt::LeftButton);
            QCOMPARE(boxes.last().text, QStringLiteral("请先选择要合并的目标商品。"));
            auto *box = child<KVWidgetPopupCombox>(&merge, "cmbTargetGoodsList");
            // The popup is not opened by a click here, so the combo box is told by hand that it
            // has been open before a row is picked in its list.
            box->setEverPopup(true);
            view->selectRow(rowOf(view, target));
            const auto f = forms(&merge);
            QCOMPARE(child<QLineEdit>(f[1], "edtGoodsNO")->text(), QStringLiteral("A12T"));
            QCOMPARE(child<QLineEdit>(f[2], "edtGoodsNO")->text(), QStringLiteral("A12TH"));
            QCOMPARE(child<QLabel>(f[2], "lblCustomerName")->text(), QStringLiteral("庚"));
            QTimer::singleShot(0, &merge, [&] { QTest::mouseClick(button(&merge, "btnOK"), Qt::LeftButton); });
            QCOMPARE(merge.exec(), int(QDialog::Accepted));
        }
        // Only the merged item has this number. It grows from the target's A12T, not from the
        // first item's B7.
        const int merged = int(KVRulesFixture::number("select f_id from t_goodsback where f_goodsno='A12TH'"));
        QVERIFY(merged > 0);
        // The merged item belongs to the target's customer and has no links of its own; the links
        // run from the two old items to it.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_number,f_customerid,f_goodsenable,f_apartfrom_backid,"
                                               "f_mergeto_backid from t_goodsback where f_id=%1")
                                    .arg(merged)),
            QStringLiteral("1,%1,1,0,0").arg(otherCustomer));
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_goodsenable,f_mergeto_backid,f_remark from t_goodsback "
                                               "where f_id=%1")
                                    .arg(target)),
            QStringLiteral("0,%1,原备注[已合并]").arg(merged));
        // Length 100 and the mark in the last 5 characters: the old remark gave way, and the mark
        // was not cut off.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_goodsenable,f_mergeto_backid,char_length(f_remark),"
                                               "right(f_remark,5) from t_goodsback where f_id=%1")
                                    .arg(first)),
            QStringLiteral("0,%1,100,[已合并]").arg(merged));
        // Other tests compare the untranslated texts, so the translation must not stay installed.
        QCoreApplication::removeTranslator(&chinese);
    }

    void goodsFormRefusals_data()
    {
        // The field name serves twice: it selects what is spoiled in the form, and it is the
        // widget that must hold the focus after the refusal.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("no side") << "cmbPrincessDirection" << "please select a Pricess Direction color.";
        QTest::newRow("price 0") << "sbOldPrices" << "Input Goods Prices Please.";
        QTest::newRow("no structure") << "edtStructureInfo" << "Input Structure Information Please.";
    }
    void goodsFormRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        KVMessageRecorder boxes;
        const int old = stockItem(addCustomer(QStringLiteral("辛")), QStringLiteral("C3"));
        KVSofaSplitGoodsDialog split;
        split.setGoods(old);
        split.show();
        // The last of the three forms. The first new piece stays valid, so this also shows that it
        // is not saved when the second one is refused.
        KVSofaGoodsInfoForMergeSplitDialog *second = forms(&split).at(2);
        if (field == QLatin1String("cmbPrincessDirection"))
            child<QComboBox>(second, "cmbPrincessDirection")->setCurrentIndex(-1);
        else if (field == QLatin1String("sbOldPrices"))
            spin(second, "sbOldPrices")->setValue(0);
        else
            child<QLineEdit>(second, "edtStructureInfo")->clear();
        QTest::mouseClick(button(&split, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, message);
        // Guards the next line, which would otherwise use a null pointer if nothing had the focus.
        QVERIFY(split.focusWidget());
        QCOMPARE(split.focusWidget()->objectName(), field);
        // Escape in a form closes the whole window, never the form alone.
        QTest::keyClick(split.focusWidget(), Qt::Key_Escape);
        // isHidden() is true only for a widget that was hidden itself, not for one whose window
        // closed. That tells the two ways of closing apart, which isVisible() could not.
        QVERIFY(!second->isHidden());
        QVERIFY(!split.isVisible());
        QCOMPARE(KVRulesFixture::number("select count(*) from t_goodsback"), 1);
        // links() gives f_reoutid, f_reoutdetailid and f_goodsenable, so "0,0,1" is an item that
        // is not in a send-out and still available.
        QCOMPARE(links(old), QStringLiteral("0,0,1"));
    }

    // Free goods without a style come back unavailable, numbered "T"; a template without a
    // customer cannot be split or merged, with no database message.
    void itemsWithoutStyleOrCustomer()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("子"));
        const int sendout = addSendout(customer, 2);
        const int line = addSendoutLine(sendout, 30000);
        KVDBGlobal::updateSendoutMoney(sendout);
        {
            KVSofaNewBackGoodsDialog dialog;
            QVERIFY(dialog.setSendoutDetail(line));
            // The line has no goods number to build on, so only the suffix is left.
            QCOMPARE(child<QLineEdit>(&dialog, "edtGoodsNO")->text(), QStringLiteral("T"));
            fillReturn(&dialog, 1, 300, 0);
            QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        }
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_goodsenable,f_goodsno,f_styleid from t_goodsback where f_id=%1")
                                    .arg(lineMark(line))),
            QStringLiteral("0,T,0"));

        const int orphan = stockItem(customer, QStringLiteral("J1"));
        // The item stays available and keeps its style; the missing customer is the only reason
        // left for a refusal.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_goodsback set f_customerid=0 where f_id=%1").arg(orphan)));
        boxes.clear();
        KVSofaSplitGoodsDialog split;
        split.setGoods(orphan);
        QTest::mouseClick(button(&split, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text, QStringLiteral("Save Split Goods Failed."));
        QCOMPARE(links(orphan), QStringLiteral("0,0,1"));

        const int partner = stockItem(customer, QStringLiteral("J2"));
        KVSofaMergeGoodsDialog merge;
        merge.setGoods(partner);
        child<KVWidgetPopupCombox>(&merge, "cmbTargetGoodsList")->setEverPopup(true);
        QTableView *view = table(merge.targetList());
        view->selectRow(rowOf(view, orphan));
        boxes.clear();
        QTest::mouseClick(button(&merge, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text, QStringLiteral("Save Merge Goods Failed."));
        QCOMPARE(links(partner), QStringLiteral("0,0,1"));
        // Just J1 and J2 themselves. Pieces such as J1C1 or a merged J1H would match the pattern
        // too and raise the count.
        QCOMPARE(KVRulesFixture::number("select count(*) from t_goodsback where f_goodsno like 'J%'"), 2);
    }

    // A send-out line takes the item on another workstation while the split is saving, and the
    // other way round: exactly one of them gets it.
    void splitRacesASendoutLine()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("壬"));
        const int old = stockItem(customer, QStringLiteral("D4"));
        const int sendout = addSendout(customer, 1);
        {
            KVSofaSplitGoodsDialog split;
            split.setGoods(old);
            split.show();
            // Takes the item the way a send-out line does, but only while f_goodsenable is 1. Had
            // the split retired it first, this update would change no row.
            OtherStation other(QStringLiteral("update t_goodsback set f_reoutid=%1, f_reoutdetailid=77, f_goodsenable=0 "
                                              "where f_id=%2 and f_goodsenable=1")
                                   .arg(sendout)
                                   .arg(old),
                1200);
            QTest::mouseClick(button(&split, "btnOK"), Qt::LeftButton);
            QVERIFY(other.finish());
            QCOMPARE(boxes.last().text, QStringLiteral("Save Split Goods Failed."));
            // The window stays open after the lost race.
            QVERIFY(split.isVisible());
        }
        // No piece may be left over from the attempt, or the same goods would exist both in the
        // send-out and in stock.
        QCOMPARE(KVRulesFixture::number(QStringLiteral("select count(*) from t_goodsback where f_apartfrom_backid=%1").arg(old)), 0);
        QCOMPARE(links(old), QStringLiteral("%1,77,0").arg(sendout));

        // The split first: the line editor's take of the retired item is refused.
        const int second = stockItem(customer, QStringLiteral("E5"));
        {
            KVSofaSplitGoodsDialog split;
            split.setGoods(second);
            QTimer::singleShot(0, &split, [&] { QTest::mouseClick(button(&split, "btnOK"), Qt::LeftButton); });
            QCOMPARE(split.exec(), int(QDialog::Accepted));
        }
        KVSofaSendouts::Line l;
        l.sendoutId = sendout;
        l.goodsId = second;
        l.typeName = QStringLiteral("沙发");
        l.goodsName = QStringLiteral("沙发");
        l.number = 1;
        l.onePrice = l.prices = 100;
        // The line is refused because the split has made the item unavailable; an item goes to a
        // send-out only while it is available.
        QCOMPARE(KVSofaSendouts::saveLine(l), KVSofaSendouts::Result::GoodsTaken);
        // Unavailable through the split, yet without a link to the send-out: the refused line left
        // no trace on the item.
        QCOMPARE(links(second), QStringLiteral("0,0,0"));

        // A merge partner retired meanwhile: the merge is refused whole.
        const int a = stockItem(customer, QStringLiteral("F6"));
        const int b = stockItem(customer, QStringLiteral("G7"));
        KVSofaMergeGoodsDialog merge;
        merge.setGoods(a);
        child<KVWidgetPopupCombox>(&merge, "cmbTargetGoodsList")->setEverPopup(true);
        QTableView *view = table(merge.targetList());
        view->selectRow(rowOf(view, b));
        // Comes after the selection, because an item retired earlier would not be offered in the
        // list. The dialog still holds G7 as its target and has to notice the change when it
        // saves.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_goodsback set f_goodsenable=0 where f_id=%1").arg(b)));
        boxes.clear();
        QTest::mouseClick(button(&merge, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("Save Merge Goods Failed Because Goods is Disabled."));
        QCOMPARE(KVRulesFixture::number("select count(*) from t_goodsback where f_goodsno='G7H'"), 0);
        // The first item must not be retired when its partner drops out, so it stays available for
        // another merge.
        QCOMPARE(links(a), QStringLiteral("0,0,1"));
    }

    // The split and merge entries need the returned-goods permission, on both stock lists and in
    // the goods picker, and are enabled only for available items.
    void contextMenuFollowsThePermission()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("癸"));
        const int finished = finishedItem(customer);
        const int returned = stockItem(customer, QStringLiteral("H8"));
        const int taken = stockItem(customer, QStringLiteral("H9"));
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_goodsback set f_goodsenable=0 where f_id=%1").arg(taken)));
        // Entry texts and their enabled state, in the form that rightClickMenu returns.
        const QStringList available { QStringLiteral("split...:1"), QStringLiteral("merge...:1") };

        KVSofaBackGoodsListForSendoutDialog stock;
        stock.resize(870, 600);
        stock.show();
        stock.setContextMenuEnabled(true);
        stock.queryStockGoods(true, true, false);
        KVSofaBackGoodsListDialog back;
        back.resize(870, 600);
        back.show();
        back.setContextMenuEnabled(true);
        back.queryBackGoods(true, true, true);
        QCOMPARE(rightClickMenu(table(&stock), rowOf(table(&stock), finished)), available);
        QCOMPARE(rightClickMenu(table(&back), rowOf(table(&back), returned)), available);
        // Unavailable items are not listed by default. Once they are shown the menu still opens on
        // them, but with both entries disabled.
        child<QCheckBox>(&back, "cbShowDisableGoods")->setChecked(true);
        QCOMPARE(rightClickMenu(table(&back), rowOf(table(&back), taken)),
            QStringList({ QStringLiteral("split...:0"), QStringLiteral("merge...:0") }));

        // The entry, taken by keyboard, opens the split dialog on that item.
        QString title;
        // Takes the title and rejects at once, so the item is still whole for the checks that
        // follow.
        KVOrdersTest::onNextModal([&](QWidget *w) {
            title = w->windowTitle();
            static_cast<QDialog *>(w)->reject();
        });
        rightClickMenu(table(&back), rowOf(table(&back), returned), QStringLiteral("split..."));
        // Waits for the title, since the dialog may open only after the menu has closed.
        QTRY_COMPARE(title, QStringLiteral("Split Goods Dialog"));

        {
            KVSofaSelectGoodsDialog picker;
            picker.resize(900, 600);
            // With true the picker is examined through its returned-goods list, with false,
            // further below, through the stock list for send-outs. Both must offer the same menu.
            picker.setListKind(true);
            picker.show();
            QTableView *view = picker.findChild<KVSofaBackGoodsListDialog *>()->findChild<QTableView *>("tableView");
            QCOMPARE(rightClickMenu(view, rowOf(view, returned)), available);
        }

        // Without the permission no menu opens anywhere; the pages themselves stay usable.
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("clerk"));
        QCOMPARE(rightClickMenu(table(&stock), rowOf(table(&stock), finished)), QStringList());
        QCOMPARE(rightClickMenu(table(&back), rowOf(table(&back), returned)), QStringList());
        {
            KVSofaSelectGoodsDialog picker;
            picker.resize(900, 600);
            picker.setListKind(false);
            picker.show();
            QTableView *view
                = picker.findChild<KVSofaBackGoodsListForSendoutDialog *>()->findChild<QTableView *>("tableView");
            QCOMPARE(rightClickMenu(view, rowOf(view, finished)), QStringList());
        }
        // A list without the menu switched on never offers it.
        loginAdmin();
        KVSofaBackGoodsListForSendoutDialog plain;
        plain.resize(870, 600);
        plain.show();
        plain.queryStockGoods(true, true, false);
        QCOMPARE(rightClickMenu(table(&plain), 0), QStringList());
        KVSofaAllBackGoodsListDialog all;
        all.resize(600, 500);
        all.show();
        // Switched on here as well, yet this list must not show a menu: it serves to pick a
        // partner.
        all.setContextMenuEnabled(true);
        all.setExcludedGoodsId(returned);
        all.refreshAllGoods();
        // The excluded item is gone while the finished one is still listed, so the exclusion hits
        // one id and does not empty the list.
        QCOMPARE(rowOf(table(&all), returned), -1);
        QVERIFY(rowOf(table(&all), finished) >= 0);
        QCOMPARE(rightClickMenu(table(&all), 0), QStringList());
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }
};

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// below, after the class is complete.
KV_TEST_MAIN(TestStockReturns)
#include "tst_stockreturns.moc"
