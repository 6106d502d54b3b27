/*
 * Sets up a test database, then builds the order, sendout, purchase and account query dialogs,
 * clicks their buttons through QTest and saves screenshots. Widgets are found by object name, so
 * the tests work on the dialogs from outside. Only the order page has its dates and row counts
 * checked; the others must open, take a click and raise no message box. No test clears the tables
 * after itself, so the orders of the first test are still there in the second.
 */
#include "kvpurchasingtest.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvrulesfixture.h"
#include "kvsofaaccountmanagequerydialog.h"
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
#include <QPushButton>
#include <QTranslator>

using namespace KVRulesFixture;

// A user's road through the query pages by keyboard and mouse; each page is kept as a picture.
class TestQueryWalk : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // The search goes through all levels of children and gives null if name or type does not
        // match. Callers use the pointer unchecked, so the name must be exact.
        return w->findChild<T*>(QLatin1String(name));
    }
    static void typeDate(QWidget* page, const char* edit, const QString& text)
    {
        // Typing starts in the year, so the field has to show year, month, day in that order:
        // "2026-03-01" is sent as the keys 20260301. Tab then leaves the field, which ends the
        // edit.
        auto* e = child<QDateEdit>(page, edit);
        e->setFocus();
        e->setSelectedSection(QDateTimeEdit::YearSection);
        // A full section moves on to the next by itself.
        QTest::keyClicks(e, QString(text).remove(QLatin1Char('-')));
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static void keep(QWidget* page, const char* name)
    {
        // Runs the event loop briefly so that pending layout and painting are done before the
        // grab.
        QTest::qWait(100);
        // A failed save marks the test as failed but returns only from this helper; the caller
        // goes on. The output directory must exist, as save() does not create it.
        QVERIFY(page->grab().save(QStringLiteral(KV_TEST_OUTPUT_DIR "/") + QLatin1String(name)));
    }

private slots:
    void initTestCase()
    {
        // If a check fails here, Qt runs none of the tests.
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        QVERIFY(clearBusinessTables());
        QFile style(QStringLiteral("://style.qss"));
        QVERIFY(style.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    }

    void orderPageByKeyboard()
    {
        KVMessageRecorder boxes;
        const int style = addStyle(QStringLiteral("欧式"));
        const int red = addStyleColor(style, QStringLiteral("红"));
        const int customer = addCustomer(QStringLiteral("李四"));
        const int staff = addStaff(QStringLiteral("赵师傅"));
        // The second argument of the alternating pair runs 1, 2, 1, so three works carry two
        // distinct values: the ranking below expects 2 rows, the staff's own list 3.
        for (int i = 0; i < 3; ++i) {
            const int order = addOrder(style, red, 2);
            const int line = addLine(order, customer);
            QVERIFY(addWork(order, line, 1 + i % 2, 500, staff, QDate(2026, 3, 10)));
        }
        // Puts the orders inside the March range typed below; the work date, 10 March, already is.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_orders set f_addtime='2026-03-05 09:00:00'")));

        KVSofaOrderManageQueryDialog page;
        page.resize(1100, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The staff row came from a fixture helper, so the change is announced by hand before
        // cmbStaff is used.
        emit KVSofaGlobal::instance()->sig_StaffsChanged();
        typeDate(&page, "dtStart", QStringLiteral("2026-03-01"));
        typeDate(&page, "dtEnd", QStringLiteral("2026-03-31"));
        QCOMPARE(child<QDateEdit>(&page, "dtStart")->date(), QDate(2026, 3, 1));
        QCOMPARE(child<QDateEdit>(&page, "dtEnd")->date(), QDate(2026, 3, 31));
        // The click is handled before mouseClick returns, so the model can be checked at once.
        QTest::mouseClick(child<QPushButton>(&page, "btnQueryPieceRanking"), Qt::LeftButton);
        QCOMPARE(page.tableView()->model()->rowCount(), 2);
        // Escape does not close an embedded page.
        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(page.isVisible());
        keep(&page, "walk_orderquery.png");
        // Despite its name, the helper is used here on the staff box, with a staff id.
        QVERIFY(KVPurchasingTest::chooseSupplier(child<KVWidgetPopupCombox>(&page, "cmbStaff"), staff));
        QVERIFY(child<KVWidgetPopupCombox>(&page, "cmbStaff")->currentText().startsWith(QStringLiteral("赵师傅")));
        QTest::mouseClick(child<QPushButton>(&page, "btnStaffPieceWorkQuery"), Qt::LeftButton);
        QCOMPARE(page.tableView()->model()->rowCount(), 3);
        keep(&page, "walk_staffpiecework.png");
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void otherPagesShown()
    {
        KVMessageRecorder boxes;
        // In the program's language, as the office sees it.
        QTranslator chinese;
        // Loaded and installed before the pages are built, so that texts set during construction
        // are already translated.
        QVERIFY(chinese.load(QStringLiteral(":/Chinese.qm")));
        qApp->installTranslator(&chinese);
        KVSofaSendoutManageQueryDialog sendouts;
        sendouts.resize(1280, 600);
        sendouts.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sendouts));
        QTest::mouseClick(child<QPushButton>(&sendouts, "btnQuerySendoutExpress"), Qt::LeftButton);
        keep(&sendouts, "walk_sendoutquery.png");
        KVSofaPurchaseManageQueryDialog purchases;
        purchases.resize(1000, 500);
        purchases.show();
        QVERIFY(QTest::qWaitForWindowExposed(&purchases));
        QTest::mouseClick(child<QPushButton>(&purchases, "btnPaymentQuery"), Qt::LeftButton);
        keep(&purchases, "walk_purchasequery.png");
        KVSofaAccountManageQueryDialog accounts;
        accounts.resize(1000, 500);
        accounts.show();
        QVERIFY(QTest::qWaitForWindowExposed(&accounts));
        QTest::mouseClick(child<QPushButton>(&accounts, "btnAccountDetailAllQuery"), Qt::LeftButton);
        keep(&accounts, "walk_accountquery.png");
        qApp->removeTranslator(&chinese);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }
};

KV_TEST_MAIN(TestQueryWalk)
#include "tst_querywalk.moc"
