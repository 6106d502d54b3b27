#include "kvribbonpagebase.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

KVRibbonPageBase::KVRibbonPageBase(QWidget *parent)
    : QDialog(parent)
{
}

void KVRibbonPageBase::addButton(QPushButton *button, std::function<void()> emitter, const QString &powerId)
{
    m_emitters.insert(button, std::move(emitter));
    if (!powerId.isEmpty())
        m_powerButtons.append(qMakePair(button, powerId));
}

void KVRibbonPageBase::applyPowers()
{
    for (const auto &entry : qAsConst(m_powerButtons))
        entry.first->setEnabled(KVDBGlobal::hasPower(entry.second));
}

void KVRibbonPageBase::disablePowerButtons()
{
    for (const auto &entry : qAsConst(m_powerButtons))
        entry.first->setEnabled(false);
}

void KVRibbonPageBase::emitFor(QPushButton *button)
{
    const auto it = m_emitters.constFind(button);
    if (it != m_emitters.constEnd() && *it)
        (*it)();
}

void KVRibbonPageBase::clickButton(QPushButton *button, QPushButton *newCurrent, bool currentFirst)
{
    if (currentFirst && newCurrent)
        m_current = newCurrent;
    disablePowerButtons();
    // The connection is direct: a modal dialog of the opener runs to its end before we go on.
    emitFor(button);
    applyPowers();
    if (!currentFirst && newCurrent)
        m_current = newCurrent;
}

void KVRibbonPageBase::repeatCurrent()
{
    if (!m_current)
        return;
    disablePowerButtons();
    emitFor(m_current);
    applyPowers();
}

void KVRibbonPageBase::repeatCurrentWhenDrawn()
{
    applyPowers();
    if (updatesEnabled()) {
        repeatCurrent();
        return;
    }
    // Shown by the tab widget's switch, which holds back all painting until the switch ends.
    if (m_repeatPending)
        return;
    m_repeatPending = true;
    QTimer::singleShot(0, this, [this] {
        m_repeatPending = false;
        // Hidden again in the meantime (another tab, the lock): its next show repeats instead.
        if (!isVisible())
            return;
        repaint();
        repeatCurrent();
    });
}

void KVRibbonPageBase::keyPressEvent(QKeyEvent *event)
{
    // The page lives inside the main window: Escape must not hide it.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
