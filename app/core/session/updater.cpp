#include "core/session/updater.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"

UpdateCheck UpdateCheck::fromJson(const QJsonValue &value)
{
    const JsonReader r(value, QStringLiteral("update check"));
    UpdateCheck c;
    c.latest = r.text(QStringLiteral("latest"));
    c.updateAvailable = r.boolean(QStringLiteral("updateAvailable"), false);
    c.isDowngrade = r.boolean(QStringLiteral("isDowngrade"), false);
    c.notes = r.text(QStringLiteral("notes"));
    c.size = r.integer(QStringLiteral("size"));
    c.downloadUrl = r.text(QStringLiteral("downloadUrl"));
    c.checksumUrl = r.text(QStringLiteral("checksumUrl"));
    return c;
}

QVariantMap UpdateCheck::toVariant() const
{
    QVariantMap map;
    if (latest)
        map.insert(QStringLiteral("latest"), *latest);
    map.insert(QStringLiteral("updateAvailable"), updateAvailable);
    map.insert(QStringLiteral("isDowngrade"), isDowngrade);
    if (notes)
        map.insert(QStringLiteral("notes"), *notes);
    if (size)
        map.insert(QStringLiteral("size"), *size);
    if (downloadUrl)
        map.insert(QStringLiteral("downloadUrl"), *downloadUrl);
    if (checksumUrl)
        map.insert(QStringLiteral("checksumUrl"), *checksumUrl);
    return map;
}

QString Updater::platformName(const QString &devicePlatform)
{
    if (devicePlatform == QLatin1String("Windows"))
        return QStringLiteral("windows");
    if (devicePlatform == QLatin1String("macOS"))
        return QStringLiteral("macos");
    if (devicePlatform == QLatin1String("Linux"))
        return QStringLiteral("linux");
    return QStringLiteral("android");
}

QString Updater::query(const QString &platform, const QString &channel, const QString &current)
{
    return QStringLiteral("platform=") + Api::queryValue(platform) + QStringLiteral("&channel=")
           + Api::queryValue(channel) + QStringLiteral("&current=") + Api::queryValue(current);
}

QCoro::Task<UpdateCheck> Updater::check()
{
    const auto api = m_session ? m_session->api() : nullptr;
    if (!api)
        throw ApiException(0, QStringLiteral("network"));
    const DeviceProfile &device = m_session->deviceProfile();
    const QString path = QStringLiteral("/api/clients/update?")
                         + query(platformName(device.platform), m_session->channel(), device.version);
    const Api::Answer answer = co_await api->get(path);
    co_return UpdateCheck::fromJson(answer.value_or(QJsonValue()));
}
