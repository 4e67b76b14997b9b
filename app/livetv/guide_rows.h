#pragma once

#include "livetv/guide_grid.h"
#include "livetv/live_records.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>

// One row of the programme guide: a channel and its broadcasts in the
// server's order.
struct GuideRow
{
    LiveChannel channel;
    QList<Programme> programmes;
};

// The rows of the programme guide, read by both of its lists: the channel
// column (roles channel, number, name) and the programme rows (role
// blocks). Each block is a map with index (the programme's place in its
// row), left, width, title, times ("20:00 – 21:00"), recording (the mark,
// or undefined), series, airing and ended; airing and ended are those of
// the time the grid was last drawn (`shownAt`).
class GuideRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ChannelRole = Qt::UserRole + 1, NumberRole, NameRole, BlocksRole };

    GuideRows(GuideGrid grid, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<GuideRow> &rows() const { return m_rows; }
    const GuideGrid &grid() const { return m_grid; }
    void setRows(QList<GuideRow> rows);
    // Counts the lists of rows set: marks meant for an older list are
    // dropped.
    quint64 version() const { return m_version; }

    // The time the blocks are drawn for; a new one redraws every row.
    QDateTime shownAt() const { return m_shownAt; }
    void setShownAt(const QDateTime &time);

    // The recording marks of one programme; the row redraws at once.
    void markProgramme(int row, int index, std::optional<QString> recording, std::optional<QString> recordingId);
    // A series rule now covers every programme of the row with this title.
    void markSeries(int row, const QString &title);

    // A broadcast of the guide answer that the grid keeps: one that
    // shows in the window, or the first that starts after it (the next
    // programme of a channel whose window ends before it).
    static QList<Programme> kept(const GuideGrid &grid, QList<Programme> programmes);

    static bool airing(const Programme &programme, const QDateTime &at);
    static bool ended(const Programme &programme, const QDateTime &at);

Q_SIGNALS:
    void countChanged();

private:
    QVariantList blocks(const GuideRow &row) const;

    GuideGrid m_grid;
    QList<GuideRow> m_rows;
    QDateTime m_shownAt;
    quint64 m_version = 0;
};
