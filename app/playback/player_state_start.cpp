// The player's loading and stream start: the playback information, the
// stream's negotiation and opening through the playback session, and the
// file's timeline.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_api.h"
#include "playback/engine/playback_session.h"
#include "playback/engine/prepared_info.h"
#include "playback/party/player_party.h"
#include "playback/player_transport.h"

namespace {

constexpr double resumeThreshold = 30; // a resume point below this starts at 0

} // namespace

// --- loading ------------------------------------------------------------

QCoro::Task<void> PlayerScreenState::load()
{
    return runLoad(standing());
}

QCoro::Task<void> PlayerScreenState::runLoad(Guard page)
{
    const std::shared_ptr<PreparedInfo> ahead = prepared().take(m_itemId);
    PlaybackSession *playback = m_playback.get();
    Attempt<PlaybackInfo> info = co_await attempt(playback->information(m_itemId, ahead));
    if (!page)
        co_return;
    if (info.failure) {
        // Refused, unreachable or malformed: the error pane tells, with
        // its Back.
        showError(failureCode(info.failure));
        co_return;
    }
    m_info = std::move(*info.value);
    m_file = m_info->files.isEmpty() ? std::nullopt : std::optional<PlayableFile>(m_info->files.first());
    m_audioIndex = m_file ? m_file->defaultAudio : std::nullopt;
    m_subtitleKey = m_file ? m_file->defaultSubtitle : std::nullopt;
    Q_EMIT changed();
    const double resume = m_info->resumeSeconds;
    std::optional<double> position = m_fromStart || resume < resumeThreshold ? 0 : resume;
    // 7: a party to join decides where to start; a failed join keeps the
    // usual start position.
    if (!m_party.isEmpty()) {
        const QString code = m_party;
        const std::optional<double> joined = co_await m_watchParty->join(code);
        if (!page)
            co_return;
        if (joined)
            position = joined;
    }
    co_await start(*position);
}

// --- stream start -------------------------------------------------------

QCoro::Task<void> PlayerScreenState::start(double position)
{
    return runStart(begin(), position);
}

QCoro::Task<void> PlayerScreenState::runStart(Guard guard, double position)
{
    if (!guard)
        co_return;
    // 1.
    m_starting = true;
    m_pendingPosition = position;
    Q_EMIT changed();
    Q_EMIT positionChanged();

    // 2.
    const std::optional<PlayableFile> &file = m_file;
    StreamRequest request;
    request.itemId = m_itemId;
    request.fileId = file ? std::optional<QString>(file->id) : std::nullopt;
    request.audioIndex = m_audioIndex;
    request.subtitleKey = m_subtitleKey.value_or(QString());
    request.startSeconds = position;
    request.maxHeight = m_autoQuality ? std::nullopt : m_maxHeight;
    request.maxBitrateKbps = requestedCap();
    request.format = file ? file->videoFormat() : std::nullopt;
    request.height = file ? file->height : 0;
    request.pictureSubtitles = !m_burnSubtitles;
    request.without = m_noVideo;

    // 3: an answer that no page plays ends its session at once. (Named
    // values: GCC 12 destroys a temporary inside co_await twice.)
    PlaybackSession::Wanted wanted = [guard] { return bool(guard); };
    PlaybackSession *playback = m_playback.get();
    Attempt<std::optional<StreamStart>> answer =
        co_await attempt(playback->negotiate(std::move(request), std::move(wanted)));
    if (answer.failure) {
        // 16: the old stream stays; the retry starts at the same place.
        if (guard)
            showError(failureCode(answer.failure));
        co_return;
    }
    if (*answer.value)
        co_await openStream(guard, std::move(**answer.value), position);
}

QCoro::Task<void> PlayerScreenState::openStream(Guard guard, StreamStart answer, double position)
{
    PlaybackSession::Opening opening;
    opening.position = position;
    opening.videoFormat = m_file ? m_file->videoFormat() : std::nullopt;
    opening.videoCodec = m_file ? m_file->videoCodec : std::nullopt;
    PlaybackSession::Wanted wanted = [guard] { return bool(guard); };
    PlaybackSession *playback = m_playback.get();
    // 4 to 9, in the session. It ends the stream's session when the open
    // fails or the page no longer wants it (the page closed, or a newer
    // start took over).
    const Attempt<bool> loaded =
        co_await attempt(playback->open(std::move(answer), std::move(opening), std::move(wanted)));
    if (!guard)
        co_return;
    if (loaded.failure) {
        showError(failureCode(loaded.failure));
        co_return;
    }
    if (!*loaded.value) {
        // Whatever the old stream's position: this one cannot play.
        streamFailed();
        co_return;
    }
    // 11.
    const StreamStart &stream = *this->stream();
    const QString fileId = stream.fileId;
    // A stream that begins at an offset starts at its own 0.
    m_position = offset() != 0 ? 0 : position;
    if (stream.audioIndex)
        m_audioIndex = stream.audioIndex;
    if (stream.subtitleKey)
        m_subtitleKey = stream.subtitleKey;
    m_pendingPosition.reset();
    m_starting = false;
    setError(QString());
    Q_EMIT changed();
    Q_EMIT positionChanged();
    // 10 and 12: the adaptive quality and the checks of the new stream.
    streamOpened(stream);
    // 13.
    if (fileId != m_timelineFileId)
        launch(loadTimeline(fileId));
    // 14: a party that stands paused keeps this member paused too.
    if (m_watchParty->paused()) {
        co_await quietly(engine()->pause());
        if (!guard)
            co_return;
    }
    // 15.
    bumpControls();
}

// --- tracks -------------------------------------------------------------

QCoro::Task<bool> PlayerScreenState::pickAudioTrack(int index)
{
    return m_playback->pickTrack(PlaybackSession::Track::Audio, index);
}

// --- timeline -----------------------------------------------------------

QCoro::Task<void> PlayerScreenState::loadTimeline(QString fileId)
{
    return runLoadTimeline(standing(), std::move(fileId));
}

QCoro::Task<void> PlayerScreenState::runLoadTimeline(Guard page, QString fileId)
{
    m_timelineFileId = fileId;
    std::optional<Timeline> timeline = co_await Timeline::load(m_api, fileId);
    if (!page || m_timelineFileId != fileId)
        co_return;
    m_timeline = std::move(timeline);
    m_transport->syncSheets();
    Q_EMIT changed();
}

// --- settings -----------------------------------------------------------

QCoro::Task<void> PlayerScreenState::applySettings()
{
    if (closed() || !m_settings)
        return []() -> QCoro::Task<void> { co_return; }();
    return m_playback->applyAudioSettings();
}
