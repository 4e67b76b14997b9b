#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// What a server says about itself at /api/info.
struct ServerInfo
{
    std::optional<QString> id; // lower case
    QString name = QStringLiteral("Orvelo");
    QString version;
    QString defaultLanguage = QStringLiteral("en");
    std::optional<QString> defaultTheme;

    // Throws MalformedAnswer when a present key is not text.
    static ServerInfo fromJson(const QJsonObject &object);
};
