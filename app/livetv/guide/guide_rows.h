#pragma once

#include "livetv/guide/guide_grid.h"
#include "livetv/live_records.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One row of the programme guide: a channel and its broadcasts in the
// server's order.
struct GuideRow
{
    LiveChannel channel;
    QList<Programme> programmes;
};

// Where one programme of a row stands in the grid: its place in the row's
// programmes (`index`) and its block.
struct GuideBlock
{
    int index = 0;
    double left = 0;
    double width = 0;
    bool operator==(const GuideBlock &) const = default;
};

// The rows of the programme guide, read by both of its lists: the channel
// column (roles channel, number, name) and the programme rows (role
// blockCount; each row's tiles come from a GuideRowTiles over it).
//
// A row's blocks are laid out once, when its rows are set: ordered by their
// left edge (a later one is drawn over an earlier one), leaving out a block
// of which less than `minShown` pixels would show beside the blocks drawn
// over it (the server may send thousands of broadcasts a few seconds long,
// each drawn at least 8 pixels wide; such a block can be neither read nor
// aimed at, and the row's tiles stay few).
//
// A block as the tiles read it (block()) is a map with index, left, width,
// title, times ("20:00 – 21:00"), recording (the mark, or undefined),
// series, airing and ended; airing and ended are those of the time the
// grid was last drawn (`shownAt`).
class GuideRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ChannelRole = Qt::UserRole + 1, NumberRole, NameRole, BlockCountRole };

    // The fewest pixels of a block that must show for it to be made.
    static constexpr double minShown = 4;

    GuideRows(GuideGrid grid, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<GuideRow> &rows() const { return m_rows; }
    const GuideGrid &grid() const { return m_grid; }
    // Sets the rows as a guide answer gave them (keptProgramme() already
    // applied) and lays out their blocks.
    void setRows(QList<GuideRow> rows);
    // Counts the lists of rows set: marks meant for an older list are
    // dropped.
    quint64 version() const { return m_version; }

    // The blocks of a row, by their left edge.
    const QList<GuideBlock> &blocks(int row) const;
    // What a tile shows of the block at `block` of a row's blocks.
    QVariantMap block(int row, int block) const;

    // The time the blocks are drawn for; a new one redraws every row.
    QDateTime shownAt() const { return m_shownAt; }
    void setShownAt(const QDateTime &time);

    // The recording marks of one programme; the row redraws at once.
    void markProgramme(int row, int index, std::optional<QString> recording, std::optional<QString> recordingId);
    // A series rule now covers every programme of the row with this title.
    void markSeries(int row, const QString &title);

    // Whether the guide keeps a broadcast of its answer (its instants in
    // milliseconds since the epoch): one that shows in the window, or the
    // first that starts after it (the next programme of a channel whose
    // window ends before it). `nextKept` notes that the first one after the
    // window was kept.
    static bool keptProgramme(const GuideGrid &grid, qint64 start, qint64 end, bool &nextKept);
    // The blocks of a row's programmes (see the class comment).
    static QList<GuideBlock> layout(const GuideGrid &grid, const QList<Programme> &programmes);

    static bool airing(const Programme &programme, const QDateTime &at);
    static bool ended(const Programme &programme, const QDateTime &at);

Q_SIGNALS:
    void countChanged();
    // What the blocks of rows `first` to `last` show changed (marks, or
    // the time they are drawn for); their places did not.
    void blocksChanged(int first, int last);

private:
    GuideGrid m_grid;
    QList<GuideRow> m_rows;
    QList<QList<GuideBlock>> m_blocks;
    QDateTime m_shownAt;
    quint64 m_version = 0;
};
