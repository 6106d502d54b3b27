#include "kvsofaprintdialog.h"
#include "kvtest.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>

class TestPrintDialog : public QObject
{
    Q_OBJECT
private slots:
    void stateText_data();
    void stateText();
    void buttons_data();
    void buttons();
    void listsInstalledPrinters();
};

void TestPrintDialog::stateText_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("idle") << int(QPrinter::Idle) << "state:Idle";
    QTest::newRow("active") << int(QPrinter::Active) << "state:Active";
    QTest::newRow("aborted") << int(QPrinter::Aborted) << "state:Aborted";
    QTest::newRow("error") << int(QPrinter::Error) << "state:Error";
    QTest::newRow("unknown") << 42 << "state:";
}

void TestPrintDialog::stateText()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QCOMPARE(KVSofaPrintDialog::stateText(QPrinter::PrinterState(state)), text);
}

void TestPrintDialog::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("print accepts") << "btnPrint" << int(QDialog::Accepted);
    QTest::newRow("cancel rejects") << "btnCancel" << int(QDialog::Rejected);
}

void TestPrintDialog::buttons()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    QPrinter printer;
    KVSofaPrintDialog dialog(&printer);
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton); });
    QCOMPARE(dialog.exec(), result);
}

void TestPrintDialog::listsInstalledPrinters()
{
    QPrinter printer;
    printer.setPrinterName("no such printer");
    KVSofaPrintDialog dialog(&printer);
    auto *combo = dialog.findChild<QComboBox *>("cmbPrinters");
    auto *state = dialog.findChild<QLabel *>("lblPrintState");
    const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
    QCOMPARE(combo->count(), installed.size());
    if (installed.isEmpty()) {
        // Without a print system the list and the state stay empty; Print still accepts.
        QVERIFY(state->text().isEmpty());
        return;
    }
    // A saved name that is no longer installed leaves the first printer chosen.
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(printer.printerName(), installed.first().printerName());
    QVERIFY(state->text().startsWith("state:"));
}

KV_TEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
