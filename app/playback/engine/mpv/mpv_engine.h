#pragma once

#include "core/nav/page_state.h"
#include "playback/engine/engine_disposed.h"
#include "playback/engine/mpv/mpv_open_options.h"
#include "playback/engine/mpv/mpv_settings.h"
#include "playback/engine/playback_error_filter.h"
#include "playback/engine/video_output.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

struct mpv_event;
class QTimer;
class Latch;
class MpvHandle;
class MpvOpener;
class MpvRequests;
class TurnQueue;

// The player engine: the one piece of code that talks to libmpv. Each
// player owns one (made by VideoEngine::factory) and calls dispose() when it
// closes.
//
// All calls come from the GUI thread and never wait for libmpv there:
// properties are observed and cached, commands and property writes are
// asynchronous, and the player's events are drained on the GUI thread when
// libmpv signals them. libmpv is opened (MpvLibrary) and started
// (MpvHandle) on worker threads, and a
// released player is destroyed there too; operations called before it has
// started wait for it. Operations run one after the other in the order they
// are called (TurnQueue); each completes when libmpv has taken it
// (MpvRequests). The open pipeline is MpvOpener's.
//
// What libmpv reports is published through the properties below (each
// signal fires only on a real change) and through error(), which fires for
// every playback error with the libmpv module that logged it ("vd", "ad",
// "cplayer", "stream", "file", "ffmpeg"; empty for the engine's own
// complaints):
// - position: "time-pos";
// - playing: play() and pause() publish at once; between a play() and the
//   next pause() libmpv's own pausing (at the end of the file) is followed;
// - buffering: waiting for data ("paused-for-cache", or standing still
//   while a file is loading or seeking and nobody paused it);
// - starved: the stream delivers nothing while playback wants it (the
//   demuxer ran dry, "demuxer-cache-state"'s underrun, while a file plays
//   and nobody paused it), whether or not libmpv pauses for its cache and
//   whatever the audio output reports; with
//   MpvSettings::endStalledStreams, a stream that leaves playback starved
//   for MpvSettings::stallLimit() is stopped and stalled() fires;
// - completed: the end of the file is reached; false again after a seek;
// - subtitle: the primary and secondary subtitle texts, two empty texts
//   after every open.
//
// The picture is shown by a VideoView bound to the engine. The first open
// waits (at most MpvSettings::outputWait) for a shown view to make its
// render context; an engine without a shown view (an audio player) plays
// sound only and never opens a window of its own, and shows the picture as
// soon as a view draws it.
class MpvEngine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("players make their engine through VideoEngine::factory")
    Q_PROPERTY(double position READ positionSeconds NOTIFY positionChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)
    Q_PROPERTY(QStringList subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(bool hasVideoOutput READ hasVideoOutput NOTIFY videoOutputChanged)

public:
    // Request headers, in order: name and value.
    using Headers = MpvHeaders;
    // Property writes, in order. A text value is parsed by libmpv as it
    // parses option values; a list, map, number or flag is handed over as
    // a structured value (an "af" filter list, say), never as joined text.
    using Properties = QList<QPair<QString, QVariant>>;

    using OpenOptions = MpvOpenOptions;
    using Settings = MpvSettings;

    explicit MpvEngine(QObject *parent = nullptr);
    explicit MpvEngine(Settings settings, QObject *parent = nullptr);
    ~MpvEngine() override;

    // Opens `url` with `headers` and starts playing (or, with the paused
    // option, loads it paused at its start, never playing a moment of it
    // first). The first open creates
    // the video output. An address that cannot be played does not fail:
    // libmpv's complaint arrives through error(). Headers go with every
    // request for this file, and with the subtitle's only when it has the
    // stream's scheme, host and port. With headers, only redirects within
    // the stream's origin are followed (at most five; MpvOpener), and the
    // headers never leave that origin; a file that failed to load although
    // its server answers when asked again (it answered after libmpv's
    // network time-out) is loaded once more. A
    // header with a line break or an invalid name is refused (error(), and
    // nothing is opened). Completes when the file has loaded (or failed to)
    // and its subtitle was added: true when it loaded (false when it failed,
    // or when a later open replaced it first).
    QCoro::Task<bool> open(QString url, Headers headers, OpenOptions options = {});
    // Unpauses; after the end of the file, first seeks to the beginning;
    // after a failure (failed()) nothing until the next open.
    QCoro::Task<void> play();
    QCoro::Task<void> pause();
    // Absolute seek; `completed` becomes false.
    QCoro::Task<void> seek(std::chrono::microseconds position);
    // 0 to 100.
    QCoro::Task<void> setVolume(double volume);
    // Sets each property in order, each set finished before the next; a
    // property or value that libmpv refuses is skipped silently.
    QCoro::Task<void> setProperties(Properties properties);
    // Each property read as text; a property that libmpv does not have,
    // cannot give now, or gives as empty text is left out. Never fails
    // (except after dispose()).
    QCoro::Task<QMap<QString, QString>> readProperties(QStringList names);

    // libmpv draws picture-based subtitles itself on this platform.
    bool drawsPictureSubtitles() const { return true; }

    // Releases the player and its video output without waiting: playback
    // stops at once, and the player is destroyed once its view has freed
    // the render context. Every later operation throws EngineDisposed;
    // operations still waiting end with it too. Also done by the destructor.
    void dispose();
    bool disposed() const;

    std::chrono::microseconds position() const { return m_position; }
    double positionSeconds() const;
    bool playing() const { return m_playing; }
    bool buffering() const { return m_buffering; }
    bool starved() const { return m_starved; }
    // The latest open failed because the stream's server gave no answer
    // within the network time-out (MpvSettings::networkTimeout); known for
    // streams with headers, whose redirects the engine checks itself.
    bool unanswered() const { return m_unanswered; }
    bool completed() const { return m_completed; }
    // The current primary and secondary subtitle texts.
    QStringList subtitle() const { return m_subtitle; }
    const std::optional<VideoOutput> &videoOutput() const { return m_output; }
    bool hasVideoOutput() const { return m_output.has_value(); }

    // For the view: the player to draw, once the first open asked for the
    // video output and until dispose(); else none.
    std::shared_ptr<MpvHandle> renderHandle() const;
    // For the view: whether its render context is made for hardware-decoded
    // frames (the output's hardware acceleration flag).
    bool renderWithHardwareAcceleration() const { return m_hardwareRender; }
    // For the view: how many views of this engine stand in a window.
    void attachView();
    void detachView();

Q_SIGNALS:
    void positionChanged();
    void playingChanged();
    void bufferingChanged();
    void starvedChanged();
    void completedChanged();
    void subtitleChanged();
    void error(const QString &text, const QString &module = QString());
    // libmpv ended a loaded file on an error before its end (no audio
    // output could be opened, no stream left to play): nothing plays any
    // more, and `playing` is false. `reason` is libmpv's.
    void failed(const QString &reason, bool noAudioOutput);
    // The engine gave up on a stream that stopped delivering while it played
    // (MpvSettings::endStalledStreams): the file is stopped, nothing plays
    // any more, and `playing` is false.
    void stalled();
    void videoOutputChanged();
    // The player to draw changed (asked for, or released).
    void renderHandleChanged();
    // The view that drew the player let it go: another view that could not
    // draw it meanwhile may now (a paused or ended film sends no new frame
    // that would make it try again).
    void renderFreed();

private:
    friend class MpvHandle;
    friend class MpvOpener;

    QCoro::Task<void> createOutput(std::optional<QString> videoCodec, bool pictureSubtitles);
    QCoro::Task<void> startPlaying();
    // Pauses without waiting for a turn (inside an open's turn).
    QCoro::Task<void> holdPaused();
    QCoro::Task<void> restoreVideo();

    // Once libmpv is opened (MpvLibrary): makes and starts the player.
    void createPlayer(const QList<QPair<QByteArray, QByteArray>> &options);
    // Called by MpvHandle on the GUI thread.
    void started(bool ok);
    void handleEvent(const mpv_event &event);
    void renderContextChanged(bool created);

    void observe();
    void propertyChanged(const char *name, int format, void *data);
    void setPosition(std::chrono::microseconds position);
    void setPlaying(bool playing);
    void setCompleted(bool completed);
    // Called by MpvOpener: the loaded file ended on libmpv's `error`.
    void fileFailed(int error);
    void setSubtitle(const QStringList &subtitle);
    void updateBuffering();
    // The stream left playback starved for the stall limit: stop it, unless
    // an open came meanwhile (the opener's `generation`).
    QCoro::Task<void> giveUpStalled(quint64 generation);
    // Playback errors wait (while an open waits for its file) until they
    // are released (published) or dropped.
    void holdErrors();
    void releaseErrors();
    void dropErrors();

    Settings m_settings;
    std::shared_ptr<MpvHandle> m_handle;
    std::shared_ptr<TurnQueue> m_turns;
    std::unique_ptr<MpvRequests> m_requests;
    std::unique_ptr<MpvOpener> m_opener;
    PlaybackErrorFilter m_errors;
    std::optional<QList<QPair<QString, QString>>> m_heldErrors; // text and module, while held
    // Stands while the engine does: what a run of signals checks when a
    // receiver may end the player that owns the engine.
    PageState m_stands;

    std::optional<VideoOutput> m_output;
    bool m_outputRequested = false;
    bool m_hardwareRender = true;
    bool m_renderReady = false;
    bool m_videoHeld = false; // the output draws into a view, but none draws now
    QString m_lastVideoTrack;
    int m_views = 0;
    std::shared_ptr<Latch> m_renderLatch;

    // Published values.
    std::chrono::microseconds m_position{0};
    bool m_playing = false;
    bool m_buffering = false;
    bool m_starved = false;
    bool m_completed = false;
    QStringList m_subtitle{QString(), QString()};

    // Cached libmpv state.
    bool m_followPause = false; // between play() and the next pause()
    bool m_pauseProperty = false;
    bool m_pausedForCache = false;
    bool m_coreIdle = false;
    bool m_idleActive = true;
    bool m_eofReached = false;
    bool m_demuxUnderrun = false;
    bool m_fileFailed = false; // the loaded file ended on an error; until the next open
    bool m_unanswered = false; // the latest open found no answer; until the next open
    QTimer *m_stallWatch = nullptr; // runs while starved, with endStalledStreams
    QString m_subText;
    QString m_secondarySubText;
};
