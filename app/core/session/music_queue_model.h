#pragma once

#include "core/records/music_records.h"

#include <QAbstractListModel>
#include <QList>

// The music player's queue as the views read it: one row per track, in
// play order, with the current-track mark on every row of the current
// track (a track queued twice is marked twice). The player hands it every
// new queue and index; views never change it.
class MusicQueueModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        TrackRole = Qt::UserRole + 1, // the Track itself
        IdRole,
        TitleRole,
        BylineRole,
        PosterRole,
        DurationRole,
        CurrentRole, // the row holds the current track (by id)
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new queue: the rows change in place (inserted, removed or
    // updated), never reset.
    void setQueue(const QList<Track> &queue, int current);
    // Only the current entry moved.
    void setCurrent(int current);
    // The id of the current track; empty when there is none.
    QString currentId() const;

private:
    void markRowsOf(const QString &id);

    QList<Track> m_queue;
    int m_current = -1;
};
