#include "kvviewhtmldialog.h"
#include "ui_kvviewhtmldialog.h"

#include "kvglobal.h"

#include <QDebug>
#include <QDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

KVViewHtmlDialog::KVViewHtmlDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVViewHtmlDialog)
{
    ui->setupUi(this);
}

KVViewHtmlDialog::~KVViewHtmlDialog() { delete ui; }

QUrl KVViewHtmlDialog::viewableUrl(const QString& url)
{
    const QString text = url.trimmed();
    if (text.isEmpty())
        return QUrl();
    const QUrl parsed(text, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // No scheme (or a one-letter one, a drive letter) means a path on this machine; a
    // relative one lies in the program folder, as the help pages do.
    if (scheme.size() <= 1) {
        const QString path = QDir::isRelativePath(text) ? KVGlobal::getAppPath() + text : text;
        return QUrl::fromLocalFile(QDir::cleanPath(path));
    }
    if (!parsed.isValid())
        return QUrl();
    if (scheme == QLatin1String("file")) {
        // "file:///" glued to an absolute path gives four slashes, which would read as a
        // network share; the cleaned path is what counts.
        const QString path = parsed.toLocalFile();
        return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir::cleanPath(path));
    }
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty())
        return parsed;
    return QUrl();
}

void KVViewHtmlDialog::setViewUrl(const QString& url)
{
    m_url = url;
    if (!m_view)
        return; // the first show loads it
    showLoadingText();
    QTimer::singleShot(10, this, &KVViewHtmlDialog::onEnterUrl);
}

void KVViewHtmlDialog::showLoadingText() { m_view->setHtml(tr("loading url...")); }

void KVViewHtmlDialog::showEvent(QShowEvent* event)
{
    if (!m_view) {
        m_view = new QWebEngineView(this);
        m_view->setObjectName(QStringLiteral("webView"));
        m_view->page()->setBackgroundColor(Qt::transparent);
        ui->verticalLayout->insertWidget(0, m_view, 1);
        showLoadingText();
        QTimer::singleShot(10, this, &KVViewHtmlDialog::onEnterUrl);
    }
    QDialog::showEvent(event);
}

void KVViewHtmlDialog::onEnterUrl()
{
    if (!m_view || m_url.isEmpty())
        return;
    const QUrl url = viewableUrl(m_url);
    if (url.isEmpty()) {
        qWarning() << "KVViewHtmlDialog: refused to load" << m_url;
        m_view->setHtml(tr("this address cannot be shown."));
        return;
    }
    m_view->load(url);
}

void KVViewHtmlDialog::on_btnClose_clicked() { close(); }
