/*
 * Follows an order from the empty new-order dialog through its lines, prices and final number to
 * the printout, and checks the refusals and locks met on the way. Values are typed into the
 * dialogs' own widgets and saved, and then the stored rows are compared. Prices are stored in fen
 * and the work number as hundredths, so 1.5 in the box is 150 in the table. Choosing a style fills
 * in the unit price and detail, so tests that need other values set them afterwards. The clock
 * stands at 15 March 2026, 10:00, unless a test moves it, which makes order numbers and insert
 * keys predictable.
 */
#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvorderfixture.h"
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvsofaneworderdialog.h"
#include "kvsofaorderdetaileditdialog.h"
#include "kvsofaorders.h"
#include "kvsofaorderdetaillistdialog.h"
#include "kvsofaorderlistdialog.h"
#include "kvsofaprintbase.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "kvwidgetpopupcombox.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

using namespace KVRulesFixture;

namespace {
// Accepts a null parent, so a lookup inside a widget that was not found gives null again.
template <typename T> T *child(QWidget *w, const char *name)
{
    return w ? w->findChild<T *>(QLatin1String(name)) : nullptr;
}

QPushButton *button(QWidget *w, const char *name)
{
    return child<QPushButton>(w, name);
}

// What the line editor is asked to store.
struct LineInput {
    // 0 leaves the customer box untouched, which is how the test without a customer is made.
    int customerId = 0;
    // The code kept in the combo box's item data, not its index. 0 is not on offer and stands for
    // no direction.
    int direction = 1;
    // How many lines a new entry creates: 3 stores three rows, each with number 1.
    int number = 1;
    QString remark;
};

void fillLineEditor(QWidget *editor, const LineInput &in)
{
    auto *customer = child<KVWidgetPopupCombox>(editor, "cmbOrderCustomer");
    if (in.customerId > 0)
        customer->setCurrentIndex(0, in.customerId);
    auto *direction = child<QComboBox>(editor, "cmbPricessDirection");
    // findData() gives -1 for a code the box does not offer, and index -1 clears the selection.
    direction->setCurrentIndex(direction->findData(in.direction));
    child<QSpinBox>(editor, "sbNumber")->setValue(in.number);
    child<QPlainTextEdit>(editor, "edtRemark")->setPlainText(in.remark);
}

// Fills the new-order dialog as an office user would.
void fillOrder(QWidget *dialog, int styleId, double workNumber)
{
    // The style comes first, because choosing it loads its colours, unit price and detail into the
    // dialog. A single colour is then selected by itself.
    child<KVWidgetPopupCombox>(dialog, "cmbStyle")->setCurrentIndex(0, styleId);
    child<QDoubleSpinBox>(dialog, "sbWorkNumber")->setValue(workNumber);
    child<QLineEdit>(dialog, "edtRemark")->setText(QStringLiteral("rush"));
}
} // namespace

// Tests for the new-order dialog and the line editor. They share the shop and the message
// recorder, which init() renews before each test and each data row.
class TestOrderRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wholeRoad();
    void saveChecks_data();
    void saveChecks();
    void saveTempKeepsEditing();
    void workNumberRebuildsPiecework();
    void styleChangeDropsAdjustments();
    void locks_data();
    void locks();
    void priceDialogWorkNumberSurvivesSave();
    void styleRefusals_data();
    void styleRefusals();
    void colourRemarkPrefix();
    void workPriceLine();
    void lineCountWarningOnce();
    void savePrintAndListPrint();
    void loadsNewestUnfinishedOrder();
    void deletedElsewhereIsRefused();
    void lineEditorChecks_data();
    void lineEditorChecks();
    void enterInALineFieldSaves();
    void failedInsertStoresNothing();
    void directionsFollowFirstLine_data();
    void directionsFollowFirstLine();
    void editLineKeepsCustomer();
    void lineDeletedElsewhereIsRefused();
    void readOnlyLine();
    void insertKeyWaitsAndGivesUp();

private:
    // Returns the id of the stored order. Not a slot, so Qt Test does not take it for a test.
    int newOrder();

    // Answers yes to a question unless answerNext() has set another answer. It lives from init()
    // to cleanup().
    KVMessageRecorder *m_messages = nullptr;
    KVOrderFixture::Shop m_shop;
};

void TestOrderRoad::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVTestDb::writeSettings();
}

// Year and month of this clock go into the final order numbers, so the first one given out in a
// test is 2026-0301.
void TestOrderRoad::init()
{
    QVERIFY(clearBusinessTables());
    // Also done in cleanup(). Repeated here because a trigger stays in the database when a run is
    // broken off.
    KVTestDb::exec(QStringLiteral("drop trigger if exists kv_fail_second"));
    m_shop = KVOrderFixture::makeShop();
    KVOrderFixture::loginAdmin();
    KVClock::setFixedDateTime(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    m_messages = new KVMessageRecorder;
}

void TestOrderRoad::cleanup()
{
    delete m_messages;
    m_messages = nullptr;
    KVClock::reset();
    KVTestDb::exec(QStringLiteral("drop trigger if exists kv_fail_second"));
}

// An unfinished order of the admin, as the order list's New Order makes it.
int TestOrderRoad::newOrder()
{
    // The uuid keeps the temporary numbers apart although the clock stands still, and the leading
    // T marks them as temporary. f_userstate holds the id of the user who is editing the order.
    // now() is the database's time, which KVClock does not change.
    return insert(QStringLiteral("insert into t_orders(f_orderno,f_addtime,f_state,f_userstate,f_worknumber,f_sendtime) "
                                 "values(concat('T', replace(uuid(),'-','')), now(), 1, %1, 0, '2026-03-22 10:00:00')")
                      .arg(KVSofaGlobal::currentUserId()));
}

// One pass through the usual work: New Order, style, first lines, final save. The dialogs are
// modal, so each click that opens one blocks, and the steps inside run from callbacks registered
// beforehand. What they see is collected in seen and compared once everything is closed.
void TestOrderRoad::wholeRoad()
{
    KVSofaOrderListDialog list;
    list.queryOrders(true, true, false);
    QVERIFY(button(&list, "btnNewOrder")->isEnabled());

    QString seen;
    KVOrdersTest::onNextModal([&](QWidget *dialog) {
        seen = QLatin1String(dialog->metaObject()->className());
        fillOrder(dialog, m_shop.styleId, 1.0);
        seen += QLatin1Char('|') + child<QLineEdit>(dialog, "edtOrderNo")->text().left(1);
        seen += QLatin1Char('|') + child<QComboBox>(dialog, "cmbStyleColor")->currentText();
        // The first line: temp save, the style question (Yes), then the line editor.
        KVOrdersTest::onNextModal([&](QWidget *editor) {
            fillLineEditor(editor, { m_shop.customerA, 1, 3, QStringLiteral("first") });
            button(editor, "btnSave")->click();
        });
        QTest::mouseClick(button(dialog, "btnAddDetail"), Qt::LeftButton);
        seen += QLatin1Char('|') + QString::number(child<QTableView>(dialog, "tableView")->model()->rowCount());
        seen += QLatin1Char('|') + QString::number(child<KVWidgetPopupCombox>(dialog, "cmbStyle")->isEnabled());
        // The final save also closes the dialog; until then the click on New Order below does not
        // return.
        QTest::mouseClick(button(dialog, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(button(&list, "btnNewOrder"), Qt::LeftButton);

    // In order: the dialog class, the T of the temporary number, the only colour chosen by itself,
    // three lines from one entry, and a style box that is disabled now that lines exist.
    QCOMPARE(seen, QStringLiteral("KVSofaNewOrderDialog|T|红|3|0"));
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text,
             QStringLiteral("order style info cannot be modified after add detail.are you sure add detail?"));
    // The final save replaces the temporary number, moves the state from 1 to 2 and clears the
    // user's mark. The work number 1.0 is stored as 100, and the total is 3 x 150000 = 450000.
    QCOMPARE(KVTestDb::rows("select f_orderno,f_state,f_userstate,f_worknumber,f_prices,f_oneprice,f_remark "
                            "from t_orders"),
             QStringLiteral("2026-0301,2,0,100,450000,150000,rush"));
    // The comparison with customer A yields 1 for a match, so the expected text does not depend on
    // the ids. The entry of 3 has become three lines of number 1, all with the same remark.
    QCOMPARE(KVTestDb::rows("select f_detailno,f_number,f_customerid=" + QString::number(m_shop.customerA)
                            + ",f_remark from t_orderdetail order by f_detailno"),
             QStringLiteral("2026-0301-01,1,1,first|2026-0301-02,1,1,first|2026-0301-03,1,1,first"));
    // Lines stored by one save share one key other than 0; that is how the new rows can be found
    // again.
    QCOMPARE(number("select count(distinct f_randfornew) from t_orderdetail where f_randfornew<>0"), 1);
    // Three lines with two kinds of work each. At the factor 1.00 the prices stay at the style's
    // 1000 and 2050 fen.
    QCOMPARE(KVTestDb::rows("select f_worktypeid,count(*),min(f_workprice),max(f_workprice) from t_orderdetailwork "
                            "group by f_worktypeid order by f_worktypeid"),
             QStringLiteral("1,3,1000,1000|2,3,2050,2050"));
    // Number 2026-0301 is used up, so the next in sequence is offered.
    QCOMPARE(KVDBGlobal::getCurrentYearNextOrderNo(), QStringLiteral("2026-0302"));
    // The list came back on the editing filter, which the order has now left.
    QCOMPARE(list.stateFilter(), 1);
}

void TestOrderRoad::saveChecks_data()
{
    QTest::addColumn<bool>("style");
    QTest::addColumn<bool>("colour");
    QTest::addColumn<double>("workNumber");
    QTest::addColumn<int>("onePrice");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("final");
    QTest::addColumn<QString>("message");
    // Each row leaves out one thing and keeps the rest valid, so the message belongs to that one
    // check.
    QTest::newRow("no style") << false << true << 1.0 << 10 << "d" << false << "please select a sofa style.";
    QTest::newRow("no colour") << true << false << 1.0 << 10 << "d" << false << "please select a sofa style color.";
    QTest::newRow("work number 0") << true << true << 0.0 << 10 << "d" << false
                                   << "please input sofa order detail work order number.";
    QTest::newRow("unit price 0") << true << true << 1.0 << 0 << "d" << false << "sofa one price must more than zero.";
    QTest::newRow("empty detail") << true << true << 1.0 << 10 << "" << false << "sofa detail cannot be empty.";
    // Only the final save asks for lines; a temporary save of an order without them is allowed, as
    // saveTempKeepsEditing() shows.
    QTest::newRow("final without lines") << true << true << 1.0 << 10 << "d" << true << "sofa detail list cannot be empty.";
}

void TestOrderRoad::saveChecks()
{
    QFETCH(bool, style);
    QFETCH(bool, colour);
    QFETCH(double, workNumber);
    QFETCH(int, onePrice);
    QFETCH(QString, detail);
    QFETCH(bool, final);
    QFETCH(QString, message);
    addStyleColor(m_shop.styleId, QStringLiteral("蓝")); // two colours: none is chosen by itself
    const int orderId = newOrder();
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(orderId);
    if (style)
        child<KVWidgetPopupCombox>(&dialog, "cmbStyle")->setCurrentIndex(0, m_shop.styleId);
    if (colour)
        child<QComboBox>(&dialog, "cmbStyleColor")->setCurrentIndex(0);
    // These come after the style, which would otherwise replace the price and the detail with its
    // own.
    child<QDoubleSpinBox>(&dialog, "sbWorkNumber")->setValue(workNumber);
    child<QSpinBox>(&dialog, "sbOnePrice")->setValue(onePrice);
    child<QPlainTextEdit>(&dialog, "edtDetail")->setPlainText(detail);
    // Drops anything recorded while the fields were being filled, so that the count below belongs
    // to the save.
    m_messages->clear();
    QVERIFY(!dialog.saveOrder(final));
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("tip"));
    QCOMPARE(m_messages->last().text, message);
    // A refused save must leave the row as newOrder() made it, including the fields that were
    // valid.
    QCOMPARE(KVTestDb::rows(QStringLiteral("select f_styleid,f_worknumber,f_state from t_orders where f_id=%1").arg(orderId)),
             QStringLiteral("0,0,1"));
}

void TestOrderRoad::saveTempKeepsEditing()
{
    const int orderId = newOrder();
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(orderId);
    fillOrder(&dialog, m_shop.styleId, 0.1);
    // An empty structure text is a matter for a question, not a refusal: No stops the save, Yes
    // lets it through.
    child<QLineEdit>(&dialog, "edtStructureInfo")->clear();
    // Holds for one question; the second save gets the recorder's usual yes.
    m_messages->answerNext(QMessageBox::No);
    QVERIFY(!dialog.saveOrder(false)); // the empty-structure question, answered No
    QCOMPARE(m_messages->last().text, QStringLiteral("StructureInfo is Empty.are you sure continue?"));
    QVERIFY(dialog.saveOrder(false)); // Yes
    const int user = KVSofaGlobal::currentUserId();
    // A temporary save stores the data but keeps state 1 and the user's id, so the order stays
    // unfinished. The work number 0.1 becomes 10.
    QCOMPARE(KVTestDb::rows(QStringLiteral("select f_state,f_userstate,f_worknumber,f_styleid,f_stylecolorid from t_orders "
                                           "where f_id=%1").arg(orderId)),
             QStringLiteral("1,%1,10,%2,%3").arg(user).arg(m_shop.styleId).arg(m_shop.colorId));
    QVERIFY(number("select f_orderno like 'T%' from t_orders") == 1);
    // The dialog is not shown in this test, so isVisible() would be false for any button.
    // isVisibleTo() asks whether the button would appear together with the dialog.
    QVERIFY(button(&dialog, "btnSaveTemp")->isVisibleTo(&dialog));
}

// Piecework prices are the style's prices times the work number, so a new work number has to reach
// the stored piecework rows of an order already in progress.
void TestOrderRoad::workNumberRebuildsPiecework()
{
    const int orderId = addOrder(m_shop.styleId, m_shop.colorId, 2, 100, 150000, QStringLiteral("2026-0305"));
    // Detail and structure are filled in so that the saves below are neither refused nor
    // interrupted by a question.
    KVTestDb::exec(QStringLiteral("update t_orders set f_detail='d', f_structureinfo='s' where f_id=%1").arg(orderId));
    const int line = addLine(orderId, m_shop.customerA);
    KVDBGlobal::rebuildDetailPieceWorks(line);
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(orderId);
    // Another field changed: the piecework stays as it was.
    child<QLineEdit>(&dialog, "edtRemark")->setText(QStringLiteral("x"));
    QVERIFY(dialog.saveOrder(true));
    QCOMPARE(KVTestDb::rows("select f_orderno,f_state from t_orders"), QStringLiteral("2026-0305,2"));
    QCOMPARE(number("select sum(f_workprice) from t_orderdetailwork"), 3050);
    child<QDoubleSpinBox>(&dialog, "sbWorkNumber")->setValue(1.5);
    QVERIFY(dialog.saveOrder(true));
    QCOMPARE(number("select f_worknumber from t_orders"), 150);
    // 1000 x 1.5 = 1500 and 2050 x 1.5 = 3075.
    QCOMPARE(KVTestDb::rows("select f_workprice from t_orderdetailwork order by f_worktypeid"), QStringLiteral("1500|3075"));
    QCOMPARE(number("select count(*) from t_orderno"), 0); // an order in progress keeps its number
}

// Adjustments are stored per kind of work of the order's style. They survive a save with the same
// style and are dropped when another style is saved.
void TestOrderRoad::styleChangeDropsAdjustments()
{
    const int other = insert(QStringLiteral("insert into t_sofastyles(f_stylename,f_oneprice,f_addtime,f_detail) "
                                            "values('沙发B',100000,now(),'b')"));
    // A style needs a colour and at least 100 fen of work to be selectable, so both are added
    // before it is chosen.
    addStyleColor(other, QStringLiteral("白"));
    addStyleWork(other, 3, 500);
    const int orderId = newOrder();
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(orderId);
    fillOrder(&dialog, m_shop.styleId, 1.0);
    // Stores the first style, so that the later saves have one to compare with.
    QVERIFY(dialog.saveOrder(false));
    KVTestDb::exec(QStringLiteral("insert into t_orderworkadjust(f_orderid,f_worktypeid,f_priceadjust) values(%1,1,300)")
                       .arg(orderId));
    QVERIFY(dialog.saveOrder(false)); // same style: kept
    QCOMPARE(number("select count(*) from t_orderworkadjust"), 1);
    child<KVWidgetPopupCombox>(&dialog, "cmbStyle")->setCurrentIndex(0, other);
    QVERIFY(dialog.saveOrder(false));
    QCOMPARE(number("select count(*) from t_orderworkadjust"), 0);
    QCOMPARE(number("select f_styleid from t_orders"), other);
}

void TestOrderRoad::locks_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("line");
    QTest::addColumn<bool>("work");
    // style box, colour and sizes, texts and work number, unit price, temp save
    QTest::addColumn<QString>("open");
    // An order being edited is open throughout; its first line closes the style box alone, because
    // the lines were made for that style.
    QTest::newRow("editing, no lines") << 1 << false << false << "11111";
    QTest::newRow("editing with a line") << 1 << true << false << "01111";
    // Once work is done, the colour, sizes, texts and work number are closed, but the unit price
    // can still be changed.
    QTest::newRow("in progress, work done") << 3 << true << true << "00010";
    // Cancelled orders keep colour, sizes and texts open, while style, price and the temporary
    // save are closed.
    QTest::newRow("cancelled") << 5 << true << false << "01100";
}

void TestOrderRoad::locks()
{
    QFETCH(int, state);
    QFETCH(bool, line);
    QFETCH(bool, work);
    QFETCH(QString, open);
    const int orderId = addOrder(m_shop.styleId, m_shop.colorId, state, 100, 150000, QStringLiteral("2026-0311"));
    if (line) {
        const int detail = addLine(orderId, m_shop.customerA);
        // Work on a line is recognised by f_workcomplete, so no piecework row is needed here.
        if (work)
            KVTestDb::exec(QStringLiteral("update t_orderdetail set f_workcomplete=1 where f_id=%1").arg(detail));
    }
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(orderId);
    QString got;
    got += child<KVWidgetPopupCombox>(&dialog, "cmbStyle")->isEnabled() ? '1' : '0';
    // Several widgets share one digit, which is 1 only when all of them are open. Text fields are
    // locked by making them read-only, the others by disabling them.
    const bool sizes = child<QComboBox>(&dialog, "cmbStyleColor")->isEnabled()
        && child<QSpinBox>(&dialog, "sbSofaWidth")->isEnabled() && child<QSpinBox>(&dialog, "sbSofaDeepth")->isEnabled();
    got += sizes ? '1' : '0';
    const bool texts = !child<QLineEdit>(&dialog, "edtColor")->isReadOnly()
        && !child<QDoubleSpinBox>(&dialog, "sbWorkNumber")->isReadOnly()
        && !child<QPlainTextEdit>(&dialog, "edtDetail")->isReadOnly()
        && !child<QLineEdit>(&dialog, "edtStructureInfo")->isReadOnly();
    got += texts ? '1' : '0';
    got += child<QSpinBox>(&dialog, "sbOnePrice")->isEnabled() ? '1' : '0';
    got += button(&dialog, "btnSaveTemp")->isVisibleTo(&dialog) ? '1' : '0';
    QCOMPARE(got, open);
}

// The price dialog sets a work number of its own. The order dialog has to take it over, otherwise
// its next save would put the old 1.0 back.
void TestOrderRoad::priceDialogWorkNumberSurvivesSave()
{
    const int orderId = addOrder(m_shop.styleId, m_shop.colorId, 2, 100, 150000, QStringLiteral("2026-0306"));
    KVTestDb::exec(QStringLiteral("update t_orders set f_detail='d', f_structureinfo='s' where f_id=%1").arg(orderId));
    KVDBGlobal::rebuildDetailPieceWorks(addLine(orderId, m_shop.customerA));
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(orderId);
    QString opened;
    KVOrdersTest::onNextModal([&](QWidget *prices) {
        opened = QLatin1String(prices->metaObject()->className());
        child<QDoubleSpinBox>(prices, "sbNewPercent")->setValue(1.5);
        button(prices, "btnSetNewPercent")->click();
        // Leaving by reject() does not undo the new percentage, which was applied by the button
        // before.
        static_cast<QDialog *>(prices)->reject();
    });
    QTest::mouseClick(button(&dialog, "btnWorkPriceAdjust"), Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("KVSofaPieceWorkSetDialog"));
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "sbWorkNumber")->value(), 1.5);
    QVERIFY(dialog.saveOrder(true));
    QCOMPARE(number("select f_worknumber from t_orders"), 150);
    QCOMPARE(KVTestDb::rows("select f_workprice from t_orderdetailwork order by f_worktypeid"), QStringLiteral("1500|3075"));
}

void TestOrderRoad::styleRefusals_data()
{
    QTest::addColumn<int>("price");
    QTest::addColumn<bool>("colour");
    QTest::addColumn<QString>("message");
    // The limit is a whole yuan: 99 fen is treated as no work at all, and 100 fen is accepted.
    QTest::newRow("99 fen of work") << 99 << true << "Style Has None WorkType.Cannot Selected.";
    QTest::newRow("no colour") << 100 << false << "Style Has None Color.Cannot Selected.";
    QTest::newRow("one yuan, a colour") << 100 << true << QString();
}

void TestOrderRoad::styleRefusals()
{
    QFETCH(int, price);
    QFETCH(bool, colour);
    QFETCH(QString, message);
    const int style = insert(QStringLiteral("insert into t_sofastyles(f_stylename,f_addtime,f_oneprice) "
                                            "values('沙发C',now(),100)"));
    addStyleWork(style, 1, price);
    if (colour)
        addStyleColor(style, QStringLiteral("灰"));
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(newOrder());
    auto *box = child<KVWidgetPopupCombox>(&dialog, "cmbStyle");
    // Selecting the style below runs the checks by itself, so earlier messages are removed first.
    m_messages->clear();
    box->setCurrentIndex(0, style);
    if (message.isEmpty()) {
        QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
        // Column 0 of the popup's model holds the style's id.
        QCOMPARE(box->getCurrentModelData(0).toInt(), style);
        QCOMPARE(child<QComboBox>(&dialog, "cmbStyleColor")->currentText(), QStringLiteral("灰"));
    } else {
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text, message);
        // A refused style must not stay selected, and its colours must not be offered.
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(child<QComboBox>(&dialog, "cmbStyleColor")->count() == 0);
    }
}

// The dash in front of the colour remark comes with the first character and goes with the last, so
// no lone dash is left behind.
void TestOrderRoad::colourRemarkPrefix()
{
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(newOrder());
    auto *edit = child<QLineEdit>(&dialog, "edtColor");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A);
    QCOMPARE(edit->text(), QStringLiteral("-a"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
}

// The label is worked out from the fields on the screen, so it follows each change without a save.
void TestOrderRoad::workPriceLine()
{
    const int orderId = newOrder();
    // -150 and +20 fen add up to -130, the -1.30 yuan used below. They are stored before
    // setOrderID() so that the dialog loads them, and a single arg() fills both places of %1.
    KVTestDb::exec(QStringLiteral("insert into t_orderworkadjust(f_orderid,f_worktypeid,f_priceadjust) "
                                  "values(%1,1,-150),(%1,2,20)").arg(orderId));
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(orderId);
    fillOrder(&dialog, m_shop.styleId, 1.5);
    // Style yuan 30 (30.50 cut), adjustments -1.30 cut to -1: 30 x 1.5 - 1 = 44.
    QCOMPARE(child<QLabel>(&dialog, "lblWorkSetInfo")->text(), QStringLiteral("style work prices:30,current work prices:44"));
    child<QDoubleSpinBox>(&dialog, "sbWorkNumber")->setValue(1.1);
    // 33 - 1 = 32; the half case: 30 x 0.5 = 15, fine; 30 x 1.05 is not on the one-decimal box.
    QCOMPARE(child<QLabel>(&dialog, "lblWorkSetInfo")->text(), QStringLiteral("style work prices:30,current work prices:32"));
}

void TestOrderRoad::lineCountWarningOnce()
{
    const int orderId = addOrder(m_shop.styleId, m_shop.colorId, 2, 100, 150000, QStringLiteral("2026-0307"));
    KVTestDb::exec(QStringLiteral("update t_orders set f_structureinfo='s' where f_id=%1").arg(orderId));
    // The order has a line, so the save is not stopped by the check for an empty line list.
    KVDBGlobal::rebuildDetailPieceWorks(addLine(orderId, m_shop.customerA));
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(orderId);
    QStringList lines;
    for (int i = 0; i < 18; ++i)
        lines << QStringLiteral("l%1").arg(i);
    child<QPlainTextEdit>(&dialog, "edtDetail")->setPlainText(lines.join('\n'));
    m_messages->clear();
    // 18 lines of detail and the remark make 19: warned once, then printed (the printer is refused here).
    for (int round = 0; round < 2; ++round) {
        // Given again for each round, since each click asks for the printer once.
        KVOrderFixture::answerPrinter(false);
        QTest::mouseClick(button(&dialog, "btnSavePrint"), Qt::LeftButton);
    }
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text,
             QStringLiteral("Order Detail and Remark lines more than 18.may be cause print page exception."));
    // A refused printer must not count as a printout.
    QCOMPARE(number("select f_printcount from t_orders"), 0);
}

void TestOrderRoad::savePrintAndListPrint()
{
    QVERIFY(KVOrderFixture::installOrderTemplate(QStringLiteral(KV_TEST_SOURCE_DIR)));
    // Sends the output to a file, so the test needs no real printer.
    KVSofaPrintBase::setTestPdfOutput(KVTest::appDir() + QStringLiteral("printed.pdf"));
    const int orderId = newOrder();
    KVTestDb::exec(QStringLiteral("update t_orders set f_styleid=%1, f_stylecolorid=%2, f_oneprice=150000, f_worknumber=100, "
                                  "f_detail='d', f_structureinfo='s' where f_id=%3")
                       .arg(m_shop.styleId)
                       .arg(m_shop.colorId)
                       .arg(orderId));
    KVDBGlobal::rebuildDetailPieceWorks(addLine(orderId, m_shop.customerA));
    {
        KVSofaNewOrderDialog dialog;
        dialog.setOrderID(orderId);
        fillOrder(&dialog, m_shop.styleId, 1.0);
        KVOrderFixture::answerPrinter(true);
        QTest::mouseClick(button(&dialog, "btnSavePrint"), Qt::LeftButton);
        // Not one message is expected: the fields are complete and the printer is accepted.
        QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
        // Saved, numbered and printed; the dialog shows the new number and no temp save any more.
        QCOMPARE(child<QLineEdit>(&dialog, "edtOrderNo")->text(), QStringLiteral("2026-0301"));
        QVERIFY(!button(&dialog, "btnSaveTemp")->isVisibleTo(&dialog));
    }
    QCOMPARE(KVTestDb::rows("select f_state,f_printcount from t_orders"), QStringLiteral("2,1"));
    // Each printout adds a row here and raises f_printcount, so the second print below leads to 2
    // in both places.
    QCOMPARE(number("select count(*) from t_ordersprint"), 1);

    KVSofaOrderListDialog list;
    list.queryOrders(true, true, false);
    QVERIFY(button(&list, "btnPrintOrder")->isEnabled());
    KVOrderFixture::answerPrinter(true);
    QTest::mouseClick(button(&list, "btnPrintOrder"), Qt::LeftButton);
    // Column 13 is the print count, and it is refreshed without another query.
    QCOMPARE(child<QTableView>(&list, "tableView")->model()->index(0, 13).data().toInt(), 2);
    QCOMPARE(number("select count(*) from t_ordersprint"), 2);
    // The path is set through a static function and would otherwise stay in force for the tests
    // that follow.
    KVSofaPrintBase::setTestPdfOutput(QString());
}

void TestOrderRoad::loadsNewestUnfinishedOrder()
{
    const int older = newOrder();
    const int newer = newOrder();
    QVERIFY(older > 0 && newer > older);
    {
        KVSofaNewOrderDialog dialog;
        // Id 0 asks the dialog to look for the user's newest unfinished order by itself.
        dialog.setOrderID(0);
        QCOMPARE(dialog.orderId(), newer);
    }
    // Without an unfinished order the dialog closes on its own once it runs.
    KVTestDb::exec(QStringLiteral("update t_orders set f_userstate=0"));
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(0);
    // Keeps the test from hanging: if the dialog stays open, it is accepted after three seconds
    // and the check for Rejected fails.
    QTimer::singleShot(3000, &dialog, &QDialog::accept);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

// Both editors are opened and filled before the order disappears. Their saves must say so and must
// neither bring the order back nor leave lines without an order.
void TestOrderRoad::deletedElsewhereIsRefused()
{
    const int orderId = newOrder();
    KVSofaNewOrderDialog dialog;
    dialog.setOrderID(orderId);
    fillOrder(&dialog, m_shop.styleId, 1.0);
    KVSofaOrderDetailEditDialog editor;
    // Line id 0 means new lines for the order; true as the last argument would open the line with
    // most fields locked.
    editor.setOrderDetail(orderId, 0, false);
    fillLineEditor(&editor, { m_shop.customerA, 1, 2, QString() });
    KVTestDb::exec(QStringLiteral("delete from t_orders where f_id=%1").arg(orderId));
    m_messages->clear();
    QVERIFY(!dialog.saveOrder(false));
    QCOMPARE(m_messages->last().text, QStringLiteral("the order no longer exists, it may have been deleted elsewhere."));
    button(&editor, "btnSave")->click();
    QCOMPARE(m_messages->last().text, QStringLiteral("the order no longer exists, it may have been deleted elsewhere."));
    QCOMPARE(number("select count(*) from t_orderdetail"), 0);
    QCOMPARE(number("select count(*) from t_orders"), 0);
}

void TestOrderRoad::lineEditorChecks_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("message");
    QTest::newRow("no customer") << false << 1 << 1 << "you must select a customer.";
    QTest::newRow("number 0") << true << 0 << 1 << "please input sofa order detail number.";
    // Direction 0 is not in the box, so the helper clears the selection.
    QTest::newRow("no direction") << true << 1 << 0 << "please select a Pricess Direction color.";
}

void TestOrderRoad::lineEditorChecks()
{
    QFETCH(bool, customer);
    QFETCH(int, number);
    QFETCH(int, direction);
    QFETCH(QString, message);
    const int orderId = newOrder();
    KVSofaOrderDetailEditDialog editor;
    editor.setOrderDetail(orderId, 0, false);
    // One entry can create at most 100 lines.
    QCOMPARE(child<QSpinBox>(&editor, "sbNumber")->maximum(), 100);
    fillLineEditor(&editor, { customer ? m_shop.customerA : 0, direction, number, QString() });
    button(&editor, "btnSave")->click();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, message);
    // The local variable number hides the helper of the same name, so the call needs its
    // namespace.
    QCOMPARE(KVRulesFixture::number("select count(*) from t_orderdetail"), 0);
}

void TestOrderRoad::enterInALineFieldSaves()
{
    const int orderId = newOrder();
    KVSofaOrderDetailEditDialog editor;
    editor.setOrderDetail(orderId, 0, false);
    editor.show();
    // The keys below go to focused fields and to the default button, so the window has to be
    // active first.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    fillLineEditor(&editor, { m_shop.customerA, 1, 2, QString() });
    // Return in a dialog presses the default button. If that were Cancel or the button for
    // customers, Return would lose the entry or open something else.
    QVERIFY(button(&editor, "btnSave")->isDefault());
    QVERIFY(!button(&editor, "btnCancel")->isDefault());
    QVERIFY(!button(&editor, "btnAddCustmoer")->isDefault());
    // Enter in the remark starts a new line of it.
    auto *remark = child<QPlainTextEdit>(&editor, "edtRemark");
    remark->setFocus();
    // The text field uses the key itself, so it does not reach the default button.
    QTest::keyClick(remark, Qt::Key_Return);
    QCOMPARE(number("select count(*) from t_orderdetail"), 0);
    QVERIFY(editor.isVisible());
    auto *count = child<QSpinBox>(&editor, "sbNumber");
    count->setFocus();
    // A spin box passes Return on to the dialog, which presses Save: number 2 stores two lines.
    QTest::keyClick(count, Qt::Key_Return);
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(number("select count(*) from t_orderdetail"), 2);
}

// An entry of three lines is all or nothing. The first insert succeeds and the second fails, so
// the first has to be rolled back, and the editor must stay usable for another try.
void TestOrderRoad::failedInsertStoresNothing()
{
    const int orderId = newOrder();
    KVTestDb::exec(QStringLiteral("update t_orders set f_styleid=%1, f_oneprice=1000 where f_id=%2")
                       .arg(m_shop.styleId)
                       .arg(orderId));
    // The second insert of a session that asks for it fails.
    QVERIFY(KVTestDb::exec(QStringLiteral(
        "create trigger kv_fail_second before insert on t_orderdetail for each row begin "
        "if @kvfail is not null then set @kvfail = @kvfail + 1; "
        "if @kvfail = 2 then signal sqlstate '45000' set message_text = 'injected failure'; end if; end if; end")));
    // Works because the dialog writes over the same database session as this helper; another
    // session would see null.
    QVERIFY(KVTestDb::exec(QStringLiteral("set @kvfail = 0")));
    KVSofaOrderDetailEditDialog editor;
    editor.setOrderDetail(orderId, 0, false);
    fillLineEditor(&editor, { m_shop.customerA, 1, 3, QString() });
    button(&editor, "btnSave")->click();
    QCOMPARE(m_messages->count(), 2); // the database error, then "database error:" with the text
    QVERIFY(m_messages->last().text.startsWith(QStringLiteral("database error:")));
    QVERIFY(m_messages->last().text.contains(QStringLiteral("injected failure")));
    QCOMPARE(number("select count(*) from t_orderdetail"), 0);
    QCOMPARE(number("select count(*) from t_orderdetailwork"), 0);
    // The editor was not accepted, so the entry is still in its fields for the second attempt.
    QCOMPARE(editor.result(), int(QDialog::Rejected));

    // Switches the counting off and leaves the trigger in place.
    QVERIFY(KVTestDb::exec(QStringLiteral("set @kvfail = null")));
    // The insert key comes from the time of day, so moving the clock gives the second attempt a
    // key of its own.
    KVClock::setFixedDateTime(QDateTime(QDate(2026, 3, 15), QTime(10, 0, 1)));
    m_messages->clear();
    button(&editor, "btnSave")->click();
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
    // Three lines, two piecework rows for each and a total of 3 x 1000 fen.
    QCOMPARE(number("select count(*) from t_orderdetail"), 3);
    QCOMPARE(number("select count(*) from t_orderdetailwork"), 6);
    QCOMPARE(number("select f_prices from t_orders"), 3000);
    QCOMPARE(editor.result(), int(QDialog::Accepted));
}

void TestOrderRoad::directionsFollowFirstLine_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<int>("chosen");
    // The first line of an order limits the directions of the next ones. 2 leaves 2 and 3 to
    // choose from, so nothing is preselected (-1); 4 leaves only itself, which is chosen at once
    // (index 0). Without a line all five are offered.
    QTest::newRow("left chaise") << 2 << "2,3" << -1;
    QTest::newRow("either side") << 4 << "4" << 0;
    QTest::newRow("no line yet") << 0 << "1,2,3,4,5" << -1;
}

void TestOrderRoad::directionsFollowFirstLine()
{
    QFETCH(int, first);
    QFETCH(QString, offered);
    QFETCH(int, chosen);
    const int orderId = newOrder();
    if (first > 0)
        addLine(orderId, m_shop.customerA, first);
    KVSofaOrderDetailEditDialog editor;
    editor.setOrderDetail(orderId, 0, false);
    auto *box = child<QComboBox>(&editor, "cmbPricessDirection");
    QStringList ids;
    for (int i = 0; i < box->count(); ++i)
        ids << box->itemData(i).toString();
    QCOMPARE(ids.join(','), offered);
    QCOMPARE(box->currentIndex(), chosen);
}

void TestOrderRoad::editLineKeepsCustomer()
{
    const int orderId = addOrder(m_shop.styleId, m_shop.colorId, 2, 100, 1000, QStringLiteral("2026-0309"));
    const int line = addLine(orderId, m_shop.customerB, 3);
    // Gives the line the number 2026-0309-01 that the editor is expected to show.
    KVDBGlobal::renumberOrderDetails(orderId);
    KVSofaOrderDetailEditDialog editor;
    editor.setOrderDetail(orderId, line, false);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Edit Order Detail"));
    QCOMPARE(child<QLineEdit>(&editor, "edtDetailNO")->text(), QStringLiteral("2026-0309-01"));
    // Checked before the save, because a box left empty would either stop the save or lose the
    // customer.
    QCOMPARE(child<KVWidgetPopupCombox>(&editor, "cmbOrderCustomer")->getCurrentModelData(0).toInt(), m_shop.customerB);
    QCOMPARE(child<QComboBox>(&editor, "cmbPricessDirection")->currentData().toInt(), 3);
    // The line has direction 3, so the choice is its pair, 2 and 3.
    QCOMPARE(child<QComboBox>(&editor, "cmbPricessDirection")->count(), 2);
    button(&editor, "btnSave")->click();
    QVERIFY2(m_messages->isEmpty(), qPrintable(m_messages->summary()));
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(KVTestDb::rows(QStringLiteral("select f_customerid,f_princessdirection from t_orderdetail")),
             QStringLiteral("%1,3").arg(m_shop.customerB));
    QCOMPARE(number("select count(*) from t_orderdetailwork"), 2); // rebuilt from the stored line
}

// A line deleted on another workstation while its editor is open: the save says so, writes
// nothing and closes the editor, so that the lines list reloads without it.
void TestOrderRoad::lineDeletedElsewhereIsRefused()
{
    const int orderId = addOrder(m_shop.styleId, m_shop.colorId, 2, 100, 1000, QStringLiteral("2026-0311"));
    const int line = addLine(orderId, m_shop.customerB, 3);
    KVDBGlobal::renumberOrderDetails(orderId);
    KVSofaOrderDetailEditDialog editor;
    editor.setOrderDetail(orderId, line, false);
    child<QPlainTextEdit>(&editor, "edtRemark")->setPlainText(QStringLiteral("late note"));
    m_messages->clear();
    // Stands in for a second workstation and is started before the save. finish() has to succeed,
    // as otherwise the empty tables below would prove nothing.
    KVRulesFixture::OtherStation other(QStringLiteral("delete from t_orderdetail where f_id=%1").arg(line), 300);
    button(&editor, "btnSave")->click();
    QVERIFY(other.finish());
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, QStringLiteral("tip"));
    QCOMPARE(m_messages->last().text,
             QStringLiteral("the order detail no longer exists, it may have been deleted elsewhere."));
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(number("select count(*) from t_orderdetail"), 0);
    // The save must not build piecework for a line that is gone.
    QCOMPARE(number("select count(*) from t_orderdetailwork"), 0);
}

// A line of a complete order is closed for editing from the list, but the editor can be opened
// read-only, and then the remark is still stored.
void TestOrderRoad::readOnlyLine()
{
    const int orderId = addOrder(m_shop.styleId, m_shop.colorId, 4, 100, 1000, QStringLiteral("2026-0310"));
    const int line = addLine(orderId, m_shop.customerA, 1);
    KVSofaOrderDetailListDialog list;
    list.setOrderID(orderId);
    child<QTableView>(&list, "tableView")->selectRow(0);
    QVERIFY(!button(&list, "btnEditDetail")->isEnabled()); // complete orders are not edited from the list
    KVSofaOrderDetailEditDialog editor;
    editor.setOrderDetail(orderId, line, true);
    QVERIFY(!child<KVWidgetPopupCombox>(&editor, "cmbOrderCustomer")->isEnabled());
    QVERIFY(!child<QComboBox>(&editor, "cmbPricessDirection")->isEnabled());
    QVERIFY(!button(&editor, "btnAddCustmoer")->isEnabled());
    // The number field is read-only and not disabled like the boxes above, so isEnabled() would
    // not show the lock.
    QVERIFY(child<QSpinBox>(&editor, "sbNumber")->isReadOnly());
    QVERIFY(!child<QPlainTextEdit>(&editor, "edtRemark")->isReadOnly());
    child<QPlainTextEdit>(&editor, "edtRemark")->setPlainText(QStringLiteral("late note"));
    button(&editor, "btnSave")->click();
    QCOMPARE(KVRulesFixture::text("select f_remark from t_orderdetail"), QStringLiteral("late note"));
}

void TestOrderRoad::insertKeyWaitsAndGivesUp()
{
    // A fixed clock gives the same key for ever: the wait ends after about a second.
    const int orderId = newOrder();
    // The key is the time of day in milliseconds: 10:00 gives 10 x 3600 x 1000 = 36000000.
    const int key = QTime(10, 0).msecsSinceStartOfDay();
    KVTestDb::exec(QStringLiteral("update t_orderdetail set f_randfornew=0"));
    addLine(orderId, m_shop.customerA);
    // Puts that key on a stored line, so that it counts as taken.
    KVTestDb::exec(QStringLiteral("update t_orderdetail set f_randfornew=%1").arg(key));
    int taken = 0;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!KVSofaOrders::takeInsertKey(taken));
    // The lower limit shows that the call really waited for another key, the upper one that it
    // gave up. Both are loose enough for a slow machine.
    QVERIFY(timer.elapsed() >= 900 && timer.elapsed() < 5000);
    // With the real clock the next free key comes at once.
    KVClock::reset();
    QVERIFY(KVSofaOrders::takeInsertKey(taken));
    // The key found is handed back through the argument and must differ from the one already in
    // use.
    QVERIFY(taken != key);
}

// As in the other test program, the generated moc code follows the class it belongs to.
KV_TEST_MAIN(TestOrderRoad)
#include "tst_orderroad.moc"
