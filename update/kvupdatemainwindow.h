#pragma once

#include "kvupdatefilelist.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QSet>
#include <QString>
#include <QVector>

class KVRestfullApi;
class QCloseEvent;

namespace KVUpdate {

namespace Ui {
    class MainWindow;
}

/**
 * The update window: hidden while the version check runs, shown only when a newer version exists.
 * The user cannot close it; it ends the program through finish() with the program's exit code.
 */
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /** Columns of tableFiles. */
    enum Column {
        ColId,
        ColTarget,
        ColSize,
        ColName,
        ColVersion,
        ColUrl,
        ColCreated,
        ColProgress,
        ColState,
        ColVerified,
        ColLocalPath,
        ColumnCount
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void init(const QString& softName, const QString& restartCommand, int version, int closePort);
    void checkNewVersion();
    void getVersionFiles();
    void startDownloads(int count);
    void applyUpdate();

    int exitCode() const { return m_exitCode; }
    bool isFinished() const { return m_finished; }

    /** How long the main program may take to end after "close", in milliseconds. */
    static void setCloseWaitMs(int ms);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onRestApiFinished();
    void onCheckNewVersionResult(QString strResult, QString strError);
    void onGetVersionFilesResult(QString strResult, QString strError);
    void onFileDownload(QString strFile);
    void onFileDownloadProgress(int nProgress);
    void on_btnUpdate_clicked();
    void on_btnCancel_clicked();

private:
    KVRestfullApi* createClient();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    int senderRow() const;
    QString workFolder() const;
    bool waitForMainProgramEnd();
    void restartMainProgram();
    /** A box titled "提示" with the text as it stands. */
    void tell(QMessageBox::Icon icon, const QString& text);
    /** Ends the program with code c. */
    void finish(int c);
    /** Ends the program once the window was shown: the main program is started again first. */
    void leave(int c);

    Ui::MainWindow* ui;
    bool m_closePermitted = false;
    QString m_softName;
    QString m_restartCommand;
    int m_version = 0;
    int m_newVersion = 0;
    int m_closePort = 0;
    int m_exitCode = 0;

    QList<FileEntry> m_files;
    QVector<int> m_failedChecks;
    QSet<KVRestfullApi*> m_clients;
    bool m_inStartDownloads = false;
    int m_pendingStarts = 0;
    bool m_updateStarted = false;
    bool m_finished = false;
};

} // namespace KVUpdate
