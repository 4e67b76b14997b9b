#pragma once

#include "core/records/music_records.h"
#include "core/session/audio_engine.h"
#include "core/session/audio_stream.h"
#include "core/session/stream_end.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Api;
class MusicQueueModel;

// The app-wide music queue player: one queue of tracks, the current one
// streamed from the server on an engine of its own, and a play report to
// the server for each play (once half the track, or 30 seconds, has played,
// and once more when it plays to its end).
//
// The engine comes from the opener that the application installs (the
// playback core's audio engine): made at the first open, never released.
// Without an opener the player keeps its queue and current track and opens
// nothing.
//
// Each open counts: position and end-of-file reports are ignored from the
// start of an open until the newest open has loaded, so the end of the
// track before, landing after a Next, neither reports nor skips the next
// one. Position reports notify through positionChanged() alone.
//
// A track whose playback fails (no audio output could be opened, a stream
// that never came or that the engine gave up on) stops: the player says so
// through failed() and plays nothing until the user plays again, which
// opens the track once more where it stood.
//
// Only a real end counts as played to the end. A stream that ends long
// before the track's declared length (a transfer broke off) is such a
// failure: it is not reported and the queue does not move on. A track
// without a usable length (none, 0, 1e-300) counts at 30 seconds or at the
// end of its file, never at half of nothing.
//
// A play report that finds no server, no answer or a server error is kept
// and sent again with the next report (a report still on its way is never
// sent twice, and never holds up the next one); a refusal is dropped.
// stop() sends what is kept once more and forgets it: the reports belong
// to the profile that listened.
class MusicPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool buffering READ buffering NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(QVariant current READ qmlCurrent NOTIFY changed)
    Q_PROPERTY(RepeatMode repeat READ repeat NOTIFY changed)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(QAbstractItemModel *queueModel READ queueModel CONSTANT)

public:
    enum class RepeatMode { Off, All, One };
    Q_ENUM(RepeatMode)

    // Asked for the Api at every open and every report; it throws when no
    // server is attached.
    using ApiSource = std::function<std::shared_ptr<Api>()>;
    using DeviceNameSource = std::function<QString()>;
    // One stream to open and play.
    using Stream = AudioStream;
    // Makes the player's engine, at its first open.
    using Opener = std::function<std::unique_ptr<AudioEngine>()>;

    // Below this many seconds into a track, Previous goes to the track
    // before; from there on it starts the track over.
    static constexpr double previousWithin = 4.0;
    // A track is reported as played at half its length when that is under
    // a minute, else at this many seconds.
    static constexpr double reportAfter = 30.0;
    // At most this many unsent play reports are kept; the oldest go first.
    static constexpr int keptReports = 100;

    MusicPlayer(ApiSource api, DeviceNameSource deviceName, QObject *parent = nullptr);
    ~MusicPlayer() override;

    bool playing() const { return m_playing; }
    bool buffering() const { return m_buffering; }
    // Whether there is a current track.
    bool active() const { return m_index >= 0 && m_index < m_queue.size(); }
    const QList<Track> &queue() const { return m_queue; }
    int index() const { return m_index; }
    std::optional<Track> current() const;
    RepeatMode repeat() const { return m_repeat; }
    // Seconds into the current track: the start of the latest open, then
    // the engine's reports.
    double position() const { return m_position; }
    QAbstractItemModel *queueModel() const;

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    const Opener &opener() const { return m_opener; }
    // None before the first open with an opener.
    AudioEngine *engine() const { return m_engine.get(); }

    // Plays a copy of `tracks` as the queue from the track at `start`
    // (held inside the list), from its beginning. An empty list changes
    // nothing. Completes once the track is opened.
    QCoro::Task<void> playAll(QList<Track> tracks, int start = 0);
    // Appends `track`; on an idle player, plays it alone.
    QCoro::Task<void> addToQueue(Track track);
    // Puts `track` right after the current one; on an idle player, plays it
    // alone.
    QCoro::Task<void> addNext(Track track);
    // The next track; after the last, the first with repeat all. `automatic`
    // is the end of a track: at the end of the queue the player then stays
    // on the last track, paused; a user's Next there does nothing.
    QCoro::Task<void> next(bool automatic = false);
    // The track before, when within the first seconds of a track that is
    // not the first; else the current track from its start.
    QCoro::Task<void> previous();
    // Seeks the current track, held within its declared length less a
    // second (0 when it declares none).
    QCoro::Task<void> seek(double seconds);
    // Plays the queue's entry at `position` from its start; nothing for a
    // position outside the queue.
    QCoro::Task<void> jump(int position);
    // Off, all, one, off.
    void cycleRepeat();
    // The current track first, then the others in random order.
    void shuffleQueue();
    // Pauses when playing, else plays (a track that failed opens again);
    // nothing without a current track (after stop() the engine still holds
    // the last one).
    QCoro::Task<void> toggle();
    // Pauses, empties the queue and forgets the current track.
    QCoro::Task<void> stop();
    // Reopens the current track at its position (after the server's
    // address changed), keeping its paused state: a paused track opens
    // paused.
    QCoro::Task<void> reopen();

Q_SIGNALS:
    void changed();
    void positionChanged();
    // The current track stopped on a failure; the window says so.
    void failed(AudioEngine::Failure failure);

private:
    QVariant qmlCurrent() const;
    void setPlaying(bool playing);
    void setIndex(int index);
    void setQueue(QList<Track> queue, int index);
    // Right after the current track, or at the end; on an idle player,
    // alone.
    QCoro::Task<void> add(Track track, bool next);
    // Opens the current track at `start` seconds.
    QCoro::Task<void> open(double start, bool paused = false);
    // The engine, made at the first call with an opener.
    AudioEngine *ensure();
    // The engine's reports.
    void onPosition(std::chrono::milliseconds position);
    void onCompleted(bool completed);
    void onFailed(AudioEngine::Failure failure);
    // The current track's file ended.
    QCoro::Task<void> ended();
    void maybeReport();
    void report(bool completed);

    // One play report, kept until the server took or refused it.
    struct PlayReport
    {
        quint64 id = 0;
        QString path;
        double seconds = 0;
        bool completed = false;
        QString device;
        bool sending = false;
    };
    // Sends every kept report that is not on its way.
    void sendReports();
    QCoro::Task<void> sendReport(std::shared_ptr<Api> api, PlayReport report);

    ApiSource m_api;
    DeviceNameSource m_deviceName;
    Opener m_opener;
    QList<Track> m_queue;
    int m_index = -1;
    bool m_playing = false;
    bool m_buffering = false;
    // The open track stopped on a failure: playing opens it again.
    bool m_failed = false;
    RepeatMode m_repeat = RepeatMode::Off;
    double m_position = 0;
    // A play report went out for the current play of the current track.
    bool m_reported = false;
    // Where the open track's stream stands: whether its end is the real one.
    StreamEnd m_end;
    QList<PlayReport> m_reports;
    quint64 m_reportIds = 0;
    // Counts the opens; reports count once the newest has loaded.
    quint64 m_generation = 0;
    bool m_settled = true;
    MusicQueueModel *m_model;
    // Lives exactly as long as the player: opens that resume after it was
    // destroyed stop there.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    std::unique_ptr<AudioEngine> m_engine;
};
