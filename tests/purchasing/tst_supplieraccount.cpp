/*
 * Tests how purchases and payments are booked on a supplier's account, without any dialog. The
 * tests build an entry with movement(), pass it to KVSofaSupplierAccount::book() and compare the
 * outcome, the stored rows and KVDBGlobal::getSupplierMoneyLeft(). The rule behind them is that
 * each row stores the balance of the supplier's row before it, by f_id, plus amount minus payment;
 * brokenBalances() counts the rows that break it. The last test books from two connections at once
 * and therefore depends on the server's row locks.
 */
#include "kvdbglobal.h"
#include "kvlockgate.h"
#include "kvpurchasingtest.h"
#include "kvrulesfixture.h"
#include "kvsofasupplieraccount.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QSqlQuery>
#include <QThread>

using namespace KVRulesFixture;
using KVPurchasingTest::addSupplier;

namespace {
// Amounts are in fen. An entry with an amount gets purchase type 3, a pure payment gets 0. The
// time is fixed, so that the step dated a month earlier in runningBalance() really is older than
// its neighbours.
KVSofaSupplierAccount::Entry movement(int supplierId, qint64 amount, qint64 payment, int paymentType = 0)
{
    KVSofaSupplierAccount::Entry e;
    e.supplierId = supplierId;
    e.time = QDateTime(QDate(2021, 9, 10), QTime(9, 0));
    e.purchaseTypeId = amount > 0 ? 3 : 0;
    e.amountFen = amount;
    e.paymentFen = payment;
    e.paymentTypeId = paymentType;
    return e;
}

// Rows whose balance is not the one of the supplier's row before it plus amount minus payment.
qint64 brokenBalances()
{
    // For a supplier's first row the subselect finds nothing and coalesce makes it 0, so that row
    // must hold just amount minus payment. A row seeded with an opening balance and no amount
    // counts as broken, so tests that seed one cannot expect 0 here.
    return number(
        "select count(*) from t_purchases a where f_totalmoneyleft <> f_amount - f_payment + coalesce(("
        "select p.f_totalmoneyleft from t_purchases p where p.f_supplierid=a.f_supplierid and p.f_id<a.f_id "
        "order by p.f_id desc limit 1),0)");
}
} // namespace

class TestSupplierAccount : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    void init() { QVERIFY(clearBusinessTables()); }

    // Books the steps in turn and checks the balance after each. The first supplier goes 10000,
    // 10000, 12000, 9000, stays at 9000 when 9001 is refused, then 0 and 100000000; the 700 of the
    // other supplier must not mix in.
    void runningBalance()
    {
        const int a = addSupplier(QStringLiteral("海绵厂"));
        const int b = addSupplier(QStringLiteral("面料行"));
        // An invalid time keeps the one from movement(). The balance is also given for a refused
        // step, where it must equal the one before.
        struct Step {
            int supplier;
            qint64 amount;
            qint64 payment;
            int paymentType;
            QDateTime time;
            KVSofaSupplierAccount::Result result;
            qint64 balance; // of the supplier after the step
        };
        const QDateTime lastMonth(QDate(2021, 8, 3), QTime(10, 0));
        const QList<Step> steps {
            { a, 10000, 0, 0, QDateTime(), KVSofaSupplierAccount::Booked, 10000 }, // owed
            { a, 5000, 5000, 3, QDateTime(), KVSofaSupplierAccount::Booked, 10000 }, // paid at once
            { b, 700, 0, 0, QDateTime(), KVSofaSupplierAccount::Booked, 700 }, // another supplier
            { a, 2000, 0, 0, lastMonth, KVSofaSupplierAccount::Booked, 12000 }, // older date, entered later
            { a, 0, 3000, 1, QDateTime(), KVSofaSupplierAccount::Booked, 9000 }, // payment
            { a, 0, 9001, 1, QDateTime(), KVSofaSupplierAccount::AboveBalance, 9000 }, // more than owed
            { a, 0, 9000, 2, QDateTime(), KVSofaSupplierAccount::Booked, 0 }, // all of it
            { a, 100000000, 0, 0, QDateTime(), KVSofaSupplierAccount::Booked, 100000000 }, // the largest
        };
        QStringList expectedRows;
        for (const Step& step : steps) {
            KVSofaSupplierAccount::Entry e
                = movement(step.supplier, step.amount, step.payment, step.paymentType);
            if (step.time.isValid())
                e.time = step.time;
            const KVSofaSupplierAccount::Outcome outcome = KVSofaSupplierAccount::book(e);
            QCOMPARE(int(outcome.result), int(step.result));
            QCOMPARE(KVDBGlobal::getSupplierMoneyLeft(step.supplier), step.balance);
            // Only booked steps add an expected row, so a refused step that still wrote one would
            // make the comparison after the loop fail.
            if (outcome.ok()) {
                QCOMPARE(outcome.balanceAfter, step.balance);
                expectedRows << QStringLiteral("%1,%2,%3,%4,%5")
                                    .arg(QLatin1String(step.supplier == a ? "a" : "b"))
                                    .arg(step.amount)
                                    .arg(step.payment)
                                    .arg(step.paymentType)
                                    .arg(step.balance);
            }
        }
        QCOMPARE(
            KVTestDb::rows(QStringLiteral("select if(f_supplierid=%1,'a','b'),f_amount,f_payment,"
                                          "f_paymenttypeid,f_totalmoneyleft from t_purchases order by f_id")
                               .arg(a)),
            expectedRows.join(QLatin1Char('|')));
        // The given date is stored as it is, but the balance follows the order of entry: the step
        // from August takes 10000 to 12000 as the third one of its supplier, and no other row is
        // recalculated.
        QCOMPARE(
            text("select date_format(f_purchasetime,'%Y-%m-%d %H:%i') from t_purchases where f_amount=2000"),
            QStringLiteral("2021-08-03 10:00"));
        QCOMPARE(number("select count(*) from t_purchases where f_addtime is null"), 0);
        QCOMPARE(brokenBalances(), 0);
    }

    // 3000000000 is above 2147483647, the largest 32-bit int, so the balance must stay 64-bit from
    // the column to the result. The row is inserted directly because this test needs only the sum
    // 3000000000 + 100000000 = 3100000000.
    void balancesPastTwoToTheThirtyOne()
    {
        const int a = addSupplier(QStringLiteral("大客户"));
        QVERIFY(KVPurchasingTest::addPurchaseRow(a, 0, 0, 3000000000LL));
        const KVSofaSupplierAccount::Outcome outcome = KVSofaSupplierAccount::book(movement(a, 100000000, 0));
        QVERIFY(outcome.ok());
        QCOMPARE(KVDBGlobal::getSupplierMoneyLeft(a), 3100000000LL);
    }

    void refusalsWriteNothing()
    {
        const int a = addSupplier(QStringLiteral("甲"));
        KVSofaSupplierAccount::Entry gone = movement(987654, 100, 0);
        QCOMPARE(int(KVSofaSupplierAccount::book(gone).result), int(KVSofaSupplierAccount::NoSupplier));
        // A supplier without rows has a balance of 0, so even a payment of 1 fen is too much.
        QCOMPARE(int(KVSofaSupplierAccount::book(movement(a, 0, 1, 1)).result),
            int(KVSofaSupplierAccount::AboveBalance));
        QCOMPARE(number("select count(*) from t_purchases"), 0);
        // Texts longer than their columns are cut, not refused by the strict server.
        KVSofaSupplierAccount::Entry longText = movement(a, 100, 0);
        longText.goodsText = QString(80, QLatin1Char('g'));
        longText.remark = QString(600, QChar(0x5907));
        QVERIFY(KVSofaSupplierAccount::book(longText).ok());
        // 80 characters are cut to 50 and 600 to 500, together 550. char_length counts characters,
        // not bytes, which matters because the remark consists of a character that takes several
        // bytes in UTF-8.
        QCOMPARE(number("select char_length(f_recvgoodsname) + char_length(f_remark) from t_purchases"), 550);
    }

    // Both cases start from 10000. In the first, A adds 2000 and B 5000, which gives 17000. In the
    // second, A pays 8000, so B's payment of 5000 would fit the old balance but not the 2000 that
    // are left, and is refused.
    void twoStationsForOneSupplier_data()
    {
        QTest::addColumn<int>("firstPayment");
        QTest::addColumn<int>("secondAmount");
        QTest::addColumn<int>("secondPayment");
        QTest::addColumn<int>("expectedResult");
        QTest::addColumn<int>("expectedBalance");
        QTest::newRow("two purchases") << 0 << 5000 << 0 << int(KVSofaSupplierAccount::Booked) << 17000;
        QTest::newRow("payment above the balance lowered meanwhile")
            << 8000 << 0 << 5000 << int(KVSofaSupplierAccount::AboveBalance) << 2000;
    }
    // Station A holds the supplier's row lock in an open transaction while station B books in a
    // thread. B must wait for the commit and read the balance only then, or it would build on the
    // outdated 10000.
    void twoStationsForOneSupplier()
    {
        QFETCH(int, firstPayment);
        QFETCH(int, secondAmount);
        QFETCH(int, secondPayment);
        QFETCH(int, expectedResult);
        QFETCH(int, expectedBalance);
        const int id = addSupplier(QStringLiteral("乙"));
        QVERIFY(KVSofaSupplierAccount::book(movement(id, 10000, 0)).ok());

        // Workstation A is in the middle of a booking: supplier locked, row written, not committed.
        const QString nameA = QStringLiteral("stationA");
        // Without a payment A books a purchase of 2000 instead, so its row moves the balance in
        // both cases.
        const int firstAmount = firstPayment > 0 ? 0 : 2000;
        {
            // The handle and the query end with this block, but the named connection stays open
            // and keeps its transaction and lock until the commit below.
            QSqlDatabase a = KVLockGate::openStation(nameA);
            QVERIFY(a.isOpen());
            QSqlQuery q(a);
            QVERIFY(q.exec(QStringLiteral("START TRANSACTION")));
            QVERIFY(q.exec(QStringLiteral("SELECT f_id FROM t_suppliers WHERE f_id=%1 FOR UPDATE").arg(id)));
            QVERIFY(q.exec(QStringLiteral("insert into t_purchases(f_addtime,f_supplierid,f_amount,f_payment,"
                                          "f_totalmoneyleft) values(now(),%1,%2,%3,%4)")
                               .arg(id)
                               .arg(firstAmount)
                               .arg(firstPayment)
                               .arg(10000 + firstAmount - firstPayment)));
        }

        KVSofaSupplierAccount::Outcome outcome;
        // A Qt database connection may be used only in the thread that opened it, so B opens and
        // removes its own in here. The outcome is written through a reference and may be read only
        // after wait() has returned.
        QThread* station = QThread::create([&outcome, id, secondAmount, secondPayment]() {
            const QString nameB = QStringLiteral("stationB");
            {
                // The inner block destroys the handle before removeDatabase(), which warns when a
                // connection is still in use.
                QSqlDatabase b = KVLockGate::openStation(nameB);
                if (b.isOpen())
                    outcome = KVSofaSupplierAccount::book(b, movement(id, secondAmount, secondPayment, 1));
                b.close();
            }
            QSqlDatabase::removeDatabase(nameB);
        });
        station->start();
        // Gives B time to reach the lock. A booking that did not wait for it would be finished by
        // now and fail the next check.
        QTest::qWait(400);
        QVERIFY2(!station->isFinished(), "the second booking must wait for the supplier's lock");
        // Looks up A's connection by name, the one with the open transaction; the commit releases
        // the lock and lets B go on.
        QVERIFY(QSqlQuery(QSqlDatabase::database(nameA)).exec(QStringLiteral("COMMIT")));
        QVERIFY(station->wait(20000));
        delete station;
        QSqlDatabase::database(nameA).close();
        QSqlDatabase::removeDatabase(nameA);

        QCOMPARE(int(outcome.result), expectedResult);
        // Shows directly that B read the balance after A's commit: 12000 or 2000, not 10000.
        QCOMPARE(outcome.balanceBefore, qint64(10000 + firstAmount - firstPayment));
        QCOMPARE(KVDBGlobal::getSupplierMoneyLeft(id), qint64(expectedBalance));
        // The balance is the sum of all movements.
        QCOMPARE(number(QStringLiteral("select sum(f_amount) - sum(f_payment) from t_purchases where "
                                       "f_supplierid=%1")
                            .arg(id)),
            qint64(expectedBalance));
        QCOMPARE(brokenBalances(), 0);
    }
};

KV_TEST_MAIN(TestSupplierAccount)
#include "tst_supplieraccount.moc"
