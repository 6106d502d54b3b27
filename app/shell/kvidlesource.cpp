/*
 * Picks the source that tells how long the user has been idle and implements the one based on
 * application events. current() prefers an override, then the X11 source, then an event filter
 * that restarts a timer on input.
 */
#include "kvidlesource.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

namespace {
KVIdleSource *g_override = nullptr;
}

KVIdleSource *KVIdleSource::current()
{
    if (g_override)
        return g_override;
    // The X server knows of input to every program; other platforms only of our own.
    static std::unique_ptr<KVX11IdleSource> x11;
    static bool x11Tried = false;
    // One attempt only, so a failed connection is not retried on later calls; before a GUI
    // application exists the attempt stays open.
    if (!x11Tried && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        x11Tried = true;
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            x11 = KVX11IdleSource::open(QByteArray());
    }
    if (x11)
        return x11.get();
    static KVInputIdleSource *input = nullptr;
    if (!input && QCoreApplication::instance()) {
        input = new KVInputIdleSource(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(input);
    }
    // Still null when no application object exists yet.
    return input;
}

void KVIdleSource::setCurrent(KVIdleSource *source)
{
    g_override = source;
}

KVInputIdleSource::KVInputIdleSource(QObject *parent)
    : QObject(parent)
{
    // Until the first input arrives, idle time counts from construction.
    m_sinceInput.start();
}

bool KVInputIdleSource::idleMilliseconds(qint64 &milliseconds)
{
    milliseconds = m_sinceInput.elapsed();
    return true;
}

bool KVInputIdleSource::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        m_sinceInput.restart();
        break;
    default:
        break;
    }
    // The base class returns false, so the watched object still receives the event.
    return QObject::eventFilter(watched, event);
}
