#pragma once

#include "kvupdatejournal.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace KVUpdate {

/**
 * Puts verified downloads in place of the installed files, all or nothing, also when the program
 * is killed on the way: every archive is unpacked first, each into its own folder; a journal of the
 * targets is written (KVUpdateJournal); each new file is copied beside its target under a
 * temporary name and flushed; then each existing target gets its ".kvtmp" backup (a second name of
 * the same file, so the target never goes missing) and the new file is renamed over it. When a
 * step fails, the journal's roll-back puts every old file back and removes what was added; a kill
 * leaves the journal for the next start of either program to do the same.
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

    /** Tests only: called before each change of the program folder, naming it. */
    static void setStepHook(const std::function<void(const QString&)>& hook);

signals:
    void progress(int percent);

private:
    bool unpackAll(const QList<Item>& items, QStringList& unpacked, int total);
    bool plan(const QList<Item>& items);
    bool stageAll(const QList<Item>& items, const QStringList& unpacked, int total);
    bool replaceAll(const QList<Item>& items);
    bool keepBackup(const QString& target);
    void rollBack();
    bool fail(const QString& text);

    QString m_appDir;
    QString m_failure;
    KVUpdateJournal m_journal;
    QList<KVUpdateJournal::Step> m_steps;
    bool m_journalWritten = false;
};

} // namespace KVUpdate
