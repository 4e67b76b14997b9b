#include "core/records/client_config.h"

#include "core/records/json_reader.h"

ClientConfig ClientConfig::fromJson(const QJsonValue &value)
{
    const JsonReader r(value, QStringLiteral("client configuration"));
    ClientConfig c;
    c.serverId = r.text(QStringLiteral("serverId"));
    c.internalUrls = r.textsOnly(QStringLiteral("internalUrls"));
    c.internalNetworks = r.textsOnly(QStringLiteral("internalNetworks"));
    c.directAtHome = r.boolean(QStringLiteral("directAtHome"));
    c.serverName = r.text(QStringLiteral("serverName"), c.serverName);
    c.serverVersion = r.text(QStringLiteral("serverVersion"), QString());
    const auto publicUrl = r.text(QStringLiteral("publicUrl"));
    if (publicUrl && !publicUrl->trimmed().isEmpty())
        c.publicUrl = publicUrl;
    c.defaultChannel = r.text(QStringLiteral("defaultChannel"), c.defaultChannel);
    c.lockChannel = r.boolean(QStringLiteral("lockChannel"), false);
    return c;
}
