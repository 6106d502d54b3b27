/*
 * Tests the database backup and restore of KVGlobal, its folder removal and its HTML to PDF
 * output. The backup and restore calls return a QProcess; a test holds it in a unique_ptr, takes
 * the option file's path from its arguments, waits for it, then judges exit code, output and the
 * files left behind. arguments() runs a shell script that echoes what it was given, while the
 * round trips use the real mysqldump and mysql programs. initTestCase() must come first, as it
 * opens the database and writes the script.
 */
#include "kvglobal.h"
#include "kvtest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {
const QString kFakeProgram = QStringLiteral("fakemysql");

// Stands in for the MySQL programs: prints its arguments, then the option file's mode and content.
void writeFakeProgram(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The shell cuts the prefix off the first argument to get the option file's path. Mode and
    // content come last, so arguments() can compare the end of the output without knowing what the
    // argument lines hold.
    f.write("#!/bin/sh\n"
            "for a in \"$@\"; do printf 'ARG %s\\n' \"$a\"; done\n"
            "case \"$1\" in --defaults-file=*) f=\"${1#--defaults-file=}\";"
            " printf 'MODE %s\\n' \"$(stat -c %a \"$f\")\"; cat \"$f\";; esac\n");
    f.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString optionFileOf(const QProcess* process)
{
    const QStringList args = process->arguments();
    if (args.isEmpty() || !args.first().startsWith("--defaults-file="))
        return QString();
    return args.first().mid(int(strlen("--defaults-file=")));
}

// waitForFinished() returns false for a process that has already ended, so call this once, while
// the process is still running. The exit code counts only after a normal exit, hence the check for
// a crash before it.
bool finishedCleanly(QProcess* process)
{
    return process->waitForFinished(60000) && process->exitStatus() == QProcess::NormalExit
        && process->exitCode() == 0;
}

QString sqlText(const QString& text)
{
    QString out = text;
    out.replace("\\", "\\\\").replace("'", "\\'");
    return "'" + out + "'";
}
} // namespace

class TestDumpRestore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void arguments_data();
    void arguments();
    void passwordReachesTheServer_data();
    void passwordReachesTheServer();
    void missingProgram();
    void dumpAndRestore();
    void userOptionFilesAreIgnored();
    void restoreRefusesShellEscapes();
    void removeDir();
    void htmlsToPdf();
    void pdfThatCannotBeWritten_data();
    void pdfThatCannotBeWritten();

private:
    QTemporaryDir m_dir;
    QString m_fake;
};

void TestDumpRestore::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(KVTestDb::open(), qPrintable(KVTestDb::lastError()));
    m_fake = m_dir.path() + "/" + kFakeProgram;
    writeFakeProgram(m_fake);
}

void TestDumpRestore::arguments_data()
{
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("password");
    // @OPT@ stands for the option file argument, whose temporary path is known only once the
    // process exists. The lists are the same with and without a password, because the password may
    // not show on the command line.
    QTest::addColumn<QStringList>("expected");
    // The program's own option file comes first in every case, so no other option file is read.
    // The dump reads one consistent snapshot while the workstations keep writing.
    const QStringList dump { "@OPT@", "--default-character-set=utf8mb4", "--add-drop-table", "--single-transaction", "-h", "10.0.0.7",
        "-P3307", "-uroot", "davenkosys" };
    // --sandbox makes the client refuse commands that reach the shell;
    // restoreRefusesShellEscapes() tries that with the real client.
    const QStringList restore { "@OPT@", "--default-character-set=utf8mb4", "--sandbox", "-h", "10.0.0.7",
        "-P3307", "-uroot", "davenkosys" };
    QTest::newRow("dump, no password") << true << QString() << dump;
    QTest::newRow("dump, password") << true << QString("s3cret") << dump;
    QTest::newRow("restore, no password") << false << QString() << restore;
    QTest::newRow("restore, password") << false << QString("s3cret") << restore;
}

void TestDumpRestore::arguments()
{
    QFETCH(bool, backup);
    QFETCH(QString, password);
    QFETCH(QStringList, expected);
    const QString outFile = m_dir.path() + "/args.out";
    const QString inFile = m_dir.path() + "/args.in";
    // An existing file would keep its mode when overwritten, so the permission check below needs
    // one created in this run.
    QFile::remove(outFile);
    QFile(inFile).open(QIODevice::WriteOnly);
    std::unique_ptr<QProcess> p(backup
            ? KVGlobal::backupMysqlDatabase(m_fake, "10.0.0.7", 3307, "davenkosys", "root", password, outFile)
            : KVGlobal::restoreMysqlDatabase(
                m_fake, "10.0.0.7", 3307, "davenkosys", "root", password, inFile));
    QVERIFY(p->parent() == nullptr);
    QVERIFY(p->waitForStarted(30000));
    const QString optionFile = optionFileOf(p.get());
    QVERIFY(!optionFile.isEmpty());
    expected.replaceInStrings("@OPT@", "--defaults-file=" + optionFile);
    QCOMPARE(p->arguments(), expected);
    // An empty password is let through because every string contains the empty string.
    for (const QString& arg : p->arguments())
        QVERIFY2(password.isEmpty() || !arg.contains(password), qPrintable(arg));
    QVERIFY(finishedCleanly(p.get()));

    QByteArray output = backup ? readAll(outFile) : p->readAllStandardOutput();
    // Without a password the output must end right after [client], so a password line, even an
    // empty one, fails the test.
    const QByteArray content = password.isEmpty() ? "MODE 600\n[client]\n" : "MODE 600\n[client]\npassword=\"s3cret\"\n";
    QVERIFY2(output.endsWith(content), output.constData());
    // The event loop is not run after the wait, so the option file has to be gone by the time
    // waitForFinished() returns.
    QVERIFY(!QFile::exists(optionFile));
    if (backup)
        QCOMPARE(QFile::permissions(outFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
}

void TestDumpRestore::passwordReachesTheServer_data()
{
    // Characters that an option file would treat specially outside quotes or without escaping: #
    // starts a comment, a backslash starts an escape, and outer spaces are trimmed.
    QTest::addColumn<QString>("password");
    QTest::newRow("double quote") << QString("a\"b");
    QTest::newRow("backslash") << QString("back\\slash\\");
    QTest::newRow("space and hash") << QString("with space #not a comment");
    QTest::newRow("everything") << QString(" \"\\#;'=[x] ");
}

// Gives a new account the row's password and dumps as that account. The login works only if the
// password comes through the option file unchanged.
void TestDumpRestore::passwordReachesTheServer()
{
    QFETCH(QString, password);
    const QString db = KVTestDb::databaseName();
    QVERIFY2(
        KVTestDb::exec("CREATE TABLE IF NOT EXISTS t_probe (f_id int)"), qPrintable(KVTestDb::lastError()));
    KVTestDb::exec("DROP USER IF EXISTS 'kvpw'@'127.0.0.1'");
    QVERIFY2(KVTestDb::exec("CREATE USER 'kvpw'@'127.0.0.1' IDENTIFIED BY " + sqlText(password)),
        qPrintable(KVTestDb::lastError()));
    QVERIFY(KVTestDb::exec("GRANT ALL ON `" + db + "`.* TO 'kvpw'@'127.0.0.1'"));

    const QString outFile = m_dir.path() + "/pw.sql";
    std::unique_ptr<QProcess> p(KVGlobal::backupMysqlDatabase(
        "mysqldump", KVTestDb::host(), KVTestDb::port(), db, "kvpw", password, outFile));
    const QString optionFile = optionFileOf(p.get());
    QVERIFY(!optionFile.isEmpty());
    QVERIFY2(finishedCleanly(p.get()), p->readAllStandardError().constData());
    QVERIFY(readAll(outFile).contains("CREATE TABLE `t_probe`"));
    QVERIFY(!QFile::exists(optionFile));
    KVTestDb::exec("DROP USER IF EXISTS 'kvpw'@'127.0.0.1'");
}

void TestDumpRestore::missingProgram()
{
    const QString outFile = m_dir.path() + "/missing.sql";
    // The process is returned even though its program cannot start. QProcess does not emit
    // finished() in that case, so removing the option file cannot depend on that signal alone.
    std::unique_ptr<QProcess> p(KVGlobal::backupMysqlDatabase(
        m_dir.path() + "/no-such-dump", "127.0.0.1", 3306, "davenkosys", "root", "pw", outFile));
    const QString optionFile = optionFileOf(p.get());
    QVERIFY(!p->waitForStarted(5000));
    QCOMPARE(p->state(), QProcess::NotRunning);
    QVERIFY(!QFile::exists(optionFile));
}

void TestDumpRestore::dumpAndRestore()
{
    QVERIFY(KVTestDb::exec("DROP TABLE IF EXISTS t_rows"));
    QVERIFY(KVTestDb::exec(
        "CREATE TABLE t_rows (f_id int primary key, f_name varchar(20)) DEFAULT CHARSET=utf8mb4"));
    // The emoji takes four bytes in UTF-8, which utf8mb4 can store. For the second row, SQL reads
    // '' as one quote and the two backslashes left by C++ as one, so the stored name is O'Neil \.
    QVERIFY(KVTestDb::exec("INSERT INTO t_rows VALUES (1, '客户 😀'), (2, 'O''Neil \\\\')"));
    const QString file = m_dir.path() + "/round.sql";
    const QString db = KVTestDb::databaseName();
    std::unique_ptr<QProcess> dump(KVGlobal::backupMysqlDatabase(
        "mysqldump", KVTestDb::host(), KVTestDb::port(), db, KVTestDb::user(), KVTestDb::password(), file));
    QVERIFY2(finishedCleanly(dump.get()), dump->readAllStandardError().constData());
    // mysqldump writes this line last, so its absence means a cut-off dump. Without trimmed() the
    // final newline would leave an empty last element.
    QVERIFY(readAll(file).trimmed().split('\n').last().startsWith("-- Dump completed"));

    // One row is changed and one deleted, so the checks below pass only if the restore brings back
    // both.
    QVERIFY(KVTestDb::exec("UPDATE t_rows SET f_name = 'changed' WHERE f_id = 1"));
    QVERIFY(KVTestDb::exec("DELETE FROM t_rows WHERE f_id = 2"));
    std::unique_ptr<QProcess> restore(KVGlobal::restoreMysqlDatabase(
        "mysql", KVTestDb::host(), KVTestDb::port(), db, KVTestDb::user(), KVTestDb::password(), file));
    QVERIFY2(finishedCleanly(restore.get()), restore->readAllStandardError().constData());
    QCOMPARE(
        KVTestDb::scalar("SELECT f_name FROM t_rows WHERE f_id = 1").toString(), QString::fromUtf8("客户 😀"));
    QCOMPARE(KVTestDb::scalar("SELECT f_name FROM t_rows WHERE f_id = 2").toString(), QString("O'Neil \\"));
}

void TestDumpRestore::userOptionFilesAreIgnored()
{
    // An office machine's own option file: another character set, and a table the dump would skip.
    const QString db = KVTestDb::databaseName();
    const QString home = m_dir.path() + "/home";
    QVERIFY(QDir().mkpath(home));
    QFile cnf(home + "/.my.cnf");
    QVERIFY(cnf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cnf.write("[client]\ndefault-character-set=latin1\n[mysqldump]\nignore-table=" + db.toUtf8() + ".t_skipped\n");
    cnf.close();
    const QByteArray oldHome = qgetenv("HOME");
    // Child processes inherit HOME when they start, and the MySQL programs look there for .my.cnf,
    // so it has to be set before the dump.
    qputenv("HOME", QFile::encodeName(home));

    QVERIFY(KVTestDb::exec("DROP TABLE IF EXISTS t_rows"));
    QVERIFY(KVTestDb::exec("DROP TABLE IF EXISTS t_skipped"));
    QVERIFY(KVTestDb::exec("CREATE TABLE t_rows (f_id int primary key, f_name varchar(20)) DEFAULT CHARSET=utf8mb4"));
    QVERIFY(KVTestDb::exec("CREATE TABLE t_skipped (f_id int) DEFAULT CHARSET=utf8mb4"));
    QVERIFY(KVTestDb::exec("INSERT INTO t_rows VALUES (1, '沙发客户')"));
    const QString file = m_dir.path() + "/options.sql";
    std::unique_ptr<QProcess> dump(KVGlobal::backupMysqlDatabase(
        "mysqldump", KVTestDb::host(), KVTestDb::port(), db, KVTestDb::user(), KVTestDb::password(), file));
    // The outcome is kept and checked after HOME is put back, because a failing QVERIFY would
    // return at once.
    const bool dumped = finishedCleanly(dump.get());
    const QByteArray text = readAll(file);

    QVERIFY(KVTestDb::exec("UPDATE t_rows SET f_name = 'changed'"));
    std::unique_ptr<QProcess> restore(KVGlobal::restoreMysqlDatabase(
        "mysql", KVTestDb::host(), KVTestDb::port(), db, KVTestDb::user(), KVTestDb::password(), file));
    const bool restored = finishedCleanly(restore.get());
    qputenv("HOME", oldHome);

    QVERIFY2(dumped, dump->readAllStandardError().constData());
    QVERIFY(text.contains("CREATE TABLE `t_skipped`"));
    QVERIFY(text.contains("沙发客户"));
    QVERIFY2(restored, restore->readAllStandardError().constData());
    QCOMPARE(KVTestDb::scalar("SELECT f_name FROM t_rows WHERE f_id = 1").toString(), QString::fromUtf8("沙发客户"));
}

void TestDumpRestore::restoreRefusesShellEscapes()
{
    const QString marker = m_dir.path() + "/escaped";
    const QString script = m_dir.path() + "/escape.sql";
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // In the file this is \! followed by a shell command. If the client ran it, touch would create
    // the marker file.
    f.write("SELECT 1;\n\\! touch " + QFile::encodeName(marker) + "\nSELECT 2;\n");
    f.close();
    std::unique_ptr<QProcess> p(KVGlobal::restoreMysqlDatabase("mysql", KVTestDb::host(), KVTestDb::port(),
        KVTestDb::databaseName(), KVTestDb::user(), KVTestDb::password(), script));
    QVERIFY(p->waitForFinished(60000));
    QVERIFY(p->exitCode() != 0);
    QVERIFY(!QFile::exists(marker));
}

void TestDumpRestore::removeDir()
{
    const QString root = m_dir.path() + "/rm/";
    QVERIFY(QDir().mkpath(root + "empty"));
    // removeDir() returns false for an empty folder and leaves it in place; false therefore does
    // not mean that the folder is missing.
    QVERIFY(!KVGlobal::removeDir(root + "empty"));
    QVERIFY(QDir(root + "empty").exists());
    QVERIFY(!KVGlobal::removeDir(root + "missing"));

    QVERIFY(QDir().mkpath(root + "full/a/b"));
    QFile(root + "full/a/b/db.dat").open(QIODevice::WriteOnly);
    QFile(root + "full/top.txt").open(QIODevice::WriteOnly);
    QVERIFY(KVGlobal::removeDir(root + "full"));
    QVERIFY(!QDir(root + "full").exists());
}

void TestDumpRestore::htmlsToPdf()
{
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext (poppler-utils) is needed");
    const QString pdf = m_dir.path() + "/three.pdf";
    QVERIFY(KVGlobal::PrintHtmlstoPdf(
        pdf, QPageSize(QPageSize::A5), { "<p>FirstSheet</p>", "<p>SecondSheet</p>", "<p>ThirdSheet</p>" }));
    QProcess p;
    p.start("pdftotext", { pdf, "-" });
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const int first = text.indexOf("FirstSheet");
    const int second = text.indexOf("SecondSheet");
    const int third = text.indexOf("ThirdSheet");
    // indexOf() gives -1 for missing text, so the rising order also proves that the second and
    // third sheets are there.
    QVERIFY2(first >= 0 && first < second && second < third, qPrintable(text));

    const QString single = m_dir.path() + "/single.pdf";
    QVERIFY(KVGlobal::PrintHtmltoPdf(single, "<h1>OnePage</h1>"));
    p.start("pdftotext", { single, "-" });
    QVERIFY(p.waitForFinished(30000));
    QVERIFY(p.readAllStandardOutput().contains("OnePage"));
}

void TestDumpRestore::pdfThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("pdfFile");
    QTest::newRow("missing folder") << m_dir.path() + "/missing/copy.pdf";
    QTest::newRow("a folder's name") << m_dir.path();
    // /dev/full can be opened, but writes to it fail, so this row covers an error that shows up
    // only while writing.
    QTest::newRow("full disk") << QStringLiteral("/dev/full");
    QTest::newRow("no name") << QString();
}

void TestDumpRestore::pdfThatCannotBeWritten()
{
    QFETCH(QString, pdfFile);
    QVERIFY(!KVGlobal::PrintHtmlstoPdf(pdfFile, QPageSize(QPageSize::A4), { "<p>Sheet</p>" }));
    QVERIFY(!KVGlobal::PrintHtmltoPdf(pdfFile, "<p>Sheet</p>"));
}

KV_TEST_MAIN(TestDumpRestore)
#include "tst_dumprestore.moc"
