/*
 * Walks a redirect chain one probe at a time until an answer ends it, leaves the first address's
 * origin or passes the hop limit. resolve() judges the answers, while probe() sends one request
 * and reports status and target. After each wait both consult a local copy of the shared TurnQueue
 * pointer before touching members, because the resolver may be gone by then.
 */
#include "playback/engine/redirect_resolver.h"

#include "core/net/origin.h"
#include "playback/engine/latch.h"
#include "playback/engine/turn_queue.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

RedirectResolver::RedirectResolver(std::shared_ptr<TurnQueue> turns, std::chrono::milliseconds timeout)
    : m_turns(std::move(turns)), m_timeout(timeout)
{
}

RedirectResolver::~RedirectResolver() = default;

QNetworkAccessManager &RedirectResolver::manager()
{
    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();
    return *m_manager;
}

QCoro::Task<RedirectResolver::Result> RedirectResolver::resolve(QUrl url, MpvHeaders headers)
{
    const auto turns = m_turns;
    const QUrl origin = url;
    QUrl current = url;
    for (int hop = 0;; ++hop) {
        const Probe answer = co_await probe(current, headers);
        turns->check();
        if (hop == 0 && !answer.answered)
            co_return Result{Outcome::Unanswered, current};
        const std::optional<QUrl> next = answer.location;
        // Past the first hop, an answer without a location ends the chain as Resolved, whatever
        // its status.
        if (!next && hop > 0)
            co_return Result{Outcome::Resolved, current};
        if (!next)
            co_return Result{answer.success ? Outcome::NotRedirected : Outcome::ErrorStatus, current};
        if (!sameOrigin(origin, *next))
            co_return Result{Outcome::CrossOrigin, *next};
        // With maxHops 5, hops 0 to 4 follow five redirects; a sixth, seen at hop 5, gives
        // TooMany.
        if (hop == maxHops)
            co_return Result{Outcome::TooMany, *next};
        current = *next;
    }
}

QCoro::Task<RedirectResolver::Probe> RedirectResolver::probe(QUrl url, MpvHeaders headers)
{
    const auto turns = m_turns;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(m_timeout.count()));
    // Only ever called for the stream's own origin (resolve() stops before
    // any other), so the headers may go along.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Set after the caller's headers, so it replaces a Range among them.
    request.setRawHeader("Range", "bytes=0-0");

    QPointer<QNetworkReply> reply = manager().get(request);
    auto answered = std::make_shared<Latch>();
    const auto release = [answered] { answered->release(); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, release);
    QObject::connect(reply, &QNetworkReply::finished, reply, release);
    // The manager owns its replies, so a pending one dies with it; this still wakes the coroutine.
    QObject::connect(reply, &QObject::destroyed, release);
    co_await answered->wait();

    Probe answer;
    if (reply && !turns->disposed()) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Without an HTTP response the attribute is unset and converts to 0.
        answer.answered = status > 0;
        answer.success = status >= 200 && status < 300;
        const QByteArray target = reply->rawHeader("Location");
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307
                              || status == 308;
        // A relative target is resolved against the probed address: "c" from /a/b gives /a/c.
        if (redirect && !target.isEmpty())
            answer.location = url.resolved(QUrl::fromEncoded(target));
    }
    if (reply) {
        // abort() emits finished() itself, so the connections go first.
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
    turns->check();
    co_return answer;
}
