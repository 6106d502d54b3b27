#pragma once

#include "kvininormalconfig.h"

#include <QDialog>

namespace Ui {
class KVSofaSettingPrintDialog;
}

/** The "print" page of the system settings: the font sizes of the order and send-out prints. */
class KVSofaSettingPrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSettingPrintDialog(QWidget* parent = nullptr);
    ~KVSofaSettingPrintDialog() override;

public slots:
    bool onApplySettings();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::KVSofaSettingPrintDialog* ui;
    KVIniNormalConfig m_config;
};
