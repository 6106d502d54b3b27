/*
 * Edits one settings page whose values live in two places: the backup switch and folder in the ini
 * settings, the others in the database configuration. The constructor loads both, and the slots
 * keep m_autoBackup and m_backupDir in step with the widgets. Nothing is stored in the database
 * until onApplySettings runs, which saves the ini settings first.
 */
#include "kvsettingnormaldialog.h"
#include "ui_kvsettingnormaldialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvsofaglobal.h"

#include <QFileDialog>
#include <QKeyEvent>

namespace {
constexpr int kFooterMaxChars = 300;
}

// The initializers of m_autoBackup and m_backupDir read m_config, so it has to stay declared
// before them in the class.
KVSettingNormalDialog::KVSettingNormalDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSettingNormalDialog)
    , m_autoBackup(m_config.AutobackupDB)
    , m_backupDir(m_config.AutobackupDBDir)
{
    ui->setupUi(this);
    ui->edtCompanyName->setText(KVDBGlobal::getConfigValue(QStringLiteral("COMPANYNAME")));
    // Goes through the length limit, so the label counts from the start.
    ui->edtSendOutFooterInfo->setPlainText(KVDBGlobal::getConfigValue(QStringLiteral("SENDOUTFOOTERINFO")));
    // A missing or non-numeric value converts to 0, which the spin box then moves into its own
    // range.
    ui->sbWorkDaysOfMonth->setValue(
        KVDBGlobal::getConfigValue(QStringLiteral("WORKDAYOFMONTH")).toInt(nullptr, 10));
    ui->cbAutoBackup->setChecked(m_autoBackup);
    ui->edtBackupDir->setText(m_backupDir);
    // setChecked() signals only a change of state, so a box that already stood right would leave
    // the button as the form made it.
    ui->btnBrowseBackupDir->setEnabled(m_autoBackup);
}

KVSettingNormalDialog::~KVSettingNormalDialog() { delete ui; }

bool KVSettingNormalDialog::onApplySettings()
{
    // Only the two backup keys are ours: the rest of settings.ini keeps what the file holds now.
    m_config.loadSettings();
    // The reload has just overwritten both keys in m_config; the page's own choices survive in the
    // separate members and are put back here.
    m_config.AutobackupDB = m_autoBackup;
    m_config.AutobackupDBDir = m_backupDir;
    // A failed save ends here, before the database values are touched, and the false result tells
    // the caller that nothing was applied.
    if (!m_config.saveSettingsOrWarn(this))
        return false;

    KVDBGlobal::setConfigValue(QStringLiteral("COMPANYNAME"), ui->edtCompanyName->text());
    KVDBGlobal::setConfigValue(
        QStringLiteral("WORKDAYOFMONTH"), QString::number(ui->sbWorkDaysOfMonth->value()));
    KVDBGlobal::setConfigValue(QStringLiteral("SENDOUTFOOTERINFO"), ui->edtSendOutFooterInfo->toPlainText());
    return true;
}

void KVSettingNormalDialog::keyPressEvent(QKeyEvent* event)
{
    // Shown as a tab inside the settings window: Escape must not close the page alone.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

void KVSettingNormalDialog::on_cbAutoBackup_stateChanged(int state)
{
    // A partially checked state matches neither branch and leaves the choice as it was.
    if (state == Qt::Unchecked) {
        m_autoBackup = false;
        ui->btnBrowseBackupDir->setEnabled(false);
    } else if (state == Qt::Checked) {
        m_autoBackup = true;
        ui->btnBrowseBackupDir->setEnabled(true);
    }
}

void KVSettingNormalDialog::on_btnBrowseBackupDir_clicked()
{
    QString folder = QFileDialog::getExistingDirectory(
        this, tr("Open Directory"), QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // The dialog returns an empty text when it is cancelled; the folder chosen before then stays.
    if (folder.isEmpty())
        return;
    m_config.setBackupDir(folder);
    m_backupDir = folder;
    ui->edtBackupDir->setText(folder);
}

void KVSettingNormalDialog::on_edtSendOutFooterInfo_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kFooterMaxChars, ui->edtSendOutFooterInfo, ui->lblFooterInfoChars);
}
