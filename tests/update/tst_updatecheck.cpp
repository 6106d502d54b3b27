/*
 * Runs the update program inside the test process and checks what it asks the fake service for,
 * what it tells the user and what it leaves on disk. A typical test readies a Service and
 * kvver.ini, then lets runUpdate show the window and press Update or Cancel through a callback;
 * requests, messages, files and restarts.txt are checked after it returns. The last two tests call
 * the installer directly, without window or service. The base address, transfer timeout and close
 * wait are shared by the whole process, so init and cleanup put them back between tests.
 */
#include "kvdiskfull.h"
#include "kvglobal.h"
#include "kvrestfullapi.h"
#include "kvsinglerunobject.h"
#include "kvtest.h"
#include "kvupdatefilelist.h"
#include "kvupdateinstaller.h"
#include "kvupdatemainwindow.h"
#include "kvupdateprogram.h"
#include "kvupdatetestkit.h"

#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>

using namespace KVUpdateTest;
using KVUpdate::MainWindow;

namespace {
// Expected as the first of two messages once the downloads are complete; the second then tells how
// the installation ended. Finding it in brokenArchives shows that the failure came after
// downloading.
const QString kAllDone
    = QStringLiteral("全部下载完成，开始进行升级，请勿强行退出升级程序，否则可能导致软件系统无法正常运行！");
// runUntilRowFails polls the state column for exactly this text, so a change of the wording in the
// window makes that wait run to its limit.
const QString kFailed = QStringLiteral("下载失败，无法升级");

// Counts downloads over all rows. The method is compared because the size probe asks for the same
// path: in brokenDownloads a row can fail after its probe with a GET count of 0.
int fileGets(const Service& service)
{
    int n = 0;
    for (const KVFakeHttpRequest& r : service.server.requests())
        n += r.method == "GET" && r.path.startsWith("/files/") ? 1 : 0;
    return n;
}

// Has no slash at the end; callers add "/" before a file name.
QString workFolder() { return KVTest::appDir() + KVUpdate::workFolderName(); }

// Update, wait until the first row gives up, then Cancel; state gets that row's state then.
RunResult runUntilRowFails(QString* state, const std::function<void(MainWindow*)>& first = {})
{
    // The callback first runs before Update is pressed, so whatever it connects to the window sees
    // the download from its start.
    return runUpdate([&](MainWindow* window) {
        if (first)
            first(window);
        clickButton(window, "btnUpdate");
        waitFor([&] { return cellText(window, 0, MainWindow::ColState) == kFailed; }, 60000);
        // The state is read again after a pause, so a row that showed the failure text for a
        // moment and then went on would be noticed by the caller's comparison.
        QTest::qWait(300);
        *state = cellText(window, 0, MainWindow::ColState);
        // A row that gave up leaves the window open, so Cancel is what ends the run. That gives
        // exit code 0 and one start of the main program.
        clickButton(window, "btnCancel");
    });
}

// One downloaded archive per target in the work folder, each holding one entry named "same.txt".
QList<KVUpdate::Installer::Item> archivesFor(const QStringList& targets, const QByteArray& prefix)
{
    // The archives are named 0.zip, 1.zip and so on, and the content ends in the same index:
    // prefix "new " gives "new 0" for the first target. With one entry name shared by all, a
    // mix-up of unpacked files shows as wrong content at a target.
    QList<KVUpdate::Installer::Item> items;
    QDir().mkpath(workFolder());
    for (int i = 0; i < targets.size(); ++i) {
        QFile archive(workFolder() + "/" + QString::number(i) + ".zip");
        if (archive.open(QIODevice::WriteOnly))
            archive.write(makeZip({ { "same.txt", prefix + QByteArray::number(i) } }));
        items.append({ archive.fileName(), targets.at(i) });
    }
    return items;
}
} // namespace

/**
 * The update program in this process against a fake update service: when the window shows, how
 * many downloads run at once, and which lists and downloads are refused before any file changes.
 */
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each data row, not just around
    // each test function. A slot ending in _data supplies the rows of the slot without that
    // ending, so the two names must stay in step.
    void initTestCase();
    void init();
    void cleanup();
    void versionCheck_data();
    void versionCheck();
    void sevenFilesFiveAtATime();
    void quickDownloadsEachFetchedOnce();
    void missingLists_data();
    void missingLists();
    void hostileLists_data();
    void hostileLists();
    void brokenDownloads_data();
    void brokenDownloads();
    void unboundedDownloads_data();
    void unboundedDownloads();
    void brokenArchives_data();
    void brokenArchives();
    void mainProgramThatDoesNotEnd();
    void failedRestartIsTold();
    void installerSteps();
    void installerRollsBack();

private:
    /** A service offering version 4 over the installed 3, and kvver.ini pointing at it. */
    void prepare(Service& service);
};

void TestUpdateCheck::initTestCase()
{
    // The runs in this process need the guard port for themselves. A failure in initTestCase makes
    // Qt Test skip the test functions, which avoids a row of misleading errors.
    KVSingleRunObject probe;
    if (probe.testAppRun(KVUpdate::kGuardPort))
        QFAIL("another update program is running on this machine");
}

void TestUpdateCheck::init()
{
    KVTest::clearAppDir();
    // The wait is a static setting, and mainProgramThatDoesNotEnd lowers it to 1000 ms. Without
    // this line the tests after it would inherit the short wait.
    KVUpdate::MainWindow::setCloseWaitMs(15000);
}

void TestUpdateCheck::cleanup()
{
    // Done here and not at the end of the tests because a failed check returns from a test early,
    // while cleanup still runs. The timeout matters after the silent row of versionCheck, which
    // lowers it to 500 ms.
    KVUpdate::resetBaseAddress();
    KVRestfullApi::setDefaultTransferTimeout(30000);
}

void TestUpdateCheck::prepare(Service& service)
{
    // The server listens before its address is handed to the update program by the last step. With
    // the default Service the installed version is 3, so 4 is offered; kvver.ini gets the same 3
    // that the service expects in the version request.
    QVERIFY(service.listen());
    service.offerVersion(service.installed + 1);
    writeVersionFile(kClosePort, kSoftName, countingRestartCommand(), service.installed);
    KVUpdate::setBaseAddress(service.base());
}

void TestUpdateCheck::versionCheck_data()
{
    QTest::addColumn<int>("installed");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("silent");
    // One column carries two expectations: the exact label text and, through its being empty or
    // not, whether the window may show at all.
    QTest::addColumn<QString>("label"); // empty: the window never shows

    QTest::newRow("installed 0, 5 offered")
        << 0 << QByteArray(R"({"newver":"5.0","newverint":"5","verinfo":"说明"})") << false
        << QStringLiteral("发现新的版本：5.0");
    // The tags must appear as typed, in the label and in the notes, and not be rendered as
    // formatting.
    QTest::newRow("markup in the version text")
        << 0 << QByteArray(R"({"newver":"<b>5.0</b>","newverint":"5","verinfo":"<i>x</i>"})") << false
        << QStringLiteral("发现新的版本：<b>5.0</b>");
    QTest::newRow("installed 4, 5 offered")
        << 4 << QByteArray(R"({"newver":"5.0","newverint":"5","verinfo":""})") << false
        << QStringLiteral("发现新的版本：5.0");
    // Nothing is installed and 0 is offered, so this is a case of equal numbers: an offer has to
    // be greater, not merely present.
    QTest::newRow("offered 0") << 0 << QByteArray(R"({"newver":"0","newverint":"0","verinfo":""})") << false
                               << QString();
    QTest::newRow("equal") << 5 << QByteArray(R"({"newver":"5.0","newverint":"5","verinfo":""})") << false
                           << QString();
    QTest::newRow("installed newer") << 6 << QByteArray(R"({"newver":"5.0","newverint":"5","verinfo":""})")
                                     << false << QString();
    // The number alone would qualify, 5 against 0, but without a name for the version there is no
    // offer.
    QTest::newRow("empty newver") << 0 << QByteArray(R"({"newver":"","newverint":"5","verinfo":""})") << false
                                  << QString();
    // The service sends the number as text. A JSON number is refused even though its value would
    // be newer.
    QTest::newRow("newverint as a number")
        << 0 << QByteArray(R"({"newver":"5.0","newverint":5,"verinfo":""})") << false << QString();
    // The whole text has to be a number; reading only the leading digit would take this for
    // version 5.
    QTest::newRow("newverint no number")
        << 0 << QByteArray(R"({"newver":"5.0","newverint":"5a","verinfo":""})") << false << QString();
    QTest::newRow("empty reply") << 0 << QByteArray() << false << QString();
    QTest::newRow("no JSON") << 0 << QByteArray("<html>error</html>") << false << QString();
    // The object inside would be a valid offer, so this row checks that the reply itself has to be
    // an object.
    QTest::newRow("array") << 0 << QByteArray(R"([{"newver":"5.0","newverint":"5"}])") << false << QString();
    QTest::newRow("empty object") << 0 << QByteArray("{}") << false << QString();
    // The body does not matter here: the response hangs, and the transfer timeout has to end the
    // request.
    QTest::newRow("silent service") << 0 << QByteArray() << true << QString();
}

void TestUpdateCheck::versionCheck()
{
    QFETCH(int, installed);
    QFETCH(QByteArray, reply);
    QFETCH(bool, silent);
    QFETCH(QString, label);

    Service service(installed);
    QVERIFY(service.listen());
    KVFakeHttpResponse response;
    response.body = reply;
    // A hanging request would hold the run for the default timeout of 30 seconds, which is why the
    // silent row shortens it below.
    response.hang = silent;
    service.server.setResponse(service.versionPath(), response);
    writeVersionFile(kClosePort, kSoftName, countingRestartCommand(), installed);
    KVUpdate::setBaseAddress(service.base());
    if (silent)
        KVRestfullApi::setDefaultTransferTimeout(500);
    KVMessageRecorder messages;

    // Both stay empty if the callback is never called, which matches the empty label of the rows
    // where no window is expected.
    QString shownLabel, shownNotes;
    const RunResult run = runUpdate([&](MainWindow* window) {
        QCOMPARE(window->findChild<QLabel*>("lblNewVer")->textFormat(), Qt::PlainText);
        shownLabel = window->findChild<QLabel*>("lblNewVer")->text();
        shownNotes = window->findChild<QPlainTextEdit*>("newverinfo")->toPlainText();
        clickButton(window, "btnCancel");
    });
    QVERIFY(!run.timedOut);
    // The code is 0 both when Cancel was pressed and when no window came up; a completed update
    // gives 1. The shown flag tells the first two apart.
    QCOMPARE(run.code, 0);
    QCOMPARE(run.shown, !label.isEmpty());
    QCOMPARE(shownLabel, label);
    if (run.shown)
        QCOMPARE(shownNotes, QJsonDocument::fromJson(reply).object().value("verinfo").toString());
    QVERIFY2(messages.isEmpty(), qPrintable(messages.summary()));
    // The installed number goes into the request; the file list is never asked for.
    QCOMPARE(service.server.requestCount(), 1);
    QCOMPARE(service.server.requests().first().path, service.versionPath());
    // Cancel starts the main program again (its guard brings a running copy forward).
    QCOMPARE(restartCount(run.shown ? 1 : 0, run.shown ? 5000 : 300), run.shown ? 1 : 0);
}

void TestUpdateCheck::sevenFilesFiveAtATime()
{
    Service service;
    prepare(service);
    for (int i = 0; i < 7; ++i) {
        const QByteArray content = "file " + QByteArray::number(i);
        // Holding just the GET replies lets the size probes be answered at once, so the number of
        // held replies equals the number of downloads in progress.
        service.addFile(
            QStringLiteral("data/file%1.txt").arg(i), makeZip({ { "file.txt", content } }), "GET");
    }
    service.publishList();
    KVMessageRecorder messages;

    // Filled in pairs: the downloads started so far, then the replies held at that moment.
    QList<int> observed; // GET requests of downloads, each time the held ones settled
    const RunResult run = runUpdate([&](MainWindow* window) {
        clickButton(window, "btnUpdate");
        // Waiting for the expected number alone would miss a sixth download that starts a little
        // later, so the counts are taken after a further pause.
        auto settle = [&](int held) {
            waitFor([&] { return service.server.heldCount() == held; });
            QTest::qWait(300); // nothing more may start meanwhile
            observed << fileGets(service) << service.server.heldCount();
        };
        settle(5);
        // Five of seven start first, giving 5, 5. Releasing one lets the sixth start (6, 5), the
        // next release the seventh (7, 5). After the third release no row is left to start, so 7
        // stay requested and 4 are held.
        for (int i = 0; i < 3; ++i) {
            service.server.releaseHeld(1);
            settle(i < 2 ? 5 : 4);
        }
        // Lets the remaining four finish, without which the update could not go on to install.
        service.server.releaseHeld();
    });
    QVERIFY(!run.timedOut);
    QCOMPARE(observed, QList<int>({ 5, 5, 6, 5, 7, 5, 7, 4 }));
    QCOMPARE(run.code, 1);
    // One GET per path rules out a second fetch, and the content check rules out rows exchanged
    // among the parallel downloads, since all the archives use the entry name file.txt.
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(service.getCount(service.filePath(i)), 1);
        QCOMPARE(KVGlobal::getFileContent(KVTest::appDir() + QStringLiteral("data/file%1.txt").arg(i)),
            "file " + QByteArray::number(i));
    }
    // The update ran once: one all-done warning, one success note.
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.messages().at(0).title, QStringLiteral("提示"));
    QCOMPARE(messages.messages().at(0).text, kAllDone);
    QCOMPARE(messages.messages().at(1).text, QStringLiteral("成功完成升级！2秒钟后将关闭该窗口！"));
    QCOMPARE(installedVersion(), 4);
    QVERIFY(!QFileInfo::exists(workFolder()));
    QCOMPARE(restartCount(), 1);
}

void TestUpdateCheck::quickDownloadsEachFetchedOnce()
{
    // Answered at once: downloads end inside the size probes of the next ones and ask for more
    // while the first walk still runs.
    Service service;
    prepare(service);
    // Nine rows exceed the limit of five, so the last four can start only as earlier ones end. No
    // reply is held here, unlike in sevenFilesFiveAtATime.
    for (int i = 0; i < 9; ++i)
        service.addFile(
            QStringLiteral("data/q%1.txt").arg(i), makeZip({ { "q.txt", QByteArray::number(i) } }));
    service.publishList();
    KVMessageRecorder messages;
    const RunResult run = runUpdate([&](MainWindow* window) { clickButton(window, "btnUpdate"); });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.code, 1);
    // A row picked both by the walk still running and by a download that just ended would show up
    // here as 2.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(service.getCount(service.filePath(i)), 1);
    // Two messages mean that the end of the downloads was acted on once, although several
    // downloads may end close together.
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.messages().at(0).text, kAllDone);
    QCOMPARE(installedVersion(), 4);
}

void TestUpdateCheck::missingLists_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("404") << 404 << QByteArray();
    QTest::newRow("empty") << 200 << QByteArray();
    // Valid JSON with an array inside is still no list: the array has to be the outermost value.
    QTest::newRow("no array") << 200 << QByteArray(R"({"files":[]})");
    // A well-formed list without rows ends like a missing one and does not count as a finished
    // update.
    QTest::newRow("empty array") << 200 << QByteArray("[]");
    QTest::newRow("no JSON") << 200 << QByteArray("Internal error");
}

void TestUpdateCheck::missingLists()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    Service service;
    prepare(service);
    service.server.setResponse(service.listPath(), status, body);
    // This object holds the close port in place of the main program, so that an attempt to close
    // it can be seen.
    KVSingleRunObject mainProgram;
    QVERIFY(!mainProgram.AppRun(kClosePort));
    QSignalSpy closes(&mainProgram, &KVSingleRunObject::newInstance);
    KVMessageRecorder messages;

    const RunResult run = runUpdate([&](MainWindow* window) { clickButton(window, "btnUpdate"); });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.code, 0);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.summary()));
    QCOMPARE(fileGets(service), 0);
    // The object lives in this process and receives connections through the event loop; the pause
    // lets a late one arrive before the count is taken as 0.
    QTest::qWait(100);
    QCOMPARE(closes.count(), 0);
    // The main program is started again although nothing was updated and it was not asked to
    // close.
    QCOMPARE(restartCount(), 1);
}

void TestUpdateCheck::hostileLists_data()
{
    // Each row spoils one field of the second list entry. The setup column names what hostileLists
    // prepares on disk or in the first entry for cases where the value alone would look harmless.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("setup");

    const QString target = QStringLiteral("desc_path_filename");
    const QString name = QStringLiteral("file_name");
    const QString url = QStringLiteral("download_url");
    const QString digest = md5("x");
    QTest::newRow("absolute target") << target << QJsonValue("/tmp/kvupdate-hostile") << QString();
    QTest::newRow("parent") << target << QJsonValue("../outside.txt") << QString();
    // Starts inside the program folder, but the second ".." climbs above it, so a check of the
    // beginning of the path would not be enough.
    QTest::newRow("parent inside") << target << QJsonValue("data/../../outside.txt") << QString();
    QTest::newRow("dot") << target << QJsonValue("./data/a.txt") << QString();
    QTest::newRow("empty component") << target << QJsonValue("data//a.txt") << QString();
    QTest::newRow("trailing slash") << target << QJsonValue("data/") << QString();
    QTest::newRow("backslash") << target << QJsonValue("data\\a.txt") << QString();
    QTest::newRow("colon") << target << QJsonValue("c:a.txt") << QString();
    QTest::newRow("control character") << target << QJsonValue("data/a\n.txt") << QString();
    QTest::newRow("empty target") << target << QJsonValue("") << QString();
    QTest::newRow("version file") << target << QJsonValue("kvver.ini") << QString();
    QTest::newRow("settings") << target << QJsonValue("settings.ini") << QString();
    QTest::newRow("work folder") << target << QJsonValue(KVUpdate::workFolderName() + "/tmp/x") << QString();
    QTest::newRow("existing folder") << target << QJsonValue("folder") << QStringLiteral("folder");
    // The text is a plain relative path; only following the link shows that the file would land
    // outside the program folder.
    QTest::newRow("through a link out") << target << QJsonValue("outside/a.txt") << QStringLiteral("linkout");
    QTest::newRow("link to the version file")
        << target << QJsonValue("vlink") << QStringLiteral("linkversion");
    QTest::newRow("same target twice") << target << QJsonValue("data/file0.txt") << QString();
    // datalink points to data, so this names the same file as the first entry although the two
    // texts differ. Comparing the texts would miss it.
    QTest::newRow("same target through a link")
        << target << QJsonValue("datalink/file0.txt") << QStringLiteral("linkdata");
    // The installer keeps an old file as "<target>.kvtmp" and removes it after success; a folder made
    // for one row's target would be moved aside by a row that names the folder itself.
    QTest::newRow("backup of another target") << target << QJsonValue("data/file0.txt.kvtmp") << QString();
    QTest::newRow("new file of another target") << target << QJsonValue("data/file0.txt.kvnew") << QString();
    QTest::newRow("update journal") << target << QJsonValue("kvupdate-journal.json") << QString();
    QTest::newRow("journal lock") << target << QJsonValue("kvupdate-journal.lock") << QString();
    // The first entry's target becomes newdir/a.txt, so newdir would have to be a folder for one
    // entry and a file for the other.
    QTest::newRow("folder of another target")
        << target << QJsonValue("newdir") << QStringLiteral("newfolder");
    // The digest is well formed, so each of the name rows breaks one rule: lower case, no path, 32
    // digits, an extension, and its length.
    QTest::newRow("name upper case") << name << QJsonValue(digest.toUpper() + ".zip") << QString();
    QTest::newRow("name with a path") << name << QJsonValue("../" + digest + ".zip") << QString();
    QTest::newRow("name 31 digits") << name << QJsonValue(digest.left(31) + ".zip") << QString();
    QTest::newRow("name without extension") << name << QJsonValue(digest) << QString();
    QTest::newRow("extension of 9") << name << QJsonValue(digest + ".abcdefghi") << QString();
    // Filled in by hostileLists, because the first entry's file name is known only after its
    // archive has been added.
    QTest::newRow("same name twice") << name << QJsonValue("%NAME0%") << QString();
    QTest::newRow("other host") << url << QJsonValue("http://example.invalid/files/x.zip") << QString();
    QTest::newRow("other port") << url << QJsonValue("http://127.0.0.1:1/files/x.zip") << QString();
    // The placeholder becomes the server's real port, which leaves the scheme as the only thing
    // wrong with the address.
    QTest::newRow("other scheme") << url << QJsonValue("ftp://127.0.0.1:%PORT%/files/x.zip") << QString();
    // An address without a scheme takes the scheme of the base address but brings its own host, so
    // it is not relative to the service.
    QTest::newRow("network path") << url << QJsonValue("//example.invalid/files/x.zip") << QString();
    QTest::newRow("user in address") << url << QJsonValue("http://a@127.0.0.1:%PORT%/files/x.zip")
                                     << QString();
    QTest::newRow("empty address") << url << QJsonValue("") << QString();
    // Undefined is the sign for hostileLists to remove the key instead of setting a value.
    QTest::newRow("missing size") << QStringLiteral("file_size") << QJsonValue(QJsonValue::Undefined)
                                  << QString();
    QTest::newRow("size as text") << QStringLiteral("file_size") << QJsonValue("12") << QString();
    QTest::newRow("ID as text") << QStringLiteral("ID") << QJsonValue("2") << QString();
    QTest::newRow("target as number") << target << QJsonValue(7) << QString();
    QTest::newRow("missing CreatedAt")
        << QStringLiteral("CreatedAt") << QJsonValue(QJsonValue::Undefined) << QString();
}

void TestUpdateCheck::hostileLists()
{
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(QString, setup);

    Service service;
    prepare(service);
    const QString app = KVTest::appDir();
    QDir(app).mkpath("data");
    // Puts an old file at the first entry's target. Its content differs from "new 0", so a
    // replacement would change the snapshot.
    QFile::copy(app + "kvver.ini", app + "data/file0.txt");
    QTemporaryDir outside;
    if (setup == "folder")
        QDir(app).mkpath("folder");
    else if (setup == "linkout")
        QVERIFY(QFile::link(outside.path(), app + "outside"));
    else if (setup == "linkversion")
        QVERIFY(QFile::link(app + "kvver.ini", app + "vlink"));
    else if (setup == "linkdata")
        QVERIFY(QFile::link(app + "data", app + "datalink"));

    // A good row first: one bad row refuses the whole list, nothing of it is fetched.
    service.addFile(
        setup == "newfolder" ? "newdir/a.txt" : "data/file0.txt", makeZip({ { "a.txt", "new 0" } }));
    service.addFile("data/file1.txt", makeZip({ { "b.txt", "new 1" } }));
    QJsonObject row = service.rows.at(1).toObject();
    // Three cases: Undefined drops the key, text has its placeholders filled in, and other types,
    // such as the number 7, go in unchanged.
    if (value.isUndefined()) {
        row.remove(field);
    } else if (value.isString()) {
        QString text = value.toString();
        text.replace("%PORT%", QString::number(service.server.port()));
        text.replace("%NAME0%", service.rows.at(0).toObject().value("file_name").toString());
        row.insert(field, text);
    } else {
        row.insert(field, value);
    }
    // The changed copy must go back into rows before publishList, which serves the rows as they
    // are then.
    service.rows.replace(1, row);
    service.publishList();

    KVSingleRunObject mainProgram;
    QVERIFY(!mainProgram.AppRun(kClosePort));
    QSignalSpy closes(&mainProgram, &KVSingleRunObject::newInstance);
    // Taken after the links and folders of the setup exist, so the later comparison shows only
    // what the run itself did.
    const QStringList before = snapshot(app);
    const QStringList outsideBefore = snapshot(outside.path());
    KVMessageRecorder messages;

    const RunResult run = runUpdate([&](MainWindow* window) { clickButton(window, "btnUpdate"); });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.code, 0);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().title, QStringLiteral("提示"));
    // The message counts entries from one, so the spoiled entry at index 1 is item 2.
    QVERIFY2(messages.last().text.contains(QStringLiteral("第2项")), qPrintable(messages.last().text));
    QCOMPARE(messages.last().format, Qt::PlainText);
    QCOMPARE(fileGets(service), 0);
    // One request for the version and one for the list: not even a size probe was sent for the
    // good first entry.
    QCOMPARE(service.server.requestCount(), 2);
    QTest::qWait(100);
    QCOMPARE(closes.count(), 0);
    QCOMPARE(restartCount(), 1);
    // The restart command wrote this file during the run, so it has to go before the folder is
    // compared. The comparison then also proves that no work folder was left.
    QFile::remove(app + "restarts.txt");
    QCOMPARE(snapshot(app), before);
    QCOMPARE(snapshot(outside.path()), outsideBefore);
    QVERIFY(!QFileInfo::exists("/tmp/kvupdate-hostile"));
}

void TestUpdateCheck::brokenDownloads_data()
{
    QTest::addColumn<int>("status");
    // Null and empty differ here: QByteArray() sends the good archive, while QByteArray("") really
    // sends an empty body.
    QTest::addColumn<QByteArray>("body"); // null: the listed archive itself
    QTest::addColumn<bool>("omitLength");
    QTest::addColumn<int>("gets");
    // Broken on the way: fetched again three times, then given up.
    QTest::newRow("digest mismatch") << 200 << QByteArray("not what was listed") << false << 4;
    // A row with 0 GETs is refused on its size probe already, so its download is never requested
    // and there is nothing to repeat.
    QTest::newRow("error page") << 500 << QByteArray("<html>500</html>") << false << 0;
    QTest::newRow("empty download") << 200 << QByteArray("") << false << 0;
    // The archive itself is good; the missing Content-Length alone is enough to refuse it.
    QTest::newRow("no length") << 200 << QByteArray() << true << 0;
}

void TestUpdateCheck::brokenDownloads()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, omitLength);
    QFETCH(int, gets);

    Service service;
    prepare(service);
    const QString app = KVTest::appDir();
    QDir(app).mkpath("data");
    QFile::copy(app + "kvver.ini", app + "data/a.txt");
    const QByteArray archive = makeZip({ { "a.txt", "new" } });
    service.addFile("data/a.txt", archive);
    KVFakeHttpResponse response;
    response.status = status;
    response.body = body.isNull() ? archive : body;
    response.omitContentLength = omitLength;
    // Replaces the good reply that addFile set up for this path, while the list entry keeps the
    // digest and size of the real archive.
    service.server.setResponse(service.filePath(0), response);
    service.publishList();
    const QByteArray old = KVGlobal::getFileContent(app + "data/a.txt");
    KVMessageRecorder messages;

    QString state;
    const RunResult run = runUntilRowFails(&state);
    QVERIFY(!run.timedOut);
    QCOMPARE(state, kFailed);
    QCOMPARE(run.code, 0);
    QCOMPARE(service.getCount(service.filePath(0)), gets);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.summary()));
    QCOMPARE(KVGlobal::getFileContent(app + "data/a.txt"), old);
    QCOMPARE(installedVersion(), 3);
    QCOMPARE(restartCount(), 1);
}

void TestUpdateCheck::unboundedDownloads_data()
{
    QTest::addColumn<qint64>("listedSize"); // -1: the archive's own size
    QTest::addColumn<qint64>("probeSize"); // Content-Length of the size probe; -1: the archive's own
    QTest::addColumn<qint64>("streamed"); // bytes the download sends after the archive, unannounced
    QTest::addColumn<qint64>("diskLimit"); // largest file this process may write; 0: no limit
    // 64 * 1024 * 1024 = 67108864 bytes, far more than the archive of a little over 512 KiB that
    // comes before them.
    const qint64 flood = 64 << 20;
    QTest::newRow("probe announces 10 bytes") << qint64(-1) << qint64(10) << flood << qint64(0);
    QTest::newRow("list says 10 bytes") << qint64(10) << qint64(-1) << flood << qint64(0);
    // List and probe agree with the archive, so only counting the bytes as they arrive can reveal
    // that the reply runs on.
    QTest::newRow("honest sizes, endless reply") << qint64(-1) << qint64(-1) << flood << qint64(0);
    // The limit of 65536 bytes is far below the archive's size, so writing fails partway through a
    // download that is otherwise good.
    QTest::newRow("disk full") << qint64(-1) << qint64(-1) << qint64(0) << qint64(64 * 1024);
}

void TestUpdateCheck::unboundedDownloads()
{
    // A download that cannot be what the list says stops at once: nothing more is taken from the
    // network or written to disk, it is not fetched again and nothing of the program changes.
    QFETCH(qint64, listedSize);
    QFETCH(qint64, probeSize);
    QFETCH(qint64, streamed);
    QFETCH(qint64, diskLimit);

    Service service;
    prepare(service);
    const QString app = KVTest::appDir();
    QDir(app).mkpath("data");
    QFile::copy(app + "kvver.ini", app + "data/a.txt");
    // Random bytes do not compress, so the archive stays above 512 KiB and cannot slip under the
    // disk limit.
    const QByteArray archive = makeZip({ { "a.txt", randomBytes(512 * 1024) } });
    service.addFile("data/a.txt", archive);
    if (listedSize >= 0) {
        QJsonObject row = service.rows.at(0).toObject();
        row["file_size"] = listedSize;
        service.rows[0] = row;
    }
    KVFakeHttpResponse response;
    response.body = archive;
    response.contentType = "application/zip";
    // Changes the length given to the size probe only; the download still delivers the archive and
    // then the streamed bytes.
    response.headLength = probeSize;
    response.streamBytes = streamed;
    service.server.setResponse(service.filePath(0), response);
    service.publishList();
    const QStringList before = snapshot(app);
    KVMessageRecorder messages;

    QString state;
    // Declared outside the block because the connected lambda writes to it during the run and the
    // checks read it afterwards.
    QStringList progress;
    RunResult run;
    {
        // The limit applies to the whole process, so the object lives just for this block and is
        // gone before the checks below. With a limit of 0 the pointer stays null.
        std::unique_ptr<KVDiskFull> disk(diskLimit ? new KVDiskFull(rlim_t(diskLimit)) : nullptr);
        QVERIFY(!disk || disk->isActive());
        run = runUntilRowFails(&state, [&](MainWindow* window) {
            auto* table = window->findChild<QTableWidget*>(QStringLiteral("tableFiles"));
            // The signal comes for changes in all columns, so the progress column is picked out,
            // and clearing a cell is not recorded.
            connect(table, &QTableWidget::itemChanged, this, [&](QTableWidgetItem* item) {
                if (item->column() == MainWindow::ColProgress && !item->text().isEmpty())
                    progress << item->text();
            });
        });
    }
    QVERIFY(!run.timedOut);
    QCOMPARE(state, kFailed);
    QCOMPARE(run.code, 0);
    QCOMPARE(service.getCount(service.filePath(0)), 1);
    if (streamed) {
        // The kernel's buffers on the way take a few MiB; the rest was never sent.
        const qint64 sent = service.server.streamedBytes(service.filePath(0));
        QVERIFY2(sent < streamed / 2, qPrintable(QString::number(sent)));
    }
    // Measured against an announced size of 10 bytes, the 524288 bytes of content alone would read
    // as 5242880%, so the range check catches a total that is not kept in line with what arrives.
    for (const QString& p : qAsConst(progress)) {
        bool ok = false;
        const int percent = QString(p).remove('%').toInt(&ok);
        QVERIFY2(ok && percent >= 0 && percent <= 100, qPrintable(p));
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.summary()));
    // Not even the broken download stays behind.
    QStringList after = snapshot(app);
    // The empty work folder may remain. Just its own entry is taken out, so a file left inside it
    // would still make the comparison fail.
    after.removeOne(KVUpdate::workFolderName() + " dir");
    // The pattern keeps the entries that do not begin with "restarts.txt ", the file the restart
    // command writes.
    QCOMPARE(after.filter(QRegularExpression("^(?!restarts\\.txt )")), before);
    QCOMPARE(installedVersion(), 3);
    QCOMPARE(restartCount(), 1);
}

void TestUpdateCheck::brokenArchives_data()
{
    // addFile lists the digest of these very bytes, so the downloads succeed and the fault is met
    // only when unpacking.
    QTest::addColumn<QByteArray>("archive");
    QTest::newRow("no zip") << QByteArray("PK\x03\x04 but nothing more of a zip archive");
    QTest::newRow("no entry") << makeZip({});
    // An archive must hold exactly one entry; with two it would be unclear which one belongs at
    // the target.
    QTest::newRow("two entries") << makeZip({ { "a.txt", "one" }, { "b.txt", "two" } });
    // The target comes from the list and not from the entry, yet an entry name with a path is
    // still refused.
    QTest::newRow("entry ../x") << makeZip({ { "../x", "escaped" } });
    QTest::newRow("absolute entry") << makeZip({ { "/tmp/kvupdate-hostile", "escaped" } });
    QTest::newRow("folder entry") << makeZip({ { "dir/", "" } });
}

void TestUpdateCheck::brokenArchives()
{
    QFETCH(QByteArray, archive);
    Service service;
    prepare(service);
    const QString app = KVTest::appDir();
    QDir(app).mkpath("data");
    QFile::copy(app + "kvver.ini", app + "data/a.txt");
    QFile::copy(app + "kvver.ini", app + "data/b.txt");
    // The good archive comes first: it is unpacked, but nothing is replaced before all are.
    service.addFile("data/a.txt", makeZip({ { "a.txt", "new a" } }));
    service.addFile("data/b.txt", archive);
    service.publishList();
    const QStringList before = snapshot(app);
    KVMessageRecorder messages;

    const RunResult run = runUpdate([&](MainWindow* window) { clickButton(window, "btnUpdate"); });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.code, 0);
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.messages().at(0).text, kAllDone);
    // The message names the downloaded archive that failed, which is the second row's file in the
    // work folder.
    const QString download = workFolder() + "/" + service.rows.at(1).toObject().value("file_name").toString();
    QCOMPARE(messages.last().text, QStringLiteral("升级失败！解压文件时发生错误！") + download);
    QCOMPARE(installedVersion(), 3);
    QVERIFY(!QFileInfo::exists(workFolder() + "/tmp"));
    QVERIFY(!QFileInfo::exists("/tmp/kvupdate-hostile"));
    QCOMPARE(restartCount(), 1);
    // Only the downloads are new; they stay for the next attempt.
    QFile::remove(app + "restarts.txt");
    // The downloads were not there when the snapshot was taken, so they are removed before
    // comparing. What remains to be seen is whether data/a.txt was replaced although its archive
    // was good.
    QDir(workFolder()).removeRecursively();
    QCOMPARE(snapshot(app), before);
}

void TestUpdateCheck::mainProgramThatDoesNotEnd()
{
    Service service;
    prepare(service);
    const QString app = KVTest::appDir();
    QDir(app).mkpath("data");
    QFile::copy(app + "kvver.ini", app + "data/a.txt");
    service.addFile("data/a.txt", makeZip({ { "a.txt", "new a" } }));
    service.publishList();
    // Takes "close" but keeps running.
    KVSingleRunObject mainProgram;
    QVERIFY(!mainProgram.AppRun(kClosePort));
    // Nothing but the spy is connected to closeApp, so the request is noted and the port stays
    // taken.
    QSignalSpy closes(&mainProgram, &KVSingleRunObject::closeApp);
    // Shortens the wait for the main program to end from the 15000 ms set in init, so the test
    // reaches the failure after about a second.
    MainWindow::setCloseWaitMs(1000);
    const QByteArray old = KVGlobal::getFileContent(app + "data/a.txt");
    KVMessageRecorder messages;

    const RunResult run = runUpdate([&](MainWindow* window) { clickButton(window, "btnUpdate"); });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.code, 0);
    QCOMPARE(closes.count(), 1);
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.last().text, QStringLiteral("升级失败！主程序没有退出，无法升级文件！"));
    QCOMPARE(KVGlobal::getFileContent(app + "data/a.txt"), old);
    QCOMPARE(installedVersion(), 3);
    // The start command runs even though the main program never ended.
    QCOMPARE(restartCount(), 1);
}

void TestUpdateCheck::failedRestartIsTold()
{
    Service service;
    prepare(service);
    // Overwrites the kvver.ini written by prepare with a command that cannot start. The quotes
    // belong to the command and appear again in the message.
    writeVersionFile(kClosePort, kSoftName, QStringLiteral("\"/nonexistent/davenko\""), service.installed);
    KVMessageRecorder messages;
    const RunResult run = runUpdate([&](MainWindow* window) { clickButton(window, "btnCancel"); });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.code, 0);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().title, QStringLiteral("提示"));
    QCOMPARE(messages.last().text, QStringLiteral("无法重新启动主程序：\"/nonexistent/davenko\""));
}

void TestUpdateCheck::installerSteps()
{
    // Three archives whose entries share one name; one target is the update program's own file.
    const QString app = KVTest::appDir();
    QFile own(app + "kvupdate");
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("old updater");
    own.close();
    // makeZip records no permission bits for these entries, so the run bit checked below can only
    // have been carried over from this old file.
    QVERIFY(own.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Covers a file that exists already, a new file in one new folder and a new file two folders
    // deep.
    const QStringList targets { "kvupdate", "a/one.txt", "b/c/two.txt" };
    const QList<KVUpdate::Installer::Item> items = archivesFor(targets, "content ");
    KVUpdate::Installer installer(app);
    QSignalSpy progress(&installer, &KVUpdate::Installer::progress);
    QVERIFY2(installer.install(items), qPrintable(installer.failure()));
    // Three files are unpacked and then replaced, which makes six steps: 100 * k / 6 without the
    // fraction gives 16 for k = 1, 50 for k = 3 and 100 for k = 6.
    QList<int> values;
    for (const QList<QVariant>& args : qAsConst(progress))
        values << args.at(0).toInt();
    // Unpacking all, then replacing all: three rows give 0, 33, 66 among their steps, then 100.
    QCOMPARE(values, QList<int>({ 0, 16, 33, 50, 66, 83, 100 }));
    for (int i = 0; i < targets.size(); ++i)
        QCOMPARE(KVGlobal::getFileContent(app + targets.at(i)), "content " + QByteArray::number(i));
    QVERIFY(QFileInfo(app + "kvupdate").isExecutable());
    // Its own backup goes at once: this platform lets a running program's file be removed.
    QVERIFY(!QFileInfo::exists(app + "kvupdate.kvtmp"));
    QVERIFY(!QFileInfo::exists(installer.tmpFolder()));
}

void TestUpdateCheck::installerRollsBack()
{
    // A replaced file, a new file in new folders, then a file that cannot be moved aside.
    const QString app = KVTest::appDir();
    QDir().mkpath(app + "old");
    for (const QString& name : { QStringLiteral("old/one.txt"), QStringLiteral("old/two.txt") }) {
        QFile f(app + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old " + name.toUtf8());
    }
    // The folder occupies the backup name of old/two.txt and is not empty, so the old file cannot
    // be renamed over it.
    QVERIFY(QDir().mkpath(app + "old/two.txt.kvtmp/keep"));
    const QStringList before = snapshot(app);
    // The order matters: the failure comes last, when one old file has been replaced and a file
    // with two new folders has been created, so there is something of both kinds to undo.
    const QList<KVUpdate::Installer::Item> items
        = archivesFor({ "old/one.txt", "new/deep/file.txt", "old/two.txt" }, "new ");
    KVUpdate::Installer installer(app);
    QVERIFY(!installer.install(items));
    QCOMPARE(installer.failure(), QStringLiteral("升级失败！无法升级文件！") + app + "old/two.txt");
    // archivesFor filled the work folder after the snapshot. With it gone, equality means that
    // old/one.txt has its old content, its backup is gone, and new and new/deep were removed
    // again.
    QDir(workFolder()).removeRecursively();
    QCOMPARE(snapshot(app), before);
}

KV_TEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
