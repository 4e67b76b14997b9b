// The live player's tunes: the watch request, its answer and the stream.
#include "livetv/live_player_screen_state.h"

#include "core/nav/launch.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "core/records/json_reader.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "playback/engine/capabilities.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_api.h"
#include "playback/engine/playback_session.h"
#include "core/net/json_body.h"


// Builds the path from both ids: session "a1" and viewer "v2" give "/api/live/sessions/a1/v2". It
// is read apart from the rest of the answer so that tune() can end the session even when
// readWatch() throws.
QString LivePlayerScreenState::readSessionPath(const Api::Answer &answer)
{
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("live session"));
    const auto sessionId = r.anyText(QStringLiteral("sessionId"), JsonReader::Length::Whole);
    const auto viewer = r.anyText(QStringLiteral("viewer"), JsonReader::Length::Whole);
    // fail() throws, so both values are present when they are dereferenced below.
    if (!sessionId)
        r.fail(QStringLiteral("sessionId"), QStringLiteral("missing"));
    if (!viewer)
        r.fail(QStringLiteral("viewer"), QStringLiteral("missing"));
    return QStringLiteral("/api/live/sessions/") + Api::segment(*sessionId) + QLatin1Char('/') + Api::segment(*viewer);
}

LivePlayerScreenState::Watch LivePlayerScreenState::readWatch(const Api::Answer &answer, QString sessionPath)
{
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("live session"));
    Watch watch;
    watch.sessionPath = std::move(sessionPath);
    watch.url = r.requiredText(QStringLiteral("url"), JsonReader::Length::Whole);
    // A path on the server: one leading "/", no "." or ".." segment.
    if (!watch.url.startsWith(QLatin1Char('/')) || watch.url.startsWith(QStringLiteral("//"))
        || Api::hasDotSegment(watch.url))
        r.fail(QStringLiteral("url"), QStringLiteral("not a path on the server"));
    watch.audioFilter = r.text(QStringLiteral("audioFilter"));
    return watch;
}

QCoro::Task<Api::Answer> LivePlayerScreenState::requestWatch(std::shared_ptr<Api> api, QString channelId, JsonBody body)
{
    const QString path = QStringLiteral("/api/live/channels/") + Api::segment(channelId) + QStringLiteral("/watch");
    co_return co_await api->post(path, std::move(body));
}

JsonBody LivePlayerScreenState::watchBody() const
{
    JsonBody body = JsonBody::object();
    // Every default: no file format or height, no picture subtitles, and
    // no codec withheld (the codecs found broken for files do not count).
    body["capabilities"] = capabilities();
    // tune() has called session() before this runs, so the kept pointer is set by then; without a
    // session the name is empty.
    body["device"] = m_session ? m_session->deviceProfile().name.toStdString() : std::string();
    return body;
}

bool LivePlayerScreenState::applies(quint64 tune, const QString &channelId) const
{
    const auto entry = current();
    // Both tests are needed. The number catches a zap away and back, where the id matches again.
    // The id catches a zap whose delay is still running, when no newer tune has raised m_tune yet.
    return tune == m_tune && entry && entry->channel->id == channelId;
}

QCoro::Task<void> LivePlayerScreenState::tune()
{
    Session *s = session();
    const auto entry = current();
    if (!s || !s->api() || !entry)
        co_return;
    const std::shared_ptr<Api> api = s->api();
    // The old session is ended and its path forgotten before the request, so neither a later tune
    // nor the destructor ends it a second time.
    PlaybackApi::endQuietly(api, m_sessionPath);
    m_sessionPath.reset();
    // Lowered before the first suspension, so reports of the old stream are ignored while the
    // answer is awaited.
    m_streamOpen = false;
    m_streamPlaying = false;
    m_engineFailed = false;
    setError(QString());
    setBuffering(true);
    showInfo();
    // Taken before the request goes out; a tune that begins during the wait raises m_tune and
    // makes this number stale.
    const quint64 number = ++m_tune;
    const QString channelId = entry->channel->id;

    const Guard page = standing();
    const Attempt<Api::Answer> answer = co_await attempt(requestWatch(api, channelId, watchBody()));
    std::optional<Watch> watch;
    // The session the server opened, also when the rest of its answer is
    // refused.
    std::optional<QString> opened;
    // The steps run in turn, each only if the one before succeeded, and the first failure is kept.
    // If the path is read but the url is refused, opened still holds the path and the session can
    // be ended below.
    std::exception_ptr failure = answer.failure;
    if (!failure) {
        const Attempt<QString> path = attemptNow([&] { return readSessionPath(*answer.value); });
        opened = path.value;
        failure = path.failure;
    }
    if (!failure) {
        Attempt<Watch> read = attemptNow([&] { return readWatch(*answer.value, *opened); });
        watch = std::move(read.value);
        failure = read.failure;
    }
    // The page is tested first because applies() reads members, which are gone once the page is.
    const bool applied = page && applies(number, channelId);
    if (!applied || failure) {
        // Nobody plays this session: end it.
        PlaybackApi::endQuietly(api, opened);
        // The failure of an outdated tune stays silent, or it would put an error over the channel
        // now on screen.
        if (applied)
            setError(failureCode(failure));
        co_return;
    }
    // Stored before the stream opens, so that a zap or a closed page during the opening ends this
    // session.
    m_sessionPath = watch->sessionPath;
    setError(QString());
    // Raised before openPath() so that errors reported during the opening count for this tune.
    m_streamOpen = true;
    m_playback->attach(api, s->deviceProfile(), s->player());
    // (A named value: GCC 12 destroys a temporary inside co_await twice.)
    PlaybackSession::Wanted newest = [page, this, number] { return page && m_tune == number; };
    const bool started = co_await m_playback->openPath(watch->url, watch->audioFilter, std::move(newest));
    if (!started || !page)
        co_return;
    // The flag was set to true by hand above, so it is matched to the engine here in case no
    // change is signalled. After a newer tune the flag belongs to that one.
    if (m_tune == number)
        setBuffering(engine()->buffering());
}
