/*
 * Tests customer prepayments from the entry form and the movement list down to
 * KVSofaAdvanceMoney::book and the rows it stores. Each row of t_customer_advancemoney carries its
 * own amount and the customer's balance after it, in fen, while the widgets show yuan. Form tests
 * fill the real widgets, click the button and then read the message boxes and the table. The later
 * tests call book() directly, inside a caller's transaction and from two connections at once. The
 * tables are cleared before each test, so the row counts are absolute.
 */
#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvfootertableview.h"
#include "kvlockgate.h"
#include "kvrulesfixture.h"
#include "kvsofaadvancemoney.h"
#include "kvsofacustomeraddadvancemoneydialog.h"
#include "kvsofacustomeradvancemoneylistdialog.h"
#include "kvsofacustomeradvancemoneymagdialog.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "kvwidgetpopupcombox.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>

using namespace KVRulesFixture;

class TestAdvanceMoney : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // The lookup goes by object name and widget type together, so a widget renamed or replaced
        // in a form has to be followed here.
        return w->findChild<T*>(QLatin1String(name));
    }
    static QPushButton* addButton(QWidget* form) { return child<QPushButton>(form, "btnAddAdvanceMoney"); }
    // As the user does: a click on the customer's row in the drop-down list.
    static void choose(QWidget* w, int customerId)
    {
        auto* box = child<KVWidgetPopupCombox>(w, "cmbCustomer");
        box->setEverPopup(true);
        auto* list = w->findChild<KVSofaCustomerListDialog*>();
        auto* view = list->findChild<QTableView*>(QStringLiteral("tableView"));
        // Column 0 of the drop-down list holds the customer id. Selecting the row must reach the
        // combo box at once, since the callers use the form right after this returns.
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            if (view->model()->index(r, 0).data().toInt() == customerId) {
                view->selectRow(r);
                QCOMPARE(box->getCurrentModelData(0).toInt(), customerId);
                return;
            }
        }
        QFAIL("customer not in the drop-down list");
    }
    // Leaves the booking time and the remark as they are, so a test can set those before or after
    // it. The payment type is looked up by its id rather than its position in the box.
    static void fill(
        KVSofaCustomerAddAdvanceMoneyDialog& form, int customerId, double yuan, int paymentType = 1)
    {
        choose(&form, customerId);
        child<QDoubleSpinBox>(&form, "spinBoxAmount")->setValue(yuan);
        auto* types = child<QComboBox>(&form, "cmbPaymentType");
        types->setCurrentIndex(types->findData(paymentType));
    }
    // The balance is the one stored in the customer's newest row, not a sum over the amounts. The
    // outer select yields one row even for a customer without movements, and coalesce turns the
    // missing value into 0.
    static qint64 balance(int customerId)
    {
        return number(
            QStringLiteral("select coalesce((select f_advancemoneycount from t_customer_advancemoney where "
                           "f_customerid=%1 order by f_id desc limit 1),0)")
                .arg(customerId));
    }
    // Writes amount and balance as the same number, since arg() fills both places of %2. That is
    // right just for a customer without earlier rows.
    static bool seedBalance(int customerId, int fen)
    {
        return KVTestDb::exec(QStringLiteral(
            "insert into t_customer_advancemoney(f_addtime,f_advancetime,f_customerid,"
            "f_advancemoney,f_advancemoneycount,f_paymenttypeid) values(now(),now(),%1,%2,%2,1)")
                                  .arg(customerId)
                                  .arg(fen));
    }

private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    void init() { QVERIFY(clearBusinessTables()); }

    void refusalsBeforeAnythingIsWritten()
    {
        // Takes the message boxes in place of a user, so a click that raises one returns by
        // itself. Unless answerNext() says otherwise, its answer lets a booking go through, as the
        // tests below rely on.
        KVMessageRecorder boxes;
        const int id = addCustomer(QStringLiteral("甲"));
        KVSofaCustomerAddAdvanceMoneyDialog form;
        QVERIFY(!addButton(&form)->isEnabled());
        // A disabled button ignores mouse clicks, so the slot is called by name to reach the check
        // behind it.
        QMetaObject::invokeMethod(&form, "on_btnAddAdvanceMoney_clicked");
        QCOMPARE(boxes.last().text, QStringLiteral("cannot add advance money,you should select a customer."));

        fill(form, id, 0);
        QVERIFY(addButton(&form)->isEnabled());
        QTest::mouseClick(addButton(&form), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("input advance amount please."));

        // The customer has no rows and so a balance of 0, and 10 yuan less would fall below zero.
        fill(form, id, -10);
        QTest::mouseClick(addButton(&form), Qt::LeftButton);
        QCOMPARE(boxes.last().text,
            QStringLiteral("advance money less than zero after add this.cannot add advance money."));

        fill(form, id, 50);
        child<QComboBox>(&form, "cmbPaymentType")->setCurrentIndex(-1);
        QTest::mouseClick(addButton(&form), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("select payment type please."));

        // No at the final question.
        fill(form, id, 50);
        // The answer has to be set before the click, because the question is asked and answered
        // while the click is handled.
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(addButton(&form), Qt::LeftButton);
        QCOMPARE(
            boxes.last().text, QStringLiteral("advance cannot be modified.are you sure add advance money?"));
        QCOMPARE(number("select count(*) from t_customer_advancemoney"), 0);
    }

    void paymentThenDeduction()
    {
        KVMessageRecorder boxes;
        const int id = addCustomer(QStringLiteral("乙"));
        KVSofaCustomerAddAdvanceMoneyDialog form;
        fill(form, id, 50, 3);
        child<QPlainTextEdit>(&form, "edtRemark")->setPlainText(QStringLiteral("定金"));
        QTest::mouseClick(addButton(&form), Qt::LeftButton);
        // concat_ws leaves out NULL values, so a column that was not written would shorten the
        // text and fail the comparison. 50 yuan is stored as 5000 fen.
        QCOMPARE(
            text("select concat_ws('|',f_advancemoney,f_advancemoneycount,f_paymenttypeid,f_remark) from "
                 "t_customer_advancemoney"),
            QStringLiteral("5000|5000|3|定金"));
        QVERIFY(number("select f_addtime is not null from t_customer_advancemoney") == 1);
        // The form is empty again.
        QCOMPARE(child<KVWidgetPopupCombox>(&form, "cmbCustomer")->currentIndex(), -1);
        QVERIFY(!addButton(&form)->isEnabled());
        QVERIFY(child<QPlainTextEdit>(&form, "edtRemark")->toPlainText().isEmpty());

        boxes.clear();
        fill(form, id, -50);
        // The caption and the label follow the sign of the amount as soon as it is entered, before
        // anything is booked.
        QCOMPARE(addButton(&form)->text(), QStringLiteral("Add Dec Advance Money"));
        QCOMPARE(child<QLabel>(&form, "lblAdvanceAmount")->text(), QStringLiteral("Dec Advance Amount:"));
        QTest::mouseClick(addButton(&form), Qt::LeftButton);
        // A deduction raises two boxes, and the one about the negative amount comes first. The
        // clear() above keeps the boxes of the first booking out of this count.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.messages().at(0).text,
            QStringLiteral("advance amount less than zero.are you sure add advance money?"));
        // 5000 - 5000 leaves exactly 0, which is allowed. One fen less, tried next, is refused and
        // adds no row.
        QCOMPARE(balance(id), 0);
        QCOMPARE(
            number("select f_advancemoney from t_customer_advancemoney order by f_id desc limit 1"), -5000);

        fill(form, id, -0.01);
        QTest::mouseClick(addButton(&form), Qt::LeftButton);
        QCOMPARE(boxes.last().text,
            QStringLiteral("advance money less than zero after add this.cannot add advance money."));
        QCOMPARE(number("select count(*) from t_customer_advancemoney"), 2);

        // In binary floating point 0.29 * 100 comes out just under 29. Cutting off the fraction
        // would book 28 fen, so the conversion has to round.
        fill(form, id, 0.29);
        QCOMPARE(addButton(&form)->text(), QStringLiteral("Add Advance Money"));
        QTest::mouseClick(addButton(&form), Qt::LeftButton);
        QCOMPARE(balance(id), 29);
    }

    void bookingTimeIsTheTimeOfBookingUnlessChosen()
    {
        KVMessageRecorder boxes;
        const int id = addCustomer(QStringLiteral("丁"));
        const QDateTime opened(QDate(2021, 9, 14), QTime(9, 0, 0));
        // The fixed clock makes the expected times exact. It is shared by the whole program, so
        // the reset at the end gives later tests the real time again.
        KVClock::setFixedDateTime(opened);
        KVSofaCustomerAddAdvanceMoneyDialog form;
        QCOMPARE(child<QDateTimeEdit>(&form, "dtPurchase")->dateTime(), opened);

        // Left open for an hour: the booking is dated when it is made.
        KVClock::setFixedDateTime(opened.addSecs(3600));
        fill(form, id, 50);
        QTest::mouseClick(addButton(&form), Qt::LeftButton);
        const QString times = QStringLiteral("select group_concat(date_format(f_advancetime,'%H:%i:%s') "
                                             "order by f_id) from t_customer_advancemoney");
        QCOMPARE(text(times), QStringLiteral("10:00:00"));

        // A time the user set is kept, however long the form stays open.
        KVClock::setFixedDateTime(opened.addSecs(7200));
        child<QDateTimeEdit>(&form, "dtPurchase")->setDateTime(QDateTime(QDate(2021, 9, 13), QTime(8, 30)));
        // The clock now stands at 11:30, while the form was set to 08:30 of the day before. fill()
        // does not touch that field, so the stored time shows whether the user's choice survived.
        KVClock::setFixedDateTime(opened.addSecs(9000));
        fill(form, id, 20);
        QTest::mouseClick(addButton(&form), Qt::LeftButton);
        QCOMPARE(text(times), QStringLiteral("10:00:00,08:30:00"));
        QCOMPARE(number("select count(*) from t_customer_advancemoney"), 2);
        KVClock::reset();
    }

    void formDetails()
    {
        KVSofaCustomerAddAdvanceMoneyDialog form;
        auto* types = child<QComboBox>(&form, "cmbPaymentType");
        QCOMPARE(types->count(), 7);
        // Type 8 marks the automatic deduction booked from code in pageReloadsOnEveryBooking, so a
        // user must not be able to pick it by hand.
        QCOMPARE(types->findData(8), -1);
        QCOMPARE(types->currentIndex(), -1);

        auto* remark = child<QPlainTextEdit>(&form, "edtRemark");
        // The remark is cut at 255 characters, and the label, which counts what is left, then ends
        // in 0.
        remark->setPlainText(QString(300, QLatin1Char('r')));
        QCOMPARE(remark->toPlainText().size(), 255);
        QVERIFY(child<QLabel>(&form, "lblLeftCharCount")->text().endsWith(QLatin1String(":0")));

        // Any change of customers empties the box.
        const int id = addCustomer(QStringLiteral("丙"));
        // This form was built before the customer was added, so its list has to be told to reload.
        // The other tests add their customers first and need no signal.
        emit KVSofaGlobal::instance()->sig_CustomerChanged(); // as the customer manager announces it
        choose(&form, id);
        QVERIFY(addButton(&form)->isEnabled());
        emit KVSofaGlobal::instance()->sig_CustomerChanged();
        QCOMPARE(child<KVWidgetPopupCombox>(&form, "cmbCustomer")->currentIndex(), -1);
        QVERIFY(!addButton(&form)->isEnabled());
    }

    void listPagesFiltersAndTotals()
    {
        const int a = addCustomer(QStringLiteral("张三"));
        const int b = addCustomer(QStringLiteral("李四"));
        KVTestDb::exec(
            QStringLiteral("update t_customers set f_namepinyin='ZS', f_tel='13900' where f_id=%1").arg(a));
        QStringList rows;
        // Rows 1 to 200 belong to the first customer and 201 to 250 to the second. The balance of
        // row i is i yuan and its remark is r followed by i, so a remark shows which row is on
        // screen. Such balances are not a running sum, which the list does not need.
        for (int i = 1; i <= 250; ++i)
            rows << QStringLiteral("(now(),now(),%1,100,%2,1,'r%3')")
                        .arg(i <= 200 ? a : b)
                        .arg(i * 100)
                        .arg(i);
        QVERIFY(KVTestDb::exec(
            QStringLiteral("insert into t_customer_advancemoney(f_addtime,f_advancetime,f_customerid,"
                           "f_advancemoney,f_advancemoneycount,f_paymenttypeid,f_remark) values ")
            + rows.join(QLatin1Char(','))));
        KVSofaCustomerAdvanceMoneyListDialog list;
        list.refreshAdvanceMoney();
        auto* view = child<KVFooterTableView>(&list, "tableView");
        // 250 rows at 100 a page make three pages, with the newest row on top.
        QCOMPARE(child<QLabel>(&list, "lblPageNumber")->text(), QStringLiteral("1/3"));
        QCOMPARE(view->model()->index(0, 8).data().toString(), QStringLiteral("r250"));
        QCOMPARE(view->model()->index(0, 6).data().toString(), QStringLiteral("现金"));
        // Page totals: 100 rows of 1 yuan, balances 151 .. 250 yuan.
        QStringList footer;
        for (QLabel* label : view->footerLabels())
            footer << label->text();
        QVERIFY2(footer.contains(QStringLiteral("100")), qPrintable(footer.join(QLatin1Char(' '))));
        // The balances add up to (151 + 250) * 100 / 2 = 20050. The labels are searched as a set,
        // so the check does not depend on their order.
        QVERIFY2(footer.contains(QStringLiteral("20050")), qPrintable(footer.join(QLatin1Char(' '))));

        QTest::mouseClick(child<QPushButton>(&list, "btnNextPage"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&list, "btnNextPage"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(&list, "lblPageNumber")->text(), QStringLiteral("3/3"));
        QVERIFY(!child<QPushButton>(&list, "btnNextPage")->isEnabled());

        // The customer box shows that customer's movements from page 1.
        choose(&list, b);
        QCOMPARE(child<QLabel>(&list, "lblPageNumber")->text(), QStringLiteral("1/1"));
        QCOMPARE(view->model()->rowCount(), 50);
        // Search text: telephone or pinyin; refresh clears the customer but keeps the text.
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("139"));
        // Customer and text apply together: the number belongs to the first customer while the
        // second is still chosen, so nothing matches. Once refresh drops the customer, the same
        // text finds 200 rows on two pages.
        QCOMPARE(view->model()->rowCount(), 0);
        QTest::mouseClick(child<QPushButton>(&list, "btnRefresh"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(&list, "lblPageNumber")->text(), QStringLiteral("1/2"));
        QCOMPARE(view->model()->index(0, 3).data().toString(), QStringLiteral("张三"));
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("李"));
        QCOMPARE(view->model()->rowCount(), 50);
    }

    void pageReloadsOnEveryBooking()
    {
        KVMessageRecorder boxes;
        const int id = addCustomer(QStringLiteral("丁"));
        QVERIFY(seedBalance(id, 10000));
        KVSofaCustomerAdvanceMoneyMagDialog page;
        auto* view = page.movementList()->findChild<QTableView*>(QStringLiteral("tableView"));
        QCOMPARE(view->model()->rowCount(), 1);

        // What the receipt of a send-out paid from prepayment does: its own rows and the
        // deduction in one transaction, then the announcement.
        {
            KVDBTransaction tx;
            QVERIFY(tx.isOpen());
            KVSofaAdvanceMoney::Entry entry;
            entry.customerId = id;
            entry.amountFen = -2500;
            entry.advanceTime = QDateTime::currentDateTime();
            entry.paymentTypeId = 8;
            entry.remark = QStringLiteral("auto deduct from sendout recv money,sendoutno:2021-0901");
            // This form of book() takes no connection and joins the transaction already open. The
            // announcement follows the commit, so the list reloads what is really stored.
            QVERIFY(KVSofaAdvanceMoney::book(entry).ok());
            QVERIFY(tx.commit());
        }
        KVDBGlobal::emitAdvanceMoneyListRefresh();
        QCOMPARE(view->model()->rowCount(), 2);
        QCOMPARE(view->model()->index(0, 6).data().toString(), QStringLiteral("预付款扣除"));
        // 10000 - 2500 = 7500 fen, shown as 75 yuan.
        QCOMPARE(view->model()->index(0, 5).data().toDouble(), 75.0);

        // A refused deduction dooms the caller's transaction: nothing of it is stored.
        {
            KVDBTransaction tx;
            // An amount of 0 with a balance of 7500 continues the customer's chain correctly, so
            // the refusal below can come just from the deduction: 7500 - 9000 is below zero.
            QVERIFY(KVTestDb::exec(
                QStringLiteral("insert into t_customer_advancemoney(f_customerid,f_advancemoney,"
                               "f_advancemoneycount,f_remark) values(%1,0,7500,'outer')")
                    .arg(id)));
            KVSofaAdvanceMoney::Entry entry;
            entry.customerId = id;
            entry.amountFen = -9000;
            entry.paymentTypeId = 8;
            QCOMPARE(KVSofaAdvanceMoney::book(entry).result, KVSofaAdvanceMoney::BelowZero);
            QVERIFY(!tx.commit());
        }
        QCOMPARE(number("select count(*) from t_customer_advancemoney where f_remark='outer'"), 0);
        QCOMPARE(balance(id), 7500);

        KVSofaAdvanceMoney::Entry gone;
        gone.customerId = 987654;
        // A positive amount rules out the balance check as the reason for the refusal.
        gone.amountFen = 100;
        QCOMPARE(KVSofaAdvanceMoney::book(gone).result, KVSofaAdvanceMoney::NoCustomer);
    }

    void concurrentBookingsKeepTheBalance_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("expectedResult");
        QTest::addColumn<int>("expectedBalance");
        // The customer starts with 10000. Two payments give 10000 + 10000 + 5000 = 25000. If the
        // second had read the balance before the first was committed, it would store 15000. In the
        // other row the first deduction leaves 0, so the second must be refused, though 10000
        // would have covered it.
        QTest::newRow("two payments") << 10000 << 5000 << int(KVSofaAdvanceMoney::Booked) << 25000;
        QTest::newRow("the second deduction finds the money gone")
            << -10000 << -5000 << int(KVSofaAdvanceMoney::BelowZero) << 0;
    }
    void concurrentBookingsKeepTheBalance()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, expectedResult);
        QFETCH(int, expectedBalance);
        const int id = addCustomer(QStringLiteral("戊"));
        QVERIFY(seedBalance(id, 10000));

        // Workstation A is in the middle of a booking: customer locked, row written, not committed.
        const QString nameA = QStringLiteral("stationA");
        {
            // Row locks belong to a connection's transaction, so each workstation needs a
            // connection of its own. The scope drops the database handle and the query before the
            // connection is removed by name further down.
            QSqlDatabase a = KVTestDb::addConnection(nameA);
            QVERIFY(a.open());
            QSqlQuery q(a);
            QVERIFY(q.exec(QStringLiteral("START TRANSACTION")));
            QVERIFY(q.exec(QStringLiteral("SELECT f_id FROM t_customers WHERE f_id=%1 FOR UPDATE").arg(id)));
            QVERIFY(q.exec(
                QStringLiteral("insert into t_customer_advancemoney(f_addtime,f_customerid,f_advancemoney,"
                               "f_advancemoneycount,f_paymenttypeid) values(now(),%1,%2,%3,1)")
                    .arg(id)
                    .arg(first)
                    .arg(10000 + first)));
        }

        // Workstation B books meanwhile on its own connection.
        KVSofaAdvanceMoney::Outcome outcome;
        // A QSqlDatabase may be used just in the thread that created it, so the second connection
        // is opened, closed and removed in here. The inner scope ends its handle before
        // removeDatabase.
        QThread* station = QThread::create([&outcome, id, second]() {
            const QString nameB = QStringLiteral("stationB");
            {
                QSqlDatabase b = KVTestDb::addConnection(nameB);
                if (b.open()) {
                    KVSofaAdvanceMoney::Entry entry;
                    entry.customerId = id;
                    entry.amountFen = second;
                    entry.advanceTime = QDateTime::currentDateTime();
                    entry.paymentTypeId = 1;
                    outcome = KVSofaAdvanceMoney::book(b, entry);
                }
                b.close();
            }
            QSqlDatabase::removeDatabase(nameB);
        });
        station->start();
        // The pause gives the second booking time to reach the locked customer row. If it has
        // finished by then, it did not wait for the lock and worked on an outdated balance.
        QTest::qWait(400);
        QVERIFY2(!station->isFinished(), "the second booking must wait for the customer's lock");

        {
            QSqlQuery q(QSqlDatabase::database(nameA));
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
        }
        // outcome is written by the other thread, so it is read only after this wait has returned.
        QVERIFY(station->wait(20000));
        delete station;
        QSqlDatabase::database(nameA).close();
        QSqlDatabase::removeDatabase(nameA);

        QCOMPARE(int(outcome.result), expectedResult);
        // The balance before the booking is reported for a refusal too. It shows that the second
        // booking read the first one's result: 20000 after the payment, 0 after the deduction.
        QCOMPARE(outcome.balanceBefore, qint64(10000 + first));
        QCOMPARE(balance(id), qint64(expectedBalance));
        // Every row's balance is the one before it plus its amount.
        QCOMPARE(number(QStringLiteral(
                     "select count(*) from t_customer_advancemoney a where f_customerid=%1 and "
                     "f_advancemoneycount <> f_advancemoney + coalesce((select f_advancemoneycount "
                     "from t_customer_advancemoney p where p.f_customerid=a.f_customerid and "
                     "p.f_id<a.f_id order by p.f_id desc limit 1),0)")
                            .arg(id)),
            0);
    }

    void escapeKeepsThePageWhole()
    {
        KVSofaCustomerAdvanceMoneyMagDialog page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // By default Escape closes a QDialog, and a key that a field does not use passes on to its
        // parents. It is therefore pressed in both halves of the page, and each time the page and
        // both halves must stay visible.
        for (QWidget* target : { static_cast<QWidget*>(page.entryForm()->findChild<QDoubleSpinBox*>()),
                 static_cast<QWidget*>(
                     page.movementList()->findChild<QLineEdit*>(QStringLiteral("edtPinYin"))) }) {
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(page.isVisible());
            QVERIFY(page.entryForm()->isVisible());
            QVERIFY(page.movementList()->isVisible());
        }
    }
};

KV_TEST_MAIN(TestAdvanceMoney)
#include "tst_advancemoney.moc"
