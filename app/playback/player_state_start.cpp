// The player's loading and stream start: the playback information, the
// stream's negotiation and opening through the playback session, and the
// file's timeline.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "playback/engine/mpv_engine.h"
#include "playback/engine/playback_api.h"
#include "playback/engine/playback_session.h"
#include "playback/engine/prepared_info.h"

namespace {

constexpr double resumeThreshold = 30; // a resume point below this starts at 0

} // namespace

// --- loading ------------------------------------------------------------

QCoro::Task<void> PlayerScreenState::load()
{
    return runLoad(Self(this));
}

QCoro::Task<void> PlayerScreenState::runLoad(Self self)
{
    const std::shared_ptr<PreparedInfo> ahead = prepared().take(self->m_itemId);
    PlaybackSession *playback = self->m_playback.get();
    Attempt<PlaybackInfo> info = co_await attempt(playback->information(self->m_itemId, ahead));
    if (!alive(self))
        co_return;
    if (info.failure) {
        // Refused, unreachable or malformed: the error pane tells, with
        // its Back.
        self->showError(failureCode(info.failure));
        co_return;
    }
    self->m_info = std::move(*info.value);
    self->m_file = self->m_info->files.isEmpty() ? std::nullopt
                                                 : std::optional<PlayableFile>(self->m_info->files.first());
    self->m_audioIndex = self->m_file ? self->m_file->defaultAudio : std::nullopt;
    self->m_subtitleKey = self->m_file ? self->m_file->defaultSubtitle : std::nullopt;
    Q_EMIT self->changed();
    const double resume = self->m_info->resumeSeconds;
    std::optional<double> position = self->m_fromStart || resume < resumeThreshold ? 0 : resume;
    // 7: a party to join decides where to start; a failed join keeps the
    // usual start position.
    if (!self->m_party.isEmpty()) {
        const QString code = self->m_party;
        const std::optional<double> joined = co_await self->joinParty(code);
        if (!alive(self))
            co_return;
        if (joined)
            position = joined;
    }
    co_await self->start(*position);
}

// --- stream start -------------------------------------------------------

QCoro::Task<void> PlayerScreenState::start(double position)
{
    return runStart(Self(this), begin(), position);
}

QCoro::Task<void> PlayerScreenState::runStart(Self self, Guard guard, double position)
{
    if (!alive(self))
        co_return;
    // 1.
    self->m_starting = true;
    self->m_pendingPosition = position;
    Q_EMIT self->changed();
    Q_EMIT self->positionChanged();

    // 2.
    const std::optional<PlayableFile> &file = self->m_file;
    StreamRequest request;
    request.itemId = self->m_itemId;
    request.fileId = file ? std::optional<QString>(file->id) : std::nullopt;
    request.audioIndex = self->m_audioIndex;
    request.subtitleKey = self->m_subtitleKey.value_or(QString());
    request.startSeconds = position;
    request.maxHeight = self->m_autoQuality ? std::nullopt : self->m_maxHeight;
    request.maxBitrateKbps = self->requestedCap();
    request.format = file ? file->videoFormat() : std::nullopt;
    request.height = file ? file->height : 0;
    request.pictureSubtitles = !self->m_burnSubtitles;
    request.without = self->m_noVideo;

    // 3: an answer that no page plays ends its session at once. (Named
    // values: GCC 12 destroys a temporary inside co_await twice.)
    PlaybackSession::Wanted wanted = [self, guard] { return guard && alive(self); };
    PlaybackSession *playback = self->m_playback.get();
    Attempt<std::optional<StreamStart>> answer =
        co_await attempt(playback->negotiate(std::move(request), std::move(wanted)));
    if (answer.failure) {
        // 16: the old stream stays; the retry starts at the same place.
        if (guard && alive(self))
            self->showError(failureCode(answer.failure));
        co_return;
    }
    if (*answer.value)
        co_await openStream(self, guard, std::move(**answer.value), position);
}

QCoro::Task<void> PlayerScreenState::openStream(Self self, Guard guard, StreamStart answer, double position)
{
    PlaybackSession::Opening opening;
    opening.position = position;
    opening.videoFormat = self->m_file ? self->m_file->videoFormat() : std::nullopt;
    opening.videoCodec = self->m_file ? self->m_file->videoCodec : std::nullopt;
    PlaybackSession::Wanted wanted = [self, guard] { return guard && alive(self); };
    PlaybackSession *playback = self->m_playback.get();
    // 4 to 9, in the session. It ends the stream's session when the open
    // fails or the page no longer wants it (the page closed, or a newer
    // start took over).
    const Attempt<bool> loaded =
        co_await attempt(playback->open(std::move(answer), std::move(opening), std::move(wanted)));
    if (!guard || !alive(self))
        co_return;
    if (loaded.failure) {
        self->showError(failureCode(loaded.failure));
        co_return;
    }
    if (!*loaded.value) {
        // Whatever the old stream's position: this one cannot play.
        self->streamFailed();
        co_return;
    }
    // 11.
    const StreamStart &stream = *self->stream();
    const QString fileId = stream.fileId;
    // A stream that begins at an offset starts at its own 0.
    self->m_position = self->offset() != 0 ? 0 : position;
    if (stream.audioIndex)
        self->m_audioIndex = stream.audioIndex;
    if (stream.subtitleKey)
        self->m_subtitleKey = stream.subtitleKey;
    self->m_pendingPosition.reset();
    self->m_starting = false;
    self->setError(QString());
    Q_EMIT self->changed();
    Q_EMIT self->positionChanged();
    // 10 and 12: the adaptive quality and the checks of the new stream.
    self->streamOpened(stream);
    // 13.
    if (fileId != self->m_timelineFileId)
        launch(self->loadTimeline(fileId));
    // 14: a party that stands paused keeps this member paused too.
    if (self->partyPaused()) {
        co_await quietly(self->engine()->pause());
        if (!guard || !alive(self))
            co_return;
    }
    // 15.
    self->bumpControls();
}

// --- tracks -------------------------------------------------------------

QCoro::Task<bool> PlayerScreenState::pickAudioTrack(int index)
{
    return m_playback->pickTrack(PlaybackSession::Track::Audio, index);
}

// --- timeline -----------------------------------------------------------

QCoro::Task<void> PlayerScreenState::loadTimeline(QString fileId)
{
    return runLoadTimeline(Self(this), std::move(fileId));
}

QCoro::Task<void> PlayerScreenState::runLoadTimeline(Self self, QString fileId)
{
    self->m_timelineFileId = fileId;
    std::optional<Timeline> timeline = co_await Timeline::load(self->m_api, fileId);
    if (!alive(self) || self->m_timelineFileId != fileId)
        co_return;
    self->m_timeline = std::move(timeline);
    self->syncSheets();
    Q_EMIT self->changed();
}

// --- settings -----------------------------------------------------------

QCoro::Task<void> PlayerScreenState::applySettings()
{
    if (m_disposed || !m_settings)
        return []() -> QCoro::Task<void> { co_return; }();
    return m_playback->applyAudioSettings();
}
