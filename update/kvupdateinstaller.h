#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace KVUpdate {

/**
 * Puts verified downloads in place of the installed files, all or nothing: every archive is unpacked
 * first, each into its own folder; then each existing target moves to its ".kvtmp" backup and the
 * new file takes its place. When a step fails, the backups come back in reverse order and files made
 * for new targets go, so the old installation stays whole.
 */
class Installer : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString download; // the verified archive
        QString target; // path relative to the program folder
    };

    explicit Installer(const QString& appDir, QObject* parent = nullptr);

    /** False on failure; failure() then holds the text to show. */
    bool install(const QList<Item>& items);
    QString failure() const { return m_failure; }

    /** The folder that receives the unpacked files; removed when install() returns. */
    QString tmpFolder() const;

signals:
    void progress(int percent);

private:
    struct Step {
        QString target;
        QString backup; // empty when the target is new
        bool placed = false; // the new file is at target
        QStringList createdFolders;
    };

    bool unpackAll(const QList<Item>& items, QStringList& unpacked, int total);
    bool replaceAll(const QList<Item>& items, const QStringList& unpacked, int total);
    void rollBack();
    bool fail(const QString& text);

    QString m_appDir;
    QString m_failure;
    QList<Step> m_steps;
};

} // namespace KVUpdate
