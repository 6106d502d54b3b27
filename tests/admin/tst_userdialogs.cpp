/*
 * Works the user manager dialog with mouse and keyboard against a real database and checks the
 * tables, the operation log, the messages and what the lists show. A test first inserts its users
 * and permission rows, then opens the dialog, selects a user and acts, and reads the outcome by
 * SQL. Several tests change the same rows from a second connection to stand for another
 * workstation, and expect the dialog to notice or to wait. Permissions are covered by a digest
 * kept in the user's row, so tests that change them also check that digest.
 */
#include "kvbuildconfig.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvlockgate.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "kvusermanagerdialog.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
// QStringLiteral needs a string literal, so the macro must expand to one.
const QString kDefault = QStringLiteral(KV_DEFAULT_USER_PASSWORD);

QVariant scalar(const QString& sql) { return KVTestDb::scalar(sql); }

// toInt() turns a null or unreadable result into 0, so a test expecting 0 cannot tell an empty
// count from a failed query.
int count(const QString& sql) { return KVTestDb::scalar(sql).toInt(); }

// The highest id is the newest entry. init() empties the log, so the tests read an empty string as
// "nothing was logged".
QString lastLog()
{
    return scalar("SELECT f_content FROM t_useroperatelog ORDER BY f_id DESC LIMIT 1").toString();
}
} // namespace

class TestUserDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsUsersAndPowers();
    void adminIsProtected();
    void newUserNumbering_data();
    void newUserNumbering();
    void newUserStopsOnOtherErrors();
    void grantAndRevoke();
    void renameMovesPermissions();
    void renameToTakenNameFails();
    void renameChangingOnlyTheCase();
    void deleteUser_data();
    void deleteUser();
    void resetPassword();
    void enterInAFieldSaves();
    void emptyLoginNameIsRefused_data();
    void emptyLoginNameIsRefused();
    void userChangedDuringTheQuestion_data();
    void userChangedDuringTheQuestion();
    void saveUserChangedMeanwhile_data();
    void saveUserChangedMeanwhile();
    void powerChangedMeanwhile();
    void twoWorkstationsGrantAtOnce();

private:
    void openDialog();
    void selectUser(const QString& login);
    void clickPower(const QString& powerId);
    void clickButton(const char* name);
    // Looked up at each call and not kept, because openDialog() replaces the dialog and pointers
    // to its children would then dangle.
    QTableView* users() const { return m_dialog->findChild<QTableView*>("tableView"); }
    QTableView* powers() const { return m_dialog->findChild<QTableView*>("tvUserPower"); }
    QLineEdit* edit(const char* name) const { return m_dialog->findChild<QLineEdit*>(name); }

    // Owned by this class: openDialog() creates it and cleanup() deletes it. Null while no dialog
    // is open, which delete accepts.
    KVUserManagerDialog* m_dialog = nullptr;
};

// The current user is set before a dialog is opened; all tests act as admin.
void TestUserDialogs::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVSofaGlobal::setCurrentLoginName("admin");
    KVSofaGlobal::setCurrentUserName("admin");
}

// Leaves admin as the only user. Permission rows are removed by login name and not through their
// user, so rows whose user does not exist go as well; renameMovesPermissions() inserts such a row.
void TestUserDialogs::init()
{
    QVERIFY(KVTestDb::exec("DELETE FROM t_userpower WHERE f_loginname <> 'admin'"));
    QVERIFY(KVTestDb::exec("DELETE FROM t_user WHERE f_loginname <> 'admin'"));
    // Only admin is left at this point, so the statement needs no condition.
    QVERIFY(KVTestDb::exec("UPDATE t_user SET f_password = MD5('" + kDefault + "')"));
    QVERIFY(KVTestDb::exec("DELETE FROM t_useroperatelog"));
}

// Runs after a failed test too, so no dialog stays open over the next one.
void TestUserDialogs::cleanup()
{
    delete m_dialog;
    m_dialog = nullptr;
}

// Rows inserted by a test must be in place before this call to be listed. It waits until the list
// is filled and has a current row, since the tests go on to click in it at once. A dialog still
// open is deleted first.
void TestUserDialogs::openDialog()
{
    delete m_dialog;
    m_dialog = new KVUserManagerDialog;
    m_dialog->show();
    QTRY_VERIFY(users()->model()->rowCount() > 0);
    QTRY_VERIFY(users()->currentIndex().isValid());
}

// Finds the row by an exact match in column 0, so "bob" does not find "BOB". It clicks the cell as
// a user would, with visualRect() giving the place in viewport coordinates, and then checks that
// the fields follow the selection. A user who is not listed fails the test.
void TestUserDialogs::selectUser(const QString& login)
{
    QAbstractItemModel* model = users()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == login) {
            const QRect rect = users()->visualRect(model->index(row, 0));
            QTest::mouseClick(users()->viewport(), Qt::LeftButton, {}, rect.center());
            QCOMPARE(users()->currentIndex().row(), row);
            QCOMPARE(edit("edtLoginName")->text(), login);
            return;
        }
    }
    QFAIL(qPrintable("no user " + login));
}

// The row is found by the permission id in hidden column 2, but the click goes to column 0, which
// shows the tick: a hidden column has no area to click. A click toggles the permission, so the
// same call grants or revokes according to what the table shows.
void TestUserDialogs::clickPower(const QString& powerId)
{
    QAbstractItemModel* model = powers()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 2).data().toString() == powerId) {
            const QRect rect = powers()->visualRect(model->index(row, 0));
            QTest::mouseClick(powers()->viewport(), Qt::LeftButton, {}, rect.center());
            return;
        }
    }
    QFAIL(qPrintable("no power " + powerId));
}

void TestUserDialogs::clickButton(const char* name)
{
    auto* button = m_dialog->findChild<QPushButton*>(name);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestUserDialogs::listsUsersAndPowers()
{
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('3001', 'worker')"));
    QVERIFY(KVTestDb::exec("INSERT INTO t_userpower VALUES ('3001', 'ordermanager')"));
    openDialog();
    // admin and the user just inserted.
    QCOMPARE(users()->model()->rowCount(), 2);
    QCOMPARE(users()->model()->headerData(0, Qt::Horizontal).toString(), QString("login name"));
    QCOMPARE(users()->model()->headerData(1, Qt::Horizontal).toString(), QString("user name"));
    selectUser("3001");
    QCOMPARE(edit("edtUserName")->text(), QString("worker"));
    QAbstractItemModel* model = powers()->model();
    QCOMPARE(model->rowCount(), count("SELECT count(*) FROM t_power"));
    // Every permission in t_power is listed, held or not. Column 0 is null for those the user does
    // not hold, so counting the others must give one, the row inserted above. Column 3 carries the
    // login name in each row.
    int held = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!model->index(row, 0).data().isNull()) {
            ++held;
            QCOMPARE(model->index(row, 2).data().toString(), QString("ordermanager"));
        }
        QCOMPARE(model->index(row, 3).data().toString(), QString("3001"));
    }
    QCOMPARE(held, 1);
    QVERIFY(powers()->isColumnHidden(2));
    QVERIFY(powers()->isColumnHidden(3));
    QCOMPARE(powers()->columnWidth(0), 28);
}

void TestUserDialogs::adminIsProtected()
{
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('3001', 'worker')"));
    openDialog();
    selectUser("admin");
    QVERIFY(!m_dialog->findChild<QPushButton*>("btnDeleteUser")->isEnabled());
    QVERIFY(!powers()->isEnabled());
    QVERIFY(!edit("edtLoginName")->isEnabled());
    // Taken before the click, so the test does not depend on how many permissions admin has. The
    // click lands on a disabled table and must leave the number as it was.
    const int powersBefore = count("SELECT count(*) FROM t_userpower WHERE f_loginname = 'admin'");
    clickPower("ordermanager");
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = 'admin'"), powersBefore);

    // Of the two fields only the login name is locked for admin; his display name can still be
    // saved.
    edit("edtUserName")->setText("Boss");
    clickButton("btnSaveUser");
    QCOMPARE(scalar("SELECT f_username FROM t_user WHERE f_loginname = 'admin'").toString(), QString("Boss"));
    // The log keeps old and new values even where they are equal, hence "admin -> admin". The old
    // display name is the one the table was created with.
    QCOMPARE(lastLog(),
        QString("modify user info,loginname:admin -> admin,user name:%1 -> Boss")
            .arg(QString::fromUtf8("管理员")));

    // Moving to another user must unlock the controls again, since the lock belongs to the
    // selected user and not to the dialog.
    selectUser("3001");
    QVERIFY(m_dialog->findChild<QPushButton*>("btnDeleteUser")->isEnabled());
    QVERIFY(powers()->isEnabled());
    QVERIFY(edit("edtLoginName")->isEnabled());
}

// The login is "100" followed by a running number, and the name is "user" with the same number.
// With 1001 to 1009 taken the next number is 10, which gives "10010" and not "1010".
void TestUserDialogs::newUserNumbering_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << QStringList() << "1001"
                           << "user1";
    QTest::newRow("1001 to 1003 taken") << QStringList { "1001", "1002", "1003" } << "1004"
                                        << "user4";
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine << QString("100%1").arg(i);
    QTest::newRow("1001 to 1009 taken") << nine << "10010"
                                        << "user10";
}

void TestUserDialogs::newUserNumbering()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, login);
    QFETCH(QString, name);
    for (const QString& t : taken)
        QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('" + t + "', 'x')"));
    openDialog();
    // Taken numbers must be passed over silently, so not a single message may appear.
    KVMessageRecorder recorder;
    clickButton("btnNewUser");
    QVERIFY2(recorder.isEmpty(), qPrintable(recorder.summary()));
    QCOMPARE(scalar("SELECT f_username FROM t_user WHERE f_loginname = '" + login + "'").toString(), name);
    QCOMPARE(scalar("SELECT f_password FROM t_user WHERE f_loginname = '" + login + "'").toString(),
        KVGlobal::MD5String(kDefault));
    // A new user has no digest at all, and the check refuses him. That differs from a user whose
    // last permission was revoked, who has the digest of an empty set; powerChangedMeanwhile()
    // ends with such a user.
    QVERIFY(scalar("SELECT f_userpowerhash FROM t_user WHERE f_loginname = '" + login + "'").isNull());
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = '" + login + "'"), 0);
    QVERIFY(!KVDBGlobal::checkUserPowerHash(login));
    QCOMPARE(lastLog(), QString("add user, loginname:%1 user name:%2").arg(login, name));
    // The new user must also become the selected one, ready to be edited.
    QCOMPARE(edit("edtLoginName")->text(), login);
}

void TestUserDialogs::newUserStopsOnOtherErrors()
{
    // Every insert fails for a reason another number cannot cure.
    QVERIFY(KVTestDb::exec("CREATE TRIGGER t_user_refuse BEFORE INSERT ON t_user FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    openDialog();
    KVMessageRecorder recorder;
    clickButton("btnNewUser");
    // Dropped before the first check: a failing check leaves the function, and a trigger left
    // behind would refuse the inserts of all later tests.
    KVTestDb::exec("DROP TRIGGER t_user_refuse");
    // One message shows that the dialog gave up after the first refusal and did not go on trying
    // numbers.
    QCOMPARE(recorder.count(), 1);
    QVERIFY2(recorder.last().text.contains("refused"), qPrintable(recorder.summary()));
    QCOMPARE(count("SELECT count(*) FROM t_user"), 1);
}

void TestUserDialogs::grantAndRevoke()
{
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('1001', 'worker')"));
    // Written straight to the table, so no digest covers it yet. The grant below must store one
    // made from both rows and not just from the new one.
    QVERIFY(KVTestDb::exec("INSERT INTO t_userpower VALUES ('1001', 'stylemanager')"));
    openDialog();
    selectUser("1001");
    KVMessageRecorder recorder;
    // The first click grants, which gives two rows, and the second one below revokes, which must
    // remove this permission and leave "stylemanager".
    clickPower("ordermanager");
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = '1001'"), 2);
    QVERIFY(KVDBGlobal::checkUserPowerHash("1001"));
    // Only the beginning and the end of the entry are compared; the part between them is left
    // open.
    QVERIFY(lastLog().startsWith("modify power "));
    QVERIFY(lastLog().endsWith(" with userlogin name 1001."));
    // A value in column 0 means the tick is shown, so the table was refreshed after the grant.
    QVERIFY(!powers()->model()->index(powers()->currentIndex().row(), 0).data().isNull());

    clickPower("ordermanager");
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = '1001'"), 1);
    QCOMPARE(scalar("SELECT f_powerid FROM t_userpower WHERE f_loginname = '1001'").toString(),
        QString("stylemanager"));
    QVERIFY(KVDBGlobal::checkUserPowerHash("1001"));
    // Recomputed from the rows that are left and compared with the stored text, to show that the
    // revoke renewed the digest as well.
    QCOMPARE(scalar("SELECT f_userpowerhash FROM t_user WHERE f_loginname = '1001'").toString(),
        KVDBGlobal::getUserPowerHash("1001"));
    QVERIFY2(recorder.isEmpty(), qPrintable(recorder.summary()));
}

void TestUserDialogs::renameMovesPermissions()
{
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('1001', 'worker')"));
    // A leftover row under the new name must not be inherited either.
    QVERIFY(KVTestDb::exec("INSERT INTO t_userpower VALUES ('2001', 'usermanagement')"));
    openDialog();
    selectUser("1001");
    clickPower("ordermanager");
    QVERIFY(KVDBGlobal::checkUserPowerHash("1001"));

    // Both fields are changed together, so one save has to carry the user row, the permission rows
    // and the digest over to the new name.
    edit("edtLoginName")->setText("2001");
    edit("edtUserName")->setText("foreman");
    KVMessageRecorder recorder;
    clickButton("btnSaveUser");
    QVERIFY2(recorder.isEmpty(), qPrintable(recorder.summary()));
    QCOMPARE(
        scalar("SELECT f_username FROM t_user WHERE f_loginname = '2001'").toString(), QString("foreman"));
    QCOMPARE(count("SELECT count(*) FROM t_user WHERE f_loginname = '1001'"), 0);
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = '1001'"), 0);
    // group_concat lists every row under the new name. Just "ordermanager" shows two things at
    // once: the user's own permission moved along, and the leftover "usermanagement" was removed
    // and not merged with it.
    QCOMPARE(scalar("SELECT group_concat(f_powerid) FROM t_userpower WHERE f_loginname = '2001'").toString(),
        QString("ordermanager"));
    QVERIFY(KVDBGlobal::checkUserPowerHash("2001"));
    QCOMPARE(lastLog(), QString("modify user info,loginname:1001 -> 2001,user name:worker -> foreman"));

    // The rename freed 1001, so the next new user gets that number. He must start without the
    // permissions of its former owner.
    clickButton("btnNewUser");
    QCOMPARE(count("SELECT count(*) FROM t_user WHERE f_loginname = '1001'"), 1);
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = '1001'"), 0);
}

void TestUserDialogs::renameToTakenNameFails()
{
    QVERIFY(KVTestDb::exec(
        "INSERT INTO t_user (f_loginname, f_username) VALUES ('1001', 'one'), ('1002', 'two')"));
    QVERIFY(
        KVTestDb::exec("INSERT INTO t_userpower VALUES ('1001', 'ordermanager'), ('1002', 'stylemanager')"));
    openDialog();
    selectUser("1001");
    edit("edtLoginName")->setText("1002");
    edit("edtUserName")->setText("changed");
    KVMessageRecorder recorder;
    // The new name belongs to user 1002, so the whole save must fail. The display name, changed in
    // the same step, has to stay "one", and neither user may gain or lose a permission.
    clickButton("btnSaveUser");
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QString("save user info failed.login name cannot with the same."));
    QCOMPARE(scalar("SELECT f_username FROM t_user WHERE f_loginname = '1001'").toString(), QString("one"));
    QCOMPARE(scalar("SELECT group_concat(f_powerid) FROM t_userpower WHERE f_loginname = '1001'").toString(),
        QString("ordermanager"));
    QCOMPARE(scalar("SELECT group_concat(f_powerid) FROM t_userpower WHERE f_loginname = '1002'").toString(),
        QString("stylemanager"));
    // After the refusal the list must still stand on the user being edited and not on the owner of
    // the name he typed.
    QCOMPARE(users()->model()->index(users()->currentIndex().row(), 0).data().toString(), QString("1001"));
}

void TestUserDialogs::renameChangingOnlyTheCase()
{
    // Login names compare without case and trailing blanks on the server: "bob" and "BOB" are one name,
    // and the user keeps his permission rows.
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('bob', 'worker')"));
    openDialog();
    selectUser("bob");
    clickPower("ordermanager");
    QVERIFY(KVDBGlobal::checkUserPowerHash("bob"));
    edit("edtLoginName")->setText("BOB");
    KVMessageRecorder recorder;
    clickButton("btnSaveUser");
    QVERIFY2(recorder.isEmpty(), qPrintable(recorder.summary()));
    // Found by display name, because a condition on the login name would match both spellings.
    // QCOMPARE does tell them apart, so it shows that the new spelling was stored.
    QCOMPARE(scalar("SELECT f_loginname FROM t_user WHERE f_username = 'worker'").toString(), QString("BOB"));
    QCOMPARE(scalar("SELECT group_concat(f_powerid) FROM t_userpower WHERE f_loginname = 'BOB'").toString(),
        QString("ordermanager"));
    // The condition matches either spelling, so the stored text itself is fetched to show that the
    // permission row was respelled too.
    QCOMPARE(scalar("SELECT group_concat(BINARY f_loginname) FROM t_userpower WHERE f_loginname = 'BOB'")
                 .toString(),
        QString("BOB"));
    QVERIFY(KVDBGlobal::checkUserPowerHash("BOB"));
}

void TestUserDialogs::deleteUser_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("userRowFails");
    QTest::newRow("yes") << true << false;
    QTest::newRow("no") << false << false;
    // The user says yes, but the database refuses to delete the user row.
    QTest::newRow("user row cannot go") << true << true;
}

void TestUserDialogs::deleteUser()
{
    QFETCH(bool, confirm);
    QFETCH(bool, userRowFails);
    QVERIFY(KVTestDb::exec(
        "INSERT INTO t_user (f_loginname, f_username) VALUES ('1001', 'one'), ('1002', 'two')"));
    QVERIFY(
        KVTestDb::exec("INSERT INTO t_userpower VALUES ('1001', 'ordermanager'), ('1002', 'stylemanager')"));
    if (userRowFails)
        QVERIFY(KVTestDb::exec("CREATE TRIGGER t_user_keep BEFORE DELETE ON t_user FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kept'"));
    openDialog();
    selectUser("1001");
    KVMessageRecorder recorder;
    // Queued before the click, because the question is asked while the click is still being
    // handled.
    recorder.answerNext(confirm ? QMessageBox::Yes : QMessageBox::No);
    clickButton("btnDeleteUser");
    // Removed before the checks, since a failing one leaves the function and the trigger would
    // block the deletes in init() for the next test.
    if (userRowFails)
        KVTestDb::exec("DROP TRIGGER t_user_keep");
    // The question alone, or the question and then the error message.
    QCOMPARE(recorder.count(), userRowFails ? 2 : 1);
    QCOMPARE(recorder.messages().first().text, QString("are you sure to delete login user \"1001\"?"));
    const bool deleted = confirm && !userRowFails;
    QCOMPARE(count("SELECT count(*) FROM t_user WHERE f_loginname = '1001'"), deleted ? 0 : 1);
    // The permission rows go only together with the user.
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = '1001'"), deleted ? 0 : 1);
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = '1002'"), 1);
    if (userRowFails) {
        QVERIFY2(recorder.last().text.contains("kept"), qPrintable(recorder.summary()));
        QVERIFY(lastLog().isEmpty());
    }
    if (deleted) {
        QCOMPARE(lastLog(), QString("delete user, loginname:1001 user name:one"));
        // Three users were listed, so admin and 1002 remain.
        QCOMPARE(users()->model()->rowCount(), 2);
    }
}

void TestUserDialogs::resetPassword()
{
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username, f_password) VALUES "
                           "('1001', 'one', MD5('secret1')), ('1002', 'two', MD5('secret2'))"));
    openDialog();
    selectUser("1001");
    KVMessageRecorder recorder;
    clickButton("btnResetPassword");
    // The question and then the notice. No answer was queued, and the test relies on the recorder
    // letting the question pass as agreed.
    QCOMPARE(recorder.count(), 2);
    QCOMPARE(recorder.messages().at(0).text, QString("are you sure reset password to \"%1\"?").arg(kDefault));
    QCOMPARE(recorder.messages().at(1).text,
        QString("user name with 1001 's password was reset to %1").arg(kDefault));
    QCOMPARE(scalar("SELECT f_password FROM t_user WHERE f_loginname = '1001'").toString(),
        KVGlobal::MD5String(kDefault));
    // The other user must keep his password: the reset is for the selected user alone.
    QCOMPARE(scalar("SELECT f_password FROM t_user WHERE f_loginname = '1002'").toString(),
        KVGlobal::MD5String("secret2"));
    QCOMPARE(lastLog(), QString("modify password."));

    recorder.clear();
    recorder.answerNext(QMessageBox::No);
    // The first part left the default password in place, and a second reset would store the same
    // value. Putting the old password back makes a reset despite the "No" visible.
    QVERIFY(KVTestDb::exec("UPDATE t_user SET f_password = MD5('secret1') WHERE f_loginname = '1001'"));
    clickButton("btnResetPassword");
    QCOMPARE(scalar("SELECT f_password FROM t_user WHERE f_loginname = '1001'").toString(),
        KVGlobal::MD5String("secret1"));
}

void TestUserDialogs::enterInAFieldSaves()
{
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('1001', 'one')"));
    openDialog();
    // A widget gets the keyboard focus only in an active window, so setFocus() below needs this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    selectUser("1001");
    KVMessageRecorder recorder;
    QLineEdit* name = edit("edtUserName");
    name->setFocus();
    name->setText("renamed");
    // Return in a line edit can also press a button of the dialog, so the test makes sure that it
    // saves the user and does nothing else.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY2(recorder.isEmpty(), qPrintable(recorder.summary()));
    QCOMPARE(
        scalar("SELECT f_username FROM t_user WHERE f_loginname = '1001'").toString(), QString("renamed"));
    QCOMPARE(count("SELECT count(*) FROM t_user"), 2); // no user added by a stray "new user"
}

// White space alone counts as no name, tabs as well as blanks.
void TestUserDialogs::emptyLoginNameIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QString("   ");
    QTest::newRow("tab and blank") << QString("\t ");
}

void TestUserDialogs::emptyLoginNameIsRefused()
{
    // A user without a login name could never be edited, reset or deleted again.
    QFETCH(QString, typed);
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('1001', 'one')"));
    openDialog();
    selectUser("1001");
    edit("edtLoginName")->setText(typed);
    edit("edtUserName")->setText("changed");
    KVMessageRecorder recorder;
    clickButton("btnSaveUser");
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().title, QString("tip"));
    // Refused with a hint before anything is written: the display name typed along with it must
    // not be stored either, and nothing may be logged.
    QCOMPARE(recorder.last().text, QString("enter login name please."));
    QCOMPARE(KVTestDb::rows("SELECT f_loginname, f_username FROM t_user WHERE f_loginname <> 'admin'"),
        QString("1001,one"));
    // The focus goes back to the field that has to be filled in.
    QCOMPARE(QApplication::focusWidget(), edit("edtLoginName"));
    QCOMPARE(count("SELECT count(*) FROM t_useroperatelog"), 0);
}

// usersAfter lists the rows other than admin's, parted by "|", as login name, display name and a
// number that tells which password the user has: 1 or 2 for the one he began with, 0 for another.
// "1001,two,2" thus means that the second user now owns the login 1001 and kept his password; a
// reset to the default would turn his 2 into 0.
void TestUserDialogs::userChangedDuringTheQuestion_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("usersAfter");
    const QStringList deleted { "DELETE FROM t_userpower WHERE f_loginname = '1001'",
        "DELETE FROM t_user WHERE f_loginname = '1001'" };
    // The login name passes to another user: he must not lose his account or his password.
    const QStringList passedOn { "UPDATE t_user SET f_loginname = '1005' WHERE f_loginname = '1001'",
        "UPDATE t_user SET f_loginname = '1001' WHERE f_loginname = '1002'" };
    QTest::newRow("delete, deleted there") << "btnDeleteUser" << deleted << "1002,two,2";
    QTest::newRow("delete, login passed on") << "btnDeleteUser" << passedOn << "1001,two,2|1005,one,1";
    QTest::newRow("reset, deleted there") << "btnResetPassword" << deleted << "1002,two,2";
    QTest::newRow("reset, login passed on") << "btnResetPassword" << passedOn << "1001,two,2|1005,one,1";
}

void TestUserDialogs::userChangedDuringTheQuestion()
{
    QFETCH(QString, button);
    QFETCH(QStringList, change);
    QFETCH(QString, usersAfter);
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username, f_password) VALUES "
                           "('1001', 'one', MD5('1')), ('1002', 'two', MD5('2'))"));
    QVERIFY(KVTestDb::exec("INSERT INTO t_userpower VALUES ('1002', 'ordermanager')"));
    openDialog();
    selectUser("1001");
    QStringList texts;
    bool changed = false;
    // A handler is used here and not the recorder, because the rows must change while the question
    // is open. The question is known by its Yes button; the message that follows gets Ok.
    KVMessage::setHandler([&](const KVMessageRequest& request) {
        texts << request.text;
        if (request.buttons.testFlag(QMessageBox::Yes)) {
            KVLockGate other(change, 0); // another workstation, committed before the answer
            changed = other.isHolding();
            return QMessageBox::Yes;
        }
        return QMessageBox::Ok;
    });
    clickButton(qPrintable(button));
    // Removed right after the click and before the checks: the handler refers to local variables
    // and must not be called once this function has returned.
    KVMessage::setHandler({});
    QVERIFY(changed);
    // The question and then the refusal.
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.last(), QString("user \"1001\" was changed or deleted on another workstation."));
    QCOMPARE(KVTestDb::rows("SELECT f_loginname, f_username, IF(f_password = MD5('1'), 1, IF(f_password = "
                            "MD5('2'), 2, 0)) FROM t_user WHERE f_loginname <> 'admin' ORDER BY f_loginname"),
        usersAfter);
    // The permission belongs to login 1002 and is not touched by either change, so it must
    // survive. A count of 0 would mean that the dialog deleted rows that were not its own.
    QCOMPARE(
        count("SELECT count(*) FROM t_userpower WHERE f_powerid = 'ordermanager' AND f_loginname <> 'admin'"),
        1);
    QVERIFY(lastLog().isEmpty());
}

// The save must be refused whether or not it also changes the login name: a plain update of the
// display name has lost its user just as a rename has.
void TestUserDialogs::saveUserChangedMeanwhile_data()
{
    QTest::addColumn<QString>("newLogin");
    QTest::newRow("display name only") << "1001";
    QTest::newRow("login name too") << "2001";
}

void TestUserDialogs::saveUserChangedMeanwhile()
{
    // Another workstation renames the user after this one listed him.
    QFETCH(QString, newLogin);
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('1001', 'one')"));
    QVERIFY(
        KVTestDb::exec("INSERT INTO t_userpower VALUES ('1001', 'ordermanager'), ('2001', 'stylemanager')"));
    openDialog();
    selectUser("1001");
    {
        // Done after selectUser(), so the fields and the list still show 1001 while the database
        // already has 1009.
        KVLockGate other({ "UPDATE t_user SET f_loginname = '1009' WHERE f_loginname = '1001'",
                             "UPDATE t_userpower SET f_loginname = '1009' WHERE f_loginname = '1001'" },
            0);
        QVERIFY2(other.isHolding(), qPrintable(other.error()));
    }
    edit("edtLoginName")->setText(newLogin);
    edit("edtUserName")->setText("changed");
    KVMessageRecorder recorder;
    clickButton("btnSaveUser");
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QString("user \"1001\" was changed or deleted on another workstation."));
    // Exactly what the other workstation left: the display name is still "one" and there is no
    // user 2001.
    QCOMPARE(KVTestDb::rows("SELECT f_loginname, f_username FROM t_user WHERE f_loginname <> 'admin'"),
        QString("1009,one"));
    // A rename that succeeds clears leftover rows under the new name, so the row of 2001 shows
    // that a refused one did not get part of the way.
    QCOMPARE(KVTestDb::rows("SELECT f_loginname, f_powerid FROM t_userpower WHERE f_loginname <> 'admin' "
                            "ORDER BY f_loginname"),
        QString("1009,ordermanager|2001,stylemanager"));
    QVERIFY(lastLog().isEmpty());
    // The list shows the user as he is now.
    QCOMPARE(users()->model()->index(1, 0).data().toString(), QString("1009"));
}

void TestUserDialogs::powerChangedMeanwhile()
{
    // Another workstation grants the permission after this one showed it unticked.
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('1001', 'one')"));
    openDialog();
    selectUser("1001");
    {
        KVLockGate other({ "INSERT INTO t_userpower VALUES ('1001', 'ordermanager')" }, 0);
        QVERIFY2(other.isHolding(), qPrintable(other.error()));
    }
    KVMessageRecorder recorder;
    // The table still shows the permission as not held, so this click means "grant". As the row
    // exists by now, the click must be refused, and it may neither add a second row nor revoke the
    // first.
    clickPower("ordermanager");
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QString("user \"1001\" was changed or deleted on another workstation."));
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = '1001'"), 1);
    QVERIFY(lastLog().isEmpty());
    selectUser("1001");
    // Shown as it is now: a click revokes it and stores the digest of what is left.
    clickPower("ordermanager");
    // Still the one message from before, so the second click went through without another.
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = '1001'"), 0);
    // With no permission left a digest is still stored, that of an empty set, and the check
    // accepts it.
    QVERIFY(KVDBGlobal::checkUserPowerHash("1001"));
}

void TestUserDialogs::twoWorkstationsGrantAtOnce()
{
    // Another workstation is granting the user a second permission (its row and digest written, not
    // yet committed) when this one grants the first: the digest stored last covers both, so the
    // login check still lets him in.
    QVERIFY(KVTestDb::exec("INSERT INTO t_user (f_loginname, f_username) VALUES ('1001', 'one')"));
    openDialog();
    selectUser("1001");
    // The digest is the MD5 of the permission ids followed by a fixed suffix, here with
    // "stylemanager" as the only id because the other workstation does not see the grant made
    // below.
    const QString otherDigest = KVGlobal::MD5String(QString("stylemanager") + KV_POWER_DIGEST_SUFFIX);
    // The first statement locks the user's row, and the other two write under that lock. A grant
    // that reads the permissions without waiting for it would miss "stylemanager" and store a
    // digest for "ordermanager" alone, which would not match the two rows.
    KVLockGate other({ "SELECT f_username FROM t_user WHERE f_loginname = '1001' FOR UPDATE",
        "INSERT INTO t_userpower VALUES ('1001', 'stylemanager')",
        "UPDATE t_user SET f_userpowerhash = '" + otherDigest + "' WHERE f_loginname = '1001'" });
    QVERIFY2(other.isHolding(), qPrintable(other.error()));
    KVMessageRecorder recorder;
    // The click returns only when the grant is done, so the other workstation must commit while it
    // is still being handled.
    clickPower("ordermanager");
    QVERIFY2(other.finish(), "the grant must wait for the other workstation's");
    QVERIFY2(recorder.isEmpty(), qPrintable(recorder.summary()));
    // Both permissions are stored, and the check below passes only if the last digest was made
    // from the two together.
    QCOMPARE(count("SELECT count(*) FROM t_userpower WHERE f_loginname = '1001'"), 2);
    QVERIFY(KVDBGlobal::checkUserPowerHash("1001"));
}

KV_TEST_MAIN(TestUserDialogs)
#include "tst_userdialogs.moc"
