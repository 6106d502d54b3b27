// The staff manager and the deduction types, against the real server with a fixed clock.
#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvsofadeducttypemanagerdialog.h"
#include "kvsofaglobal.h"
#include "kvsofastafflistdialog.h"
#include "kvsofastaffmanagerdialog.h"
#include "kvsofastaffworktypedialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTranslator>

using namespace KVRulesFixture;

namespace {
// Page and tests must agree on today. From 15 December 2026, addMonths(-1) gives 15 November,
// which the recompute test uses for its second salary month.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 0));
}

// Each test builds the real page or dialog, drives it by widget name through click() and
// selectStaff(), and then compares the widgets, the recorded message boxes and the database rows.
// Tests share one schema and one clock, and init() empties the data between them, so counts such
// as "1 staff" hold whatever ran before. Message texts are compared as whole strings, so a changed
// wording in a dialog has to be changed here too.
class TestStaffManager : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // findChild searches the whole subtree and returns null when name or type does not fit.
        // Callers use the result directly, so renaming a widget in the form means renaming it
        // here.
        return w->findChild<T*>(QLatin1String(name));
    }
    static KVSofaStaffListDialog* list(QWidget* w) { return w->findChild<KVSofaStaffListDialog*>(); }
    static QTableView* listView(QWidget* w) { return child<QTableView>(list(w), "tableView"); }
    static void click(QWidget* w, const char* name)
    {
        QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
    }
    // Looks for the id in column 0 and selects that row, which loads the staff member into the
    // form. False means the id is not listed; the test of a staff member deleted elsewhere relies
    // on that to show that the row is gone.
    static bool selectStaff(QWidget* w, int id)
    {
        QAbstractItemModel* m = listView(w)->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (m->index(r, 0).data().toInt() == id) {
                listView(w)->selectRow(r);
                return true;
            }
        }
        return false;
    }
    static int monthOf(const QDate& date)
    {
        // Stays 0 if the lookup writes nothing, because the call's own result is not looked at.
        int id = 0;
        KVDBGlobal::getSalaryMonthId(date, id);
        return id;
    }

private slots:
    void initTestCase()
    {
        // A failure here makes QtTest skip the test functions, so none of them runs without the
        // tables.
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        KVClock::setFixedDateTime(kNow);
    }
    void init()
    {
        // QtTest calls init() before every test function. Deduction types need their own delete: a
        // test that leaves 罚款 behind would otherwise make the next add of that name a duplicate
        // and shift the expected row counts of 4 and 5.
        QVERIFY(clearBusinessTables());
        KVTestDb::exec(QStringLiteral("delete from t_staffdeducttype where f_system=0"));
    }

    void emptyListDisablesTheForm()
    {
        KVSofaStaffManagerDialog page;
        QVERIFY(!child<QLineEdit>(&page, "edtStaffName")->isEnabled());
        QVERIFY(!child<QPushButton>(&page, "btnSave")->isEnabled());
        QVERIFY(!child<QPushButton>(&page, "btnDelete")->isEnabled());
        QVERIFY(!child<QPushButton>(&page, "btnStaffWorkType")->isEnabled());
        // isHidden() instead of !isVisible(): the page is not shown here, so isVisible() would be
        // false for every child. Only an explicit hide makes this check pass.
        QVERIFY(child<QPushButton>(&page, "btnExit")->isHidden());
        QCOMPARE(child<QLabel>(&page, "lblSalaryMin")->text(), KVGlobal::FenNumberToRemMinBi(0, false));
    }

    void newSaveAndRecompute()
    {
        KVMessageRecorder boxes;
        const int open = monthOf(kNow.date());
        const int done = monthOf(kNow.date().addMonths(-1));
        KVSofaStaffManagerDialog page;
        // Created after the page, so signals sent during construction are not counted.
        QSignalSpy changed(KVSofaGlobal::instance(), &KVSofaGlobal::sig_StaffsChanged);
        click(&page, "btnNew");
        QCOMPARE(changed.count(), 1);
        const int id = int(number("select f_id from t_staffs where f_username='new staff'"));
        QVERIFY(id > 0);
        QCOMPARE(child<QLineEdit>(&page, "edtStaffName")->text(), QStringLiteral("new staff"));
        // Save makes no sheet: the worker gets one with his first booking.
        QCOMPARE(number(QStringLiteral("select count(*) from t_staffsalarys where f_staffid=%1").arg(id)), 0);

        // The first row still bears the placeholder name, so a second New must be refused and add
        // no row.
        click(&page, "btnNew");
        QCOMPARE(boxes.last().text,
            QStringLiteral("cannot new stafff.staff name with new staff exists in system."));
        QCOMPARE(number("select count(*) from t_staffs"), 1);

        // Two sheets, one in a completed month: only the open one follows the new rates.
        for (int month : { open, done })
            QVERIFY(KVTestDb::exec(
                QStringLiteral("insert into t_staffsalarys(f_monthid,f_staffid,f_workdays,f_addtime) "
                               "values(%1,%2,26,now())")
                    .arg(month)
                    .arg(id)));
        // Completed only after both sheets are inserted. The page must then leave this month's
        // sheet alone when the rates change.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_staffsalarymonth set f_complete=1 where f_id=%1").arg(done)));
        child<QLineEdit>(&page, "edtStaffName")->setText(QStringLiteral("王小二"));
        // The form takes yuan while the table holds fen: 5 is stored as 500 and a base of 2600 as
        // 260000. The label spells out the amount as soon as the value changes, before any save.
        child<QSpinBox>(&page, "sbSalaryFoodFee")->setValue(5);
        QCOMPARE(child<QLabel>(&page, "lblSalaryFoodFee")->text(), QStringLiteral("伍元整"));
        child<QSpinBox>(&page, "sbSalaryBase")->setValue(2600);
        child<QComboBox>(&page, "cmbSex")->setCurrentIndex(2);
        child<QLineEdit>(&page, "edtPhone")->setText(QStringLiteral("13900000000"));
        click(&page, "btnSave");
        // The one box is the refusal of the second New; a successful save opens none.
        QVERIFY2(boxes.count() == 1, qPrintable(boxes.summary()));
        // One concatenated string checks all the fields at once. WXE is not typed anywhere: the
        // save derives it from the pinyin initials of 王小二. The sex is stored as the combo box
        // index, here 2.
        QCOMPARE(
            text(QStringLiteral("select concat(f_username,'|',f_unamefirstpinyin,'|',f_salaryfoodfee,'|',"
                                "f_salarybase,'|',f_sex,'|',f_phone) from t_staffs where f_id=%1")
                     .arg(id)),
            QStringLiteral("王小二|WXE|500|260000|2|13900000000"));
        // The month alone identifies the sheet, as only one staff member exists. With 26 workdays
        // the sheet is expected to carry the whole base of 260000.
        QCOMPARE(
            number(QStringLiteral("select f_salarybase from t_staffsalarys where f_monthid=%1").arg(open)),
            260000);
        // The insert gave no base salary, so 0 shows that the completed sheet was not touched.
        QCOMPARE(
            number(QStringLiteral("select f_salarybase from t_staffsalarys where f_monthid=%1").arg(done)),
            0);
        // One signal for the first New and one for the save; the refused New must not add a third.
        QCOMPARE(changed.count(), 2);

        // New with unsaved changes asks first; Yes saves them.
        child<QLineEdit>(&page, "edtWorkerNumber")->setText(QStringLiteral("A-7"));
        click(&page, "btnNew");
        // Index 0 is the earlier refusal, so the question is the second box.
        QCOMPARE(
            boxes.messages().at(1).text, QStringLiteral("currend staff info has been modified,save it?"));
        QCOMPARE(number(QStringLiteral("select count(*) from t_staffs where f_workerno='A-7'")), 1);
        // This New succeeds because the first row was renamed to 王小二, which freed the placeholder
        // name.
        QCOMPARE(number("select count(*) from t_staffs"), 2);
    }

    void duplicateNameKeepsTheForm()
    {
        KVMessageRecorder boxes;
        addStaff(QStringLiteral("张三"));
        const int li = addStaff(QStringLiteral("李四"));
        KVSofaStaffManagerDialog page;
        QVERIFY(selectStaff(&page, li));
        child<QLineEdit>(&page, "edtStaffName")->setText(QStringLiteral("张三"));
        // A second edit beside the name, to show that a failed save reloads nothing: both typed
        // values must stay in the form while the table keeps 李四, and Save stays enabled for
        // another try.
        child<QSpinBox>(&page, "sbSalaryMin")->setValue(1234);
        click(&page, "btnSave");
        QCOMPARE(boxes.last().text, QStringLiteral("save staff failed.maybe staff name existed in system."));
        QCOMPARE(child<QLineEdit>(&page, "edtStaffName")->text(), QStringLiteral("张三"));
        QCOMPARE(child<QSpinBox>(&page, "sbSalaryMin")->value(), 1234);
        QCOMPARE(text(QStringLiteral("select f_username from t_staffs where f_id=%1").arg(li)),
            QStringLiteral("李四"));
        QVERIFY(child<QPushButton>(&page, "btnSave")->isEnabled());
    }

    void enterInAFieldSaves()
    {
        KVMessageRecorder boxes;
        const int id = addStaff(QStringLiteral("李四"));
        KVSofaStaffManagerDialog page;
        page.show();
        // Key handling depends on focus, and a widget gets the keyboard focus only in an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(selectStaff(&page, id));
        // Return in a line edit presses the default button. If New or Delete held that role, Enter
        // would add or remove a staff member instead of saving.
        QVERIFY(child<QPushButton>(&page, "btnSave")->isDefault());
        QVERIFY(!child<QPushButton>(&page, "btnNew")->isDefault());
        QVERIFY(!child<QPushButton>(&page, "btnDelete")->isDefault());
        auto* phone = child<QLineEdit>(&page, "edtPhone");
        phone->setFocus();
        phone->setText(QStringLiteral("13900000001"));
        QTest::keyClick(phone, Qt::Key_Return);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(text(QStringLiteral("select f_phone from t_staffs where f_id=%1").arg(id)),
            QStringLiteral("13900000001"));
        QCOMPARE(number("select count(*) from t_staffs"), 1); // saved, not a new one

        // Enter in the embedded list's search field saves nothing.
        auto* search = list(&page)->findChild<QLineEdit*>(QStringLiteral("edtPinYin"));
        QVERIFY(search);
        // An unsaved value as a marker: if Return in the search field triggered Save, 000 would
        // replace the stored number.
        phone->setText(QStringLiteral("000"));
        search->setFocus();
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(text(QStringLiteral("select f_phone from t_staffs where f_id=%1").arg(id)),
            QStringLiteral("13900000001"));
    }

    void deleteOnlyUnused()
    {
        KVMessageRecorder boxes;
        const int used = addStaff(QStringLiteral("用"));
        const int free = addStaff(QStringLiteral("闲"));
        // A booked deduction counts as use and blocks the delete. The work type given to the other
        // staff member does not, and its row must go together with him.
        addDeduct(used, 100, kNow.date());
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_staffworktype values(%1,1)").arg(free)));
        KVSofaStaffManagerDialog page;
        QVERIFY(selectStaff(&page, used));
        click(&page, "btnDelete");
        QCOMPARE(boxes.last().text, QStringLiteral("Staff Is Using in system . cannot deleted."));
        QVERIFY(selectStaff(&page, free));
        QCOMPARE(child<QLineEdit>(&page, "edtStaffWorkType")->text(), QStringLiteral("木工"));
        // Applies to the next box only. The second click below gets the recorder's usual Yes and
        // really deletes.
        boxes.answerNext(QMessageBox::No);
        click(&page, "btnDelete");
        QCOMPARE(number("select count(*) from t_staffs"), 2);
        click(&page, "btnDelete");
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure delete staff 闲?"));
        QCOMPARE(number("select count(*) from t_staffs"), 1);
        QCOMPARE(number("select count(*) from t_staffworktype"), 0);
    }

    // A worker deleted on another workstation while the page shows him: the save says so and the
    // list drops him. A save of unchanged values, which changes no row either, is no such case.
    void saveOfStaffDeletedElsewhere()
    {
        KVMessageRecorder boxes;
        const int gone = addStaff(QStringLiteral("张三"));
        const int kept = addStaff(QStringLiteral("李四"));
        KVSofaStaffManagerDialog page;
        QVERIFY(selectStaff(&page, kept));
        click(&page, "btnSave");
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

        QVERIFY(selectStaff(&page, gone));
        child<QLineEdit>(&page, "edtPhone")->setText(QStringLiteral("13900000002"));
        // Started before the click, while the page still shows the staff member. finish() must
        // succeed before the results are checked, otherwise the delete might not have taken place.
        OtherStation other(QStringLiteral("delete from t_staffs where f_id=%1").arg(gone), 300);
        click(&page, "btnSave");
        QVERIFY(other.finish());
        QVERIFY2(boxes.count() == 1, qPrintable(boxes.summary()));
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(
            boxes.last().text, QStringLiteral("the staff no longer exists, it may have been deleted elsewhere."));
        QVERIFY(!selectStaff(&page, gone));
        // The late save must neither bring the deleted row back nor write its phone number to the
        // remaining one.
        QCOMPARE(number("select count(*) from t_staffs"), 1);
        QCOMPARE(number("select count(*) from t_staffs where f_phone='13900000002'"), 0);
    }

    // A deduction booked for the worker on another workstation while the question is open keeps
    // the worker.
    void deleteRefusedWhenBookedMeanwhile()
    {
        const int staff = addStaff(QStringLiteral("闲"));
        KVSofaStaffManagerDialog page;
        QVERIFY(selectStaff(&page, staff));
        QStringList texts;
        // A handler of its own instead of the recorder, because the deduction has to be booked
        // while the first box is open. Answering Yes afterwards shows that use is checked after
        // the question, not only before it.
        KVMessage::setHandler([&texts, staff](const KVMessageRequest& request) {
            texts << request.text;
            if (texts.size() == 1)
                addDeduct(staff, 100, kNow.date());
            return QMessageBox::Yes;
        });
        click(&page, "btnDelete");
        // The handler holds a reference to the local texts, so it must be gone before this
        // function ends.
        KVMessage::setHandler(KVMessage::Handler());
        // value() gives an empty string for a missing entry, so a box that did not appear fails
        // the comparison instead of reading past the end of the list.
        QCOMPARE(texts.value(0), QStringLiteral("are you sure delete staff 闲?"));
        QCOMPARE(texts.value(1), QStringLiteral("Staff Is Using in system . cannot deleted."));
        QCOMPARE(number("select count(*) from t_staffs"), 1);
    }

    // A deduction of the type booked on another workstation while the question is open keeps
    // the type.
    void deductTypeUsedMeanwhileIsKept()
    {
        KVSofaDeductTypeManagerDialog d;
        child<QLineEdit>(&d, "edtName")->setText(QStringLiteral("罚款"));
        click(&d, "btnAdd");
        // init() removed the other types with f_system=0, so this finds just the one added above.
        const int type = int(number("select f_id from t_staffdeducttype where f_system=0"));
        const int staff = addStaff(QStringLiteral("甲"));
        auto* view = child<QListView>(&d, "listView");
        // The four system types take rows 0 to 3, so the added one is row 4.
        view->setCurrentIndex(view->model()->index(4, 0));
        QStringList texts;
        KVMessage::setHandler([&texts, staff, type](const KVMessageRequest& request) {
            texts << request.text;
            if (texts.size() == 1)
                addDeduct(staff, 100, kNow.date(), type);
            return QMessageBox::Yes;
        });
        click(&d, "btnDelete");
        KVMessage::setHandler(KVMessage::Handler());
        QCOMPARE(texts.value(0), QStringLiteral("are you sure delete deduct type 罚款 ?"));
        QCOMPARE(texts.value(1), QStringLiteral("cannot delete borrow deduct type because of using."));
        QCOMPARE(number("select count(*) from t_staffdeducttype"), 5);
    }

    void batchChangesRecomputeOpenSheets()
    {
        KVMessageRecorder boxes;
        const int a = addStaff(QStringLiteral("甲"), 0, 100000);
        const int b = addStaff(QStringLiteral("乙"), 0, 100000);
        // Disabled staff are included in a batch change: both rows are expected to have the new
        // rate.
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffs set f_enable=0 where f_id=%1").arg(b)));
        const int open = monthOf(kNow.date());
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffsalarys set f_workdays=26")));
        KVSofaStaffManagerDialog page;
        QSignalSpy salary(KVDBGlobal::instance(), &KVDBGlobal::onStaffSalaryChanged);
        child<QSpinBox>(&page, "sbSalaryBase")->setValue(3000);
        click(&page, "btnBatchBase");
        QCOMPARE(boxes.messages().first().text,
            QStringLiteral("are you sure adjust all base salary to 3000 yuan?"));
        QCOMPARE(boxes.last().text, QStringLiteral(" adjust all base salary ok!"));
        QCOMPARE(number("select count(*) from t_staffs where f_salarybase=300000"), 2);
        QCOMPARE(number(QStringLiteral(
                     "select f_salarybase from t_staffsalarys where f_monthid=%1 and f_staffid=%2")
                            .arg(open)
                            .arg(a)),
            300000);
        // One signal for the whole batch, although two staff members changed.
        QCOMPARE(salary.count(), 1);
        child<QSpinBox>(&page, "sbSalaryFoodFee")->setValue(5);
        // No must leave the rates alone and send no signal; the count reaches 2 only after the
        // repeated click.
        boxes.answerNext(QMessageBox::No);
        click(&page, "btnBatchFoodFee");
        QCOMPARE(number("select count(*) from t_staffs where f_salaryfoodfee=500"), 0);
        click(&page, "btnBatchFoodFee");
        QCOMPARE(number("select count(*) from t_staffs where f_salaryfoodfee=500"), 2);
        QCOMPARE(salary.count(), 2);
        QVERIFY(child<QPushButton>(&page, "btnBatchFoodFee")->isEnabled());
    }

    void workTypesFromTheManager()
    {
        const int staff = addStaff(QStringLiteral("甲"));
        KVSofaStaffManagerDialog page;
        QVERIFY(selectStaff(&page, staff));
        // Registered before the click, since the editor is modal and the click returns only once
        // it is closed. The lambda therefore has to press btnClose itself.
        KVOrdersTest::onNextModal([](QWidget* w) {
            auto* editor = qobject_cast<KVSofaStaffWorkTypeDialog*>(w);
            QVERIFY(editor);
            auto* sys = editor->findChild<QListView*>(QStringLiteral("listViewSysType"));
            // Calls the slot directly in place of a double-click. Row 1 is the second system type,
            // 裁剪, which the page must show once the editor is closed.
            editor->onSysListDoubleClicked(sys->model()->index(1, 0));
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
        });
        click(&page, "btnStaffWorkType");
        QCOMPARE(child<QLineEdit>(&page, "edtStaffWorkType")->text(), QStringLiteral("裁剪"));
    }

    void deductTypes()
    {
        KVMessageRecorder boxes;
        KVSofaDeductTypeManagerDialog d;
        auto* view = child<QListView>(&d, "listView");
        QCOMPARE(view->model()->rowCount(), 4);
        QCOMPARE(child<QLineEdit>(&d, "edtName")->maxLength(), 10);
        click(&d, "btnDelete"); // nothing selected
        QVERIFY(boxes.isEmpty());
        // 个税 is already among the system types. The refused add keeps the typed name for
        // correction, whereas a successful one clears the field.
        child<QLineEdit>(&d, "edtName")->setText(QStringLiteral("个税"));
        click(&d, "btnAdd");
        QCOMPARE(boxes.last().text, QStringLiteral("failed to add deduct type.maybe name duplicate."));
        QCOMPARE(child<QLineEdit>(&d, "edtName")->text(), QStringLiteral("个税"));
        child<QLineEdit>(&d, "edtName")->setText(QStringLiteral("罚款"));
        click(&d, "btnAdd");
        QCOMPARE(view->model()->rowCount(), 5);
        QVERIFY(child<QLineEdit>(&d, "edtName")->text().isEmpty());

        view->setCurrentIndex(view->model()->index(2, 0));
        click(&d, "btnDelete");
        QCOMPARE(boxes.last().text, QStringLiteral("cannot delete system borrow deduct type."));
        // With a deduction booked on type 1, deleting row 0 is expected to report the use, not the
        // system type as for row 2.
        addDeduct(addStaff(QStringLiteral("甲")), 100, kNow.date(), 1);
        view->setCurrentIndex(view->model()->index(0, 0));
        click(&d, "btnDelete");
        QCOMPARE(boxes.last().text, QStringLiteral("cannot delete borrow deduct type because of using."));
        view->setCurrentIndex(view->model()->index(4, 0));
        click(&d, "btnDelete");
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure delete deduct type 罚款 ?"));
        QCOMPARE(view->model()->rowCount(), 4);
        QCOMPARE(number("select count(*) from t_staffdeducttype"), 4);
    }

    // In the Chinese program the placeholder of a new staff member is Chinese, as the new
    // customer's is, and the second New is refused on that name.
    void newStaffPlaceholderIsTranslated()
    {
        KVMessageRecorder boxes;
        QTranslator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/Chinese.qm")));
        // Installed before the page is built, so that texts translated in its constructor are
        // Chinese too.
        QCoreApplication::installTranslator(&chinese);
        KVSofaStaffManagerDialog page;
        click(&page, "btnNew");
        QCOMPARE(child<QLineEdit>(&page, "edtStaffName")->text(), QStringLiteral("新员工"));
        QCOMPARE(number("select count(*) from t_staffs where f_username='新员工'"), 1);
        click(&page, "btnNew");
        QCOMPARE(number("select count(*) from t_staffs"), 1);
        QVERIFY(!boxes.isEmpty());
        // Only the name is looked for, because the sentence around it is translated as well.
        QVERIFY2(boxes.last().text.contains(QStringLiteral("新员工")), qPrintable(boxes.last().text));
        // Other tests compare English texts, so the translator must not outlast this one. Its
        // destructor also removes it if a failing check returns early.
        QCoreApplication::removeTranslator(&chinese);
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp; its name
// has to follow the name of the source.
KV_TEST_MAIN(TestStaffManager)
#include "tst_staffmanager.moc"
