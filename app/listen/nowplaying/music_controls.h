#pragma once

#include "core/nav/page_state.h"
#include "core/records/music_records.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ListenPlayer;
class MusicPlayer;

// What the music bar, the now playing page and the track rows show of the
// app-wide music player, and the player's operations as the user starts
// them. Every value is read from the player at each of its notifications;
// nothing is kept. A player operation that fails (no server, a refused
// stream) shows its error in the window's message bar.
//
// Also which bar the mini player shows: the listen bar while the listen
// player holds an item that has not yielded to music, else the music bar
// while a track is current, else none.
class MusicControls : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // "listen", "music" or "" (no bar).
    Q_PROPERTY(QString bar READ bar NOTIFY barChanged)
    Q_PROPERTY(bool hasTrack READ hasTrack NOTIFY changed)
    // The current Track, or undefined.
    Q_PROPERTY(QVariant track READ track NOTIFY changed)
    Q_PROPERTY(QString currentId READ currentId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The artist; empty without one.
    Q_PROPERTY(QString artist READ artist NOTIFY changed)
    // "<artist> · <album>", those present.
    Q_PROPERTY(QString byline READ byline NOTIFY changed)
    Q_PROPERTY(QVariant poster READ poster NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    // The current track waits for data (its stream stalls or is still
    // opening): the views show it loading rather than a frozen Pause.
    Q_PROPERTY(bool buffering READ buffering NOTIFY changed)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    // The position over the duration within 0 and 1; 0 without a duration.
    Q_PROPERTY(double progress READ progress NOTIFY positionChanged)
    // The seek slider: its end (the duration, else 1), whether it is
    // enabled (a duration is known) and its value (the position held
    // within its range).
    Q_PROPERTY(double sliderTo READ sliderTo NOTIFY changed)
    Q_PROPERTY(bool sliderEnabled READ sliderEnabled NOTIFY changed)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY positionChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    // 0 off, 1 all, 2 one.
    Q_PROPERTY(int repeat READ repeat NOTIFY changed)
    // The queue (rows: track, trackId, title, byline, poster, duration,
    // current), or null before a session exists.
    Q_PROPERTY(QAbstractItemModel *queue READ queue CONSTANT)

public:
    explicit MusicControls(QObject *parent = nullptr);

    QString bar() const;
    bool hasTrack() const { return currentTrack().has_value(); }
    QVariant track() const;
    QString currentId() const;
    QString title() const;
    QString artist() const;
    QString byline() const;
    QVariant poster() const;
    bool playing() const;
    bool buffering() const;
    double position() const;
    double duration() const;
    double progress() const;
    double sliderTo() const;
    bool sliderEnabled() const { return duration() > 0; }
    double sliderValue() const;
    QString positionText() const;
    QString durationText() const;
    int repeat() const;
    QAbstractItemModel *queue() const;

    Q_INVOKABLE void previous();
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void next();
    // A move of the user on the seek slider: seeks there.
    Q_INVOKABLE void seek(double seconds);
    // Plays the queue's entry at `position`.
    Q_INVOKABLE void jump(int position);
    Q_INVOKABLE void shuffle();
    Q_INVOKABLE void cycleRepeat();
    // Plays `tracks` (a list of Track values) from `start`.
    Q_INVOKABLE void playAll(const QVariantList &tracks, int start = 0);
    void playAll(QList<Track> tracks, int start = 0);
    // A track's menu: "Play next" or "Add to queue", in a sheet.
    Q_INVOKABLE void trackMenu(const QVariant &track);

    static QList<Track> tracksOf(const QVariantList &values);

Q_SIGNALS:
    void changed();
    void positionChanged();
    void barChanged();

private:
    std::optional<Track> currentTrack() const;
    QCoro::Task<void> runTrackMenu(Track track);

    QPointer<MusicPlayer> m_music;
    QPointer<ListenPlayer> m_listen;
};
