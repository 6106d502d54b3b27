// The two stock pages of the main window: "back goods manager" needs its permission and starts
// on the first page each time it is brought up, "unsend goods list" needs none and keeps its
// page; both are built once, offer the split and merge menu, and do not reload when clicked again.

#include "kvrulesfixture.h"
#include "kvsofabackgoodslistdialog.h"
#include "kvsofabackgoodslistforsendoutdialog.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "mainwindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

class TestStockOpeners : public QObject {
    Q_OBJECT

    static void loginAs(const QString &loginName, int id)
    {
        KVSofaGlobal::setCurrentLoginName(loginName);
        KVSofaGlobal::setCurrentUserName(loginName);
        KVSofaGlobal::setCurrentUserId(id);
    }
    static int rows(QWidget *page) { return page->findChild<QTableView *>(QStringLiteral("tableView"))->model()->rowCount(); }
    // 101 stock items in one statement: returned goods (order 0) or finished pieces (order 1).
    static bool addItems(int orderId, int from)
    {
        return KVTestDb::exec(QStringLiteral("insert into t_goodsback(f_sendoutdetailid,f_customerid,f_orderid,"
                                             "f_randfornew,f_goodsenable,f_backtime) select 0,0,%1,seq+%2,1,now() "
                                             "from seq_1_to_101")
                                  .arg(orderId)
                                  .arg(from));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        KVTestDb::writeSettings();
        QVERIFY(KVTestDb::exec("insert into t_user(f_loginname,f_username,f_password) values ('clerk','clerk','x')"));
        QVERIFY(KVTestDb::exec("insert into t_userpower(f_loginname,f_powerid) values ('clerk','ordermanager')"));
        QVERIFY(KVRulesFixture::clearBusinessTables());
        QVERIFY(addItems(0, 1000) && addItems(1, 2000));
    }

    void backGoodsPageNeedsThePermission()
    {
        KVMessageRecorder boxes;
        MainWindow window;
        loginAs(QStringLiteral("clerk"), 2);
        QWidget *before = window.currentPage();
        window.onBackGoodsManagerClicked();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(boxes.last().text, QStringLiteral("you has no power to do this."));
        QCOMPARE(window.currentPage(), before);

        boxes.clear();
        loginAs(QStringLiteral("admin"), 1);
        window.onBackGoodsManagerClicked();
        auto *page = qobject_cast<KVSofaBackGoodsListDialog *>(window.currentPage());
        QVERIFY(page);
        QVERIFY(window.pathLabel()->text().endsWith(QStringLiteral("back goods manager")));
        QVERIFY(page->contextMenuEnabled());
        QCOMPARE(page->pageCount(), 2);
        QCOMPARE(rows(page), 100);
        QCOMPARE(page->findChild<QTableView *>(QStringLiteral("tableView"))->currentIndex().row(), 0);

        // A second click while shown does not reload: a new item stays unseen and the page stays.
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnNextPage")), Qt::LeftButton);
        QCOMPARE(page->currentPage(), 1);
        QVERIFY(addItems(0, 3000));
        window.onBackGoodsManagerClicked();
        QCOMPARE(window.currentPage(), page);
        QCOMPARE(page->currentPage(), 1);
        QCOMPARE(page->pageCount(), 2);

        // Brought back into the work area: counted again, from the first page.
        window.onMainWidgetExit();
        window.onBackGoodsManagerClicked();
        QCOMPARE(window.currentPage(), page); // built once and kept
        QCOMPARE(page->currentPage(), 0);
        QCOMPARE(page->pageCount(), 3);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void unsendGoodsPageNeedsNoPermission()
    {
        KVMessageRecorder boxes;
        MainWindow window;
        loginAs(QStringLiteral("clerk"), 2);
        window.onUnSendGoodsList();
        auto *page = qobject_cast<KVSofaBackGoodsListForSendoutDialog *>(window.currentPage());
        QVERIFY(page);
        QVERIFY(window.pathLabel()->text().endsWith(QStringLiteral("unsend goods list")));
        QVERIFY(page->contextMenuEnabled());
        QCOMPARE(page->pageCount(), 2);
        QCOMPARE(rows(page), 100);

        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnNextPage")), Qt::LeftButton);
        QCOMPARE(page->currentPage(), 1);
        QVERIFY(addItems(1, 4000));
        window.onUnSendGoodsList();
        QCOMPARE(page->pageCount(), 2); // no reload while shown

        // Brought back: recounted, but the page the user was on stays.
        window.onMainWidgetExit();
        window.onUnSendGoodsList();
        QCOMPARE(window.currentPage(), page);
        QCOMPARE(page->pageCount(), 3);
        QCOMPARE(page->currentPage(), 1);
        QCOMPARE(rows(page), 100);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }
};

KV_TEST_MAIN(TestStockOpeners)
#include "tst_stockopeners.moc"
