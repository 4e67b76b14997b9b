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
        return !track.id.isEmpty() && track.id == currentId();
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

QString MusicQueueModel::currentId() const
{
    return m_current >= 0 && m_current < m_queue.size() ? m_queue.at(m_current).id : QString();
}

void MusicQueueModel::setCurrent(int current)
{
    if (current == m_current)
        return;
    const QString before = currentId();
    m_current = current;
    const QString after = currentId();
    if (before == after)
        return;
    markRowsOf(before);
    markRowsOf(after);
}

void MusicQueueModel::markRowsOf(const QString &id)
{
    if (id.isEmpty())
        return;
    for (int row = 0; row < m_queue.size(); ++row) {
        if (m_queue.at(row).id == id)
            Q_EMIT dataChanged(index(row), index(row), {CurrentRole});
    }
}
