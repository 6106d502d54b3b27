#pragma once

#include "kvininormalconfig.h"

#include <QDialog>
#include <QString>

namespace Ui {
class KVSettingNormalDialog;
}

/** The "base" page of the system settings: company name, send-out footer, work days, automatic backup. */
class KVSettingNormalDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSettingNormalDialog(QWidget* parent = nullptr);
    ~KVSettingNormalDialog() override;

public slots:
    bool onApplySettings();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_cbAutoBackup_stateChanged(int state);
    void on_btnBrowseBackupDir_clicked();
    void on_edtSendOutFooterInfo_textChanged();

private:
    Ui::KVSettingNormalDialog* ui;
    KVIniNormalConfig m_config;
    bool m_autoBackup;
    QString m_backupDir;
};
