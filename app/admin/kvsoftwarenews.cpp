#include "kvsoftwarenews.h"

#include "kvglobal.h"
#include "kvportalservice.h"
#include "kvrestfullapi.h"
#include "kvsofaglobal.h"
#include "kvviewhtmldialog.h"

#include <QDebug>
#include <QJsonArray>
#include <QUrl>
#include <QWidget>

KVSoftwareNews::KVSoftwareNews(QWidget* mainWindow)
    : QObject(mainWindow)
    , m_window(mainWindow)
{
}

KVViewHtmlDialog* KVSoftwareNews::viewer() const { return m_viewer; }

bool KVSoftwareNews::isNewsAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void KVSoftwareNews::getSoftwareAdvert()
{
    if (!KVPortalService::isAvailable())
        return;
    if (!KVSofaGlobal::isAdvertDue())
        return;
    // Marked before sending, so that a failing request is not repeated the same day.
    KVSofaGlobal::markAdvertShown();

    const QString url = KVPortalService::newsUrl();
    qDebug() << "software news:" << url;
    KVRestfullApi* api = KVPortalService::createClient();
    api->requestNormal(QStringLiteral("GET"), url, QByteArray());
    connect(api, &KVRestfullApi::sigApiFinshed, this, &KVSoftwareNews::onSoftwareAdvert);
    connect(api, &KVRestfullApi::finished, api, &QObject::deleteLater);
    api->requestNow();
}

void KVSoftwareNews::onSoftwareAdvert(QString strResult, QString strError)
{
    Q_UNUSED(strError)
    if (strResult.isEmpty())
        return;
    const QJsonArray array = KVGlobal::getJsonArrayFromString(strResult);
    if (array.isEmpty())
        return;
    const QString address = array.at(0).toString().trimmed();
    if (address.isEmpty())
        return;
    // The address comes from the network: a file, javascript or data address would let the
    // server read or run things on this machine, so it is dropped.
    if (!isNewsAddress(address)) {
        qDebug() << "software news: address ignored";
        return;
    }
    if (!m_viewer)
        m_viewer = new KVViewHtmlDialog(m_window);
    m_viewer->setWindowTitle(tr("software news"));
    m_viewer->setViewUrl(address);
    m_viewer->show();
}
