/*
 * A list model that keeps the guide's rows and builds the maps for drawing a row's programmes each
 * time a view asks for them. New rows replace the whole list and raise the version, while a new
 * time or mark changes things in place and only has the blocks role read again. A programme's
 * place is counted in the list left after filtering; blocks() hands it out as index and
 * markProgramme() takes it back.
 */
#include "livetv/guide_rows.h"

#include "livetv/live_look.h"

using namespace Qt::StringLiterals;

GuideRows::GuideRows(GuideGrid grid, QObject *parent) : QAbstractListModel(parent), m_grid(std::move(grid)) {}

int GuideRows::rowCount(const QModelIndex &parent) const
{
    // The list is flat: an item of it has no rows below it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> GuideRows::roleNames() const
{
    return {{ChannelRole, "channel"}, {NumberRole, "number"}, {NameRole, "name"}, {BlocksRole, "blocks"}};
}

QVariant GuideRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const GuideRow &row = m_rows.at(index.row());
    switch (role) {
    case ChannelRole:
        return QVariant::fromValue(row.channel);
    case NumberRole:
        return row.channel.number.value_or(QString());
    case NameRole:
        return row.channel.name;
    case BlocksRole:
        return blocks(row);
    default:
        return {};
    }
}

void GuideRows::setRows(QList<GuideRow> rows)
{
    // Filtered before the rows are stored, so that places handed out later fit the stored list.
    for (GuideRow &row : rows)
        row.programmes = kept(m_grid, std::move(row.programmes));
    // Compared before the move below overwrites the old list.
    const bool counted = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    // Raised inside the reset, so whoever reacts to its end already reads the new version.
    ++m_version;
    endResetModel();
    if (counted)
        Q_EMIT countChanged();
}

void GuideRows::setShownAt(const QDateTime &time)
{
    if (time == m_shownAt)
        return;
    m_shownAt = time;
    // Without rows the last index would be row -1, which is no valid range to report.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {BlocksRole});
}

void GuideRows::markProgramme(int row, int index, std::optional<QString> recording,
                              std::optional<QString> recordingId)
{
    if (row < 0 || row >= m_rows.size() || index < 0 || index >= m_rows.at(row).programmes.size())
        return;
    Programme &programme = m_rows[row].programmes[index];
    programme.recording = std::move(recording);
    programme.recordingId = std::move(recordingId);
    Q_EMIT dataChanged(this->index(row), this->index(row), {BlocksRole});
}

void GuideRows::markSeries(int row, const QString &title)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Titles must match exactly, and programmes that have ended are marked too.
    for (Programme &programme : m_rows[row].programmes) {
        if (programme.title == title)
            programme.series = true;
    }
    Q_EMIT dataChanged(index(row), index(row), {BlocksRole});
}

QList<Programme> GuideRows::kept(const GuideGrid &grid, QList<Programme> programmes)
{
    QList<Programme> result;
    bool nextKept = false;
    // Keeps the server's order. With a window that ends at 04:00, a broadcast starting at 04:00 is
    // kept as the next one and a later one at 05:00 is dropped; those over before the window fall
    // through both tests.
    for (Programme &programme : programmes) {
        if (grid.shows(programme.start, programme.end)) {
            result.append(std::move(programme));
        } else if (!nextKept && programme.start >= grid.end()) {
            result.append(std::move(programme));
            nextKept = true;
        }
    }
    return result;
}

bool GuideRows::airing(const Programme &programme, const QDateTime &at)
{
    // The start counts and the end does not, so of two broadcasts that meet at 21:00 only the
    // second is airing then, and the first has ended.
    return programme.start <= at && programme.end > at;
}

bool GuideRows::ended(const Programme &programme, const QDateTime &at)
{
    return programme.end <= at;
}

QVariantList GuideRows::blocks(const GuideRow &row) const
{
    QVariantList list;
    for (int i = 0; i < row.programmes.size(); ++i) {
        const Programme &programme = row.programmes.at(i);
        const auto block = m_grid.block(programme.start, programme.end);
        // A programme without a block still uses up its number: if the first of three has none,
        // the maps carry index 1 and 2.
        if (!block)
            continue;
        QVariantMap map{
            {u"index"_s, i},
            {u"left"_s, block->left},
            {u"width"_s, block->width},
            {u"title"_s, programme.title},
            {u"times"_s, LiveLook::clock(programme.start) + u" – "_s + LiveLook::clock(programme.end)},
            {u"series"_s, programme.series},
            {u"airing"_s, airing(programme, m_shownAt)},
            {u"ended"_s, ended(programme, m_shownAt)},
        };
        // The key is left out when there is no mark, which QML reads as undefined.
        if (programme.recording)
            map.insert(u"recording"_s, *programme.recording);
        list.append(map);
    }
    return list;
}
