// The staff list and the work types of a worker, against the real server.
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvsofastafflistdialog.h"
#include "kvsofastaffworktypedialog.h"
#include "kvsofastaffworktypelistdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

using namespace KVRulesFixture;

// Drives the staff list, the work type editor and the work type list through their widgets and
// slots, and checks what they show, emit and store. The business tables are emptied before each
// test, which then adds its own rows and only afterwards lets a dialog query. Widgets are found by
// object name, so renaming one in a dialog means renaming it here. Results are read from the
// models, the signal spies and, for the editor, the database.
class TestStaffs : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    static QAbstractItemModel* model(QWidget* w) { return child<QTableView>(w, "tableView")->model(); }
    static QString page(QWidget* w) { return child<QLabel>(w, "lblPageNumber")->text(); }
    static bool addManyStaffs(int count)
    {
        QStringList rows;
        // Numbers are padded to four digits and the one arg() fills both places: 7 gives w0007 and
        // W0007. count must be at least 1, or the insert has no values.
        for (int i = 1; i <= count; ++i)
            rows << QStringLiteral("('w%1','W%1',1,now(),now())").arg(i, 4, 10, QLatin1Char('0'));
        return KVTestDb::exec(
            QStringLiteral(
                "insert into t_staffs(f_username,f_unamefirstpinyin,f_enable,f_intime,f_addtime) values ")
            + rows.join(QLatin1Char(',')));
    }

private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    void init() { QVERIFY(clearBusinessTables()); }

    void emptyListEmitsNoStaff()
    {
        KVSofaStaffListDialog list;
        QSignalSpy rows(&list, &KVSofaStaffListDialog::sigStaffRowChanged);
        QSignalSpy items(&list, &KVSofaStaffListDialog::sigCurrentItemChanged);
        list.queryStaffs(QStringList(), true, true, true);
        QCOMPARE(page(&list), QStringLiteral("1/1"));
        QVERIFY(!child<QPushButton>(&list, "btnPrevPage")->isEnabled());
        QVERIFY(!child<QPushButton>(&list, "btnNextPage")->isEnabled());
        // An empty result is still reported once, with worker id 0 and current row -1.
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.last().at(0).toInt(), 0);
        QCOMPARE(items.last().at(1).toInt(), -1);
        // Without a current row currentStaff() returns 0 and leaves the caller's string as it was.
        QString name = QStringLiteral("kept");
        QCOMPARE(list.currentStaff(name), 0);
        QCOMPARE(name, QStringLiteral("kept"));
    }

    void rowSignalCarriesYuanAndOrder()
    {
        // Amounts are stored in hundredths and leave the signal divided by 100: 100000 becomes
        // 1000, 2000 becomes 20.
        const int id = addStaff(QStringLiteral("张三"), 100000, 260000, 52000, 2000, 26000);
        QVERIFY(KVTestDb::exec(QStringLiteral("update t_staffs set f_sex=2, f_workerno='N7', f_phone='139', "
                                              "f_intime='2026-03-04 00:00:00' where f_id=%1")
                                   .arg(id)));
        KVSofaStaffListDialog list;
        QList<QString> order;
        connect(&list, &KVSofaStaffListDialog::sigStaffRowChanged,
            [&order]() { order << QStringLiteral("row"); });
        connect(&list, &KVSofaStaffListDialog::sigCurrentItemChanged,
            [&order]() { order << QStringLiteral("item"); });
        QSignalSpy rows(&list, &KVSofaStaffListDialog::sigStaffRowChanged);
        list.queryStaffs(QStringList(), true, true, true);
        // Exactly one of each, the row first, so whoever handles the second signal already has the
        // worker's details.
        QCOMPARE(order, QList<QString>({ QStringLiteral("row"), QStringLiteral("item") }));
        const QList<QVariant> r = rows.last();
        QCOMPARE(r.at(0).toInt(), id);
        QCOMPARE(r.at(1).toString(), QStringLiteral("张三"));
        QCOMPARE(r.at(2).toInt(), 1000);
        QCOMPARE(r.at(3).toInt(), 2600);
        QCOMPARE(r.at(4).toInt(), 520);
        QCOMPARE(r.at(5).toInt(), 20);
        QCOMPARE(r.at(6).toInt(), 260);
        QCOMPARE(r.at(7).toString(), QStringLiteral("2026-03-04"));
        QCOMPARE(r.at(8).toString(), QStringLiteral("N7"));
        QCOMPARE(r.at(9).toInt(), 2);
        QCOMPARE(r.at(11).toString(), QStringLiteral("139"));
        QCOMPARE(r.at(13).toBool(), true);
    }

    void pagingAndClamp()
    {
        // At 100 rows a page, 201 workers make pages of 100, 100 and 1.
        QVERIFY(addManyStaffs(201));
        KVSofaStaffListDialog list;
        list.queryStaffs(QStringList(), true, true, true);
        QCOMPARE(page(&list), QStringLiteral("1/3"));
        // The last one inserted comes first, which leaves w0001 alone on page 3.
        QCOMPARE(model(&list)->index(0, 1).data().toString(), QStringLiteral("w0201"));
        QTest::mouseClick(child<QPushButton>(&list, "btnNextPage"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&list, "btnNextPage"), Qt::LeftButton);
        QCOMPARE(page(&list), QStringLiteral("3/3"));
        QCOMPARE(model(&list)->rowCount(), 1);
        QCOMPARE(model(&list)->index(0, 1).data().toString(), QStringLiteral("w0001"));
        QVERIFY(!child<QPushButton>(&list, "btnNextPage")->isEnabled());
        // With 200 workers left page 3 is gone; the refresh has to fall back to page 2 instead of
        // showing an empty one.
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_staffs where f_username='w0001'")));
        QTest::mouseClick(child<QPushButton>(&list, "btnRefresh"), Qt::LeftButton);
        QCOMPARE(page(&list), QStringLiteral("2/2"));
        QCOMPARE(model(&list)->rowCount(), 100);
    }

    void searchLeaversAndFilters()
    {
        const int zhang = addStaff(QStringLiteral("张三"));
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_staffs set f_unamefirstpinyin='ZS' where f_id=%1").arg(zhang)));
        const int li = addStaff(QStringLiteral("李四"));
        QVERIFY(KVTestDb::exec(
            QStringLiteral("update t_staffs set f_unamefirstpinyin='LS', f_enable=0 where f_id=%1").arg(li)));
        // Kept in the order of insertion, so ids.at(4) belongs to x4. There are now 32 workers;
        // the disabled one is hidden at first, which leaves 31.
        QList<int> ids;
        for (int i = 0; i < 30; ++i)
            ids << addStaff(QStringLiteral("x%1").arg(i));
        KVSofaStaffListDialog list;
        list.queryStaffs(QStringList(), true, true, true);
        QCOMPARE(model(&list)->rowCount(), 31);

        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("张"));
        QCOMPARE(model(&list)->rowCount(), 1);
        // Lower case finds the stored LS, but that worker is disabled, so nothing shows until the
        // box is ticked.
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("ls"));
        QCOMPARE(model(&list)->rowCount(), 0);
        child<QCheckBox>(&list, "cbShowOfferOff")->setChecked(true);
        QCOMPARE(model(&list)->rowCount(), 1);
        QCOMPARE(model(&list)->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(40, 0, 0));
        // The text would narrow the queries below as well; the box stays ticked, so they include
        // the disabled worker.
        child<QLineEdit>(&list, "edtPinYin")->clear();

        // The id filter is exact; an unknown column or a glued statement is ignored or matches nothing.
        const int five = ids.at(4);
        list.queryStaffs({ QStringLiteral("f_id||%1").arg(five) }, true, false, true);
        QCOMPARE(model(&list)->rowCount(), 1);
        QCOMPARE(model(&list)->index(0, 0).data().toInt(), five);
        // All that follows || is taken as one value, which equals no id: 0 rows, where a pasted
        // condition would give all 32.
        list.queryStaffs({ QStringLiteral("f_id||%1 or 1=1").arg(five) }, true, false, true);
        QCOMPARE(model(&list)->rowCount(), 0);
        // The part before || is no known column, so the filter is dropped and 30 + 2 rows come
        // back.
        list.queryStaffs({ QStringLiteral("1=1 or f_username||x") }, true, false, true);
        QCOMPARE(model(&list)->rowCount(), 32);
    }

    void workTypeEditorMovesTypes()
    {
        KVMessageRecorder boxes;
        const int staff = addStaff(QStringLiteral("w"));
        KVSofaStaffWorkTypeDialog editor;
        editor.setStaff(staff);
        auto* sys = child<QListView>(&editor, "listViewSysType");
        auto* own = child<QListView>(&editor, "listViewStaffType");
        QCOMPARE(sys->model()->rowCount(), 6);
        QCOMPARE(own->model()->rowCount(), 0);
        // The later row goes first: taking out row 2 leaves row 0 where it was.
        editor.onSysListDoubleClicked(sys->model()->index(2, 0));
        editor.onSysListDoubleClicked(sys->model()->index(0, 0));
        // An invalid index must move nothing, so the count below stays at 2.
        editor.onSysListDoubleClicked(QModelIndex());
        QCOMPARE(own->model()->rowCount(), 2);
        // Column 1 holds the type id. Type 3 was moved first, yet 1 leads: the list is ordered by
        // id, not by time.
        QCOMPARE(own->model()->index(0, 1).data().toInt(), 1);
        QCOMPARE(own->model()->index(1, 1).data().toInt(), 3);
        // Each move is stored at once, with no save step.
        QCOMPARE(text("select group_concat(f_worktypeid order by f_worktypeid) from t_staffworktype"),
            QStringLiteral("1,3"));

        // A second dialog starts from the stored state: 6 - 2 = 4 types are left to give.
        KVSofaStaffWorkTypeDialog again;
        again.setStaff(staff);
        QCOMPARE(child<QListView>(&again, "listViewSysType")->model()->rowCount(), 4);
        again.onStaffListDoubleClicked(child<QListView>(&again, "listViewStaffType")->model()->index(0, 0));
        QCOMPARE(text("select group_concat(f_worktypeid) from t_staffworktype"), QStringLiteral("3"));
        QVERIFY(boxes.isEmpty());
    }

    void workTypeListReportsTypes()
    {
        const int staff = addStaff(QStringLiteral("w"));
        const int bare = addStaff(QStringLiteral("bare"));
        // Type 4 goes in before 2, so the checks below also show that the list sorts by type id.
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_staffworktype values(%1,4),(%1,2)").arg(staff)));
        KVSofaStaffWorkTypeListDialog list;
        QSignalSpy spy(&list, &KVSofaStaffWorkTypeListDialog::sigStaffTypeRowChanged);
        list.queryWorkTypes(); // no worker yet: nothing
        QCOMPARE(spy.count(), 0);
        list.setStaff(staff, QStringLiteral("w"));
        // Setting the worker does not query; queryWorkTypes() has to follow.
        QCOMPARE(spy.count(), 0);
        list.queryWorkTypes();
        // The first row becomes current by itself, hence one signal, for type 2.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last(), QList<QVariant>({ staff, QStringLiteral("w"), 2, QStringLiteral("裁剪") }));
        child<QTableView>(&list, "tableView")->selectRow(1);
        QCOMPARE(spy.last().at(2).toInt(), 4);
        list.setStaff(bare, QStringLiteral("bare"));
        list.queryWorkTypes();
        // A worker without types is reported as zeros and empty strings, even the worker's own id,
        // so the previous type does not linger.
        QCOMPARE(spy.last(), QList<QVariant>({ 0, QString(), 0, QString() }));
        // Staff id 0 keeps the previous rows and says nothing.
        const int before = spy.count();
        list.setStaff(0, QString());
        list.queryWorkTypes();
        QCOMPARE(spy.count(), before);
    }
};

// The moc include has to follow the class, since Q_OBJECT is used in a .cpp file.
KV_TEST_MAIN(TestStaffs)
#include "tst_staffs.moc"
