/*
 * Fills the stock with 130 returned items of two customers and checks that the list pages through
 * them newest first, then narrows to one customer by the search text. The ids are gathered page by
 * page from the first table column and compared as whole lists, so a missing, doubled or misplaced
 * item fails the test. The tables are emptied before each test, since the expected lists hold just
 * the items made here.
 */
#include "kvrulesfixture.h"
#include "kvshippingtest.h"
#include "kvsofabackgoodslistdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace KVRulesFixture;

// The returned-goods stock: its pages (found by key first, then joined), the search and the
// items that are no stock of returns.
class TestReturnedGoodsList : public QObject {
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
    }

    void pagesAndSearch()
    {
        const int zhang = addCustomer(QStringLiteral("张三"));
        const int li = addCustomer(QStringLiteral("李四"));
        QStringList expected; // newest first
        QStringList zhangs;
        for (int i = 0; i < 130; ++i) {
            // Every third item, from i = 0 to 129, goes to the first customer: 44 of 130.
            // Prepending the ids keeps both expected lists newest first.
            const int id = KVShippingTest::returnedItem(i % 3 == 0 ? zhang : li, 1000 + i);
            QVERIFY(id > 0);
            expected.prepend(QString::number(id));
            if (i % 3 == 0)
                zhangs.prepend(QString::number(id));
        }
        // A finished production line and a returned item no longer in stock stay out.
        QVERIFY(KVShippingTest::finishedItem(zhang) > 0);
        // Made last, so it would head the first page if the stock flag were ignored.
        const int gone = KVShippingTest::returnedItem(zhang, 5);
        QVERIFY(KVTestDb::exec(QStringLiteral("UPDATE t_goodsback SET f_goodsenable = 0 WHERE f_id = %1").arg(gone)));

        KVSofaBackGoodsListDialog list;
        list.queryBackGoods(true, true, true);
        QCOMPARE(list.findChild<QLabel*>(QStringLiteral("lblPageNumber"))->text(), QStringLiteral("1/2"));
        QStringList seen = ids(&list);
        // A page holds 100 items, so 130 make two pages and the second brings the remaining 30.
        QCOMPARE(seen.size(), 100);
        QTest::mouseClick(list.findChild<QPushButton*>(QStringLiteral("btnNextPage")), Qt::LeftButton);
        QCOMPARE(list.findChild<QLabel*>(QStringLiteral("lblPageNumber"))->text(), QStringLiteral("2/2"));
        seen << ids(&list);
        QCOMPARE(seen, expected);

        list.findChild<QLineEdit*>(QStringLiteral("edtPinYin"))->setText(QStringLiteral("张三"));
        // The 44 matches fit on one page, hence 1/1 below. The query also has to return from page
        // two to page one.
        list.queryBackGoods(true, true, true);
        QCOMPARE(ids(&list), zhangs);
        QCOMPARE(list.findChild<QLabel*>(QStringLiteral("lblPageNumber"))->text(), QStringLiteral("1/1"));
    }

private:
    // Reads the ids of the page now shown, top to bottom. Without a model the result is an empty
    // list.
    static QStringList ids(KVSofaBackGoodsListDialog* list)
    {
        QStringList out;
        QAbstractItemModel* m = list->findChild<QTableView*>(QStringLiteral("tableView"))->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
};

KV_TEST_MAIN(TestReturnedGoodsList)
#include "tst_returnedgoodslist.moc"
