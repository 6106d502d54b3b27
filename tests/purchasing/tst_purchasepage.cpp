/*
 * Drives the purchase page, its account list and the payment and remark dialogs through their
 * widgets, then checks the t_purchases rows, the labels and the recorded message boxes. Every test
 * adds its suppliers before it builds a form or list. Amounts are typed in yuan but stored in fen,
 * so 100 in a spin box becomes 10000 in a row, and each booked row also carries the supplier's
 * balance after it. A booking is announced through KVDBGlobal::onPurchaseListRefresh, and the page
 * then shows the new row in its list. Several tests change rows behind an open dialog to prove
 * that the click checks the database again.
 */
#include "kvdbglobal.h"
#include "kvfootertableview.h"
#include "kvorderstest.h"
#include "kvpurchasingtest.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvsofanewpurchasedialog.h"
#include "kvsofapurchaseaccountlistdialog.h"
#include "kvsofapurchasemanagementdialog.h"
#include "kvsofapurchasepaymentdialog.h"
#include "kvsofapurchaseremarkdialog.h"
#include "kvsofasupplierlistdialog.h"
#include "kvsofatypepicker.h"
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
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>

using namespace KVRulesFixture;
using KVPurchasingTest::addPurchaseRow;
using KVPurchasingTest::addSupplier;

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. The static helpers above the slots are not
// slots, so they are never run as tests.
class TestPurchasePage : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    static QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
    // The purchase form, the account list and the payment dialog all name this box cmbSupplier, so
    // one helper serves the three.
    static KVWidgetPopupCombox* supplierBox(QWidget* w)
    {
        return child<KVWidgetPopupCombox>(w, "cmbSupplier");
    }
    static QString pageLabel(QWidget* w) { return child<QLabel>(w, "lblPageNumber")->text(); }
    // Serves the purchase list as well as the supplier lists of the dialogs, since each names its
    // view tableView. The model holds only the loaded page, so rowCount() on it is not the number
    // of matching rows in the database.
    static QAbstractItemModel* rows(QWidget* list) { return child<QTableView>(list, "tableView")->model(); }
    // Selects by the stored type id, not by position. An id the combo does not hold gives
    // findData() -1, and setting index -1 clears the choice instead of keeping the old one.
    static void setPaymentType(QWidget* w, int id)
    {
        auto* types = child<QComboBox>(w, "cmbPaymentType");
        types->setCurrentIndex(types->findData(id));
    }
    // Puts the whole table into one string, columns joined by commas and rows by '|'. The order by
    // f_id makes that string follow the order of booking, without which the comparison could fail
    // at random.
    static QString purchases()
    {
        return KVTestDb::rows(
            QStringLiteral("select f_purchasetypeid,f_recvgoodsname,f_amount,f_payment,"
                           "f_totalmoneyleft,f_paymenttypeid,f_remark from t_purchases order by f_id"));
    }
    // Fills only what a booking requires and leaves goods number and remark alone. The payment
    // type is set after the radio button, because the combo belongs to the paid state and appears
    // there without a choice; with paid false the paymentType argument is ignored. A failed
    // QVERIFY in here marks the test as failed but returns from this helper only, so the caller
    // still runs on.
    static void fillPurchase(KVSofaNewPurchaseDialog& form, int supplierId, int typeId, double yuan,
        bool paid, int paymentType = 1)
    {
        QVERIFY(KVPurchasingTest::chooseSupplier(supplierBox(&form), supplierId));
        QVERIFY(KVPurchasingTest::pickType(child<QComboBox>(&form, "cmbType"), typeId));
        child<QDoubleSpinBox>(&form, "spinBoxAmount")->setValue(yuan);
        child<QRadioButton>(&form, paid ? "rbPayOK" : "rbNotPay")->setChecked(true);
        if (paid)
            setPaymentType(&form, paymentType);
    }
    // Labels without text are skipped, so the result holds just the columns that have a total, in
    // label order. The position in the list is therefore not the column number.
    static QStringList footer(QWidget* list)
    {
        QStringList out;
        for (QLabel* label : child<KVFooterTableView>(list, "tableView")->footerLabels())
            if (!label->text().isEmpty())
                out << label->text();
        return out;
    }

private slots:
    // Runs once before the tests. When it fails QtTest runs none of them, so a missing schema
    // gives one clear error instead of many.
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    // Runs before every test function and every data row, which is why the checks below can count
    // rows from zero.
    void init() { QVERIFY(clearBusinessTables()); }

    // Fills the form one field at a time and clicks after each, so every message must name the
    // first input still missing: supplier, purchase type, amount, payment state, payment type, and
    // last the confirmation. Filling the fields in another order would hide the earlier messages.
    void purchaseFormChecksInOrder()
    {
        KVMessageRecorder boxes;
        const int id = addSupplier(QStringLiteral("海绵厂"));
        KVSofaNewPurchaseDialog form;
        auto* add = button(&form, "btnAddPurchase");
        QVERIFY(!add->isEnabled());
        // The button is still disabled and would swallow a mouse click, so the slot is invoked by
        // name to reach the check behind it.
        QMetaObject::invokeMethod(&form, "on_btnAddPurchase_clicked");
        QCOMPARE(boxes.last().text, QStringLiteral("cannot add purchase,you should select a supplier."));

        QVERIFY(KVPurchasingTest::chooseSupplier(supplierBox(&form), id));
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("select purchase type please."));
        // A type with sub-types is no choice, even when Enter reached it.
        auto* types = child<QComboBox>(&form, "cmbType");
        QVERIFY(KVPurchasingTest::pickType(types, 1));
        // 0 is the picker's value for no usable type, so a parent type ends in the same message as
        // an untouched combo.
        QCOMPARE(form.typePicker()->currentTypeId(), 0);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("select purchase type please."));

        QVERIFY(KVPurchasingTest::pickType(types, 4));
        QCOMPARE(types->currentText(), QStringLiteral("面料"));
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("input purchase amount please."));

        child<QDoubleSpinBox>(&form, "spinBoxAmount")->setValue(0.004); // rounds to 0.00
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("input purchase amount please."));
        child<QDoubleSpinBox>(&form, "spinBoxAmount")->setValue(100);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("select payment state please."));

        auto* label = child<QLabel>(&form, "lblPaymentType");
        // The form is never shown in this test, so isVisible() would be false for every child.
        // isHidden() tells whether the widget itself was hidden explicitly.
        QVERIFY(label->isHidden());
        child<QRadioButton>(&form, "rbPayOK")->setChecked(true);
        QVERIFY(!label->isHidden());
        QVERIFY(!child<QComboBox>(&form, "cmbPaymentType")->isHidden());
        // Nothing is preselected, so the user has to choose how the purchase was paid; the next
        // click relies on that to get its message.
        QCOMPARE(child<QComboBox>(&form, "cmbPaymentType")->currentIndex(), -1);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("select payment type please."));

        setPaymentType(&form, 3);
        // The answer has to be queued before the click, because the question is asked and answered
        // while mouseClick() is still running.
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().title, QStringLiteral("confirm"));
        QCOMPARE(boxes.last().text, QStringLiteral("purchase cannot be modified.are you sure add purchase?"));
        // Answering No writes nothing and keeps the input, so the user can correct the form and
        // click again.
        QCOMPARE(number("select count(*) from t_purchases"), 0);
        QCOMPARE(child<QDoubleSpinBox>(&form, "spinBoxAmount")->value(), 100.0);
        QCOMPARE(supplierBox(&form)->getCurrentModelData(0).toInt(), id);

        child<QRadioButton>(&form, "rbNotPay")->setChecked(true);
        QVERIFY(label->isHidden());
        QVERIFY(child<QComboBox>(&form, "cmbPaymentType")->isHidden());
        // One message for the supplier, two for the type, two for the amount, one each for payment
        // state and payment type, and the question: eight clicks, eight boxes.
        QCOMPARE(boxes.count(), 8);
    }

    // Return in the goods number field must act as one click on the default button, also when the
    // form is nested in a page and a window.
    void enterInAFieldAddsThePurchase()
    {
        KVMessageRecorder boxes;
        const int id = addSupplier(QStringLiteral("海绵厂"));
        // The form as it sits in the main window: inside the page, and the page inside the window.
        QWidget window;
        // The layout makes the page a child of window, which deletes it on leaving the test, so it
        // needs no delete of its own.
        auto* page = new KVSofaPurchaseManagementDialog;
        (new QVBoxLayout(&window))->addWidget(page);
        window.show();
        // Keyboard focus goes to a widget only in the active window. Without this wait the
        // setFocus() below might not take effect before the key is sent.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        KVSofaNewPurchaseDialog* form = page->purchaseForm();
        fillPurchase(*form, id, 4, 100, false);
        QVERIFY(button(form, "btnAddPurchase")->isDefault());
        auto* goodsNo = child<QLineEdit>(form, "edtRecvGoodsNO");
        goodsNo->setFocus();
        goodsNo->setText(QStringLiteral("R-1"));
        boxes.answerNext(QMessageBox::Yes);
        QTest::keyClick(goodsNo, Qt::Key_Return);
        // One box and one row show that Return was handled once; a second handler on the way up
        // the parents would ask or book again.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("purchase cannot be modified.are you sure add purchase?"));
        QCOMPARE(number("select count(*) from t_purchases"), 1);
        QCOMPARE(text("select f_recvgoodsname from t_purchases"), QStringLiteral("R-1"));
    }

    // Books four purchases through the same form object, so the later ones also prove that the
    // reset left nothing behind from the booking before.
    void purchasesStoredAndFormReset()
    {
        KVMessageRecorder boxes;
        const int id = addSupplier(QStringLiteral("五金店"));
        KVSofaNewPurchaseDialog form;
        QSignalSpy refresh(KVDBGlobal::instance(), &KVDBGlobal::onPurchaseListRefresh);
        fillPurchase(form, id, 5, 100, false);
        child<QLineEdit>(&form, "edtRecvGoodsNO")->setText(QStringLiteral("RK-0901"));
        child<QPlainTextEdit>(&form, "edtRemark")->setPlainText(QStringLiteral("o'clock \\ 备注"));
        // No answer is queued, and the recorder then lets the question pass as accepted, so this
        // click books.
        QTest::mouseClick(button(&form, "btnAddPurchase"), Qt::LeftButton);
        QCOMPARE(refresh.count(), 1);
        // 100 yuan unpaid is amount 10000, payment 0, balance 10000 and payment type 0. The quote
        // and the backslash in the remark must come back unchanged, so they may not be read as
        // part of the SQL statement.
        QCOMPARE(purchases(), QStringLiteral("5,RK-0901,10000,0,10000,0,o'clock \\ 备注"));

        // The form is empty again.
        QCOMPARE(supplierBox(&form)->currentIndex(), -1);
        QVERIFY(!button(&form, "btnAddPurchase")->isEnabled());
        QCOMPARE(child<QComboBox>(&form, "cmbType")->currentIndex(), -1);
        QCOMPARE(form.typePicker()->currentTypeId(), 0);
        QCOMPARE(child<QDoubleSpinBox>(&form, "spinBoxAmount")->value(), 0.0);
        QVERIFY(child<QLineEdit>(&form, "edtRecvGoodsNO")->text().isEmpty());
        QVERIFY(child<QPlainTextEdit>(&form, "edtRemark")->toPlainText().isEmpty());
        QVERIFY(!child<QRadioButton>(&form, "rbPayOK")->isChecked());
        QVERIFY(!child<QRadioButton>(&form, "rbNotPay")->isChecked());
        QVERIFY(child<QLabel>(&form, "lblPaymentType")->isHidden());

        // Paid at once, on a top-level type without sub-types: the balance stays.
        fillPurchase(form, id, 2, 100, true, 4);
        QTest::mouseClick(button(&form, "btnAddPurchase"), Qt::LeftButton);
        fillPurchase(form, id, 3, 0.01, false);
        QTest::mouseClick(button(&form, "btnAddPurchase"), Qt::LeftButton);
        fillPurchase(form, id, 3, 1000000, false);
        QTest::mouseClick(button(&form, "btnAddPurchase"), Qt::LeftButton);
        // The first row was compared above and is left out by the subselect. From its balance of
        // 10000 the others go on: 10000 bought and 10000 paid leaves 10000, 0.01 yuan adds 1 and
        // gives 10001, and 1000000 yuan adds 100000000 and gives 100010001.
        QCOMPARE(
            KVTestDb::rows(QStringLiteral("select f_purchasetypeid,f_amount,f_payment,f_totalmoneyleft,"
                                          "f_paymenttypeid from t_purchases where f_id > (select min(f_id) "
                                          "from t_purchases) order by f_id")),
            QStringLiteral("2,10000,10000,10000,4|3,1,0,10001,0|3,100000000,0,100010001,0"));
        QVERIFY2(boxes.count() == 4, qPrintable(boxes.summary())); // the questions
        QCOMPARE(child<QLineEdit>(&form, "edtRecvGoodsNO")->maxLength(), 50);
    }

    // The form still holds a supplier that is gone from the database. The click must find that
    // out, give the same message as for no choice, reload the supplier list and drop the choice,
    // which disables the button again.
    void supplierDeletedAfterItWasPicked()
    {
        KVMessageRecorder boxes;
        const int id = addSupplier(QStringLiteral("将删除"));
        KVSofaNewPurchaseDialog form;
        fillPurchase(form, id, 3, 10, false);
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_suppliers where f_id=%1").arg(id)));
        QTest::mouseClick(button(&form, "btnAddPurchase"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("cannot add purchase,you should select a supplier."));
        QCOMPARE(number("select count(*) from t_purchases"), 0);
        QCOMPARE(rows(form.supplierList())->rowCount(), 0);
        QVERIFY(!button(&form, "btnAddPurchase")->isEnabled());
    }

    // Separates reloading rows from counting pages. The first load shows 1/1 although 300 rows
    // exist, the refresh button counts them as three pages of 100, and a booking brings in its new
    // row but keeps the old page count.
    void pageReloadsTheListWithoutRecount()
    {
        KVMessageRecorder boxes;
        const int id = addSupplier(QStringLiteral("海绵厂"));
        // seq_1_to_300 is a virtual table of MariaDB's sequence engine with one row per number, so
        // a single statement makes 300 purchases. The balance 100*seq ends at 30000 fen, the 300
        // yuan on which the booking below builds.
        QVERIFY(
            KVTestDb::exec(QStringLiteral("insert into t_purchases(f_addtime,f_supplierid,f_amount,f_payment,"
                                          "f_totalmoneyleft) select now(),%1,100,0,100*seq from seq_1_to_300")
                               .arg(id)));
        KVSofaPurchaseManagementDialog page;
        KVSofaPurchaseAccountListDialog* list = page.purchaseList();
        QCOMPARE(pageLabel(list), QStringLiteral("1/1")); // the first load does not count
        QTest::mouseClick(button(list, "btnRefresh"), Qt::LeftButton);
        QCOMPARE(pageLabel(list), QStringLiteral("1/3"));
        KVSofaNewPurchaseDialog* form = page.purchaseForm();
        fillPurchase(*form, id, 3, 7.5, false);
        QTest::mouseClick(button(form, "btnAddPurchase"), Qt::LeftButton);
        // The newest row comes first. 7.5 yuan is 750 fen, and 30000 + 750 = 30750 fen shows as
        // 307.5 in column 6.
        QCOMPARE(rows(list)->index(0, 4).data().toDouble(), 7.5);
        QCOMPARE(rows(list)->index(0, 6).data().toDouble(), 307.5);
        QCOMPARE(pageLabel(list), QStringLiteral("1/3")); // 301 rows, still counted as 300
        QVERIFY2(boxes.count() == 1, qPrintable(boxes.summary()));

        // Escape does not hide the page or its panels.
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Escape rejects and hides a plain QDialog, which would leave an empty place where the
        // page or a panel was. The casts give both entries the same type, since the braces could
        // not otherwise be deduced as one list.
        for (QWidget* target : { static_cast<QWidget*>(child<QDoubleSpinBox>(form, "spinBoxAmount")),
                 static_cast<QWidget*>(child<QLineEdit>(list, "edtPinYin")) }) {
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(page.isVisible() && form->isVisible() && list->isVisible());
        }
        // The purchase types are read again on request.
        QVERIFY(
            KVTestDb::exec(QStringLiteral("insert into t_purchasetype(f_typeid,f_typename,f_parent,f_order) "
                                          "values(50,'胶水',1,50)")));
        // The combo still holds the types read earlier, so the new row is unknown to it until
        // refreshPurchaseTypes() runs.
        QVERIFY(!KVPurchasingTest::pickType(child<QComboBox>(form, "cmbType"), 50));
        page.refreshPurchaseTypes();
        QVERIFY(KVPurchasingTest::pickType(child<QComboBox>(form, "cmbType"), 50));
    }

    // Checks the list without the page around it: paging, the texts and colours of the columns,
    // footer totals, and how the supplier choice and the search text work together.
    void listPagesFiltersColoursAndTotals()
    {
        const int a = addSupplier(QStringLiteral("张三"), QStringLiteral("ZS"), QStringLiteral("13900"));
        const int b = addSupplier(QStringLiteral("李四"), QStringLiteral("LS"), QStringLiteral("137"));
        // Rows 1 to 200 belong to the first supplier and 201 to 250 to the second. Every tenth row
        // is a payment of 50 fen without purchase type, the others are purchases of 150 fen of
        // type 3. The balance is just the row number here, not a running sum, so this data suits
        // display checks only.
        QVERIFY(KVTestDb::exec(QStringLiteral(
            "insert into t_purchases(f_addtime,f_purchasetime,f_supplierid,f_purchasetypeid,"
            "f_recvgoodsname,f_amount,f_payment,f_totalmoneyleft,f_paymenttypeid,f_remark) select "
            "now(),now(),if(seq<=200,%1,%2),if(seq%10=0,0,3),if(seq%10=0,'payment to supplier','RK'),"
            "if(seq%10=0,0,150),if(seq%10=0,50,0),seq,if(seq%10=0,1,0),concat('r',seq) from "
            "seq_1_to_250")
                                   .arg(a)
                                   .arg(b)));
        KVSofaPurchaseAccountListDialog list;
        list.queryPurchases(false, true, true);
        QCOMPARE(pageLabel(&list), QStringLiteral("1/3"));
        QAbstractItemModel* m = rows(&list);
        QCOMPARE(m->columnCount(), 13);
        // Newest first puts row 250 at the top, a payment of the second supplier, which has a
        // payment type but an empty purchase type in column 11. Row 249 below it is a purchase and
        // shows its type there.
        QCOMPARE(m->index(0, 9).data().toString(), QStringLiteral("r250"));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("李四"));
        QCOMPARE(m->index(0, 7).data().toString(), QStringLiteral("现金"));
        QCOMPARE(m->index(0, 8).data().toString(), QStringLiteral("payment to supplier"));
        QVERIFY(m->index(0, 11).data().toString().isEmpty());
        QCOMPARE(m->index(1, 11).data().toString(), QStringLiteral("海绵"));
        QCOMPARE(m->headerData(6, Qt::Horizontal).toString(), QStringLiteral("total money left"));
        auto* table = child<QTableView>(&list, "tableView");
        // Columns 0 and 12 are hidden in the view but remain in the model, so the column numbers
        // in these tests count them too.
        QVERIFY(table->isColumnHidden(0) && table->isColumnHidden(12) && !table->isColumnHidden(11));
        // Payment rows (no purchase amount) in the payment colour, purchases not.
        QCOMPARE(m->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(40, 0, 0));
        QVERIFY(!m->index(1, 2).data(Qt::BackgroundRole).isValid());
        // Page totals: 90 purchases of 1.50 and 10 payments of 0.50.
        QCOMPARE(footer(&list), (QStringList { QStringLiteral("135"), QStringLiteral("5") }));
        QVERIFY(!table->currentIndex().isValid()); // no selection of its own on the first load

        QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
        QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
        QCOMPARE(pageLabel(&list), QStringLiteral("3/3"));
        // Two full pages of 100 leave rows 50 down to 1 for the last page, where the button for
        // the next page has to be disabled.
        QCOMPARE(m->rowCount(), 50);
        QVERIFY(!button(&list, "btnNextPage")->isEnabled());

        // Choosing a supplier returns to page 1.
        QVERIFY(KVPurchasingTest::chooseSupplier(supplierBox(&list), b));
        // The second supplier has 50 rows, which fit on one page; staying on page 3 would show an
        // empty table.
        QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
        QCOMPARE(m->rowCount(), 50);
        // Search text: telephone or pinyin; refresh clears the supplier but keeps the text.
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("139"));
        // Setting the text filters at once, without a button. 139 fits only the first supplier's
        // telephone while the second is still chosen, and both conditions must hold, so no row is
        // left. An empty result still reads 1/1, not 1/0.
        QCOMPARE(m->rowCount(), 0);
        QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
        QTest::mouseClick(button(&list, "btnRefresh"), Qt::LeftButton);
        QCOMPARE(supplierBox(&list)->currentIndex(), -1);
        // With the supplier cleared, the text alone finds the 200 rows of the first supplier,
        // hence two pages.
        QCOMPARE(pageLabel(&list), QStringLiteral("1/2"));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("张三"));
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("李"));
        // The search also matches the supplier's name, not just telephone and pinyin. A search
        // selects the first row, unlike the first load above.
        QCOMPARE(m->rowCount(), 50);
        QCOMPARE(table->currentIndex().row(), 0);
        // The quote must be searched for as plain text. If it ended the SQL string, the or part
        // would be true for every row and the list would be full.
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("x' or '1'='1"));
        QCOMPARE(m->rowCount(), 0);
    }

    // Amounts are in fen and appear in yuan with two decimals, so 12345 becomes 123.45 and 30
    // becomes 0.30. Lines whose value is zero or empty are left out. The payment type comes last
    // and has no line break after it, so only the owed purchase ends in one.
    void remarkDialogLines_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("payment");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("expected");
        // The times are not passed by the test, so they must stay equal to those addPurchaseRow()
        // writes.
        const QString head
            = QStringLiteral("add time:2021-09-01 08:00:00\npurchase or payment time:2021-09-01 "
                             "07:00:00\nsupplier name:海绵厂\n");
        QTest::newRow("owed purchase") << 12345 << 0 << QStringLiteral("RK1")
                                       << head
                + QStringLiteral("purchase amount:123.45\ntotal money left:500.00\npurchase goods name:RK1\n"
                                 "purchase type:海绵\n");
        QTest::newRow("paid purchase of 0.30") << 30 << 30 << QString()
                                               << head
                + QStringLiteral("purchase amount:0.30\npayment amount:0.30\ntotal money left:500.00\n"
                                 "purchase type:海绵\npayment type:微信");
        QTest::newRow("payment") << 0 << 2000 << QStringLiteral("payment to supplier")
                                 << head
                + QStringLiteral("payment amount:20.00\ntotal money left:500.00\npurchase goods name:payment "
                                 "to supplier\npayment type:微信");
    }
    void remarkDialogLines()
    {
        QFETCH(int, amount);
        QFETCH(int, payment);
        QFETCH(QString, goods);
        QFETCH(QString, expected);
        const int id = addSupplier(QStringLiteral("海绵厂"));
        // A purchase gets purchase type 3 and a row with a payment gets payment type 3; otherwise
        // the id is 0 and its line is missing from the text. The balance of 50000 fen is the
        // 500.00 in all three expected texts.
        const int row = addPurchaseRow(id, amount, payment, 50000, amount > 0 ? 3 : 0, payment > 0 ? 3 : 0,
            goods, QStringLiteral("旧备注"));
        KVSofaPurchaseRemarkDialog dialog;
        QVERIFY(dialog.loadPurchase(row));
        QCOMPARE(child<QLabel>(&dialog, "lblAccountInfo")->text(), expected);
        QCOMPARE(dialog.remarkText(), QStringLiteral("旧备注"));
        // An id without a row must be reported by the return value, so that a caller can tell it
        // from a loaded purchase.
        QVERIFY(!dialog.loadPurchase(987654));
    }

    // Edits a remark three times by double click on the list: too long and accepted, cancelled,
    // and refused by the server.
    void remarkEditedByDoubleClick()
    {
        KVMessageRecorder boxes;
        const int id = addSupplier(QStringLiteral("海绵厂"));
        addPurchaseRow(id, 100, 0, 100, 3, 0, QString(), QStringLiteral("旧"));
        KVSofaPurchaseAccountListDialog list;
        list.show();
        // The cell position used for the mouse events is taken from the view's layout, so the list
        // has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.queryPurchases(true, true, true);
        auto* table = child<QTableView>(&list, "tableView");
        auto editRemark = [&](const QString& remark, bool ok) {
            // Has to be registered before the double click, because the modal dialog keeps control
            // inside that event until it is closed, and nothing after it in the test could press
            // its buttons.
            KVOrdersTest::onNextModal([remark, ok](QWidget* w) {
                auto* edit = w->findChild<QPlainTextEdit*>(QStringLiteral("edtRemark"));
                edit->setPlainText(remark);
                QTest::mouseClick(
                    w->findChild<QPushButton*>(QLatin1String(ok ? "btnOK" : "btnCancel")), Qt::LeftButton);
            });
            // The index is fetched anew on each call, since the list may have been reloaded by the
            // edit before.
            const QRect cell = table->visualRect(rows(&list)->index(0, 2));
            // The press of the double click, then the double click itself.
            QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        };
        // 501 characters go in and 500 are stored, so the text is cut to the limit. The list must
        // show the cut text too, which means it was updated after the edit.
        editRemark(QString(501, QLatin1Char('x')), true);
        QCOMPARE(number("select char_length(f_remark) from t_purchases"), 500);
        QCOMPARE(rows(&list)->index(0, 9).data().toString().size(), 500);
        editRemark(QStringLiteral("不要"), false);
        QCOMPARE(number("select char_length(f_remark) from t_purchases"), 500);

        // A failed update shows the database error and keeps the remark.
        QVERIFY(
            KVTestDb::exec(QStringLiteral("create trigger tst_noremark before update on t_purchases for each "
                                          "row signal sqlstate '45000' set message_text = 'remark locked'")));
        editRemark(QStringLiteral("新"), true);
        // Dropped before the checks, because a failed QCOMPARE leaves the test at once and the
        // trigger would stay and refuse later updates.
        QVERIFY(KVTestDb::exec(QStringLiteral("drop trigger tst_noremark")));
        // The single box is the database error, so neither the cut text nor the cancelled edit
        // raised a message.
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains(QStringLiteral("remark locked")), qPrintable(boxes.summary()));
        QCOMPARE(number("select char_length(f_remark) from t_purchases"), 500);
    }

    // Goes through one payment dialog from a supplier with nothing owed to a booked payment of
    // 1000 out of 1234.50 yuan. The balance of the chosen supplier limits the spin box throughout.
    void paymentDialog()
    {
        KVMessageRecorder boxes;
        const int owed = addSupplier(QStringLiteral("欠款商"));
        const int none
            = addSupplier(QStringLiteral("不欠商"), QString(), QString(), 0, QStringLiteral("'2020-01-01'"));
        addPurchaseRow(owed, 123450, 0, 123450);
        KVSofaPurchasePaymentDialog dialog;
        dialog.show();
        auto* add = button(&dialog, "btnAddPayment");
        auto* amount = child<QDoubleSpinBox>(&dialog, "spinBoxAmount");
        auto* left = child<QLabel>(&dialog, "lblAmountLeft");
        QVERIFY(!add->isEnabled());
        // The first payment type is preselected here, unlike in the purchase form, so the message
        // for a missing type can be reached below only by clearing the combo. Type 8 is not
        // offered for payments.
        QCOMPARE(child<QComboBox>(&dialog, "cmbPaymentType")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(&dialog, "cmbPaymentType")->findData(8), -1);

        QVERIFY(KVPurchasingTest::chooseSupplier(supplierBox(&dialog), none));
        QCOMPARE(left->text(), QStringLiteral("current supplier money left:0.00yuan"));
        // The maximum is the supplier's balance of 0, so the spin box cuts 10 down to 0 and the
        // click asks for an amount.
        amount->setValue(10);
        QCOMPARE(amount->value(), 0.0);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("input payment amount please."));

        QVERIFY(KVPurchasingTest::chooseSupplier(supplierBox(&dialog), owed));
        QCOMPARE(left->text(), QStringLiteral("current supplier money left:1234.50yuan"));
        QCOMPARE(amount->maximum(), 1234.5);
        // 123450 fen is a maximum of 1234.50 yuan, and a larger entry is cut to it, so the dialog
        // itself cannot ask for more than the balance it has loaded.
        amount->setValue(5000);
        QCOMPARE(amount->value(), 1234.5);
        supplierBox(&dialog)->setCurrentIndex(-1);
        QVERIFY(!add->isEnabled());
        QVERIFY(left->text().isEmpty());

        QVERIFY(KVPurchasingTest::chooseSupplier(supplierBox(&dialog), owed));
        amount->setValue(1000);
        child<QComboBox>(&dialog, "cmbPaymentType")->setCurrentIndex(-1);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("select payment type please."));
        setPaymentType(&dialog, 2);
        child<QPlainTextEdit>(&dialog, "edtRemark")->setPlainText(QStringLiteral("九月"));
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("payment cannot be modified.are you sure add payment?"));
        // The one row is the purchase added at the start. After No the dialog stays open with
        // nothing booked, so the same input can be sent again.
        QCOMPARE(number("select count(*) from t_purchases"), 1);
        QVERIFY(dialog.isVisible());

        QSignalSpy refresh(KVDBGlobal::instance(), &KVDBGlobal::onPurchaseListRefresh);
        // Without a queued answer the question is accepted this time. A booked payment sends the
        // refresh signal once and closes the dialog.
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(refresh.count(), 1);
        QVERIFY(!dialog.isVisible());
        // A payment is stored with purchase type 0, a fixed goods text and amount 0. 1000 yuan is
        // 100000 fen, and 123450 - 100000 leaves 23450. concat_ws skips null columns, so a null
        // would shorten the string and fail the comparison.
        QCOMPARE(
            text("select concat_ws(',',f_purchasetypeid,f_recvgoodsname,f_amount,f_payment,f_totalmoneyleft,"
                 "f_paymenttypeid,f_remark) from t_purchases order by f_id desc limit 1"),
            QStringLiteral("0,payment to supplier,0,100000,23450,2,九月"));
    }

    // The limit of the spin box is only as fresh as the last choice of supplier. The balance must
    // be checked again on the click, and a refusal must also bring the dialog up to date.
    void paymentRefusedWhenTheBalanceFellMeanwhile()
    {
        KVMessageRecorder boxes;
        const int id = addSupplier(QStringLiteral("欠款商"));
        addPurchaseRow(id, 10000, 0, 10000);
        KVSofaPurchasePaymentDialog dialog;
        dialog.show();
        QVERIFY(KVPurchasingTest::chooseSupplier(supplierBox(&dialog), id));
        // 100 yuan is exactly the balance of 10000 fen loaded with the supplier, so the dialog
        // still accepts it.
        child<QDoubleSpinBox>(&dialog, "spinBoxAmount")->setValue(100);
        // Another workstation pays 80 yuan of it first.
        addPurchaseRow(id, 0, 8000, 2000, 0, 1);
        QTest::mouseClick(button(&dialog, "btnAddPayment"), Qt::LeftButton);
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(boxes.last().text,
            QStringLiteral("payment is more than the money left.current supplier money left:20.00yuan"));
        QCOMPARE(child<QLabel>(&dialog, "lblAmountLeft")->text(),
            QStringLiteral("current supplier money left:20.00yuan"));
        // The new limit of 2000 fen cuts the entered 100 down to 20. The two rows are those added
        // by the test, so the refused payment wrote none.
        QCOMPARE(child<QDoubleSpinBox>(&dialog, "spinBoxAmount")->value(), 20.0);
        QCOMPARE(number("select count(*) from t_purchases"), 2);
        QVERIFY(dialog.isVisible());

        // And then deletes the supplier.
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_purchases")));
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_suppliers")));
        // The dialog still shows the supplier and 20 yuan; only the check on this click finds the
        // supplier gone, then empties the list and disables the button.
        QTest::mouseClick(button(&dialog, "btnAddPayment"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("cannot add payment,you should select a supplier."));
        QCOMPARE(number("select count(*) from t_purchases"), 0);
        QVERIFY(!button(&dialog, "btnAddPayment")->isEnabled());
        QCOMPARE(rows(dialog.supplierList())->rowCount(), 0);
    }
};

// The class has Q_OBJECT and is declared in a .cpp, so the moc output must be included after it
// for the test to link.
KV_TEST_MAIN(TestPurchasePage)
#include "tst_purchasepage.moc"
