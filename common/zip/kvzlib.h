#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

/**
 * Writes and reads zip archives, optionally with the traditional PKWARE encryption, one block at a
 * time so that a wait window can follow the progress and stays painted.
 *
 * minizip carries the container; deflate, inflate, the stream cipher and the CRC checks are done
 * here, because the system's minizip is built without working encryption.
 */
class KVZlib : public QObject {
    Q_OBJECT
public:
    explicit KVZlib(QObject* parent = nullptr);
    ~KVZlib() override;

    /** Lists a file for the next zipToArchive; false when the file does not exist. */
    bool addFile(const QString& path);
    /** Writes every listed folder and file into a new archive; on failure no archive is left. */
    bool zipToArchive(const QString& archivePath, const QString& password, const QString& baseFolder);
    bool zipOneFile(const QString& path, const QString& password, const QString& baseFolder);
    void zipDirectory(const QString& folder, const QString& password, const QString& baseFolder,
        qint64& processed, qint64 total);
    void countFiles(const QString& folder, qint64& count);

    /** Extracts every entry; each entry's size and CRC are checked, a failed entry leaves no file. */
    bool extractArchive(
        const QString& archivePath, const QString& destinationFolder, const QString& password);
    bool extractCurrentEntry(
        void* archive, const QString& destinationFolder, const QString& password, QString& extractedPath);
    /** Extracts an archive that must hold exactly one file; the path of the unpacked file, or an
     *  empty text on any failure. The file gets the permissions its entry records (rw-r--r-- when
     *  the archive records none). */
    QString extractOneFile(
        const QString& archivePath, const QString& destinationFolder, const QString& password);
    /** Entries the last extractArchive found in its archive. */
    int lastEntryCount() const { return m_lastEntryCount; }
    /** Extracted files are created readable by their owner only (backups hold the whole database). */
    void setOwnerOnlyFiles(bool ownerOnly) { m_ownerOnly = ownerOnly; }

    static QString dirPathWithSlash(const QString& path);

signals:
    void zippingFile(QString strFileName, int nProcess);
    void zippingPercentTotal(int nProcess);
    void unzippingFile(QString strFileName, int nProcess);
    void unzippingPercentTotal(int nProcess);

private:
    bool ensureBuffer();
    QString entryNameFor(const QString& path, const QString& baseFolder) const;
    void emitTotal(qint64 processed, qint64 total);

    void* m_zip = nullptr;
    QStringList m_folders;
    QStringList m_files;
    QByteArray m_buffer;
    int m_lastTotalPercent = -1;
    int m_lastEntryCount = 0;
    bool m_ownerOnly = false;
};
