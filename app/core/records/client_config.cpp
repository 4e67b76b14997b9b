/*
 * Builds a ClientConfig from one JSON value through a JsonReader, starting from a default record
 * so that the member initialisers double as fallbacks.
 */
#include "core/records/client_config.h"

#include "core/records/json_reader.h"

ClientConfig ClientConfig::fromJson(const QJsonValue &value)
{
    const JsonReader r(value, QStringLiteral("client configuration"));
    ClientConfig c;
    c.serverId = r.text(QStringLiteral("serverId"), JsonReader::Length::Whole);
    c.internalUrls = r.textsOnly(QStringLiteral("internalUrls"), JsonReader::Length::Whole);
    c.internalNetworks = r.textsOnly(QStringLiteral("internalNetworks"));
    c.directAtHome = r.boolean(QStringLiteral("directAtHome"));
    // Passing the field's current value as the fallback keeps the default name in one place, the
    // header. defaultChannel below does the same.
    c.serverName = r.text(QStringLiteral("serverName"), c.serverName);
    c.serverVersion = r.text(QStringLiteral("serverVersion"), QString());
    const auto publicUrl = r.text(QStringLiteral("publicUrl"), JsonReader::Length::Whole);
    // A blank address counts as none, so holders of a value can rely on visible text. Trimming
    // serves the test only: the text is stored as it came.
    if (publicUrl && !publicUrl->trimmed().isEmpty())
        c.publicUrl = publicUrl;
    c.defaultChannel = r.text(QStringLiteral("defaultChannel"), c.defaultChannel);
    c.lockChannel = r.boolean(QStringLiteral("lockChannel"), false);
    return c;
}
