#pragma once

#include "kvcommon_global.h"

#include <QObject>

/**
 * Scoped busy cursor: the constructor pushes the wait cursor as the application's override
 * cursor, the destructor pops it again.
 *
 * @code
 * KVWaitCursor wait;
 * if (!query.exec()) {
 *     wait.setToDefaultCursor();   // the message box wants the normal cursor
 *     ...
 * }
 * @endcode
 */
class KVCOMMON_EXPORT KVWaitCursor : public QObject {
    Q_OBJECT
public:
    explicit KVWaitCursor(QObject* parent = nullptr);
    ~KVWaitCursor() override;

    /** Pops this object's wait cursor early; the destructor then leaves the cursor stack alone,
     *  so an outer wait cursor stays in place. */
    void setToDefaultCursor();

private:
    Q_DISABLE_COPY(KVWaitCursor)
    bool m_pushed = false;
};
