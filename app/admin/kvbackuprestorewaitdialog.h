#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class KVBackupRestoreWaitDialog;
}

/** The window that follows a backup or a restore while the main window is hidden; it cannot be closed. */
class KVBackupRestoreWaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVBackupRestoreWaitDialog(QWidget* parent = nullptr);
    ~KVBackupRestoreWaitDialog() override;

    void setMessage(const QString& message);
    void setFileLabelVisible(bool visible);
    void setFileProgressVisible(bool visible);
    /** Closes the window for good; close requests of the user are ignored. */
    void finish();

public slots:
    void zippingFile(QString strFileName, int nProcess);
    void zippingPercentTotal(int nProcess);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    Ui::KVBackupRestoreWaitDialog* ui;
    bool m_finished = false;
};
