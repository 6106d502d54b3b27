// The customer picker of the order dialogs: the shared pop-up combo box over the real customer list.
#include "kvsofacustomerlistdialog.h"
#include "kvsofaorders_p.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "kvwidgetpopupcombox.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

class TestCustomerPicker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    void byKeyboard();
};

void TestCustomerPicker::byKeyboard()
{
    // The customer list moves the focus on Up and Down of its own; in the picker typing filters,
    // Down moves through the matches, Enter takes one.
    QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_customers")));
    QVERIFY(KVTestDb::exec(QStringLiteral(
        "insert into t_customers(f_id,f_autonumber,f_name,f_namepinyin,f_tel,f_addtime) values "
        "(1,1,'甲','jia','13800000001',now()),(2,2,'乙','yi','13800000002',now()),(3,3,'丙','bing','13900000003',now())")));
    QDialog owner;
    auto* box = new KVWidgetPopupCombox(&owner);
    auto* layout = new QVBoxLayout(&owner);
    layout->addWidget(box);
    owner.setGeometry(100, 100, 300, 80);
    KVSofaCustomerListDialog* list = KVSofaOrders::attachCustomerPopup(&owner, box);
    list->refreshCustomers();
    owner.show();
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QTest::mouseClick(box, Qt::LeftButton);
    auto* search = list->findChild<QLineEdit*>(QStringLiteral("edtPinYin"));
    QTRY_VERIFY(search->hasFocus());
    QTest::keyClicks(search, QStringLiteral("138"));
    // The newest customer comes first: 乙, then 甲. The first Down lands on the first match.
    auto* table = list->findChild<QTableView*>(QStringLiteral("tableView"));
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 0);
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 1);
    QVERIFY(search->hasFocus());
    QVERIFY(box->isPopupShowing());
    QCOMPARE(box->currentIndex(), -1);
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(!box->isPopupShowing());
    QCOMPARE(box->getCurrentModelData(0).toInt(), 1);
    QCOMPARE(box->currentText(), QStringLiteral("甲 13800000001 "));

    // Opened again, the list loads every customer afresh; the box keeps its customer, and
    // Escape leaves it so after the highlight moved.
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(search->hasFocus());
    QCOMPARE(search->text(), QString());
    QCOMPARE(box->getCurrentModelData(0).toInt(), 1);
    QCOMPARE(box->currentText(), QStringLiteral("甲 13800000001 "));
    QCOMPARE(table->model()->index(table->currentIndex().row(), 0).data().toInt(), 1);
    QTest::keyClick(search, Qt::Key_Up);
    QTest::keyClick(search, Qt::Key_Escape);
    QVERIFY(!box->isPopupShowing());
    QCOMPARE(box->getCurrentModelData(0).toInt(), 1);
    QCOMPARE(box->currentText(), QStringLiteral("甲 13800000001 "));
}

KV_TEST_MAIN(TestCustomerPicker)
#include "tst_customerpicker.moc"
