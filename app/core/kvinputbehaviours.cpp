#include "kvinputbehaviours.h"

#include "kvmessage.h"

#include <QApplication>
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

// A key press reaches the spin box itself (its line edit is only the box's display).
class WholeNumberGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* box = qobject_cast<QSpinBox*>(watched);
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

void KVInputBehaviours::installClearFilterOnShow(QWidget* dialog)
{
    if (dialog)
        dialog->installEventFilter(new ClearFilterOnShow(dialog));
}
