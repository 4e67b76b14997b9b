/*
 * Drives one player's stream from the server's offer to its end: negotiate() obtains an answer,
 * open() loads it into the engine, and only then does it become m_stream. That stream feeds the
 * position reports, the audio filter and the session id named in the next negotiation. attach()
 * has to come first, because requests and opens use the api and settings it stores. The work runs
 * in coroutines, and the page may close or start anew while one waits, so they copy what they need
 * beforehand and ask `wanted` afterwards. Requests that end a stream or report on it are launched
 * without waiting, and their failures are dropped.
 */
#include "playback/engine/playback_session.h"

#include "core/nav/launch.h"
#include "core/net/attempt.h"
#include "core/session/player_settings.h"
#include "playback/engine/audio_properties.h"
#include "playback/engine/engine_disposed.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/prepared_info.h"
#include "playback/engine/video_engine.h"

#include <QCoroTimer>
#include <cmath>

using namespace Qt::StringLiterals;

PlaybackSession::Timings PlaybackSession::timings;

namespace {

std::chrono::microseconds wholeMilliseconds(double seconds)
{
    // Rounds to the nearest millisecond, then widens without loss: 12.3456 seconds become 12346
    // ms, returned as 12346000 microseconds.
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

// A track choice that nobody awaits: the engine's release ends it quietly.
QCoro::Task<void> quietly(QCoro::Task<bool> work)
{
    try {
        // Only EngineDisposed is swallowed; any other failure still leaves this coroutine.
        co_await std::move(work);
    } catch (const EngineDisposed &) {
    }
}

// A report's failure never interrupts playback.
QCoro::Task<void> dropFailure(std::shared_ptr<PlaybackApi> pb, QCoro::Task<void> work)
{
    Q_UNUSED(pb); // held until the request ends
    try {
        co_await std::move(work);
    } catch (const std::exception &) {
    }
}

} // namespace

PlaybackSession::PlaybackSession(QObject *parent) : QObject(parent), m_engine(VideoEngine::factory()) {}

PlaybackSession::~PlaybackSession()
{
    // Harmless when the page has closed the session already, since close() returns at once on a
    // disposed engine.
    close();
    // Operations still waiting on the released engine end in a later turn.
    m_engine.release()->deleteLater();
}

void PlaybackSession::attach(std::shared_ptr<Api> api, const DeviceProfile &device, PlayerSettings *settings)
{
    // A second call replaces the api objects, while requests under way keep the earlier ones
    // through their own shared pointers. The settings are a plain pointer that the session does
    // not own, so they must outlive its use of them.
    m_api = std::move(api);
    m_pb = std::make_shared<PlaybackApi>(m_api, device);
    m_settings = settings;
}

// --- negotiation --------------------------------------------------------

QCoro::Task<PlaybackInfo> PlaybackSession::information(QString itemId, std::shared_ptr<PreparedInfo> ahead)
{
    const std::shared_ptr<PlaybackApi> pb = m_pb; // outlives the session while it asks
    std::optional<PlaybackInfo> info;
    if (ahead) {
        // A refusal was asked too early, perhaps: once more now.
        Attempt<PlaybackInfo> early = co_await attempt(PreparedInfo::take(ahead));
        // A refusal leaves `info` empty, which leads to the fresh request below; any other failure
        // goes to the caller without a second try.
        if (early.failure && !isRefusal(early.failure))
            std::rethrow_exception(early.failure);
        info = std::move(early.value);
    }
    if (!info)
        info = co_await pb->info(itemId);
    co_return std::move(*info);
}

QCoro::Task<std::optional<StreamStart>> PlaybackSession::negotiate(StreamRequest request, Wanted wanted)
{
    m_itemId = request.itemId;
    // Names the stream being replaced, so that the server can take its session over. This is why
    // open() later overwrites m_stream without ending the old one.
    request.previousSessionId = m_stream ? m_stream->sessionId : std::nullopt;
    // The caller's wish counts only if this engine can draw picture subtitles.
    request.pictureSubtitles = request.pictureSubtitles && m_engine->drawsPictureSubtitles();
    // The session may be destroyed during the wait. After it only this copy, `wanted` and the
    // answer are used, and the static end() needs no member.
    const std::shared_ptr<PlaybackApi> pb = m_pb;
    StreamStart answer = co_await pb->start(std::move(request));
    // An answer that no one plays ends its session at once.
    if (!wanted()) {
        end(pb, answer);
        co_return std::nullopt;
    }
    co_return answer;
}

QCoro::Task<bool> PlaybackSession::open(StreamStart answer, Opening how, Wanted wanted)
{
    const std::shared_ptr<PlaybackApi> pb = m_pb;
    const bool transcode = answer.method == "Transcode"_L1;
    MpvEngine *engine = m_engine.get();
    // Throwing sends every unwanted open through the one catch block below, which ends the
    // server's session. It is asked after each wait, before any member is touched again.
    const auto check = [&wanted] {
        if (!wanted())
            throw EngineDisposed();
    };
    try {
        co_await engine->setProperties(mpvAudioProperties(*m_settings, answer.audioFilter));
        check();
        // A transcode is treated as H.264 whatever the file holds. Otherwise the whole format must
        // match, so a "h264@10" file does not trigger this. The flag is not cleared again and so
        // covers later streams too.
        if ((transcode || how.videoFormat == u"h264"_s) && m_settings->softwareCodecs().contains(u"h264"_s))
            m_softwareDecoding = true;
        MpvEngine::Properties software;
        software.append({u"hwdec"_s, u"no"_s});
        if (m_softwareDecoding) {
            co_await engine->setProperties(software);
            check();
        }
        // A stream that begins at an offset starts at its own 0.
        const bool offsetStream = !answer.direct() && answer.offsetSeconds != 0;
        MpvEngine::OpenOptions options;
        // A stream cut at an offset already begins at the wanted place, and seeking to the file
        // position would skip ahead. One without an offset is sought to how.position.
        options.start = wholeMilliseconds(offsetStream ? 0 : how.position);
        // Burned subtitles are already part of the picture; loading the separate ones as well
        // would show them twice.
        if (!answer.subtitleBurned && answer.subtitleUrl)
            options.subtitleUrl = m_api->url(*answer.subtitleUrl);
        if (transcode)
            options.videoCodec = u"h264"_s;
        else if (how.videoCodec)
            options.videoCodec = how.videoCodec->toLower();
        options.pictureSubtitles = answer.subtitleStreamIndex.has_value();
        // Read before m_opened is set, so it is true for one open only.
        const bool firstOpen = !m_opened;
        m_opened = true;
        Q_EMIT opening();
        const bool loaded = co_await engine->open(m_api->url(answer.url), m_api->authHeaders(), options);
        // Comes before the result is looked at: an open that is both unwanted and failed ends with
        // EngineDisposed, not with false.
        check();
        if (!loaded) {
            // Returning does not pass through the catch block, so the server's session has to be
            // ended here.
            end(answer);
            co_return false;
        }
        // The first open made the video output with the device's decoder
        // choice: software decoding holds from the first stream on.
        if (firstOpen && m_softwareDecoding) {
            co_await engine->setProperties(software);
            check();
        }
        // Text subtitles are drawn by the page from the cues.
        MpvEngine::Properties visibility;
        visibility.append({u"sub-visibility"_s, answer.subtitleStreamIndex ? u"yes"_s : u"no"_s});
        co_await engine->setProperties(visibility);
        check();
        // Not awaited, because the engine's track list may take seconds to fill. pickTrack() hides
        // the subtitles again if the track turns out to be text, so it must start after the
        // visibility is set above.
        if (answer.subtitleStreamIndex)
            launch(quietly(pickTrack(Track::Subtitle, *answer.subtitleStreamIndex)));
        // audioIndex counts the file's own streams, and only a direct stream is that file.
        if (answer.direct() && answer.audioIndex)
            launch(quietly(pickTrack(Track::Audio, *answer.audioIndex)));
        // For a stream cut at 600 seconds the engine's time 5 is 605 in the file. A direct stream
        // runs on file time, so its offset is 0.
        m_offset = offsetStream ? answer.offsetSeconds : 0;
        // The answer is moved only after the last check that can throw, since the catch block
        // still needs its session id.
        m_stream = std::move(answer);
        co_return true;
    } catch (...) {
        // Nobody plays this session: the page closed, a newer start took
        // over, or the open failed.
        end(pb, answer);
        throw;
    }
}

void PlaybackSession::end(const StreamStart &answer)
{
    end(m_pb, answer);
}

void PlaybackSession::end(std::shared_ptr<PlaybackApi> pb, const StreamStart &answer)
{
    if (pb && answer.sessionId) {
        // The request is made before `pb` is moved. Written as one call, the arguments could be
        // evaluated in either order, and stop() might be called through an emptied pointer.
        QCoro::Task<void> stop = pb->stop(*answer.sessionId);
        launch(dropFailure(std::move(pb), std::move(stop)));
    }
}

// --- reports ------------------------------------------------------------

void PlaybackSession::report(const QString &state, double position, double duration, std::optional<QString> quality)
{
    if (!m_stream || !m_pb || duration <= 0)
        return;
    send(m_pb->progress(m_itemId, state, m_stream->method, position, duration, std::move(quality)));
}

void PlaybackSession::send(QCoro::Task<void> work)
{
    launch(dropFailure(m_pb, std::move(work)));
}

// --- tracks and the engine's choices --------------------------------------

QCoro::Task<bool> PlaybackSession::pickTrack(Track track, int index)
{
    // Hands over to a static coroutine that holds no `this`, so a choice still waiting can outlive
    // the session.
    return runPickTrack(QPointer<MpvEngine>(m_engine.get()), track, index);
}

QCoro::Task<bool> PlaybackSession::runPickTrack(QPointer<MpvEngine> engine, Track track, int index)
{
    const QString type = track == Track::Audio ? u"audio"_s : u"sub"_s;
    const QString property = track == Track::Audio ? u"aid"_s : u"sid"_s;
    const QString wanted = QString::number(index);
    const auto gone = [&engine] { return !engine || engine->disposed(); };
    // Each round without tracks ends in a sleep, so the defaults give up after 15 × 300 ms, 4.5
    // seconds, plus the time of the reads.
    for (int round = 0; round < timings.trackRounds; ++round) {
        if (gone())
            co_return false;
        const QStringList countName(u"track-list/count"_s);
        const QMap<QString, QString> head = co_await engine->readProperties(countName);
        if (gone())
            co_return false;
        // A missing or unreadable count leaves `numeric` false, which is handled like an empty
        // list: try again.
        bool numeric = false;
        const int count = head.value(u"track-list/count"_s).toInt(&numeric);
        QStringList names;
        for (int i = 0; numeric && i < count; ++i) {
            const QString prefix = u"track-list/"_s + QString::number(i) + u'/';
            // All names are gathered for a single read. A count of 2 asks for eight, from
            // "track-list/0/type" to "track-list/1/codec".
            names << prefix + u"type"_s << prefix + u"ff-index"_s << prefix + u"id"_s << prefix + u"codec"_s;
        }
        QMap<QString, QString> tracks;
        if (!names.isEmpty())
            tracks = co_await engine->readProperties(names);
        if (gone())
            co_return false;
        for (int i = 0; numeric && i < count; ++i) {
            const QString prefix = u"track-list/"_s + QString::number(i) + u'/';
            const QString id = tracks.value(prefix + u"id"_s);
            // The search goes by "ff-index", but the engine is given "id": a subtitle with
            // ff-index 3 and id 1 is chosen with sid=1. The type is compared too, so an index that
            // belongs to another kind of track is not taken.
            if (tracks.value(prefix + u"type"_s) != type || tracks.value(prefix + u"ff-index"_s) != wanted
                || id.isEmpty())
                continue;
            MpvEngine::Properties selection;
            selection.append({property, id});
            // The page draws text subtitles from the cues; the engine draws
            // only picture ones, else a text track would show twice.
            if (track == Track::Subtitle && textSubtitleCodec(tracks.value(prefix + u"codec"_s)))
                selection.append({u"sub-visibility"_s, u"no"_s});
            co_await engine->setProperties(selection);
            co_return !gone();
        }
        if (numeric && count > 0)
            co_return false; // the tracks are known and none matched
        co_await QCoro::sleepFor(timings.trackRetry);
    }
    co_return false;
}

QCoro::Task<void> PlaybackSession::applyAudioSettings()
{
    // This is a plain function, so it returns a coroutine that finishes at once when there is
    // nothing to do.
    if (m_engine->disposed() || !m_settings)
        return []() -> QCoro::Task<void> { co_return; }();
    const std::optional<QString> filter = m_stream ? m_stream->audioFilter : std::nullopt;
    return m_engine->setProperties(mpvAudioProperties(*m_settings, filter));
}

QCoro::Task<void> PlaybackSession::setSpeed(double speed)
{
    // QString::number ignores the user's locale, so 1.25 becomes "1.25" with a point.
    return m_engine->setProperties({{u"speed"_s, QString::number(speed, 'g', 10)}});
}

QCoro::Task<void> PlaybackSession::useSoftwareDecoding()
{
    // Set before the engine is asked, so that later opens switch hardware decoding off as well.
    m_softwareDecoding = true;
    return m_engine->setProperties({{u"hwdec"_s, u"no"_s}});
}

// --- readings ---------------------------------------------------------------

namespace {

// This helper and the two below are free functions owning the pending read, so they do not touch
// the session when they resume.
QCoro::Task<bool> noPictureIn(QCoro::Task<QMap<QString, QString>> values)
{
    co_return PictureCheck::noPicture(co_await std::move(values));
}

QCoro::Task<FrameCounts> countsIn(QCoro::Task<QMap<QString, QString>> values)
{
    co_return FrameCounts::from(co_await std::move(values));
}

QCoro::Task<std::optional<QString>> decoderIn(QCoro::Task<QMap<QString, QString>> values)
{
    co_return DecoderReading::from(co_await std::move(values));
}

} // namespace

QCoro::Task<bool> PlaybackSession::pictureMissing()
{
    return noPictureIn(m_engine->readProperties(PictureCheck::properties()));
}

QCoro::Task<FrameCounts> PlaybackSession::frameCounts()
{
    return countsIn(m_engine->readProperties(FrameCounts::properties()));
}

QCoro::Task<std::optional<QString>> PlaybackSession::decoder()
{
    return decoderIn(m_engine->readProperties(QStringList{DecoderReading::property()}));
}

// --- a stream negotiated elsewhere ----------------------------------------

QCoro::Task<bool> PlaybackSession::openPath(QString path, std::optional<QString> audioFilter, Wanted wanted)
{
    MpvEngine *engine = m_engine.get();
    // Copied because the session may go during the first wait; `wanted` must then answer false,
    // which keeps the engine pointer from being used.
    const std::shared_ptr<Api> api = m_api;
    try {
        co_await engine->setProperties(mpvAudioProperties(*m_settings, audioFilter));
        // A closed session disposed its engine (the set ended with
        // EngineDisposed); a newer tune opens its own stream.
        if (!wanted())
            co_return false;
        // The load result is not looked at: true means the stream was handed over, not that it
        // plays. m_stream stays as it was, so this stream gets no reports of its own.
        co_await engine->open(api->url(path), api->authHeaders());
    } catch (const EngineDisposed &) {
        co_return false;
    }
    co_return true;
}

void PlaybackSession::close()
{
    // m_stream is not cleared on closing, so this guard is what prevents a second stop request for
    // the same session.
    if (m_engine->disposed())
        return;
    if (m_stream)
        end(*m_stream);
    m_engine->dispose();
}
