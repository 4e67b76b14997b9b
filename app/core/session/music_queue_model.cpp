#include "core/session/music_queue_model.h"

int MusicQueueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_queue.size());
}

QVariant MusicQueueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_queue.size())
        return {};
    const Track &track = m_queue.at(index.row());
    switch (role) {
    case TrackRole:
        return QVariant::fromValue(track);
    case IdRole:
        return track.id;
    case Qt::DisplayRole:
    case TitleRole:
        return track.title;
    case BylineRole:
        return track.byline();
    case PosterRole:
        return track.poster ? QVariant(*track.poster) : QVariant();
    case DurationRole:
        return track.duration;
    case CurrentRole:
        return index.row() == m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> MusicQueueModel::roleNames() const
{
    return {{TrackRole, "track"},     {IdRole, "trackId"},         {TitleRole, "title"},
            {BylineRole, "byline"},   {PosterRole, "poster"},      {DurationRole, "duration"},
            {CurrentRole, "current"}};
}

void MusicQueueModel::setQueue(const QList<Track> &queue, int current)
{
    beginResetModel();
    m_queue = queue;
    m_current = current;
    endResetModel();
}

void MusicQueueModel::setCurrent(int current)
{
    if (current == m_current)
        return;
    const int previous = std::exchange(m_current, current);
    for (int row : {previous, current}) {
        if (row >= 0 && row < m_queue.size())
            Q_EMIT dataChanged(index(row), index(row), {CurrentRole});
    }
}
