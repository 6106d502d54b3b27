#include "kvsystemsettingsdialog.h"
#include "ui_kvsystemsettingsdialog.h"

#include "kvsettingnormaldialog.h"
#include "kvsofasettingprintdialog.h"

KVSystemSettingsDialog::KVSystemSettingsDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSystemSettingsDialog)
{
    ui->setupUi(this);
    m_normal = new KVSettingNormalDialog(this);
    m_print = new KVSofaSettingPrintDialog(this);
    ui->tabWidget->addTab(m_normal, QIcon(QStringLiteral(":/png/setting.png")), tr("base"));
    ui->tabWidget->addTab(m_print, QIcon(QStringLiteral(":/png/print.png")), tr("print"));
    ui->tabWidget->setCurrentIndex(0);
}

bool KVSystemSettingsDialog::applyPages()
{
    // The base page saves settings.ini first; the print page then reads it before adding its keys.
    // When the file cannot be written the print page would only fail the same way.
    if (!m_normal->onApplySettings() || !m_print->onApplySettings())
        return false;
    emit applyClicked();
    return true;
}

KVSystemSettingsDialog::~KVSystemSettingsDialog() { delete ui; }

void KVSystemSettingsDialog::on_btnApply_clicked() { applyPages(); }

void KVSystemSettingsDialog::on_btnCancel_clicked()
{
    emit cancelClicked();
    reject();
}

void KVSystemSettingsDialog::on_btnOK_clicked()
{
    // Values that were not stored would be gone at the next start: the dialog stays open.
    if (applyPages())
        accept();
}
