#include "kvsofamainpagedialog.h"

#include "kvglobal.h"

#include <QHBoxLayout>
#include "kvinputbehaviours.h"

#include <QKeyEvent>
#include <QTimer>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

KVSofaMainPageDialog::KVSofaMainPageDialog(QWidget *parent)
    : QDialog(parent)
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("KVSofaMainPageDialog"));
    resize(703, 448);
    setWindowTitle(QStringLiteral("Dialog"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void KVSofaMainPageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The web engine is heavy to start: it comes up with the first show, not with the window.
    if (!m_view) {
        m_view = new QWebEngineView(this);
        m_view->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        m_layout->addWidget(m_view);
        QTimer::singleShot(10, this, &KVSofaMainPageDialog::onEnterUrl);
    }
}

void KVSofaMainPageDialog::onEnterUrl()
{
    if (!m_view)
        return;
    m_view->load(QUrl::fromLocalFile(KVGlobal::getAppPath() + QStringLiteral("docs/apphelp/mainpage.html")));
}

void KVSofaMainPageDialog::keyPressEvent(QKeyEvent *event)
{
    // The page lives inside the main window: Escape must not hide it.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
