/*
 * Turns a device token into compact JSON text and back, and decides whether it may be sent to a
 * given server. issued() builds the record that toText() writes, and fromText() rebuilds it,
 * giving up the whole record when one field is unfit. belongsTo() then weighs the recorded server
 * id and origin against the server at hand.
 */
#include "core/session/stored_token.h"

#include "core/net/api.h"
#include "core/net/origin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

QString originOf(const QString &address)
{
    // User info is cut as well, so a password typed into the address does not reach the stored
    // text.
    return QUrl(address).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                                  | QUrl::RemoveUserInfo)
        .toString();
}

} // namespace

StoredToken StoredToken::issued(QString token, const std::optional<ServerInfo> &server, const QString &address)
{
    StoredToken stored;
    stored.token = std::move(token);
    // An empty id is kept as none, because belongsTo() demands a match for any id that is present.
    if (server && server->id && !server->id->isEmpty())
        stored.serverId = server->id;
    stored.origin = originOf(address);
    return stored;
}

QString StoredToken::toText() const
{
    QJsonObject object{{QStringLiteral("token"), token}, {QStringLiteral("origin"), origin}};
    if (serverId)
        object.insert(QStringLiteral("serverId"), *serverId);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<StoredToken> StoredToken::fromText(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue token = object.value(QStringLiteral("token"));
    const QJsonValue origin = object.value(QStringLiteral("origin"));
    const QJsonValue serverId = object.value(QStringLiteral("serverId"));
    // A missing serverId is accepted, but one of another type, JSON null included, rejects the
    // record.
    if (!token.isString() || !Api::isUsableToken(token.toString()) || !origin.isString()
        || origin.toString().isEmpty() || !(serverId.isUndefined() || serverId.isString()))
        return std::nullopt;
    StoredToken stored;
    stored.token = token.toString();
    stored.origin = origin.toString();
    if (serverId.isString() && !serverId.toString().isEmpty())
        stored.serverId = serverId.toString();
    return stored;
}

bool StoredToken::belongsTo(const std::optional<ServerInfo> &server, const QString &address,
                            const QStringList &known) const
{
    // This comes before the origin tests, so even the issuing address is refused when its server
    // gives a different id or none.
    if (serverId && !(server && server->id == serverId))
        return false;
    if (sameOrigin(QUrl(origin), QUrl(address)))
        return true;
    if (!serverId)
        return false;
    for (const QString &other : known) {
        if (sameOrigin(QUrl(origin), QUrl(other)))
            return true;
    }
    return false;
}
