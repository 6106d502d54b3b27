#include "kvsystemsettingsdialog.h"
#include "ui_kvsystemsettingsdialog.h"

#include "kvsettingnormaldialog.h"
#include "kvsofasettingprintdialog.h"

KVSystemSettingsDialog::KVSystemSettingsDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSystemSettingsDialog)
{
    ui->setupUi(this);
    auto* normal = new KVSettingNormalDialog(this);
    auto* print = new KVSofaSettingPrintDialog(this);
    ui->tabWidget->addTab(normal, QIcon(QStringLiteral(":/png/setting.png")), tr("base"));
    ui->tabWidget->addTab(print, QIcon(QStringLiteral(":/png/print.png")), tr("print"));
    ui->tabWidget->setCurrentIndex(0);
    // The base page saves settings.ini first; the print page then reads it before adding its keys.
    connect(this, &KVSystemSettingsDialog::applyClicked, normal, &KVSettingNormalDialog::onApplySettings);
    connect(this, &KVSystemSettingsDialog::applyClicked, print, &KVSofaSettingPrintDialog::onApplySettings);
}

KVSystemSettingsDialog::~KVSystemSettingsDialog() { delete ui; }

void KVSystemSettingsDialog::on_btnApply_clicked() { emit applyClicked(); }

void KVSystemSettingsDialog::on_btnCancel_clicked()
{
    emit cancelClicked();
    reject();
}

void KVSystemSettingsDialog::on_btnOK_clicked()
{
    emit applyClicked();
    accept();
}
