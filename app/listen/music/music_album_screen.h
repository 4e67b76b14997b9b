#pragma once

#include "core/nav/page_state.h"
#include "listen/music/music_answers.h"
#include "listen/music/track_rows.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The album page: the album, its artist, tracks and the artist's other
// albums, loaded once through the session's Api. Its tracks play from the
// app-wide music player and mark the current track as it changes.
class MusicAlbumScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString albumId READ albumId WRITE setAlbumId NOTIFY albumIdChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY detailChanged)
    // The Album, or undefined until it arrived.
    Q_PROPERTY(QVariant album READ album NOTIFY detailChanged)
    // The artist's name; empty when the answer has no artist.
    Q_PROPERTY(QString artistName READ artistName NOTIFY detailChanged)
    Q_PROPERTY(bool hasArtist READ hasArtist NOTIFY detailChanged)
    // "<year> · <n songs> · <duration>", the year only when known.
    Q_PROPERTY(QString facts READ facts NOTIFY factsChanged)
    Q_PROPERTY(TrackRows *tracks READ tracks CONSTANT)
    // The artist's other albums (Album values); empty without an artist.
    Q_PROPERTY(QVariantList more READ more NOTIFY detailChanged)
    Q_PROPERTY(QString moreTitle READ moreTitle NOTIFY factsChanged)

public:
    explicit MusicAlbumScreenState(QObject *parent = nullptr);

    QString albumId() const { return m_albumId; }
    void setAlbumId(const QString &id);
    bool loaded() const { return m_detail.has_value(); }
    const std::optional<AlbumDetail> &detail() const { return m_detail; }
    QVariant album() const;
    QString artistName() const;
    bool hasArtist() const { return m_detail && m_detail->artist; }
    QString facts() const;
    TrackRows *tracks() { return &m_tracks; }
    QVariantList more() const;
    QString moreTitle() const;

    // Asks for the album, the first time only.
    Q_INVOKABLE void load();
    // Plays the album's tracks from the first.
    Q_INVOKABLE void play();
    // Plays a shuffled copy of the album's tracks (the page keeps its
    // order).
    Q_INVOKABLE void shuffle();
    // Plays the album's tracks from the one at `index`.
    Q_INVOKABLE void playTrack(int index);
    Q_INVOKABLE void openArtist();

    // "1 song" or "<n> songs" in the active language.
    static QString songCount(qint64 count);

Q_SIGNALS:
    void albumIdChanged();
    void detailChanged();
    void factsChanged();

private:
    void playFrom(QList<Track> tracks, int start);

    QString m_albumId;
    std::optional<AlbumDetail> m_detail;
    TrackRows m_tracks;
    bool m_started = false;
};
