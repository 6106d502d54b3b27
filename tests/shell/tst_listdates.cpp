// Dates and times in the lists read "2026-12-27" and "2026-12-27 06:28:26" whatever the query
// hands over: a DATE or DATETIME column, a DATE() of one, or a NULL.

#include "kvqcolbkclrstandardmodel.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaaccountmanagequerydialog.h"
#include "kvsofaborrowdeductlistdialog.h"
#include "kvsofaglobal.h"
#include "kvsofastafflistdialog.h"
#include "kvsofasqltablequerydialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {
// The text a view draws for the value: a date left to the delegate reads "27 Dec 2026".
QString shown(const QVariant &value, const QLocale &locale = QLocale::c())
{
    return QStyledItemDelegate().displayText(value, locale);
}

QString cell(QWidget *list, int row, int column)
{
    auto *view = list->findChild<QTableView *>(QStringLiteral("tableView"));
    if (!view || !view->model() || row >= view->model()->rowCount())
        return QStringLiteral("<no row>");
    return shown(view->model()->index(row, column).data(), view->locale());
}
} // namespace

class TestListDates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void modelsShowListFormats_data();
    void modelsShowListFormats();
    void staffAndDeductionLists();
    void accountQueryPage();
};

void TestListDates::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
    QVERIFY(KVTestDb::exec("insert into t_staffs(f_id,f_username,f_unamefirstpinyin,f_intime,f_addtime) values "
                           "(7,'Wang','w','2026-12-27 06:28:26','2026-12-27 06:28:26')"));
    QVERIFY(KVTestDb::exec("insert into t_staffdeduct(f_staffid,f_amount,f_time,f_deducttime,f_addtime) values "
                           "(7,100,'2026-12-25','2026-12-26 10:00:00','2026-12-27 06:28:26')"));
    QVERIFY(KVTestDb::exec("insert into t_accounts(f_type,f_amount,f_remark,f_time,f_state) values "
                           "(1,12000,'tea','2026-12-27 06:28:26',0)"));
}

void TestListDates::modelsShowListFormats_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expected");
    QTest::newRow("datetime") << "cast('2026-12-27 06:28:26' as datetime)" << "2026-12-27 06:28:26";
    QTest::newRow("date") << "cast('2026-12-27' as date)" << "2026-12-27";
    QTest::newRow("date of a datetime") << "date('2026-01-05 23:59:59')" << "2026-01-05";
    QTest::newRow("null date") << "cast(null as date)" << "";
    QTest::newRow("text stays") << "'27 Dec'" << "27 Dec";
    QTest::newRow("number stays") << "42" << "42";
}

void TestListDates::modelsShowListFormats()
{
    QFETCH(QString, select);
    QFETCH(QString, expected);
    KVQRowBkclrSqlQueryModel rows;
    QSqlQuery query(KVTestDb::db());
    QVERIFY(query.exec(QStringLiteral("select ") + select));
    rows.setQuery(query);
    QCOMPARE(shown(rows.index(0, 0).data()), expected);

    // The column-colouring model holds values its owner put in, dates among them.
    KVQColBkclrStandardModel columns;
    columns.appendRow(new QStandardItem);
    QVERIFY(rows.query().first());
    columns.setData(columns.index(0, 0), rows.query().value(0));
    QCOMPARE(shown(columns.index(0, 0).data()), expected);
}

void TestListDates::staffAndDeductionLists()
{
    KVSofaStaffListDialog staff;
    staff.queryStaffs(QStringList(), true, true, true);
    QCOMPARE(cell(&staff, 0, 7), QStringLiteral("2026-12-27")); // entry date
    QCOMPARE(cell(&staff, 0, 15), QStringLiteral("2026-12-27 06:28:26"));

    KVSofaBorrowDeductListDialog deducts;
    deducts.queryDeducts(7, true);
    QCOMPARE(cell(&deducts, 0, 1), QStringLiteral("2026-12-25"));
    QCOMPARE(cell(&deducts, 0, 2), QStringLiteral("2026-12-26"));
    QCOMPARE(cell(&deducts, 0, 5), QStringLiteral("2026-12-27 06:28:26"));
}

void TestListDates::accountQueryPage()
{
    KVMessageRecorder boxes;
    KVSofaAccountManageQueryDialog page;
    page.findChild<QDateEdit *>(QStringLiteral("dtStart"))->setDate(QDate(2026, 12, 1));
    page.findChild<QDateEdit *>(QStringLiteral("dtEnd"))->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("btnAccountDetailAllQuery")), Qt::LeftButton);
    auto *table = page.findChild<KVSofaSqlTableQueryDialog *>();
    QVERIFY(table);
    QCOMPARE(cell(table, 0, 0), QStringLiteral("2026-12-27 06:28:26"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

KV_TEST_MAIN(TestListDates)
#include "tst_listdates.moc"
