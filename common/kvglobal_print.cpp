#include "kvglobal.h"

#include <QDir>
#include <QFile>
#include <QMarginsF>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextDocument>

namespace {
// Option-file syntax: inside double quotes a backslash escapes the next character.
QByteArray quotedOptionValue(const QString& value)
{
    QByteArray out = "\"";
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

/* The password goes into an owner-only option file that lives as long as the process: a command
 * line can be read by every user of the machine. Null when the file cannot be written. */
QTemporaryFile* writeOptionFile(const QString& password, QProcess* process)
{
    auto* file = new QTemporaryFile(QDir::tempPath() + QStringLiteral("/kvmysql-XXXXXX.cnf"), process);
    if (!file->open()) {
        delete file;
        return nullptr;
    }
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray content = "[client]\n";
    if (!password.isEmpty())
        content += "password=" + quotedOptionValue(password) + "\n";
    const bool written = file->write(content) == content.size() && file->flush();
    file->close();
    if (!written) {
        delete file;
        return nullptr;
    }
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), file,
        [file]() { file->remove(); });
    QObject::connect(process, &QProcess::errorOccurred, file, [file](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            file->remove();
    });
    return file;
}

QStringList connectionArguments(const QString& host, int port, const QString& user)
{
    return { QStringLiteral("-h"), host, QStringLiteral("-P") + QString::number(port),
        QStringLiteral("-u") + user };
}

/* Creates the process with its option file; false when the password could not be stored, in which
 * case the process is not started at all rather than run without its password. The option file is
 * the only one the program reads (--defaults-file, which must come first): the machine's and the
 * user's option files could change the character set or the account behind the program's back. */
bool prepareProcess(QProcess* process, const QString& password, QStringList& arguments)
{
    QTemporaryFile* file = writeOptionFile(password, process);
    if (!file)
        return false;
    arguments << QStringLiteral("--defaults-file=") + file->fileName()
              << QStringLiteral("--default-character-set=utf8mb4");
    return true;
}
// The printer reports no error of its own: a folder that is missing or not writable only gives a
// log line, a full disk a cut file. So the file is opened here first, and afterwards it must be a
// whole PDF, which ends with its end-of-file marker.
bool canWrite(const QString& pdfFile)
{
    QFile file(pdfFile);
    return !pdfFile.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool isWholePdf(const QString& pdfFile)
{
    QFile file(pdfFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    if (!file.read(5).startsWith("%PDF-"))
        return false;
    file.seek(file.size() - 16);
    return file.read(16).contains("%%EOF");
}
} // namespace

void KVGlobal::PrintHtml(QWidget* parent, const QString& html, bool landscape)
{
    QPrinter printer(QPrinter::ScreenResolution);
    if (landscape)
        printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&printer);
}

bool KVGlobal::PrintHtmlstoPdf(const QString& pdfFile, const QPageSize& pageSize, const QStringList& htmls)
{
    if (!canWrite(pdfFile))
        return false;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(pageSize);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setFullPage(true);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    QTextDocument doc;
    doc.setDocumentMargin(0);
    // A document with a page size prints as laid out, without an added margin and page numbers.
    doc.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    doc.setHtml(htmls.join(QString()));
    doc.print(&printer);
    return isWholePdf(pdfFile);
}

bool KVGlobal::PrintHtmltoPdf(const QString& pdfFile, const QString& html)
{
    if (!canWrite(pdfFile))
        return false;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    QTextDocument doc;
    doc.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    doc.setHtml(html);
    doc.print(&printer);
    return isWholePdf(pdfFile);
}

QProcess* KVGlobal::backupMysqlDatabase(const QString& dumpProgram, const QString& host, int port,
    const QString& database, const QString& user, const QString& password, const QString& outFile)
{
    auto* process = new QProcess;
    // The dump holds the whole database: its file is private before the first byte arrives.
    {
        QFile out(outFile);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    process->setStandardOutputFile(outFile, QIODevice::Truncate);
    QStringList arguments;
    if (!prepareProcess(process, password, arguments))
        return process;
    // One consistent snapshot of the whole database, taken without stopping the workstations.
    arguments << QStringLiteral("--add-drop-table") << QStringLiteral("--single-transaction")
              << connectionArguments(host, port, user) << database;
    process->start(dumpProgram, arguments);
    return process;
}

QProcess* KVGlobal::restoreMysqlDatabase(const QString& clientProgram, const QString& host, int port,
    const QString& database, const QString& user, const QString& password, const QString& inFile)
{
    auto* process = new QProcess;
    process->setStandardInputFile(inFile);
    QStringList arguments;
    if (!prepareProcess(process, password, arguments))
        return process;
    // The script comes from an archive: the client's shell and file escapes stay off.
    arguments << QStringLiteral("--sandbox") << connectionArguments(host, port, user) << database;
    process->start(clientProgram, arguments);
    return process;
}

bool KVGlobal::removeDir(const QString& folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return false;
    if (dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        return false;
    return dir.removeRecursively();
}
