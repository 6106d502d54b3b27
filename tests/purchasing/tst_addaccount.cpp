/*
 * Exercises the dialog for booking account entries: filling the form, the list of recent entries,
 * and cancelling or restoring an entry from the list's context menu. Tests act on the widgets and
 * then compare the table model, t_accounts and the operation log, so that display, storage and log
 * are checked together. Entries come either from the form or straight from SQL, which has to run
 * before the dialog is built for its list to show them. The current user is global state and is
 * set anew before each test.
 */
#include "kvpurchasingtest.h"
#include "kvrulesfixture.h"
#include "kvsofaaddaccountdialog.h"
#include "kvsofaglobal.h"
#include "kvsofatypepicker.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

using namespace KVRulesFixture;

class TestAddAccount : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    static QTableView* table(QWidget* w) { return child<QTableView>(w, "tableRecnetAccount"); }
    static int logCount(const QString& content)
    {
        // Compares the whole log text, so time and amount must match to the character. The content
        // goes into a quoted SQL string and must not hold a single quote.
        return int(number(
            QStringLiteral("select count(*) from t_useroperatelog where f_content='%1'").arg(content)));
    }
    static bool addEntries(int count, const QString& login)
    {
        // Rows come from a MariaDB sequence table: count 5 gives amounts 100 to 500 and remarks e1
        // to e5. All rows share one time, so only the order of insertion tells newer from older.
        return KVTestDb::exec(
            QStringLiteral("insert into t_accounts(f_type,f_amount,f_remark,f_loginname,f_username,"
                           "f_time) select 6, seq*100, concat('e',seq), '%1', '%1', "
                           "'2021-09-01 08:00:00' from seq_1_to_%2")
                .arg(login)
                .arg(count));
    }
    /** Opens the context menu of the current entry; returns its action texts, triggering the first. */
    static QStringList useMenu(KVSofaAddAccountDialog& d, bool trigger = true)
    {
        QStringList texts;
        // The timer is set before the signal because an open menu blocks the emit below; it fires
        // inside the menu's own event loop and fills texts before the emit returns. If no menu
        // opens, this method has already returned when the timer fires, so the lambda must leave
        // before it touches texts.
        QTimer::singleShot(50, [&texts, trigger] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                texts << a->text();
            if (trigger && !menu->actions().isEmpty()) {
                // Return triggers the active action, so the first one is made active beforehand.
                menu->setActiveAction(menu->actions().first());
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                // The menu has to be closed in this case too, or the emit would not return.
                menu->close();
            }
        });
        // The position is taken from the current cell; without a current entry the rectangle is
        // empty.
        const QRect cell = table(&d)->visualRect(table(&d)->currentIndex());
        emit table(&d)->customContextMenuRequested(cell.center());
        return texts;
    }

private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    void init()
    {
        QVERIFY(clearBusinessTables());
        // Log counts of exactly 1 below depend on starting with an empty log.
        QVERIFY(KVTestDb::exec(QStringLiteral("delete from t_useroperatelog")));
        KVSofaGlobal::setCurrentLoginName(QStringLiteral("clerk"));
        KVSofaGlobal::setCurrentUserName(QStringLiteral("Clerk Li"));
    }

    void addEntry()
    {
        KVMessageRecorder boxes;
        KVSofaAddAccountDialog d;
        d.show();
        QVERIFY(child<QPushButton>(&d, "btnClose")->isHidden());
        QCOMPARE(child<QLabel>(&d, "lblAddCountUser")->text(), QStringLiteral("Clerk Li"));
        auto* add = child<QPushButton>(&d, "btnAddAccount");
        auto* types = child<QComboBox>(&d, "cmbType");
        auto* amount = child<QSpinBox>(&d, "spinBoxAmount");
        QCOMPARE(amount->maximum(), 1000000);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("select account type please."));
        // A type with sub-types is no choice; a sub-type is, and so is a top-level type without any.
        QVERIFY(KVPurchasingTest::pickType(types, 1));
        // Picking type 1 succeeds in the combo box, yet the picker reports 0, the same value as
        // for no choice.
        QCOMPARE(d.typePicker()->currentTypeId(), 0);
        QVERIFY(KVPurchasingTest::pickType(types, 5));
        QCOMPARE(d.typePicker()->currentTypeId(), 5);
        // A valid choice moves the focus on to the amount.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(amount));
        QVERIFY(KVPurchasingTest::pickType(types, 7));
        QCOMPARE(types->currentText(), QStringLiteral("应酬"));
        // The amount is still 0 here, which is refused just like a missing type.
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("input account amount please."));
        QCOMPARE(number("select count(*) from t_accounts"), 0);

        amount->setValue(120);
        child<QDateTimeEdit>(&d, "dtAccountTime")->setDateTime(QDateTime(QDate(2021, 9, 1), QTime(8, 30)));
        // One character over the limit: 501 go in and 500 are stored.
        child<QPlainTextEdit>(&d, "edtRemark")->setPlainText(QString(501, QChar(0x996D)));
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(boxes.count(), 2); // no question before adding
        // Amounts are stored in hundredths, so 120 in the form becomes 12000 in f_amount. The log
        // text and the list keep 120.
        QCOMPARE(text("select concat_ws('|',f_type,f_amount,char_length(f_remark),f_loginname,f_username,"
                      "date_format(f_time,'%Y-%m-%d %H:%i:%s'),f_state) from t_accounts"),
            QStringLiteral("7|12000|500|clerk|Clerk Li|2021-09-01 08:30:00|0"));
        QCOMPARE(logCount(QStringLiteral("add account, account time: 2021-09-01 08:30:00 amount :120")), 1);
        // The form is ready for the next entry; the time stays.
        QCOMPARE(amount->value(), 0);
        QVERIFY(child<QPlainTextEdit>(&d, "edtRemark")->toPlainText().isEmpty());
        QCOMPARE(types->currentIndex(), -1);
        QVERIFY(types->currentText().isEmpty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(types));
        // The picker has to forget the type along with the combo box, or the next entry could be
        // booked without a new choice.
        QCOMPARE(d.typePicker()->currentTypeId(), 0);
        QCOMPARE(child<QDateTimeEdit>(&d, "dtAccountTime")->dateTime(),
            QDateTime(QDate(2021, 9, 1), QTime(8, 30)));
        QCOMPARE(table(&d)->model()->rowCount(), 1);
        QCOMPARE(table(&d)->model()->index(0, 2).data().toString(), QStringLiteral("应酬"));
        QCOMPARE(table(&d)->model()->index(0, 3).data().toDouble(), 120.0);

        QVERIFY(KVPurchasingTest::pickType(types, 11));
        amount->setValue(1000000);
        QTest::mouseClick(add, Qt::LeftButton);
        // The largest amount, 1000000, is stored as 100000000, which still fits a 32-bit integer.
        QCOMPARE(number("select f_amount from t_accounts order by f_id desc limit 1"), 100000000);
        // Both entries carry the same time, as the form kept it, so time alone could not put the
        // newer one in row 0.
        QCOMPARE(table(&d)->model()->index(0, 3).data().toDouble(), 1000000.0);
    }

    void enterBooksFromTheFormOnly()
    {
        KVMessageRecorder boxes;
        KVSofaAddAccountDialog d;
        d.show();
        // Keyboard focus needs an active window, and this test depends on which widget has it.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(KVPurchasingTest::pickType(child<QComboBox>(&d, "cmbType"), 7));
        auto* amount = child<QSpinBox>(&d, "spinBoxAmount");
        amount->setFocus();
        amount->setValue(120);
        QTest::keyClick(amount, Qt::Key_Return);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(number("select count(*) from t_accounts"), 1);
        // Enter in the list of recent bookings books nothing more.
        QVERIFY(KVPurchasingTest::pickType(child<QComboBox>(&d, "cmbType"), 7));
        // Booking emptied the form, so type and amount are filled in again. A stray booking would
        // then go through and raise the count to 2.
        amount->setValue(80);
        table(&d)->setFocus();
        QTest::keyClick(table(&d), Qt::Key_Return);
        QCOMPARE(number("select count(*) from t_accounts"), 1);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void twentyNewestOfAnyUser()
    {
        QVERIFY(addEntries(20, QStringLiteral("other")));
        QVERIFY(addEntries(5, QStringLiteral("clerk")));
        KVSofaAddAccountDialog d;
        QAbstractItemModel* m = table(&d)->model();
        // Of the 25 entries, rows 0 to 4 are the clerk's e5 to e1 and rows 5 to 19 the other
        // user's e20 to e6; that user's e5 to e1 drop out.
        QCOMPARE(m->rowCount(), 20);
        QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("e5"));
        QCOMPARE(m->index(5, 4).data().toString(), QStringLiteral("e20")); // the other user's newest
        QCOMPARE(m->index(19, 4).data().toString(), QStringLiteral("e6"));
        QCOMPARE(table(&d)->currentIndex().row(), 0);
        QVERIFY(table(&d)->isColumnHidden(0) && table(&d)->isColumnHidden(6));
        QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("state"));
    }

    void cancelAskedRestoreNot()
    {
        KVMessageRecorder boxes;
        QVERIFY(addEntries(2, QStringLiteral("clerk")));
        KVTestDb::exec(
            QStringLiteral("update t_accounts set f_amount=12000, f_time='2021-09-02 10:00:00' where "
                           "f_remark='e2'"));
        KVSofaAddAccountDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The model is fetched once and read again after each change, so the dialog must refresh
        // this same object, not replace it.
        QAbstractItemModel* m = table(&d)->model();
        QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("e2"));
        QVERIFY(!m->index(0, 1).data(Qt::BackgroundRole).isValid());

        // The answer No holds for one question only and must be queued before the menu opens it.
        boxes.answerNext(QMessageBox::No);
        QCOMPARE(useMenu(d), QStringList { QStringLiteral("cancel account") });
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure cancel this account?"));
        QCOMPARE(number("select f_state from t_accounts where f_remark='e2'"), 0);

        // With no answer queued the recorder lets the cancel go through, and f_state turns from 0
        // to 1.
        QCOMPARE(useMenu(d), QStringList { QStringLiteral("cancel account") });
        QCOMPARE(number("select f_state from t_accounts where f_remark='e2'"), 1);
        QCOMPARE(m->index(0, 5).data().toString(), QStringLiteral("已作废"));
        QCOMPARE(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(40, 0, 0));
        // Only the cancelled row is coloured; its neighbour keeps the default background.
        QVERIFY(!m->index(1, 1).data(Qt::BackgroundRole).isValid());
        QCOMPARE(
            logCount(QStringLiteral("cancel account, account time: 2021-09-02 10:00:00 amount :120")), 1);
        // The entry must stay current after the refresh, because the next useMenu() acts on the
        // current row.
        QCOMPARE(table(&d)->currentIndex().row(), 0);

        // Emptied so that the check after restoring proves that no question was asked.
        boxes.clear();
        QCOMPARE(useMenu(d), QStringList { QStringLiteral("restore account") });
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
        QCOMPARE(number("select f_state from t_accounts where f_remark='e2'"), 0);
        QVERIFY(m->index(0, 5).data().toString().isEmpty());
        QVERIFY(!m->index(0, 1).data(Qt::BackgroundRole).isValid());
        QCOMPARE(
            logCount(QStringLiteral("restore account, account time: 2021-09-02 10:00:00 amount :120")), 1);

        // Without a current entry there is no menu.
        table(&d)->setCurrentIndex(QModelIndex());
        // An empty list here means that no menu came up; with trigger false, a menu that did open
        // would be closed without running an action.
        QVERIFY(useMenu(d, false).isEmpty());
    }
};

KV_TEST_MAIN(TestAddAccount)
#include "tst_addaccount.moc"
