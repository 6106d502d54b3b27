#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

/**
 * Answers the next file dialog that opens while it lives: types the given absolute path and
 * accepts, or cancels when the path is empty. The path must exist, or the dialog warns.
 */
class KVTestFileDialogAnswer : public QObject {
public:
    explicit KVTestFileDialogAnswer(const QString& path);
    /** A file dialog came up and was answered. */
    bool seen() const { return m_seen; }

private:
    void poll();

    QString m_path;
    QTimer m_timer;
    bool m_seen = false;
};
