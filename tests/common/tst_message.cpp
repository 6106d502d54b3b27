/*
 * Shows a real message box through KVMessage::show() and checks that its text is treated as plain
 * text unless the request asks for rich text. A timer callback inspects the open box, keeps what
 * it saw in local variables and closes it; the test compares them afterwards.
 */
#include "kvmessage.h"
#include "kvtest.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimer>

class TestMessage : public QObject
{
    Q_OBJECT
private slots:
    void realBoxShowsPlainText_data();
    void realBoxShowsPlainText();
};

void TestMessage::realBoxShowsPlainText_data()
{
    QTest::addColumn<bool>("askRich");
    QTest::addColumn<int>("expected");
    QTest::newRow("default") << false << int(Qt::PlainText);
    QTest::newRow("asked for rich text") << true << int(Qt::RichText);
}

void TestMessage::realBoxShowsPlainText()
{
    QFETCH(bool, askRich);
    QFETCH(int, expected);
    // A customer name as someone typed it, with markup and a link.
    const QString name = QStringLiteral("<a href=\"http://x.example/\"><b>客户</b></a>");
    // -1 is no Qt::TextFormat value, so a box that was not seen fails the comparison.
    int format = -1;
    QString shown;
    // Queued before show(), which blocks until the box is closed. The callback runs in the box's
    // own event loop, and without its done() the test would hang.
    QTimer::singleShot(0, [&format, &shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        format = int(box->textFormat());
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->objectName() == QLatin1String("qt_msgbox_label"))
                shown = label->text();
        }
        box->done(QMessageBox::Ok);
    });
    KVMessageRequest request;
    request.icon = QMessageBox::Warning;
    request.title = QStringLiteral("tip");
    request.text = name;
    if (askRich)
        request.format = Qt::RichText;
    QCOMPARE(KVMessage::show(request), QMessageBox::Ok);
    QCOMPARE(format, expected);
    QCOMPARE(shown, name);
    if (!askRich)
        QCOMPARE(KVMessageRequest().format, Qt::PlainText);
}

KV_TEST_MAIN(TestMessage)
#include "tst_message.moc"
