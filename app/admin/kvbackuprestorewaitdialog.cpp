/*
 * Shows the progress of a long job in two bars and a text line, and refuses to close while the job
 * runs. The job drives it from outside through the zipping slots, which only write into the
 * widgets. closeEvent and reject both test m_finished, which finish sets.
 */
#include "kvbackuprestorewaitdialog.h"
#include "ui_kvbackuprestorewaitdialog.h"

#include <QCloseEvent>

KVBackupRestoreWaitDialog::KVBackupRestoreWaitDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVBackupRestoreWaitDialog)
{
    ui->setupUi(this);
    ui->lblZiping->clear();
    ui->progressBarFile->setValue(0);
    ui->progressBar->setValue(0);
    // CustomizeWindowHint turns the default title bar hints off, so only the title is asked for
    // and no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

KVBackupRestoreWaitDialog::~KVBackupRestoreWaitDialog() { delete ui; }

void KVBackupRestoreWaitDialog::setMessage(const QString& message) { ui->lblCenter->setText(message); }

void KVBackupRestoreWaitDialog::setFileLabelVisible(bool visible) { ui->lblZiping->setVisible(visible); }

void KVBackupRestoreWaitDialog::setFileProgressVisible(bool visible)
{
    ui->progressBarFile->setVisible(visible);
}

void KVBackupRestoreWaitDialog::finish()
{
    // Set before close(), because closeEvent ignores the event while the flag is false.
    m_finished = true;
    close();
}

void KVBackupRestoreWaitDialog::zippingFile(QString strFileName, int nProcess)
{
    ui->lblZiping->setText(strFileName);
    ui->progressBarFile->setValue(nProcess);
}

void KVBackupRestoreWaitDialog::zippingPercentTotal(int nProcess) { ui->progressBar->setValue(nProcess); }

void KVBackupRestoreWaitDialog::closeEvent(QCloseEvent* event)
{
    if (m_finished)
        event->accept();
    else
        event->ignore();
}

void KVBackupRestoreWaitDialog::reject()
{
    // Escape must not close the window while the work goes on.
    if (m_finished)
        QDialog::reject();
}
