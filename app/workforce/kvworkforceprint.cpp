/*
 * Turns HTML into a text document, removes the page break behind its last content and sends it to
 * a printer or a PDF file. printHtml drives the steps, and setPdfOutput chooses the target for the
 * calls that follow. The chosen file name is kept for the whole process.
 */
#include "kvworkforceprint.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {
// A static inside a function is created on first use, so setPdfOutput can be called at any time
// before printing.
QString& pdfOutput()
{
    static QString file;
    return file;
}

bool isBlank(const QTextBlock& block)
{
    return block.text().remove(QChar::Nbsp).trimmed().isEmpty();
}
} // namespace

namespace KVWorkforcePrint {

void dropTrailingPageBreak(QTextDocument& doc)
{
    // The statements break the page after each one; behind the last that would leave a page
    // holding only the blank paragraphs that follow it.
    QTextBlock block = doc.lastBlock();
    // A blank cell of a table ends the search, because the table itself is content.
    while (block.isValid() && isBlank(block) && !QTextCursor(block).currentTable())
        block = block.previous();
    if (!block.isValid())
        return;
    if (const QTextTable* table = QTextCursor(block).currentTable()) {
        QTextFrame* outer = const_cast<QTextTable*>(table);
        // For nested tables the break sits on the outermost one, the frame directly below the
        // root.
        while (outer->parentFrame() && outer->parentFrame() != doc.rootFrame())
            outer = outer->parentFrame();
        QTextFrameFormat format = outer->frameFormat();
        // Clearing one bit keeps a break before the content, if there is one.
        format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysAfter);
        outer->setFrameFormat(format);
    } else {
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysAfter);
        QTextCursor(block).setBlockFormat(format);
    }
    const QTextBlock blank = block.next();
    if (!blank.isValid())
        return;
    // The blank paragraphs merge into one, which is then cleared of a break of its own.
    QTextCursor tail(blank);
    tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    tail.removeSelectedText();
    QTextBlockFormat format = tail.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    tail.setBlockFormat(format);
}

void printHtml(QWidget* parent, const QString& html, bool landscape)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (pdfOutput().isEmpty()) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return;
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfOutput());
    }
    QTextDocument doc;
    doc.setHtml(html);
    dropTrailingPageBreak(doc);
    doc.print(&printer);
}

void setPdfOutput(const QString& pdfFile) { pdfOutput() = pdfFile; }

QString escaped(const QString& text)
{
    // Escaping comes first; the other way round the inserted break tags would be printed as text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

} // namespace KVWorkforcePrint
