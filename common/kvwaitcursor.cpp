#include "kvwaitcursor.h"

#include <QApplication>
#include <QCursor>

KVWaitCursor::KVWaitCursor(QObject* parent)
    : QObject(parent)
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_pushed = true;
}

KVWaitCursor::~KVWaitCursor() { setToDefaultCursor(); }

void KVWaitCursor::setToDefaultCursor()
{
    // Pop only what this object pushed: popping twice would take away the cursor of an
    // enclosing KVWaitCursor that is still working.
    if (!m_pushed)
        return;
    m_pushed = false;
    QApplication::restoreOverrideCursor();
}
