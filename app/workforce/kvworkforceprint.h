#pragma once

#include <QString>

class QTextDocument;
class QWidget;

/**
 * Prints the statements and receipts of this area: HTML through the print dialog. Tests send
 * the same document to a PDF file instead (the machines that run them have no printer).
 */
namespace KVWorkforcePrint {
void printHtml(QWidget* parent, const QString& html, bool landscape);
/** From now on printHtml writes to this PDF file, without a dialog; empty to print again. */
void setPdfOutput(const QString& pdfFile);
/** Takes the page break after the last content away, so that no blank page ends the print. */
void dropTrailingPageBreak(QTextDocument& doc);
/** Text for a template: markup shows as typed, line breaks stay. */
QString escaped(const QString& text);
} // namespace KVWorkforcePrint
