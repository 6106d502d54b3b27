// The send-out screens driven as a user does, offscreen against the real server: the road from a
// new send-out over its lines, shipping and receipts, with the refusals on the way, and the
// buttons that follow the send-out's state.

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvfootertableview.h"
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvshippingtest.h"
#include "kvsofabackgoodslistdialog.h"
#include "kvsofabackgoodslistforsendoutdialog.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaselectgoodsdialog.h"
#include "kvsofasendoutdetaillistdialog.h"
#include "kvsofasendoutexpressnodialog.h"
#include "kvsofasendoutnewdetaildialog.h"
#include "kvsofasendoutneweditdialog.h"
#include "kvsofasendoutrecvmoneydialog.h"
#include "kvsofasendoutslistdialog.h"
#include "kvsofasendoutsmanagerdialog.h"
#include "kvsofastdgoodsnamesdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "kvwidgetpopupcombox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <functional>

using namespace KVRulesFixture;
using namespace KVShippingTest;

// Finds the widgets by object name, fills and clicks them, and then checks both what the form
// shows and what the tables hold. A modal dialog blocks the click that opens it, so its handler is
// registered before that click, and answers to message boxes are queued beforehand as well.
// Another workstation is played by changing the database while a form is open. Money is stored in
// fen and shown in yuan, so 1234.56 on screen is 123456 in a row.
class TestSendoutDialogs : public QObject {
    Q_OBJECT

    template <typename T> static T *child(QObject *w, const char *name) { return w->findChild<T *>(QLatin1String(name)); }
    static QPushButton *button(QObject *w, const char *name) { return child<QPushButton>(w, name); }
    static QTableView *table(QWidget *list) { return list->findChild<QTableView *>(QStringLiteral("tableView")); }

    // As the user does: a click on the row of the id (column 0) in the drop-down list of the box.
    static bool choose(KVWidgetPopupCombox *box, QWidget *list, int id)
    {
        // The popup is not opened here. The flag puts the box in the state it has after a user
        // opened it, and the row selection below then does the choosing.
        box->setEverPopup(true);
        QTableView *view = table(list);
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            if (view->model()->index(r, 0).data().toInt() == id) {
                view->selectRow(r);
                // The selection runs the form's own handlers at once, and these may refuse the
                // choice and clear the box. The result therefore tells whether the box kept the
                // id, not just whether the row existed.
                return box->getCurrentModelData(0).toInt() == id;
            }
        }
        // The id is not offered by the list, which callers treat as a failure.
        return false;
    }
    // Row of an id on the page now loaded, or -1 if it is not there. The row changes with each
    // query or sort, so it is looked up anew before each use.
    static int rowOf(QTableView *view, int id)
    {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toInt() == id)
                return r;
        return -1;
    }
    // One send-out as comma-separated text in the column order of the query: customer, state, user
    // state, total, received, left. The money is in fen, so "…,3,0,123456789,100050,123356739"
    // reads as 1234567.89 in total, 1000.50 received and 1233567.39 open.
    static QString sendoutRow(int id)
    {
        return KVTestDb::rows(QStringLiteral("select f_customerid,f_state,f_userstate,f_prices,f_moneyreceive,"
                                             "f_moneyleft from t_sendouts where f_id=%1")
                                  .arg(id));
    }
    // The address is what the send-out editor copies into its own address box when this customer
    // is chosen, so tests can tell whose data arrived there.
    static int addCustomerWithAddress(const QString &name, const QString &address)
    {
        const int id = addCustomer(name);
        KVTestDb::exec(QStringLiteral("update t_customers set f_goodsrecvaddress='%1', f_tel='1390' where f_id=%2")
                           .arg(address)
                           .arg(id));
        return id;
    }
    // A send-out in state 1 with f_userstate 1 is the user's unfinished one. An editor shown
    // without setSendoutId picks it up. Customer 0, the default, means none has been chosen yet.
    static int userSendout(int customerId = 0)
    {
        const int id = addSendout(customerId, 1);
        KVTestDb::exec(QStringLiteral("update t_sendouts set f_userstate=1 where f_id=%1").arg(id));
        return id;
    }
    // Describes goods that come from no stock item: both names are typed and neither goods picker
    // is touched. The price is in yuan. The package number stays as it is, so a save asks about
    // zero packages unless the caller sets it.
    static void fillFreeGoods(KVSofaSendOutNewDetailDialog &editor, const QString &type, const QString &name, int number,
        double price)
    {
        child<QComboBox>(&editor, "cmbGoodsTypeName")->setCurrentText(type);
        child<QComboBox>(&editor, "cmbGoodsName")->setCurrentText(name);
        child<QSpinBox>(&editor, "sbNumber")->setValue(number);
        child<QDoubleSpinBox>(&editor, "sbOnePrice")->setValue(price);
    }

    // A line of one finished item and one package, saved through the line form; its id.
    static int lineOfItem(int sendoutId, int customerId, int itemId)
    {
        // The item has to be in stock and belong to the customer, otherwise the picker does not
        // offer it and 0 comes back.
        KVSofaSendOutNewDetailDialog editor;
        editor.setSendoutDetail(sendoutId, 0, customerId);
        if (!choose(child<KVWidgetPopupCombox>(&editor, "cmbOrderDetail"), editor.finishedGoodsList(), itemId))
            return 0;
        // One package keeps the form from asking about a package number of zero, so this helper
        // raises no question in the caller's recorder.
        child<QSpinBox>(&editor, "sbPackageNumber")->setValue(1);
        QTest::mouseClick(button(&editor, "btnSaveDetail"), Qt::LeftButton);
        // The new id is read back from the database, since the form does not hand it out. If the
        // save was refused, coalesce turns the missing row into 0.
        return int(number(QStringLiteral("select coalesce(max(f_id),0) from t_sendoutdetail where f_sendoutid=%1 "
                                         "and f_sendgoodsbackid=%2").arg(sendoutId).arg(itemId)));
    }
    // Acts in the next modal dialog, which must be of the class; a dialog left open by the handler
    // is closed, so that a failure shows in `problem` instead of a hang.
    template <typename Dialog>
    static void inNextModal(QString &problem, const std::function<void(Dialog *)> &handler)
    {
        // Set before anything opens, so the text remains as the failure if no modal dialog comes
        // up at all. The variable is captured by reference and must outlive the click that opens
        // the dialog; the handler is captured by copy.
        problem = QStringLiteral("no %1 opened").arg(QLatin1String(Dialog::staticMetaObject.className()));
        KVOrdersTest::onNextModal([&problem, handler](QWidget *w) {
            auto *dialog = qobject_cast<Dialog *>(w);
            if (!dialog) {
                problem = QStringLiteral("%1 opened instead").arg(QLatin1String(w->metaObject()->className()));
                // The unexpected dialog still has to be closed, because the click that opened it
                // waits for it to finish.
                static_cast<QDialog *>(w)->reject();
                return;
            }
            // The right dialog has opened. A failed QVERIFY inside the handler just leaves the
            // handler, and the check after it still closes the dialog.
            problem.clear();
            handler(dialog);
            if (dialog->isVisible()) {
                problem = QStringLiteral("%1 stayed open").arg(QLatin1String(Dialog::staticMetaObject.className()));
                dialog->reject();
            }
        });
    }
    static QString label(QWidget *w, const char *name) { return child<QLabel>(w, name)->text(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        loginAdmin();
    }
    // Qt runs this before each test function and before each data row, so ids and counts from an
    // earlier case cannot reach the next one.
    void init() { QVERIFY(clearBusinessTables()); }

    void newSendoutGetsNumberAndComesBack()
    {
        KVMessageRecorder boxes;
        // Nobody's unfinished send-out: the editor closes by itself, also from exec().
        {
            KVSofaSendOutNewEditDialog editor;
            QElapsedTimer clock;
            clock.start();
            // There is no send-out to edit, and a dialog that closes itself while being shown
            // could still leave exec() waiting. The result and the time limit together show that
            // the loop ended by itself.
            QCOMPARE(editor.exec(), int(QDialog::Rejected));
            QVERIFY(clock.elapsed() < 3000);
        }
        KVSofaSendOutsListDialog list;
        list.querySendouts(true, true, false);
        QString sendoutNo;
        // The number is read inside the handler because the editor exists just while the click is
        // running.
        KVOrdersTest::onNextModal([&](QWidget *w) {
            sendoutNo = child<QLineEdit>(w, "edtOrderNo")->text();
            QCOMPARE(w->windowTitle(), QStringLiteral("new sendout"));
            static_cast<QDialog *>(w)->reject();
        });
        QTest::mouseClick(button(&list, "btnNewSendOut"), Qt::LeftButton);
        // The number is the current year and month followed by a two-digit counter. The table was
        // empty, so the counter is 01; in March 2031 the number would be 2031-0301.
        QCOMPARE(sendoutNo, KVClock::currentDate().toString(QStringLiteral("yyyy-MM")) + QStringLiteral("01"));
        // The row is there although the editor was rejected: the send-out is created when the
        // button is clicked, not when the form is saved. Customer 0 and user state 1 mark it as
        // unfinished, which the second click below relies on.
        QCOMPARE(KVTestDb::rows("select f_sendoutno,f_customerid,f_state,f_userstate from t_sendouts"),
            sendoutNo + QStringLiteral(",0,1,1"));

        // The second click reopens the same unfinished one.
        QString again;
        KVOrdersTest::onNextModal([&](QWidget *w) {
            again = child<QLineEdit>(w, "edtOrderNo")->text();
            static_cast<QDialog *>(w)->reject();
        });
        QTest::mouseClick(button(&list, "btnNewSendOut"), Qt::LeftButton);
        QCOMPARE(again, sendoutNo);
        QCOMPARE(number("select count(*) from t_sendouts"), 1);
        // The list was queried while empty, so one row also shows that it reads again after the
        // editor closes.
        QCOMPARE(list.findChild<QTableView *>("tableView")->model()->rowCount(), 1);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void customerChosenOrRefused()
    {
        KVMessageRecorder boxes;
        const int busy = addCustomerWithAddress(QStringLiteral("忙客户"), QStringLiteral("北街1号"));
        const int free = addCustomerWithAddress(QStringLiteral("闲客户"), QStringLiteral("南街2号"));
        addSendout(busy, 1); // waits to ship already
        // Has no customer yet and is the user's unfinished send-out, so the editor below loads it
        // when shown.
        const int mine = userSendout();

        KVSofaSendOutNewEditDialog editor;
        editor.show();
        auto *box = child<KVWidgetPopupCombox>(&editor, "cmbCustomer");
        auto *customers = editor.findChild<KVSofaCustomerListDialog *>();
        // Lines belong to a customer's send-out, so they stay locked until one has been accepted.
        QVERIFY(!editor.detailList()->isEnabled());

        // A refusal clears the box again, which makes choose return false. The second half of the
        // condition accepts that outcome, and the exact state is checked right after.
        QVERIFY(choose(box, customers, busy) || box->currentIndex() == -1);
        QCOMPARE(boxes.last().text, QStringLiteral("current customer exist unsend sendout.cannot seleted."));
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(!editor.detailList()->isEnabled());
        // The refusal has to come before the write; a cleared box alone would not prove that.
        QCOMPARE(number(QStringLiteral("select f_customerid from t_sendouts where f_id=%1").arg(mine)), 0);

        boxes.clear();
        // Typed before the customer is chosen, because choosing one writes to the database and
        // reads the form again. The remark must be stored along with the customer and not be lost
        // in that step.
        child<QLineEdit>(&editor, "edtRemark")->setText(QStringLiteral("加急"));
        QVERIFY(choose(box, customers, free));
        // Accepting a customer also sets the user state from 1 to 0, so the send-out no longer
        // counts as unfinished and the next new one gets its own row.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_customerid,f_userstate,f_remark from t_sendouts where f_id=%1").arg(mine)),
            QStringLiteral("%1,0,加急").arg(free));
        QCOMPARE(child<QPlainTextEdit>(&editor, "edtRecvAddress")->toPlainText(), QStringLiteral("南街2号"));
        QVERIFY(editor.detailList()->isEnabled());
        QCOMPARE(editor.detailList()->sendoutId(), mine);

        // Save stores the address; without a customer Save is refused.
        QTest::mouseClick(button(&editor, "btnOK"), Qt::LeftButton);
        QCOMPARE(text(QStringLiteral("select f_recvaddress from t_sendouts where f_id=%1").arg(mine)), QStringLiteral("南街2号"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

        // Loaded by its id, as this send-out is not marked as the user's unfinished one. It has no
        // customer, so Save has to refuse and keep the form open.
        KVSofaSendOutNewEditDialog other;
        other.setSendoutId(addSendout(0, 1));
        other.show();
        QTest::mouseClick(button(&other, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("you must select a customer."));
        QVERIFY(other.isVisible());
    }

    void customerKeptOnceShippedElsewhere()
    {
        KVMessageRecorder boxes;
        const int first = addCustomerWithAddress(QStringLiteral("原客户"), QStringLiteral("东街3号"));
        const int second = addCustomerWithAddress(QStringLiteral("新客户"), QStringLiteral("西街4号"));
        const int sendout = addSendout(first, 1);
        // The line makes this a send-out that can be shipped, as the next step assumes.
        addSendoutLine(sendout, 10000);

        KVSofaSendOutNewEditDialog editor;
        editor.setSendoutId(sendout);
        editor.show();
        auto *box = child<KVWidgetPopupCombox>(&editor, "cmbCustomer");
        QVERIFY(box->isEnabled());
        // Another workstation ships and is paid part of it; this form still offers the customer box.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_sendouts set f_state=3 where f_id=%1").arg(sendout)));
        // The result of choose is ignored on purpose: the choice is expected to fail, and the
        // stored customer is what counts.
        choose(box, editor.findChild<KVSofaCustomerListDialog *>(), second);
        QCOMPARE(number(QStringLiteral("select f_customerid from t_sendouts where f_id=%1").arg(sendout)), first);
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(boxes.last().text, QStringLiteral("the sendout has been sent out; its customer cannot be changed."));
        QCOMPARE(number(QStringLiteral("select f_customerid from t_sendouts where f_id=%1").arg(sendout)), first);

        // Saving what the form shows after that keeps the customer too.
        boxes.clear();
        // After the refusal the box and the database could disagree. Save must not carry a
        // rejected customer into the row by way of the form's other fields.
        QTest::mouseClick(button(&editor, "btnOK"), Qt::LeftButton);
        QCOMPARE(number(QStringLiteral("select f_customerid from t_sendouts where f_id=%1").arg(sendout)), first);
    }

    void lineFromFinishedStock()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("甲"));
        const int item = finishedItem(customer, 123456, QStringLiteral("云朵"));
        finishedItem(addCustomer(QStringLiteral("别人")), 1000); // another customer's piece: not offered
        const int sendout = addSendout(customer, 1);

        KVSofaSendOutNewDetailDialog editor;
        // Line id 0 asks for a new line. The customer decides which finished pieces are offered,
        // so it is passed along with the send-out.
        editor.setSendoutDetail(sendout, 0, customer);
        QCOMPARE(editor.windowTitle(), QStringLiteral("New SendOut Detail"));
        QCOMPARE(table(editor.finishedGoodsList())->model()->rowCount(), 1);
        QVERIFY(choose(child<KVWidgetPopupCombox>(&editor, "cmbOrderDetail"), editor.finishedGoodsList(), item));
        // 1234.56 yuan is offered as 1235 whole yuan; one piece, not editable.
        QCOMPARE(child<QDoubleSpinBox>(&editor, "sbOnePrice")->value(), 1235.0);
        QCOMPARE(child<QSpinBox>(&editor, "sbNumber")->value(), 1);
        QVERIFY(child<QSpinBox>(&editor, "sbNumber")->isReadOnly());
        QVERIFY(!button(&editor, "btnAddGoodsName")->isEnabled());
        QCOMPARE(child<QComboBox>(&editor, "cmbGoodsTypeName")->currentText(), QStringLiteral("云朵"));
        QVERIFY(!child<QLabel>(&editor, "lblSofaWidthDeepth")->text().isEmpty());

        child<QSpinBox>(&editor, "sbPackageNumber")->setValue(2);
        QTest::mouseClick(button(&editor, "btnSaveDetail"), Qt::LeftButton);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The price is stored from the rounded box, 1235 yuan as 123500 fen, and not from the
        // item's own 123456. A comeback flag of 0 tells a finished piece from a returned one.
        QCOMPARE(KVTestDb::rows("select f_sendgoodsbackid,f_oneprice,f_prices,f_number,f_packagenumber,f_comebackgoods,"
                                "f_princessdirection from t_sendoutdetail"),
            QStringLiteral("%1,123500,123500,1,2,0,1").arg(item));
        // links gives the send-out, the line and the in-stock flag of an item. The part from the
        // third field on is the flag, and 0 means the piece is taken.
        QCOMPARE(links(item).section(QLatin1Char(','), 2), QStringLiteral("0"));
        // Saving a line also brings the total of the send-out up to date, without a separate call.
        QCOMPARE(number(QStringLiteral("select f_prices from t_sendouts where f_id=%1").arg(sendout)), 123500);

        // The next new line starts empty and no longer offers the taken piece.
        editor.setSendoutDetail(sendout, 0, customer);
        QCOMPARE(child<KVWidgetPopupCombox>(&editor, "cmbOrderDetail")->currentIndex(), -1);
        // The same form object is used again, so the number, its lock and the choice of the
        // previous line must be cleared by the load.
        QCOMPARE(child<QSpinBox>(&editor, "sbNumber")->value(), 0);
        QVERIFY(!child<QSpinBox>(&editor, "sbNumber")->isReadOnly());
        QCOMPARE(table(editor.finishedGoodsList())->model()->rowCount(), 0);
        child<QCheckBox>(&editor, "chkShowAllCustomerOrder")->setChecked(true);
        // The one row is the other customer's piece. The piece just taken stays out here too,
        // because it is no longer in stock.
        QCOMPARE(table(editor.finishedGoodsList())->model()->rowCount(), 1);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // Both goods pickers of the line form open at the size the form gives them, also after a
    // first opening was closed at once (a second click): not squeezed to a few pixels of list.
    void goodsPickersOpenAtFullSize()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("甲"));
        finishedItem(customer, 100000);
        const int sendout = addSendout(customer, 1);
        KVSofaSendOutNewDetailDialog editor;
        editor.setSendoutDetail(sendout, 0, customer);
        editor.show();
        // The popups are measured as real windows, so the form has to be on screen before the
        // first one opens.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        for (const char *name : { "cmbOrderDetail", "cmbBackGoods" }) {
            auto *box = child<KVWidgetPopupCombox>(&editor, name);
            // The show and hide without any event handling between them stand for a quick second
            // click. The size is then checked on the following opening, which must not inherit one
            // from the interrupted opening.
            box->showPopup();
            box->hidePopup();
            box->showPopup();
            QWidget *popup = box->popupWidget();
            QVERIFY(popup->isVisible());
            // The size may settle just after the popup becomes visible, so it is awaited and not
            // read once.
            QTRY_COMPARE(popup->size(), QSize(600, 500));
            box->hidePopup();
        }
    }

    void freeGoodsMoney()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("乙"));
        const int sendout = addSendout(customer, 1);
        KVSofaSendOutNewDetailDialog editor;
        editor.setSendoutDetail(sendout, 0, customer);
        fillFreeGoods(editor, QStringLiteral("床"), QStringLiteral("1.8米"), 3, 12.3);
        // 3 pieces at 12.3 yuan give 36.9. In the table these become 1230 and 3690 fen, which
        // shows that the conversion loses nothing to binary fractions.
        QCOMPARE(child<QDoubleSpinBox>(&editor, "sbPrices")->value(), 36.9);
        QTest::mouseClick(button(&editor, "btnSaveDetail"), Qt::LeftButton);
        // No answer was queued, and the line is stored all the same, so the recorder's default
        // answer lets both questions pass. Their order is fixed: packages first, then the missing
        // stock item.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.messages().at(0).text, QStringLiteral("package number is zero.continue?"));
        QCOMPARE(boxes.messages().at(1).text, QStringLiteral("not select a order detail or a back goods detail.continue?"));
        // The zeros for the stock item, the style, the width and the comeback flag mark a line of
        // free goods, with no piece to take from stock.
        QCOMPARE(KVTestDb::rows("select f_goodstypename,f_goodsname,f_number,f_oneprice,f_prices,f_sendgoodsbackid,"
                                "f_styleid,f_sofawidth,f_comebackgoods from t_sendoutdetail"),
            QStringLiteral("床,1.8米,3,1230,3690,0,0,0,0"));
    }

    void lineRefusals_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("message");
        // Each row leaves out one required value and keeps the other three valid, so the message
        // can come from that value alone.
        QTest::newRow("no type") << QString() << "x" << 1 << 1.0 << "Goods Type Name cannot empty.";
        QTest::newRow("no name") << "床" << QString() << 1 << 1.0 << "Goods Name cannot empty.";
        QTest::newRow("no number") << "床" << "x" << 0 << 1.0 << "Goods Number cannot zero.";
        QTest::newRow("no price") << "床" << "x" << 1 << 0.0 << "Goods One Price cannot zero.";
    }
    void lineRefusals()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(double, price);
        QFETCH(QString, message);
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("丙"));
        const int sendout = addSendout(customer, 1);
        KVSofaSendOutNewDetailDialog editor;
        editor.setSendoutDetail(sendout, 0, customer);
        fillFreeGoods(editor, type, name, count, price);
        QTest::mouseClick(button(&editor, "btnSaveDetail"), Qt::LeftButton);
        // The package number is zero as well in these cases, so a count of 1 also shows that the
        // required values are checked before any question is asked.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(number("select count(*) from t_sendoutdetail"), 0);
    }

    void returnedGoodsThroughThePicker()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("丁"));
        const int older = returnedItem(customer, 30000, QStringLiteral("旧沙发"));
        const int item = returnedItem(customer, 45050, QStringLiteral("退回沙发"));
        const int sendout = addSendout(customer, 1);
        KVSofaSendOutNewDetailDialog editor;
        editor.setSendoutDetail(sendout, 0, customer);

        // OK without touching the list chooses nothing; a double click on a row chooses it.
        bool plainOkClosed = true;
        // The lambda runs while the button click further down is waiting for the picker. Results
        // are left in the captured variables and checked after the click returns.
        KVOrdersTest::onNextModal([&](QWidget *w) {
            auto *picker = qobject_cast<KVSofaSelectGoodsDialog *>(w);
            QVERIFY(picker);
            QTest::mouseClick(button(picker, "btnOK"), Qt::LeftButton);
            // Recorded here and checked outside, since a failed check inside the handler would
            // leave the picker open.
            plainOkClosed = !picker->isVisible();
            auto *list = picker->findChild<KVSofaBackGoodsListDialog *>();
            // This button wants returned goods, so the picker shows that list and hides the list
            // of finished pieces. The box for items out of stock is hidden as well, as such an
            // item cannot be sent.
            QVERIFY(list->isVisible());
            QVERIFY(!picker->findChild<KVSofaBackGoodsListForSendoutDialog *>()->isVisible());
            QVERIFY(!list->findChild<QCheckBox *>("cbShowDisableGoods")->isVisible());
            QTableView *view = table(list);
            const int row = rowOf(view, older);
            QVERIFY(row >= 0);
            // A mouse event needs the place of a cell on screen. The row is found by the id in
            // column 0, and the place is taken from column 4.
            const QRect cell = view->visualRect(view->model()->index(row, 4));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            // QFAIL leaves just the lambda, so the picker has to be closed first or the outer
            // click would wait for it.
            if (picker->isVisible()) {
                picker->reject();
                QFAIL("the double click did not choose");
            }
        });
        QTest::mouseClick(button(&editor, "btnBackGoodsDlg"), Qt::LeftButton);
        // The flag starts as true, so this check also fails when the handler did not run.
        QVERIFY(!plainOkClosed);
        auto *backBox = child<KVWidgetPopupCombox>(&editor, "cmbBackGoods");
        // The form takes over the picker's choice as if it had been made in the drop-down box, and
        // fills name and price from it: 30000 fen become 300 yuan.
        QCOMPARE(backBox->getCurrentModelData(0).toInt(), older);
        QCOMPARE(child<QComboBox>(&editor, "cmbGoodsName")->currentText(), QStringLiteral("旧沙发三人位"));
        QCOMPARE(child<QDoubleSpinBox>(&editor, "sbOnePrice")->value(), 300.0);

        // The pinned item comes first; the other one is still offered after it.
        QTableView *view = table(editor.returnedGoodsList());
        QCOMPARE(view->model()->index(0, 0).data().toInt(), older);
        QCOMPARE(view->model()->rowCount(), 2);
        // Changing from one returned item to another must replace the price and the names of the
        // first one.
        QVERIFY(choose(backBox, editor.returnedGoodsList(), item));
        QCOMPARE(child<QDoubleSpinBox>(&editor, "sbOnePrice")->value(), 451.0); // 450.50 rounds half up
        // A line holds one stock item at most, so a returned item leaves the box of finished
        // pieces without a choice.
        QCOMPARE(child<KVWidgetPopupCombox>(&editor, "cmbOrderDetail")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(&editor, "cmbGoodsTypeName")->currentText(), QStringLiteral("退货款式"));
        QTest::mouseClick(button(&editor, "btnSaveDetail"), Qt::LeftButton);
        // The comeback flag is 1 for a returned item, and the rounded 451 yuan are stored as 45100
        // fen, not the item's 45050.
        QCOMPARE(KVTestDb::rows("select f_sendgoodsbackid,f_comebackgoods,f_oneprice from t_sendoutdetail"),
            QStringLiteral("%1,1,45100").arg(item));
        QCOMPARE(links(item).section(QLatin1Char(','), 2), QStringLiteral("0"));
        // The first choice was dropped before the save, so the item is still in stock and bound to
        // nothing. Items are taken by Save, not by choosing.
        QCOMPARE(links(older), QStringLiteral("0,0,1"));
    }

    void editingAShippedLine()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("戊"));
        const int item = finishedItem(customer, 20000);
        const int sendout = addSendout(customer, 1);
        const int lineId = lineOfItem(sendout, customer, item);
        QVERIFY(lineId > 0);
        // Storing an express number is what ships the send-out. From here on the goods and the
        // money of its lines are fixed.
        QVERIFY(KVDBGlobal::setSendoutExpressNo(sendout, QStringLiteral("SF1"), KVClock::currentDateTime()));

        KVSofaSendOutNewDetailDialog editor;
        editor.setSendoutDetail(sendout, lineId, customer);
        QCOMPARE(editor.windowTitle(), QStringLiteral("Edit SendOut Detail"));
        // The piece is out of stock because this very line holds it, yet the form has to offer and
        // show it.
        QCOMPARE(child<KVWidgetPopupCombox>(&editor, "cmbOrderDetail")->getCurrentModelData(0).toInt(), item);
        // These widgets decide what was sent and for how much. Remark and package number stay
        // open, as they change neither stock nor money.
        for (const char *name : { "cmbOrderDetail", "cmbBackGoods", "cmbGoodsTypeName", "sbOnePrice", "sbNumber", "btnGoodsDlg" })
            QVERIFY2(!child<QWidget>(&editor, name)->isEnabled(), name);
        QVERIFY(child<QLineEdit>(&editor, "edtRemark")->isEnabled());
        child<QLineEdit>(&editor, "edtRemark")->setText(QStringLiteral("门口签收"));
        child<QSpinBox>(&editor, "sbPackageNumber")->setValue(3);
        QTest::mouseClick(button(&editor, "btnSaveDetail"), Qt::LeftButton);
        // The item and both amounts are as before, so saving the open fields does not disturb the
        // locked ones.
        QCOMPARE(KVTestDb::rows("select f_sendgoodsbackid,f_oneprice,f_prices,f_remark,f_packagenumber from t_sendoutdetail"),
            QStringLiteral("%1,20000,20000,门口签收,3").arg(item));
        // The item still points to this send-out and this line. Saving must not release it and
        // take it again with other ids.
        QCOMPARE(links(item), QStringLiteral("%1,%2,0").arg(sendout).arg(lineId));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void shippedLineKeepsItsFenPrices()
    {
        // Prices to the fen, as older data may carry them: finer than the one-decimal boxes.
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("己二"));
        const int sendout = addSendout(customer, 2);
        const int lineId = addSendoutLine(sendout, 24690);
        // 2 pieces at 123.45 yuan make 246.90. The row is written directly, since the form could
        // not produce such a price.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_sendoutdetail set f_goodstypename='沙发', f_goodsname='旧款', "
                                              "f_number=2, f_oneprice=12345, f_prices=24690, f_packagenumber=1 where f_id=%1")
                                   .arg(lineId)));
        KVDBGlobal::updateSendoutMoney(sendout);

        KVSofaSendOutNewDetailDialog editor;
        editor.setSendoutDetail(sendout, lineId, customer);
        QVERIFY(!child<QWidget>(&editor, "sbOnePrice")->isEnabled());
        child<QLineEdit>(&editor, "edtRemark")->setText(QStringLiteral("轻放"));
        QTest::mouseClick(button(&editor, "btnSaveDetail"), Qt::LeftButton);
        // The boxes cannot hold 123.45, so a save that wrote back what they show would change both
        // amounts. For a shipped line the stored values have to stay.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_number,f_oneprice,f_prices,f_remark from t_sendoutdetail where f_id=%1")
                                    .arg(lineId)),
            QStringLiteral("2,12345,24690,轻放"));
        // The total is worked out from the lines again after a save, so it would give away a
        // rounded line as well.
        QCOMPARE(number(QStringLiteral("select f_prices from t_sendouts where f_id=%1").arg(sendout)), 24690);
    }

    void standardGoodsNames()
    {
        KVMessageRecorder boxes;
        // Names the user added are removed and the system names stay, because the deletion check
        // below needs one of each kind.
        KVTestDb::exec("delete from t_commongoodsnames where f_system=0");
        KVSofaStdGoodsNamesDialog names;
        auto *edit = child<QLineEdit>(&names, "edtName");
        QCOMPARE(edit->maxLength(), 20);
        edit->setText(QStringLiteral(" 茶几 "));
        QTest::mouseClick(button(&names, "btnAdd"), Qt::LeftButton);
        // The highest id is the name just added. It is stored with its blanks, exactly as typed.
        QCOMPARE(text("select f_name from t_commongoodsnames order by f_id desc limit 1"), QStringLiteral(" 茶几 "));
        QVERIFY(edit->text().isEmpty());
        edit->setText(QStringLiteral(" 茶几 "));
        QTest::mouseClick(button(&names, "btnAdd"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("failed to add common goods name.maybe name duplicate."));
        // The refused text stays in the box for correction, while a successful Add empties it.
        QCOMPARE(edit->text(), QStringLiteral(" 茶几 "));

        auto *view = child<QListView>(&names, "listView");
        // The first row is a system name and is refused without a question. The last row is the
        // one added above.
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::mouseClick(button(&names, "btnDelete"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("cannot delete system common goods name."));
        view->setCurrentIndex(view->model()->index(view->model()->rowCount() - 1, 0));
        QTest::mouseClick(button(&names, "btnDelete"), Qt::LeftButton);
        // The double blanks come from the stored name, which has its own at both ends. The
        // question gets the default answer, which deletes.
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure delete common goods name  茶几  ?"));
        QCOMPARE(number("select count(*) from t_commongoodsnames where f_system=0"), 0);
    }

    // The form counted 99 names; another workstation adds the hundredth before Add.
    void goodsNamesFullElsewhere()
    {
        KVMessageRecorder boxes;
        QVERIFY(KVTestDb::exec("delete from t_commongoodsnames where f_system=0"));
        // The number of system names is read and not assumed, so the filling below works with any
        // seed smaller than 99.
        const int seeded = int(number("select count(*) from t_commongoodsnames"));
        // The recursive query takes one step per name. The session limit is raised so that up to
        // 98 steps are not cut short.
        QVERIFY(KVTestDb::exec(QStringLiteral("set session max_recursive_iterations=200")));
        // Adds 99 minus the seeded names: with 10 seeded, n runs from 1 to 89.
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_commongoodsnames(f_name) with recursive s(n) as "
                                              "(select 1 union all select n+1 from s where n<%1) "
                                              "select concat('名',n) from s")
                                   .arg(99 - seeded)));
        KVSofaStdGoodsNamesDialog names;
        QCOMPARE(child<QListView>(&names, "listView")->model()->rowCount(), 99);
        // The open form still believes in 99 names. The limit therefore has to be checked against
        // the table at the moment of Add.
        QVERIFY(otherStationExec(QStringLiteral("insert into t_commongoodsnames(f_name) values('别处')")));
        child<QLineEdit>(&names, "edtName")->setText(QStringLiteral("茶几"));
        QTest::mouseClick(button(&names, "btnAdd"), Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("common goods name cannot more than 100."));
        QCOMPARE(number("select count(*) from t_commongoodsnames"), 100);
        // The refusal also reads the list again, so the user sees the name that filled it.
        QCOMPARE(child<QListView>(&names, "listView")->model()->rowCount(), 100);
        // Removes the filling, so the names do not stay behind for later tests.
        QVERIFY(KVTestDb::exec("delete from t_commongoodsnames where f_system=0"));
    }

    void shippingAndState()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("己"));
        // Has no line, so shipping is refused before the express dialog opens. If that dialog did
        // open, the call below would wait in it.
        const int empty = addSendout(customer, 1);
        KVSofaSendOutsManagerDialog page;
        KVSofaSendOutsListDialog *list = page.sendoutList();
        QTableView *view = table(list);
        view->selectRow(rowOf(view, empty));
        // The slot is called by name through the meta object, which reaches it without a menu and
        // whatever its access level.
        QMetaObject::invokeMethod(list, "onSendOutSendout");
        QCOMPARE(boxes.last().text, QStringLiteral("Cannot sendout sendout.may be have none detail."));

        const int sendout = addSendout(customer, 1);
        addSendoutLine(sendout, 5000);
        // The line was inserted directly, so the total has to be worked out by hand before the
        // list shows it and enables printing.
        KVDBGlobal::updateSendoutMoney(sendout);
        list->querySendouts(false, true, false);
        view->selectRow(rowOf(view, sendout));
        QVERIFY(button(list, "btnCancelSendOut")->isEnabled());
        QVERIFY(button(list, "btnPrintSendOut")->isEnabled());
        // Selecting a row is enough for the page to load that send-out's lines and set their
        // buttons.
        QCOMPARE(page.detailList()->sendoutId(), sendout);
        QVERIFY(button(page.detailList(), "btnAddDetail")->isEnabled());

        boxes.clear();
        KVOrdersTest::onNextModal([&](QWidget *w) {
            auto *express = qobject_cast<KVSofaSendOutExpressNODialog *>(w);
            QVERIFY(express);
            // An empty number is refused and the dialog stays open, so the same dialog can be used
            // for the second attempt.
            QTest::mouseClick(button(express, "btnOK"), Qt::LeftButton);
            QCOMPARE(boxes.last().text, QStringLiteral("Please Input Express No."));
            // 120 characters are cut to 100 in the box itself, and the length read from the table
            // below shows the same 100.
            child<QPlainTextEdit>(express, "edtExpressNO")->setPlainText(QString(120, QLatin1Char('7')));
            QCOMPARE(child<QPlainTextEdit>(express, "edtExpressNO")->toPlainText().size(), 100);
            QTest::mouseClick(button(express, "btnOK"), Qt::LeftButton);
        });
        QMetaObject::invokeMethod(list, "onSendOutSendout");
        // State, number and shipping time are written together, so a shipped send-out has all
        // three.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_state,length(f_expressno),f_expresstime is not null from t_sendouts "
                                               "where f_id=%1").arg(sendout)),
            QStringLiteral("2,100,1"));
        // The list was read again after shipping. The selection has to return to the same
        // send-out, as the buttons and the lines below follow the selected row.
        QCOMPARE(view->model()->index(view->currentIndex().row(), 0).data().toInt(), sendout);
        QVERIFY(!button(list, "btnCancelSendOut")->isEnabled());
        QVERIFY(!button(page.detailList(), "btnAddDetail")->isEnabled());
        QVERIFY(!button(page.detailList(), "btnDeleteDetail")->isEnabled());
        // Uncompleted covers states 1 and 2 here: the empty send-out still waiting and the one
        // just shipped. The button for state 2 counts just the latter.
        QVERIFY(button(list, "btnSendOutState12")->text().startsWith(QStringLiteral("Uncompleted(2)")));
        QCOMPARE(button(list, "btnSendOutState2")->text(), QStringLiteral("Prepare Recv Money(1)"));

        // The state buttons filter; the active one carries the mark.
        QTest::mouseClick(button(list, "btnSendOutState2"), Qt::LeftButton);
        QCOMPARE(view->model()->rowCount(), 1);
        QVERIFY(!button(list, "btnSendOutState2")->icon().isNull());
        QVERIFY(button(list, "btnSendOutState12")->icon().isNull());

        // A cancel of a shipped send-out is refused even when asked for.
        boxes.clear();
        // The button is disabled, so the slot is called directly. The refusal must hold in the
        // slot itself and not rest on the button.
        QMetaObject::invokeMethod(list, "on_btnCancelSendOut_clicked");
        QCOMPARE(boxes.last().text, QStringLiteral("cannot cancel sendout because has send out."));
        QCOMPARE(number(QStringLiteral("select f_state from t_sendouts where f_id=%1").arg(sendout)), 2);
    }

    void cancelFromTheList()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("庚"));
        const int item = finishedItem(customer);
        const int sendout = addSendout(customer, 1);
        {
            // The block ends the form's life before the list is used, so no open form takes part
            // in the cancel.
            KVSofaSendOutNewDetailDialog editor;
            editor.setSendoutDetail(sendout, 0, customer);
            QVERIFY(choose(child<KVWidgetPopupCombox>(&editor, "cmbOrderDetail"), editor.finishedGoodsList(), item));
            QTest::mouseClick(button(&editor, "btnSaveDetail"), Qt::LeftButton);
        }
        KVSofaSendOutsListDialog list;
        list.querySendouts(true, true, false);
        // Applies to the next box alone. The second click has no queued answer and gets the
        // default, which confirms.
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(button(&list, "btnCancelSendOut"), Qt::LeftButton);
        QCOMPARE(number(QStringLiteral("select f_state from t_sendouts where f_id=%1").arg(sendout)), 1);
        QTest::mouseClick(button(&list, "btnCancelSendOut"), Qt::LeftButton);
        QVERIFY(boxes.last().text.startsWith(QStringLiteral("cancel sendout will cancel")));
        QCOMPARE(number(QStringLiteral("select f_state from t_sendouts where f_id=%1").arg(sendout)), 5);
        // Cancelling gives the piece back: no send-out, no line, in stock again.
        QCOMPARE(links(item), QStringLiteral("0,0,1"));
        // Uncompleted send-outs only: the cancelled one leaves the list.
        QCOMPARE(table(&list)->model()->rowCount(), 0);
        // With the last row gone nothing is selected, so the button has no send-out to work on.
        QVERIFY(!button(&list, "btnEditSendOut")->isEnabled());
    }

    void deleteLineFromTheList()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("辛"));
        const int item = finishedItem(customer, 30000);
        const int sendout = addSendout(customer, 1);
        KVSofaSendOutDetailListDialog lines;
        // The lines dialog gets the customer along with the send-out and passes it on to the line
        // form, which offers that customer's pieces.
        lines.setSendout(sendout, customer);
        KVOrdersTest::onNextModal([&](QWidget *w) {
            auto *editor = qobject_cast<KVSofaSendOutNewDetailDialog *>(w);
            QVERIFY(editor);
            QVERIFY(choose(child<KVWidgetPopupCombox>(editor, "cmbOrderDetail"), editor->finishedGoodsList(), item));
            QTest::mouseClick(button(editor, "btnSaveDetail"), Qt::LeftButton);
        });
        // After the save: "continue add?" answered No (after "package number is zero" Yes).
        boxes.answerNext(QMessageBox::Yes);
        // Answers are used up in the order they were queued. A Yes here would open a further line
        // form for which no handler is registered.
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(button(&lines, "btnAddDetail"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("success add sendout detail.continue add?"));
        QCOMPARE(table(&lines)->model()->rowCount(), 1);
        QVERIFY(button(&lines, "btnDeleteDetail")->isEnabled());

        QTest::mouseClick(button(&lines, "btnDeleteDetail"), Qt::LeftButton);
        QVERIFY(boxes.last().text.startsWith(QStringLiteral("are you sure delete sendout detail goods name:")));
        QCOMPARE(number("select count(*) from t_sendoutdetail"), 0);
        // Deleting the line puts the piece back into stock, and the send-out's total falls from
        // 300 yuan to 0 in the same step.
        QCOMPARE(links(item), QStringLiteral("0,0,1"));
        QCOMPARE(number(QStringLiteral("select f_prices from t_sendouts where f_id=%1").arg(sendout)), 0);
        QCOMPARE(table(&lines)->model()->rowCount(), 0);

        // A send-out without customer takes no lines.
        lines.setSendout(addSendout(0, 1), 0);
        // Locking the whole dialog covers adding, deleting and returning at once.
        QVERIFY(!lines.isEnabled());
    }

    void receiptsThroughTheDialog()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("壬"));
        const int sendout = addSendout(customer, 2);
        // 123456789 fen are 1234567.89 yuan, nine significant digits, which is more than the
        // default number formatting keeps.
        addSendoutLine(sendout, 123456789);
        KVDBGlobal::updateSendoutMoney(sendout);

        KVSofaSendoutRecvMoneyDialog dialog;
        dialog.setSendoutId(sendout);
        // Full amounts, never rounded to six digits or shown with an exponent.
        QCOMPARE(child<QLabel>(&dialog, "lblLeftMoney")->text(), QStringLiteral("1234567.89"));
        QCOMPARE(child<QLabel>(&dialog, "lblAdvanceMoneyCount")->text(), QStringLiteral("current customer none advance money left."));
        QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("receive money value cannot zero."));

        auto *recv = child<QDoubleSpinBox>(&dialog, "sbRecvMoney");
        recv->setValue(1000.5);
        QVERIFY(child<QLabel>(&dialog, "lblCustomerRecvToday")->text().contains(QStringLiteral("1000.5")));
        auto *types = child<QComboBox>(&dialog, "cmbPaymentType");
        // The entry is found by its data and not by its position or text. Payment type 8 is drawn
        // from the customer's advance money, which is 0 here, so 1000.5 is refused.
        types->setCurrentIndex(types->findData(8));
        QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("customer current advance money is 0 yuan.less than 1000.5yuan"));
        QCOMPARE(number("select count(*) from t_sendoutrecvmoney"), 0);

        types->setCurrentIndex(types->findData(1));
        // With an ordinary payment type the amount is acceptable and the question comes up. No
        // must leave the receipts table empty.
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure add recv money?"));
        QCOMPARE(number("select count(*) from t_sendoutrecvmoney"), 0);
        // Enter in the amount books it, as OK does.
        dialog.show();
        // The key goes to the amount box, so the test shows that the box hands Enter on to the
        // dialog's booking.
        recv->setFocus();
        QTest::keyClick(recv, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // 123456789 minus 100050 leaves 123356739 fen. A part payment moves the send-out from
        // state 2 to state 3.
        QCOMPARE(sendoutRow(sendout), QStringLiteral("%1,3,0,123456789,100050,123356739").arg(customer));

        // The rest: "Left money" copies the stored amount, "Left Money Free" gives what stays open.
        KVSofaSendoutRecvMoneyDialog second;
        second.setSendoutId(sendout);
        QTest::mouseClick(button(&second, "btnSetLeftMoney"), Qt::LeftButton);
        QCOMPARE(child<QDoubleSpinBox>(&second, "sbRecvMoney")->value(), 1233567.39);
        // Taking 1233567 of the 1233567.39 still owed leaves 0.39 for the second button to put
        // into the free money box.
        child<QDoubleSpinBox>(&second, "sbRecvMoney")->setValue(1233567.0);
        QTest::mouseClick(button(&second, "btnSetLeftMoneyFree"), Qt::LeftButton);
        QCOMPARE(child<QDoubleSpinBox>(&second, "sbFreeMoney")->value(), 0.39);
        QTest::mouseClick(button(&second, "btnOK"), Qt::LeftButton);
        // 100050 plus 123356700 make 123456750 received. The 39 fen given free close the gap to
        // 123456789, so nothing is left and the state becomes 4.
        QCOMPARE(sendoutRow(sendout), QStringLiteral("%1,4,0,123456789,123456750,0").arg(customer));
        QCOMPARE(number(QStringLiteral("select f_moneyfree from t_sendouts where f_id=%1").arg(sendout)), 39);
    }

    void editorButtonsFollowTheState()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("癸"));
        const int sendout = addSendout(customer, 1);
        KVSofaSendOutNewEditDialog editor;
        editor.setSendoutId(sendout);
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("edit sendout"));
        // The send-out has a customer but no line, so there is nothing to ship yet and nothing to
        // be paid.
        QVERIFY(!button(&editor, "btnSendOut")->isEnabled());
        QVERIFY(!button(&editor, "btnReceiveLeftMoney")->isEnabled());
        QVERIFY(child<QWidget>(&editor, "cmbCustomer")->isEnabled());
        QCOMPARE(child<KVWidgetPopupCombox>(&editor, "cmbCustomer")->getCurrentModelData(0).toInt(), customer);

        addSendoutLine(sendout, 100);
        KVDBGlobal::updateSendoutMoney(sendout);
        // The line was written past the form, so it must be told to read again before its buttons
        // can follow.
        editor.RefreshNewSendOut();
        QVERIFY(button(&editor, "btnSendOut")->isEnabled());
        QVERIFY(KVDBGlobal::setSendoutExpressNo(sendout, QStringLiteral("YT9"), KVClock::currentDateTime()));
        editor.RefreshNewSendOut();
        // Shipping turns the form around: money can now be received, while the customer and the
        // address are fixed.
        QVERIFY(button(&editor, "btnReceiveLeftMoney")->isEnabled());
        QVERIFY(!child<QWidget>(&editor, "cmbCustomer")->isEnabled());
        QVERIFY(child<QPlainTextEdit>(&editor, "edtRecvAddress")->isReadOnly());
        QCOMPARE(child<QPlainTextEdit>(&editor, "edtExpressNo")->toPlainText(), QStringLiteral("YT9"));
        QCOMPARE(child<QLabel>(&editor, "lblSendOutPrices")->text(), QStringLiteral("1"));

        KVSofaSendOutNewEditDialog missing;
        // No send-out has this id. The form must not offer to save or print, since there is no row
        // to write to.
        missing.setSendoutId(999999);
        QVERIFY(!button(&missing, "btnOK")->isEnabled());
        QVERIFY(!button(&missing, "btnSavePrint")->isEnabled());
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // The send-out was checked when the express box opened; another workstation cancels or empties
    // it before OK. Nothing is stored, the user is told, and the view shows what is stored now.
    void shippingWhatChangedWhileTheBoxWasOpen_data()
    {
        QTest::addColumn<bool>("fromEditor");
        QTest::addColumn<bool>("cancel");
        // Both ways to ship, from the list and from the editor, are crossed with both changes, as
        // each caller has its own view to bring up to date.
        QTest::newRow("list, cancelled") << false << true;
        QTest::newRow("list, emptied") << false << false;
        QTest::newRow("editor, cancelled") << true << true;
        QTest::newRow("editor, emptied") << true << false;
    }
    void shippingWhatChangedWhileTheBoxWasOpen()
    {
        QFETCH(bool, fromEditor);
        QFETCH(bool, cancel);
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("变"));
        const int sendout = addSendout(customer, 1);
        const int lineId = addSendoutLine(sendout, 5000);
        KVDBGlobal::updateSendoutMoney(sendout);
        // A cancel keeps the line and sets state 5; emptying keeps state 1 and removes the line.
        // Either way the send-out can no longer be shipped.
        const QString change = cancel ? QStringLiteral("update t_sendouts set f_state=5 where f_id=%1").arg(sendout)
                                      : QStringLiteral("delete from t_sendoutdetail where f_id=%1").arg(lineId);
        QString problem;
        inNextModal<KVSofaSendOutExpressNODialog>(problem, [&](KVSofaSendOutExpressNODialog *express) {
            child<QPlainTextEdit>(express, "edtExpressNO")->setPlainText(QStringLiteral("SF 77"));
            // Runs after the caller's own check and before OK, so the check made when the number
            // is stored is the one that has to catch it.
            QVERIFY(otherStationExec(change));
            QTest::mouseClick(button(express, "btnOK"), Qt::LeftButton);
        });

        KVSofaSendOutsListDialog list;
        KVSofaSendOutNewEditDialog editor;
        // The handler registered above waits for whichever path opens the express dialog.
        if (fromEditor) {
            editor.setSendoutId(sendout);
            editor.show();
            QVERIFY(button(&editor, "btnSendOut")->isEnabled());
            QTest::mouseClick(button(&editor, "btnSendOut"), Qt::LeftButton);
        } else {
            list.querySendouts(true, true, false);
            table(&list)->selectRow(rowOf(table(&list), sendout));
            QMetaObject::invokeMethod(&list, "onSendOutSendout");
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // One message in all: the user is told once, not by the dialog and again by its caller.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Cannot sendout sendout.may be have none detail."));
        // The state is what the other workstation left, 5 or 1, with no number and no shipping
        // time. The number typed in the box must leave no trace.
        QCOMPARE(KVTestDb::rows(QStringLiteral("select f_state,ifnull(f_expressno,''),f_expresstime is null from t_sendouts "
                                               "where f_id=%1").arg(sendout)),
            QStringLiteral("%1,,1").arg(cancel ? 5 : 1));
        if (fromEditor) {
            QVERIFY(!button(&editor, "btnSendOut")->isEnabled());
            QVERIFY(child<QPlainTextEdit>(&editor, "edtExpressNo")->toPlainText().isEmpty());
            // A cancelled send-out still has its one line, while an emptied one shows none, so the
            // form has read its lines again as well.
            QCOMPARE(table(editor.detailList())->model()->rowCount(), cancel ? 1 : 0);
        } else {
            QCOMPARE(rowOf(table(&list), sendout) >= 0, !cancel); // a cancelled one leaves the open list
            // The counts on the buttons are refreshed together with the rows: an emptied send-out
            // still waits to ship, a cancelled one does not.
            QCOMPARE(button(&list, "btnSendOutState1")->text(), QStringLiteral("Prepare Send(%1)").arg(cancel ? 0 : 1));
        }
    }

    // The line form was loaded while the send-out waited to ship; another workstation ships it
    // before Save. The line keeps its goods; only remark and package number can still change.
    void lineFormLoadedBeforeShipping()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("早"));
        const int item = finishedItem(customer, 20000);
        const int sendout = addSendout(customer, 1);
        const int lineId = lineOfItem(sendout, customer, item);
        QVERIFY(lineId > 0);
        // The first six columns are what shipping freezes, the last two stay open. The final
        // comparison splits the text at that point.
        const QString lineRow = QStringLiteral("select f_goodstypename,f_goodsname,f_styleid,f_sofawidth,f_sendgoodsbackid,"
                                               "f_prices,ifnull(f_remark,''),f_packagenumber from t_sendoutdetail where f_id=%1")
                                    .arg(lineId);
        const QString stored = KVTestDb::rows(lineRow);
        // Pins the starting values: width 200, the item, 20000 fen, an empty remark and one
        // package. Without this, two equally wrong reads would compare as equal.
        QVERIFY(stored.contains(QStringLiteral(",200,%1,20000,,1").arg(item)));

        KVSofaSendOutNewDetailDialog editor;
        editor.setSendoutDetail(sendout, lineId, customer);
        editor.show();
        auto *goodsName = child<QComboBox>(&editor, "cmbGoodsName");
        QVERIFY(goodsName->isEnabled());
        const QString storedName = goodsName->currentText();
        // Changes to goods and remark are mixed, so the save has both a forbidden and an allowed
        // part.
        goodsName->setCurrentText(QStringLiteral("蓝改款"));
        child<QComboBox>(&editor, "cmbGoodsTypeName")->setCurrentText(QStringLiteral("床"));
        child<QLineEdit>(&editor, "edtRemark")->setText(QStringLiteral("改了"));
        QVERIFY(otherStationExec(QStringLiteral("update t_sendouts set f_state=2, f_expressno='SF 8' where f_id=%1").arg(sendout)));
        QTest::mouseClick(button(&editor, "btnSaveDetail"), Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("the sendout has been sent out; only remark and package number can be changed."));
        // The save is refused as a whole: the remark, which alone would be allowed, is not stored
        // either.
        QCOMPARE(KVTestDb::rows(lineRow), stored);
        // The piece remains bound to the line, so the refused save did not release it on the way.
        QCOMPARE(links(item), QStringLiteral("%1,%2,0").arg(sendout).arg(lineId));
        QVERIFY(editor.isVisible());
        // The form shows the stored line again, locked as for a shipped send-out.
        QVERIFY(!goodsName->isEnabled());
        QCOMPARE(goodsName->currentText(), storedName);

        boxes.clear();
        // The form was loaded again by the refusal and the remark typed earlier is gone, so it is
        // entered anew.
        child<QLineEdit>(&editor, "edtRemark")->setText(QStringLiteral("门口签收"));
        child<QSpinBox>(&editor, "sbPackageNumber")->setValue(2);
        QTest::mouseClick(button(&editor, "btnSaveDetail"), Qt::LeftButton);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // Fields 0 to 5 equal the stored text from before shipping, followed by the new remark and
        // 2 packages.
        QCOMPARE(KVTestDb::rows(lineRow), stored.section(QLatin1Char(','), 0, 5) + QStringLiteral(",门口签收,2"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    // The send-out form as an office worker uses it: lines added, shipped, money received and a
    // line taken back, without closing the form. Its figures and buttons follow each step.
    void editorFollowsLinesReceiptsAndReturns()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("跟"));
        const int sendout = userSendout();
        KVSofaSendOutNewEditDialog editor;
        editor.show(); // the user's unfinished send-out
        QCOMPARE(editor.sendoutId(), sendout);
        QVERIFY(choose(child<KVWidgetPopupCombox>(&editor, "cmbCustomer"), editor.findChild<KVSofaCustomerListDialog *>(),
            customer));
        KVSofaSendOutDetailListDialog *lines = editor.detailList();
        QVERIFY(lines->isEnabled());
        QVERIFY(!button(&editor, "btnSendOut")->isEnabled());

        QString problem;
        // Three lines of 5000, 3000 and 3200 yuan. The different amounts let the last one be found
        // again by its price.
        for (double price : { 5000.0, 3000.0, 3200.0 }) {
            inNextModal<KVSofaSendOutNewDetailDialog>(problem, [&](KVSofaSendOutNewDetailDialog *line) {
                fillFreeGoods(*line, QStringLiteral("沙发"), QStringLiteral("%1款").arg(price), 1, price);
                child<QSpinBox>(line, "sbPackageNumber")->setValue(1);
                QTest::mouseClick(button(line, "btnSaveDetail"), Qt::LeftButton);
            });
            // The package number is 1, so the first question is about the missing stock item and
            // the second about adding another line. The order of the queued answers must match.
            boxes.answerNext(QMessageBox::Yes); // free goods
            boxes.answerNext(QMessageBox::No); // no further line
            QTest::mouseClick(button(lines, "btnAddDetail"), Qt::LeftButton);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        // The labels show the sum of the three lines, 11200, while the form stays open, so each
        // line saved in the embedded list reaches the form around it.
        QCOMPARE(label(&editor, "lblSendOutPrices"), QStringLiteral("11200"));
        QCOMPARE(label(&editor, "lblReceivedMoney"), QStringLiteral("0"));
        QCOMPARE(label(&editor, "lblMoneyLeft"), QStringLiteral("11200"));
        QVERIFY(button(&editor, "btnSendOut")->isEnabled());
        QVERIFY(!button(&editor, "btnReceiveLeftMoney")->isEnabled());

        // Shipped: money can be received at once, without saving and reopening.
        inNextModal<KVSofaSendOutExpressNODialog>(problem, [&](KVSofaSendOutExpressNODialog *express) {
            child<QPlainTextEdit>(express, "edtExpressNO")->setPlainText(QStringLiteral("SF 11200"));
            QTest::mouseClick(button(express, "btnOK"), Qt::LeftButton);
        });
        QTest::mouseClick(button(&editor, "btnSendOut"), Qt::LeftButton);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(number(QStringLiteral("select f_state from t_sendouts where f_id=%1").arg(sendout)), 2);
        QVERIFY(button(&editor, "btnReceiveLeftMoney")->isEnabled());
        QVERIFY(!child<QWidget>(&editor, "cmbCustomer")->isEnabled());

        inNextModal<KVSofaSendoutRecvMoneyDialog>(problem, [&](KVSofaSendoutRecvMoneyDialog *receipt) {
            // The receipt dialog gets the amount still owed from the stored send-out, which must
            // include the three lines just added.
            QCOMPARE(label(receipt, "lblLeftMoney"), QStringLiteral("11200"));
            child<QDoubleSpinBox>(receipt, "sbRecvMoney")->setValue(8000);
            QTest::mouseClick(button(receipt, "btnOK"), Qt::LeftButton);
        });
        QTest::mouseClick(button(&editor, "btnReceiveLeftMoney"), Qt::LeftButton);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(label(&editor, "lblReceivedMoney"), QStringLiteral("8000"));
        // 11200 minus 8000 leaves 3200, exactly the price of the line that is returned next.
        QCOMPARE(label(&editor, "lblMoneyLeft"), QStringLiteral("3200"));

        // The 3200 line comes back against what is still owed: the send-out is complete.
        QTableView *view = table(lines);
        int row = -1;
        // Column 11 holds the line's amount in yuan. The loop keeps the last match, and here just
        // one line costs 3200.
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 11).data().toInt() == 3200)
                row = r;
        QVERIFY(row >= 0);
        view->selectRow(row);
        // The template gets the general QDialog, since this dialog's header is not included here.
        // The exact class is then checked by its name.
        inNextModal<QDialog>(problem, [&](QDialog *back) {
            QCOMPARE(QLatin1String(back->metaObject()->className()), QLatin1String("KVSofaNewBackGoodsDialog"));
            child<QSpinBox>(back, "sbBackNumber")->setValue(1);
            // Nothing is paid back in cash. The whole 3200 is set off against what the customer
            // still owes.
            child<QSpinBox>(back, "sbBackMoney")->setValue(0);
            child<QSpinBox>(back, "sbBackReceivableMoney")->setValue(3200);
            QTest::mouseClick(button(back, "btnOK"), Qt::LeftButton);
        });
        QTest::mouseClick(button(lines, "btnBackGoods"), Qt::LeftButton);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The 3200 set off count as received: 800000 and 320000 fen make 1120000, nothing is left,
        // and the state becomes 4. The total stays at 1120000, because a return does not reduce
        // it.
        QCOMPARE(sendoutRow(sendout), QStringLiteral("%1,4,0,1120000,1120000,0").arg(customer));
        QCOMPARE(label(&editor, "lblReceivedMoney"), QStringLiteral("11200"));
        QCOMPARE(label(&editor, "lblMoneyLeft"), QStringLiteral("0"));
        QVERIFY(!button(&editor, "btnReceiveLeftMoney")->isEnabled());
        QVERIFY(!button(&editor, "btnSendOut")->isEnabled());
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure back goods?"));
    }

    // A form left open while another workstation was paid in full: the button it still offers
    // says why nothing happens, and the form catches up.
    void receiveMoneyOnACompletedSendout()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("晚"));
        const int sendout = addSendout(customer, 2);
        addSendoutLine(sendout, 5000);
        KVDBGlobal::updateSendoutMoney(sendout);
        KVSofaSendOutNewEditDialog editor;
        editor.setSendoutId(sendout);
        editor.show();
        QVERIFY(button(&editor, "btnReceiveLeftMoney")->isEnabled());
        // The row is completed directly and without a receipt, so any receipt found at the end
        // would come from this form.
        QVERIFY(otherStationExec(QStringLiteral("update t_sendouts set f_state=4, f_moneyreceive=5000, f_moneyleft=0 "
                                                "where f_id=%1").arg(sendout)));
        // The button is still enabled from the old state. The click has to read the state again
        // before it opens a receipt dialog, for which no handler is registered here.
        QTest::mouseClick(button(&editor, "btnReceiveLeftMoney"), Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("the sendout is not waiting for payment."));
        // The refusal brings the form up to date, so the button is disabled and the open amount
        // falls from 50 to 0.
        QVERIFY(!button(&editor, "btnReceiveLeftMoney")->isEnabled());
        QCOMPARE(label(&editor, "lblMoneyLeft"), QStringLiteral("0"));
        QCOMPARE(number("select count(*) from t_sendoutrecvmoney"), 0);
    }

    void sendoutListSearchAndSort()
    {
        KVMessageRecorder boxes;
        const int a = addCustomer(QStringLiteral("王家"));
        const int b = addCustomer(QStringLiteral("赵家"));
        KVTestDb::exec(QStringLiteral("update t_customers set f_namepinyin='WJ' where f_id=%1").arg(a));
        const int style = addStyle(QStringLiteral("贵妃椅"));
        KVTestDb::exec(QStringLiteral("update t_sofastyles set f_stylenamepinyin='GFY' where f_id=%1").arg(style));
        const int first = addSendout(a, 1);
        const int second = addSendout(b, 2);
        // Two lines with the same style, so a join over the lines that was not reduced would list
        // this send-out twice.
        addSendoutLine(second, 900);
        addSendoutLine(second, 100);
        KVTestDb::exec(QStringLiteral("update t_sendoutdetail set f_styleid=%1 where f_sendoutid=%2").arg(style).arg(second));
        KVDBGlobal::updateSendoutMoney(second);
        const QString secondNo = text(QStringLiteral("select f_sendoutno from t_sendouts where f_id=%1").arg(second));

        KVSofaSendOutsListDialog list;
        list.querySendouts(true, true, false);
        QTableView *view = table(&list);
        QCOMPARE(view->model()->rowCount(), 2); // one row per send-out whatever its lines
        QCOMPARE(view->model()->index(0, 0).data().toInt(), second);
        // Captures the view and not its model, so each call reads whatever the latest query put
        // there.
        auto ids = [view] {
            QList<int> out;
            for (int r = 0; r < view->model()->rowCount(); ++r)
                out << view->model()->index(r, 0).data().toInt();
            return out;
        };
        auto *search = child<QLineEdit>(&list, "edtPinYin");
        // Typed in small letters against the stored WJ, so the search must ignore case. Changing
        // the text is enough to run it.
        search->setText(QStringLiteral("wj"));
        QCOMPARE(ids(), QList<int> { first });
        // The style belongs to the lines and not to the send-out, so the search has to look
        // through them.
        search->setText(QStringLiteral("gfy"));
        QCOMPARE(ids(), QList<int> { second });
        // Two digits may fit more than one number, so the result just has to contain the send-out.
        search->setText(secondNo.right(2));
        QVERIFY(ids().contains(second));
        search->setText(QStringLiteral("贵妃"));
        QCOMPARE(ids(), QList<int> { second });
        search->setText(QStringLiteral("王"));
        QCOMPARE(ids(), QList<int> { first });
        // The counts ignore the search.
        QCOMPARE(button(&list, "btnSendOutState12")->text(), QStringLiteral("Uncompleted(2)"));
        search->clear();

        // The first send-out has no lines and no amount, the second has 1000 fen, and ascending
        // order puts the first on top.
        view->horizontalHeader()->setSortIndicator(5, Qt::AscendingOrder);
        QCOMPARE(ids(), (QList<int> { first, second }));
        // Both have the same free money, so the order among equals is tested: the newer id comes
        // first.
        view->horizontalHeader()->setSortIndicator(7, Qt::AscendingOrder); // the free money: newest first
        QCOMPARE(ids(), (QList<int> { second, first }));

        // Print needs an amount.
        view->selectRow(1);
        // Row 1 is the send-out without lines after the last sort, so there is no amount to print.
        QVERIFY(!button(&list, "btnPrintSendOut")->isEnabled());
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void stockListSearchAndPaging()
    {
        KVMessageRecorder boxes;
        const int customer = addCustomer(QStringLiteral("搜索客户"));
        KVTestDb::exec(QStringLiteral("update t_customers set f_namepinyin='SSKH', f_tel='13800' where f_id=%1").arg(customer));
        finishedItem(customer, 100, QStringLiteral("大款式"));
        const int other = addCustomer(QStringLiteral("另一个"));
        // 101 returned items fill one page of 100 and leave one for the second. The extra item
        // made after the loop is out of stock and must not be counted at first.
        for (int i = 0; i < 101; ++i)
            returnedItem(other, 100);
        const int taken = returnedItem(other, 100);
        KVTestDb::exec(QStringLiteral("update t_goodsback set f_goodsenable=0, f_reoutid=5 where f_id=%1").arg(taken));

        KVSofaBackGoodsListForSendoutDialog finished;
        finished.queryStockGoods(true, true, false);
        auto *pinyin = child<QLineEdit>(&finished, "edtPinYin");
        // The same box searches the style name, the customer's pinyin in small letters and the
        // start of the phone number. Each must find the one finished piece.
        for (const QString &typed : { QStringLiteral("大款"), QStringLiteral("sskh"), QStringLiteral("138") }) {
            pinyin->setText(typed);
            QCOMPARE(table(&finished)->model()->rowCount(), 1);
        }
        pinyin->setText(QStringLiteral("另一"));
        // This customer has returned items and no finished pieces, so the list stays empty. The
        // label still reads 1/1, because an empty result counts as one page.
        QCOMPARE(table(&finished)->model()->rowCount(), 0);
        QCOMPARE(child<QLabel>(&finished, "lblPageNumber")->text(), QStringLiteral("1/1"));

        KVSofaBackGoodsListDialog returned;
        returned.queryBackGoods(true, true, true);
        QCOMPARE(child<QLabel>(&returned, "lblPageNumber")->text(), QStringLiteral("1/2"));
        QCOMPARE(table(&returned)->model()->rowCount(), 100);
        QTest::mouseClick(button(&returned, "btnNextPage"), Qt::LeftButton);
        QCOMPARE(table(&returned)->model()->rowCount(), 1);
        QVERIFY(!button(&returned, "btnNextPage")->isEnabled());
        // The item out of stock raises the total from 101 to 102. The list stays on page two,
        // which now holds two items.
        child<QCheckBox>(&returned, "cbShowDisableGoods")->setChecked(true);
        QCOMPARE(child<QLabel>(&returned, "lblPageNumber")->text(), QStringLiteral("2/2"));
        QCOMPARE(table(&returned)->model()->rowCount(), 2);

        // A pinned item shows first and once, whatever its state, with the page full besides.
        returned.setPinnedGoodsId(taken);
        // Restricting the list to items in stock would drop the taken one. It still shows, because
        // the pinned item is exempt from that filter.
        returned.setOnlyEnabledGoods(true);
        returned.queryBackGoods(true, true, true);
        QCOMPARE(table(&returned)->model()->index(0, 0).data().toInt(), taken);
        // The pinned row comes on top of a full page: 1 plus 100.
        QCOMPARE(table(&returned)->model()->rowCount(), 101);

        // Escape never closes the list.
        returned.show();
        QTest::keyClick(&returned, Qt::Key_Escape);
        QVERIFY(returned.isVisible());
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }
};

KV_TEST_MAIN(TestSendoutDialogs)
#include "tst_sendoutdialogs.moc"
