/*
 * Runs the daily news request against a local fake HTTP server and a fixed clock, so the tests
 * decide both the date and the reply. Parsing of a reply is tested by handing text straight to
 * onSoftwareAdvert, while the request, the daily mark and the page load go through
 * getSoftwareAdvert. The clock and the portal address are set through static calls that outlive a
 * test, so init sets them and cleanup puts them back. The server is shared by the tests, and init
 * clears its recorded requests and prepared responses.
 */
#include "kvclock.h"
#include "kvfakehttpserver.h"
#include "kvportalservice.h"
#include "kvsofaglobal.h"
#include "kvsoftwarenews.h"
#include "kvtest.h"
#include "kvviewhtmldialog.h"

#include <QTcpServer>
#include <QWebEngineView>

class TestNews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void replyTable_data();
    void replyTable();
    void onceADay();
    void failedRequestNotRepeatedThatDay();
    void serviceOffRequestsNothing();
    void newsPageShownFromTheServer();

private:
    static QString newsPath() { return QStringLiteral("/kvportal/adverts/davenkov2021"); }
    KVFakeHttpServer m_server;
    QDate m_day;
};

void TestNews::initTestCase()
{
    QVERIFY(m_server.listen());
    // Starting point only: init adds a week before a test or data row runs, so the first one sees
    // 17 May 2024 and the next 24 May.
    m_day = QDate(2024, 5, 10);
}

void TestNews::init()
{
    // Each test starts on a day of its own, so that no test sees another's "already shown".
    m_day = m_day.addDays(7);
    KVClock::setFixedDateTime(QDateTime(m_day, QTime(10, 0)));
    KVPortalService::setBaseAddress(m_server.baseUrl());
    m_server.clearRequests();
    m_server.clearResponses();
}

void TestNews::cleanup()
{
    KVPortalService::resetBaseAddress();
    KVClock::reset();
}

void TestNews::replyTable_data()
{
    // An empty "shown" means the reply must not open a viewer.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("http page") << "[\"http://127.0.0.1:1/news/1.html\", \"ignored\"]"
                               << "http://127.0.0.1:1/news/1.html";
    QTest::newRow("https page") << "[\"https://127.0.0.1:1/n?id=2\"]"
                                << "https://127.0.0.1:1/n?id=2";
    QTest::newRow("empty body") << "" << QString();
    QTest::newRow("empty array") << "[]" << QString();
    QTest::newRow("object") << "{\"url\":\"http://127.0.0.1:1/x\"}" << QString();
    QTest::newRow("not json") << "<html>busy</html>" << QString();
    // A usable address in second place does not help, because the first element alone decides.
    QTest::newRow("number first") << "[42, \"http://127.0.0.1:1/x\"]" << QString();
    QTest::newRow("empty address") << "[\"\"]" << QString();
    // From here on the first element is a non-empty string, but it is not an http or https address
    // with a host, so it is refused.
    QTest::newRow("file address") << "[\"file:///etc/passwd\"]" << QString();
    QTest::newRow("javascript") << "[\"javascript:alert(1)\"]" << QString();
    QTest::newRow("data") << "[\"data:text/html,<b>x</b>\"]" << QString();
    QTest::newRow("relative") << "[\"news/1.html\"]" << QString();
    QTest::newRow("no host") << "[\"http:///news\"]" << QString();
}

void TestNews::replyTable()
{
    QFETCH(QString, reply);
    QFETCH(QString, shown);
    QWidget window;
    KVSoftwareNews news(&window);
    // No request is involved here, so the viewer can be checked as soon as the call returns.
    news.onSoftwareAdvert(reply, QString());
    if (shown.isEmpty()) {
        QVERIFY(!news.viewer());
        return;
    }
    KVViewHtmlDialog* viewer = news.viewer();
    QVERIFY(viewer);
    QCOMPARE(viewer->parentWidget(), &window);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("software news"));
    QVERIFY(viewer->isVisible());
    QVERIFY(!viewer->isModal());
    QWebEngineView* view = viewer->findChild<QWebEngineView*>();
    QVERIFY(view);
    // The address is polled because the web view loads asynchronously. Just the address is
    // compared, so nothing has to answer on port 1.
    QTRY_COMPARE(view->url(), QUrl(shown));

    // A second page goes into the same window.
    news.onSoftwareAdvert(QStringLiteral("[\"http://127.0.0.1:1/second\"]"), QString());
    QCOMPARE(news.viewer(), viewer);
    QTRY_COMPARE(view->url(), QUrl(QStringLiteral("http://127.0.0.1:1/second")));
}

void TestNews::onceADay()
{
    m_server.setResponse(newsPath().toLatin1(), 200, "[]");
    QWidget window;
    KVSoftwareNews news(&window);
    QVERIFY(KVSofaGlobal::isAdvertDue());

    news.getSoftwareAdvert();
    QVERIFY(m_server.waitForRequests(1));
    const KVFakeHttpRequest& r = m_server.requests().first();
    QCOMPARE(r.requestLine, QByteArray("GET /kvportal/adverts/davenkov2021 HTTP/1.1"));
    QCOMPARE(r.header("CLIENTVERSION"), QByteArray("V1"));
    QVERIFY(!r.hasHeader("Content-Type"));
    QVERIFY(!r.hasHeader("Authorization"));
    QVERIFY(!KVSofaGlobal::isAdvertDue());

    // Later the same day, and from a new run (a new object): nothing.
    KVClock::setFixedDateTime(QDateTime(m_day, QTime(23, 59, 59)));
    news.getSoftwareAdvert();
    // The second object shows that the daily mark is not kept inside the first one.
    KVSoftwareNews nextRun(&window);
    nextRun.getSoftwareAdvert();
    // A missing request cannot be waited for, so this leaves a stray one time to arrive before the
    // count is read.
    QTest::qWait(200);
    QCOMPARE(m_server.requestCount(), 1);

    // The next day it is due again.
    KVClock::setFixedDateTime(QDateTime(m_day.addDays(1), QTime(0, 0, 1)));
    // Two seconds after the refused attempts and about 14 hours after the first request it is due
    // again: the calendar date counts, not 24 elapsed hours.
    QVERIFY(KVSofaGlobal::isAdvertDue());
    nextRun.getSoftwareAdvert();
    QVERIFY(m_server.waitForRequests(2));
    QVERIFY(!news.viewer());
}

void TestNews::failedRequestNotRepeatedThatDay()
{
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The end of the block destroys the probe and
        // closes that port, so the request below meets a refused connection.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    KVPortalService::setBaseAddress(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    QWidget window;
    KVSoftwareNews news(&window);
    news.getSoftwareAdvert();
    // Checked straight after the call, before the outcome is waited for: the day is used up even
    // if the request fails.
    QVERIFY(!KVSofaGlobal::isAdvertDue());
    QTest::qWait(200);
    QVERIFY(!news.viewer());
}

void TestNews::serviceOffRequestsNothing()
{
    KVPortalService::setBaseAddress(QString());
    QWidget window;
    KVSoftwareNews news(&window);
    news.getSoftwareAdvert();
    QTest::qWait(200);
    QCOMPARE(m_server.requestCount(), 0);
    QVERIFY(KVSofaGlobal::isAdvertDue()); // nothing was asked, so nothing is marked
}

void TestNews::newsPageShownFromTheServer()
{
    const QString page = m_server.baseUrl() + QStringLiteral("/news/today.html");
    // The server's address is known only at run time, so the reply is put together here.
    m_server.setResponse(newsPath().toLatin1(), 200, "[\"" + page.toUtf8() + "\"]");
    KVFakeHttpResponse html;
    html.contentType = "text/html; charset=utf-8";
    html.body = "<html><body>news</body></html>";
    m_server.setResponse("/news/today.html", html);

    QWidget window;
    KVSoftwareNews news(&window);
    news.getSoftwareAdvert();
    // The viewer appears once the reply has been handled, hence the polling.
    QTRY_VERIFY(news.viewer());
    QVERIFY(news.viewer()->isVisible());
    // The web view itself fetched the page from the address of the reply.
    QVERIFY(m_server.waitForRequests(2, 20000));
    // Index 0 is the advert request and index 1 the page; further requests from the web view would
    // not disturb this check.
    QCOMPARE(m_server.requests().at(1).path, QByteArray("/news/today.html"));
}

KV_TEST_MAIN(TestNews)
#include "tst_news.moc"
