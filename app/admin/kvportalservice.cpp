/*
 * Builds the addresses of a web service and the client that calls it. The URL builders and
 * isAvailable go through baseAddress, which picks the override or the build setting on each call,
 * so a new base takes effect at once. The override is held in globals shared by the whole process.
 */
#include "kvportalservice.h"

#include "kvbuildconfig.h"
#include "kvglobal.h"
#include "kvrestfullapi.h"
#include "kvsofaglobal.h"

#include <QSettings>
#include <QUuid>

namespace {
// Kept apart from the text, so that an empty override switches the service off instead of falling
// back to the build setting.
bool g_overridden = false;
QString g_base;

const char kInstallationIdKey[] = "InstallationId";
} // namespace

QString KVPortalService::baseAddress()
{
    QString base = g_overridden ? g_base : QStringLiteral(KV_SERVICE_BASE);
    base = base.trimmed();
    // The paths appended later start with their own slash: "host//" becomes "host". A text of
    // slashes alone ends up empty, which means unavailable.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

void KVPortalService::setBaseAddress(const QString& base)
{
    g_overridden = true;
    g_base = base;
}

void KVPortalService::resetBaseAddress()
{
    g_overridden = false;
    g_base.clear();
}

bool KVPortalService::isAvailable() { return !baseAddress().isEmpty(); }

QString KVPortalService::newsUrl()
{
    return baseAddress() + QStringLiteral("/kvportal/adverts/") + KVSofaGlobal::softwareName();
}

QString KVPortalService::suggestUrl() { return baseAddress() + QStringLiteral("/kvportal/suggests"); }

QString KVPortalService::installationId()
{
    QSettings settings(QStringLiteral("OrvalleSoft"), QStringLiteral("Settings"));
    QString id = settings.value(QLatin1String(kInstallationIdKey)).toString();
    // Missing and malformed text both parse to the null UUID, so either is replaced by a new id
    // and stored.
    if (QUuid::fromString(id).isNull()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        settings.setValue(QLatin1String(kInstallationIdKey), id);
    }
    return id;
}

KVRestfullApi* KVPortalService::createClient()
{
    auto* api = new KVRestfullApi;
    api->setAccessToken(KVGlobal::getAppAccessToken());
    return api;
}
