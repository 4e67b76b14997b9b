#pragma once

#include "core/records/music_records.h"
#include "core/session/audio_stream.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class Api;

// The app-wide music queue player: one queue of tracks, the current one
// streamed from the server. The engine that plays the streams stands behind
// an opener that the playback core installs at start-up; without one the
// player keeps its queue and current track and opens nothing.
class MusicPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)

public:
    // Asked for the Api at every open; it throws when no server is attached.
    using ApiSource = std::function<std::shared_ptr<Api>()>;
    using DeviceNameSource = std::function<QString()>;
    // One stream to open and play.
    using Stream = AudioStream;
    using Opener = AudioStreamOpener;

    MusicPlayer(ApiSource api, DeviceNameSource deviceName, QObject *parent = nullptr);

    bool playing() const { return m_playing; }
    // Whether there is a current track.
    bool active() const { return m_index >= 0 && m_index < m_queue.size(); }
    const QList<Track> &queue() const { return m_queue; }
    int index() const { return m_index; }
    std::optional<Track> current() const;
    // Seconds into the current track.
    double position() const { return m_position; }

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    const Opener &opener() const { return m_opener; }

    // Plays a copy of `tracks` as the queue from the track at `start`
    // (held inside the list), from its beginning. An empty list changes
    // nothing. Completes once the track is opened.
    QCoro::Task<void> playAll(QList<Track> tracks, int start = 0);
    // Reopens the current track at its position, keeping its paused state.
    QCoro::Task<void> reopen();
    QCoro::Task<void> toggle();
    // Pauses, empties the queue and forgets the current track.
    QCoro::Task<void> stop();

Q_SIGNALS:
    void changed();

protected:
    void setPlaying(bool playing);
    // Opens the current track at `start` seconds.
    QCoro::Task<void> open(double start);

    ApiSource m_api;
    DeviceNameSource m_deviceName;
    Opener m_opener;
    QList<Track> m_queue;
    int m_index = -1;
    bool m_playing = false;
    double m_position = 0;
    // A play report went out for the current play of the current track.
    bool m_reported = false;
};
