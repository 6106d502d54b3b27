/*
 * Builds a flat icon button that, on a click, runs a modal viewer on a local help page. The page
 * path has to be set first, since with an empty one a click does nothing.
 */
#include "qquickhelpbutton.h"

#include "kvglobal.h"
#include "kvviewhtmldialog.h"

#include <QIcon>
#include <QPointer>
#include <QUrl>

QQuickHelpButton::QQuickHelpButton(QWidget* parent)
    : QPushButton(parent)
{
    setStyleSheet(QStringLiteral("QPushButton {border: 0px solid #333333;padding: 4px; min-width: 20px; "
                                 "min-height: 16px;}"));
    setIcon(QIcon(QStringLiteral(":/kvcommon/png/help.png")));
    setToolTip(QStringLiteral("使用帮助"));
    setFlat(true);
    connect(this, &QPushButton::clicked, this, &QQuickHelpButton::onClicked);
}

void QQuickHelpButton::setHtmlFileRelativePath(const QString& path) { m_path = path; }

void QQuickHelpButton::onClicked()
{
    if (m_path.isEmpty())
        return;
    // Stays disabled until exec() returns, so a second click cannot open another viewer.
    setEnabled(false);
    // The main window or this button may go away while the viewer runs its own loop.
    QPointer<QQuickHelpButton> self(this);
    QPointer<KVViewHtmlDialog> dialog = new KVViewHtmlDialog(KVGlobal::getAppMainWindowWidget());
    dialog->setWindowTitle(QStringLiteral("使用帮助"));
    dialog->setWindowIcon(icon());
    dialog->setViewUrl(QUrl::fromLocalFile(KVGlobal::getAppPath() + m_path).toString());
    dialog->exec();
    // If the dialog's parent was deleted during exec(), it took the dialog along; the pointer is
    // then null and delete does nothing.
    delete dialog.data();
    if (self)
        setEnabled(true);
}
