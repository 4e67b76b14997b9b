/*
 * Places the programmes of each channel on a GuideGrid and serves the channels as model rows,
 * whose blocks are read separately by row and block number. setRows() computes the positions once;
 * m_blocks then runs parallel to m_rows and refers to programmes by index, so the two lists must
 * be replaced together. Later changes to the shown time or to the recording and series marks move
 * no block, and are announced through blocksChanged() instead of a reset.
 */
#include "livetv/guide/guide_rows.h"

#include "livetv/live_look.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

GuideRows::GuideRows(GuideGrid grid, QObject *parent) : QAbstractListModel(parent), m_grid(std::move(grid)) {}

int GuideRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> GuideRows::roleNames() const
{
    return {{ChannelRole, "channel"}, {NumberRole, "number"}, {NameRole, "name"}, {BlockCountRole, "blockCount"}};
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
    case BlockCountRole:
        return int(m_blocks.at(index.row()).size());
    default:
        return {};
    }
}

void GuideRows::setRows(QList<GuideRow> rows)
{
    QList<QList<GuideBlock>> blocks;
    blocks.reserve(rows.size());
    for (const GuideRow &row : std::as_const(rows))
        blocks.append(layout(m_grid, row.programmes));
    // Has to be read before the move below empties `rows`.
    const bool counted = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    m_blocks = std::move(blocks);
    ++m_version;
    endResetModel();
    if (counted)
        Q_EMIT countChanged();
}

const QList<GuideBlock> &GuideRows::blocks(int row) const
{
    // The method returns a reference, so a row out of range needs an empty list that outlives the
    // call. GuideRowTiles relies on this, as its row is -1 until one is set.
    static const QList<GuideBlock> none;
    return row >= 0 && row < m_blocks.size() ? m_blocks.at(row) : none;
}

QVariantMap GuideRows::block(int row, int block) const
{
    const QList<GuideBlock> &placed = blocks(row);
    if (block < 0 || block >= placed.size())
        return {};
    const GuideBlock &b = placed.at(block);
    // The row needs no check of its own: out of range, blocks() is empty and the test above has
    // returned. `block` counts the blocks layout() kept while b.index counts programmes, and the
    // two drift apart as soon as a programme is left out.
    const Programme &programme = m_rows.at(row).programmes.at(b.index);
    QVariantMap map{
        {u"index"_s, b.index},
        {u"left"_s, b.left},
        {u"width"_s, b.width},
        {u"title"_s, programme.title},
        {u"times"_s, LiveLook::clock(programme.start) + u" – "_s + LiveLook::clock(programme.end)},
        {u"series"_s, programme.series},
        {u"airing"_s, airing(programme, m_shownAt)},
        {u"ended"_s, ended(programme, m_shownAt)},
    };
    // Without a recording the key is absent rather than empty, so readers must allow for a missing
    // value.
    if (programme.recording)
        map.insert(u"recording"_s, *programme.recording);
    return map;
}

void GuideRows::setShownAt(const QDateTime &time)
{
    if (time == m_shownAt)
        return;
    m_shownAt = time;
    // An empty model would otherwise announce the range 0 to -1.
    if (!m_rows.isEmpty())
        Q_EMIT blocksChanged(0, int(m_rows.size()) - 1);
}

void GuideRows::markProgramme(int row, int index, std::optional<QString> recording,
                              std::optional<QString> recordingId)
{
    // `index` is a place among the programmes, as in the "index" entry of block(), not a block
    // number.
    if (row < 0 || row >= m_rows.size() || index < 0 || index >= m_rows.at(row).programmes.size())
        return;
    // Marks can be changed in place because layout() does not read them. A change to start or end
    // would leave m_blocks out of date.
    Programme &programme = m_rows[row].programmes[index];
    programme.recording = std::move(recording);
    programme.recordingId = std::move(recordingId);
    Q_EMIT blocksChanged(row, row);
}

void GuideRows::markSeries(int row, const QString &title)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Matches the exact title over the whole row, including programmes that have no block.
    for (Programme &programme : m_rows[row].programmes) {
        if (programme.title == title)
            programme.series = true;
    }
    Q_EMIT blocksChanged(row, row);
}

bool GuideRows::keptProgramme(const GuideGrid &grid, qint64 start, qint64 end, bool &nextKept)
{
    // The caller holds `nextKept` across the programmes of one row, starting from false. Besides
    // those in the window, the first one met that starts at or after its end is kept, and later
    // ones are dropped; given in order of start, that is the programme following the window.
    if (grid.shows(start, end))
        return true;
    if (!nextKept && start >= grid.endMSecs()) {
        nextKept = true;
        return true;
    }
    return false;
}

QList<GuideBlock> GuideRows::layout(const GuideGrid &grid, const QList<Programme> &programmes)
{
    QList<GuideBlock> placed;
    placed.reserve(programmes.size());
    for (int i = 0; i < programmes.size(); ++i) {
        const Programme &programme = programmes.at(i);
        if (const auto block = grid.block(programme.start.toMSecsSinceEpoch(), programme.end.toMSecsSinceEpoch()))
            placed.append({i, block->left, block->width});
    }
    // Drawn from left to right; among equal edges in the server's order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const GuideBlock &a, const GuideBlock &b) { return a.left < b.left; });

    // From the topmost block down. `covered` holds what the kept blocks
    // cover as separate spans, the leftmost at the back: every span starts
    // at or right of the block in hand, which is drawn under them.
    std::vector<std::pair<double, double>> covered;
    QList<GuideBlock> kept;
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
        const double left = it->left;
        const double right = it->left + it->width;
        double hidden = 0;
        // No span starts left of this block, so only the right side needs cutting. The spans are
        // separate and met from the left, so the walk can stop at the first one starting at or
        // beyond `right`.
        for (auto span = covered.crbegin(); span != covered.crend() && span->first < right; ++span)
            hidden += std::min(span->second, right) - span->first;
        // A block from 100 to 250 under spans 140 to 200 and 230 to 400 has 60 + 20 hidden, and
        // the remaining 70 is what minShown is held against. A block dropped here never enters
        // `covered`, so it hides nothing below it.
        if (right - left - hidden < minShown)
            continue;
        kept.append(*it);
        double end = right;
        // Merges the spans this block touches, which keeps `covered` separate and its leftmost
        // span at the back. In the example both spans are popped and 100 to 400 takes their place.
        while (!covered.empty() && covered.back().first <= end) {
            end = std::max(end, covered.back().second);
            covered.pop_back();
        }
        covered.emplace_back(left, end);
    }
    // Collected from the right, so turned round: GuideRowTiles ends its scan at the first block
    // beyond its part and needs rising left edges.
    std::reverse(kept.begin(), kept.end());
    return kept;
}

bool GuideRows::airing(const Programme &programme, const QDateTime &at)
{
    // The start counts and the end does not, so when one programme ends as the next begins, only
    // the next is airing and the first already passes ended().
    return programme.start <= at && programme.end > at;
}

bool GuideRows::ended(const Programme &programme, const QDateTime &at)
{
    return programme.end <= at;
}
