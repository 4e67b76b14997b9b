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
        NotRedirected, // the address answers without a redirect (or not at all)
        Resolved,      // `url` is where the redirects end
        CrossOrigin,   // a redirect points to another origin
        TooMany,       // more than maxHops redirects
    };
    struct Result
    {
        Outcome outcome = Outcome::NotRedirected;
        QUrl url;
    };

    explicit RedirectResolver(std::shared_ptr<TurnQueue> turns);
    ~RedirectResolver();

    // Throws EngineDisposed when the engine is released meanwhile.
    QCoro::Task<Result> resolve(QUrl url, MpvHeaders headers);

    // How long one answer may take.
    static std::chrono::milliseconds timeout;

private:
    // Where `url` redirects to, if it does.
    QCoro::Task<std::optional<QUrl>> probe(QUrl url, MpvHeaders headers);
    QNetworkAccessManager &manager();

    std::shared_ptr<TurnQueue> m_turns;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
