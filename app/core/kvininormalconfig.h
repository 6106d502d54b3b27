#pragma once

#include <QObject>
#include <QPageSize>
#include <QString>

class QWidget;

/**
 * The settings of one workstation, kept in settings.ini beside the program. Every user builds
 * its own instance; whoever changes keys loads the file right before assigning and saving, since
 * saveSettings writes every key from this instance.
 */
class KVIniNormalConfig : public QObject
{
    Q_OBJECT
public:
    explicit KVIniNormalConfig(QObject *parent = nullptr);

    void loadSettings();
    /** Writes every key; false when settings.ini could not be written (a full disk, a read-only folder). */
    bool saveSettings();
    /** saveSettings, telling the user in a warning box when it failed. */
    bool saveSettingsOrWarn(QWidget *parent);
    /** Completes the folder with a trailing "/" (in the caller's text too) and keeps it. */
    void setBackupDir(QString &folder);

    /** The key that enciphers the database password (a build setting). */
    static QString settingsKey();

    bool AutobackupDB;
    QString AutobackupDBDir;
    QString mysqlserverip;
    int mysqlserverport;
    QString mysqlserverusername;
    QString mysqlserverpassword;
    QString LastLoginUser;
    QString LastOrderPrinter;
    QString LastSendoutPrinter;
    QPageSize LastSendoutPageSize;
    int OrderPrintFontSize;
    int SendoutPrintFontSize;

private:
    static QString defaultBackupDir();
};
