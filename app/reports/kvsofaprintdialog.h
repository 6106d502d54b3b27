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

private slots:
    void on_btnPrint_clicked();
    void on_btnCancel_clicked();
    void on_btnPageSettings_clicked();
    void on_cmbPrinters_currentIndexChanged(const QString &printerName);

private:
    Ui::KVSofaPrintDialog *ui;
    QPrinter *m_printer;
};
