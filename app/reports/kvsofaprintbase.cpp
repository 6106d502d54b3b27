/*
 * Sets up a QPrinter through a dialog and then renders HTML pieces on it, with helpers that load
 * templates, escape text and keep PDF copies. selectPrinter creates the printer that
 * printHtmlPages and writePdfCopy work on, so it has to run first. A file-wide path can redirect
 * accepted prints into a PDF.
 */
#include "kvsofaprintbase.h"

#include "kvclock.h"
#include "kvglobal.h"
#include "kvsofaprintdialog.h"
#include "qkvprinttextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace {
// Shared by all print objects in the process, so it stays in force until it is set to empty again.
QString g_testPdfOutput;
}

KVSofaPrintBase::KVSofaPrintBase(QObject *parent)
    : QObject(parent)
    , m_pageSize(QPageSize::A4)
{
}

KVSofaPrintBase::~KVSofaPrintBase()
{
    // QPrinter is not a QObject, so no parent would delete it.
    delete m_printer;
}

bool KVSofaPrintBase::selectPrinter(QString &printerName, QPageSize &pageSize, QWidget *parent, double leftMm,
                                    double topMm, double rightMm, double bottomMm, bool landscape)
{
    // Set again only at the very end, so a cancelled dialog leaves the object not ready even if an
    // earlier call succeeded.
    m_printerReady = false;
    delete m_printer;
    m_printer = new QPrinter(QPrinter::ScreenResolution);
    m_printerName.clear();
    m_pageSize = pageSize;

    if (!printerName.isEmpty() && QPrinterInfo::availablePrinterNames().contains(printerName, Qt::CaseSensitive))
        m_printer->setPrinterName(printerName);
    if (landscape)
        m_printer->setPageOrientation(QPageLayout::Landscape);
    const double limit = 1e-12;
    // Four zeros keep the printer's own margins. One nonzero value applies all four, so 0, 0, 5, 0
    // sets real zero margins on the other sides.
    if (std::fabs(leftMm) > limit || std::fabs(topMm) > limit || std::fabs(rightMm) > limit
        || std::fabs(bottomMm) > limit)
        m_printer->setPageMargins(QMarginsF(leftMm, topMm, rightMm, bottomMm), QPageLayout::Millimeter);
    m_printer->setPageSize(pageSize);

    KVSofaPrintDialog dialog(m_printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    // A PDF file is no printer to remember: the saved printer stays the one offered next time.
    if (m_printer->outputFormat() == QPrinter::NativeFormat) {
        m_printerName = m_printer->printerName();
        printerName = m_printerName;
    }
    if (!g_testPdfOutput.isEmpty()) {
        // Switching the output format resets the page set-up; keep the one the dialog left.
        const QPageLayout layout = m_printer->pageLayout();
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(g_testPdfOutput);
        m_printer->setPageLayout(layout);
    }
    // Read back from the printer because the page setup reached from the dialog may have changed
    // the size asked for.
    m_pageSize = m_printer->pageLayout().pageSize();
    pageSize = m_pageSize;
    m_printerReady = true;
    return true;
}

bool KVSofaPrintBase::printHtmlPages(const QStringList &htmls, bool firstPageOnly)
{
    if (!isPrinterReady() || htmls.isEmpty())
        return false;
    QKVPrintTextDocument doc;
    doc.setDocumentMargin(0);
    // Passed by address to each print call, so a painter set by one piece is there for the next.
    // If none was started, deleting the null pointer does nothing.
    QPainter *painter = nullptr;
    bool printed = false;
    for (const QString &html : htmls) {
        doc.setHtml(html);
        if (doc.print(m_printer, &painter, 1.5, 0, 1.5, 0, false, firstPageOnly))
            printed = true;
    }
    // Deleting the painter ends the job.
    delete painter;
    return printed;
}

QString KVSofaPrintBase::textToHtml(const QString &text)
{
    QString html = text;
    // Must precede the single "\n" replacement, or a stray "\r" would stay before each break. "a
    // b\r\nc" becomes "a&nbsp;b<br>c". Spaces inside tags are replaced too, so the text should
    // hold no tags with attributes.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    html.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    return html;
}

QString KVSofaPrintBase::escapedTextToHtml(const QString &text)
{
    // Escaping afterwards would turn the inserted breaks into visible text.
    return textToHtml(text.toHtmlEscaped());
}

QString KVSofaPrintBase::readTemplate(const QString &relativePath)
{
    // The two parts are joined without adding a separator.
    QFile file(KVGlobal::getAppPath() + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString KVSofaPrintBase::uniquePdfPath(const QString &folder, const QDateTime &now)
{
    QString base = folder;
    // An empty folder gets no slash, which keeps the path relative instead of pointing at the
    // root.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    base += now.toString(QStringLiteral("yyyyMMddhhmmss"));
    QString path = base + QStringLiteral(".pdf");
    // The name is only probed, not reserved: until a file is written, a second call within the
    // same second gives the same path.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("-%1.pdf").arg(n);
    return path;
}

bool KVSofaPrintBase::writePdfCopy(const QString &folder, const QStringList &sheets, QString &pdfPath) const
{
    QDir().mkpath(folder);
    // Filled in before writing, so the caller has the path even when false is returned.
    pdfPath = uniquePdfPath(folder, KVClock::currentDateTime());
    QStringList pages;
    for (int i = 0; i < sheets.size(); ++i) {
        QString sheet = sheets.at(i);
        // Of three sheets, the first two get a break; one after the third would add an empty page.
        if (i + 1 < sheets.size())
            sheet += QStringLiteral("<p style=\"page-break-after:always;margin:0px;font-size:1pt;\">&nbsp;</p>");
        pages << sheet;
    }
    return KVGlobal::PrintHtmlstoPdf(pdfPath, m_printer->pageLayout().pageSize(), pages);
}

void KVSofaPrintBase::setTestPdfOutput(const QString &pdfFile)
{
    g_testPdfOutput = pdfFile;
}

QString KVSofaPrintBase::testPdfOutput()
{
    return g_testPdfOutput;
}
