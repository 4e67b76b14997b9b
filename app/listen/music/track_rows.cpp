/*
 * Presents a list of tracks as rows and marks those that hold the player's current track.
 * setTracks() replaces the list as a whole; follow() ties the model to a player, whose changes
 * then touch only the current mark. The two can be called in either order, since the current id is
 * kept apart from the tracks.
 */
#include "listen/music/track_rows.h"

#include "core/session/music_player.h"

#include <QRandomGenerator>
#include <algorithm>

TrackRows::TrackRows(QObject *parent) : QAbstractListModel(parent) {}

int TrackRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tracks.size());
}

QString TrackRows::numberText(int row) const
{
    const Track &track = m_tracks.at(row);
    // In a row at index 0, a track numbered 7 shows 7 under TrackNumber and 1 under Place.
    if (m_numbers == Numbers::TrackNumber && track.number)
        return QString::number(*track.number);
    return QString::number(row + 1);
}

QVariant TrackRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_tracks.size())
        return {};
    const Track &track = m_tracks.at(index.row());
    switch (role) {
    case TrackRole:
        return QVariant::fromValue(track);
    case NumberRole:
        return numberText(index.row());
    case CurrentRole:
        // An empty current id stands for no current track; without the first test a track with an
        // empty id would be marked.
        return !m_currentId.isEmpty() && track.id == m_currentId;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackRows::roleNames() const
{
    return {{TrackRole, "track"}, {NumberRole, "number"}, {CurrentRole, "current"}};
}

void TrackRows::follow(MusicPlayer *player)
{
    if (m_player == player)
        return;
    // Without this the earlier player's changes would go on reaching these rows.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player)
        connect(m_player, &MusicPlayer::changed, this, &TrackRows::playerChanged);
    // Takes over the new player's track at once, or clears the mark when there is no player,
    // rather than waiting for the next signal.
    playerChanged();
}

void TrackRows::setTracks(QList<Track> tracks, Numbers numbers)
{
    beginResetModel();
    m_tracks = std::move(tracks);
    m_numbers = numbers;
    endResetModel();
    Q_EMIT countChanged();
}

void TrackRows::playerChanged()
{
    const auto current = m_player ? m_player->current() : std::nullopt;
    const QString id = current ? current->id : QString();
    // The player's signal may come without a new track; the rows are repainted only when the id
    // differs.
    if (id == m_currentId)
        return;
    m_currentId = id;
    if (!m_tracks.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_tracks.size()) - 1), {CurrentRole});
}

QList<Track> shuffledTracks(QList<Track> tracks)
{
    // The parameter is this function's own copy, so the caller's list keeps its order.
    std::shuffle(tracks.begin(), tracks.end(), *QRandomGenerator::global());
    return tracks;
}
