/*
 * Turns the server's watch-list answers into values, creates new lists and builds share links. The
 * load and create calls both decode through fromJson, so one set of rules decides what counts as a
 * list. Failures travel as exceptions up to createWatchlist, which shows them as a message and
 * returns none.
 */
#include "library/watchlists/watchlist_summary.h"

#include "core/nav/dialog_service.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "core/net/json_body.h"

#include <QPointer>
#include <QUrl>

WatchlistSummary WatchlistSummary::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("watch list"));
    WatchlistSummary list;
    // The id is the one field without which reading fails, since lists are looked up by it; a
    // missing count becomes 0 and a missing isDefault false.
    const auto id = r.anyText(QStringLiteral("id"), JsonReader::Length::Whole);
    if (!id)
        r.fail(QStringLiteral("id"), QStringLiteral("missing"));
    list.id = *id;
    list.name = r.text(QStringLiteral("name"));
    list.isDefault = r.boolean(QStringLiteral("isDefault"), false);
    list.shareToken = r.text(QStringLiteral("shareToken"), JsonReader::Length::Whole);
    list.count = r.int32(QStringLiteral("count"), 0);
    return list;
}

QString WatchlistSummary::label(const L &l) const
{
    // A default list that was given a name shows that name; only a missing or empty one is
    // replaced.
    if (isDefault && name.value_or(QString()).isEmpty())
        return l.text(QStringLiteral("watchlistDefault"));
    return name.value_or(QString());
}

QString WatchlistSummary::label() const
{
    return label(L::of());
}

std::shared_ptr<Api> watchlistApi(const Session *session)
{
    std::shared_ptr<Api> api = session ? session->api() : nullptr;
    if (!api)
        throw ApiException(0, QStringLiteral("network"));
    return api;
}

QCoro::Task<QList<WatchlistSummary>> loadWatchlists(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/watchlists"));
    QList<WatchlistSummary> lists;
    // No content or a JSON null counts as having no lists, while another value that is not an
    // array is an error.
    if (!answer || answer->isNull())
        co_return lists;
    if (!answer->isArray())
        throw MalformedAnswer(QStringLiteral("the watch lists are not a list"));
    // One unreadable element fails the whole load, so the caller never gets a partial list.
    for (const QJsonValue &element : answer->toArray()) {
        if (!element.isObject())
            throw MalformedAnswer(QStringLiteral("a watch list is not an object"));
        lists.append(WatchlistSummary::fromJson(element.toObject()));
    }
    co_return lists;
}

namespace {

QCoro::Task<WatchlistSummary> postWatchlist(const Session *session, QString name)
{
    JsonBody body = JsonBody::object();
    body["name"] = name.toStdString();
    // watchlistApi is called inside the coroutine, so its exception for a missing Api is kept in
    // the task and reaches attempt like a failed request.
    const Api::Answer answer = co_await watchlistApi(session)->post(QStringLiteral("/api/watchlists"), body);
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("the new watch list is not an object"));
    co_return WatchlistSummary::fromJson(answer->toObject());
}

} // namespace

QCoro::Task<std::optional<WatchlistSummary>> createWatchlist(const QObject *context)
{
    // The asking object can be destroyed while the dialog or the request runs. The session is
    // therefore looked up before the first wait, and the pointer is tested again before a message
    // shows.
    const QPointer<QObject> asker(const_cast<QObject *>(context));
    const Session *session = sessionOf(context);
    const L &l = L::of();
    const std::optional<QString> typed =
        co_await DialogService::instance()->askText(l.text(QStringLiteral("watchlistNew")),
                                                    l.text(QStringLiteral("watchlistName")));
    const QString name = typed.value_or(QString()).trimmed();
    if (name.isEmpty())
        co_return std::nullopt;
    // Every failure gets its message: a refusal, a broken transfer and an
    // unreadable answer alike.
    const Attempt<WatchlistSummary> made = co_await attempt(postWatchlist(session, name));
    if (made.failure) {
        if (asker)
            MessageBar::instance().showFailure(made.failure);
        co_return std::nullopt;
    }
    co_return made.value;
}

QString watchlistShareLink(const Session *session, const QString &token)
{
    QString base;
    if (session) {
        if (session->config() && session->config()->publicUrl)
            base = Api::normalizeAddress(*session->config()->publicUrl);
        // Also reached when the public address normalizes to an empty text.
        if (base.isEmpty() && session->api())
            base = session->api()->baseUrl();
    }
    // Removes all trailing slashes, so a base ending in "//" still joins the path with a single
    // one.
    while (base.endsWith(u'/'))
        base.chop(1);
    // A slash inside the token is encoded too: "a/b" ends the link as "a%2Fb".
    return base + QStringLiteral("/shared/") + QString::fromLatin1(QUrl::toPercentEncoding(token));
}
