#pragma once

#include "kvininormalconfig.h"

#include <QDialog>
#include <QString>

namespace Ui {
class KVDataBaseConfigDialog;
}

/**
 * How this workstation reaches its MySQL server: address, port, user and password, kept in the
 * DBSettings group of settings.ini. OK only takes the values over; callers that keep them call
 * saveConfig() after the dialog was accepted.
 */
class KVDataBaseConfigDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KVDataBaseConfigDialog(QWidget *parent = nullptr);
    ~KVDataBaseConfigDialog() override;

    /** true: fields into the settings object; false: settings object into the fields. */
    void updateData(bool toSettings);
    /** Writes the connection values to settings.ini and shows them again. */
    /** False, after telling the user, when settings.ini could not be written. */
    bool saveConfig();

    QString getMysqlServerIp() const;
    int getMysqlServerPort() const;
    QString getMysqlServerUserName() const;
    QString getMysqlServerPassword() const;

    /** A dotted IPv4 address with every part as a plain decimal ("010" is 10, not octal 8);
     *  any other text is returned unchanged. */
    static QString normalizedServerAddress(const QString &address);

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    Ui::KVDataBaseConfigDialog *ui;
    KVIniNormalConfig m_config;
};
