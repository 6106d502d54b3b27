/*
 * Drives the work order type dialog through its widgets and checks three things: the list it
 * shows, the messages it raises and the rows left in t_worktype. Small static helpers find the
 * name field, buttons and list, and the test slots chain them as select, then remove, or as add.
 * Tests share one database, so the types they add are deleted again before the next test or data
 * row. Message boxes are answered in code, which lets a delete run through without a user.
 */
#include "kvrulesfixture.h"
#include "kvsofaworkordermanagerdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace KVRulesFixture;

class TestWorkTypes : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // The name must equal the widget's object name and T must fit its class, since callers use
        // the result directly.
        return w->findChild<T*>(QLatin1String(name));
    }
    static QListView* list(QWidget* w) { return child<QListView>(w, "listView"); }
    static bool select(QWidget* w, const QString& name)
    {
        // Matches the text of column 0 exactly and stops at the first hit. The row made current
        // here is the one a following remove() acts on; false means no row has that name.
        QAbstractItemModel* m = list(w)->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (m->index(r, 0).data().toString() == name) {
                list(w)->setCurrentIndex(m->index(r, 0));
                return true;
            }
        }
        return false;
    }
    static void add(QWidget* w, const QString& name)
    {
        child<QLineEdit>(w, "edtName")->setText(name);
        QTest::mouseClick(child<QPushButton>(w, "btnAdd"), Qt::LeftButton);
    }
    static void remove(QWidget* w) { QTest::mouseClick(child<QPushButton>(w, "btnDelete"), Qt::LeftButton); }

private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    void init()
    {
        QVERIFY(clearBusinessTables());
        // Runs before each test and each data row. Only types with f_system=0 go, so the six
        // system types remain as the baseline for the counts below.
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_worktype where f_system=0")));
    }

    void systemTypesInIdOrderAreKept()
    {
        KVMessageRecorder boxes;
        KVSofaWorkOrderManagerDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Work Order Type Management"));
        QAbstractItemModel* m = list(&d)->model();
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("木工"));
        QCOMPARE(m->index(5, 0).data().toString(), QStringLiteral("包装"));
        QVERIFY(select(&d, QStringLiteral("裁剪")));
        remove(&d);
        // Nothing uses this type yet, so the refusal here rests on its being a system type alone.
        QCOMPARE(boxes.last().text, QStringLiteral("cannot delete system work order type."));
        // A used system type gets the "in use" answer first.
        addStyleWork(addStyle(QStringLiteral("s")), 1, 100);
        // The use was added after the dialog opened, so the dialog has to look for uses when
        // deleting, not when loading.
        QVERIFY(select(&d, QStringLiteral("木工")));
        remove(&d);
        QCOMPARE(boxes.last().text, QStringLiteral("cannot delete work order type because of using."));
        QCOMPARE(number("select count(*) from t_worktype"), 6);
    }

    void addAndDelete()
    {
        KVMessageRecorder boxes;
        KVSofaWorkOrderManagerDialog d;
        // An empty name is passed over silently: no message and no new row.
        add(&d, QString());
        QVERIFY(boxes.isEmpty());
        QCOMPARE(number("select count(*) from t_worktype"), 6);

        add(&d, QStringLiteral("打磨"));
        QCOMPARE(number("select count(*) from t_worktype where f_name='打磨' and f_system=0"), 1);
        QVERIFY(child<QLineEdit>(&d, "edtName")->text().isEmpty());
        QCOMPARE(list(&d)->model()->rowCount(), 7);

        add(&d, QStringLiteral("打磨"));
        QCOMPARE(boxes.last().text, QStringLiteral("failed to add work order type.maybe name duplicate."));
        // A refused name stays in the field for correction, whereas a successful add empties it.
        QCOMPARE(child<QLineEdit>(&d, "edtName")->text(), QStringLiteral("打磨"));

        // No keeps it; Yes removes it.
        QVERIFY(select(&d, QStringLiteral("打磨")));
        boxes.answerNext(QMessageBox::No);
        remove(&d);
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure delete work order type 打磨 ?"));
        QCOMPARE(number("select count(*) from t_worktype"), 7);
        // No answer is queued this time and the row goes, so the recorder's default counts as Yes.
        // The type is still selected after the No.
        remove(&d);
        QCOMPARE(number("select count(*) from t_worktype"), 6);
        QCOMPARE(list(&d)->model()->rowCount(), 6);
    }

    void usedTypesAreRefused_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<bool>("meanwhile"); // written on another workstation while the question is open
        // Each statement keeps %1 open for the id of the type, which is known only once the test
        // has inserted it.
        const QList<QPair<const char*, QString>> uses {
            { "style step", QStringLiteral("insert into t_styleworks(f_styleid,f_worktypeid,f_price) values(1,%1,100)") },
            { "piecework row",
                QStringLiteral("insert into t_orderdetailwork(f_orderid,f_orderdetailid,f_worktypeid) values(1,1,%1)") },
            { "worker skill", QStringLiteral("insert into t_staffworktype(f_staffid,f_worktypeid) values(1,%1)") },
            { "price adjustment of an order",
                QStringLiteral("insert into t_orderworkadjust(f_orderid,f_worktypeid,f_priceadjust) values(1,%1,5)") },
        };
        for (const auto& use : uses)
            QTest::newRow(use.first) << use.second << false;
        QTest::newRow("style step, meanwhile") << uses.first().second << true;
    }
    void usedTypesAreRefused()
    {
        QFETCH(QString, use);
        QFETCH(bool, meanwhile);
        KVMessageRecorder boxes;
        const int id = insert(QStringLiteral("insert into t_worktype(f_name) values('贴标')"));
        if (!meanwhile)
            QVERIFY(KVTestDb::exec(use.arg(id)));
        KVSofaWorkOrderManagerDialog d;
        QVERIFY(select(&d, QStringLiteral("贴标")));
        QStringList texts;
        // The text is appended before the size is checked, so size 1 means the first message is
        // still open. Writing the use at that moment and then answering Yes shows that uses are
        // checked again after the question.
        KVMessage::setHandler([&](const KVMessageRequest& request) {
            texts << request.text;
            if (meanwhile && texts.size() == 1)
                KVTestDb::exec(use.arg(id));
            return QMessageBox::Yes;
        });
        remove(&d);
        // The handler refers to locals of this test, so it is taken out before they end. No
        // QVERIFY or QCOMPARE stands between setting and resetting it, as a failing one would
        // return early and leave it installed.
        KVMessage::setHandler(KVMessage::Handler());
        if (meanwhile)
            QCOMPARE(texts.value(0), QStringLiteral("are you sure delete work order type 贴标 ?"));
        QCOMPARE(texts.last(), QStringLiteral("cannot delete work order type because of using."));
        QCOMPARE(number("select count(*) from t_worktype where f_id=" + QString::number(id)), 1);
    }

    void aHundredAtMost()
    {
        KVMessageRecorder boxes;
        QStringList rows;
        // 93 types plus the 6 system ones make 99, so one more add reaches the limit of 100 and
        // the next is refused.
        for (int i = 0; i < 93; ++i)
            rows << QStringLiteral("('t%1')").arg(i);
        QVERIFY(KVTestDb::exec(
            QStringLiteral("insert into t_worktype(f_name) values ") + rows.join(QLatin1Char(','))));
        KVSofaWorkOrderManagerDialog d;
        QCOMPARE(list(&d)->model()->rowCount(), 99);
        add(&d, QStringLiteral("one more"));
        QCOMPARE(number("select count(*) from t_worktype"), 100);
        add(&d, QStringLiteral("too many"));
        QCOMPARE(boxes.last().text, QStringLiteral("work order cannot more than 100."));
        QCOMPARE(number("select count(*) from t_worktype"), 100);
    }

    void longNamesAreCutInTheForm()
    {
        KVSofaWorkOrderManagerDialog d;
        add(&d, QStringLiteral("abcdefghijklmn"));
        // Of the 14 letters typed, the first 10 are stored.
        QCOMPARE(number("select count(*) from t_worktype where f_name='abcdefghij'"), 1);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source
// file.
KV_TEST_MAIN(TestWorkTypes)
#include "tst_worktypes.moc"
