#pragma once

#include "kvcommon_global.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

/** What a message box was asked to show; handed to a replacement handler in tests. */
struct KVMessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    /** Plain unless a caller asks otherwise: texts carry names and server messages, never markup. */
    Qt::TextFormat format = Qt::PlainText;
    QWidget *parent = nullptr;
};

/**
 * Every message box of the programs goes through here, so that tests can answer them. A handler
 * is called in the thread that asks (it must be thread-safe when workers ask); without one, a
 * message asked outside the main thread is logged and answered with its default button.
 */
class KVCOMMON_EXPORT KVMessage
{
public:
    using Handler = std::function<QMessageBox::StandardButton(const KVMessageRequest &)>;

    static QMessageBox::StandardButton show(const KVMessageRequest &request);

    static QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    /** A question with Yes and No; Yes is the default unless another is given. */
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::Yes);

    /** Replaces the real boxes; an empty handler restores them. */
    static void setHandler(Handler handler);
};
