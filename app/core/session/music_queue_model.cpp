/*
 * Keeps its own copy of the queue and the index of the current entry, and answers a view's reads
 * by role from these two. A new queue is compared with the held one, and the stretch that differs
 * is overwritten, then grown or shrunk, with the matching row signals. The current mark is not
 * stored per row but worked out from ids at each read, so a change of the current id has to
 * announce the rows of both the old and the new id.
 */
#include "core/session/music_queue_model.h"

#include <algorithm>

int MusicQueueModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and the rows of a flat list have no children.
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
        // With nothing current, currentId() is empty; the first test keeps tracks without an id
        // from matching it.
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
    // Changed in place: the rows that stay keep their delegates, so a
    // focused row and the view's scroll position survive an added track,
    // a shuffle or a new list. Only the stretch between the common start
    // and the common end changes.
    const QString before = currentId();
    const qsizetype oldCount = m_queue.size();
    const qsizetype newCount = queue.size();
    qsizetype head = 0;
    while (head < oldCount && head < newCount && m_queue.at(head) == queue.at(head))
        ++head;
    qsizetype tail = 0;
    // Stops short of the rows already counted in head: going from A, A to A, the one A left must
    // not count at both ends, or newMiddle would be -1.
    while (tail < oldCount - head && tail < newCount - head
           && m_queue.at(oldCount - 1 - tail) == queue.at(newCount - 1 - tail))
        ++tail;
    const int oldMiddle = int(oldCount - head - tail);
    const int newMiddle = int(newCount - head - tail);
    // From A, B, C to A, X, Y, C: head 1, tail 1, oldMiddle 1, newMiddle 2, so shared is 1: row 1
    // is overwritten and row 2 inserted.
    const int shared = std::min(oldMiddle, newMiddle);
    const int first = int(head);

    // The rows both lists hold in the middle change their content.
    for (int i = 0; i < shared; ++i)
        m_queue[first + i] = queue.at(first + i);
    if (newMiddle > oldMiddle) {
        beginInsertRows({}, first + shared, first + newMiddle - 1);
        for (int i = shared; i < newMiddle; ++i)
            m_queue.insert(first + i, queue.at(first + i));
        endInsertRows();
    } else if (oldMiddle > newMiddle) {
        beginRemoveRows({}, first + shared, first + oldMiddle - 1);
        m_queue.remove(first + shared, oldMiddle - shared);
        endRemoveRows();
    }
    m_current = current;
    if (shared > 0)
        Q_EMIT dataChanged(index(first), index(first + shared - 1));
    // Read once both the queue and the index are new, as currentId() depends on both.
    const QString after = currentId();
    if (before != after) {
        markRowsOf(before);
        markRowsOf(after);
    }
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
    // Moving between two entries of the same track leaves every mark as it was.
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
