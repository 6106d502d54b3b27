#include "kvtestfiledialog.h"

#include "kvtest.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

KVTestFileDialogAnswer::KVTestFileDialogAnswer(const QString& path)
    : m_path(path)
{
    connect(&m_timer, &QTimer::timeout, this, &KVTestFileDialogAnswer::poll);
    m_timer.start(20);
}

void KVTestFileDialogAnswer::poll()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog || !dialog->isVisible())
            continue;
        m_seen = true;
        m_timer.stop();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (m_path.isEmpty() || !edit) {
            dialog->reject();
            return;
        }
        // Typed as an absolute path, the name does not wait for the folder model to load.
        edit->setText(m_path);
        static_cast<QDialog*>(dialog)->accept();
        // A name the dialog refuses keeps it open (with a question box of its own over it).
        if (dialog->isVisible())
            KVTest::expectClosedWithin(dialog);
        return;
    }
}
