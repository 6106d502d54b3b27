/*
 * Drives a real KVRestfullApi against servers that run inside the test process, and checks both
 * the signals it emits and the requests that reach the other end. A typical test stores an answer
 * on the shared fake server, prepares a request, attaches its spies and calls runToEnd(), which
 * starts the request and runs the event loop until finished() arrives. Client and server share one
 * thread, so they make progress while that loop runs. The fake server and the temporary folder
 * live for the whole run; init() clears the server's recorded requests and stored answers, but
 * files in the folder stay from test to test.
 */
#include "kvfakehttpserver.h"
#include "kvrestfullapi.h"
#include "kvtest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {
// A TLS server with a self-signed certificate; it counts the requests that got through.
class SelfSignedServer : public QTcpServer {
public:
    // Both are set by the test before listen(), because every accepted connection copies them into
    // its socket.
    QSslCertificate certificate;
    QSslKey key;
    // Stays 0 when the client breaks off the handshake: readyRead delivers decrypted data, which
    // exists only once encryption is up.
    int requests = 0;

protected:
    // Overriding this replaces the plain QTcpSocket that QTcpServer would create, so the raw
    // descriptor can be handed to a QSslSocket. The sockets are children of the server and go away
    // with it.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] {
            // A blank line ends the HTTP header, so its arrival counts as one request.
            if (socket->readAll().contains("\r\n\r\n")) {
                ++requests;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                // Closes only after the bytes queued by write() have gone out.
                socket->disconnectFromHost();
            }
        });
        // Takes the server side of the handshake, so the certificate and key have to be in place
        // before this call.
        socket->startServerEncryption();
    }
};
} // namespace

// QtTest runs the private slots in the order declared here; a slot named like a test plus _data
// supplies that test's rows. The order matters in one place: unpreparedRequestSendsNothing follows
// longReplyIsCut and has to ignore its stragglers.
class TestRestfullApi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void plainRequestHeaders_data();
    void plainRequestHeaders();
    void bearerTokenWhenSet();
    void errorReplyKeepsBody();
    void unknownMethodReportsFailure();
    void longReplyIsCut_data();
    void longReplyIsCut();
    void unpreparedRequestSendsNothing_data();
    void unpreparedRequestSendsNothing();
    void multipartParts();
    void silentServerTimesOut();
    void downloadToFile();
    void downloadNotStarted_data();
    void downloadNotStarted();
    void stalledDownloadEnds();
    void probeOfSilentServer();
    void selfSignedCertificateRefused();

private:
    // The path is appended as it is, so it must begin with a slash.
    QString url(const char* path) const { return m_server.baseUrl() + QLatin1String(path); }
    KVFakeHttpServer m_server;
    QTemporaryDir m_dir;
};

namespace {
// Runs the request and waits for finished(); the signal order is recorded in order.
void runToEnd(KVRestfullApi& api, QStringList* order = nullptr, int timeoutMs = 5000)
{
    // These connections last as long as the api object. Calling runToEnd() twice on one api would
    // record each later signal twice, so every test uses a fresh object.
    QObject::connect(&api, &KVRestfullApi::sigApiFinshed, &api, [order] {
        if (order)
            *order << "api";
    });
    QObject::connect(&api, &KVRestfullApi::sigFileDownloaded, &api, [order] {
        if (order)
            *order << "file";
    });
    QObject::connect(&api, &KVRestfullApi::finished, &api, [order] {
        if (order)
            *order << "finished";
    });
    // The spy's wait() succeeds only for a signal that comes during the wait. A finished() emitted
    // inside requestNow() itself would fail here, so this also checks that the end is always
    // reported later, from the event loop.
    QSignalSpy done(&api, &KVRestfullApi::finished);
    api.requestNow();
    QVERIFY(done.wait(timeoutMs));
}
} // namespace

void TestRestfullApi::initTestCase()
{
    QVERIFY(m_server.listen());
    QVERIFY(m_dir.isValid());
}

void TestRestfullApi::init()
{
    // Request counts in the tests start from zero because of this, and no answer stored by an
    // earlier test can be served by mistake.
    m_server.clearRequests();
    m_server.clearResponses();
}

void TestRestfullApi::plainRequestHeaders_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("jsonType");
    QTest::newRow("GET") << "GET" << QByteArray() << false;
    // POST is the one row that expects a JSON content type. The bytes beyond ASCII are a UTF-8
    // character and show that the body is passed on unchanged.
    QTest::newRow("POST") << "POST" << QByteArray("{\"a\":\"\xe5\xae\xa2\"}") << true;
    QTest::newRow("PUT") << "PUT" << QByteArray("{\"b\":1}") << false;
    QTest::newRow("DELETE") << "DELETE" << QByteArray() << false;
}

void TestRestfullApi::plainRequestHeaders()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, body);
    QFETCH(bool, jsonType);
    m_server.setResponse("/api/item", 200, "{\"result\":\"ok\"}");

    KVRestfullApi api;
    api.requestNormal(method, url("/api/item"), body);
    // Preparing a request sends nothing yet, so a spy attached here, before requestNow(), still
    // catches the signal.
    QSignalSpy result(&api, &KVRestfullApi::sigApiFinshed);
    QStringList order;
    runToEnd(api, &order);

    // A plain request reports through sigApiFinshed first and finished() second; sigFileDownloaded
    // must not appear.
    QCOMPARE(order, QStringList({ "api", "finished" }));
    QVERIFY(api.isFinished());
    QCOMPARE(result.at(0).at(0).toString(), QStringLiteral("{\"result\":\"ok\"}"));
    QCOMPARE(m_server.requestCount(), 1);
    const KVFakeHttpRequest& r = m_server.requests().first();
    QCOMPARE(r.requestLine, method.toLatin1() + " /api/item HTTP/1.1");
    QCOMPARE(r.header("CLIENTVERSION"), QByteArray("V1"));
    QCOMPARE(r.hasHeader("Content-Type"), jsonType);
    if (jsonType)
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    QVERIFY(!r.hasHeader("Authorization"));
    QCOMPARE(r.body, body);
}

void TestRestfullApi::bearerTokenWhenSet()
{
    m_server.setResponse("/t", 200, "[]");
    KVRestfullApi api;
    api.setAccessToken(QStringLiteral("tok-1"));
    api.requestNormal(QStringLiteral("GET"), url("/t"), QByteArray());
    runToEnd(api);
    // value(0) yields an empty request if none arrived, so the comparison fails cleanly instead of
    // indexing past the end.
    QCOMPARE(m_server.requests().value(0).header("Authorization"), QByteArray("Bearer tok-1"));
}

// An HTTP error fills both arguments of sigApiFinshed: the first still holds the server's body,
// the second a non-empty error text.
void TestRestfullApi::errorReplyKeepsBody()
{
    m_server.setResponse("/missing", 404, "no such thing");
    KVRestfullApi api;
    api.requestNormal(QStringLiteral("GET"), url("/missing"), QByteArray());
    QSignalSpy result(&api, &KVRestfullApi::sigApiFinshed);
    runToEnd(api);
    QCOMPARE(result.at(0).at(0).toString(), QStringLiteral("no such thing"));
    QVERIFY(!result.at(0).at(1).toString().isEmpty());
}

void TestRestfullApi::longReplyIsCut_data()
{
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("size");
    // With the length withheld the cap cannot rest on Content-Length, so the bytes received have
    // to be limited as well.
    QTest::addColumn<bool>("announced");
    // 3 << 20 is 3145728 bytes, three times the default cap of 1 << 20, or 1048576.
    QTest::newRow("default cap, length announced") << qint64(0) << (3 << 20) << true;
    QTest::newRow("default cap, length not announced") << qint64(0) << (3 << 20) << false;
    QTest::newRow("small cap") << qint64(1000) << 1001 << true;
    // The cap is inclusive: 1000 bytes pass under a cap of 1000, while the 1001 of the row above
    // are refused.
    QTest::newRow("exactly the cap") << qint64(1000) << 1000 << false;
}

void TestRestfullApi::longReplyIsCut()
{
    QFETCH(qint64, cap);
    QFETCH(int, size);
    QFETCH(bool, announced);
    KVFakeHttpResponse response;
    response.body = QByteArray(size, 'x');
    response.omitContentLength = !announced;
    m_server.setResponse("/big", response);
    KVRestfullApi api;
    // A cap of 0 in the row means that the setter is not called and the default is tested.
    if (cap > 0)
        api.setMaxReplySize(cap);
    QCOMPARE(api.maxReplySize(), cap > 0 ? cap : qint64(1 << 20));
    api.requestNormal(QStringLiteral("GET"), url("/big"), QByteArray());
    QSignalSpy result(&api, &KVRestfullApi::sigApiFinshed);
    QStringList order;
    runToEnd(api, &order);
    QCOMPARE(order, QStringList({ "api", "finished" }));
    if (size <= api.maxReplySize()) {
        QCOMPARE(result.at(0).at(0).toString().size(), size);
    } else {
        // An oversized reply is dropped whole: the text is empty rather than shortened, and the
        // second argument carries the reason.
        QCOMPARE(result.at(0).at(0).toString(), QString());
        QVERIFY2(result.at(0).at(1).toString().contains("longer than"), qPrintable(result.at(0).at(1).toString()));
    }
}

// PATCH is not supported, yet the caller still gets an error text and both signals in the usual
// order, so code waiting for finished() does not hang. The server sees nothing.
void TestRestfullApi::unknownMethodReportsFailure()
{
    KVRestfullApi api;
    api.requestNormal(QStringLiteral("PATCH"), url("/x"), QByteArray("{}"));
    QSignalSpy result(&api, &KVRestfullApi::sigApiFinshed);
    QStringList order;
    runToEnd(api, &order);
    QCOMPARE(order, QStringList({ "api", "finished" }));
    QCOMPARE(result.at(0).at(0).toString(), QString());
    QVERIFY(!result.at(0).at(1).toString().isEmpty());
    QCOMPARE(m_server.requestCount(), 0);
}

void TestRestfullApi::unpreparedRequestSendsNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("nothing prepared") << 0;
    QTest::newRow("multipart lists of different length") << 1;
    QTest::newRow("download without local file") << 2;
}

// Unlike an unknown method, a request that was never properly prepared is ignored: requestNow()
// emits no finished(). That is why runToEnd() cannot be used here; it would wait out its time and
// fail.
void TestRestfullApi::unpreparedRequestSendsNothing()
{
    QFETCH(int, kind);
    KVRestfullApi api;
    if (kind == 1)
        api.requestMultiPartData(url("/up"), { "a", "b" }, { "1" });
    else if (kind == 2)
        api.requsetDownloadFile(url("/f"), QString());
    QSignalSpy done(&api, &KVRestfullApi::finished);
    api.requestNow();
    // Gives a wrongly sent request time to reach the server before the counts are read.
    QTest::qWait(200);
    QCOMPARE(done.count(), 0);
    // A reply an earlier test cut short may still reach the server on a loaded machine: only
    // what this test could have sent counts.
    int sent = 0;
    for (const KVFakeHttpRequest& request : m_server.requests()) {
        if (request.path != "/big")
            ++sent;
    }
    QCOMPARE(sent, 0);
}

// Names and values are paired by position. The three pairs cover plain text beyond ASCII, a "file"
// field with a real file and a "file" field whose path does not exist.
void TestRestfullApi::multipartParts()
{
    const QString filePath = m_dir.filePath(QStringLiteral("photo.bin"));
    QFile file(filePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BINARYDATA");
    // Closing flushes the data, so the upload reads the complete file.
    file.close();
    const QString missing = m_dir.filePath(QStringLiteral("nothere.bin"));
    m_server.setResponse("/up", 200, "{\"result\":\"ok\"}");

    KVRestfullApi api;
    api.setAccessToken(QStringLiteral("abc"));
    api.requestMultiPartData(
        url("/up"), { "name", "file", "file" }, { QStringLiteral("客户"), filePath, missing });
    QSignalSpy result(&api, &KVRestfullApi::sigApiFinshed);
    runToEnd(api);
    QCOMPARE(result.count(), 1);

    const KVFakeHttpRequest& r = m_server.requests().value(0);
    QCOMPARE(r.method, QByteArray("POST"));
    QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(r.header("Authorization"), QByteArray("Bearer abc"));
    // Plain requests carry this header, multipart ones do not.
    QVERIFY(!r.hasHeader("CLIENTVERSION"));
    const QByteArray& b = r.body;
    // Header names are case-insensitive, so either spelling is accepted.
    QVERIFY(b.contains("content-disposition: form-data; name=\"name\"\r\n\r\n\xe5\xae\xa2\xe6\x88\xb7\r\n")
        || b.contains("Content-Disposition: form-data; name=\"name\"\r\n\r\n\xe5\xae\xa2\xe6\x88\xb7\r\n"));
    QVERIFY2(
        b.contains("form-data; name=\"file\";filename=\"photo.bin\";\r\n\r\nBINARYDATA\r\n"), b.constData());
    // A "file" field whose file does not exist goes as text holding the path.
    QVERIFY2(b.contains("form-data; name=\"file\"\r\n\r\n" + missing.toUtf8() + "\r\n"), b.constData());
    // Two of the three fields go as text, "name" and the missing path, and the count matches them.
    QCOMPARE(b.count("text/plain"), 2);
}

void TestRestfullApi::silentServerTimesOut()
{
    QCOMPARE(KVRestfullApi().transferTimeout(), 30000);
    KVFakeHttpResponse silent;
    // The server takes the request but leaves it unanswered, so only the client's own timeout can
    // end it.
    silent.hang = true;
    m_server.setResponse("/slow", silent);

    KVRestfullApi api;
    api.setTransferTimeout(300);
    api.requestNormal(QStringLiteral("POST"), url("/slow"), QByteArray("{}"));
    QSignalSpy result(&api, &KVRestfullApi::sigApiFinshed);
    QElapsedTimer clock;
    clock.start();
    runToEnd(api, nullptr, 5000);
    // The lower bound lies 50 ms under the 300 ms timeout, because timers may fire slightly early.
    // The upper bound is the 5000 ms given to runToEnd().
    QVERIFY(clock.elapsed() >= 250);
    QCOMPARE(result.at(0).at(0).toString(), QString());
    QVERIFY(!result.at(0).at(1).toString().isEmpty());
}

void TestRestfullApi::downloadToFile()
{
    // A repeating alphabet makes lost or misplaced pieces visible when the file is compared with
    // it.
    QByteArray content;
    for (int i = 0; i < 200000; ++i)
        content += char('a' + i % 26);
    KVFakeHttpResponse r;
    r.body = content;
    r.contentType = "application/octet-stream";
    m_server.setResponse("/files/big.zip", r);

    QCOMPARE(KVRestfullApi::getFileTotalSize(url("/files/big.zip"), 1), qint64(content.size()));
    // The size probe above sent a request of its own, which would spoil the count of two checked
    // at the end.
    m_server.clearRequests();

    const QString target = m_dir.filePath(QStringLiteral("big.zip"));
    KVRestfullApi api;
    api.requsetDownloadFile(url("/files/big.zip"), target);
    QSignalSpy progress(&api, &KVRestfullApi::sigFileDownloadProgress);
    QSignalSpy downloaded(&api, &KVRestfullApi::sigFileDownloaded);
    QStringList order;
    runToEnd(api, &order);

    // A download ends with sigFileDownloaded in place of sigApiFinshed.
    QCOMPARE(order, QStringList({ "file", "finished" }));
    QCOMPARE(downloaded.at(0).at(0).toString(), target);
    QCOMPARE(QFileInfo(target).size(), qint64(content.size()));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == content);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toInt(), 100);
    // 100 is reserved for the last report, so a listener may take it as the end of the transfer.
    for (int i = 0; i + 1 < progress.size(); ++i)
        QVERIFY(progress.at(i).at(0).toInt() < 100);

    // A download takes two requests: HEAD to learn the size, then GET for the content.
    QCOMPARE(m_server.requestCount(), 2);
    QCOMPARE(m_server.requests().at(0).method, QByteArray("HEAD"));
    QCOMPARE(m_server.requests().at(1).method, QByteArray("GET"));
    QCOMPARE(m_server.requests().at(1).header("Content-Type"), QByteArray("application/octet-stream"));
}

void TestRestfullApi::downloadNotStarted_data()
{
    QTest::addColumn<bool>("sizeKnown");
    QTest::addColumn<bool>("writable");
    QTest::newRow("no Content-Length") << false << true;
    QTest::newRow("file cannot be written") << true << false;
}

// Both rows stop after the size probe, one because the length is unknown and one because the
// folder of the target does not exist. The closing signals still come.
void TestRestfullApi::downloadNotStarted()
{
    QFETCH(bool, sizeKnown);
    QFETCH(bool, writable);
    KVFakeHttpResponse r;
    r.body = "12345";
    r.omitContentLength = !sizeKnown;
    m_server.setResponse("/files/x", r);
    const QString target = writable ? m_dir.filePath(QStringLiteral("x.bin"))
                                    : m_dir.filePath(QStringLiteral("no/such/folder/x.bin"));

    KVRestfullApi api;
    api.requsetDownloadFile(url("/files/x"), target);
    QSignalSpy downloaded(&api, &KVRestfullApi::sigFileDownloaded);
    QStringList order;
    runToEnd(api, &order);
    QCOMPARE(order, QStringList({ "file", "finished" }));
    // The signal carries the target path even though nothing was downloaded, so its arrival alone
    // does not prove success.
    QCOMPARE(downloaded.at(0).at(0).toString(), target);
    QCOMPARE(m_server.requestCount(), 1); // the probe only, no GET
    QCOMPARE(m_server.requests().at(0).method, QByteArray("HEAD"));
}

void TestRestfullApi::stalledDownloadEnds()
{
    KVFakeHttpResponse r;
    r.body = "0123456789";
    // Only GET hangs: the HEAD probe is answered, the download begins, and the 300 ms timeout has
    // to end it.
    r.hangMethod = "GET";
    m_server.setResponse("/files/stall", r);
    const QString target = m_dir.filePath(QStringLiteral("stall.bin"));
    KVRestfullApi api;
    api.setTransferTimeout(300);
    api.requsetDownloadFile(url("/files/stall"), target);
    QSignalSpy downloaded(&api, &KVRestfullApi::sigFileDownloaded);
    QStringList order;
    runToEnd(api, &order);
    QCOMPARE(order, QStringList({ "file", "finished" }));
    QCOMPARE(downloaded.at(0).at(0).toString(), target);
    QCOMPARE(m_server.requestCount(), 2);
    QCOMPARE(QFileInfo(target).size(), qint64(0)); // incomplete: the caller's digest check fails
}

void TestRestfullApi::probeOfSilentServer()
{
    KVFakeHttpResponse silent;
    silent.hang = true;
    m_server.setResponse("/files/never", silent);
    QElapsedTimer clock;
    clock.start();
    // The second argument counts retries after the first attempt, so 2 gives three attempts. -1
    // reports that no size was found.
    QCOMPARE(KVRestfullApi::getFileTotalSize(url("/files/never"), 2), qint64(-1));
    const qint64 elapsed = clock.elapsed();
    // Three attempts, each given up only by its own 2000 ms timer. A busy machine makes this
    // longer, never shorter, so only the lower bound is checked.
    QVERIFY2(elapsed >= 3 * 2000 - 20, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    // The server runs on this thread: under load it may read the last attempt's request only
    // after the probe gave up on it. A fourth attempt would have been sent 2 s before the end.
    QVERIFY(m_server.waitForRequests(3));
    // Leaves time for an unwanted fourth request to show up before the exact count is checked.
    QTest::qWait(300);
    QCOMPARE(m_server.requestCount(), 3);
    for (const KVFakeHttpRequest& r : m_server.requests())
        QCOMPARE(r.method, QByteArray("HEAD"));
}

void TestRestfullApi::selfSignedCertificateRefused()
{
    QVERIFY2(QSslSocket::supportsSsl(), "Qt finds no TLS library (libssl)");
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    QVERIFY2(!openssl.isEmpty(), "openssl is needed to make the test certificate");
    const QString keyFile = m_dir.filePath(QStringLiteral("key.pem"));
    const QString certFile = m_dir.filePath(QStringLiteral("cert.pem"));
    QProcess make;
    // -nodes leaves the key without a passphrase, so QSslKey can read it directly, and -subj
    // supplies the name that openssl would otherwise ask for interactively.
    make.start(openssl,
        { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyFile, "-out", certFile, "-days", "1",
            "-subj", "/CN=127.0.0.1" });
    QVERIFY(make.waitForFinished(30000));
    QCOMPARE(make.exitCode(), 0);

    SelfSignedServer server;
    QFile c(certFile), k(keyFile);
    QVERIFY(c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
    server.certificate = QSslCertificate(&c, QSsl::Pem);
    server.key = QSslKey(&k, QSsl::Rsa, QSsl::Pem);
    QVERIFY(!server.certificate.isNull() && !server.key.isNull());
    // Port 0 lets the system choose a free port, which serverPort() then reports for the URL.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));

    KVRestfullApi api;
    api.requestNormal(QStringLiteral("POST"),
        QStringLiteral("https://127.0.0.1:%1/kvportal/suggests").arg(server.serverPort()), QByteArray("{}"));
    QSignalSpy result(&api, &KVRestfullApi::sigApiFinshed);
    runToEnd(api);
    QCOMPARE(result.at(0).at(0).toString(), QString());
    QVERIFY(!result.at(0).at(1).toString().isEmpty());
    QCOMPARE(server.requests, 0); // nothing was sent over a connection whose certificate failed
}

KV_TEST_MAIN(TestRestfullApi)
#include "tst_restfullapi.moc"
