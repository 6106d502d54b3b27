#pragma once

#include <QDialog>

namespace Ui {
class KVSystemSettingsDialog;
}

/** The system settings: the "base" and "print" pages; OK and Apply store both. */
class KVSystemSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSystemSettingsDialog(QWidget* parent = nullptr);
    ~KVSystemSettingsDialog() override;

signals:
    void cancelClicked();
    void applyClicked();

private slots:
    void on_btnApply_clicked();
    void on_btnCancel_clicked();
    void on_btnOK_clicked();

private:
    /** Stores both pages; false (with the reason told) when settings.ini could not be written. */
    bool applyPages();

    Ui::KVSystemSettingsDialog* ui;
    class KVSettingNormalDialog* m_normal = nullptr;
    class KVSofaSettingPrintDialog* m_print = nullptr;
};
