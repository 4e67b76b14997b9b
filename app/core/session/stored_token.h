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
    // Whether the token may go to `server` at `address`, `known` being the
    // addresses the client keeps for its server. A token goes to the origin
    // it was issued at; a token of a server that names itself also goes to
    // another address of that server (its home and its public address),
    // but only while the address it was issued at is still one of the
    // known ones: after a change of server the new server's word about its
    // id is not enough, since anyone can repeat a public id.
    bool belongsTo(const std::optional<ServerInfo> &server, const QString &address,
                   const QStringList &known) const;
};
