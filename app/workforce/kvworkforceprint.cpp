#include "kvworkforceprint.h"

#include "kvglobal.h"

#include <QPrinter>
#include <QTextDocument>

namespace {
QString& pdfOutput()
{
    static QString file;
    return file;
}
} // namespace

namespace KVWorkforcePrint {

void printHtml(QWidget* parent, const QString& html, bool landscape)
{
    if (pdfOutput().isEmpty()) {
        KVGlobal::PrintHtml(parent, html, landscape);
        return;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfOutput());
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&printer);
}

void setPdfOutput(const QString& pdfFile) { pdfOutput() = pdfFile; }

QString escaped(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

} // namespace KVWorkforcePrint
