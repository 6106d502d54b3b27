// The writes of the send-out screens against the real server: stock links through a line's life,
// two workstations racing for one item or booking for one customer, receipts and their refusals,
// and late failures that must leave nothing behind.

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvrulesfixture.h"
#include "kvshippingtest.h"
#include "kvsofaglobal.h"
#include "kvsofasendouts.h"
#include "kvsofastock.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <thread>

using namespace KVRulesFixture;
using namespace KVShippingTest;
using KVSofaSendouts::Result;

// Declares the result type to Qt's meta type system, which the registration in initTestCase builds
// on. It has to stand outside any namespace and ahead of that use.
Q_DECLARE_METATYPE(KVSofaSendouts::Result)

class TestShippingWrites : public QObject {
    Q_OBJECT

    static KVSofaSendouts::Line line(int sendoutId, int goodsId, int prices = 10000)
    {
        // The id is not set here: saveLine inserts the line and writes the new id back into it.
        // With one piece the unit price equals the line total. Amounts are in fen, so the default
        // 10000 is 100 yuan.
        KVSofaSendouts::Line l;
        l.sendoutId = sendoutId;
        l.goodsId = goodsId;
        l.typeName = QStringLiteral("沙发");
        l.goodsName = QStringLiteral("红200*100cm");
        l.number = 1;
        l.onePrice = prices;
        l.prices = prices;
        return l;
    }
    // Each booking row stores the running balance after it, so the newest row by f_id holds the
    // current one. A seed of 5000 followed by a deduction of 4000 reads 1000; a customer without
    // bookings reads 0.
    static qint64 balance(int customerId)
    {
        return number(QStringLiteral("select coalesce((select f_advancemoneycount from t_customer_advancemoney "
                                     "where f_customerid=%1 order by f_id desc limit 1),0)")
                          .arg(customerId));
    }
    // The amount goes in both as the movement and as the running balance, since %2 stands twice.
    // That is right only for a customer's first booking, as an earlier balance is not added.
    static bool seedAdvance(int customerId, int fen)
    {
        return KVTestDb::exec(QStringLiteral("insert into t_customer_advancemoney(f_addtime,f_advancetime,f_customerid,"
                                             "f_advancemoney,f_advancemoneycount,f_paymenttypeid) "
                                             "values(now(),now(),%1,%2,%2,1)")
                                  .arg(customerId)
                                  .arg(fen));
    }
    // A send-out already sent, with one line of the amount.
    static int sentSendout(int customerId, int prices)
    {
        const int id = addSendout(customerId, 2);
        addSendoutLine(id, prices);
        // The line went straight into the table, so the totals of the send-out are recomputed
        // here. Receipts are measured against them.
        KVDBGlobal::updateSendoutMoney(id);
        return id;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<KVSofaSendouts::Result>();
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        // The receipt test expects this login's name, admin, in the row it books.
        loginAdmin();
    }
    // A planned failure is lifted first and the tables are emptied only if that worked, so a
    // leftover failure cannot disturb the clearing.
    void init() { QVERIFY(clearFailure() && clearBusinessTables()); }
    // Some tests end, or stop at a failed check, with a planned failure still in place. Qt runs
    // cleanup in both cases.
    void cleanup() { clearFailure(); }

    void stockLinksThroughALinesLife()
    {
        // Collects the message boxes raised during the test. An expected refusal must come back as
        // a result alone, so the list has to be empty at the end.
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("甲"));
        const int a = finishedItem(customer);
        const int b = returnedItem(customer, 50000);
        const int sendout = addSendout(customer, 1);
        QSignalSpy refresh(KVDBGlobal::instance(), &KVDBGlobal::onSendoutNeedRefresh);

        KVSofaSendouts::Line l = line(sendout, a, 12000);
        QCOMPARE(KVSofaSendouts::saveLine(l), Result::Done);
        QVERIFY(l.id > 0);
        // The text from links() is the send-out id, the line id and the enabled flag of the stock
        // item. A taken item shows both ids and 0, a free one reads "0,0,1".
        QCOMPARE(links(a), QStringLiteral("%1,%2,0").arg(sendout).arg(l.id));
        QCOMPARE(number(QStringLiteral("select f_prices from t_sendouts where f_id=%1").arg(sendout)), 12000);
        QCOMPARE(refresh.count(), 1);

        // Pointed at another item: the old one is free again, the new one taken by the same line.
        l.goodsId = b;
        // The flag goes with the item: b was made by returnedItem, a by finishedItem.
        l.comeBackGoods = 1;
        QCOMPARE(KVSofaSendouts::saveLine(l), Result::Done);
        QCOMPARE(links(a), QStringLiteral("0,0,1"));
        QCOMPARE(links(b), QStringLiteral("%1,%2,0").arg(sendout).arg(l.id));
        // Still one row, so the save with an id changed the line in place and did not add a second
        // one.
        QCOMPARE(number(QStringLiteral("select count(*) from t_sendoutdetail")), 1);

        // Saved again unchanged: the same item stays linked.
        QCOMPARE(KVSofaSendouts::saveLine(l), Result::Done);
        QCOMPARE(links(b), QStringLiteral("%1,%2,0").arg(sendout).arg(l.id));

        QCOMPARE(KVSofaSendouts::deleteLine(l.id), Result::Done);
        QCOMPARE(links(b), QStringLiteral("0,0,1"));
        // The total follows the lines down as well: 12000 while the line existed, 0 once it is
        // gone.
        QCOMPARE(number(QStringLiteral("select f_prices from t_sendouts where f_id=%1").arg(sendout)), 0);

        // Item a was freed by the switch to b, so a new line can take it again.
        KVSofaSendouts::Line again = line(sendout, a);
        QCOMPARE(KVSofaSendouts::saveLine(again), Result::Done);
        QCOMPARE(KVSofaSendouts::cancelSendout(sendout), Result::Done);
        QCOMPARE(links(a), QStringLiteral("0,0,1"));
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_state,f_userstate from t_sendouts where f_id=%1").arg(sendout)),
            QStringLiteral("5,0"));
        // A cancelled send-out keeps its line, but the line's pointer to the stock item is reset
        // to 0. Both sides of the link have to go together.
        QCOMPARE(number(QStringLiteral("select f_sendgoodsbackid from t_sendoutdetail where f_id=%1").arg(again.id)), 0);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void stateGuards()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("乙"));
        const int item = finishedItem(customer);
        const int sendout = addSendout(customer, 1);
        KVSofaSendouts::Line l = line(sendout, item);
        QCOMPARE(KVSofaSendouts::saveLine(l), Result::Done);
        // The state is changed in the table behind the store's back. The two calls below pass
        // nothing but an id, so their guard has to read the stored state.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_sendouts set f_state=2 where f_id=%1").arg(sendout)));

        QCOMPARE(KVSofaSendouts::cancelSendout(sendout), Result::WrongState);
        QCOMPARE(KVSofaSendouts::deleteLine(l.id), Result::WrongState);
        QCOMPARE(number(QStringLiteral("select f_state from t_sendouts where f_id=%1").arg(sendout)), 2);
        QCOMPARE(number("select count(*) from t_sendoutdetail"), 1);
        // A refused delete must leave the item with its line, otherwise the goods of a shipped
        // send-out could be taken again.
        QCOMPARE(links(item), QStringLiteral("%1,%2,0").arg(sendout).arg(l.id));

        // A cancel frees only what this send-out holds, even when a line points elsewhere.
        const int other = addSendout(customer, 1);
        const int foreign = finishedItem(customer);
        KVSofaSendouts::Line held = line(other, foreign);
        QCOMPARE(KVSofaSendouts::saveLine(held), Result::Done);
        const int third = addSendout(customer, 1);
        // This line does not pass through saveLine, so no stock item refers back to it. The update
        // below then points it at an item that another send-out holds.
        const int stray = addSendoutLine(third, 100);
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_sendoutdetail set f_sendgoodsbackid=%1 where f_id=%2").arg(foreign).arg(stray)));
        QCOMPARE(KVSofaSendouts::cancelSendout(third), Result::Done);
        // Freeing by the line's item id alone would turn this into "0,0,1" while the held line
        // still names the item. The cancel must also match the send-out that the item is linked
        // to.
        QCOMPARE(links(foreign), QStringLiteral("%1,%2,0").arg(other).arg(held.id));

        // A line that vanished is not re-created and takes nothing.
        KVSofaSendouts::Line gone = line(other, finishedItem(customer));
        // An id that is set makes the save an edit. No row has this one, so the answer is
        // Vanished, and the item must not have been linked on the way.
        gone.id = 999999;
        QCOMPARE(KVSofaSendouts::saveLine(gone), Result::Vanished);
        QCOMPARE(links(gone.goodsId), QStringLiteral("0,0,1"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void linesOfASendoutShippedMeanwhile()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("乙二"));
        const int item = finishedItem(customer);
        const int spare = finishedItem(customer);
        const int sendout = addSendout(customer, 1);
        KVSofaSendouts::Line l = line(sendout, item);
        QCOMPARE(KVSofaSendouts::saveLine(l), Result::Done);
        // Another workstation ships it while this one still has its line editor open.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_sendouts set f_state=2 where f_id=%1").arg(sendout)));

        // Three changes are tried on the shipped send-out: a new line, a new price and another
        // item. Each would alter what was shipped or its total, and each is refused.
        KVSofaSendouts::Line fresh = line(sendout, spare, 5000);
        QCOMPARE(KVSofaSendouts::saveLine(fresh), Result::WrongState);
        QCOMPARE(number(QStringLiteral("select count(*) from t_sendoutdetail where f_sendoutid=%1").arg(sendout)), 1);
        QCOMPARE(links(spare), QStringLiteral("0,0,1"));

        // Each attempt starts from a copy of the saved line, so it differs from the stored row in
        // nothing but the field under test.
        KVSofaSendouts::Line repriced = l;
        repriced.onePrice = repriced.prices = 20000;
        QCOMPARE(KVSofaSendouts::saveLine(repriced), Result::WrongState);
        KVSofaSendouts::Line repointed = l;
        repointed.goodsId = spare;
        QCOMPARE(KVSofaSendouts::saveLine(repointed), Result::WrongState);
        // Price and item pointer are read back from the line itself, since a refused save could
        // still have written them and left the totals alone.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_prices,f_sendgoodsbackid from t_sendoutdetail where f_id=%1").arg(l.id)),
            QStringLiteral("10000,%1").arg(item));
        QCOMPARE(number(QStringLiteral("select f_prices from t_sendouts where f_id=%1").arg(sendout)), 10000);
        QCOMPARE(links(item), QStringLiteral("%1,%2,0").arg(sendout).arg(l.id));
        QCOMPARE(links(spare), QStringLiteral("0,0,1"));

        // Remark and package number stay open after shipping.
        KVSofaSendouts::Line remark = l;
        remark.remark = QStringLiteral("轻放");
        remark.packageNumber = 2;
        QCOMPARE(KVSofaSendouts::saveLine(remark), Result::Done);
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_remark,f_packagenumber,f_prices from t_sendoutdetail where f_id=%1").arg(l.id)),
            QStringLiteral("轻放,2,10000"));
        QCOMPARE(links(item), QStringLiteral("%1,%2,0").arg(sendout).arg(l.id));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // A line form loaded before shipping, saved after another workstation shipped the send-out.
    void shippedLineKeepsItsGoods_data()
    {
        // Each row names the one field that the test changes besides the remark. The names must
        // match the comparisons there, because an unknown name ends in the last branch and would
        // test comeBackGoods again.
        QTest::addColumn<QString>("change");
        QTest::newRow("type name") << "typeName";
        QTest::newRow("goods name") << "goodsName";
        QTest::newRow("style") << "styleId";
        QTest::newRow("style colour") << "styleColorId";
        QTest::newRow("colour text") << "color";
        QTest::newRow("width") << "width";
        QTest::newRow("deepth") << "deepth";
        QTest::newRow("chaise side") << "princessDirection";
        QTest::newRow("number") << "number";
        QTest::newRow("returned goods flag") << "comeBackGoods";
    }
    void shippedLineKeepsItsGoods()
    {
        QFETCH(QString, change);
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("乙三"));
        const int item = finishedItem(customer);
        const int sendout = addSendout(customer, 1);
        KVSofaSendouts::Line l = line(sendout, item);
        // The goods fields get values that differ from those used in the edits below, for example
        // width 200 against 180, so that every edit is a real change.
        l.styleId = 7;
        l.styleColorId = 8;
        l.color = QStringLiteral("红");
        l.width = 200;
        l.deepth = 100;
        l.princessDirection = 1;
        QCOMPARE(KVSofaSendouts::saveLine(l), Result::Done);
        // The remark is part of the compared columns on purpose: it shows whether a refused save
        // wrote the harmless half of the edit.
        const QString columns = QStringLiteral("f_goodstypename,f_goodsname,f_styleid,f_stylecolorid,f_color,f_sofawidth,"
                                               "f_sofadeepth,f_princessdirection,f_number,f_comebackgoods,f_remark");
        const QString lineRow = QStringLiteral("select %1 from t_sendoutdetail where f_id=%2").arg(columns).arg(l.id);
        const QString before = KVTestDb::rows(lineRow);
        // The send-out is shipped after the line was saved, so the copy in l still comes from the
        // time when its goods could be changed.
        QVERIFY(otherStationExec(QStringLiteral("update t_sendouts set f_state=2 where f_id=%1").arg(sendout)));

        KVSofaSendouts::Line edited = l;
        // A new remark alone would be accepted after shipping. Together with a changed goods field
        // the whole save has to be refused, the remark included.
        edited.remark = QStringLiteral("改款");
        if (change == QLatin1String("typeName"))
            edited.typeName = QStringLiteral("床");
        else if (change == QLatin1String("goodsName"))
            edited.goodsName = QStringLiteral("蓝180*90cm");
        else if (change == QLatin1String("color"))
            edited.color = QStringLiteral("蓝");
        else if (change == QLatin1String("styleId"))
            edited.styleId = 9;
        else if (change == QLatin1String("styleColorId"))
            edited.styleColorId = 9;
        else if (change == QLatin1String("width"))
            edited.width = 180;
        else if (change == QLatin1String("deepth"))
            edited.deepth = 90;
        else if (change == QLatin1String("princessDirection"))
            edited.princessDirection = 2;
        else if (change == QLatin1String("number"))
            edited.number = 2;
        else
            edited.comeBackGoods = 1;
        QCOMPARE(KVSofaSendouts::saveLine(edited), Result::WrongState);
        QCOMPARE(KVTestDb::rows(lineRow), before);
        QCOMPARE(links(item), QStringLiteral("%1,%2,0").arg(sendout).arg(l.id));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void shippingStep()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("发货"));
        const int sendout = addSendout(customer, 1);
        addSendoutLine(sendout, 5000);
        const QDateTime when(QDate(2026, 3, 4), QTime(9, 30));
        // A send-out that was not shipped may have NULL as its express number. The ifnull turns it
        // into an empty text, so the expected rows end in a bare comma, as in "5,".
        const QString expressRow = QStringLiteral("select f_state,ifnull(f_expressno,'') from t_sendouts where f_id=%1");

        // Shipping moves a waiting send-out from state 1 to 2 and stores the express number with
        // it.
        QCOMPARE(KVSofaSendouts::ship(sendout, QStringLiteral("SF 1"), when), Result::Done);
        QCOMPARE(KVTestDb::rows(expressRow.arg(sendout)), QStringLiteral("2,SF 1"));
        // Sent and waiting for money: a new express number, the state stays.
        QCOMPARE(KVSofaSendouts::ship(sendout, QStringLiteral("SF 2"), when), Result::Done);
        QCOMPARE(KVTestDb::rows(expressRow.arg(sendout)), QStringLiteral("2,SF 2"));

        // Cancelled or emptied on another workstation after the button was offered.
        const int cancelled = addSendout(customer, 1);
        addSendoutLine(cancelled, 5000);
        QVERIFY(otherStationExec(QStringLiteral("update t_sendouts set f_state=5 where f_id=%1").arg(cancelled)));
        QCOMPARE(KVSofaSendouts::ship(cancelled, QStringLiteral("SF 3"), when), Result::WrongState);
        QCOMPARE(KVTestDb::rows(expressRow.arg(cancelled)), QStringLiteral("5,"));
        const int emptied = addSendout(customer, 1);
        const int onlyLine = addSendoutLine(emptied, 5000);
        // The button was offered while there was a line. The store has to look for lines again
        // when it ships, or a send-out with nothing on it would go out.
        QVERIFY(otherStationExec(QStringLiteral("delete from t_sendoutdetail where f_id=%1").arg(onlyLine)));
        QCOMPARE(KVSofaSendouts::ship(emptied, QStringLiteral("SF 4"), when), Result::WrongState);
        QCOMPARE(KVTestDb::rows(expressRow.arg(emptied)), QStringLiteral("1,"));
        QCOMPARE(KVSofaSendouts::ship(999999, QStringLiteral("SF 5"), when), Result::Vanished);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void sendoutHeader()
    {
        KVMessageRecorder boxes;
        const int first = addCustomer(QStringLiteral("头一"));
        const int second = addCustomer(QStringLiteral("头二"));
        // Customer 0 means none is chosen yet, and the update below sets f_userstate to 1, the
        // same start that openUserSendout gives a new send-out.
        const int mine = addSendout(0, 1);
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_sendouts set f_userstate=1 where f_id=%1").arg(mine)));
        const QString row = QStringLiteral("select f_customerid,f_userstate,f_recvaddress,f_remark from t_sendouts where f_id=%1");

        // The values are the send-out id, the customer id, the address and the remark, in this
        // order. Saving a header with a customer also takes f_userstate back from 1 to 0.
        KVSofaSendouts::Header header { mine, first, QStringLiteral("北街1号"), QStringLiteral("加急") };
        QCOMPARE(KVSofaSendouts::saveHeader(header), Result::Done);
        QCOMPARE(KVTestDb::rows(row.arg(mine)), QStringLiteral("%1,0,北街1号,加急").arg(first));

        // Another workstation gave the second customer a send-out waiting to ship meanwhile.
        const int theirs = addSendout(0, 1);
        QVERIFY(otherStationExec(QStringLiteral("update t_sendouts set f_customerid=%1 where f_id=%2").arg(second).arg(theirs)));
        header.customerId = second;
        // A customer may have one send-out waiting to ship. The check has to use the stored rows
        // at the time of saving, since the other one got its customer after this form was filled.
        QCOMPARE(KVSofaSendouts::saveHeader(header), Result::CustomerBusy);
        QCOMPARE(KVTestDb::rows(row.arg(mine)), QStringLiteral("%1,0,北街1号,加急").arg(first));

        // Shipped elsewhere: the customer stays, the remark and address may still change.
        QVERIFY(otherStationExec(QStringLiteral("update t_sendouts set f_state=2, f_customerid=0 where f_id=%1").arg(theirs)));
        QVERIFY(otherStationExec(QStringLiteral("update t_sendouts set f_state=2 where f_id=%1").arg(mine)));
        QCOMPARE(KVSofaSendouts::saveHeader(header), Result::WrongState);
        header.customerId = first;
        header.remark = QStringLiteral("已发");
        QCOMPARE(KVSofaSendouts::saveHeader(header), Result::Done);
        QCOMPARE(KVTestDb::rows(row.arg(mine)), QStringLiteral("%1,0,北街1号,已发").arg(first));

        // An id without a send-out and an id without a customer, tried below, both answer
        // Vanished.
        QCOMPARE(KVSofaSendouts::saveHeader({ 999999, first, QString(), QString() }), Result::Vanished);
        const int fresh = addSendout(0, 1);
        QCOMPARE(KVSofaSendouts::saveHeader({ fresh, 999999, QString(), QString() }), Result::Vanished);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void takenItemIsRefused()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("丙"));
        const int item = finishedItem(customer);
        const int mine = finishedItem(customer);
        const int first = addSendout(customer, 1);
        const int second = addSendout(customer, 1);
        KVSofaSendouts::Line taken = line(first, item);
        QCOMPARE(KVSofaSendouts::saveLine(taken), Result::Done);

        KVSofaSendouts::Line fresh = line(second, item);
        QCOMPARE(KVSofaSendouts::saveLine(fresh), Result::GoodsTaken);
        // The refused line must not stay behind as a row without its goods.
        QCOMPARE(number(QStringLiteral("select count(*) from t_sendoutdetail where f_sendoutid=%1").arg(second)), 0);

        // An edit that switches to the taken item rolls back whole: its own item stays linked.
        KVSofaSendouts::Line edit = line(second, mine);
        QCOMPARE(KVSofaSendouts::saveLine(edit), Result::Done);
        edit.goodsId = item;
        edit.remark = QStringLiteral("changed");
        QCOMPARE(KVSofaSendouts::saveLine(edit), Result::GoodsTaken);
        QCOMPARE(links(mine), QStringLiteral("%1,%2,0").arg(second).arg(edit.id));
        QCOMPARE(links(item), QStringLiteral("%1,%2,0").arg(first).arg(taken.id));
        // The remark was changed in the same save. It is still empty in the table, so no part of
        // the edit was kept.
        QCOMPARE(text(QStringLiteral("select coalesce(f_remark,'') from t_sendoutdetail where f_id=%1").arg(edit.id)), QString());
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void twoWorkstationsRaceForOneItem()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("丁"));
        const int item = finishedItem(customer);
        const int sendout = addSendout(customer, 1);
        // The other workstation takes the item and commits while this one waits on the row.
        OtherStation other(QStringLiteral("update t_goodsback set f_reoutid=777, f_reoutdetailid=778, f_goodsenable=0 "
                                          "where f_id=%1 and f_goodsenable=1 and f_reoutid=0")
                               .arg(item),
            400);
        // Before the other workstation commits, the item still looks free. The save must judge it
        // by what stands there once the row lock is released, or both would take it.
        KVSofaSendouts::Line l = line(sendout, item);
        QCOMPARE(KVSofaSendouts::saveLine(l), Result::GoodsTaken);
        // Confirms that the other workstation's change went through; without it the refusal above
        // would prove nothing about the race.
        QVERIFY(other.finish());
        // 777 and 778 belong to no send-out or line of this test, so they can come from the other
        // workstation alone.
        QCOMPARE(links(item), QStringLiteral("777,778,0"));
        QCOMPARE(number("select count(*) from t_sendoutdetail"), 0);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void receiptsUpToComplete()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("戊"));
        // A second open send-out of the same customer makes the customer's open total, 30000,
        // differ from the 10000 of the send-out being paid.
        const int earlier = sentSendout(customer, 20000);
        const int sendout = sentSendout(customer, 10000);
        QSignalSpy refresh(KVDBGlobal::instance(), &KVDBGlobal::onSendoutNeedRefresh);

        // The values are the send-out, the money received, the amount waived, the payment type and
        // the remark. 3000 of 10000 leaves 7000 open, and the send-out goes to state 3.
        KVSofaSendouts::Receipt r { sendout, 3000, 0, 1, QStringLiteral("一部分") };
        QCOMPARE(KVSofaSendouts::bookReceipt(r), Result::Done);
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_state,f_moneyreceive,f_moneyfree,f_moneyleft from t_sendouts "
                                               "where f_id=%1").arg(sendout)),
            QStringLiteral("3,3000,0,7000"));
        // The customer's open total before the receipt (30000) less what it pays.
        QCOMPARE(KVTestDb::rows("select f_recvmoney,f_totalmoneyleft,f_recvtype,f_loginname,f_remark from t_sendoutrecvmoney"),
            QStringLiteral("3000,27000,1,admin,一部分"));
        QCOMPARE(refresh.count(), 1);

        // Money and waiver count together: 6000 + 1001 = 7001 is one fen more than the 7000 still
        // open.
        KVSofaSendouts::Receipt over { sendout, 6000, 1001, 1, QString() };
        QCOMPARE(KVSofaSendouts::bookReceipt(over), Result::TooMuch);
        QCOMPARE(number("select count(*) from t_sendoutrecvmoney"), 1);

        // 6000 + 1000 meets the open 7000 exactly. The received money grows to 9000, the waived
        // 1000 is kept apart, nothing is left and the state becomes 4.
        KVSofaSendouts::Receipt rest { sendout, 6000, 1000, 3, QString() };
        QCOMPARE(KVSofaSendouts::bookReceipt(rest), Result::Done);
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_state,f_moneyreceive,f_moneyfree,f_moneyleft from t_sendouts "
                                               "where f_id=%1").arg(sendout)),
            QStringLiteral("4,9000,1000,0"));
        // The waiver lowers the customer's total too: 27000 - 6000 - 1000 = 20000, which is the
        // untouched earlier send-out.
        QCOMPARE(number("select f_totalmoneyleft from t_sendoutrecvmoney order by f_id desc limit 1"), 20000);

        // Receipts are taken between shipping and full payment. A send-out paid in full and one
        // not yet sent are both refused, whatever the amount.
        KVSofaSendouts::Receipt done { sendout, 100, 0, 1, QString() };
        QCOMPARE(KVSofaSendouts::bookReceipt(done), Result::WrongState);
        const int unsent = addSendout(customer, 1);
        QCOMPARE(KVSofaSendouts::bookReceipt({ unsent, 100, 0, 1, QString() }), Result::WrongState);
        QCOMPARE(number("select count(*) from t_sendoutrecvmoney"), 2);
        Q_UNUSED(earlier)
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void receiptFromAdvanceMoney()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("己"));
        // Payment type 8 draws on this prepaid balance, while the cash receipts elsewhere use type
        // 1.
        QVERIFY(seedAdvance(customer, 5000));
        const int sendout = sentSendout(customer, 10000);
        QSignalSpy advanceRefresh(KVDBGlobal::instance(), &KVDBGlobal::onAdvanceMoneyListRefresh);

        // Starts at -1, a value no balance here has, so the check below fails if the call does not
        // report one.
        qint64 have = -1;
        // One fen more than the 5000 available is refused as a whole. The balance comes back
        // through the second argument, and nothing is booked.
        QCOMPARE(KVSofaSendouts::bookReceipt({ sendout, 5001, 0, 8, QString() }, &have), Result::AdvanceShort);
        QCOMPARE(have, 5000);
        QCOMPARE(number("select count(*) from t_sendoutrecvmoney"), 0);
        QCOMPARE(number("select count(*) from t_customer_advancemoney"), 1);
        QCOMPARE(advanceRefresh.count(), 0);

        QCOMPARE(KVSofaSendouts::bookReceipt({ sendout, 4000, 0, 8, QString() }), Result::Done);
        QCOMPARE(balance(customer), 1000);
        // The deduction is a booking of its own with a negative amount. It carries type 8 and
        // names the send-out by its number, not by its row id.
        QCOMPARE(KVTestDb::rows("select f_advancemoney,f_paymenttypeid,f_remark from t_customer_advancemoney order by f_id desc limit 1"),
            QStringLiteral("-4000,8,auto deduct from sendout recv money,sendoutno:%1")
                .arg(text(QStringLiteral("select f_sendoutno from t_sendouts where f_id=%1").arg(sendout))));
        QCOMPARE(number(QStringLiteral("select f_moneyreceive from t_sendouts where f_id=%1").arg(sendout)), 4000);
        // The list of prepayments is told once, by the receipt that went through; the refused one
        // gave no signal.
        QCOMPARE(advanceRefresh.count(), 1);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void twoWorkstationsBookForOneCustomer()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("庚"));
        QVERIFY(seedAdvance(customer, 5000));
        const int sendout = sentSendout(customer, 10000);

        // The other workstation books a prepayment as the advance-money form does: it locks the
        // customer, reads the balance and adds to it, and commits a little later.
        std::atomic<bool> ready { false };
        std::atomic<bool> failed { false };
        std::thread other([&] {
            // A Qt database connection may be used only in the thread that created it, so the
            // other workstation opens one under its own name.
            const QString name = QStringLiteral("otherbooking");
            {
                // The inner block ends the life of the database handle and the query before
                // removeDatabase is called, which must not happen while either still uses the
                // connection.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
                db.setHostName(KVTestDb::host());
                db.setPort(KVTestDb::port());
                db.setUserName(KVTestDb::user());
                db.setPassword(KVTestDb::password());
                db.setDatabaseName(KVTestDb::databaseName());
                QSqlQuery q(db);
                // The chain stops at the first step that fails. The customer row stays locked from
                // the select until the commit, and the new balance is 5000 + 3000 = 8000.
                const bool ok = db.open() && db.transaction()
                    && q.exec(QStringLiteral("select f_id from t_customers where f_id=%1 for update").arg(customer))
                    && q.exec(QStringLiteral("insert into t_customer_advancemoney(f_addtime,f_advancetime,f_customerid,"
                                             "f_advancemoney,f_advancemoneycount,f_paymenttypeid) values(now(),now(),%1,"
                                             "3000,8000,1)")
                                  .arg(customer));
                failed = !ok;
                // Set after a failure too, otherwise the main thread would wait in its loop for
                // ever. The failed flag is written before it, so its value is settled by then.
                ready = true;
                if (ok) {
                    // Keeps the lock for a while, so that the receipt in the main thread starts
                    // while this booking is not yet committed.
                    QThread::msleep(400);
                    db.commit();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        // The receipt must not start before the other side holds the customer row, or there would
        // be no overlap to test.
        while (!ready)
            QThread::msleep(5);
        // The booking has to wait for the customer lock and then read 8000, not the 5000 visible
        // before the commit. With 5000 it would store a balance of 3000 and the prepayment would
        // be lost.
        QCOMPARE(KVSofaSendouts::bookReceipt({ sendout, 2000, 0, 8, QString() }), Result::Done);
        other.join();
        QVERIFY(!failed);
        // Both bookings count: 5000 + 3000 - 2000.
        QCOMPARE(balance(customer), 6000);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void lateFailureLeavesNothing_data()
    {
        // The two payment types differ in what has to be undone: type 8 also writes a deduction to
        // the prepayments, cash does not.
        QTest::addColumn<int>("paymentType");
        QTest::newRow("cash") << 1;
        QTest::newRow("advance money") << 8;
    }
    void lateFailureLeavesNothing()
    {
        QFETCH(int, paymentType);
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("辛"));
        // The balance covers the 3000 easily, so the type 8 case cannot end early with
        // AdvanceShort.
        QVERIFY(seedAdvance(customer, 50000));
        const int sendout = sentSendout(customer, 10000);
        QSignalSpy refresh(KVDBGlobal::instance(), &KVDBGlobal::onSendoutNeedRefresh);
        // The last step, the recomputation of the send-out, fails.
        QVERIFY(failOnChange(QStringLiteral("t_sendouts"), QStringLiteral("f_moneyreceive")));
        QCOMPARE(KVSofaSendouts::bookReceipt({ sendout, 3000, 500, paymentType, QString() }), Result::Failed);
        // A database failure does raise a message box, unlike the refusals in the other tests.
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(number("select count(*) from t_sendoutrecvmoney"), 0);
        // The one row is the seeded prepayment; a deduction written before the failure must be
        // gone again.
        QCOMPARE(number("select count(*) from t_customer_advancemoney"), 1);
        // The receipt asked for a waiver of 500. A zero here shows that this was undone too, and
        // state 2 that the send-out still waits for its money.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_moneyfree,f_state from t_sendouts where f_id=%1").arg(sendout)),
            QStringLiteral("0,2"));
        // Other screens must not be told to reload for a booking that was rolled back.
        QCOMPARE(refresh.count(), 0);
    }

    void lateFailureOfALineSave()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("壬"));
        const int item = finishedItem(customer);
        const int sendout = addSendout(customer, 1);
        // Saving a line also updates the total of its send-out, so blocking f_prices breaks the
        // save although line and item are in order.
        QVERIFY(failOnChange(QStringLiteral("t_sendouts"), QStringLiteral("f_prices")));
        KVSofaSendouts::Line l = line(sendout, item);
        QCOMPARE(KVSofaSendouts::saveLine(l), Result::Failed);
        QCOMPARE(number("select count(*) from t_sendoutdetail"), 0);
        QCOMPARE(links(item), QStringLiteral("0,0,1"));
        QVERIFY(clearFailure());

        // The same object is saved again as a new line. Had the failed save left it the id of the
        // row that was rolled back, this would be an edit of a missing line and answer Vanished.
        QCOMPARE(KVSofaSendouts::saveLine(l), Result::Done);
        QVERIFY(failOnChange(QStringLiteral("t_sendouts"), QStringLiteral("f_prices")));
        QCOMPARE(KVSofaSendouts::deleteLine(l.id), Result::Failed);
        QCOMPARE(number("select count(*) from t_sendoutdetail"), 1);
        // The failed delete must bring back both halves, the line and the item's link to it.
        QCOMPARE(links(item), QStringLiteral("%1,%2,0").arg(sendout).arg(l.id));

        // A cancel fails on its own first statement and frees nothing.
        QVERIFY(failOnChange(QStringLiteral("t_goodsback"), QStringLiteral("f_goodsenable")));
        QCOMPARE(KVSofaSendouts::cancelSendout(sendout), Result::Failed);
        // The state stays 1, so the send-out is not marked cancelled while it still holds its
        // goods.
        QCOMPARE(number(QStringLiteral("select f_state from t_sendouts where f_id=%1").arg(sendout)), 1);
        QCOMPARE(links(item), QStringLiteral("%1,%2,0").arg(sendout).arg(l.id));
    }

    void amountsInFull_data()
    {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("yuan");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("whole") << qint64(350000) << "3500";
        // A zero in the last decimal place is dropped: 1230 fen gives 12.3, not 12.30.
        QTest::newRow("jiao") << qint64(1230) << "12.3";
        // Below ten fen the zero after the point has to stay: 5 fen is 0.05, not 0.5.
        QTest::newRow("fen") << qint64(5) << "0.05";
        // Qt writes a double with six significant digits by default, which would turn this amount
        // into 1.23457e+06.
        QTest::newRow("past six digits") << qint64(123456789) << "1234567.89";
        // Both the fen and the resulting yuan are larger than a 32-bit int can hold.
        QTest::newRow("past 2^31") << qint64(300000000000) << "3000000000";
        // The sign appears once, in front: -1201 splits into 12 yuan and 1 fen, and the minus must
        // not show up again behind the point.
        QTest::newRow("negative") << qint64(-1201) << "-12.01";
    }
    void amountsInFull()
    {
        QFETCH(qint64, fen);
        QFETCH(QString, yuan);
        QCOMPARE(KVSofaGlobal::fenToYuanText(fen), yuan);
    }

    void userSendoutNumbering()
    {
        KVMessageRecorder boxes;
        // Opens a send-out without a customer, in state 1 and with f_userstate 1. As long as it is
        // unfinished, a further call returns it again.
        const int id = KVSofaSendouts::openUserSendout();
        QVERIFY(id > 0);
        const QString expected = KVClockNumber();
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_sendoutno,f_customerid,f_state,f_userstate from t_sendouts "
                                               "where f_id=%1").arg(id)),
            QStringLiteral("%1,0,1,1").arg(expected));
        // The same unfinished send-out comes back; the counter moved on once.
        QCOMPARE(KVSofaSendouts::openUserSendout(), id);
        QCOMPARE(number("select count(*) from t_sendouts"), 1);
        // The number in use must not be offered a second time, so the next one has to differ from
        // it.
        QVERIFY(KVDBGlobal::getCurrentYearNextSendoutNo() != expected);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // The road of a send-out through the store alone, as a program without forms would drive it.
    void shippingRoadWithPlainValues()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("路"));
        const int item = finishedItem(customer, 300000);
        const int sendout = KVSofaSendouts::openUserSendout();
        QVERIFY(sendout > 0);
        // The send-out was opened without a customer, so the header gives it one before goods are
        // added and it is shipped.
        QCOMPARE(KVSofaSendouts::saveHeader({ sendout, customer, QStringLiteral("南街"), QString() }), Result::Done);
        KVSofaSendouts::Line l = line(sendout, item, 300000);
        QCOMPARE(KVSofaSendouts::saveLine(l), Result::Done);
        // Item id 0 makes a line without a stock item behind it. It still counts in the total:
        // 300000 + 50000 = 350000.
        KVSofaSendouts::Line free = line(sendout, 0, 50000);
        QCOMPARE(KVSofaSendouts::saveLine(free), Result::Done);
        QCOMPARE(KVSofaSendouts::ship(sendout, QStringLiteral("SF 9"), KVClock::currentDateTime()), Result::Done);
        // 200000 of 350000 is paid, which leaves 150000 open for the return to settle.
        QCOMPARE(KVSofaSendouts::bookReceipt({ sendout, 200000, 0, 1, QString() }), Result::Done);

        KVSofaStock::ReturnLine back;
        // The return starts from the line's id alone; the loaded line then supplies the values for
        // the goods record below.
        QVERIFY(KVSofaStock::loadReturnLine(l.id, back));
        KVSofaStock::Goods goods = KVSofaStock::returnedGoods(back);
        QCOMPARE(goods.goodsEnable, 0); // the test line carries no style: not offered again
        // The item was sold for 300000 and comes back at 150000, exactly the amount still open.
        goods.receivableMoney = 150000;
        goods.backMoney = 150000;
        int backId = 0;
        QCOMPARE(KVSofaStock::returnLine(back, goods, backId), KVSofaStock::ReturnResult::Done);
        QVERIFY(backId > 0);
        // The return closes the account: 200000 paid and 150000 from the goods make 350000,
        // nothing is left and the state is 4. The total keeps the returned line's price.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_customerid,f_state,f_userstate,f_prices,f_moneyreceive,f_moneyleft,"
                                               "f_expressno from t_sendouts where f_id=%1").arg(sendout)),
            QStringLiteral("%1,4,0,350000,350000,0,SF 9").arg(customer));
        // The returned item is a new stock row that refers to the send-out and line it came from.
        // It keeps the old price of 300000 beside the 150000 now allowed for it.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_sendoutid,f_sendoutdetailid,f_oldprices,f_receivablemoney from "
                                               "t_goodsback where f_id=%1").arg(backId)),
            QStringLiteral("%1,%2,300000,150000").arg(sendout).arg(l.id));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

private:
    static QString KVClockNumber()
    {
        // The year and month are followed directly by a two-digit counter, so March 2026 would
        // give 2026-0301. The fixed 01 fits only the first send-out after the tables were emptied.
        return KVClock::currentDate().toString(QStringLiteral("yyyy-MM")) + QStringLiteral("01");
    }
};

KV_TEST_MAIN(TestShippingWrites)
#include "tst_shippingwrites.moc"
