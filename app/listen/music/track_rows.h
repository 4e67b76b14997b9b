#pragma once

#include "core/records/music_records.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class MusicPlayer;

// The tracks of an album or of an artist's popular list as their rows show
// them: the number column (the track's number, or its place counting from
// 1 when it has none or when the list numbers by place) and whether the
// row holds the music player's current track, which follows the player.
class TrackRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The music pages make their track lists")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { TrackRole = Qt::UserRole + 1, NumberRole, CurrentRole };
    // What the number column shows.
    enum class Numbers { TrackNumber, Place };

    explicit TrackRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows follow this player's current track.
    void follow(MusicPlayer *player);
    void setTracks(QList<Track> tracks, Numbers numbers);
    const QList<Track> &tracks() const { return m_tracks; }
    QString numberText(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    void playerChanged();

    QList<Track> m_tracks;
    Numbers m_numbers = Numbers::TrackNumber;
    QPointer<MusicPlayer> m_player;
    QString m_currentId;
};

// A copy of `tracks` in a uniformly random order.
QList<Track> shuffledTracks(QList<Track> tracks);
