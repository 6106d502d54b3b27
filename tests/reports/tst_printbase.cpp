#include "kvorderstest.h"
#include "kvsofaprintbase.h"
#include "kvtest.h"
#include "kvtestfiledialog.h"
#include "qkvprinttextdocument.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {
// Accepts or cancels the printer dialog that selectPrinter runs.
void answerPrintDialog(bool accept)
{
    KVOrdersTest::onNextModal([accept](QWidget *w) {
        auto *button = w->findChild<QPushButton *>(accept ? "btnPrint" : "btnCancel");
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
    });
}

QString pdfTool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

int pdfPages(const QString &pdf)
{
    QProcess proc;
    proc.start(pdfTool("pdfinfo"), { pdf });
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return -1;
    for (const QString &line : QString::fromUtf8(proc.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

QString pdfText(const QString &pdf)
{
    QProcess proc;
    proc.start(pdfTool("pdftotext"), { "-layout", pdf, "-" });
    if (!proc.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(proc.readAllStandardOutput());
}

QString longPiece(const QString &word, int lines)
{
    QString html;
    for (int i = 0; i < lines; ++i)
        html += QStringLiteral("<p>%1 line %2</p>").arg(word).arg(i);
    return html;
}
} // namespace

class TestPrintBase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void textToHtml_data();
    void textToHtml();
    void cancelledDialogLeavesNoPrinter();
    void marginsAndPageSize_data();
    void marginsAndPageSize();
    void piecesFormOneJob_data();
    void piecesFormOneJob();
    void refusedPrintReportsFalse();
    void sharedPainterStartsNewPages();
    void uniquePdfPath();
    void readTemplate();
};

void TestPrintBase::initTestCase()
{
    QVERIFY2(!pdfTool("pdftotext").isEmpty() && !pdfTool("pdfinfo").isEmpty(),
             "pdftotext and pdfinfo (Debian poppler-utils) are needed to read the prints back");
}

void TestPrintBase::cleanup()
{
    KVSofaPrintBase::setTestPdfOutput(QString());
}

void TestPrintBase::textToHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "abc" << "abc" << "abc";
    QTest::newRow("leading and repeated spaces") << "  a  b" << "&nbsp;&nbsp;a&nbsp;&nbsp;b"
                                                 << "&nbsp;&nbsp;a&nbsp;&nbsp;b";
    QTest::newRow("line breaks") << "a\nb\r\nc" << "a<br>b<br>c" << "a<br>b<br>c";
    QTest::newRow("markup") << "<b>x & y</b>" << "<b>x&nbsp;&&nbsp;y</b>"
                            << "&lt;b&gt;x&nbsp;&amp;&nbsp;y&lt;/b&gt;";
}

void TestPrintBase::textToHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(QString, escaped);
    QCOMPARE(KVSofaPrintBase::textToHtml(text), html);
    QCOMPARE(KVSofaPrintBase::escapedTextToHtml(text), escaped);
}

void TestPrintBase::cancelledDialogLeavesNoPrinter()
{
    KVSofaPrintBase print;
    QString name = "Some Printer";
    QPageSize size(QPageSize::A5);
    answerPrintDialog(false);
    QVERIFY(!print.selectPrinter(name, size, nullptr, 1, 1, 1, 1, false));
    QCOMPARE(name, QString("Some Printer"));
    QCOMPARE(size.id(), QPageSize::A5);
    QVERIFY(!print.isPrinterReady());
    QVERIFY(!print.printHtmlPages({ "<p>x</p>" }, true));
}

void TestPrintBase::marginsAndPageSize_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("ownMargins");
    QTest::newRow("all zero keeps the printer's own") << 0.0 << 0.0 << false << true;
    QTest::newRow("one of 1 mm sets all four") << 1.0 << 0.0 << true << false;
}

void TestPrintBase::marginsAndPageSize()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(bool, landscape);
    QFETCH(bool, ownMargins);
    const QMarginsF own = QPrinter(QPrinter::ScreenResolution).pageLayout().margins(QPageLayout::Millimeter);

    KVSofaPrintBase print;
    // A name differing from an installed printer only in case must not be taken.
    QString name = "NO SUCH printer";
    QPageSize size(QPageSize::A5);
    answerPrintDialog(true);
    // Without an installed printer the chooser offers the PDF file, whose name Print asks.
    KVTestFileDialogAnswer pdfName(KVTest::appDir() + "margins.pdf");
    QVERIFY(print.selectPrinter(name, size, nullptr, left, top, 0, 0, landscape));
    QVERIFY(print.isPrinterReady());
    QVERIFY(print.printer()->printerName() != "NO SUCH printer");
    if (print.printer()->outputFormat() == QPrinter::NativeFormat)
        QCOMPARE(name, print.printer()->printerName());
    else
        QCOMPARE(name, QString("NO SUCH printer")); // a PDF file leaves the saved printer as it was
    QCOMPARE(size.id(), QPageSize::A5);
    const QPageLayout layout = print.printer()->pageLayout();
    QCOMPARE(layout.orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    if (ownMargins) {
        QCOMPARE(margins, own);
    } else {
        QCOMPARE(qRound(margins.left()), 1);
        QCOMPARE(qRound(margins.top() * 10), 0);
    }
}

void TestPrintBase::piecesFormOneJob_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<bool>("firstPageOnly");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("three pieces, three sheets")
        << QStringList { "<p>ALPHA</p>", "<p>BRAVO</p>", "<p>CHARLIE</p>" } << true << 3
        << QStringList { "ALPHA", "BRAVO", "CHARLIE" } << QStringList();
    QTest::newRow("long piece, first page only")
        << QStringList { longPiece("DELTA", 200), "<p>ECHO</p>" } << true << 2
        << QStringList { "DELTA line 0", "ECHO" } << QStringList { "DELTA line 199" };
    QTest::newRow("long piece, every page")
        << QStringList { longPiece("DELTA", 200) } << false << -2 << QStringList { "DELTA line 0", "DELTA line 199" }
        << QStringList();
}

void TestPrintBase::piecesFormOneJob()
{
    QFETCH(QStringList, pieces);
    QFETCH(bool, firstPageOnly);
    QFETCH(int, pages);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QString pdf = KVTest::appDir() + "job.pdf";
    QFile::remove(pdf);
    KVSofaPrintBase::setTestPdfOutput(pdf);

    KVSofaPrintBase print;
    QString name;
    QPageSize size(QPageSize::A4);
    answerPrintDialog(true);
    QVERIFY(print.selectPrinter(name, size, nullptr, 1, 1, 1, 1, false));
    QVERIFY(print.printHtmlPages(pieces, firstPageOnly));

    const int found = pdfPages(pdf);
    if (pages > 0)
        QCOMPARE(found, pages);
    else
        QVERIFY2(found >= -pages, qPrintable(QString::number(found)));
    const QString text = pdfText(pdf);
    for (const QString &word : present)
        QVERIFY2(text.contains(word), qPrintable(word));
    for (const QString &word : absent)
        QVERIFY2(!text.contains(word), qPrintable(word));
}

void TestPrintBase::refusedPrintReportsFalse()
{
    // A PDF in a folder that does not exist: the painter cannot start, as with a refused job.
    KVSofaPrintBase::setTestPdfOutput(KVTest::appDir() + "no/such/folder/job.pdf");
    KVSofaPrintBase print;
    QString name;
    QPageSize size(QPageSize::A4);
    answerPrintDialog(true);
    QVERIFY(print.selectPrinter(name, size, nullptr, 1, 1, 1, 1, false));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
    QVERIFY(!print.printHtmlPages({ "<p>x</p>", "<p>y</p>" }, true));
    QVERIFY(!print.printHtmlPages({}, true));
}

void TestPrintBase::sharedPainterStartsNewPages()
{
    const QString pdf = KVTest::appDir() + "shared.pdf";
    QPdfWriter writer(pdf);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter *painter = nullptr;
    QKVPrintTextDocument first;
    first.setHtml("<p>ONE</p>");
    QVERIFY(first.print(&writer, &painter, 1.5, 0, 1.5, 0, true, true));
    QVERIFY(painter);
    QPainter *const created = painter;
    QKVPrintTextDocument second;
    second.setHtml("<p>TWO</p>");
    QVERIFY(second.print(&writer, &painter, 1.5, 0, 1.5, 0, true, true));
    QCOMPARE(painter, created);
    // Zero margins on the device became 2 mm.
    QCOMPARE(qRound(writer.pageLayout().margins(QPageLayout::Millimeter).left()), 2);
    // A paginated document is left alone.
    QKVPrintTextDocument paged;
    paged.setHtml("<p>THREE</p>");
    paged.setPageSize(QSizeF(300, 400));
    QVERIFY(!paged.print(&writer, &painter, 1.5, 0, 1.5, 0, true, true));
    QVERIFY(!first.print(nullptr, &painter, 1.5, 0, 1.5, 0, true, true));
    delete painter;
    QCOMPARE(pdfPages(pdf), 2);
    const QString text = pdfText(pdf);
    QVERIFY(text.contains("ONE"));
    QVERIFY(text.contains("TWO"));
    QVERIFY(!text.contains("THREE"));
}

void TestPrintBase::uniquePdfPath()
{
    const QString folder = KVTest::appDir() + "prints";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QString first = KVSofaPrintBase::uniquePdfPath(folder, now);
    QCOMPARE(first, folder + "/20260304050607.pdf");
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = KVSofaPrintBase::uniquePdfPath(folder + "/", now);
    QCOMPARE(second, folder + "/20260304050607-2.pdf");
    QFile(second).open(QIODevice::WriteOnly);
    QCOMPARE(KVSofaPrintBase::uniquePdfPath(folder, now), folder + "/20260304050607-3.pdf");
}

void TestPrintBase::readTemplate()
{
    QDir().mkpath(KVTest::appDir() + "templates/print");
    QFile file(KVTest::appDir() + "templates/print/t.html");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QString::fromUtf8("<p>工厂 &X&</p>").toUtf8());
    file.close();
    QCOMPARE(KVSofaPrintBase::readTemplate("templates/print/t.html"), QString::fromUtf8("<p>工厂 &X&</p>"));
    QVERIFY(KVSofaPrintBase::readTemplate("templates/print/none.html").isEmpty());
}

KV_TEST_MAIN(TestPrintBase)
#include "tst_printbase.moc"
