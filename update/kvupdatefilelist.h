#pragma once

#include <QList>
#include <QString>

namespace KVUpdate {

/** One file of a new version as the update service lists it. */
struct FileEntry {
    qint64 id = 0;
    QString target; // desc_path_filename: path relative to the program folder
    qint64 size = 0;
    QString fileName; // MD5 hex of the download plus its extension
    qint64 version = 0;
    QString downloadUrl; // resolved against the service's base address
    QString createdAt;
};

/** Folder below the program folder that holds the downloads; its "tmp" holds the unpacked files.
 *  Not "kvupdate": on this platform that is the update program's own file. */
QString workFolderName();

/**
 * Reads and checks the file list of a new version. Every row must pass before anything is fetched:
 * the download name is a digest, the target stays inside the program folder (also through symbolic
 * links) and touches neither the version file, the settings nor the update program's work folder,
 * and the address stays on the update service.
 */
class FileList {
public:
    enum Result {
        Ok,
        NoList, // empty reply, no array or no element: nothing to update
        BadRow, // a row that must not be followed; error() names it
    };

    /** base: scheme://host:port of the service; appDir: the program folder. */
    Result parse(const QString& reply, const QString& base, const QString& appDir);

    const QList<FileEntry>& entries() const { return m_entries; }
    /** The refused row and why, as shown to the user. */
    QString error() const { return m_error; }

    static bool isValidFileName(const QString& name);
    /** Checks a target path; reason gets what is wrong with it. */
    static bool isValidTarget(
        const QString& target, const QString& appDir, QString& resolved, QString& reason);

private:
    QList<FileEntry> m_entries;
    QString m_error;
};

} // namespace KVUpdate
