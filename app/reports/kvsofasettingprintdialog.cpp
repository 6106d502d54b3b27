#include "kvsofasettingprintdialog.h"
#include "ui_kvsofasettingprintdialog.h"

#include "kvinputbehaviours.h"

#include <QKeyEvent>

KVSofaSettingPrintDialog::KVSofaSettingPrintDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSettingPrintDialog)
{
    ui->setupUi(this);
    ui->sbOrderFontSize->setValue(m_config.OrderPrintFontSize);
    ui->sbSendoutFontSize->setValue(m_config.SendoutPrintFontSize);
}

KVSofaSettingPrintDialog::~KVSofaSettingPrintDialog() { delete ui; }

bool KVSofaSettingPrintDialog::onApplySettings()
{
    // Another page may have saved settings.ini a moment ago: start from what the file holds now.
    m_config.loadSettings();
    m_config.OrderPrintFontSize = ui->sbOrderFontSize->value();
    m_config.SendoutPrintFontSize = ui->sbSendoutFontSize->value();
    return m_config.saveSettingsOrWarn(this);
}

void KVSofaSettingPrintDialog::keyPressEvent(QKeyEvent* event)
{
    // Shown as a tab inside the settings window: Escape must not close the page alone.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
