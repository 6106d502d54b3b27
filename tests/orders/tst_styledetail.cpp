/*
 * Drives the sofa style detail form, the template editor and the manager page through their real
 * widgets, then checks the message boxes, the signals and the database rows that result. A test
 * usually inserts its rows first, announces a style to the dialog with show(), which calls
 * onStyleRowChanged, and then clicks or types. Widgets are found by object name, and a
 * KVMessageRecorder collects the message boxes and can be given answers in advance. The tests
 * share one database and one login, so init() empties the tables before each test and a changed
 * login has to be put back.
 */
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvsofastyledetaildialog.h"
#include "kvsofastyleinfotemplatedialog.h"
#include "kvdiskfull.h"
#include "kvsofastylelistdialog.h"
#include "kvsofastylemanagerdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>

using namespace KVRulesFixture;

class TestStyleDetail : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // The result is null when no descendant has both this object name and type T. The tests
        // use it directly, so the names here must follow the widget names of the dialogs.
        return w->findChild<T*>(QLatin1String(name));
    }
    static QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
    // Plays the part of the style list by announcing a row. Apart from the id and the name the
    // values are fixed; the 1500 is the price in whole yuan and comes back as 150000 in
    // saveChecksInOrder.
    static void show(KVSofaStyleDetailDialog& d, int id, const QString& name = QStringLiteral("sofa"))
    {
        d.onStyleRowChanged(
            id, name, 200, 100, 1500, QString(), QStringLiteral("r"), QStringLiteral("d"), QString());
    }
    // Picks the free work type by id and adds it with a price through the form.
    static void addStep(KVSofaStyleDetailDialog& d, int workTypeId, int price)
    {
        // The list shows the types that the style does not use yet, so row numbers shift with each
        // added step. That is why the type is looked up by its id, held in column 1, and then made
        // current through column 0.
        QListView* types = child<QListView>(&d, "listWorkOrderType");
        for (int r = 0; r < types->model()->rowCount(); ++r) {
            if (types->model()->index(r, 1).data().toInt() == workTypeId)
                types->setCurrentIndex(types->model()->index(r, 0));
        }
        // The price is in yuan. Zero is passed on as well, which lets a test reach the refusal of
        // a missing price.
        child<QSpinBox>(&d, "sbWorkOrderPrice")->setValue(price);
        QTest::mouseClick(button(&d, "btnAddWorkOrder"), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // The schema's own error text is printed on failure; the later tests cannot run without
        // these tables.
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        // The permission checks go by the login name, so the tests run as admin unless one changes
        // it for a moment.
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
        KVSofaGlobal::setCurrentUserName(QStringLiteral("admin"));
    }
    void init()
    {
        // Runs before each test and also before each data row, so the plain row counts below need
        // no filter on the style. The operation log is emptied too, since workStepsWithTheirTotal
        // counts its entries exactly.
        QVERIFY(clearBusinessTables());
        KVTestDb::exec(QStringLiteral("delete from t_useroperatelog"));
    }

    void nothingHappensBeforeAStyleIsShown()
    {
        KVMessageRecorder boxes;
        KVSofaStyleDetailDialog d;
        QTest::mouseClick(button(&d, "btnSaveStyle"), Qt::LeftButton);
        // A click on a disabled button does nothing, so the two slots are called by name. The
        // handlers themselves have to cope with no style being shown.
        QMetaObject::invokeMethod(&d, "on_btnAddWorkOrder_clicked");
        QMetaObject::invokeMethod(&d, "on_btnDelWorkOrder_clicked");
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(number("select count(*) from t_styleworks"), 0);
    }

    void workTypeButtonNeedsThePermission()
    {
        KVSofaStyleDetailDialog allowed;
        // isHidden() tells whether the button itself was hidden. isVisible() would be false for
        // both dialogs, as neither of them is ever shown.
        QVERIFY(!button(&allowed, "btnWorkOrderTypeMag")->isHidden());
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("nobody"));
        KVSofaStyleDetailDialog refused;
        // The login is put back before the check, because a failed QVERIFY leaves the function at
        // once and the following tests would run as "nobody". It also shows that the permission is
        // read while the dialog is built.
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
        QVERIFY(button(&refused, "btnWorkOrderTypeMag")->isHidden());
    }

    void announcing()
    {
        const int id = addStyle(QStringLiteral("sofa"));
        KVSofaStyleDetailDialog d;
        // The form is filled from the announced values: the price box shows the 1500 passed by
        // show().
        show(d, id);
        QCOMPARE(child<QLineEdit>(&d, "edtStyleName")->text(), QStringLiteral("sofa"));
        QCOMPARE(child<QSpinBox>(&d, "sbSofaOnePrice")->value(), 1500);
        // The same id again keeps what the user typed.
        child<QLineEdit>(&d, "edtStyleName")->setText(QStringLiteral("edited"));
        // The list may announce its current row again, for example after a refresh, and that must
        // not wipe out edits that are not saved yet.
        show(d, id);
        QCOMPARE(child<QLineEdit>(&d, "edtStyleName")->text(), QStringLiteral("edited"));
        // Id 0 clears and locks the form.
        d.onStyleRowChanged(0, QString(), 0, 0, 0, QString(), QString(), QString(), QString());
        QVERIFY(child<QLineEdit>(&d, "edtStyleName")->text().isEmpty());
        QVERIFY(child<QLineEdit>(&d, "edtStyleName")->isReadOnly());
        // With no style there is no row to save to or to add steps to, so both buttons go off
        // together with the fields.
        QVERIFY(!button(&d, "btnSaveStyle")->isEnabled());
        QVERIFY(!button(&d, "btnAddWorkOrder")->isEnabled());
    }

    void workStepsWithTheirTotal()
    {
        KVMessageRecorder boxes;
        const int id = addStyle(QStringLiteral("sofa"));
        KVSofaStyleDetailDialog d;
        show(d, id);
        // A style without steps has all six work types free. Each step takes its type out of this
        // list, so three steps leave three.
        QCOMPARE(child<QListView>(&d, "listWorkOrderType")->model()->rowCount(), 6);

        // A price of zero is refused before anything is written, so type 1 is still free for the
        // next call.
        addStep(d, 1, 0);
        QCOMPARE(boxes.last().text, QStringLiteral("input work order price please."));
        QCOMPARE(number("select count(*) from t_styleworks"), 0);

        addStep(d, 1, 12);
        addStep(d, 2, 30);
        addStep(d, 3, 45);
        // Prices are typed in yuan and stored in fen: (12 + 30 + 45) * 100 = 8700.
        QCOMPARE(
            number("select sum(f_price) from t_styleworks where f_styleid=" + QString::number(id)), 8700);
        QCOMPARE(child<QListView>(&d, "listWorkOrderType")->model()->rowCount(), 3);
        const QString label = child<QLabel>(&d, "lblStyleWorkPrices")->text();
        // The label turns the stored sum back into yuan, 8700 / 100 = 87, and repeats it in
        // Chinese words made from the fen value.
        QCOMPARE(label,
            QStringLiteral("style all work prices:87 yuan.chinese: %1")
                .arg(KVGlobal::FenNumberToRemMinBi(8700, false)));
        // One log entry for each stored step; the refused one with price zero leaves none.
        QCOMPARE(
            number("select count(*) from t_useroperatelog where f_content like 'add style work order%'"), 3);

        addStep(d, 4, 1);
        addStep(d, 5, 1);
        addStep(d, 6, 1);
        // Steps 4 to 6 use up the last free types. With nothing left to choose the button is
        // switched off.
        QVERIFY(!button(&d, "btnAddWorkOrder")->isEnabled());

        // Deleting works on the selected table row. It leaves 6 - 1 = 5 steps and gives the type
        // back to the list, which turns the add button on again.
        child<QTableView>(&d, "tableViewWorkOrder")->selectRow(0);
        QTest::mouseClick(button(&d, "btnDelWorkOrder"), Qt::LeftButton);
        QCOMPARE(number("select count(*) from t_styleworks"), 5);
        QCOMPARE(child<QListView>(&d, "listWorkOrderType")->model()->rowCount(), 1);
        QVERIFY(button(&d, "btnAddWorkOrder")->isEnabled());
        QCOMPARE(
            number("select count(*) from t_useroperatelog where f_content like 'delete style work order%'"),
            1);
    }

    void decimalPointInAWholeYuanPrice_data()
    {
        // "box" is the object name of the spin box under test and "point" is the text that the key
        // event carries.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("point");
        QTest::newRow("step price, point") << "sbWorkOrderPrice" << ".";
        QTest::newRow("step price, full-width point") << "sbWorkOrderPrice" << QString(QChar(0xFF0E));
        QTest::newRow("style price, ideographic point") << "sbSofaOnePrice" << QString(QChar(0x3002));
    }

    void decimalPointInAWholeYuanPrice()
    {
        // As the program does at start.
        KVInputBehaviours::installWholeNumberGuard(qApp);
        QFETCH(QString, box);
        QFETCH(QString, point);
        const int id = addStyle(QStringLiteral("sofa"));
        KVSofaStyleDetailDialog d;
        show(d, id);
        // Keyboard focus needs a window on screen; without one there may be no focus widget to
        // send the keys to.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* price = child<QSpinBox>(&d, box.toLatin1().constData());
        price->setFocus();
        // The old number is selected so that the typed digits replace it. Otherwise the style
        // price would go on from 1500.
        price->selectAll();
        KVMessageRecorder boxes;
        // Keys go where the application sends them: to the focus widget.
        QWidget* focus = QApplication::focusWidget();
        // A spin box can hand its focus to the line edit inside it, so either of the two is
        // accepted.
        QVERIFY(focus == price || focus->parent() == price);
        QTest::keyClicks(focus, QStringLiteral("12"));
        // As an input method delivers it: text without a Latin key (QTest types ASCII only).
        QTest::sendKeyEvent(QTest::Click, focus, point == QLatin1String(".") ? Qt::Key_Period : Qt::Key_unknown,
            point, Qt::NoModifier);
        // One refused character gives one message, and neither the value nor the shown text
        // changes. A point let through could turn 12.5 into 125.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("only whole numbers can be entered here."));
        QCOMPARE(price->value(), 12);
        QCOMPARE(price->text(), QStringLiteral("12"));
        // The number is typed again, not continued behind the refused point.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("13"));
        // The refusal leaves the number selected, so 13 replaces 12. Had the cursor stayed behind
        // it, the result would be 1213.
        QCOMPARE(price->value(), 13);
        QCOMPARE(boxes.count(), 1);

        // The step price is followed into the table as well: 13 yuan are stored as 1300 fen. The
        // style price ends at the value check above.
        if (box == QLatin1String("sbWorkOrderPrice")) {
            QListView* types = child<QListView>(&d, "listWorkOrderType");
            types->setCurrentIndex(types->model()->index(0, 0));
            QTest::mouseClick(button(&d, "btnAddWorkOrder"), Qt::LeftButton);
            QCOMPARE(number("select f_price from t_styleworks where f_styleid=" + QString::number(id)), 1300);
        }
    }

    void enterSavesTheStyleButNotFromTheStepFields()
    {
        const int id = addStyle(QStringLiteral("sofa"));
        // Two colours, five steps and a structure text meet the conditions of a save, so the save
        // further down is expected to ask nothing.
        addStyleColor(id, QStringLiteral("grey"));
        addStyleColor(id, QStringLiteral("blue"));
        for (int type = 1; type <= 5; ++type)
            addStyleWork(id, type, 1000);
        KVSofaStyleDetailDialog d;
        show(d, id);
        child<QLineEdit>(&d, "edtStructureInfo")->setText(QStringLiteral("3+1"));
        d.show();
        // An exposed window is not enough here: focusWidget() is null until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        KVMessageRecorder boxes;
        // A step price and Enter lead on to the step's remark; the style is not saved.
        auto* price = child<QSpinBox>(&d, "sbWorkOrderPrice");
        price->setFocus();
        price->setValue(20);
        QTest::keyClick(price, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(&d, "edtWorkOrderRemark"));
        // The style row still has the price 0 it was created with, while the form shows 1500. A
        // save by Enter would have changed it.
        QCOMPARE(number("select f_oneprice from t_sofastyles where f_id=" + QString::number(id)), 0);

        auto* onePrice = child<QSpinBox>(&d, "sbSofaOnePrice");
        onePrice->setFocus();
        onePrice->setValue(2500);
        // From the style's own price field Enter does save: 2500 yuan become 250000 fen.
        QTest::keyClick(onePrice, Qt::Key_Return);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(number("select f_oneprice from t_sofastyles where f_id=" + QString::number(id)), 250000);
        // Still the five steps from the setup, so Enter in the step price did not add one either.
        QCOMPARE(number("select count(*) from t_styleworks"), 5);
    }

    void saveChecksInOrder()
    {
        KVMessageRecorder boxes;
        const int id = addStyle(QString());
        addStyleColor(id, QStringLiteral("change color"));
        // The id is kept so that this colour can be removed later, which leaves the style with a
        // single one.
        const int original = addStyleColor(id, QStringLiteral("original color"));
        KVSofaStyleDetailDialog d;
        // Both spies are set up before the first click, so the counts of 1 below also show that
        // the refused saves send no signal.
        QSignalSpy updated(&d, &KVSofaStyleDetailDialog::sigUpdateStyle);
        QSignalSpy changed(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SofaStylesChanged);
        show(d, id, QString());

        // The checks stop at the first failure. Name and steps are both missing here, but only the
        // name is reported; the steps come up once the name is filled in.
        QTest::mouseClick(button(&d, "btnSaveStyle"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("Style Name cannot be Empty."));
        child<QLineEdit>(&d, "edtStyleName")->setText(QStringLiteral("欧式沙发"));
        QTest::mouseClick(button(&d, "btnSaveStyle"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("Add Style Work Before Save Style."));

        addStep(d, 1, 10);
        // Clearing makes the count and the positions 0 and 1 belong to this save alone.
        boxes.clear();
        QTest::mouseClick(button(&d, "btnSaveStyle"), Qt::LeftButton);
        // An empty structure and fewer than five steps are questions, not refusals. With no answer
        // queued the recorder lets both pass and the save goes through.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(
            boxes.messages().at(0).text, QStringLiteral("StructureInfo is Empty.are you sure continue?"));
        QCOMPARE(boxes.messages().at(1).text,
            QStringLiteral("Style Workers are less than five.are you sure continue?"));
        QCOMPARE(text("select f_stylename from t_sofastyles where f_id=" + QString::number(id)),
            QStringLiteral("欧式沙发"));
        // The save also stores the first letters of the pinyin, ou shi sha fa giving OSSF. The
        // style list searches by these letters.
        QCOMPARE(text("select f_stylenamepinyin from t_sofastyles where f_id=" + QString::number(id)),
            QStringLiteral("OSSF"));
        QCOMPARE(number("select f_oneprice from t_sofastyles where f_id=" + QString::number(id)), 150000);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(changed.count(), 1);

        // No at the first question ends the save.
        child<QLineEdit>(&d, "edtStyleName")->setText(QStringLiteral("renamed"));
        // The queued No goes to the structure question, which comes first. The form keeps
        // "renamed" while the table keeps the old name.
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(button(&d, "btnSaveStyle"), Qt::LeftButton);
        QCOMPARE(text("select f_stylename from t_sofastyles where f_id=" + QString::number(id)),
            QStringLiteral("欧式沙发"));

        // One colour left is refused.
        KVTestDb::exec(QStringLiteral("delete from t_stylecolors where f_id=%1").arg(original));
        // At least two colours are needed, and only "change color" is left.
        QTest::mouseClick(button(&d, "btnSaveStyle"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("Add Style Color Before Save Style."));
    }

    void fiveStepsAndAStructureAskNothing_andDuplicateNamesFail()
    {
        KVMessageRecorder boxes;
        addStyle(QStringLiteral("taken"));
        const int id = addStyle(QStringLiteral("mine"));
        addStyleColor(id, QStringLiteral("a"));
        addStyleColor(id, QStringLiteral("b"));
        // Five steps are just enough, since the question is asked for fewer than five.
        for (int t = 1; t <= 5; ++t)
            addStyleWork(id, t, 100);
        KVSofaStyleDetailDialog d;
        show(d, id, QStringLiteral("mine"));
        child<QLineEdit>(&d, "edtStructureInfo")->setText(QStringLiteral("单+妃"));
        QTest::mouseClick(button(&d, "btnSaveStyle"), Qt::LeftButton);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(text("select f_structureinfo from t_sofastyles where f_id=" + QString::number(id)),
            QStringLiteral("单+妃"));

        child<QLineEdit>(&d, "edtStyleName")->setText(QStringLiteral("taken"));
        QTest::mouseClick(button(&d, "btnSaveStyle"), Qt::LeftButton);
        // The name belongs to another style, so the update fails as a whole and the row keeps
        // "mine".
        QCOMPARE(boxes.last().text, QStringLiteral("Save Style Failed.Maybe Style Has Exist."));
        QCOMPARE(text("select f_stylename from t_sofastyles where f_id=" + QString::number(id)),
            QStringLiteral("mine"));
    }

    void textLimits()
    {
        const int id = addStyle(QStringLiteral("sofa"));
        KVSofaStyleDetailDialog d;
        show(d, id);
        auto* detail = child<QPlainTextEdit>(&d, "edtDetail");
        // The text is set by code, not typed, so the limit also covers text that arrives in one
        // piece: 1001 characters become 1000, and 120 become 100 in the remark.
        detail->setPlainText(QString(1001, QLatin1Char('x')));
        QCOMPARE(detail->toPlainText().size(), 1000);
        auto* remark = child<QPlainTextEdit>(&d, "edtRemark");
        remark->setPlainText(QString(120, QLatin1Char('y')));
        QCOMPARE(remark->toPlainText().size(), 100);
    }

    void readOnlyMode()
    {
        const int id = addStyle(QStringLiteral("sofa"));
        addStyleWork(id, 1, 100);
        KVSofaStyleDetailDialog d;
        // The mode is set before a style is shown; filling the form afterwards must not unlock the
        // fields again.
        d.setReadOnly(true);
        show(d, id);
        QVERIFY(child<QLineEdit>(&d, "edtStyleName")->isReadOnly());
        QVERIFY(child<QPlainTextEdit>(&d, "edtDetail")->isReadOnly());
        QVERIFY(button(&d, "btnSaveStyle")->isHidden());
        // Direct children only, because the table has inner widgets of its own that say nothing
        // about what the form hides.
        const auto children = child<QGroupBox>(&d, "groupBoxWork")
                                  ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* w : children) {
            const bool kept = w->objectName() == QLatin1String("lblStyleWorkOrderList")
                || w->objectName() == QLatin1String("tableViewWorkOrder");
            // On two bools != means exactly one is true: a kept widget must not be hidden and the
            // others must be.
            QVERIFY2(w->isHidden() != kept, qPrintable(w->objectName()));
        }
        QCOMPARE(child<QTableView>(&d, "tableViewWorkOrder")->model()->rowCount(), 1);
    }

    void templateRoundTrip()
    {
        QVERIFY(KVOrdersTest::writeStyleTemplate("old\r\ntext\r\n"));
        {
            KVSofaStyleInfoTemplateDialog editor;
            // The editor works with plain line feeds, so the CRLF endings of the file are gone
            // when it is read.
            QCOMPARE(child<QPlainTextEdit>(&editor, "edtInfo")->toPlainText(), QStringLiteral("old\ntext\n"));
            child<QPlainTextEdit>(&editor, "edtInfo")
                ->setPlainText(QStringLiteral("框架：实木\n海绵：高密度\n"));
            QTest::mouseClick(button(&editor, "btnOK"), Qt::LeftButton);
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        }
        QFile file(KVTest::appDir() + QStringLiteral("templates/sofadetail.txt"));
        // Opened without the Text flag, so the bytes are compared as they are and a CR written by
        // the save would show up.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("框架：实木\n海绵：高密度\n"));
        QCOMPARE(KVSofaGlobal::readStyleDetailTemplate(), QStringLiteral("框架：实木\n海绵：高密度\n"));

        // Close writes nothing.
        {
            KVSofaStyleInfoTemplateDialog editor;
            child<QPlainTextEdit>(&editor, "edtInfo")->setPlainText(QStringLiteral("lost"));
            QTest::mouseClick(button(&editor, "btnClose"), Qt::LeftButton);
            QCOMPARE(editor.result(), int(QDialog::Rejected));
        }
        QCOMPARE(KVSofaGlobal::readStyleDetailTemplate(), QStringLiteral("框架：实木\n海绵：高密度\n"));

        // A full disk keeps the old text, and the editor stays open with the reason.
        {
            KVSofaStyleInfoTemplateDialog editor;
            editor.show();
            child<QPlainTextEdit>(&editor, "edtInfo")->setPlainText(QString(4000, QLatin1Char('x')));
            KVMessageRecorder boxes;
            {
                // The inner scope limits the full disk to the click, so the checks and the later
                // reads work normally.
                KVDiskFull full(1000);
                QVERIFY(full.isActive());
                QTest::mouseClick(button(&editor, "btnOK"), Qt::LeftButton);
            }
            QVERIFY(editor.isVisible());
            QCOMPARE(boxes.count(), 1);
            QVERIFY2(boxes.last().text.startsWith("The template could not be saved: "), qPrintable(boxes.last().text));
        }
        QCOMPARE(KVSofaGlobal::readStyleDetailTemplate(), QStringLiteral("框架：实木\n海绵：高密度\n"));
        // Hidden files are listed too, so a half-written temporary file left behind by the failed
        // save would be found.
        QCOMPARE(QDir(KVTest::appDir() + QStringLiteral("templates")).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("sofadetail.txt") });

        // Without the folder nothing can be saved: said so, and new styles get an empty description.
        QDir(KVTest::appDir() + QStringLiteral("templates")).removeRecursively();
        {
            KVSofaStyleInfoTemplateDialog editor;
            QVERIFY(child<QPlainTextEdit>(&editor, "edtInfo")->toPlainText().isEmpty());
            child<QPlainTextEdit>(&editor, "edtInfo")->setPlainText(QStringLiteral("x"));
            KVMessageRecorder boxes;
            QTest::mouseClick(button(&editor, "btnOK"), Qt::LeftButton);
            // The missing folder is reported once and the dialog is not accepted; opening the
            // editor without a file just gave an empty text.
            QCOMPARE(boxes.count(), 1);
            QVERIFY(editor.result() != int(QDialog::Accepted));
        }
        QVERIFY(!QFile::exists(KVTest::appDir() + QStringLiteral("templates/sofadetail.txt")));
    }

    void editTemplateLoadsItIntoTheStyle()
    {
        KVMessageRecorder boxes;
        QVERIFY(KVOrdersTest::writeStyleTemplate("from template\n"));
        const int id = addStyle(QStringLiteral("sofa"));
        KVSofaStyleDetailDialog d;
        show(d, id);
        // The handler is set before the click, because the click returns only after the template
        // editor has been closed.
        KVOrdersTest::onNextModal([](QWidget* w) { QMetaObject::invokeMethod(w, "on_btnOK_clicked"); });
        QTest::mouseClick(button(&d, "btnEditTepmlate"), Qt::LeftButton);
        // After OK in the editor the form asks before it replaces the description. The recorder
        // lets the question pass, so the template text is loaded.
        QCOMPARE(boxes.last().text, QStringLiteral("are you want load current style info template"));
        QCOMPARE(child<QPlainTextEdit>(&d, "edtDetail")->toPlainText(), QStringLiteral("from template\n"));
    }

    void managerShowsTheNewestStyle()
    {
        KVMessageRecorder boxes;
        {
            // Kept in its own scope so that this manager is gone before the styles are added. An
            // empty table still counts as page 1 of 1.
            KVSofaStyleManagerDialog empty;
            QCOMPARE(empty.findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text(), QStringLiteral("1/1"));
            QVERIFY(
                empty.styleDetail()->findChild<QLineEdit*>(QStringLiteral("edtStyleName"))->text().isEmpty());
        }
        addStyle(QStringLiteral("older"));
        const int newest = addStyle(QStringLiteral("newest"));
        // Only this style gets a use time of now, which makes it the one expected at the top and
        // shown first.
        KVTestDb::exec(
            QStringLiteral("update t_sofastyles set f_lastusetime=now() where f_id=%1").arg(newest));
        addStyleColor(newest, QStringLiteral("a"));
        addStyleColor(newest, QStringLiteral("b"));
        for (int t = 1; t <= 5; ++t)
            addStyleWork(newest, t, 100);
        KVSofaStyleManagerDialog manager;
        QLineEdit* name = manager.styleDetail()->findChild<QLineEdit*>(QStringLiteral("edtStyleName"));
        QCOMPARE(name->text(), QStringLiteral("newest"));
        QCOMPARE(manager.styleDetail()->currentStyleId(), newest);

        // Saving refreshes the list on the same row.
        name->setText(QStringLiteral("newest2"));
        manager.styleDetail()
            ->findChild<QLineEdit*>(QStringLiteral("edtStructureInfo"))
            ->setText(QStringLiteral("x"));
        QTest::mouseClick(
            manager.styleDetail()->findChild<QPushButton*>(QStringLiteral("btnSaveStyle")), Qt::LeftButton);
        QTableView* view = manager.styleList()->findChild<QTableView*>(QStringLiteral("tableView"));
        // The save makes the list read its rows again. The same row stays current and its name
        // column shows the new text.
        QCOMPARE(view->currentIndex().row(), 0);
        QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("newest2"));

        // Escape never closes the page.
        manager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&manager));
        // A line edit passes Escape on to its parents, and a plain QDialog hides itself on it. The
        // page and both embedded dialogs are therefore checked one by one.
        QTest::keyClick(name, Qt::Key_Escape);
        QVERIFY(manager.isVisible());
        QVERIFY(manager.styleDetail()->isVisible());
        QVERIFY(manager.styleList()->isVisible());
    }
};

// The test class is declared in this source file, so the moc output has to be included after it.
KV_TEST_MAIN(TestStyleDetail)
#include "tst_styledetail.moc"
