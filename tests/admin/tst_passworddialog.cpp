/*
 * Drives the password dialog as a user would, filling its fields and clicking its buttons, then
 * judges the result by the recorded message, the state of the dialog and a login against the
 * database. The tests share that database, so init puts the passwords back before each test and
 * data row. A message recorder is created before the click, so that the message the click causes
 * is the one counted. The last test lets a competing write collide with the change.
 */
#include "kvbuildconfig.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvlockgate.h"
#include "kvmodifypassworddialog.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
// Joined straight into SQL literals by init, so it must not contain a single quote. It must also
// differ from the sample passwords used below, such as "wrong" and "abc".
const QString kDefault = QStringLiteral(KV_DEFAULT_USER_PASSWORD);

// The name and id that checkLogin fills in are dropped; the tests need just its verdict.
bool loginWorks(const QString& login, const QString& password)
{
    QString name;
    int id = 0;
    return KVDBGlobal::checkLogin(login, password, name, id);
}
} // namespace

class TestPasswordDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void refusals_data();
    void refusals();
    void change_data();
    void change();
    void cancel();
    void changedOnAnotherWorkstationMeanwhile();

private:
    void fill(
        KVModifyPasswordDialog& dialog, const QString& oldPw, const QString& newPw, const QString& confirm);
};

void TestPasswordDialog::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
}

void TestPasswordDialog::init()
{
    // There is no WHERE clause, so whatever password an earlier test stored for any user is
    // undone.
    QVERIFY(KVTestDb::exec("UPDATE t_user SET f_password = MD5('" + kDefault + "')"));
    // Deleting first keeps the insert from adding a second 2001 row on the next run of init. This
    // user is the bystander that change() checks.
    QVERIFY(KVTestDb::exec("DELETE FROM t_user WHERE f_loginname = '2001'"));
    QVERIFY(KVTestDb::exec(
        "INSERT INTO t_user (f_loginname, f_username, f_password) VALUES ('2001', 'other', MD5('" + kDefault
        + "'))"));
    // The dialog is created without naming a user, so the account must be set here before a test
    // opens it.
    KVSofaGlobal::setCurrentLoginName("admin");
}

void TestPasswordDialog::fill(
    KVModifyPasswordDialog& dialog, const QString& oldPw, const QString& newPw, const QString& confirm)
{
    // QTest types ASCII only; other text is put in the field as an input method would.
    auto type = [&dialog](const char* name, const QString& text) {
        // Fields are found by object name, so a rename in the dialog must be repeated here, or the
        // pointer is null.
        auto* edit = dialog.findChild<QLineEdit*>(name);
        // One character of 128 or above sends the whole text through setText. "abc" is typed key
        // by key, and an empty text types nothing.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->setText(text);
    };
    type("edtOldPassword", oldPw);
    type("edtNewPassword", newPw);
    type("edtConfirmPassword", confirm);
}

void TestPasswordDialog::refusals_data()
{
    QTest::addColumn<QString>("oldPw");
    QTest::addColumn<QString>("newPw");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    // The rows also fix the order of the checks: empty fields first, then the mismatch, then the
    // old password.
    const QString null = "old password or new password cannot be null.";
    const QString differ = "new password or confirm password not the same.";
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << null;
    QTest::newRow("only the confirmation empty") << kDefault << "abc"
                                                 << "" << null;
    QTest::newRow("only the old one empty") << ""
                                            << "abc"
                                            << "abc" << null;
    QTest::newRow("case differs") << kDefault << "Abc"
                                  << "abc" << differ;
    // Both faults are present, and the single expected message shows which one is reported.
    QTest::newRow("wrong old and mismatch: mismatch first") << "wrong"
                                                            << "abc"
                                                            << "abd" << differ;
    QTest::newRow("wrong old") << "wrong"
                               << "abc"
                               << "abc" << QString("old password is not correct.");
}

void TestPasswordDialog::refusals()
{
    QFETCH(QString, oldPw);
    QFETCH(QString, newPw);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    KVModifyPasswordDialog dialog;
    dialog.show();
    fill(dialog, oldPw, newPw, confirm);
    KVMessageRecorder recorder;
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().title, QString("tip"));
    QCOMPARE(recorder.last().text, message);
    QVERIFY(dialog.isVisible());
    // A refusal leaves the typed text in place, so the user can correct it.
    QCOMPARE(dialog.findChild<QLineEdit*>("edtNewPassword")->text(), newPw);
    QVERIFY(loginWorks("admin", kDefault));
}

void TestPasswordDialog::change_data()
{
    QTest::addColumn<QString>("newPw");
    // The quotes show that the text survives its way into SQL, and the Chinese characters that it
    // is hashed in the encoding MD5String uses.
    QTest::newRow("new") << QString::fromUtf8("n3w 密码 'x\"");
    QTest::newRow("same as the old one") << kDefault;
}

void TestPasswordDialog::change()
{
    QFETCH(QString, newPw);
    KVModifyPasswordDialog dialog;
    dialog.show();
    fill(dialog, kDefault, newPw, newPw);
    KVMessageRecorder recorder;
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QString("new password set successfully."));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(KVTestDb::scalar("SELECT f_password FROM t_user WHERE f_loginname = 'admin'").toString(),
        KVGlobal::MD5String(newPw));
    QVERIFY(loginWorks("admin", newPw));
    // In the "new" row both sides are false, as the default must stop working; in the other row
    // both are true.
    QCOMPARE(loginWorks("admin", kDefault), newPw == kDefault);
    // User 2001 started with the same password as admin, so this shows that the change touched one
    // account and not all holders of that password.
    QVERIFY(loginWorks("2001", kDefault));
}

void TestPasswordDialog::cancel()
{
    KVModifyPasswordDialog dialog;
    dialog.show();
    // The input would be accepted by OK, so the button alone makes the difference.
    fill(dialog, kDefault, "abc", "abc");
    KVMessageRecorder recorder;
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(recorder.isEmpty());
    QVERIFY(loginWorks("admin", kDefault));
}

void TestPasswordDialog::changedOnAnotherWorkstationMeanwhile()
{
    // The administrator resets the password on another workstation while this one is storing the
    // change: the old password checked here is no longer the user's, so nothing is overwritten.
    KVModifyPasswordDialog dialog;
    dialog.show();
    fill(dialog, kDefault, "abc", "abc");
    KVLockGate other({ "UPDATE t_user SET f_password = MD5('reset1') WHERE f_loginname = 'admin'" });
    // Without the competing write in place the click would meet no conflict and the test would
    // prove nothing.
    QVERIFY2(other.isHolding(), qPrintable(other.error()));
    KVMessageRecorder recorder;
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    // Has to come after the click: its result tells whether the change waited for the other write.
    QVERIFY2(other.finish(), "the change must wait for the other workstation's write");
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QString("old password is not correct."));
    QVERIFY(dialog.isVisible());
    // The reset made elsewhere survives, and the password typed here was not stored.
    QVERIFY(loginWorks("admin", "reset1"));
    QVERIFY(!loginWorks("admin", "abc"));
}

KV_TEST_MAIN(TestPasswordDialog)
#include "tst_passworddialog.moc"
