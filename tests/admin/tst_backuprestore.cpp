/*
 * Tests backup and restore from end to end, against a real test database and files in the test's
 * program folder. Before each test init() sets up the same two rows in t_rows, the settings and
 * the permission; afterwards cleanup() checks that no unencrypted work files are left. Some tests
 * run the real dump and client programs, others put shell scripts of the same names into the
 * program folder to force a failure or to record what they are given. Helper objects answer the
 * message boxes and the file dialog, and their records show what a user would have seen.
 */
#include "kvbackuprestore.h"
#include "kvbackuprestorewaitdialog.h"
#include "kvclock.h"
#include "kvininormalconfig.h"
#include "kvsofaglobal.h"
#include "kvtest.h"
#include "kvtestfiledialog.h"
#include "kvtestschema.h"
#include "kvzlib.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>

namespace {
// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY leaves only this helper, not the test that called it, although the test is
// marked as failed. The owner's execute permission is needed so that the script can be started in
// place of the program.
void writeScript(const QString& path, const QByteArray& body)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + body);
    f.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// Qt Test runs the slots in the order of their declaration, with init() and cleanup() around each
// test and around each row of its _data slot. A test must therefore not count on what an earlier
// one left behind.
class TestBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void backupWritesOneArchive();
    void restoreRoundTrip();
    void restoreThroughTheButton();
    void restoreCancelled_data();
    void restoreCancelled();
    void backupFailures_data();
    void backupFailures();
    void backupFolderInvalid();
    void automaticBackupIsSilent();
    void restoreFailures_data();
    void restoreFailures();
    void restoreFailureLeavesDatabaseAsItWas();
    void restoreThatCannotBeUndoneEndsTheProgram();
    void failedBackupKeepsTheGoodArchive();
    void backupInTheSameSecondKeepsBoth();
    void archiveIsOwnerOnlyAndLinksAreNotFollowed();
    void workFilesAreOwnerOnly();
    void withoutPermissionNothingHappens();
    void waitWindowCannotBeClosed();

private:
    QString backupDir() const { return KVTest::appDir() + "dbbackup/"; }
    QString makeBackup();
    QString writeArchive(const QByteArray& dump);
    // Every table of the database with its rows: equal snapshots, equal data.
    QString snapshot() const;
    // Hidden files are listed too, so a leftover under a dot name is noticed. The names come
    // sorted, which the comparisons with whole lists rely on.
    QStringList backupFiles() const
    {
        return QDir(backupDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Keeps the name of the test database, because some tests switch to another one and init() and
    // cleanup() have to set it back.
    QString m_database;
};

// Both database programs must be found before anything else runs. Without them the tests that
// expect a failure could pass for the wrong reason.
void TestBackupRestore::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    m_database = KVSofaGlobal::databaseName();
    QVERIFY(!KVBackupRestore::dumpProgram().isEmpty());
    QVERIFY(!KVBackupRestore::clientProgram().isEmpty());
}

// Undoes what an earlier test may have changed: the saved port or backup folder, the rows of
// t_rows, the deleted permission. INSERT IGNORE accepts that the permission row is already there.
void TestBackupRestore::init()
{
    KVTest::clearAppDir();
    KVTestDb::writeSettings();
    KVSofaGlobal::setDatabaseName(m_database);
    KVSofaGlobal::setCurrentLoginName("admin");
    KVClock::reset();
    QVERIFY(KVTestDb::exec("DROP TABLE IF EXISTS t_rows"));
    QVERIFY(KVTestDb::exec("INSERT IGNORE INTO t_userpower VALUES ('admin', 'dbbackrestore')"));
    QVERIFY(KVTestDb::exec(
        "CREATE TABLE t_rows (f_id int PRIMARY KEY, f_name varchar(20)) DEFAULT CHARSET=utf8mb4"));
    // The emoji takes four bytes in UTF-8, so it survives only if both the dump and the restore
    // use utf8mb4.
    QVERIFY(KVTestDb::exec("INSERT INTO t_rows VALUES (1, '客户 😀'), (2, 'two')"));
}

// Runs after a failed test as well. The clock and the database name are set back before the
// checks, because a failing check returns at once.
void TestBackupRestore::cleanup()
{
    KVClock::reset();
    KVSofaGlobal::setDatabaseName(m_database);
    // Nothing that holds the database in clear stays behind, whatever happened.
    QVERIFY(!QFile::exists(backupDir() + "db.dat"));
    QVERIFY(!QFileInfo::exists(KVBackupRestore::restoreWorkFolder()));
}

// Returns the path only if the folder then holds exactly one file, so it must be called with an
// empty backup folder. On failure the result is empty, and the callers check that themselves,
// since a helper cannot end their test.
QString TestBackupRestore::makeBackup()
{
    KVMessageRecorder recorder;
    if (!KVBackupRestore::backupDatabase(nullptr, false))
        return QString();
    const QStringList files = backupFiles();
    return files.size() == 1 ? backupDir() + files.first() : QString();
}

// The name comes from the clock: 2021-03-04 15:06:07 gives 20210304150607.bak. The content is read
// with the separate unzip program, so a mistake made alike in packing and unpacking would still
// show.
void TestBackupRestore::backupWritesOneArchive()
{
    KVClock::setFixedDateTime(QDateTime(QDate(2021, 3, 4), QTime(15, 6, 7)));
    QWidget mainWindow;
    mainWindow.show();
    KVMessageRecorder recorder;
    KVBackupRestore::onBackupDatabase(&mainWindow);
    QCOMPARE(backupFiles(), QStringList { "20210304150607.bak" });
    const QString archive = backupDir() + "20210304150607.bak";
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QString("success to backup database to file:%1").arg(archive));
    QVERIFY(mainWindow.isVisible());

    QProcess unzip;
    // -Z1 lists just the entry names, one per line, so the output is the single name and nothing
    // else.
    unzip.start("unzip", { "-Z1", archive });
    QVERIFY(unzip.waitForFinished(30000));
    QCOMPARE(unzip.readAllStandardOutput().trimmed(), QByteArray("db.dat"));
    // -p writes the entry to standard output, which leaves no unpacked dump on the disk.
    unzip.start("unzip", { "-p", "-P", KVBackupRestore::archivePassword(), archive, "db.dat" });
    QVERIFY(unzip.waitForFinished(30000));
    QCOMPARE(unzip.exitCode(), 0);
    const QByteArray dump = unzip.readAllStandardOutput();
    // Tables are dropped before they are created, so a restore replaces them. Without CREATE
    // DATABASE and USE the dump goes into whichever database the client is connected to.
    QVERIFY(dump.contains("DROP TABLE IF EXISTS `t_rows`"));
    QVERIFY(dump.contains("DROP TABLE IF EXISTS `t_userpower`"));
    QVERIFY(!dump.contains("CREATE DATABASE"));
    QVERIFY(!dump.contains("\nUSE "));
    QCOMPARE(KVBackupRestore::archivePassword().size(), 32);
}

// One row is changed and one is added after the backup. The old text must come back and row 3 must
// be gone, which would not happen if the restore only added rows.
void TestBackupRestore::restoreRoundTrip()
{
    const QString archive = makeBackup();
    QVERIFY(!archive.isEmpty());
    QVERIFY(KVTestDb::exec("UPDATE t_rows SET f_name = 'changed' WHERE f_id = 1"));
    QVERIFY(KVTestDb::exec("INSERT INTO t_rows VALUES (3, 'new')"));
    QString copy;
    QCOMPARE(KVBackupRestore::restoreFromArchive(nullptr, archive, &copy), KVBackupRestore::Restored);
    QCOMPARE(
        KVTestDb::scalar("SELECT f_name FROM t_rows WHERE f_id = 1").toString(), QString::fromUtf8("客户 😀"));
    // The copy of the state before the restore stays as an ordinary backup.
    QVERIFY(copy.startsWith(backupDir()));
    QVERIFY(copy != archive);
    QCOMPARE(backupFiles().size(), 2);
    QCOMPARE(KVTestDb::scalar("SELECT count(*) FROM t_rows").toInt(), 2);
}

// Follows the whole path behind the button: file dialog, question, restore, success message,
// callback and closing of the main window. Row 2, deleted after the backup, shows that the data
// really came back.
void TestBackupRestore::restoreThroughTheButton()
{
    const QString archive = makeBackup();
    QVERIFY(!archive.isEmpty());
    QVERIFY(KVTestDb::exec("DELETE FROM t_rows WHERE f_id = 2"));
    QWidget mainWindow;
    mainWindow.show();
    KVMessageRecorder recorder;
    KVTestFileDialogAnswer answer(archive);
    bool cleared = false;
    KVBackupRestore::onRestoreDatabase(&mainWindow, [&cleared]() { cleared = true; });
    QVERIFY(answer.seen());
    QVERIFY(cleared);
    // The two boxes are the question, which names the archive, and the success message.
    QCOMPARE(recorder.count(), 2);
    QCOMPARE(recorder.messages().at(0).title, QString("confirm"));
    QVERIFY(recorder.messages().at(0).text.contains(archive));
    QCOMPARE(recorder.messages().at(1).text, QString("database restore success.restart software please."));
    QCOMPARE(KVTestDb::scalar("SELECT f_name FROM t_rows WHERE f_id = 2").toString(), QString("two"));
    QVERIFY(!mainWindow.isVisible());
    // The restore ended the event loop; a loop of our own clears that, so later dialogs run again.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCOMPARE(qApp->exec(), 0);
}

void TestBackupRestore::restoreCancelled_data()
{
    QTest::addColumn<bool>("chooseFile");
    QTest::newRow("file dialog cancelled") << false;
    QTest::newRow("question answered No") << true;
}

// In both cases the row deleted after the backup must stay deleted, so one row remains and proves
// that nothing was restored. When the file dialog is cancelled no question is asked, and the
// prepared No goes unused.
void TestBackupRestore::restoreCancelled()
{
    QFETCH(bool, chooseFile);
    const QString archive = makeBackup();
    QVERIFY(!archive.isEmpty());
    QVERIFY(KVTestDb::exec("DELETE FROM t_rows WHERE f_id = 2"));
    QWidget mainWindow;
    mainWindow.show();
    KVMessageRecorder recorder;
    recorder.answerNext(QMessageBox::No);
    KVTestFileDialogAnswer answer(chooseFile ? archive : QString());
    bool cleared = false;
    KVBackupRestore::onRestoreDatabase(&mainWindow, [&cleared]() { cleared = true; });
    QVERIFY(answer.seen());
    QVERIFY(!cleared);
    QCOMPARE(recorder.count(), chooseFile ? 1 : 0);
    QCOMPARE(KVTestDb::scalar("SELECT count(*) FROM t_rows").toInt(), 1);
    QVERIFY(mainWindow.isVisible());
}

// Each row disturbs one thing. An empty text or a port of 0 leaves that part as init() set it up.
void TestBackupRestore::backupFailures_data()
{
    QTest::addColumn<QString>("fakeDump");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("port");
    QTest::newRow("missing database") << QString() << QString("kvt_no_such_database") << 0;
    QTest::newRow("unreachable server") << QString() << QString() << 1;
    // The text lacks the closing line, so status 0 alone must not be taken for success. The --
    // keeps printf from reading the leading dashes as options.
    QTest::newRow("dump cut short, status 0")
        << QString("printf -- '-- MariaDB dump\\nCREATE TABLE t (\\n'\n") << QString() << 0;
    // This is the reverse case: the text is complete, and only the exit status tells of the
    // failure.
    QTest::newRow("complete text, status 1") << QString(
        "printf -- '-- MariaDB dump\\nCREATE TABLE t (f int);\\n-- Dump completed on 2021-01-01\\n'\nexit "
        "1\n") << QString() << 0;
    // Here the closing line is there too, but the process dies by a signal and never returns a
    // status of its own.
    QTest::newRow("killed by a signal")
        << QString("printf -- '-- Dump completed\\n'\nkill -9 $$\n") << QString() << 0;
}

// Whatever the cause, the outcome must be the same: one message that names the database in use,
// and no file in the backup folder, not even a hidden partial one.
void TestBackupRestore::backupFailures()
{
    QFETCH(QString, fakeDump);
    QFETCH(QString, database);
    QFETCH(int, port);
    if (!fakeDump.isEmpty())
        writeScript(KVTest::appDir() + "mysqldump", fakeDump.toUtf8());
    if (!database.isEmpty())
        KVSofaGlobal::setDatabaseName(database);
    if (port) {
        KVIniNormalConfig config;
        config.mysqlserverport = 1;
        config.saveSettings();
    }
    QWidget mainWindow;
    KVMessageRecorder recorder;
    QVERIFY(!KVBackupRestore::backupDatabase(&mainWindow, true));
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QString("fail to backup database %1.").arg(KVSofaGlobal::databaseName()));
    QCOMPARE(backupFiles(), QStringList());
}

// A plain file stands where the backup folder should be, so the folder cannot be created, whoever
// runs the test. This failure has a message text of its own.
void TestBackupRestore::backupFolderInvalid()
{
    QFile(KVTest::appDir() + "notafolder").open(QIODevice::WriteOnly);
    KVIniNormalConfig config;
    QString dir = KVTest::appDir() + "notafolder";
    config.setBackupDir(dir);
    config.saveSettings();
    KVMessageRecorder recorder;
    QVERIFY(!KVBackupRestore::backupDatabase(nullptr, true));
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QString("folder is invalid.fail to backup database %1.").arg(m_database));
}

// With false as the second argument neither success nor failure may show a box. One recorder
// covers both calls, so a box from either would be caught.
void TestBackupRestore::automaticBackupIsSilent()
{
    KVMessageRecorder recorder;
    QVERIFY(KVBackupRestore::backupDatabase(nullptr, false));
    QCOMPARE(backupFiles().size(), 1);
    KVSofaGlobal::setDatabaseName("kvt_no_such_database");
    QVERIFY(!KVBackupRestore::backupDatabase(nullptr, false));
    QVERIFY2(recorder.isEmpty(), qPrintable(recorder.summary()));
}

// The first five kinds must be refused with the plain failure text. "client fails" and the shell
// escape get as far as the client and must end with the copy put back.
void TestBackupRestore::restoreFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("other password") << QString("password");
    QTest::newRow("not an archive") << QString("garbage");
    QTest::newRow("no db.dat entry") << QString("otherentry");
    QTest::newRow("empty db.dat") << QString("emptydump");
    QTest::newRow("no closing line") << QString("cutshort");
    QTest::newRow("client fails") << QString("badsql");
    QTest::newRow("shell escape in the dump") << QString("escape");
    // Without a place for the password's option file the client never runs.
    QTest::newRow("no temporary folder") << QString("notemp");
}

// Each crafted dump that has content deletes all rows of t_rows. The two rows counted at the end
// therefore show that the dump either never ran or was undone.
void TestBackupRestore::restoreFailures()
{
    QFETCH(QString, kind);
    // The trailing slash belongs to the base folder that zipToArchive cuts off, which leaves just
    // the file name as the entry name.
    const QString src = KVTest::appDir() + "src/";
    QDir().mkpath(src);
    const QString archive = KVTest::appDir() + "crafted.bak";
    const QString marker = KVTest::appDir() + "escaped";
    QString entry = "db.dat";
    const QByteArray closing = "-- Dump completed on 2021-01-01  1:02:03\n";
    QByteArray content = "DELETE FROM t_rows;\n" + closing;
    QString password = KVBackupRestore::archivePassword();
    // Each kind departs in one point from an archive that could be restored, so the failure can be
    // put down to that point.
    if (kind == "password")
        password = "not the backup password";
    else if (kind == "otherentry")
        entry = "other.dat";
    else if (kind == "emptydump")
        content.clear();
    else if (kind == "cutshort")
        content = "DELETE FROM t_rows;\n";
    else if (kind == "badsql")
        content = "DELETE FROM t_rows;\nTHIS IS NOT SQL;\n" + closing;
    else if (kind == "escape")
        content = "\\! touch " + QFile::encodeName(marker) + "\nDELETE FROM t_rows;\n" + closing;

    if (kind == "garbage") {
        QFile f(archive);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text begins with the signature of a zip entry, so only reading further shows that
        // this is no archive.
        f.write("PK\x03\x04 this is not a zip archive");
    } else {
        QFile f(src + entry);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (content.isEmpty()) {
            // An archive whose db.dat is empty: written by Info-ZIP, which keeps empty files.
            QProcess zip;
            zip.setWorkingDirectory(src);
            zip.start("zip", { "-q", "-P", password, archive, entry });
            QVERIFY(zip.waitForFinished(30000));
            QCOMPARE(zip.exitCode(), 0);
        } else {
            KVZlib zip;
            QVERIFY(zip.addFile(src + entry));
            QVERIFY(zip.zipToArchive(archive, password, src));
        }
    }

    QWidget mainWindow;
    mainWindow.show();
    KVMessageRecorder recorder;
    KVTestFileDialogAnswer answer(archive);
    bool cleared = false;
    // A null value means that the variable was not set at all, which differs from set but empty.
    // The two need different calls to put them back.
    const QByteArray tmpDir = qgetenv("TMPDIR");
    if (kind == "notemp") {
        // A file where the folder should be: nothing can be created below it, not even by root.
        QFile(KVTest::appDir() + "notafolder").open(QIODevice::WriteOnly);
        qputenv("TMPDIR", QFile::encodeName(KVTest::appDir() + "notafolder"));
    }
    KVBackupRestore::onRestoreDatabase(&mainWindow, [&cleared]() { cleared = true; });
    // The variable is set back before the first check. A failing QVERIFY returns at once and would
    // leave the unusable folder to the later tests.
    if (kind == "notemp") {
        if (tmpDir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpDir);
    }
    QVERIFY(!cleared);
    // One box is the question before the restore, the other the failure message.
    QCOMPARE(recorder.count(), 2);
    // The client ran and failed: the copy taken before was put back.
    if (kind == "badsql" || kind == "escape")
        QVERIFY2(recorder.last().text.startsWith(QString("fail to restore database from file %1. The database was "
                                                         "put back as it was before the restore, from the copy ")
                                                     .arg(archive)),
            qPrintable(recorder.last().text));
    else if (kind == "notemp")
        QVERIFY2(recorder.last().text.startsWith(QString("fail to restore database from file %1").arg(archive)),
            qPrintable(recorder.last().text));
    else
        QCOMPARE(recorder.last().text, QString("fail to restore database from file %1.").arg(archive));
    QVERIFY(mainWindow.isVisible());
    // This file would exist if the client had run the shell command inside the dump.
    QVERIFY(!QFile::exists(marker));
    QCOMPARE(KVTestDb::scalar("SELECT count(*) FROM t_rows").toInt(), 2);
}

// Packs the dump as db.dat under the real backup password, so that a restore gets past the archive
// and on to the SQL. The result is empty on any failure, and the callers check it.
QString TestBackupRestore::writeArchive(const QByteArray& dump)
{
    const QString src = KVTest::appDir() + "src/";
    QDir().mkpath(src);
    QFile f(src + "db.dat");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(dump);
    f.close();
    const QString archive = KVTest::appDir() + "crafted.bak";
    KVZlib zip;
    if (!zip.addFile(src + "db.dat") || !zip.zipToArchive(archive, KVBackupRestore::archivePassword(), src))
        return QString();
    return archive;
}

// Collects the names of all tables and the rows of t_rows, t_userpower and t_user. A table that a
// dump has added shows up in the list of names. Every query is ordered, because the server
// promises no order of its own and equal data could otherwise look different.
QString TestBackupRestore::snapshot() const
{
    QStringList parts { KVTestDb::rows("SELECT table_name FROM information_schema.tables "
                                       "WHERE table_schema = DATABASE() ORDER BY table_name") };
    parts << KVTestDb::rows("SELECT * FROM t_rows ORDER BY f_id");
    parts << KVTestDb::rows("SELECT * FROM t_userpower ORDER BY f_loginname, f_powerid");
    parts << KVTestDb::rows("SELECT * FROM t_user ORDER BY f_autoid");
    return parts.join('\n');
}

void TestBackupRestore::restoreFailureLeavesDatabaseAsItWas()
{
    // A dump of a newer server: its first table goes in, a new one is created, and then the client
    // stops at a collation this server does not know, with t_userpower already dropped.
    const QString archive = writeArchive("-- MariaDB dump 10.19\n"
                                         "DROP TABLE IF EXISTS `t_rows`;\n"
                                         "CREATE TABLE `t_rows` (f_id int PRIMARY KEY, f_name varchar(20));\n"
                                         "INSERT INTO `t_rows` VALUES (9, 'from the dump');\n"
                                         "DROP TABLE IF EXISTS `t_fromdump`;\n"
                                         "CREATE TABLE `t_fromdump` (f_id int);\n"
                                         "DROP TABLE IF EXISTS `t_userpower`;\n"
                                         "CREATE TABLE `t_userpower` (f_loginname varchar(10)) "
                                         "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_0900_ai_ci;\n"
                                         "-- Dump completed on 2026-01-01  1:02:03\n");
    QVERIFY(!archive.isEmpty());
    const QString before = snapshot();
    QWidget mainWindow;
    mainWindow.show();
    KVMessageRecorder recorder;
    KVTestFileDialogAnswer answer(archive);
    bool cleared = false;
    KVBackupRestore::onRestoreDatabase(&mainWindow, [&cleared]() { cleared = true; });

    // The snapshots match only if t_rows and t_userpower have their rows again and t_fromdump is
    // gone. Loading the copy alone would not remove t_fromdump, since a dump drops only the tables
    // it contains.
    QCOMPARE(snapshot(), before);
    QVERIFY(!cleared);
    QVERIFY(mainWindow.isVisible());
    QCOMPARE(recorder.count(), 2);
    const QStringList files = backupFiles();
    // The one file is the copy taken before the restore; the crafted archive lies outside the
    // backup folder. The message has to name exactly this copy.
    QCOMPARE(files.size(), 1);
    QCOMPARE(recorder.last().text,
        QString("fail to restore database from file %1. The database was put back as it was before the "
                "restore, from the copy %2.")
            .arg(archive, backupDir() + files.first()));
}

// The script reads all its input before it fails, so the error comes from its exit status and not
// from a broken pipe. Only mysql is replaced; the copy before the restore is still made by the
// real dump program.
void TestBackupRestore::restoreThatCannotBeUndoneEndsTheProgram()
{
    // A client that fails on every script: neither the restore nor putting the copy back works.
    writeScript(KVTest::appDir() + "mysql", "cat > /dev/null\nexit 1\n");
    const QString archive = writeArchive("SELECT 1;\n-- Dump completed on 2026-01-01  1:02:03\n");
    QVERIFY(!archive.isEmpty());
    QWidget mainWindow;
    mainWindow.show();
    KVMessageRecorder recorder;
    KVTestFileDialogAnswer answer(archive);
    bool cleared = false;
    KVBackupRestore::onRestoreDatabase(&mainWindow, [&cleared]() { cleared = true; });
    // Closing must neither ask nor back up the broken database.
    QVERIFY(cleared);
    QVERIFY(!mainWindow.isVisible());
    QCOMPARE(recorder.count(), 2);
    QCOMPARE(recorder.last().icon, QMessageBox::Critical);
    // The copy holds the last good state, so it has to stay on the disk and its path has to be in
    // the message.
    const QStringList files = backupFiles();
    QCOMPARE(files.size(), 1);
    QVERIFY2(recorder.last().text.contains(backupDir() + files.first()), qPrintable(recorder.last().text));
    QVERIFY(recorder.last().text.contains("The program ends now"));
    // The program's end was asked for here as well, so a short loop of our own clears that for the
    // later tests.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
}

// The clock stands still, so the second backup starts from the same file name as the first. Its
// failure must neither replace nor delete the archive that is already there.
void TestBackupRestore::failedBackupKeepsTheGoodArchive()
{
    KVClock::setFixedDateTime(QDateTime(QDate(2021, 3, 4), QTime(15, 6, 7)));
    KVMessageRecorder recorder;
    QVERIFY(KVBackupRestore::backupDatabase(nullptr, false));
    const QString good = backupDir() + "20210304150607.bak";
    QCOMPARE(backupFiles(), QStringList { "20210304150607.bak" });
    const QByteArray goodBytes = readAll(good);

    // The automatic backup at close, in the same second, fails half-way through its dump.
    writeScript(KVTest::appDir() + "mysqldump", "printf -- '-- MariaDB dump\\nCREATE TABLE t (\\n'\nexit 2\n");
    QVERIFY(!KVBackupRestore::backupDatabase(nullptr, false));
    QCOMPARE(backupFiles(), QStringList { "20210304150607.bak" });
    QCOMPARE(readAll(good), goodBytes);
    // This listing includes folders as well, so a work folder left by the failed attempt would be
    // noticed too.
    QCOMPARE(QDir(backupDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "20210304150607.bak" });
}

// Two backups in one second must not share a file. The second gets the suffix -2, and a row added
// in between tells the two apart.
void TestBackupRestore::backupInTheSameSecondKeepsBoth()
{
    KVClock::setFixedDateTime(QDateTime(QDate(2021, 3, 4), QTime(15, 6, 7)));
    KVMessageRecorder recorder;
    QVERIFY(KVBackupRestore::backupDatabase(nullptr, false));
    QVERIFY(KVTestDb::exec("INSERT INTO t_rows VALUES (3, 'later')"));
    QVERIFY(KVBackupRestore::backupDatabase(nullptr, false));
    // The -2 name sorts first, because '-' comes before '.' in the character order.
    QCOMPARE(backupFiles(), QStringList({ "20210304150607-2.bak", "20210304150607.bak" }));
    QVERIFY(KVTestDb::exec("DELETE FROM t_rows"));
    // Three rows come back only if the -2 archive is the later of the two.
    QCOMPARE(KVBackupRestore::restoreFromArchive(nullptr, backupDir() + "20210304150607-2.bak"),
        KVBackupRestore::Restored);
    QCOMPARE(KVTestDb::scalar("SELECT count(*) FROM t_rows").toInt(), 3);
}

void TestBackupRestore::archiveIsOwnerOnlyAndLinksAreNotFollowed()
{
    // A link where the old fixed working name was, pointing at a file of someone else's choosing.
    QDir().mkpath(backupDir());
    const QString victim = KVTest::appDir() + "victim.txt";
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    QVERIFY(QFile::link(victim, backupDir() + "db.dat"));
    KVClock::setFixedDateTime(QDateTime(QDate(2021, 3, 4), QTime(15, 6, 7)));
    KVMessageRecorder recorder;
    QVERIFY(KVBackupRestore::backupDatabase(nullptr, false));
    // A dump written to db.dat in the backup folder would have gone through the link and replaced
    // this text.
    QCOMPARE(readAll(victim), QByteArray("keep me"));
    const QString archive = backupDir() + "20210304150607.bak";
    // Qt also reports the permissions of the current user. They are masked out, so the comparison
    // sees only owner, group and others.
    QCOMPARE(QFile::permissions(archive) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // cleanup() demands that db.dat is gone. This removes the link itself, not the file it points
    // to.
    QFile::remove(backupDir() + "db.dat");
}

void TestBackupRestore::workFilesAreOwnerOnly()
{
    // Stand-ins in the program folder, which is searched before the PATH; they report what they see.
    const QString log = KVTest::appDir() + "seen.log";
    // Logs each argument and the permissions of the file behind the script's standard output. $$
    // names the script's own process, because inside $(...) descriptor 1 is the pipe of the
    // substitution. The printed dump ends with the closing line, so the backup accepts it.
    writeScript(KVTest::appDir() + "mysqldump",
        "for a in \"$@\"; do printf 'ARG %s\\n' \"$a\" >> '" + QFile::encodeName(log)
            + "'; done\n"
              "printf 'DUMPOUT %s\\n' \"$(stat -L -c %a /proc/$$/fd/1)\" >> '"
            + QFile::encodeName(log)
            + "'\n"
              "printf -- '-- MariaDB dump\\nSELECT 1;\\n-- Dump completed on 2021-01-01\\n'\n");
    // Here stat looks at its own descriptor 0, which it inherits from the script, and -L follows
    // it to the dump file. The work folder is logged from inside the script because it exists only
    // during the restore. Nothing is loaded, so the result Restored below says nothing about the
    // data.
    writeScript(KVTest::appDir() + "mysql",
        "for a in \"$@\"; do printf 'ARG %s\\n' \"$a\" >> '" + QFile::encodeName(log)
            + "'; done\n"
              "stat -L -c 'DUMPIN %a' /proc/self/fd/0 >> '"
            + QFile::encodeName(log)
            + "'\n"
              "stat -c 'FOLDER %a' '"
            + QFile::encodeName(KVBackupRestore::restoreWorkFolder()) + "' >> '" + QFile::encodeName(log)
            + "'\n");
    const QString archive = makeBackup();
    QVERIFY(!archive.isEmpty());
    QCOMPARE(KVBackupRestore::restoreFromArchive(nullptr, archive), KVBackupRestore::Restored);
    const QString seen = QString::fromUtf8(readAll(log));
    // 600 is read and write for the owner alone; 700 on the folder also lets the owner enter it.
    QVERIFY2(seen.contains("DUMPOUT 600\n"), qPrintable(seen));
    QVERIFY2(seen.contains("DUMPIN 600\n"), qPrintable(seen));
    QVERIFY2(seen.contains("FOLDER 700\n"), qPrintable(seen));
    QVERIFY2(seen.contains("ARG --sandbox\n"), qPrintable(seen));
    // Every text contains the empty string, so with an empty password the next check could only
    // fail.
    QVERIFY(!KVTestDb::password().isEmpty());
    QVERIFY2(!seen.contains(KVTestDb::password()), qPrintable(seen));
    // The backup, the copy taken before the restore, the restore: each with the program's own option
    // file as its first argument.
    QCOMPARE(seen.count("ARG --defaults-file="), 3);
    QCOMPARE(seen.count("ARG --default-character-set=utf8mb4\n"), 3);
}

void TestBackupRestore::withoutPermissionNothingHappens()
{
    const QString archive = makeBackup();
    QVERIFY(!archive.isEmpty());
    // With the folder empty again, a file found later can only come from the backup that should
    // have been refused.
    QFile::remove(archive);
    QVERIFY(KVTestDb::exec("DELETE FROM t_userpower WHERE f_powerid = 'dbbackrestore'"));
    QWidget mainWindow;
    mainWindow.show();
    KVMessageRecorder recorder;
    KVBackupRestore::onBackupDatabase(&mainWindow);
    QCOMPARE(backupFiles(), QStringList());
    // The braces are needed: with parentheses this line would declare a function instead of an
    // object.
    KVTestFileDialogAnswer answer { QString() };
    KVBackupRestore::onRestoreDatabase(&mainWindow, []() {});
    // Gives a dialog that opens late the time to appear before its absence is checked.
    QTest::qWait(100);
    QVERIFY(!answer.seen());
    QVERIFY(recorder.isEmpty());
    QVERIFY(mainWindow.isVisible());
}

void TestBackupRestore::waitWindowCannotBeClosed()
{
    KVBackupRestoreWaitDialog wait;
    wait.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wait));
    auto* file = wait.findChild<QProgressBar*>("progressBarFile");
    auto* total = wait.findChild<QProgressBar*>("progressBar");
    QCOMPARE(file->value(), 0);
    QCOMPARE(total->value(), 0);
    // The two values differ, so bars that were mixed up would be noticed.
    wait.zippingFile("db.dat", 40);
    wait.zippingPercentTotal(70);
    QCOMPARE(wait.findChild<QLabel*>("lblZiping")->text(), QString("db.dat"));
    QCOMPARE(file->value(), 40);
    QCOMPARE(total->value(), 70);
    // Neither closing the window nor Escape may hide it while the work is running. It goes away
    // only through finish().
    wait.close();
    QTest::keyClick(&wait, Qt::Key_Escape);
    QVERIFY(wait.isVisible());
    wait.finish();
    QVERIFY(!wait.isVisible());
}

// The class is declared in a .cpp file, so its moc code has to be included here, after the
// declaration.
KV_TEST_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
