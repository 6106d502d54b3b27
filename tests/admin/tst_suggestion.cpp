/*
 * Posts suggestions from the report dialog to a local HTTP server and checks the request sent, the
 * message shown and the state the dialog is left in. One server listens for the whole run; init()
 * points the service address at it and empties its records, and a test sets the reply it wants
 * before it posts. Replies arrive through the event loop, so tests wait for a state instead of
 * checking it straight after the click. cleanup() puts back the address and the time-out that
 * tests change.
 */
#include "kvfakehttpserver.h"
#include "kvportalservice.h"
#include "kvrestfullapi.h"
#include "kvsuggestreportdialog.h"
#include "kvtest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QUuid>

class TestSuggestion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptySuggestionRefused_data();
    void emptySuggestionRefused();
    void requestOnTheWire();
    void replyTable_data();
    void replyTable();
    void silentServerEndsPosting();
    void noServiceSendsNothing();
    void longPasteIsCut();

private:
    void post(KVSuggestReportDialog& dlg, const QString& text);
    // Shared by all tests, so its recorded requests and prepared replies must be cleared before
    // each one, or requestCount() would include those of earlier tests.
    KVFakeHttpServer m_server;
};

namespace {
QPlainTextEdit* edit(QDialog& d) { return d.findChild<QPlainTextEdit*>(QStringLiteral("edtSuggestion")); }
QPushButton* postButton(QDialog& d) { return d.findChild<QPushButton*>(QStringLiteral("btnPost")); }
QLabel* label(QDialog& d, const char* name) { return d.findChild<QLabel*>(QLatin1String(name)); }

// The same text is expected for a time-out, a missing service address, an empty reply and a reply
// that is too long.
const char kNetworkFailure[] = "fail to post suggestion. maybe network not connect.";
} // namespace

void TestSuggestion::initTestCase() { QVERIFY(m_server.listen()); }

// The base address comes from the listening server, so initTestCase() must have run. It is set
// again for each test because cleanup() resets it.
void TestSuggestion::init()
{
    KVPortalService::setBaseAddress(m_server.baseUrl());
    m_server.clearRequests();
    m_server.clearResponses();
}

// Runs after a failed test as well, so a time-out of 300 ms set by one test cannot cut short the
// requests of the next. The cursor check catches a post that ended without taking its wait cursor
// back.
void TestSuggestion::cleanup()
{
    KVPortalService::resetBaseAddress();
    KVRestfullApi::setDefaultTransferTimeout(30000);
    QVERIFY(!QApplication::overrideCursor());
}

// A failing QVERIFY leaves only this helper: the test is marked as failed, but the caller runs on
// with nothing posted.
void TestSuggestion::post(KVSuggestReportDialog& dlg, const QString& text)
{
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    edit(dlg)->setPlainText(text);
    QTest::mouseClick(postButton(dlg), Qt::LeftButton);
}

void TestSuggestion::emptySuggestionRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // Text made up only of white space counts as empty.
    QTest::newRow("blanks only") << QStringLiteral("  \n\t");
}

void TestSuggestion::emptySuggestionRefused()
{
    QFETCH(QString, text);
    KVMessageRecorder boxes;
    KVSuggestReportDialog dlg;
    post(dlg, text);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("tip"));
    QCOMPARE(boxes.last().text, QStringLiteral("please input suggestion first."));
    QVERIFY(!dlg.isPosting());
    // A request would be sent through the event loop, so the count is read only after a stray one
    // has had time to arrive.
    QTest::qWait(100);
    QCOMPARE(m_server.requestCount(), 0);
}

void TestSuggestion::requestOnTheWire()
{
    KVFakeHttpResponse hold;
    hold.hang = true; // keeps the dialog in its posting state while we look at it
    m_server.setResponse("/kvportal/suggests", hold);
    // Long enough to check the posting state below, yet well within the 5000 ms allowed for the
    // post to end.
    KVRestfullApi::setDefaultTransferTimeout(1500);

    KVMessageRecorder boxes;
    KVSuggestReportDialog dlg;
    // Quotes and the line break must be escaped in JSON, and the other characters need UTF-8, the
    // last one even a surrogate pair in QString. Comparing the parsed body with this text shows
    // that none is damaged.
    const QString text = QStringLiteral("沙发 \"quoted\" 😀\nsecond line");
    post(dlg, text);
    QVERIFY(m_server.waitForRequests(1));

    QVERIFY(dlg.isPosting());
    QVERIFY(!postButton(dlg)->isEnabled());
    QVERIFY(!edit(dlg)->isEnabled());
    QCOMPARE(label(dlg, "lblPostStatus")->text(), QStringLiteral("posting suggestion."));
    QVERIFY(QApplication::overrideCursor());
    // Neither the close button nor Escape ends a pending post.
    QVERIFY(!dlg.close());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(dlg.isVisible());

    const KVFakeHttpRequest& r = m_server.requests().first();
    QCOMPARE(r.requestLine, QByteArray("POST /kvportal/suggests HTTP/1.1"));
    QCOMPARE(r.header("CLIENTVERSION"), QByteArray("V1"));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    QVERIFY(!r.hasHeader("Authorization"));
    QJsonParseError error;
    const QJsonObject body = QJsonDocument::fromJson(r.body, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Exactly three members, so a field added to the request makes this test fail.
    QCOMPARE(body.size(), 3);
    QCOMPARE(body.value("softwarename").toString(), QStringLiteral("davenkov2021"));
    QCOMPARE(body.value("suggestion").toString(), text);
    const QString machine = body.value("machinecode").toString();
    // fromString() gives a null id for text that is not a UUID. The same id must also be found in
    // the settings, which is what keeps it the same from one run to the next.
    QVERIFY(!QUuid::fromString(machine).isNull());
    QSettings settings(QStringLiteral("OrvalleSoft"), QStringLiteral("Settings"));
    QCOMPARE(settings.value("InstallationId").toString(), machine);
    QCOMPARE(KVPortalService::installationId(), machine); // stable across calls

    // The time-out ends the post; the dialog is usable again.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.isPosting(), 5000);
    QCOMPARE(boxes.last().text, QString::fromLatin1(kNetworkFailure));
    QVERIFY(postButton(dlg)->isEnabled());
}

// Only the reply whose result is "ok" closes the dialog. Otherwise the body decides the message
// more than the status does: a 500 with text shows that text, while an empty body gives the
// network message with 200 as well as with 404.
void TestSuggestion::replyTable_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closes");
    QTest::newRow("ok") << 200 << QByteArray("{\"result\":\"ok\"}") << "thanks for your suggestion." << true;
    QTest::newRow("error result") << 200 << QByteArray("{\"result\":\"error\"}")
                                  << "fail to post suggestion.error:{\"result\":\"error\"}" << false;
    QTest::newRow("no result member") << 200 << QByteArray("{\"status\":\"ok\"}")
                                      << "fail to post suggestion.error:{\"status\":\"ok\"}" << false;
    QTest::newRow("empty body") << 200 << QByteArray() << kNetworkFailure << false;
    QTest::newRow("server error page")
        << 500 << QByteArray("<b>busy</b>") << "fail to post suggestion.error:<b>busy</b>" << false;
    QTest::newRow("not found, empty") << 404 << QByteArray() << kNetworkFailure << false;
    // A whole error page: its first 200 characters, on one line.
    const QByteArray page = "<html>\n<body>" + QByteArray(5000, 'e') + "</body></html>";
    // "<html>", the line break turned into a blank and "<body>" make 13 characters, so 187 of the
    // 5000 letters fit before the cut at 200; the dots come on top.
    QTest::newRow("long error page") << 500 << page
                                     << "fail to post suggestion.error:<html> <body>" + QString(187, 'e') + "..."
                                     << false;
    // Longer than any answer of the service: not read at all.
    QTest::newRow("huge reply") << 500 << QByteArray(3 << 20, 'h') << kNetworkFailure << false;
}

void TestSuggestion::replyTable()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(bool, closes);
    m_server.setResponse("/kvportal/suggests", status, reply);

    KVMessageRecorder boxes;
    KVSuggestReportDialog dlg;
    post(dlg, QStringLiteral("more colours please"));
    // The reply comes in through the event loop, so wait for the message before looking at
    // anything else.
    QTRY_VERIFY(!boxes.isEmpty());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("tip"));
    QCOMPARE(boxes.last().text, message);
    // The message can contain text from the server, such as "<b>busy</b>", which must appear as it
    // is and not be rendered.
    QCOMPARE(boxes.last().format, Qt::PlainText);
    QCOMPARE(m_server.requestCount(), 1);
    QVERIFY(!dlg.isPosting());
    QCOMPARE(dlg.isVisible(), !closes);
    // After a failure the text must still be there and editable, so that the user can post it
    // again without retyping.
    if (!closes) {
        QCOMPARE(edit(dlg)->toPlainText(), QStringLiteral("more colours please"));
        QVERIFY(edit(dlg)->isEnabled());
        QVERIFY(postButton(dlg)->isEnabled());
        QCOMPARE(label(dlg, "lblPostStatus")->text(), QString());
    }
}

void TestSuggestion::silentServerEndsPosting()
{
    KVFakeHttpResponse silent;
    silent.hang = true;
    m_server.setResponse("/kvportal/suggests", silent);
    KVRestfullApi::setDefaultTransferTimeout(300);

    KVMessageRecorder boxes;
    KVSuggestReportDialog dlg;
    post(dlg, QStringLiteral("hello"));
    QVERIFY(dlg.isPosting());
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.isPosting(), 5000);
    QCOMPARE(boxes.last().text, QString::fromLatin1(kNetworkFailure));
    QVERIFY(dlg.close()); // closable again
}

void TestSuggestion::noServiceSendsNothing()
{
    // Replaces the address set by init(). The failure is then reported within the click itself,
    // which is why the message is counted without waiting.
    KVPortalService::setBaseAddress(QString());
    KVMessageRecorder boxes;
    KVSuggestReportDialog dlg;
    post(dlg, QStringLiteral("hello"));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QString::fromLatin1(kNetworkFailure));
    QVERIFY(!dlg.isPosting());
    QTest::qWait(100);
    QCOMPARE(m_server.requestCount(), 0);
}

void TestSuggestion::longPasteIsCut()
{
    KVSuggestReportDialog dlg;
    dlg.show();
    // Only the end of the label is compared, so its wording may change. The colon matters: ":1000"
    // does not end with ":0", though "1000" does end with "0".
    QVERIFY(label(dlg, "lblLeftCharCount")->text().endsWith(QLatin1String(":1000")));
    QPlainTextEdit* e = edit(dlg);
    e->setFocus();
    e->insertPlainText(QString(1200, QLatin1Char('x')));
    QCOMPARE(e->toPlainText().size(), 1000);
    QVERIFY2(label(dlg, "lblLeftCharCount")->text().endsWith(QLatin1String(":0")),
        qPrintable(label(dlg, "lblLeftCharCount")->text()));
}

KV_TEST_MAIN(TestSuggestion)
#include "tst_suggestion.moc"
