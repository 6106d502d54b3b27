#include "kvinputbehaviours.h"

#include "kvmessage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

namespace {

class WheelGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel
            && (qobject_cast<QComboBox*>(watched) || qobject_cast<QSpinBox*>(watched)
                || qobject_cast<QDoubleSpinBox*>(watched))) {
            // Consumed for the box but not accepted: the application then offers the wheel to
            // the box's parents, so a scrolled dialog still scrolls.
            event->ignore();
            return true;
        }
        return false;
    }
};

class ListDialogKeys : public QObject {
public:
    ListDialogKeys(QWidget* dialog, bool consumeEscape)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_consumeEscape(consumeEscape)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_dialog)
            return false;
        return KVInputBehaviours::handleListDialogKey(m_dialog, event, m_consumeEscape);
    }

private:
    QWidget* m_dialog;
    bool m_consumeEscape;
};

class ClearFilterOnShow : public QObject {
public:
    explicit ClearFilterOnShow(QWidget* dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            if (auto* filter = m_dialog->findChild<QLineEdit*>(QStringLiteral("edtPinYin")))
                filter->setText(QString());
        }
        return false;
    }

private:
    QWidget* m_dialog;
};

// A key press reaches the spin box (its line edit is the box's focus proxy), or its line edit.
class WholeNumberGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* box = qobject_cast<QSpinBox*>(watched);
        if (!box && qobject_cast<QLineEdit*>(watched))
            box = qobject_cast<QSpinBox*>(watched->parent());
        if (!box || box->isReadOnly() || !isDecimalPoint(box, static_cast<QKeyEvent*>(event)->text()))
            return false;
        event->accept();
        KVMessage::warning(box->window(), QCoreApplication::translate("KVInputBehaviours", "tip"),
            QCoreApplication::translate("KVInputBehaviours", "only whole numbers can be entered here."));
        // Selected, so the number is typed again rather than continued behind the point.
        box->setFocus();
        box->selectAll();
        return true;
    }

private:
    static bool isDecimalPoint(const QSpinBox* box, const QString& typed)
    {
        // The full-width points come from Chinese input methods.
        return typed == QLatin1String(".") || typed == QString(QChar(0x3002)) || typed == QString(QChar(0xFF0E))
            || typed == QString(box->locale().decimalPoint());
    }
};

// Remembers the widget each key press was delivered to. The form sees an Enter only once it has
// passed up from that widget through its parents, and by then neither the event nor the form
// knows where it started; the application's focus widget does not either while the window is
// not active (a window system that never activates it, or a key sent to a field directly).
class KeyPressOrigin : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget)
                break;
            // The same event passing on to a parent of the widget it reached before.
            const bool passedUp = event == m_event && m_origin && m_origin != widget && widget->isAncestorOf(m_origin);
            if (!passedUp) {
                m_event = event;
                m_origin = widget;
            }
            break;
        }
        case QEvent::ShortcutOverride:
        case QEvent::KeyRelease:
            // Every new key press starts with these: an event at the same address is a new one.
            m_event = nullptr;
            break;
        default:
            break;
        }
        return false;
    }
    /** The widget the key press now being delivered started at, if it is that one. */
    QWidget* originOf(const QEvent* event) const { return event == m_event ? m_origin.data() : nullptr; }

private:
    const QEvent* m_event = nullptr;
    QPointer<QWidget> m_origin;
};

QPointer<KeyPressOrigin> g_keyPressOrigin;

// Sees the Enter that no field of the form used, before QDialog would press a button of its own
// choosing (the first one, without a default).
class EnterSaves : public QObject {
public:
    EnterSaves(QDialog* form, QPushButton* save, const QList<QWidget*>& ownEnter)
        : QObject(form)
        , m_form(form)
        , m_save(save)
    {
        for (QWidget* w : ownEnter)
            m_ownEnter.append(w);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_form || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (pressesSave(source(event)) && m_save && m_save->isVisible() && m_save->isEnabled())
            m_save->click();
        return true;
    }

private:
    // Where the Enter came from: the widget it was delivered to, else the form's own focus
    // widget (which it keeps while its window is inactive), else the application's.
    QWidget* source(const QEvent* event) const
    {
        QWidget* origin = g_keyPressOrigin ? g_keyPressOrigin->originOf(event) : nullptr;
        if (origin && origin != m_form)
            return origin;
        if (QWidget* own = m_form->focusWidget())
            return own;
        return QApplication::focusWidget();
    }

    bool pressesSave(QWidget* from) const
    {
        if (!from || !m_form->isAncestorOf(from) || qobject_cast<QAbstractItemView*>(from)
            || qobject_cast<QPushButton*>(from))
            return false;
        // The viewport of an item view, or an editor open in one, belongs to the view.
        for (QWidget* w = from->parentWidget(); w && w != m_form; w = w->parentWidget()) {
            if (qobject_cast<QDialog*>(w) || qobject_cast<QAbstractItemView*>(w))
                return false;
        }
        for (const QPointer<QWidget>& own : m_ownEnter) {
            if (own && (own == from || own->isAncestorOf(from)))
                return false;
        }
        return true;
    }

    QDialog* m_form;
    QPointer<QPushButton> m_save;
    QList<QPointer<QWidget>> m_ownEnter;
};

QPointer<WheelGuard> g_wheelGuard;
QPointer<WholeNumberGuard> g_wholeNumberGuard;

} // namespace

void KVInputBehaviours::installWheelGuard(QCoreApplication* app)
{
    if (!app || g_wheelGuard)
        return;
    g_wheelGuard = new WheelGuard(app);
    app->installEventFilter(g_wheelGuard);
}

void KVInputBehaviours::installWholeNumberGuard(QCoreApplication* app)
{
    if (!app || g_wholeNumberGuard)
        return;
    g_wholeNumberGuard = new WholeNumberGuard(app);
    app->installEventFilter(g_wholeNumberGuard);
}

bool KVInputBehaviours::swallowEmbeddedEscape(QKeyEvent* event)
{
    if (!event || event->key() != Qt::Key_Escape)
        return false;
    event->accept();
    return true;
}

bool KVInputBehaviours::passEmbeddedEscape(QKeyEvent* event)
{
    if (!event || event->key() != Qt::Key_Escape)
        return false;
    // Left unaccepted, the key goes on to the window around the list, which closes as it would
    // from any other field; swallowed here, that window stayed open once the focus had moved
    // into the list (after a save that disabled the focused button, for one).
    event->ignore();
    return true;
}

bool KVInputBehaviours::moveFocusInTabChain(QWidget* window, bool next)
{
    if (!window)
        return false;
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window->window())
        start = window;
    QWidget* w = start;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return false;
        if (w->window() == window->window() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
            && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

bool KVInputBehaviours::handleListDialogKey(QWidget* dialog, QEvent* event, bool consumeEscape)
{
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
        moveFocusInTabChain(dialog, false);
        return true;
    case Qt::Key_Down:
        moveFocusInTabChain(dialog, true);
        return true;
    case Qt::Key_Escape:
        // Embedded in a window, the list does not close but the window around it still does.
        if (consumeEscape && !dialog->isWindow())
            event->ignore();
        return consumeEscape;
    default:
        return false;
    }
}

void KVInputBehaviours::installListDialogKeys(QWidget* dialog, bool consumeEscape)
{
    if (dialog)
        dialog->installEventFilter(new ListDialogKeys(dialog, consumeEscape));
}

void KVInputBehaviours::installEnterSaves(QDialog* form, QPushButton* save, const QList<QWidget*>& ownEnter)
{
    if (!form || !save)
        return;
    save->setDefault(true);
    if (!g_keyPressOrigin && qApp) {
        g_keyPressOrigin = new KeyPressOrigin(qApp);
        qApp->installEventFilter(g_keyPressOrigin);
    }
    form->installEventFilter(new EnterSaves(form, save, ownEnter));
}

void KVInputBehaviours::installClearFilterOnShow(QWidget* dialog)
{
    if (dialog)
        dialog->installEventFilter(new ClearFilterOnShow(dialog));
}
