// The player's loading and stream start: the playback information, the
// negotiation of a stream, opening it in the engine, track selection and
// the file's timeline.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/failure.h"
#include "core/session/player_settings.h"
#include "playback/engine/audio_properties.h"
#include "playback/engine/engine_disposed.h"
#include "playback/engine/mpv_engine.h"
#include "playback/engine/playback_api.h"
#include "playback/engine/prepared_info.h"

#include <QCoroTimer>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double resumeThreshold = 30; // a resume point below this starts at 0

std::chrono::microseconds wholeMilliseconds(double seconds)
{
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

// Subtitle codecs that are text (FFmpeg's names as the engine reports
// them); the engine keeps drawing any other kind, pictures among them.
bool textSubtitleCodec(const QString &codec)
{
    static const QStringList texts{u"subrip"_s, u"srt"_s, u"ass"_s, u"ssa"_s, u"webvtt"_s,
                                   u"mov_text"_s, u"text"_s, u"microdvd"_s, u"subviewer"_s,
                                   u"subviewer1"_s, u"jacosub"_s, u"mpl2"_s, u"pjs"_s,
                                   u"realtext"_s, u"sami"_s, u"stl"_s, u"vplayer"_s,
                                   u"ttml"_s, u"eia_608"_s};
    return texts.contains(codec.toLower());
}

} // namespace

// --- loading ------------------------------------------------------------

QCoro::Task<void> PlayerScreenState::load()
{
    return runLoad(Self(this));
}

QCoro::Task<void> PlayerScreenState::runLoad(Self self)
{
    std::optional<double> position;
    try {
        const std::shared_ptr<PreparedInfo> ahead = prepared().take(self->m_itemId);
        std::optional<PlaybackInfo> info;
        if (ahead) {
            try {
                info = co_await PreparedInfo::take(ahead);
            } catch (const ApiException &) {
                // Asked too early, perhaps: once more now.
            }
            if (!alive(self))
                co_return;
        }
        if (!info) {
            const std::shared_ptr<PlaybackApi> pb = self->m_pb; // outlives the page while it asks
            info = co_await pb->info(self->m_itemId);
        }
        if (!alive(self))
            co_return;
        self->m_info = std::move(info);
        self->m_file = self->m_info->files.isEmpty() ? std::nullopt
                                                     : std::optional<PlayableFile>(self->m_info->files.first());
        self->m_audioIndex = self->m_file ? self->m_file->defaultAudio : std::nullopt;
        self->m_subtitleKey = self->m_file ? self->m_file->defaultSubtitle : std::nullopt;
        Q_EMIT self->changed();
        const double resume = self->m_info->resumeSeconds;
        position = self->m_fromStart || resume < resumeThreshold ? 0 : resume;
    } catch (const std::exception &) {
        // Refused, unreachable or malformed: the error pane tells, with
        // its Back.
        if (alive(self))
            self->showError(failureCode(std::current_exception()));
        co_return;
    }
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
    const std::optional<QString> previous = self->m_stream ? self->m_stream->sessionId : std::nullopt;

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
    request.previousSessionId = previous;
    request.format = file ? file->videoFormat() : std::nullopt;
    request.height = file ? file->height : 0;
    request.pictureSubtitles = self->m_engine->drawsPictureSubtitles() && !self->m_burnSubtitles;
    request.without = self->m_noVideo;
    const std::shared_ptr<PlaybackApi> pb = self->m_pb;

    StreamStart answer;
    try {
        answer = co_await pb->start(request);
    } catch (const std::exception &) {
        // 16: the old stream stays; the retry starts at the same place.
        if (guard && alive(self))
            self->showError(failureCode(std::current_exception()));
        co_return;
    }
    // 3: an answer that no page plays ends its session at once.
    if (!guard || !alive(self)) {
        endSession(pb, answer);
        co_return;
    }
    co_await openStream(self, guard, std::move(answer), position);
}

QCoro::Task<void> PlayerScreenState::openStream(Self self, Guard guard, StreamStart answer, double position)
{
    const std::shared_ptr<PlaybackApi> pb = self->m_pb;
    const bool transcode = answer.method == "Transcode"_L1;
    try {
        MpvEngine *engine = self->m_engine.get();
        // 4.
        co_await engine->setProperties(mpvAudioProperties(*self->m_settings, answer.audioFilter));
        if (!guard || !alive(self))
            throw EngineDisposed();
        // 5.
        const std::optional<QString> format = self->m_file ? self->m_file->videoFormat() : std::nullopt;
        if ((transcode || format == u"h264"_s) && self->m_settings->softwareCodecs().contains(u"h264"_s))
            self->m_softwareDecoding = true;
        MpvEngine::Properties software;
        software.append({u"hwdec"_s, u"no"_s});
        if (self->m_softwareDecoding) {
            co_await engine->setProperties(software);
            if (!guard || !alive(self))
                throw EngineDisposed();
        }
        // 6: a stream that begins at an offset starts at its own 0.
        const bool offsetStream = !answer.direct() && answer.offsetSeconds != 0;
        const double enginePosition = offsetStream ? 0 : position;
        // 7.
        const std::shared_ptr<Api> api = self->m_api;
        MpvEngine::OpenOptions options;
        options.start = wholeMilliseconds(enginePosition);
        if (!answer.subtitleBurned && answer.subtitleUrl)
            options.subtitleUrl = api->url(*answer.subtitleUrl);
        if (transcode)
            options.videoCodec = u"h264"_s;
        else if (self->m_file && self->m_file->videoCodec)
            options.videoCodec = self->m_file->videoCodec->toLower();
        options.pictureSubtitles = answer.subtitleStreamIndex.has_value();
        const bool firstOpen = !self->m_engineOpened;
        self->m_engineOpened = true;
        self->streamOpening();
        const bool loaded = co_await engine->open(api->url(answer.url), api->authHeaders(), options);
        if (!guard || !alive(self))
            throw EngineDisposed();
        if (!loaded) {
            // Whatever the old stream's position: this one cannot play.
            endSession(pb, answer);
            self->streamFailed();
            co_return;
        }
        // The first open made the video output with the device's decoder
        // choice: software decoding holds from the first stream on.
        if (firstOpen && self->m_softwareDecoding) {
            co_await engine->setProperties(software);
            if (!guard || !alive(self))
                throw EngineDisposed();
        }
        // 8: text subtitles are drawn by the page from the cues.
        MpvEngine::Properties visibility;
        visibility.append({u"sub-visibility"_s, answer.subtitleStreamIndex ? u"yes"_s : u"no"_s});
        co_await engine->setProperties(visibility);
        if (!guard || !alive(self))
            throw EngineDisposed();
        // 9.
        if (answer.subtitleStreamIndex)
            launch(quietly(self->pickTrack(u"sub"_s, u"sid"_s, *answer.subtitleStreamIndex)));
        if (answer.direct() && answer.audioIndex)
            launch(quietly(self->pickAudioTrack(*answer.audioIndex)));
        // 11.
        const std::optional<QString> fileId = answer.fileId;
        self->m_offset = offsetStream ? answer.offsetSeconds : 0;
        self->m_position = enginePosition;
        if (answer.audioIndex)
            self->m_audioIndex = answer.audioIndex;
        if (answer.subtitleKey)
            self->m_subtitleKey = answer.subtitleKey;
        self->m_stream = std::move(answer);
        self->m_pendingPosition.reset();
        self->m_starting = false;
        self->setError(QString());
        Q_EMIT self->changed();
        Q_EMIT self->positionChanged();
        // 10 and 12: the adaptive quality and the checks of the new stream.
        self->streamOpened(*self->m_stream);
        // 13.
        if (fileId != self->m_timelineFileId)
            launch(self->loadTimeline(*fileId));
        // 14: a party that stands paused keeps this member paused too.
        if (self->partyPaused()) {
            co_await quietly(engine->pause());
            if (!guard || !alive(self))
                co_return;
        }
        // 15.
        self->bumpControls();
    } catch (const EngineDisposed &) {
        // The page closed, or a newer start took over: this session is
        // nobody's.
        endSession(pb, answer);
    } catch (const std::exception &) {
        endSession(pb, answer);
        if (guard && alive(self))
            self->showError(failureCode(std::current_exception()));
    }
}

// --- tracks -------------------------------------------------------------

QCoro::Task<bool> PlayerScreenState::pickTrack(QString type, QString property, int index)
{
    return runPickTrack(Self(this), std::move(type), std::move(property), index);
}

QCoro::Task<bool> PlayerScreenState::pickAudioTrack(int index)
{
    return pickTrack(u"audio"_s, u"aid"_s, index);
}

QCoro::Task<bool> PlayerScreenState::runPickTrack(Self self, QString type, QString property, int index)
{
    const QString wanted = QString::number(index);
    for (int round = 0; round < timings.trackRounds; ++round) {
        if (!alive(self))
            co_return false;
        MpvEngine *engine = self->m_engine.get();
        const QStringList countName(u"track-list/count"_s);
        const QMap<QString, QString> head = co_await engine->readProperties(countName);
        if (!alive(self))
            co_return false;
        bool numeric = false;
        const int count = head.value(u"track-list/count"_s).toInt(&numeric);
        QStringList names;
        for (int i = 0; numeric && i < count; ++i) {
            const QString prefix = u"track-list/"_s + QString::number(i) + u'/';
            names << prefix + u"type"_s << prefix + u"ff-index"_s << prefix + u"id"_s << prefix + u"codec"_s;
        }
        QMap<QString, QString> tracks;
        if (!names.isEmpty())
            tracks = co_await engine->readProperties(names);
        if (!alive(self))
            co_return false;
        for (int i = 0; numeric && i < count; ++i) {
            const QString prefix = u"track-list/"_s + QString::number(i) + u'/';
            const QString id = tracks.value(prefix + u"id"_s);
            if (tracks.value(prefix + u"type"_s) != type || tracks.value(prefix + u"ff-index"_s) != wanted
                || id.isEmpty())
                continue;
            MpvEngine::Properties selection;
            selection.append({property, id});
            // The page draws text subtitles from the cues; the engine draws
            // only picture ones, else a text track would show twice.
            if (type == u"sub"_s && textSubtitleCodec(tracks.value(prefix + u"codec"_s)))
                selection.append({u"sub-visibility"_s, u"no"_s});
            co_await engine->setProperties(selection);
            co_return alive(self);
        }
        if (numeric && count > 0)
            co_return false; // the tracks are known and none matched
        co_await QCoro::sleepFor(timings.trackRetry);
    }
    co_return false;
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
    const std::optional<QString> filter = m_stream ? m_stream->audioFilter : std::nullopt;
    return m_engine->setProperties(mpvAudioProperties(*m_settings, filter));
}
