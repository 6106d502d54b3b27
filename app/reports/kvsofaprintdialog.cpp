#include "kvsofaprintdialog.h"
#include "ui_kvsofaprintdialog.h"

#include "kvclock.h"
#include "kvmessage.h"
#include "kvsofaprintbase.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {
// The data of the list entry that prints into a PDF file; printers carry none.
const char kPdfTarget[] = "pdf";
} // namespace

KVSofaPrintDialog::KVSofaPrintDialog(QPrinter *printer, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaPrintDialog)
    , m_printer(printer)
{
    ui->setupUi(this);
    const QString remembered = m_printer ? m_printer->printerName() : QString();
    // Filling the list switches the printer to the first entry; the remembered one wins below.
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : printers)
        ui->cmbPrinters->addItem(info.printerName());
    // Also without any printer installed a print can be kept as a PDF file.
    ui->cmbPrinters->addItem(tr("PDF file"), QString::fromLatin1(kPdfTarget));
    const int index = printers.isEmpty() ? -1 : ui->cmbPrinters->findText(remembered);
    if (index >= 0 && !isPdfTarget(index))
        ui->cmbPrinters->setCurrentIndex(index);
}

bool KVSofaPrintDialog::isPdfTarget(int index) const
{
    return ui->cmbPrinters->itemData(index).toString() == QLatin1String(kPdfTarget);
}

bool KVSofaPrintDialog::pdfTargetChosen() const
{
    return isPdfTarget(ui->cmbPrinters->currentIndex());
}

KVSofaPrintDialog::~KVSofaPrintDialog()
{
    delete ui;
}

QString KVSofaPrintDialog::stateText(QPrinter::PrinterState state)
{
    QString text = tr("state:");
    switch (state) {
    case QPrinter::Idle:
        text += tr("Idle");
        break;
    case QPrinter::Active:
        text += tr("Active");
        break;
    case QPrinter::Aborted:
        text += tr("Aborted");
        break;
    case QPrinter::Error:
        text += tr("Error");
        break;
    }
    return text;
}

void KVSofaPrintDialog::on_btnPrint_clicked()
{
    // A test that sends every print to its own file has no one to name one here.
    if (m_printer && pdfTargetChosen() && KVSofaPrintBase::testPdfOutput().isEmpty()) {
        const QString file = askPdfFile();
        if (file.isEmpty())
            return; // the user keeps choosing
        m_printer->setOutputFileName(file);
    }
    accept();
}

QString KVSofaPrintDialog::askPdfFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString suggested
        = folder + QStringLiteral("/print-%1.pdf").arg(KVClock::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFileDialog dialog(this, tr("Print to PDF file"), suggested, tr("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The question below goes through the program's message box like every other.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(suggested);
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString file = dialog.selectedFiles().constFirst();
        if (!QFileInfo::exists(file)
            || KVMessage::question(this, tr("tip"),
                   tr("the file %1 exists already. replace it?").arg(QDir::toNativeSeparators(file)),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes)
            return file;
    }
    return QString();
}

void KVSofaPrintDialog::on_btnCancel_clicked()
{
    reject();
}

void KVSofaPrintDialog::on_btnPageSettings_clicked()
{
    if (!m_printer) {
        KVMessage::information(this, tr("tip"), tr("there is no printer to set up."));
        return;
    }
    if (m_printer->outputFormat() == QPrinter::NativeFormat && !m_printer->isValid()) {
        KVMessage::information(this, tr("tip"),
            tr("the printer %1 cannot be set up: it is not installed or not ready.").arg(m_printer->printerName()));
        return;
    }
#ifdef Q_OS_WIN
    // The Windows page setup serves installed printers only.
    if (m_printer->outputFormat() != QPrinter::NativeFormat) {
        KVMessage::information(this, tr("tip"),
            tr("a PDF file has no page setup of its own: it is written on the paper of the print."));
        return;
    }
#endif
    QPageSetupDialog setup(m_printer, this);
    setup.exec();
}

void KVSofaPrintDialog::on_cmbPrinters_currentIndexChanged(const QString &printerName)
{
    if (!m_printer)
        return;
    // Switching between a printer and a PDF file resets the page set-up; the caller's stays.
    const QPageLayout layout = m_printer->pageLayout();
    if (pdfTargetChosen()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setPrinterName(printerName);
    }
    m_printer->setPageLayout(layout);
    ui->lblPrintState->setText(stateText(m_printer->printerState()));
}
