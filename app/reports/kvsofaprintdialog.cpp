#include "kvsofaprintdialog.h"
#include "ui_kvsofaprintdialog.h"

#include <QPageSetupDialog>
#include <QPrinterInfo>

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
    const int index = ui->cmbPrinters->findText(remembered);
    if (index >= 0)
        ui->cmbPrinters->setCurrentIndex(index);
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
    accept();
}

void KVSofaPrintDialog::on_btnCancel_clicked()
{
    reject();
}

void KVSofaPrintDialog::on_btnPageSettings_clicked()
{
    if (!m_printer)
        return;
    QPageSetupDialog setup(m_printer, this);
    setup.exec();
}

void KVSofaPrintDialog::on_cmbPrinters_currentIndexChanged(const QString &printerName)
{
    if (!m_printer)
        return;
    m_printer->setPrinterName(printerName);
    ui->lblPrintState->setText(stateText(m_printer->printerState()));
}
