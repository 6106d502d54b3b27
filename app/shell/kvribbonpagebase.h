#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <functional>

class QPushButton;

/**
 * Common behaviour of the five ribbon pages: buttons enabled by the user's permissions, the
 * current function that showing the page brings back, and a click that keeps the page's
 * permission buttons disabled while the main window's opener runs.
 */
class KVRibbonPageBase : public QDialog
{
    Q_OBJECT
public:
    explicit KVRibbonPageBase(QWidget *parent = nullptr);

    /** Enables every permission button exactly when the logged-in user holds its permission. */
    void applyPowers();
    QPushButton *currentButton() const { return m_current; }

protected:
    /** Registers a function button with the signal it emits and its permission (empty: none). */
    void addButton(QPushButton *button, std::function<void()> emitter, const QString &powerId);
    void setCurrentButton(QPushButton *button) { m_current = button; }
    /**
     * Runs a button's function: disables the permission buttons, emits, applies the permissions
     * again. newCurrent (when not null) becomes the current button, before or after the emit.
     */
    void clickButton(QPushButton *button, QPushButton *newCurrent, bool currentFirst);
    /** Repeats the current button's function, as when the page is shown again. */
    void repeatCurrent();
    /**
     * For showEvent: sets the buttons by the permissions at once and repeats the current
     * function as soon as the page can be drawn. Run from inside a tab switch, the opener's
     * refusal box would come up while the tab widget still holds back the page's painting,
     * and the band would stay blank behind it: there the repeat waits for the switch to end.
     */
    void repeatCurrentWhenDrawn();

    void keyPressEvent(QKeyEvent *event) override;

private:
    void disablePowerButtons();
    void emitFor(QPushButton *button);

    QList<QPair<QPushButton *, QString>> m_powerButtons;
    QHash<QPushButton *, std::function<void()>> m_emitters;
    QPushButton *m_current = nullptr;
    bool m_repeatPending = false;
};
