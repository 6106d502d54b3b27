/*
 * Checks the local port through which a running program hears that another copy was started or
 * wants it to close. A test takes a port from freePort(), lets one KVSingleRunObject listen with
 * AppRun(), connects with a second object or a bare socket, and counts newInstance and closeApp.
 * AppRun() returns false on success, whereas testAppRun() and testAppClose() return true when they
 * reached a listener. Both ends share one thread, so the listener's signals need the event loop
 * that QTRY_COMPARE and qWait run.
 */
#include "kvsinglerunobject.h"
#include "kvtest.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

class TestSingleRun : public QObject {
    Q_OBJECT
private slots:
    void listenAndHearRun();
    void closeWord_data();
    void closeWord();
    void nobodyListening();
    void secondListenerOnSamePortFails();
    void listensOnLoopbackOnly();

private:
    static int freePort();
};

// The system picks the port, and the probe releases it on return so that the caller can listen
// there. 0 means that no port was found.
int TestSingleRun::freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

void TestSingleRun::listenAndHearRun()
{
    const int port = freePort();
    KVSingleRunObject guard;
    QVERIFY(!guard.testAppRun(port));
    QCOMPARE(guard.AppRun(port), false); // false means listening
    QSignalSpy instance(&guard, &KVSingleRunObject::newInstance);
    QSignalSpy close(&guard, &KVSingleRunObject::closeApp);

    KVSingleRunObject second;
    QVERIFY(second.testAppRun(port));
    QTRY_COMPARE(instance.count(), 1);
    // Gives a wrong closeApp time to arrive, since a count of 0 proves little at once.
    QTest::qWait(50);
    QCOMPARE(close.count(), 0);
}

// Only the exact bytes "close" count; a trailing newline or capitals make it a different word.
void TestSingleRun::closeWord_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<bool>("closes");
    QTest::newRow("close") << QByteArray("close") << true;
    QTest::newRow("run") << QByteArray("run") << false;
    QTest::newRow("close with a newline") << QByteArray("close\n") << false;
    QTest::newRow("CLOSE") << QByteArray("CLOSE") << false;
    QTest::newRow("nothing sent") << QByteArray() << false;
}

void TestSingleRun::closeWord()
{
    QFETCH(QByteArray, word);
    QFETCH(bool, closes);
    const int port = freePort();
    KVSingleRunObject listener;
    QCOMPARE(listener.AppRun(port), false);
    QSignalSpy instance(&listener, &KVSingleRunObject::newInstance);
    QSignalSpy close(&listener, &KVSingleRunObject::closeApp);

    // testAppClose() sends just the one word, so the other rows write through a bare socket.
    if (word == "close") {
        KVSingleRunObject sender;
        QVERIFY(sender.testAppClose(port));
    } else {
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(peer.waitForConnected(1000));
        if (!word.isEmpty()) {
            peer.write(word);
            QVERIFY(peer.waitForBytesWritten(1000));
        }
        // Waits while peer is still open, since it is destroyed at the end of this block. The
        // connection itself raises newInstance, even when nothing is sent.
        QTRY_COMPARE(instance.count(), 1);
    }
    QTRY_COMPARE(instance.count(), 1);
    QTest::qWait(50);
    QCOMPARE(close.count(), closes ? 1 : 0);
}

void TestSingleRun::nobodyListening()
{
    const int port = freePort();
    KVSingleRunObject object;
    QVERIFY(!object.testAppRun(port));
    QVERIFY(!object.testAppClose(port));
}

void TestSingleRun::secondListenerOnSamePortFails()
{
    const int port = freePort();
    KVSingleRunObject first;
    QCOMPARE(first.AppRun(port), false);
    KVSingleRunObject second;
    QCOMPARE(second.AppRun(port), true);
    // The first one still hears.
    QSignalSpy instance(&first, &KVSingleRunObject::newInstance);
    // An object that failed to listen can still act as a client.
    QVERIFY(second.testAppRun(port));
    QTRY_COMPARE(instance.count(), 1);
}

void TestSingleRun::listensOnLoopbackOnly()
{
    const int port = freePort();
    KVSingleRunObject guard;
    QCOMPARE(guard.AppRun(port), false);
    QHostAddress outside;
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress& a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            outside = a;
    }
    // Without another address, 127.0.0.2 stands for one: Linux routes all of 127/8 to the
    // loopback device, and a socket bound to 127.0.0.1 alone does not answer there.
    if (outside.isNull())
        outside = QHostAddress(QStringLiteral("127.0.0.2"));
    QTcpSocket peer;
    peer.connectToHost(outside, quint16(port));
    QVERIFY(!peer.waitForConnected(1000));
}

KV_TEST_MAIN(TestSingleRun)
#include "tst_singlerun.moc"
