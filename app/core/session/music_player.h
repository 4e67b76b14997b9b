#pragma once

#include <QCoroTask>
#include <QObject>

// The app-wide music queue player. Playback itself arrives with the music
// pages; the session already drives what it needs of it.
class MusicPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)

public:
    using QObject::QObject;

    bool playing() const { return m_playing; }
    // Whether there is a current track.
    bool active() const { return m_index >= 0 && m_index < m_queueLength; }

    // Reopens the current track at its position, keeping its paused state.
    QCoro::Task<void> reopen();
    QCoro::Task<void> toggle();
    // Pauses, empties the queue and forgets the current track.
    QCoro::Task<void> stop();

Q_SIGNALS:
    void changed();

protected:
    void setPlaying(bool playing);

    int m_index = -1;
    int m_queueLength = 0;
    bool m_playing = false;
};
