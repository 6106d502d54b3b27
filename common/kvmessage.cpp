/*
 * Funnels the four kinds of message box through one function, show, which picks who answers. An
 * installed handler comes first, in whatever thread asks; otherwise a call outside the main thread
 * is logged and answered without a box, and only then is a real modal box opened. The handler is
 * the one piece of shared state, and no lock guards it, so it should be set before worker threads
 * start asking.
 */
#include "kvmessage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace {
// Built on first use, so it exists even if called during static initialisation; the reference lets
// setHandler replace the stored function.
KVMessage::Handler &handler()
{
    static KVMessage::Handler h;
    return h;
}

// Leaves the request's format at plain text; a caller that needs rich text has to fill in a
// request and call show itself.
QMessageBox::StandardButton ask(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    KVMessageRequest request;
    request.icon = icon;
    request.parent = parent;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return KVMessage::show(request);
}
} // namespace

QMessageBox::StandardButton KVMessage::show(const KVMessageRequest &request)
{
    if (handler())
        return handler()(request);
    // Widgets live in the main thread only: a worker's message goes to the log, with its default.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        qWarning().noquote() << "message outside the main thread:" << request.title << request.text;
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        // With no default given, Ok is the answer if offered; otherwise it is No, even when No is
        // not among the buttons.
        return (request.buttons & QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
    }
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    // QMessageBox would otherwise guess the format and could render a text that looks like HTML as
    // markup.
    box.setTextFormat(request.format);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    // Blocks the caller in a nested event loop, so timers and other events may run before the
    // answer returns.
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton KVMessage::warning(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return ask(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton KVMessage::information(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return ask(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton KVMessage::critical(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return ask(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

// With the declared default arguments, a worker asking without a handler gets Yes, though nobody
// saw the question.
QMessageBox::StandardButton KVMessage::question(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return ask(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

void KVMessage::setHandler(Handler h)
{
    handler() = std::move(h);
}
