/*
 * Runs one set of tests over two dialogs, the manager of purchase types and that of account types,
 * through their common base class. A data row names the kind, which makeManager and table turn
 * into the dialog and its database table. Tests insert types by SQL or with the dialog's buttons,
 * open the dialog with loaded, move the tree with select, and compare the table, the current type
 * and the message boxes. The later tests change the data while the delete question is open, or
 * hold a delete open while a booking is made. Seeded types have to survive each test, because the
 * data rows refer to them by id.
 */
#include "kvlockgate.h"
#include "kvpurchasingtest.h"
#include "kvrulesfixture.h"
#include "kvsofaaccounts.h"
#include "kvsofaaccounttypemanagerdialog.h"
#include "kvsofapurchasetypemanagedialog.h"
#include "kvsofasupplieraccount.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <memory>

using namespace KVRulesFixture;

namespace {
// Travels through the test data as int, which QFETCH can read without registering the enum as a
// meta type; hence the int() casts in the rows.
enum Kind { Purchase, Account };

// Neither dialog is given a parent, so the returned pointer is the sole owner and the dialog goes
// away with the test.
std::unique_ptr<KVSofaTypeManagerBase> makeManager(int kind)
{
    std::unique_ptr<KVSofaTypeManagerBase> d;
    if (kind == Purchase)
        d.reset(new KVSofaPurchaseTypeManageDialog);
    else
        d.reset(new KVSofaAccountTypeManagerDialog);
    return d;
}

// Any kind other than Purchase means account types, here and in makeManager. A third kind would
// need both functions changed.
QString table(int kind)
{
    return kind == Purchase ? QStringLiteral("t_purchasetype") : QStringLiteral("t_accounttype");
}
} // namespace

// Tests that insert types themselves use fixed ids from 100 up, which must stay clear of the
// seeded ids.
class TestTypeManagers : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    static QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
    static QTreeView* tree(QWidget* w) { return child<QTreeView>(w, "treeType"); }
    // The id sits in column 2, which the tree hides, so it is reached as a sibling of whichever
    // cell is current. 0 means that nothing is current; it cannot be mistaken for a type, since 0
    // in f_parent already stands for no parent.
    static int currentId(KVSofaTypeManagerBase* d)
    {
        const QModelIndex i = d->currentTypeIndex();
        return i.isValid() ? i.sibling(i.row(), 2).data().toInt() : 0;
    }
    // Searches depth first: a row is compared before its sub-types, and the recursion ends where
    // rowCount is 0. Children are looked up under column 0, where tree models keep them, and the
    // index returned is in column 0 too. An id that is not in the tree gives an invalid index.
    static QModelIndex find(QAbstractItemModel* m, int id, const QModelIndex& parent = QModelIndex())
    {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            if (m->index(r, 2, parent).data().toInt() == id)
                return m->index(r, 0, parent);
            const QModelIndex inner = find(m, id, m->index(r, 0, parent));
            if (inner.isValid())
                return inner;
        }
        return QModelIndex();
    }
    // Making the type current also lets the dialog update its fields and buttons, which tests read
    // straight afterwards. The check macros return from this helper only: a failure marks the test
    // as failed, but the caller carries on.
    static void select(KVSofaTypeManagerBase* d, int id)
    {
        const QModelIndex i = find(tree(d)->model(), id);
        QVERIFY(i.isValid());
        tree(d)->setCurrentIndex(i);
        QCOMPARE(currentId(d), id);
    }
    // The dialog fills its tree just after it appears.
    static std::unique_ptr<KVSofaTypeManagerBase> loaded(int kind)
    {
        auto d = makeManager(kind);
        // The wait runs the event loop, so the delayed filling can take place, and ends with the
        // first row or after the default timeout. A function that returns a value cannot use
        // QVERIFY, so the outcome is dropped and the callers find an empty tree themselves, by
        // their own check or in select.
        d->show();
        (void)QTest::qWaitFor(
            [&d] { return tree(d.get())->model() && tree(d.get())->model()->rowCount() > 0; });
        return d;
    }

private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    void init()
    {
        QVERIFY(clearBusinessTables());
        // The types inserted by the tests leave f_system out and rely on its default of 0, so this
        // also removes what an earlier test left behind.
        for (const char* t : { "t_purchasetype", "t_accounttype" })
            QVERIFY(KVTestDb::exec(QStringLiteral("delete from %1 where f_system=0").arg(QLatin1String(t))));
    }

    // Shared by most of the _data slots. It stands among the slots but is not run as a test,
    // because Qt Test leaves out names ending in _data.
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("parent"); // a seeded top-level type with sub-types
        QTest::addColumn<int>("sub"); // one of its seeded sub-types
        QTest::addColumn<int>("leaf"); // a seeded top-level type without sub-types, or 0
        QTest::addColumn<QString>("use"); // a statement that makes type %1 used
        QTest::newRow("purchase types") << int(Purchase) << 1 << 3 << 2
                                        << QStringLiteral("insert into t_purchases(f_purchasetypeid,f_amount,"
                                                          "f_supplierid) values(%1,100,1)");
        // The account entry has f_state 1, a cancelled one. Even such an entry must keep its type
        // from being deleted.
        QTest::newRow("account types, cancelled entry")
            << int(Account) << 1 << 6 << 0
            << QStringLiteral("insert into t_accounts(f_type,f_amount,f_state) values(%1,100,1)");
    }

    void seededTypesCannotBeDeleted_data() { kinds_data(); }
    void seededTypesCannotBeDeleted()
    {
        QFETCH(int, kind);
        QFETCH(int, parent);
        KVMessageRecorder boxes;
        auto d = loaded(kind);
        QVERIFY(tree(d.get())->model() && tree(d.get())->model()->rowCount() > 0);
        QCOMPARE(currentId(d.get()), parent); // the first top-level type
        QCOMPARE(child<QLineEdit>(d.get(), "edtTypeName")->maxLength(), 50);
        QCOMPARE(child<QLineEdit>(d.get(), "edtTypeRemark")->maxLength(), 50);
        const int seeded = int(number(QStringLiteral("select count(*) from %1").arg(table(kind))));
        // A lower bound, so that the loop below cannot pass just because the table holds no types.
        QVERIFY(seeded >= 7);
        // rows() joins the records with a bar, so splitting a one-column result at the bars gives
        // back the ids.
        for (const QString& id : KVTestDb::rows(QStringLiteral("select f_typeid from %1").arg(table(kind)))
                                     .split(QLatin1Char('|'))) {
            select(d.get(), id.toInt());
            QVERIFY2(!button(d.get(), "btnDel")->isEnabled(), qPrintable(id));
            QVERIFY(button(d.get(), "btnSave")->isEnabled() && button(d.get(), "btnNew")->isEnabled());
            // A click on a disabled button does nothing, so the slot is called by name to reach
            // the check inside it. It must neither delete nor ask; the row count and the empty
            // recorder below prove both.
            QMetaObject::invokeMethod(d.get(), "on_btnDel_clicked");
        }
        QCOMPARE(number(QStringLiteral("select count(*) from %1").arg(table(kind))), seeded);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        // Only two columns show.
        for (int c = 2; c < 6; ++c)
            QVERIFY(tree(d.get())->isColumnHidden(c));
        QCOMPARE(
            tree(d.get())->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("type name"));
    }

    void newTypesStayOnTwoLevels_data() { kinds_data(); }
    void newTypesStayOnTwoLevels()
    {
        QFETCH(int, kind);
        QFETCH(int, parent);
        QFETCH(int, sub);
        auto d = loaded(kind);
        QVERIFY(tree(d.get())->model() && tree(d.get())->model()->rowCount() > 0);
        const QString t = table(kind);
        // Describes the type with the highest id as name, remark, parent, whether f_order equals
        // the id, and the system flag. In newtype||1|1|0 the remark is empty, the parent is 1, the
        // order equals the id and the type is not a system one. concat_ws leaves out nulls, so the
        // two bars in a row also show that the remark is an empty string and not null.
        auto newest = [&t]() {
            return text(
                QStringLiteral("select concat_ws('|',f_typename,f_typeremark,f_parent,f_order=f_typeid,"
                               "f_system) from %1 order by f_typeid desc limit 1")
                    .arg(t));
        };
        // The new types are expected to take the ids after this one without gaps: maxId+1 under
        // the sub-type's parent, maxId+2 under the top-level type and maxId+3 as the new root.
        const qint64 maxId = number(QStringLiteral("select max(f_typeid) from %1").arg(t));

        // New on a sub-type must not open a third level, so the new type gets the sub-type's own
        // parent.
        select(d.get(), sub);
        QTest::mouseClick(button(d.get(), "btnNew"), Qt::LeftButton);
        QCOMPARE(newest(), QStringLiteral("newtype||%1|1|0").arg(parent)); // a sibling of the sub-type
        QCOMPARE(currentId(d.get()), int(maxId + 1));
        QCOMPARE(child<QLineEdit>(d.get(), "edtTypeName")->text(), QStringLiteral("newtype"));
        QVERIFY(button(d.get(), "btnDel")->isEnabled());

        select(d.get(), parent);
        QTest::mouseClick(button(d.get(), "btnNew"), Qt::LeftButton);
        QCOMPARE(newest(), QStringLiteral("newtype||%1|1|0").arg(parent)); // a sub-type of the top level

        QTest::mouseClick(button(d.get(), "btnNewRootType"), Qt::LeftButton);
        QCOMPARE(newest(), QStringLiteral("newtype||0|1|0"));
        QCOMPARE(currentId(d.get()), int(maxId + 3));
        // An invalid parent index shows that the type also stands at the top of the tree, not just
        // with parent 0 in the table.
        QVERIFY(!d->currentTypeIndex().parent().isValid());
        // New on the new root type gives it a sub-type: the root then cannot be deleted.
        QTest::mouseClick(button(d.get(), "btnNew"), Qt::LeftButton);
        QCOMPARE(newest(), QStringLiteral("newtype||%1|1|0").arg(maxId + 3));
        // This root is not a seeded type, so it is its sub-type alone that switches Delete off.
        select(d.get(), int(maxId + 3));
        QVERIFY(!button(d.get(), "btnDel")->isEnabled());
    }

    void saveNameAndRemark_data() { kinds_data(); }
    void saveNameAndRemark()
    {
        QFETCH(int, kind);
        KVMessageRecorder boxes;
        auto d = loaded(kind);
        QVERIFY(tree(d.get())->model() && tree(d.get())->model()->rowCount() > 0);
        QTest::mouseClick(button(d.get(), "btnNewRootType"), Qt::LeftButton);
        const int id = currentId(d.get());
        auto* name = child<QLineEdit>(d.get(), "edtTypeName");
        auto* remark = child<QLineEdit>(d.get(), "edtTypeRemark");
        // The box speaks of name and remark, but the name alone decides: with an empty name and a
        // filled remark the save is refused, and with the two reversed further down it goes
        // through.
        name->clear();
        remark->setText(QStringLiteral("有备注"));
        QTest::mouseClick(button(d.get(), "btnSave"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("type name and remark cannot be empty."));
        QCOMPARE(text(QStringLiteral("select f_typename from %1 where f_typeid=%2").arg(table(kind)).arg(id)),
            QStringLiteral("newtype"));

        // The quotes must reach both the table and the tree unchanged.
        name->setText(QStringLiteral("运费 'x'"));
        remark->clear();
        QTest::mouseClick(button(d.get(), "btnSave"), Qt::LeftButton);
        // Still the one box from the refused save.
        QCOMPARE(boxes.count(), 1);
        // concat gives null as soon as one part is null, so coalesce is needed to tell the two
        // cases apart. The expected text ends at the bar, which means that the remark was stored
        // as an empty string.
        QCOMPARE(
            text(QStringLiteral("select concat(f_typename,'|',coalesce(f_typeremark,'null')) from %1 where "
                                "f_typeid=%2")
                     .arg(table(kind))
                     .arg(id)),
            QStringLiteral("运费 'x'|"));
        // The tree shows the new name at once, and the saved type is still the current one.
        QCOMPARE(d->currentTypeIndex().data().toString(), QStringLiteral("运费 'x'"));
        QCOMPARE(currentId(d.get()), id);
    }

    void selectionAfterDelete_data() { kinds_data(); }
    void selectionAfterDelete()
    {
        QFETCH(int, kind);
        KVMessageRecorder boxes;
        const QString t = table(kind);
        // A root with three sub-types, sorted by f_order as a, b, c. The deletes below run a, c,
        // b, so the selection goes 102, 102 and at last 100, the root.
        QVERIFY(KVTestDb::exec(
            QStringLiteral("insert into %1(f_typeid,f_typename,f_parent,f_order) values "
                           "(100,'root',0,100),(101,'a',100,1),(102,'b',100,2),(103,'c',100,3)")
                .arg(t)));
        auto d = loaded(kind);
        QVERIFY(tree(d.get())->model() && tree(d.get())->model()->rowCount() > 0);
        select(d.get(), 100);
        QVERIFY(!button(d.get(), "btnDel")->isEnabled());
        // Delete is disabled here, so the slot is called directly to show that it refuses by
        // itself, without a box.
        QMetaObject::invokeMethod(d.get(), "on_btnDel_clicked"); // a type with sub-types: nothing
        QVERIFY(boxes.isEmpty());

        select(d.get(), 101); // the first: the next one follows
        QTest::mouseClick(button(d.get(), "btnDel"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure delete type a?"));
        QCOMPARE(currentId(d.get()), 102);
        select(d.get(), 103); // a later one: the one before it
        QTest::mouseClick(button(d.get(), "btnDel"), Qt::LeftButton);
        QCOMPARE(currentId(d.get()), 102);
        // The answer counts for the next box alone. The first click after it leaves 102 in place;
        // the second gets the default answer again and deletes it.
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(button(d.get(), "btnDel"), Qt::LeftButton);
        QCOMPARE(number(QStringLiteral("select count(*) from %1 where f_typeid=102").arg(t)), 1);
        QTest::mouseClick(button(d.get(), "btnDel"), Qt::LeftButton); // the only one: its parent
        QCOMPARE(currentId(d.get()), 100);
        // With its last sub-type gone, the root can be deleted.
        QVERIFY(button(d.get(), "btnDel")->isEnabled());
        QCOMPARE(
            number(QStringLiteral("select count(*) from %1 where f_typeid between 100 and 103").arg(t)), 1);
    }

    void usedTypeIsKept_data() { kinds_data(); }
    void usedTypeIsKept()
    {
        QFETCH(int, kind);
        QFETCH(QString, use);
        KVMessageRecorder boxes;
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into %1(f_typeid,f_typename,f_parent,f_order) values "
                                              "(200,'used',0,200)")
                                   .arg(table(kind))));
        // The statement carries a %1 for the type id, so the same test makes a purchase for one
        // kind and an account entry for the other.
        QVERIFY(KVTestDb::exec(use.arg(200)));
        auto d = loaded(kind);
        QVERIFY(tree(d.get())->model() && tree(d.get())->model()->rowCount() > 0);
        select(d.get(), 200);
        // Use by a booking does not disable the button; it is checked when Delete is clicked.
        QVERIFY(button(d.get(), "btnDel")->isEnabled());
        QTest::mouseClick(button(d.get(), "btnDel"), Qt::LeftButton);
        // A single box means that the refusal comes instead of the question: nobody is asked to
        // confirm a delete that cannot happen.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("tip"));
        QCOMPARE(boxes.last().text, QStringLiteral("type used is using.cannot delete this type."));
        QCOMPARE(number(QStringLiteral("select count(*) from %1 where f_typeid=200").arg(table(kind))), 1);
    }

    // Another workstation books with the type while the delete question is open: the type stays.
    void typeUsedDuringTheQuestionIsKept_data() { kinds_data(); }
    void typeUsedDuringTheQuestionIsKept()
    {
        QFETCH(int, kind);
        QFETCH(QString, use);
        KVMessageRecorder boxes;
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into %1(f_typeid,f_typename,f_parent,f_order) values "
                                              "(200,'used',0,200)")
                                   .arg(table(kind))));
        auto d = loaded(kind);
        select(d.get(), 200);
        QStringList texts;
        bool used = false;
        // The type is still unused when the question appears, so a check made before it finds
        // nothing. The handler books with the type and then answers Yes, and only a check made
        // after the answer can notice. The refusal box offers no Yes and gets Ok.
        KVMessage::setHandler([&](const KVMessageRequest& request) {
            texts << request.text;
            if (request.buttons.testFlag(QMessageBox::Yes)) {
                used = KVTestDb::exec(use.arg(200));
                return QMessageBox::Yes;
            }
            return QMessageBox::Ok;
        });
        QTest::mouseClick(button(d.get(), "btnDel"), Qt::LeftButton);
        QVERIFY(used);
        QCOMPARE(number(QStringLiteral("select count(*) from %1 where f_typeid=200").arg(table(kind))), 1);
        QCOMPARE(texts.size(), 2);
        // The refusal has the same wording as for a type that was in use from the start.
        QCOMPARE(texts.last(), QStringLiteral("type used is using.cannot delete this type."));
        QCOMPARE(currentId(d.get()), 200);
    }
    // Another workstation changes the tree while the delete question is open: a sub-type added
    // under the type keeps it, and a type deleted there is not reported as deleted here.
    void typeChangedDuringTheQuestion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("typesLeft"); // rows 200 and 201
        for (int kind : { int(Purchase), int(Account) }) {
            const QString t = table(kind);
            // The row name is built from a temporary string that lives until the end of the
            // statement. That is long enough, since newRow keeps its own copy.
            QTest::newRow(qPrintable(t + ": sub-type added"))
                << kind
                << QStringLiteral("insert into %1(f_typeid,f_typename,f_parent,f_order) values "
                                  "(201,'sub',200,201)")
                       .arg(t)
                << 2;
            QTest::newRow(qPrintable(t + ": deleted"))
                << kind << QStringLiteral("delete from %1 where f_typeid=200").arg(t) << 0;
        }
    }
    void typeChangedDuringTheQuestion()
    {
        QFETCH(int, kind);
        QFETCH(QString, change);
        QFETCH(int, typesLeft);
        KVMessageRecorder boxes;
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into %1(f_typeid,f_typename,f_parent,f_order) values "
                                              "(200,'free',0,200)")
                                   .arg(table(kind))));
        auto d = loaded(kind);
        select(d.get(), 200);
        QStringList texts;
        bool changed = false;
        KVMessage::setHandler([&](const KVMessageRequest& request) {
            texts << request.text;
            if (request.buttons.testFlag(QMessageBox::Yes)) {
                // The gate is local to the handler, so the other workstation is finished before
                // Yes is returned. The result is read while the gate still exists.
                KVLockGate other({ change }, 0);
                changed = other.isHolding();
                return QMessageBox::Yes;
            }
            return QMessageBox::Ok;
        });
        QTest::mouseClick(button(d.get(), "btnDel"), Qt::LeftButton);
        QVERIFY(changed);
        // Both ids are counted: 2 if the sub-type was added, since neither it nor its parent may
        // go, and 0 if the other workstation had already deleted the type.
        QCOMPARE(
            number(QStringLiteral("select count(*) from %1 where f_typeid in (200,201)").arg(table(kind))),
            typesLeft);
        QCOMPARE(texts.size(), 2);
        // Both changes lead to the same box. Without it, a delete that removes no row would look
        // like a success.
        QCOMPARE(texts.last(),
            QStringLiteral("the types were changed on another workstation.please check again."));
        // A type deleted elsewhere cannot stay current, so the selection is compared only where
        // the type still exists.
        if (typesLeft > 0)
            QCOMPARE(currentId(d.get()), 200);
    }

    // A purchase or an account entry booked while another workstation is deleting its type waits
    // for that delete and is refused, instead of naming a type that is gone.
    void bookingWaitsForADeleteOfItsType_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("purchase") << int(Purchase);
        QTest::newRow("account entry") << int(Account);
    }
    void bookingWaitsForADeleteOfItsType()
    {
        QFETCH(int, kind);
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into %1(f_typeid,f_typename,f_parent,f_order) values "
                                              "(200,'free',0,200)")
                                   .arg(table(kind))));
        // The purchase gets a supplier that exists, so the missing type is the one reason left for
        // refusing it.
        const int supplier = KVPurchasingTest::addSupplier(QStringLiteral("海绵厂"));
        // The gate deletes the type and keeps the transaction open. To other connections the type
        // still looks present, but its row is locked, so a booking that merely reads it would be
        // fooled.
        KVLockGate other({ QStringLiteral("delete from %1 where f_typeid=200").arg(table(kind)) });
        QVERIFY2(other.isHolding(), qPrintable(other.error()));
        if (kind == Purchase) {
            KVSofaSupplierAccount::Entry entry;
            entry.supplierId = supplier;
            entry.time = QDateTime(QDate(2021, 9, 10), QTime(9, 0));
            entry.purchaseTypeId = 200;
            entry.amountFen = 10000;
            // The call blocks until the delete is decided and must then report the missing type.
            // The results are cast to int so that a failure prints both values.
            QCOMPARE(
                int(KVSofaSupplierAccount::book(entry).result), int(KVSofaSupplierAccount::NoPurchaseType));
        } else {
            KVSofaAccounts::Entry entry;
            entry.typeId = 200;
            entry.amountFen = 10000;
            entry.time = QDateTime(QDate(2021, 9, 10), QTime(9, 0));
            QCOMPARE(int(KVSofaAccounts::add(entry)), int(KVSofaAccounts::NoType));
        }
        // finish() tells whether the booking really had to wait. The refusal alone would not show
        // that, as it could also come from a type already gone.
        QVERIFY2(other.finish(), "the booking must wait for the delete of its type");
        // The sum covers both tables, so one check serves both kinds: a refused booking leaves no
        // row behind.
        QCOMPARE(number("select count(*) from t_purchases") + number("select count(*) from t_accounts"), 0);
    }
};

KV_TEST_MAIN(TestTypeManagers)
#include "tst_typemanagers.moc"
