/*
 * Reads a server's description of itself, keeping the defaults of ServerInfo for the name and
 * language it leaves out.
 */
#include "core/records/server_info.h"

#include "core/records/json_reader.h"

ServerInfo ServerInfo::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("server"));
    ServerInfo info;
    // Lower-casing lets ids that differ only in case compare equal; a missing id stays none.
    if (const auto id = r.text(QStringLiteral("id"), JsonReader::Length::Whole))
        info.id = id->toLower();
    info.name = r.text(QStringLiteral("name"), info.name);
    info.version = r.text(QStringLiteral("version"), QString());
    info.defaultLanguage = r.text(QStringLiteral("defaultLanguage"), info.defaultLanguage);
    info.defaultTheme = r.text(QStringLiteral("defaultTheme"));
    return info;
}
