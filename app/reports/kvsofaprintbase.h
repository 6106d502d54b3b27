#pragma once

#include <QDateTime>
#include <QObject>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

/**
 * Common base of the template prints: chooses the printer and paper, then prints a list of HTML
 * pieces as one job, each piece on a sheet of its own. A print object lives for one print:
 * construct it, call selectPrinter once and, when that returned true, print.
 */
class KVSofaPrintBase : public QObject
{
    Q_OBJECT
public:
    explicit KVSofaPrintBase(QObject *parent = nullptr);
    ~KVSofaPrintBase() override;

    /**
     * Prepares a printer (the named one when installed, the orientation, the margins in
     * millimetres unless all four are zero, the page size) and runs the printer dialog. On
     * acceptance the chosen printer's name and page size are written back and true is returned.
     */
    bool selectPrinter(QString &printerName, QPageSize &pageSize, QWidget *parent, double leftMm, double topMm,
                       double rightMm, double bottomMm, bool landscape);

    /**
     * Prints the pieces as one job, each starting on a fresh sheet. Returns true when the print
     * system took at least one page; false without a ready printer, without pieces, or when the
     * painter could not be started.
     */
    bool printHtmlPages(const QStringList &htmls, bool firstPageOnly);

    /** Every line break becomes "<br>", then every space "&nbsp;", so the print keeps the spacing. */
    static QString textToHtml(const QString &text);
    /** A user text for a template: markup escaped first, then textToHtml. */
    static QString escapedTextToHtml(const QString &text);

    /** The template under the program folder (such as "templates/print/order.html"), as UTF-8;
     *  empty when it cannot be read. */
    static QString readTemplate(const QString &relativePath);
    /** folder + now as "yyyyMMddhhmmss" + ".pdf"; a taken name gets "-2", "-3", ... before ".pdf". */
    static QString uniquePdfPath(const QString &folder, const QDateTime &now);

    /**
     * Keeps a PDF copy of the sheets in folder (made when missing) under uniquePdfPath, on the
     * printer's page size, with a page break after each sheet but the last so that every sheet
     * keeps a page of its own. pdfPath is the copy's path; false when it could not be written.
     */
    bool writePdfCopy(const QString &folder, const QStringList &sheets, QString &pdfPath) const;

    bool isPrinterReady() const { return m_printerReady && m_printer; }
    QPrinter *printer() const { return m_printer; }

    /**
     * For tests, where no print system exists: when set, an accepted printer dialog leaves the
     * printer writing a PDF file at this path instead. Empty restores real printing.
     */
    static void setTestPdfOutput(const QString &pdfFile);
    static QString testPdfOutput();

private:
    bool m_printerReady = false;
    QPrinter *m_printer = nullptr;
    QString m_printerName;
    QPageSize m_pageSize;
};
