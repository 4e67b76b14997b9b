#pragma once

#include "playback/engine/mpv/mpv_open_options.h"

#include <QCoroTask>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
QT_END_NAMESPACE
class TurnQueue;

// Follows a stream address's redirects itself, for the engine: libmpv
// follows none while the stream carries headers (they would go wherever the
// answer points). Asks with small ranged GETs of its own, the redirect
// policy manual, the headers sent only to the stream's own origin, and
// follows a redirect only within that origin, at most maxHops of them. No
// request ever goes to another origin.
class RedirectResolver
{
public:
    static constexpr int maxHops = 5;

    enum class Outcome {
        NotRedirected, // the address answers with success (2xx), without a redirect
        ErrorStatus,   // the address answers with an error status (neither success nor a redirect)
        Unanswered,    // the address gives no answer within the time-out (or refuses the connection)
        Resolved,      // `url` is where the redirects end
        CrossOrigin,   // a redirect points to another origin
        TooMany,       // more than maxHops redirects
    };
    struct Result
    {
        Outcome outcome = Outcome::NotRedirected;
        QUrl url;
    };

    // `timeout`: how long one answer may take.
    RedirectResolver(std::shared_ptr<TurnQueue> turns, std::chrono::milliseconds timeout);
    ~RedirectResolver();

    // Throws EngineDisposed when the engine is released meanwhile.
    QCoro::Task<Result> resolve(QUrl url, MpvHeaders headers);

private:
    struct Probe
    {
        bool answered = false;
        bool success = false; // a 2xx status
        std::optional<QUrl> location; // where it redirects to, if it does
    };
    QCoro::Task<Probe> probe(QUrl url, MpvHeaders headers);
    QNetworkAccessManager &manager();

    std::shared_ptr<TurnQueue> m_turns;
    std::chrono::milliseconds m_timeout;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
