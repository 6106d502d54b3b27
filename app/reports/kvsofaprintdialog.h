#pragma once

#include <QDialog>
#include <QPrinter>

namespace Ui {
class KVSofaPrintDialog;
}

/** The printer choice run before every order or send-out print. */
class KVSofaPrintDialog : public QDialog
{
    Q_OBJECT
public:
    /** The printer stays the caller's; the dialog switches it to the chosen printer. */
    explicit KVSofaPrintDialog(QPrinter *printer, QWidget *parent = nullptr);
    ~KVSofaPrintDialog() override;

    /** The state text shown for a printer state: "state:" and the state's name. */
    static QString stateText(QPrinter::PrinterState state);

    /** The last entry of the list prints into a PDF file the user names on Print. */
    bool pdfTargetChosen() const;

private slots:
    void on_btnPrint_clicked();
    void on_btnCancel_clicked();
    void on_btnPageSettings_clicked();
    void on_cmbPrinters_currentIndexChanged(const QString &printerName);

private:
    bool isPdfTarget(int index) const;
    /** The PDF file to print into, asked with a save dialog; empty when the user cancelled. */
    QString askPdfFile();

    Ui::KVSofaPrintDialog *ui;
    QPrinter *m_printer;
};
