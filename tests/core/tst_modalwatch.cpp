#include "kvtest.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

// The helpers that hand a modal dialog to a test: a dialog left open ends its test function
// within seconds instead of waiting for Qt Test's time-out.
class TestModalWatch : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { KVTest::setModalFailureHandler(nullptr); }

    void dialogLeftOpenFailsWithinSeconds()
    {
        QStringList failures;
        KVTest::setModalFailureHandler([&failures](const QString &message) { failures << message; });
        KVMessageRecorder boxes;
        KVMessage::warning(nullptr, QStringLiteral("tip"), QStringLiteral("asked before"));
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("left open"));
        bool handed = false;
        KVTest::onNextModal([&handed](QWidget *) { handed = true; });
        QElapsedTimer clock;
        clock.start();
        dialog.exec();
        QVERIFY(handed);
        QVERIFY(!dialog.isVisible());
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().startsWith(QStringLiteral("modal dialog QDialog \"left open\" was still open")),
                 qPrintable(failures.first()));
        QVERIFY2(failures.first().endsWith(QStringLiteral("message boxes recorded: tip: asked before")),
                 qPrintable(failures.first()));
    }

    // A handler stuck in a dialog of its own that nobody answers: both close, the top one first.
    void stuckHandlerFailsToo()
    {
        QStringList failures;
        KVTest::setModalFailureHandler([&failures](const QString &message) { failures << message; });
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("outer"));
        QDialog inner;
        inner.setWindowTitle(QStringLiteral("inner"));
        KVTest::onNextModal([&inner](QWidget *) { inner.exec(); });
        dialog.exec();
        QVERIFY(!inner.isVisible());
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().contains(QStringLiteral("modal dialog QDialog \"outer\" was still open 20 s after the test was handed it; "
                                                                 "modal dialogs open over it (top first): QDialog \"inner\";")),
                 qPrintable(failures.first()));
    }

    // Closed by the handler and opened again by the test, the dialog is no longer watched.
    void dialogOpenedAgainIsNotFailed()
    {
        QStringList failures;
        KVTest::setModalFailureHandler([&failures](const QString &message) { failures << message; });
        QDialog dialog;
        // Closed just after the handler, as a handler that leaves the closing to the event loop.
        KVTest::onNextModal([](QWidget *w) { QTimer::singleShot(0, w, [w] { static_cast<QDialog *>(w)->reject(); }); });
        dialog.exec();
        QTimer::singleShot(6500, &dialog, &QDialog::accept);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    void describeNamesTheDialog()
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("dlgReturn"));
        dialog.setWindowTitle(QStringLiteral("退货"));
        QCOMPARE(KVTest::describe(&dialog), QStringLiteral("QDialog dlgReturn \"退货\""));
        QCOMPARE(KVTest::describe(nullptr), QStringLiteral("(none)"));
    }
};

KV_TEST_MAIN(TestModalWatch)
#include "tst_modalwatch.moc"
