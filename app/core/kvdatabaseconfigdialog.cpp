/*
 * Edits the four connection values in a copy of the settings held in m_config. updateData carries
 * them between that copy and the fields; the getters read the copy, so typed text reaches them
 * only after OK has run updateData(true). Cancel refills the fields from the copy, and saveConfig
 * passes the copy on to the settings file.
 */
#include "kvdatabaseconfigdialog.h"

#include "ui_kvdatabaseconfigdialog.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>

KVDataBaseConfigDialog::KVDataBaseConfigDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVDataBaseConfigDialog)
{
    ui->setupUi(this);
    // Each part 0 to 255, up to three digits (leading zeros allowed while typing).
    const QString part = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
    const QString dot = QStringLiteral("\\.");
    const QRegularExpression address(QLatin1Char('^') + part + dot + part + dot + part + dot + part
                                     + QLatin1Char('$'));
    // Restrains typing only: setText is not checked, so a stored host name still appears in the
    // field.
    ui->edtMysqlServer->setValidator(new QRegularExpressionValidator(address, this));

    m_config.loadSettings();
    updateData(false);
}

KVDataBaseConfigDialog::~KVDataBaseConfigDialog()
{
    delete ui;
}

QString KVDataBaseConfigDialog::normalizedServerAddress(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return address;
    QStringList decimal;
    for (const QString &p : parts) {
        bool ok = false;
        const int value = p.toInt(&ok, 10);
        if (!ok || p.isEmpty() || p.size() > 3 || value < 0 || value > 255
            || p.contains(QRegularExpression(QStringLiteral("[^0-9]"))))
            return address;
        decimal << QString::number(value);
    }
    return decimal.join(QLatin1Char('.'));
}

void KVDataBaseConfigDialog::updateData(bool toSettings)
{
    if (toSettings) {
        // The system resolver reads "010" as octal: store plain decimals so the address
        // reaches the host the user meant.
        m_config.mysqlserverip = normalizedServerAddress(ui->edtMysqlServer->text());
        m_config.mysqlserverport = ui->spinMysqlPort->value();
        m_config.mysqlserverusername = ui->edtMysqlUserName->text();
        m_config.mysqlserverpassword = ui->edtMysqlPassword->text();
        // Shows the rewritten address, so the field matches the value now held.
        ui->edtMysqlServer->setText(m_config.mysqlserverip);
    } else {
        ui->edtMysqlServer->setText(m_config.mysqlserverip);
        ui->spinMysqlPort->setValue(m_config.mysqlserverport);
        ui->edtMysqlUserName->setText(m_config.mysqlserverusername);
        ui->edtMysqlPassword->setText(m_config.mysqlserverpassword);
    }
}

bool KVDataBaseConfigDialog::saveConfig()
{
    // saveSettings writes every key of the file: take the other keys as they stand now, so that
    // what another part of the program stored since this dialog was built survives.
    const QString ip = m_config.mysqlserverip;
    const int port = m_config.mysqlserverport;
    const QString user = m_config.mysqlserverusername;
    const QString password = m_config.mysqlserverpassword;
    // Reloads the four connection values too, hence the copies taken above and put back below.
    m_config.loadSettings();
    m_config.mysqlserverip = ip;
    m_config.mysqlserverport = port;
    m_config.mysqlserverusername = user;
    m_config.mysqlserverpassword = password;
    // An accepted dialog is already hidden, so the parent window is passed first and the dialog
    // only when it has none.
    const bool saved = m_config.saveSettingsOrWarn(parentWidget() ? parentWidget() : this);
    updateData(false);
    return saved;
}

QString KVDataBaseConfigDialog::getMysqlServerIp() const { return m_config.mysqlserverip; }
int KVDataBaseConfigDialog::getMysqlServerPort() const { return m_config.mysqlserverport; }
QString KVDataBaseConfigDialog::getMysqlServerUserName() const { return m_config.mysqlserverusername; }
QString KVDataBaseConfigDialog::getMysqlServerPassword() const { return m_config.mysqlserverpassword; }

void KVDataBaseConfigDialog::on_btnOK_clicked()
{
    // Must come before accept(), so that a caller resumed by it finds the new values in the
    // getters.
    updateData(true);
    accept();
}

void KVDataBaseConfigDialog::on_btnCancel_clicked()
{
    // Without this, the same dialog shown again would still hold the discarded typing.
    updateData(false);
    reject();
}
