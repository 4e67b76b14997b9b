#pragma once

#include <QJsonValue>
#include <QStringList>
#include <optional>

// The server's configuration for clients.
struct ClientConfig
{
    std::optional<QString> serverId;
    // Absent lists and flags stay none, so what was learned earlier stays.
    std::optional<QStringList> internalUrls;
    std::optional<QStringList> internalNetworks;
    std::optional<bool> directAtHome;
    QString serverName = QStringLiteral("Orvelo");
    QString serverVersion;
    std::optional<QString> publicUrl;
    QString defaultChannel = QStringLiteral("Production");
    bool lockChannel = false;

    static ClientConfig fromJson(const QJsonValue &value);
};
