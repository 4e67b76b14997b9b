#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class Api;
class L;
class QObject;
class Session;

// One watch list of the signed-in user.
struct WatchlistSummary
{
    // The server's id in its text form, whatever its JSON type.
    QString id;
    std::optional<QString> name;
    bool isDefault = false;
    // Set while the list is shared by link.
    std::optional<QString> shareToken;
    int count = 0;

    // Throws MalformedAnswer when the object does not read as a list.
    static WatchlistSummary fromJson(const QJsonObject &object);

    // The name the user sees: "Watchlist" for the default list without a
    // name, else the name (empty when there is none).
    QString label(const L &l) const;
    QString label() const;
    bool shared() const { return shareToken.has_value(); }
};

// The Api every watch-list call goes through: the session's own, also
// inside a linked server's scope. Fails with "network" while there is none.
std::shared_ptr<Api> watchlistApi(const Session *session);

// Every list of the user in the server's order. A failure reaches the
// caller as it is (ApiException, MalformedAnswer).
QCoro::Task<QList<WatchlistSummary>> loadWatchlists(std::shared_ptr<Api> api);

// Asks for a name and makes a list of it. None when the user cancelled or
// gave a blank name (nothing is sent), or when the call failed: its
// message then shows in the message bar while `context` exists.
QCoro::Task<std::optional<WatchlistSummary>> createWatchlist(const QObject *context);

// The share link of a list's token: the server's public address when its
// configuration names one (a link made at home must open elsewhere too),
// else the session's current address; then "/shared/" and the token as
// one encoded path segment.
QString watchlistShareLink(const Session *session, const QString &token);
