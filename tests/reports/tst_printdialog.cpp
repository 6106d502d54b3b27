#include "kvsofaprintdialog.h"
#include "kvtest.h"
#include "kvtestfiledialog.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QPushButton>

namespace {
QComboBox *printers(QDialog &dialog)
{
    return dialog.findChild<QComboBox *>(QStringLiteral("cmbPrinters"));
}

void click(QDialog &dialog, const char *button)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}
} // namespace

class TestPrintDialog : public QObject
{
    Q_OBJECT
private slots:
    void stateText_data();
    void stateText();
    void buttons_data();
    void buttons();
    void listsInstalledPrinters();
    void pdfFileTarget();
    void pageSetup();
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
    // Without a printer installed Print asks for the PDF file to print into.
    KVTestFileDialogAnswer answer(KVTest::appDir() + QStringLiteral("buttons.pdf"));
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton); });
    QCOMPARE(dialog.exec(), result);
}

void TestPrintDialog::listsInstalledPrinters()
{
    QPrinter printer;
    printer.setPrinterName("no such printer");
    KVSofaPrintDialog dialog(&printer);
    auto *combo = printers(dialog);
    auto *state = dialog.findChild<QLabel *>("lblPrintState");
    const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
    // The installed printers, then the PDF file.
    QCOMPARE(combo->count(), installed.size() + 1);
    QCOMPARE(combo->itemText(combo->count() - 1), QStringLiteral("PDF file"));
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(state->text().startsWith("state:"));
    if (installed.isEmpty()) {
        // Without a print system the PDF file is the one target, and Print still offers it.
        QVERIFY(dialog.pdfTargetChosen());
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
        return;
    }
    // A saved name that is no longer installed leaves the first printer chosen.
    QCOMPARE(printer.printerName(), installed.first().printerName());
}

void TestPrintDialog::pdfFileTarget()
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A5));
    KVSofaPrintDialog dialog(&printer);
    QComboBox *combo = printers(dialog);
    combo->setCurrentIndex(combo->count() - 1);
    QVERIFY(dialog.pdfTargetChosen());
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5); // the caller's paper stays
    KVMessageRecorder boxes;

    // Cancelling the file name keeps the printer dialog open.
    {
        KVTestFileDialogAnswer cancel { QString() };
        QTimer::singleShot(0, &dialog, [&] { click(dialog, "btnPrint"); });
        QTimer::singleShot(3000, &dialog, [&] {
            if (dialog.isVisible())
                click(dialog, "btnCancel");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(cancel.seen());
    }

    // A file that exists is replaced only when the user says so.
    const QString file = KVTest::appDir() + QStringLiteral("chosen.pdf");
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    boxes.answerNext(QMessageBox::Yes);
    KVTestFileDialogAnswer answer(file);
    QTimer::singleShot(0, &dialog, [&] { click(dialog, "btnPrint"); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(answer.seen());
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("exists already")));
    QCOMPARE(printer.outputFileName(), file);
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);

    // Back to a printer, when one is installed, prints natively again.
    if (combo->count() > 1) {
        combo->setCurrentIndex(0);
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
    }
}

void TestPrintDialog::pageSetup()
{
    // Page Settings opens the page setup of the chosen target.
    QPrinter printer(QPrinter::ScreenResolution);
    KVSofaPrintDialog dialog(&printer);
    printers(dialog)->setCurrentIndex(printers(dialog)->count() - 1);
    QPrinter *edited = nullptr;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *setup = qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget())) {
            poll.stop();
            seen = true;
            edited = setup->printer();
            setup->reject();
        }
    });
    poll.start(20);
    QTimer::singleShot(5000, &poll, [&] {
        // Fails below instead of hanging when no page setup comes up.
        if (auto *modal = QApplication::activeModalWidget())
            static_cast<QDialog *>(modal)->reject();
    });
    QTest::ignoreMessage(QtWarningMsg, "QPageSetupDialog: Cannot be used on non-native printers");
    click(dialog, "btnPageSettings");
    QVERIFY2(seen, "no page setup dialog came up");
    QCOMPARE(edited, &printer);

    // Without a printer the button says why nothing opens.
    KVMessageRecorder boxes;
    KVSofaPrintDialog none(nullptr);
    click(none, "btnPageSettings");
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("there is no printer to set up."));
}

KV_TEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
