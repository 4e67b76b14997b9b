#include "playback/engine/mpv/mpv_engine.h"

#include "core/nav/launch.h"
#include "playback/engine/latch.h"
#include "playback/engine/mpv/mpv_handle.h"
#include "playback/engine/mpv/mpv_library.h"
#include "playback/engine/mpv/mpv_opener.h"
#include "playback/engine/mpv/mpv_requests.h"
#include "playback/engine/turn_queue.h"
#include "playback/engine/video_engine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cmath>
#include <mpv/client.h>

using namespace std::chrono;
using Reply = MpvRequests::Reply;
using Turn = TurnQueue::Turn;

namespace {

// Whether libmpv's "demuxer-cache-state" says the reader waits for data
// that has not come ("underrun").
bool underrunOf(const mpv_node &state)
{
    if (state.format != MPV_FORMAT_NODE_MAP || !state.u.list)
        return false;
    const mpv_node_list &map = *state.u.list;
    for (int i = 0; i < map.num; ++i) {
        if (qstrcmp(map.keys[i], "underrun") == 0)
            return map.values[i].format == MPV_FORMAT_FLAG && map.values[i].u.flag != 0;
    }
    return false;
}

} // namespace

MpvEngine::MpvEngine(QObject *parent) : MpvEngine(Settings{}, parent) {}

MpvEngine::MpvEngine(Settings settings, QObject *parent)
    : QObject(parent),
      m_settings(std::move(settings)),
      m_turns(std::make_shared<TurnQueue>()),
      m_requests(std::make_unique<MpvRequests>(m_turns)),
      m_opener(std::make_unique<MpvOpener>(*this, m_turns, *m_requests))
{
    // Safe start-up: no configuration files, no scripts (neither the user's
    // nor the built-in ones), no downloader hook, verified TLS, no terminal
    // output, no window of its own (the render API's "libmpv" output draws
    // only into a view), and nothing loaded from beside a file.
    MpvHandle::Options options{
        {"config", "no"},
        {"load-scripts", "no"},
        {"osc", "no"},
        {"ytdl", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"terminal", "no"},
        {"tls-verify", "yes"},
        {"vo", "libmpv"},
        {"force-window", "no"},
        {"stop-screensaver", "no"},
        {"idle", "yes"},
        {"keep-open", "yes"},
        {"sub-auto", "no"},
        {"audio-file-auto", "no"},
        {"cover-art-auto", "no"},
        {"scale", "bilinear"},
        {"dscale", "bilinear"},
        {"cscale", "bilinear"},
    };
    // Without a graphics device no hardware decoder's interop can load: the
    // render context tries none (each failure would be written to standard
    // error by the library it looked for).
    if (!hasHardwareDecoderDevice())
        options.append({QByteArrayLiteral("gpu-hwdec-interop"), QByteArrayLiteral("no")});
    options.append({QByteArrayLiteral("network-timeout"),
                    QByteArray::number(double(m_settings.networkTimeout.count()) / 1000, 'f', 3)});
    if (!m_settings.audioOutput.isEmpty())
        options.append({"ao", m_settings.audioOutput.toUtf8()});
    if (m_settings.audioOnly) {
        options.append({QByteArrayLiteral("vid"), QByteArrayLiteral("no")});
        options.append({QByteArrayLiteral("audio-display"), QByteArrayLiteral("no")});
    }
    options.append(m_settings.extraOptions);
    if (m_settings.endStalledStreams) {
        m_stallWatch = new QTimer(this);
        m_stallWatch->setSingleShot(true);
        m_stallWatch->setInterval(m_settings.stallLimit());
        connect(m_stallWatch, &QTimer::timeout, this, [this] {
            if (m_starved && !m_turns->disposed())
                launch(giveUpStalled(m_opener->generation()));
        });
    }
    // libmpv is opened and then started on worker threads; the engine's
    // first turn is held until it has started (or could not), so operations
    // called meanwhile wait their turn.
    m_turns->take();
    MpvLibrary::whenSettled(this, [this, options] { createPlayer(options); });
}

void MpvEngine::createPlayer(const MpvHandle::Options &options)
{
    if (m_turns->disposed())
        return;
    m_handle = MpvHandle::create(options, m_settings.quitGrace);
    if (!m_handle) {
        m_turns->leave(); // the open reports it
        return;
    }
    m_handle->setEngine(this);
    m_handle->start();
}

MpvEngine::~MpvEngine()
{
    dispose();
}

void MpvEngine::started(bool ok)
{
    if (m_turns->disposed())
        return;
    if (ok) {
        m_requests->setHandle(m_handle->get());
        observe();
    } else {
        auto handle = std::move(m_handle);
        handle->retire();
    }
    m_turns->leave();
}

void MpvEngine::observe()
{
    mpv_handle *mpv = m_handle->get();
    mpv_request_log_messages(mpv, "error");
    mpv_observe_property(mpv, 0, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, 0, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, "core-idle", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, "idle-active", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, "demuxer-cache-state", MPV_FORMAT_NODE);
    mpv_observe_property(mpv, 0, "sub-text", MPV_FORMAT_STRING);
    mpv_observe_property(mpv, 0, "secondary-sub-text", MPV_FORMAT_STRING);
    mpv_observe_property(mpv, 0, "vid", MPV_FORMAT_STRING);
}

bool MpvEngine::disposed() const
{
    return m_turns->disposed();
}

double MpvEngine::positionSeconds() const
{
    return double(m_position.count()) / 1e6;
}

std::shared_ptr<MpvHandle> MpvEngine::renderHandle() const
{
    if (m_turns->disposed() || !m_outputRequested)
        return nullptr;
    return m_handle;
}

void MpvEngine::attachView()
{
    ++m_views;
}

void MpvEngine::detachView()
{
    if (m_views > 0)
        --m_views;
}

QCoro::Task<bool> MpvEngine::open(QString url, Headers headers, OpenOptions options)
{
    return m_opener->open(std::move(url), std::move(headers), std::move(options));
}

QCoro::Task<void> MpvEngine::createOutput(std::optional<QString> videoCodec, bool pictureSubtitles)
{
    const auto turns = m_turns;
    const VideoOutputChoice choice = videoOutputFor(VideoEngine::decoding, videoCodec, pictureSubtitles);
    VideoOutput output = VideoOutput::from(choice);
    if (!choice.vo && !m_settings.videoOutput.isEmpty())
        output.vo = m_settings.videoOutput;
    const bool drawsIntoView = output.vo == QLatin1String("libmpv");

    // Views of this engine now make their render context. Wait for one when
    // a view stands in a window; an engine without a shown view (an audio
    // player) does not wait and plays its sound without picture.
    m_outputRequested = true;
    m_hardwareRender = output.hardwareAcceleration;
    Q_EMIT renderHandleChanged();
    turns->check();
    if (drawsIntoView && m_views > 0 && !m_renderReady) {
        m_renderLatch = std::make_shared<Latch>();
        auto latch = m_renderLatch;
        QTimer::singleShot(m_settings.outputWait, this, [latch] { latch->release(); });
        co_await latch->wait();
        turns->check();
        m_renderLatch.reset();
    }

    Reply reply = co_await m_requests->setProperty(QStringLiteral("vo"), output.vo);
    turns->check();
    reply = co_await m_requests->setProperty(QStringLiteral("hwdec"), output.hwdec);
    turns->check();
    if (drawsIntoView && !m_renderReady) {
        // No view draws yet: sound only, until one does.
        m_videoHeld = true;
        reply = co_await m_requests->setProperty(QStringLiteral("audio-display"), QStringLiteral("no"));
        turns->check();
    }
    m_output = output;
    Q_EMIT videoOutputChanged();
}

void MpvEngine::renderContextChanged(bool created)
{
    if (m_turns->disposed())
        return;
    m_renderReady = created;
    if (!created) {
        // libmpv drops the video track with the render context it drew into.
        if (m_output && m_output->vo == QLatin1String("libmpv"))
            m_videoHeld = true;
        Q_EMIT renderFreed();
        return;
    }
    if (m_renderLatch)
        m_renderLatch->release();
    if (m_videoHeld && m_output) {
        m_videoHeld = false;
        launch(restoreVideo());
    }
}

QCoro::Task<void> MpvEngine::restoreVideo()
{
    const auto turns = m_turns;
    // Started without waiting: an engine released meanwhile ends it, which
    // is no fault.
    try {
        // A view draws again: choose the file's video track (the one chosen
        // before, else its first picture that is no cover) so that its chain is
        // built for the new render context.
        co_await turns->enter();
        Turn turn(turns);
        Reply reply =
            co_await m_requests->setProperty(QStringLiteral("audio-display"), QStringLiteral("embedded-first"));
        turns->check();
        Reply tracks = co_await m_requests->getProperty(QStringLiteral("track-list"));
        turns->check();
        QString chosen;
        const QJsonArray list = QJsonDocument::fromJson(tracks.value.toString().toUtf8()).array();
        for (const QJsonValue &value : list) {
            const QJsonObject track = value.toObject();
            if (track.value(QStringLiteral("type")).toString() != QLatin1String("video"))
                continue;
            const QString id = QString::number(track.value(QStringLiteral("id")).toInteger());
            if (id == m_lastVideoTrack) {
                chosen = id;
                break;
            }
            if (chosen.isEmpty() && !track.value(QStringLiteral("albumart")).toBool())
                chosen = id;
        }
        if (chosen.isEmpty())
            chosen = QStringLiteral("auto");
        reply = co_await m_requests->setProperty(QStringLiteral("vid"), chosen);
        turns->check();
        // The track's return has the demuxer go back for its packets (its
        // own seek, on its own thread). When the player asks for the first
        // packet before that seek is carried out, the demuxer can end the
        // seek without reading on: no frame comes, the picture stays black
        // and the player stands still, playing or not. A seek of the
        // player's own to where it stands has the player ask again after
        // the demuxer's seek; the picture at that place comes back, paused
        // or not, at the end or not.
        const Reply position = co_await m_requests->getProperty(QStringLiteral("time-pos"));
        turns->check();
        bool known = false;
        const double at = position.value.toString().toDouble(&known);
        if (position.error >= 0 && known && std::isfinite(at)) {
            QVariantList seek{QStringLiteral("seek"), QString::number(at, 'f', 6),
                              QStringLiteral("absolute+exact")};
            reply = co_await m_requests->command(seek);
        }
    } catch (const EngineDisposed &) {
    }
}

QCoro::Task<void> MpvEngine::startPlaying()
{
    const auto turns = m_turns;
    m_followPause = true;
    setPlaying(true);
    turns->check();
    Reply reply = co_await m_requests->setProperty(QStringLiteral("pause"), false);
}

QCoro::Task<void> MpvEngine::holdPaused()
{
    const auto turns = m_turns;
    m_followPause = false;
    setPlaying(false);
    turns->check();
    Reply reply = co_await m_requests->setProperty(QStringLiteral("pause"), true);
}

QCoro::Task<void> MpvEngine::play()
{
    const auto turns = m_turns;
    co_await turns->enter();
    Turn turn(turns);
    if (m_eofReached) {
        m_eofReached = false;
        setCompleted(false);
        turns->check();
        QVariantList seek{QStringLiteral("seek"), QStringLiteral("0"), QStringLiteral("absolute")};
        Reply reply = co_await m_requests->command(seek);
        turns->check();
    }
    // A file that failed is gone: nothing plays until the next open.
    if (m_fileFailed)
        co_return;
    co_await startPlaying();
}

QCoro::Task<void> MpvEngine::pause()
{
    const auto turns = m_turns;
    co_await turns->enter();
    Turn turn(turns);
    co_await holdPaused();
}

QCoro::Task<void> MpvEngine::seek(microseconds position)
{
    const auto turns = m_turns;
    co_await turns->enter();
    Turn turn(turns);
    // The seek takes the end away; a play() right after must not start over
    // because libmpv's report of that is still on its way.
    m_eofReached = false;
    setCompleted(false);
    turns->check();
    QVariantList seek{QStringLiteral("seek"), QString::number(double(position.count()) / 1e6, 'f', 4), QStringLiteral("absolute")};
    Reply reply = co_await m_requests->command(seek);
}

QCoro::Task<void> MpvEngine::setVolume(double volume)
{
    const auto turns = m_turns;
    co_await turns->enter();
    Turn turn(turns);
    if (std::isnan(volume))
        co_return;
    Reply reply = co_await m_requests->setProperty(QStringLiteral("volume"), std::clamp(volume, 0.0, 100.0));
}

QCoro::Task<void> MpvEngine::setProperties(Properties properties)
{
    const auto turns = m_turns;
    co_await turns->enter();
    Turn turn(turns);
    for (qsizetype i = 0; i < properties.size(); ++i) {
        Reply reply = co_await m_requests->setProperty(properties[i].first, properties[i].second);
        turns->check();
    }
}

QCoro::Task<QMap<QString, QString>> MpvEngine::readProperties(QStringList names)
{
    const auto turns = m_turns;
    co_await turns->enter();
    Turn turn(turns);
    QMap<QString, QString> values;
    for (const QString &name : names) {
        Reply reply = co_await m_requests->getProperty(name);
        turns->check();
        if (reply.error < 0)
            continue;
        const QString text = reply.value.toString();
        if (!text.isEmpty())
            values.insert(name, text);
    }
    co_return values;
}

void MpvEngine::dispose()
{
    if (m_turns->disposed())
        return;
    m_turns->dispose();

    if (m_requests->handle()) {
        // Silence at once, whatever the view does with its render context.
        const char *stop[] = {"stop", nullptr};
        mpv_command_async(m_requests->handle(), 0, stop);
    }
    m_requests->setHandle(nullptr);
    auto handle = std::move(m_handle);

    // Everything that waits ends now, with EngineDisposed.
    m_requests->failAll();
    m_opener->releaseAll();
    if (m_renderLatch)
        m_renderLatch->release();

    if (handle)
        handle->retire();
    // Views let go of the player; the render context goes on the render
    // thread, and then the player.
    Q_EMIT renderHandleChanged();
}

// ---------------------------------------------------------------------------
// Events (GUI thread, from MpvHandle's drain)

void MpvEngine::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        propertyChanged(property->name, property->format, property->data);
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        const QString module = QString::fromUtf8(message->prefix);
        const auto text = m_errors.filter(module, QString::fromUtf8(message->level),
                                          QString::fromUtf8(message->text));
        if (text && m_heldErrors)
            m_heldErrors->append({*text, module});
        else if (text)
            Q_EMIT error(*text, module);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_GET_PROPERTY_REPLY:
        if (const auto reply = m_requests->answer(event))
            m_opener->replied(reply->id, reply->value);
        break;
    default:
        m_opener->handleEvent(event);
        break;
    }
}

void MpvEngine::propertyChanged(const char *name, int format, void *data)
{
    const QByteArrayView property(name);
    const bool has = format != MPV_FORMAT_NONE && data;
    auto flag = [&] { return has && format == MPV_FORMAT_FLAG && *static_cast<int *>(data) != 0; };
    auto text = [&] {
        return has && format == MPV_FORMAT_STRING ? QString::fromUtf8(*static_cast<char **>(data))
                                                  : QString();
    };

    // The signals below may end the player that owns this engine.
    const PageState::Guard engine = m_stands.standing();
    if (property == "vid") {
        const QString track = text();
        if (!track.isEmpty() && track != QLatin1String("no"))
            m_lastVideoTrack = track;
        return;
    }
    if (property == "time-pos") {
        if (has && format == MPV_FORMAT_DOUBLE) {
            const double value = *static_cast<double *>(data);
            if (std::isfinite(value))
                setPosition(microseconds(std::llround(value * 1e6)));
        }
        return;
    }
    if (property == "pause") {
        m_pauseProperty = flag();
        // While a write of "pause" is under way, a report may still describe
        // the state before it: only later reports are followed.
        if (m_followPause && !m_requests->writing(QStringLiteral("pause")))
            setPlaying(!m_pauseProperty);
    } else if (property == "paused-for-cache") {
        m_pausedForCache = flag();
    } else if (property == "core-idle") {
        m_coreIdle = flag();
    } else if (property == "idle-active") {
        m_idleActive = flag();
    } else if (property == "eof-reached") {
        m_eofReached = flag();
        setCompleted(m_eofReached);
    } else if (property == "demuxer-cache-state") {
        m_demuxUnderrun = has && format == MPV_FORMAT_NODE && underrunOf(*static_cast<const mpv_node *>(data));
    } else if (property == "sub-text") {
        m_subText = text();
        setSubtitle({m_subText, m_secondarySubText});
        return;
    } else if (property == "secondary-sub-text") {
        m_secondarySubText = text();
        setSubtitle({m_subText, m_secondarySubText});
        return;
    } else {
        return;
    }
    if (engine)
        updateBuffering();
}

void MpvEngine::holdErrors()
{
    if (!m_heldErrors)
        m_heldErrors.emplace();
}

void MpvEngine::releaseErrors()
{
    const auto held = m_heldErrors.value_or(QList<QPair<QString, QString>>());
    m_heldErrors.reset();
    // A receiver of an error may end the player that owns this engine.
    const PageState::Guard engine = m_stands.standing();
    for (const auto &[text, module] : held) {
        if (!engine)
            return;
        Q_EMIT error(text, module);
    }
}

void MpvEngine::dropErrors()
{
    m_heldErrors.reset();
}

void MpvEngine::updateBuffering()
{
    // Waiting for data: the cache says so, or playback stands still although
    // nobody paused it, a file is there and its end is not reached.
    const bool buffering = m_pausedForCache
                           || (m_coreIdle && !m_pauseProperty && !m_idleActive && !m_eofReached);
    // The stream gives nothing although a file plays and nobody paused it.
    const bool starved = m_demuxUnderrun && !m_pauseProperty && !m_idleActive && !m_eofReached;
    const PageState::Guard engine = m_stands.standing();
    if (buffering != m_buffering) {
        m_buffering = buffering;
        Q_EMIT bufferingChanged();
    }
    if (engine && starved != m_starved) {
        m_starved = starved;
        // Counted from the moment playback ran dry; a pause stops it.
        if (m_stallWatch && starved)
            m_stallWatch->start();
        else if (m_stallWatch)
            m_stallWatch->stop();
        Q_EMIT starvedChanged();
    }
}

QCoro::Task<void> MpvEngine::giveUpStalled(quint64 generation)
{
    const auto turns = m_turns;
    // Started without waiting: an engine released meanwhile ends it, which
    // is no fault.
    try {
        co_await turns->enter();
        Turn turn(turns);
        // Data came, the user paused, or another file opened meanwhile.
        if (!m_starved || generation != m_opener->generation())
            co_return;
        // Nothing plays until the next open, and libmpv stops trying.
        m_fileFailed = true;
        m_followPause = false;
        setPlaying(false);
        turns->check();
        QVariantList stop{QStringLiteral("stop")};
        Reply reply = co_await m_requests->command(stop);
        turns->check();
        if (generation == m_opener->generation())
            Q_EMIT stalled();
    } catch (const EngineDisposed &) {
    }
}

void MpvEngine::setPosition(microseconds position)
{
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT positionChanged();
}

void MpvEngine::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

void MpvEngine::setCompleted(bool completed)
{
    if (completed == m_completed)
        return;
    m_completed = completed;
    Q_EMIT completedChanged();
}

void MpvEngine::fileFailed(int error)
{
    // Whoever listens may end the player that owns this engine.
    const PageState::Guard engine = m_stands.standing();
    m_fileFailed = true;
    m_followPause = false;
    setPlaying(false);
    if (engine)
        Q_EMIT failed(QString::fromUtf8(mpv_error_string(error)), error == MPV_ERROR_AO_INIT_FAILED);
}

void MpvEngine::setSubtitle(const QStringList &subtitle)
{
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    Q_EMIT subtitleChanged();
}

