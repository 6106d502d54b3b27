/*
 * Runs the KVDBGlobal query, configuration, login, permission and logging helpers, and the
 * KVDBTransaction scope, against a live server that offers MariaDB session variables such as
 * @@in_transaction. KVTestSchema builds the seeded database once; before each test function or
 * data row, init() logs the user out and deletes the rows that tests add. Calls go through the
 * helper under test, and the stored result is usually read back through KVTestDb on the same data
 * connection. KVMessageRecorder collects the message boxes, so a test can check both the answer
 * and what the user was shown. The locking and isolation tests open further named connections that
 * stand for other workstations, and must drop their handles before removing those connections.
 */
#include "kvbuildconfig.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvglobal.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>

namespace {
// The alias NUM matches the column the integer tests ask for, so the missing table is what makes
// this statement fail.
const char *kNoSuchTable = "select f_x as NUM from t_nosuchtable";

// The login state is process-wide and outlives a test. Clearing it in init() lets hasPower() begin
// with nobody logged in.
void logout()
{
    KVSofaGlobal::setCurrentLoginName(QString());
    KVSofaGlobal::setCurrentUserName(QString());
    KVSofaGlobal::setCurrentUserId(0);
}

// Restores the program's session limits when a test ends.
struct SessionLimits {
    // Both members are initialised before the constructor body runs, so they hold the old limits
    // by the time setSessionLimits() replaces them.
    const int idle = KVDBGlobal::idleTransactionSeconds();
    const int lockWait = KVDBGlobal::lockWaitSeconds();
    // Connections opened after this call carry the new limits. A session that is already open has
    // to be closed and reopened to get them, as repeatsRunOutSaysSoPlainly() does.
    SessionLimits(int idleSeconds, int lockWaitSeconds) { KVDBGlobal::setSessionLimits(idleSeconds, lockWaitSeconds); }
    // Runs on an early return too, so a failed QVERIFY inside the scope does not leave short
    // limits behind for the later tests.
    ~SessionLimits() { KVDBGlobal::setSessionLimits(idle, lockWait); }
};

// Sets the two names and leaves the user id at the 0 that logout() stored. The permission and log
// tests work from the names.
void login(const QString &loginName, const QString &userName)
{
    KVSofaGlobal::setCurrentLoginName(loginName);
    KVSofaGlobal::setCurrentUserName(userName);
}
} // namespace

// Qt Test runs the private slots in declaration order and calls a slot once per row of its _data
// partner, with init() before each run. The slot that closes the data connection stands last and
// builds the schema again before it ends.
class TestDbGlobal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void intValue_data();
    void intValue();
    void int64AndDecimalValues();
    void dateTimeValue();
    void stringValueAndList();
    void failedStatementShowsTheErrorBox();
    void boundValuesStayData();

    void configRoundTrip_data();
    void configRoundTrip();
    void configMissingKeys();
    void configValueTooLong();
    void dbRandInit();
    void serverInformation();

    void hasPower();
    void checkLogin_data();
    void checkLogin();
    void powerDigest();
    void operationLog();
    void sanitizeSearchText_data();
    void sanitizeSearchText();
    void changeSignals();

    void transactionCommitsOrRollsBack();
    void readCommittedSeesOtherCommits_data();
    void readCommittedSeesOtherCommits();
    void nestedTransactionJoinsTheOuter();
    void failedStepDoomsTheTransaction_data();
    void failedStepDoomsTheTransaction();
    void sessionLimitsOnEveryOpen();
    void lockHeldByAnotherStation_data();
    void lockHeldByAnotherStation();
    void repeatsRunOutSaysSoPlainly();
    void closedOrMissingConnection();
};

void TestDbGlobal::initTestCase()
{
    // When initTestCase() fails, Qt Test skips the test functions, so a missing server shows up as
    // one message with its cause instead of a failure per test.
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
}

// Puts the tables back to the seeded state as far as tests add rows. Admin's rows are kept but not
// repaired, so a test that changes them must undo that itself. Configuration keys used by tests
// should start with KVT to be cleaned up here; a key outside that pattern needs its own delete.
void TestDbGlobal::init()
{
    logout();
    QVERIFY(KVTestDb::exec("DELETE FROM t_userpower WHERE f_loginname <> 'admin'"));
    QVERIFY(KVTestDb::exec("DELETE FROM t_user WHERE f_loginname <> 'admin'"));
    QVERIFY(KVTestDb::exec("DELETE FROM t_useroperatelog"));
    QVERIFY(KVTestDb::exec("DELETE FROM t_config WHERE f_id LIKE 'KVT%' OR f_id = 'DBRandInit'"));
}

// The answers of the integer query for no row, NULL, text, several rows and a failure, with the
// box each of them shows (or not).
void TestDbGlobal::intValue_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("boxText");

    // The default 7 differs from the expected 42, so a result taken from the default would be
    // noticed.
    QTest::newRow("one row") << "select 42 as NUM" << 7 << 42 << "";
    QTest::newRow("no row gives the default") << "select 42 as NUM from dual where 1=0" << 7 << 7 << "";
    // The default covers a missing row and a failed statement. Here a row exists, so its NULL is
    // converted to 0 and the 7 is ignored.
    QTest::newRow("NULL gives 0, not the default") << "select NULL as NUM" << 7 << 0 << "";
    // An aggregate without GROUP BY returns one row even if nothing matches, and that row holds
    // NULL, so this follows the NULL case and not the no-row case.
    QTest::newRow("empty sum reads 0") << "select sum(f_order) as NUM from t_power where f_powerid='none'" << 0 << 0
                                       << "";
    // The 24 seeded permissions are numbered from 0 to 23, which adds up to 23 * 24 / 2 = 276.
    // Adding a permission to the seed changes this number.
    QTest::newRow("sum over rows") << "select sum(f_order) as NUM from t_power" << 0 << 276 << "";
    QTest::newRow("non-numeric text gives 0") << "select 'abc' as NUM" << 7 << 0 << "";
    // Kept in a variable because the warning repeats the whole statement after its fixed text.
    const QString two = "select 1 as NUM union all select 2";
    QTest::newRow("several rows: first row and a warning") << two << 7 << 1
                                                            << "getSQLIntValue sql mybe multirows:" + two;
    // Just the start of the box text is given, since the server's own message follows it.
    QTest::newRow("failed statement: default and the error box") << QString(kNoSuchTable) << 7 << 7
                                                                  << "Database Error:";
}

void TestDbGlobal::intValue()
{
    QFETCH(QString, sql);
    QFETCH(int, defaultValue);
    QFETCH(int, expected);
    QFETCH(QString, boxText);

    KVMessageRecorder boxes;
    QCOMPARE(KVDBGlobal::getSQLIntValue(sql, "NUM", defaultValue), expected);
    // An empty boxText demands that no box appears at all. Otherwise exactly one is expected, and
    // its text is compared by prefix so that the server's wording can vary.
    if (boxText.isEmpty()) {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    } else {
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("tip"));
        QCOMPARE(boxes.last().icon, QMessageBox::Warning);
        QVERIFY2(boxes.last().text.startsWith(boxText), qPrintable(boxes.summary()));
    }
}

void TestDbGlobal::int64AndDecimalValues()
{
    KVMessageRecorder boxes;
    // Money sums pass 2^31 fen; the driver hands DECIMAL results over as text.
    QCOMPARE(KVDBGlobal::getSQLInt64Value("select 3000000000 + 1 as NUM", "NUM"), Q_INT64_C(3000000001));
    // 24 rows times 3000000000 give 72000000000, far above the 32-bit limit of 2147483647. SUM
    // over integers returns DECIMAL, so this also covers the conversion from text.
    QCOMPARE(KVDBGlobal::getSQLInt64Value("select sum(3000000000) as NUM from t_power", "NUM"),
             Q_INT64_C(72000000000));
    // With two decimals the text reads "12.00", which QString::toInt() would reject and turn into
    // 0. The helper has to accept the decimal form.
    QCOMPARE(KVDBGlobal::getSQLIntValue("select cast(12 as decimal(10,2)) as NUM", "NUM"), 12);
    // A negative default must come back unchanged through the 64-bit path when no row is found.
    QCOMPARE(KVDBGlobal::getSQLInt64Value("select 1 as NUM from dual where 1=0", "NUM", -5), Q_INT64_C(-5));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestDbGlobal::dateTimeValue()
{
    KVMessageRecorder boxes;
    // A recognisable time that none of the queries returns. If it is still there after a call, the
    // helper did not touch the output argument.
    const QDateTime marker(QDate(2001, 2, 3), QTime(4, 5, 6));

    QDateTime value = marker;
    // No row means false, an unchanged output and no box, so a caller can preset its own default.
    QVERIFY(!KVDBGlobal::getSQLDateTimeValue("select now() as T from dual where 1=0", "T", value));
    QCOMPARE(value, marker);

    QVERIFY(KVDBGlobal::getSQLDateTimeValue("select cast('2021-09-27 13:14:15' as datetime) as T", "T", value));
    QCOMPARE(value, QDateTime(QDate(2021, 9, 27), QTime(13, 14, 15)));

    // A row holding NULL counts as found: the result is true while the value becomes invalid.
    // Callers that may meet NULL have to test isValid() as well as the return value.
    QVERIFY(KVDBGlobal::getSQLDateTimeValue("select cast(NULL as datetime) as T", "T", value));
    QVERIFY(!value.isValid());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

    // The second row is the current time, so taking the wrong row could not produce 2021-01-01 at
    // midnight.
    const QString two = "select cast('2021-01-01' as datetime) as T union all select now()";
    QVERIFY(KVDBGlobal::getSQLDateTimeValue(two, "T", value));
    QCOMPARE(value, QDateTime(QDate(2021, 1, 1), QTime(0, 0)));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, "getSQLDateTimeValue sql mybe multirows:" + two);

    // The multi-row warning has to be dropped here, or the count of 1 after the failing statement
    // would not hold.
    boxes.clear();
    value = marker;
    // A failed statement returns false and leaves the value alone just like a missing row. The
    // error box is what tells the two apart.
    QVERIFY(!KVDBGlobal::getSQLDateTimeValue("select f_time as T from t_nosuchtable", "T", value));
    QCOMPARE(value, marker);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith("Database Error:"));
}

void TestDbGlobal::stringValueAndList()
{
    KVMessageRecorder boxes;
    QCOMPARE(KVDBGlobal::getSQLStringValue("select f_powerid as P from t_power where f_order=14", "P"),
             QString("ordermanager"));
    // No row and a NULL value both end as an empty string without a box, so a caller cannot tell
    // them apart from the result. QString comparison treats null and empty as equal, so the test
    // does not distinguish them either.
    QCOMPARE(KVDBGlobal::getSQLStringValue("select f_powerid as P from t_power where f_order=99", "P"), QString());
    QCOMPARE(KVDBGlobal::getSQLStringValue("select NULL as P", "P"), QString());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

    // The ORDER BY fixes which row comes first; the expected dbbackrestore is the permission with
    // f_order 1.
    const QString two = "select f_powerid as P from t_power where f_order in (1,2) order by f_order";
    QCOMPARE(KVDBGlobal::getSQLStringValue(two, "P"), QString("dbbackrestore"));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, "getSQLIntValue sql mybe multirows:" + two);

    boxes.clear();
    // The old entry shows that the helper empties the list before filling it instead of appending.
    QStringList list { "stale" };
    // Orders 2, 1 and 0 arrive in that sequence, so the list must keep the order of the statement
    // and not sort by itself.
    QVERIFY(KVDBGlobal::getSQLStringList("select f_powerid as P from t_power where f_order < 3 order by f_order desc",
                                         "P", list));
    QCOMPARE(list, QStringList({ "systemsettings", "dbbackrestore", "usermanagement" }));
    // An empty result gives false and an empty list but no box, so false alone does not mean an
    // error.
    QVERIFY(!KVDBGlobal::getSQLStringList("select f_powerid as P from t_power where f_order > 99", "P", list));
    QVERIFY(list.isEmpty());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary())); // no multi-row warning for lists

    list = QStringList { "stale" };
    // Unlike the date helper, which leaves its output alone on failure, the list helper empties
    // the list even when the statement fails.
    QVERIFY(!KVDBGlobal::getSQLStringList("select P from t_nosuchtable", "P", list));
    QVERIFY(list.isEmpty());
    QCOMPARE(boxes.count(), 1);
}

// The box of a failed statement: title "tip", "Database Error:" and the server's own message.
void TestDbGlobal::failedStatementShowsTheErrorBox()
{
    KVMessageRecorder boxes;
    QVERIFY(!KVDBGlobal::execSQL("update t_nosuchtable set f_x=1"));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QString("tip"));
    QCOMPARE(boxes.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2(boxes.last().text.startsWith("Database Error:"), qPrintable(boxes.summary()));
    // Looks for words of the server's message, so the test depends on the server answering in
    // English.
    QVERIFY2(boxes.last().text.contains("t_nosuchtable") && boxes.last().text.contains("doesn't exist"),
             qPrintable(boxes.summary()));

    boxes.clear();
    QVERIFY(!KVDBGlobal::execSQL("update t_nosuchtable set f_x=?", true, { 1 })); // fails in prepare
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains("t_nosuchtable"), qPrintable(boxes.summary()));

    boxes.clear();
    // The third argument suppresses the box both for a direct statement and for one with bound
    // values. The return value still reports the failure.
    QVERIFY(!KVDBGlobal::execSQL("update t_nosuchtable set f_x=1", false));
    QVERIFY(!KVDBGlobal::execSQL("update t_nosuchtable set f_x=?", false, { 1 }));
    QVERIFY(boxes.isEmpty());

    // A query that merely found no row is no error and shows nothing.
    QSqlQuery empty(KVTestDb::db());
    // Exec succeeds and next() returns false, which leaves no error set on the query.
    // showQueryError() can therefore be called after any query without checking first.
    QVERIFY(empty.exec("select * from t_power where 1=0"));
    QVERIFY(!empty.next());
    KVDBGlobal::showQueryError(empty);
    QVERIFY(boxes.isEmpty());

    QSqlQuery failed(KVTestDb::db());
    QVERIFY(!failed.exec("select * from t_nosuchtable"));
    // The caller's widget must reach the box as its parent; the call before this one leaves the
    // parent out.
    QWidget parent;
    KVDBGlobal::showQueryError(failed, &parent);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().parent, &parent);
}

void TestDbGlobal::boundValuesStayData()
{
    KVMessageRecorder boxes;
    // Pasted into the statement text, this value would end the string literal and start a second
    // statement. Passed as a bound value it has to come back character for character.
    const QString hostile = "x'); DELETE FROM t_power; --";
    QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id, f_configvalue) values (?, ?)", true,
                                { QString("KVTBOUND"), hostile }));
    QCOMPARE(KVDBGlobal::getSQLStringValue("select f_configvalue as V from t_config where f_id=?", "V",
                                           { QString("KVTBOUND") }),
             hostile);
    // Binding does not disable LIKE wildcards: the percent signs inside the value still match any
    // text. The expected count comes from the same pattern written as a literal.
    QCOMPARE(KVDBGlobal::getSQLIntValue("select count(*) as NUM from t_power where f_powerid like ?", "NUM", -1,
                                        { QString("%manage%") }),
             KVTestDb::scalar("select count(*) from t_power where f_powerid like '%manage%'").toInt());
    // The 24 seeded permissions are still present, so the DELETE inside the stored text was not
    // executed.
    QCOMPARE(KVTestDb::scalar("select count(*) from t_power").toInt(), 24);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestDbGlobal::configRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quote, backslash") << QString("O'Neil \\ 1 \"x\"");
    QTest::newRow("looks like SQL") << QString("x'); DROP TABLE t_config; --");
    // The emoji and the last ideograph lie above U+FFFF and take four bytes each in UTF-8. They
    // survive only if the connection and the column both use utf8mb4.
    QTest::newRow("4-byte utf8") << QString::fromUtf8("客户 😀 𠀀");
    // This character takes three bytes in UTF-8, so the value is 1500 bytes long. It fits because
    // the column limit counts characters, not bytes.
    QTest::newRow("full column, 500 characters") << QString(500, QChar(0x6c99));
    QTest::newRow("empty") << QString();
}

void TestDbGlobal::configRoundTrip()
{
    QFETCH(QString, value);
    KVMessageRecorder boxes;
    // setConfigValue() changes an existing row and does not add one. Without this first read the
    // write would report success and store nothing.
    QCOMPARE(KVDBGlobal::getConfigValue("KVTROUND"), QString()); // creates the row
    QVERIFY(KVDBGlobal::setConfigValue("KVTROUND", value));
    QCOMPARE(KVDBGlobal::getConfigValue("KVTROUND"), value);
    // Reads the column past the configuration helpers, so an encoding mistake that
    // getConfigValue() and setConfigValue() make in opposite directions cannot cancel itself out.
    QCOMPARE(KVTestDb::scalar("select f_configvalue from t_config where f_id='KVTROUND'").toString(), value);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestDbGlobal::configMissingKeys()
{
    KVMessageRecorder boxes;
    // Reading a missing key creates its row with no value ...
    QCOMPARE(KVDBGlobal::getConfigValue("KVTNEW"), QString());
    // The new row must hold NULL, not an empty text, and there must be exactly one of it.
    QCOMPARE(KVTestDb::scalar("select count(*) from t_config where f_id='KVTNEW' and f_configvalue is null").toInt(), 1);
    QCOMPARE(KVDBGlobal::getConfigValue("KVTNEW"), QString());
    // The second read finds the row from the first and must not try to insert it again.
    QCOMPARE(KVTestDb::scalar("select count(*) from t_config where f_id='KVTNEW'").toInt(), 1);
    QVERIFY(KVDBGlobal::setConfigValue("KVTNEW", "26"));
    QCOMPARE(KVDBGlobal::getConfigValue("KVTNEW"), QString("26"));

    // ... storing one never read succeeds and creates nothing.
    QVERIFY(KVDBGlobal::setConfigValue("KVTNEVER", "1"));
    QCOMPARE(KVTestDb::scalar("select count(*) from t_config where f_id='KVTNEVER'").toInt(), 0);

    // The seeded keys are there.
    QCOMPARE(KVDBGlobal::getConfigValue("DBVERSION"), QString("20211011"));
    QCOMPARE(KVDBGlobal::getConfigValue("WORKDAYOFMONTH"), QString("26"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

// The server runs in strict mode: a value longer than the column fails and is reported.
void TestDbGlobal::configValueTooLong()
{
    KVMessageRecorder boxes;
    // Creates the row, so that the following writes have something to update.
    KVDBGlobal::getConfigValue("KVTLONG");
    QVERIFY(KVDBGlobal::setConfigValue("KVTLONG", "kept"));
    // One character more than the 500 that configRoundTrip stores. Strict mode refuses the
    // statement instead of cutting the value, so the earlier text must survive.
    QVERIFY(!KVDBGlobal::setConfigValue("KVTLONG", QString(501, QLatin1Char('x'))));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith("Database Error:"));
    QCOMPARE(KVDBGlobal::getConfigValue("KVTLONG"), QString("kept"));

    boxes.clear();
    // The read returns empty as for a new key, and the single box comes from the insert behind it.
    // A caller sees the problem in the box, not in the return value.
    QCOMPARE(KVDBGlobal::getConfigValue(QString(21, QLatin1Char('K'))), QString()); // key too long: insert fails
    QCOMPARE(boxes.count(), 1);
}

void TestDbGlobal::dbRandInit()
{
    KVMessageRecorder boxes;
    // init() has deleted the row, so this call has to draw a number and store it.
    const QString first = KVDBGlobal::getDBRandInit();
    bool ok = false;
    const int n = first.toInt(&ok);
    QVERIFY(ok);
    QVERIFY(n >= 0 && n <= 4999);
    // Comparing with the number printed again rules out leading zeros, a plus sign and blanks,
    // which toInt() would accept.
    QCOMPARE(first, QString::number(n));
    QCOMPARE(KVTestDb::scalar("select f_configvalue from t_config where f_id='DBRandInit'").toString(), first);
    // Once stored, the number must stay the same on later calls.
    QCOMPARE(KVDBGlobal::getDBRandInit(), first);
    QCOMPARE(KVDBGlobal::getDBRandInit(), first);

    // Fresh databases must not all get the same number: draw a few identities.
    QSet<QString> drawn;
    // With 5000 possible values, eight equal draws from an even distribution have a chance of 1 in
    // 5000 to the 7th power, so a single distinct value points to a fixed seed.
    for (int i = 0; i < 8; ++i) {
        // Without the delete the stored number would be returned again and no new one drawn.
        QVERIFY(KVTestDb::exec("delete from t_config where f_id='DBRandInit'"));
        drawn.insert(KVDBGlobal::getDBRandInit());
    }
    QVERIFY2(drawn.size() > 1, "every new database got the same identity");
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestDbGlobal::serverInformation()
{
    KVMessageRecorder boxes;
    const QString version = KVDBGlobal::getMySQLVersion();
    QVERIFY(!version.isEmpty());
    QCOMPARE(version, KVTestDb::scalar("select version()").toString());
    // 44 InnoDB tables take at least 16 KiB each.
    const double size = KVDBGlobal::getDatabaseSizeMB();
    // 44 tables of 16 KiB are 704 KiB, or about 0.69 MB, so the lower bound of 0.5 leaves some
    // room. The upper bound catches a result in the wrong unit, such as bytes.
    QVERIFY2(size >= 0.5 && size < 1000.0, qPrintable(QString::number(size)));
    // The helper has to round to two decimals itself: 0.69 becomes 69 and then 0.69 again, while
    // an unrounded 0.6875 would turn into 0.69 and differ.
    QCOMPARE(size, double(qRound(size * 100)) / 100.0);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestDbGlobal::hasPower()
{
    KVMessageRecorder boxes;
    // With an empty login name the answer is false whatever permission is asked for.
    QVERIFY(!KVDBGlobal::hasPower("ordermanager")); // before login, although admin holds it
    login("admin", QString::fromUtf8("管理员"));
    QVERIFY(KVDBGlobal::hasPower("ordermanager"));
    QVERIFY(KVDBGlobal::hasPower("purchasepayment"));
    QVERIFY(!KVDBGlobal::hasPower("nosuchpower"));
    // The whole text must be compared as one permission id. If it became part of the condition,
    // the added comparison would be true and the permission granted.
    QVERIFY(!KVDBGlobal::hasPower("ordermanager' or '1'='1"));

    QVERIFY(KVTestDb::exec("insert into t_user(f_loginname,f_username,f_password) values ('1001','u','x')"));
    // No column list is given, so the values depend on t_userpower having the login name first and
    // the permission second, and nothing else.
    QVERIFY(KVTestDb::exec("insert into t_userpower values ('1001','stylemanager')"));
    // Changing the login name is enough to change the answers, so permissions found for the
    // previous user must not be kept for the next.
    login("1001", "u");
    QVERIFY(KVDBGlobal::hasPower("stylemanager"));
    QVERIFY(!KVDBGlobal::hasPower("ordermanager"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestDbGlobal::checkLogin_data()
{
    QTest::addColumn<QString>("loginName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("userName");

    const QString def = QStringLiteral(KV_DEFAULT_USER_PASSWORD);
    const QString admin = QString::fromUtf8("管理员");
    QTest::newRow("seeded admin") << "admin" << def << true << admin;
    // The returned user name is the stored one, independent of how the login was typed.
    QTest::newRow("login name ignores case") << "ADMIN" << def << true << admin;
    QTest::newRow("wrong password") << "admin" << def + "0" << false << "";
    QTest::newRow("empty password") << "admin" << "" << false << "";
    QTest::newRow("unknown login") << "nobody" << def << false << "";
    QTest::newRow("quote in the login") << "admin' -- " << def << false << "";
    // The typed text is hashed before it is compared, so presenting the stored digest as a
    // password hashes it a second time and fails.
    QTest::newRow("password of the digest itself") << "admin" << KVGlobal::MD5String(def) << false << "";
    // Depends on the row for 1001 that checkLogin() inserts, whose digest is made from the same
    // text. It passes only if the hash treats characters beyond U+FFFF the same way both times.
    QTest::newRow("second user, 4-byte password") << "1001" << QString::fromUtf8("密码😀") << true << "user1";
}

void TestDbGlobal::checkLogin()
{
    QFETCH(QString, loginName);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QFETCH(QString, userName);

    // Inserted again for each data row, which works because init() removes every user but admin
    // beforehand.
    QSqlQuery insert(KVTestDb::db());
    QVERIFY(insert.prepare("insert into t_user(f_loginname,f_username,f_password) values ('1001','user1',?)"));
    insert.addBindValue(KVGlobal::MD5String(QString::fromUtf8("密码😀")));
    QVERIFY(insert.exec());
    // Rows that should succeed look up the id by the lower-case login, so ADMIN finds admin. Rows
    // that should fail use the name none, which also keeps the login with a quote out of this
    // assembled statement.
    const int expectedId = KVTestDb::scalar(
        QString("select f_autoid from t_user where f_loginname='%1'").arg(ok ? loginName.toLower() : "none")).toInt();

    KVMessageRecorder boxes;
    // Values that no outcome should leave behind. A failed login has to overwrite them with an
    // empty name and id 0, so a caller cannot go on with the previous user's data.
    QString name = "stale";
    int id = -1;
    QCOMPARE(KVDBGlobal::checkLogin(loginName, password, name, id), ok);
    QCOMPARE(name, userName);
    QCOMPARE(id, ok ? expectedId : 0);
    if (ok)
        QVERIFY(id > 0);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestDbGlobal::powerDigest()
{
    KVMessageRecorder boxes;
    const QString suffix = QStringLiteral(KV_POWER_DIGEST_SUFFIX);
    // The suffix is part of the stored digests. A build with a different one would reject the
    // digests already in the database, the seeded admin's included.
    QCOMPARE(suffix.size(), 9);

    // The seeded admin passes with the digest of his 24 permissions in ascending order.
    QVERIFY(KVDBGlobal::checkUserPowerHash("admin"));
    // Builds the digest a second way for comparison: all permission ids, sorted, joined without a
    // separator, followed by the suffix and hashed. Admin holds every permission, so reading
    // t_power gives the same set.
    QStringList ids;
    QSqlQuery q(KVTestDb::db());
    QVERIFY(q.exec("select f_powerid from t_power"));
    while (q.next())
        ids << q.value(0).toString();
    ids.sort();
    QCOMPARE(KVDBGlobal::getUserPowerHash("admin"), KVGlobal::MD5String(ids.join(QString()) + suffix));

    // A user without permissions has the digest of the suffix alone; a NULL stored value fails.
    QVERIFY(KVTestDb::exec("insert into t_user(f_loginname,f_username,f_password) values ('1001','u','x')"));
    QCOMPARE(KVDBGlobal::getUserPowerHash("1001"), KVGlobal::MD5String(suffix));
    QCOMPARE(KVDBGlobal::getUserPowerHash("1001").size(), 32);
    // The insert above gives no digest, so the column is NULL. That must count as a mismatch even
    // though a digest can be computed for the user.
    QVERIFY(!KVDBGlobal::checkUserPowerHash("1001"));

    // Permissions inserted out of order hash as if sorted; storing the digest makes the check pass.
    QVERIFY(KVTestDb::exec("insert into t_userpower values ('1001','stylemanager'),('1001','addaccount')"));
    const QString digest = KVDBGlobal::getUserPowerHash("1001");
    // The rows were inserted with stylemanager first. Sorted and joined they read
    // addaccountstylemanager, and the suffix comes after that.
    QCOMPARE(digest, KVGlobal::MD5String("addaccountstylemanager" + suffix));
    QVERIFY(KVDBGlobal::execSQL("update t_user set f_userpowerhash=? where f_loginname=?", true,
                                { digest, QString("1001") }));
    QVERIFY(KVDBGlobal::checkUserPowerHash("1001"));

    // Rows edited outside the program fail the check: one granted, one revoked, one renamed.
    QVERIFY(KVTestDb::exec("insert into t_userpower values ('1001','ordermanager')"));
    QVERIFY(!KVDBGlobal::checkUserPowerHash("1001"));
    // Removing the extra permission brings back the set the stored digest was made from, so the
    // check passes again without storing a new one.
    QVERIFY(KVTestDb::exec("delete from t_userpower where f_loginname='1001' and f_powerid='ordermanager'"));
    QVERIFY(KVDBGlobal::checkUserPowerHash("1001"));
    QVERIFY(KVTestDb::exec("delete from t_userpower where f_loginname='admin' and f_powerid='usermanagement'"));
    QVERIFY(!KVDBGlobal::checkUserPowerHash("admin"));
    // init() does not restore admin's permissions, so the revoked one must be put back here for
    // the tests that follow.
    QVERIFY(KVTestDb::exec("insert into t_userpower values ('admin','usermanagement')"));
    QVERIFY(KVDBGlobal::checkUserPowerHash("admin"));
    // Upper-casing leaves the digest the same as a hexadecimal number, yet the check must fail:
    // the stored text is compared with regard to case.
    QVERIFY(KVTestDb::exec("update t_user set f_userpowerhash=upper(f_userpowerhash) where f_loginname='1001'"));
    QVERIFY(!KVDBGlobal::checkUserPowerHash("1001"));

    QVERIFY(!KVDBGlobal::checkUserPowerHash("nobody")); // no user row
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestDbGlobal::operationLog()
{
    KVMessageRecorder boxes;
    login("admin", QString::fromUtf8("管理员"));
    // Taken from the server's clock, which allows the workstation's clock to be off without
    // upsetting the comparison with f_time.
    const QDateTime before = KVTestDb::scalar("select now()").toDateTime();
    KVDBGlobal::logUserOperation(QString::fromUtf8("login system. O'Neil 😀"));
    QCOMPARE(boxes.count(), 0);

    QSqlQuery q(KVTestDb::db());
    QVERIFY(q.exec("select f_content, f_loginname, f_username, f_time from t_useroperatelog"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString::fromUtf8("login system. O'Neil 😀"));
    QCOMPARE(q.value(1).toString(), QString("admin"));
    QCOMPARE(q.value(2).toString(), QString::fromUtf8("管理员"));
    const QDateTime at = q.value(3).toDateTime();
    QVERIFY(at >= before && at <= before.addSecs(5));
    QVERIFY(!q.next());

    // 100 characters fit; a longer entry is cut to the column instead of failing the insert
    // after the action it records has already happened.
    KVDBGlobal::logUserOperation(QString(100, QChar(0x5ba2)));
    QCOMPARE(boxes.count(), 0);
    // One character over the column. The stored entry must be the first 100 characters, and the
    // user must not see a box.
    KVDBGlobal::logUserOperation(QString(101, QLatin1Char('x')));
    QCOMPARE(boxes.count(), 0);
    // The highest f_id is the entry written last; f_time could be equal for entries of the same
    // second.
    QCOMPARE(KVTestDb::scalar("select f_content from t_useroperatelog order by f_id desc limit 1").toString(),
             QString(100, QLatin1Char('x')));
    // The emoji takes two UTF-16 units, so this text has 101 units although it shows 100
    // characters. A cut after 100 units would leave half a surrogate pair, so the helper drops the
    // emoji whole and 99 characters remain.
    KVDBGlobal::logUserOperation(QString(99, QLatin1Char('y')) + QString::fromUtf8("😀"));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(KVTestDb::scalar("select f_content from t_useroperatelog order by f_id desc limit 1").toString(),
             QString(99, QLatin1Char('y')));
    // One entry from the beginning and three from the length checks; init() had emptied the table.
    QCOMPARE(KVTestDb::scalar("select count(*) from t_useroperatelog").toInt(), 4);
}

void TestDbGlobal::sanitizeSearchText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cleaned");
    QTest::newRow("quote") << "O'Neil" << "ONeil";
    QTest::newRow("all quotes") << "'a''b'" << "ab";
    // The word is removed together with the blank on either side, which joins its neighbours.
    QTest::newRow("or between words") << "red or blue" << "redblue";
    QTest::newRow("case is heeded") << "red OR blue" << "red OR blue";
    // The or at the end has no blank after it, and the one in ordered has none before it, so both
    // stay.
    QTest::newRow("needs blanks on both sides") << "ordered or" << "ordered or";
    QTest::newRow("each word") << "a delete b select c update d insert e exec f" << "abcdef";
    // The first match takes " or " out of "a or or b" and leaves "aor b". The remaining or has
    // lost its leading blank, and the pass does not start over.
    QTest::newRow("one pass per word, left to right") << "a or or b" << "aor b";
    // Removing the quote turns "x o'r y" into "x or y", and the word pass then leaves "xy". With
    // the steps swapped the result would be "x or y".
    QTest::newRow("quotes go before the words") << "x o'r y" << "xy";
    QTest::newRow("no trimming") << "  sofa  " << "  sofa  ";
    // Percent and underscore remain, so they still act as wildcards if the cleaned text goes into
    // a LIKE pattern.
    QTest::newRow("wildcards stay") << "50%_x" << "50%_x";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("chinese") << QString::fromUtf8("沙发 or 客户") << QString::fromUtf8("沙发客户");
}

void TestDbGlobal::sanitizeSearchText()
{
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    QCOMPARE(KVDBGlobal::sanitizeSearchText(typed), cleaned);
}

void TestDbGlobal::changeSignals()
{
    KVDBGlobal *g = KVDBGlobal::instance();
    QCOMPARE(KVDBGlobal::instance(), g);
    // The spies have to be connected before the emit calls, since a signal is not delivered to
    // later listeners.
    QSignalSpy orders(g, &KVDBGlobal::onOrderStateUpdated);
    QSignalSpy money(g, &KVDBGlobal::onAdvanceMoneyListRefresh);
    QSignalSpy purchases(g, &KVDBGlobal::onPurchaseListRefresh);
    QSignalSpy salary(g, &KVDBGlobal::onStaffSalaryChanged);
    KVDBGlobal::emitOrderStateUpdated();
    KVDBGlobal::emitAdvanceMoneyListRefresh();
    KVDBGlobal::emitPurchaseListRefresh();
    g->emitStaffSalaryChanged();
    QCOMPARE(orders.count(), 1);
    // Called without an argument, the emit function sends 0 as the signal's first parameter.
    QCOMPARE(orders.first().first().toInt(), 0);
    QCOMPARE(money.count(), 1);
    QCOMPARE(purchases.count(), 1);
    QCOMPARE(salary.count(), 1);
}

void TestDbGlobal::transactionCommitsOrRollsBack()
{
    KVMessageRecorder boxes;
    {
        KVDBTransaction tx;
        QVERIFY(tx.isOpen());
        QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTTX1')"));
        // KVTestDb reads on the connection the helpers write on, so it can see the open
        // transaction. This shows that the insert belongs to it.
        QCOMPARE(KVTestDb::scalar("select @@in_transaction").toInt(), 1);
    } // not committed
    // Leaving the scope without commit() rolls the insert back through the destructor.
    QCOMPARE(KVTestDb::scalar("select count(*) from t_config where f_id='KVTTX1'").toInt(), 0);
    {
        KVDBTransaction tx;
        QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTTX2')"));
        QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTTX3')"));
        QVERIFY(tx.commit());
        QVERIFY(!tx.isOpen());
        // A finished transaction refuses a second commit instead of reporting success again.
        QVERIFY(!tx.commit());
    }
    QCOMPARE(KVTestDb::scalar("select count(*) from t_config where f_id in ('KVTTX2','KVTTX3')").toInt(), 2);
    {
        KVDBTransaction tx;
        QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTTX4')"));
        // KVTTX2 was committed by the scope before, so the key is taken. The error box this shows
        // is the one counted at the end.
        QVERIFY(!KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTTX2')")); // duplicate key
        // An explicit rollback followed by the destructor must undo KVTTX4 and leave nothing open.
        tx.rollback();
    }
    QCOMPARE(KVTestDb::scalar("select count(*) from t_config where f_id='KVTTX4'").toInt(), 0);
    QCOMPARE(boxes.count(), 1);

    // No transaction is left open on the connection after the scopes.
    QCOMPARE(KVTestDb::scalar("select @@in_transaction").toInt(), 0);
}

void TestDbGlobal::readCommittedSeesOtherCommits_data()
{
    // The column named second holds the value expected from the second read, made after the other
    // connection has changed the row.
    QTest::addColumn<int>("isolation");
    QTest::addColumn<QString>("second");
    QTest::newRow("server default") << int(KVDBTransaction::ServerDefault) << QStringLiteral("1");
    QTest::newRow("read committed") << int(KVDBTransaction::ReadCommitted) << QStringLiteral("2");
}

// A booking reads again after its lock: with read committed it sees what another workstation
// committed meanwhile, with the server's repeatable read the first snapshot.
void TestDbGlobal::readCommittedSeesOtherCommits()
{
    QFETCH(int, isolation);
    QFETCH(QString, second);
    // KVRC does not match the KVT pattern that init() deletes, so a row from the previous data row
    // would still be here.
    QVERIFY(KVTestDb::exec("delete from t_config where f_id='KVRC'"));
    QVERIFY(KVTestDb::exec("insert into t_config(f_id,f_configvalue) values ('KVRC','1')"));
    const QString name = QStringLiteral("otherstation");
    {
        // The handle and its queries live in this inner block, because they must be gone before
        // removeDatabase() is called for the name.
        QSqlDatabase other = KVTestDb::openStation(name);
        QVERIFY(other.isOpen());
        auto value = [] {
            return KVTestDb::scalar("select f_configvalue from t_config where f_id='KVRC'").toString();
        };
        {
            KVDBTransaction tx(KVTestDb::db(), KVDBTransaction::Isolation(isolation));
            QVERIFY(tx.isOpen());
            // Under repeatable read the first read fixes the snapshot. Without it the snapshot
            // would be taken after the other station's change, and both isolation levels would
            // return 2.
            QCOMPARE(value(), QStringLiteral("1"));
            QSqlQuery change(other);
            // The other connection has no transaction open, so the update is committed at once.
            QVERIFY(change.exec("update t_config set f_configvalue='2' where f_id='KVRC'"));
            QCOMPARE(value(), second);
            QVERIFY(tx.commit());
        }
        // The level held for that transaction only.
        QVERIFY(KVTestDb::exec("update t_config set f_configvalue='1' where f_id='KVRC'"));
        {
            KVDBTransaction tx(KVTestDb::db());
            QCOMPARE(value(), QStringLiteral("1"));
            QSqlQuery change(other);
            QVERIFY(change.exec("update t_config set f_configvalue='3' where f_id='KVRC'"));
            // The default level must again show the first snapshot. Reading 3 here would mean that
            // read committed had stayed set on the session after the transaction before.
            QCOMPARE(value(), QStringLiteral("1"));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

void TestDbGlobal::nestedTransactionJoinsTheOuter()
{
    KVMessageRecorder boxes;
    // Reads on the data connection, so rows not yet committed are counted while the outer
    // transaction is open.
    auto count = [](const char *id) {
        return KVTestDb::scalar(QString("select count(*) from t_config where f_id='%1'").arg(id)).toInt();
    };
    {
        KVDBTransaction outer;
        QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTN1')"));
        {
            KVDBTransaction inner; // must not commit the outer one's row
            QVERIFY(inner.isOpen());
            QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTN2')"));
            // Reports success to the inner step but leaves the server transaction open; the outer
            // scope decides what happens to the row.
            QVERIFY(inner.commit());
        }
        QCOMPARE(count("KVTN1"), 1); // same connection sees its own rows
    } // outer not committed: both go
    QCOMPARE(count("KVTN1"), 0);
    QCOMPARE(count("KVTN2"), 0);
    {
        KVDBTransaction outer;
        QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTN3')"));
        {
            KVDBTransaction inner;
            QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTN4')"));
        } // inner step gave up
        // An inner scope left without commit() counts as a failed step. The outer commit must
        // refuse, because part of the write was given up, and both rows disappear.
        QVERIFY(!outer.commit());
        QCOMPARE(outer.lastError().type(), QSqlError::TransactionError);
    }
    QCOMPARE(count("KVTN3"), 0);
    QCOMPARE(count("KVTN4"), 0);
    {
        KVDBTransaction outer;
        QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTN5')"));
        {
            KVDBTransaction inner;
            // An inner scope that changed nothing still has to be committed, or it would block the
            // outer one.
            QVERIFY(inner.commit());
        }
        QVERIFY(outer.commit());
    }
    QCOMPARE(count("KVTN5"), 1);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
}

void TestDbGlobal::failedStepDoomsTheTransaction_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("showError");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("commits");
    const QString duplicate = QStringLiteral("insert into t_config(f_id) values ('KVTD0')");
    const QString tooLong = QStringLiteral("update t_config set f_configvalue=repeat('x', 70000) where f_id='KVTD0'");
    QTest::newRow("duplicate key shown") << duplicate << true << "execSQL" << false;
    // With the box suppressed, a duplicate key is taken as an answer the caller deals with, so the
    // transaction can still commit. The same error with the box shown dooms it.
    QTest::newRow("duplicate key answered by the caller") << duplicate << false << "execSQL" << true;
    // Suppressing the box does not excuse other errors: a missing table dooms the transaction
    // without a message.
    QTest::newRow("no such table, silent") << QString(kNoSuchTable) << false << "execSQL" << false;
    QTest::newRow("value too long") << tooLong << true << "execSQL" << false;
    QTest::newRow("refused by a trigger") << QStringLiteral("update t_config set f_configvalue='refused' where f_id='KVTD0'")
                                          << true << "execSQL" << false;
    QTest::newRow("scalar helper") << QString(kNoSuchTable) << true << "getSQLIntValue" << false;
    // Uses the statement with the long value because it can be prepared and fails on execution,
    // which is the step execPrepared() handles.
    QTest::newRow("store's own query") << tooLong << true << "store" << false;
    QTest::newRow("another connection") << QString(kNoSuchTable) << true << "other" << true;
}

// A step that fails inside a transaction rolls the whole write back, also when its caller
// ignored the failure, whatever the error; a failure on another connection is not this
// transaction's.
void TestDbGlobal::failedStepDoomsTheTransaction()
{
    QFETCH(QString, sql);
    QFETCH(bool, showError);
    QFETCH(QString, where);
    QFETCH(bool, commits);
    KVMessageRecorder boxes;
    QVERIFY(KVTestDb::exec("delete from t_config where f_id like 'KVTD%'"));
    QVERIFY(KVTestDb::exec("insert into t_config(f_id) values ('KVTD0')"));
    // A run that stopped early may have left the trigger behind, and creating it again would then
    // fail.
    QVERIFY(KVTestDb::exec("drop trigger if exists kvt_refuse"));
    // Creating and dropping a trigger commits implicitly, so both are done outside the transaction
    // under test.
    QVERIFY(KVTestDb::exec("create trigger kvt_refuse before update on t_config for each row begin "
                           "if new.f_configvalue = 'refused' then signal sqlstate '45000' "
                           "set message_text='refused'; end if; end"));
    const QString name = QStringLiteral("otherstation");
    {
        QSqlDatabase other = KVTestDb::openStation(name);
        QVERIFY(other.isOpen());
        {
            KVDBTransaction tx;
            // A step that succeeds before the failure. Whether this row exists afterwards shows if
            // the whole write was undone.
            QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTD1')"));
            if (where == QLatin1String("execSQL")) {
                QVERIFY(!KVDBGlobal::execSQL(sql, showError));
            } else if (where == QLatin1String("getSQLIntValue")) {
                // The helper answers with its default, so a caller could easily overlook the
                // failure; the transaction still has to notice it.
                QCOMPARE(KVDBGlobal::getSQLIntValue(sql, "NUM", -1), -1);
            } else if (where == QLatin1String("store")) {
                // A store module's own prepared statement.
                QSqlQuery q(KVDBGlobal::database());
                QVERIFY(q.prepare(sql));
                QVERIFY(!KVDBGlobal::execPrepared(q));
            } else {
                QSqlQuery q(other);
                QVERIFY(!KVDBGlobal::execQuery(q, sql, {}, showError));
            }
            // The doomed state belongs to a connection, which is why the failure on the other one
            // leaves this transaction able to commit.
            QCOMPARE(KVDBTransaction::isDoomed(KVTestDb::db()), !commits);
            // The rest of the write still runs (the caller decides); only the commit is refused.
            QVERIFY(KVDBGlobal::execSQL("insert into t_config(f_id) values ('KVTD2')"));
            QCOMPARE(tx.commit(), commits);
            if (!commits)
                QVERIFY(tx.lastError().type() != QSqlError::NoError);
        }
    }
    QSqlDatabase::removeDatabase(name);
    QVERIFY(KVTestDb::exec("drop trigger kvt_refuse"));
    // Both rows exist or neither does: KVTD1 from before the failure and KVTD2 from after it share
    // one outcome.
    QCOMPARE(KVTestDb::scalar("select count(*) from t_config where f_id in ('KVTD1','KVTD2')").toInt(), commits ? 2 : 0);
    QCOMPARE(KVTestDb::scalar("select @@in_transaction").toInt(), 0);
}

// The data connection and every reopen of it carry the limits; a lock wait ends before the read
// time-out of the connect options.
void TestDbGlobal::sessionLimitsOnEveryOpen()
{
    const QString limits = QStringLiteral("select @@session.idle_transaction_timeout, @@session.innodb_lock_wait_timeout, "
                                          "@@session.character_set_client");
    // rows() joins the columns with commas, so the text must list the values in the order of the
    // select.
    const QString expected = QStringLiteral("%1,%2,utf8mb4").arg(KVDBGlobal::idleTransactionSeconds()).arg(KVDBGlobal::lockWaitSeconds());
    QCOMPARE(KVTestDb::rows(limits), expected);
    KVTestDb::db().close();
    // database() reopens a closed connection. It has to run before the limits are read again,
    // since that reopen is what the test is about.
    QVERIFY(KVDBGlobal::database().isOpen());
    QCOMPARE(KVTestDb::rows(limits), expected);
    QVERIFY(KVDBGlobal::idleTransactionSeconds() >= 60 && KVDBGlobal::idleTransactionSeconds() <= 120);
    // Takes the client's read time-out from the connect options themselves, so the comparison
    // follows if that number changes.
    const QRegularExpression readTimeout(QStringLiteral("MYSQL_OPT_READ_TIMEOUT=(\\d+)"));
    const QRegularExpressionMatch match = readTimeout.match(KVDBGlobal::dataConnectOptions());
    QVERIFY(match.hasMatch());
    QVERIFY(KVDBGlobal::lockWaitSeconds() < match.captured(1).toInt());
}

void TestDbGlobal::lockHeldByAnotherStation_data()
{
    QTest::addColumn<int>("idleSeconds");
    QTest::addColumn<int>("lockWaitSeconds");
    QTest::addColumn<bool>("written");
    // Its network dropped: the server ends its transaction after the idle limit, its locks go,
    // its change is rolled back, and the waiting write goes through.
    QTest::newRow("holder falls silent") << 2 << 20 << true;
    // Still there: the wait ends in 1205, which the repeats handle, and the waiting connection
    // stays usable instead of losing its connection at the read time-out.
    QTest::newRow("holder keeps its lock") << 60 << 2 << false;
}

void TestDbGlobal::lockHeldByAnotherStation()
{
    QFETCH(int, idleSeconds);
    QFETCH(int, lockWaitSeconds);
    QFETCH(bool, written);
    QVERIFY(KVTestDb::exec("delete from t_config where f_id='KVTL'"));
    QVERIFY(KVTestDb::exec("insert into t_config(f_id,f_configvalue) values ('KVTL','0')"));
    {
        // Must come before the stations are opened, because their sessions take the limits on
        // opening.
        const SessionLimits limits(idleSeconds, lockWaitSeconds);
        QSqlDatabase holder = KVTestDb::openStation(QStringLiteral("holderstation"));
        QSqlDatabase other = KVTestDb::openStation(QStringLiteral("otherstation"));
        QVERIFY(holder.isOpen() && other.isOpen());
        QSqlQuery hold(holder);
        QVERIFY(hold.exec("start transaction"));
        QVERIFY(hold.exec("update t_config set f_configvalue='holder' where f_id='KVTL'"));
        // Nothing more comes from the holder while the other waits for its lock.
        QElapsedTimer clock;
        clock.start();
        QSqlQuery write(other);
        // Blocks this thread until the server answers, so the holder really stays silent for the
        // whole wait.
        const bool ok = write.exec("update t_config set f_configvalue='other' where f_id='KVTL'");
        const qint64 waited = clock.elapsed();
        QSqlQuery after(holder);
        if (written) {
            QVERIFY2(ok, qPrintable(write.lastError().text()));
            // Less than 15 seconds shows that the idle limit released the lock; waiting out the
            // lock limit would take 20.
            QVERIFY2(waited < 15000, qPrintable(QString::number(waited)));
            QVERIFY(!after.exec("select 1")); // the server ended that session
        } else {
            QVERIFY(!ok);
            QCOMPARE(write.lastError().nativeErrorCode(), QStringLiteral("1205"));
            QVERIFY(KVDBTransaction::isRetryable(write.lastError()));
            QVERIFY2(waited < 20000, qPrintable(QString::number(waited)));
            // A lock wait that times out fails the statement and not the session, so the same
            // query object can run another one.
            QVERIFY(write.exec("select 1"));
            // The holder's session is still alive and gives up its own change, which is why the
            // row ends with its original 0.
            QVERIFY(after.exec("rollback"));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holderstation"));
    QSqlDatabase::removeDatabase(QStringLiteral("otherstation"));
    // Read after both stations are closed. The holder's text must not appear in either case, since
    // its transaction was never committed.
    QCOMPARE(KVTestDb::scalar("select f_configvalue from t_config where f_id='KVTL'").toString(),
             written ? QStringLiteral("other") : QStringLiteral("0"));
}

// A write whose every repeat met the other workstation's lock tells the user so, not in the
// server's English; nothing of it was written.
void TestDbGlobal::repeatsRunOutSaysSoPlainly()
{
    QVERIFY(KVTestDb::exec("delete from t_config where f_id='KVTR'"));
    QVERIFY(KVTestDb::exec("insert into t_config(f_id,f_configvalue) values ('KVTR','0')"));
    KVMessageRecorder boxes;
    {
        // Waits of one second keep the repeats short, while 60 idle seconds keep the holder's
        // session and its lock alive through all of them.
        const SessionLimits limits(60, 1);
        QSqlDatabase holder = KVTestDb::openStation(QStringLiteral("holderstation"));
        QVERIFY(holder.isOpen());
        QSqlQuery hold(holder);
        QVERIFY(hold.exec("start transaction"));
        // Locks the row without changing it, so the value 0 checked at the end can be compared
        // directly.
        QVERIFY(hold.exec("select f_id from t_config where f_id='KVTR' for update"));
        KVTestDb::db().close(); // reopened with the short lock wait
        // The counter runs on for the whole process, so the test looks at the difference and not
        // at the number itself.
        const int givenUp = KVDBTransaction::retriesGivenUp();
        // Each attempt opens its own transaction inside the callback. A failed update skips the
        // commit, and leaving the callback rolls back, so the next attempt starts afresh.
        const bool written = KVDBTransaction::retrying([] {
            KVDBTransaction tx;
            return KVDBGlobal::execSQL("update t_config set f_configvalue='mine' where f_id='KVTR'") && tx.commit();
        });
        QVERIFY(!written);
        QCOMPARE(KVDBTransaction::retriesGivenUp(), givenUp + 1);
        QVERIFY(hold.exec("rollback"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holderstation"));
    // Stands after the block because SessionLimits puts the old limits back at its end. Closing
    // earlier would let the connection reopen with the short wait.
    KVTestDb::db().close(); // back to the program's limits
    QVERIFY(KVDBGlobal::database().isOpen());
    QCOMPARE(boxes.count(), 1); // the repeats before the last one were not shown
    QCOMPARE(boxes.last().text, QStringLiteral("another workstation was changing the same data at the same time; "
                                               "nothing was saved, please try again."));
    QCOMPARE(KVTestDb::scalar("select f_configvalue from t_config where f_id='KVTR'").toString(), QStringLiteral("0"));
}

// A dropped connection is reopened with utf8mb4 again; without any connection every helper
// fails the way a failed statement does.
void TestDbGlobal::closedOrMissingConnection()
{
    KVMessageRecorder boxes;
    login("admin", QString::fromUtf8("管理员"));
    // Creates the row before the connection is closed, so the write after it has something to
    // update.
    KVDBGlobal::getConfigValue("KVTREOPEN");
    KVTestDb::db().close();
    // The emoji needs utf8mb4 on the reopened connection; with a narrower character set the text
    // would not come back unchanged.
    const QString text = QString::fromUtf8("重连 😀");
    QVERIFY(KVDBGlobal::setConfigValue("KVTREOPEN", text));
    QCOMPARE(KVDBGlobal::getConfigValue("KVTREOPEN"), text);
    QVERIFY(KVDBGlobal::hasPower("ordermanager"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));

    // Unlike closing the database handle above, this leaves the helpers nothing to reopen, so the
    // following calls must fail.
    KVTestDb::close();
    // Without a connection the permission is refused, and no box is shown.
    QVERIFY(!KVDBGlobal::hasPower("ordermanager"));
    QVERIFY(boxes.isEmpty());
    QCOMPARE(KVDBGlobal::getSQLIntValue("select 1 as NUM", "NUM", 7), 7);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith("Database Error:"));
    QString name;
    // The id must become 0 here too, as for a wrong password.
    int id = -1;
    QVERIFY(!KVDBGlobal::checkLogin("admin", QStringLiteral(KV_DEFAULT_USER_PASSWORD), name, id));
    QCOMPARE(id, 0);
    // Brings back the connection and the seeded schema that this test took away.
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
}

// The moc output is included after this line because the Q_OBJECT class is defined in a source
// file and not in a header.
KV_TEST_MAIN(TestDbGlobal)
#include "tst_dbglobal.moc"
