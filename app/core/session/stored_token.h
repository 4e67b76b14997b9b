#pragma once

#include "core/records/server_info.h"

#include <QString>
#include <optional>

// The device token as the secure store keeps it, bound to the server that
// issued it. Stored as readable JSON:
//   {"token": "...", "serverId": "...", "origin": "https://host:port"}
// ("serverId" only when the server names itself).
struct StoredToken
{
    QString token;
    std::optional<QString> serverId; // lower case, as ServerInfo gives it
    QString origin;                  // scheme, host and port of the address it was issued at

    // The record for a token issued by `server` at `address`.
    static StoredToken issued(QString token, const std::optional<ServerInfo> &server, const QString &address);
    QString toText() const;
    // Nothing for text that is no such record: a bare token of the earlier
    // form, broken JSON, no origin, or a token that may not be sent.
    static std::optional<StoredToken> fromText(const QString &text);
    // Whether the token may go to `server` at `address`: a token of a server
    // that names itself goes only to a server of that id (at any of its
    // addresses); one of a server without an id only to its own origin.
    bool belongsTo(const std::optional<ServerInfo> &server, const QString &address) const;
};
