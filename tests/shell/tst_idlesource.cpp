// The idle lock's two sources: the X server's idle time (input to any program of the display)
// and, where there is no such server, the application's own input events.
#include "kvidlesource.h"
#include "kvtest.h"

#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

// After the Qt headers: Xlib defines names that collide with Qt's.
#include <X11/Xlib.h>

class TestIdleSource : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void x11CountsInputToOtherPrograms();
    void x11MissingDisplay();
    void offscreenKeepsInputFilter();

private:
    QProcess m_xvfb;
    QByteArray m_display;
};

void TestIdleSource::initTestCase()
{
    // A virtual display of our own, on a number the server picks free and reports.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QVERIFY2(!xvfb.isEmpty(), "Xvfb is needed (Debian: xvfb)");
    m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb.start(xvfb, { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("640x480x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    QVERIFY2(m_xvfb.waitForStarted(10000), qPrintable(m_xvfb.errorString()));
    QByteArray number;
    QDeadlineTimer deadline(30000);
    while (!number.endsWith('\n') && !deadline.hasExpired() && m_xvfb.state() == QProcess::Running) {
        m_xvfb.waitForReadyRead(200);
        number += m_xvfb.readAllStandardOutput();
    }
    QVERIFY2(number.endsWith('\n'), qPrintable(QStringLiteral("Xvfb reported no display: %1")
                                                    .arg(QString::fromLocal8Bit(m_xvfb.readAllStandardError()))));
    m_display = ':' + number.trimmed();
}

void TestIdleSource::cleanupTestCase()
{
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(10000))
            m_xvfb.kill();
    }
}

void TestIdleSource::x11CountsInputToOtherPrograms()
{
    std::unique_ptr<KVX11IdleSource> source = KVX11IdleSource::open(m_display);
    QVERIFY2(source, qPrintable("no idle time from display " + m_display));
    // Nobody else uses this display: the idle time only grows.
    qint64 first = -1;
    QVERIFY(source->idleMilliseconds(first));
    QTest::qWait(400);
    qint64 later = -1;
    QVERIFY(source->idleMilliseconds(later));
    QVERIFY2(later >= first + 300, qPrintable(QStringLiteral("%1 then %2").arg(first).arg(later)));

    // Another program moves the pointer: the user is back, though davenko saw nothing.
    Display *other = XOpenDisplay(m_display.constData());
    QVERIFY(other);
    XWarpPointer(other, 0, DefaultRootWindow(other), 0, 0, 0, 0, 100, 100);
    XSync(other, False);
    XCloseDisplay(other);
    qint64 afterInput = -1;
    QVERIFY(source->idleMilliseconds(afterInput));
    QVERIFY2(afterInput < later, qPrintable(QStringLiteral("%1 after input, %2 before").arg(afterInput).arg(later)));
}

void TestIdleSource::x11MissingDisplay()
{
    QVERIFY(!KVX11IdleSource::open(QByteArrayLiteral(":65000")));
}

void TestIdleSource::offscreenKeepsInputFilter()
{
    // Without an X server the application's own input is all there is to count.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    KVIdleSource *source = KVIdleSource::current();
    QVERIFY(dynamic_cast<KVInputIdleSource *>(source));
    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::qWait(300);
    qint64 before = -1;
    QVERIFY(source->idleMilliseconds(before));
    QVERIFY(before >= 300);
    QTest::keyClick(&edit, Qt::Key_A);
    qint64 after = -1;
    QVERIFY(source->idleMilliseconds(after));
    QVERIFY2(after < before, qPrintable(QStringLiteral("%1 after a key, %2 before").arg(after).arg(before)));
}

KV_TEST_MAIN(TestIdleSource)
#include "tst_idlesource.moc"
