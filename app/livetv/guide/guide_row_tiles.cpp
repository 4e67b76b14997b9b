/*
 * Keeps a model of those blocks of one guide row that lie near the visible stretch, stored as
 * places in the row's block list. A new source, a new row or a reset of the source goes through
 * reset(), which empties and refills the model; scrolling goes through update(), which edits it in
 * place. Block contents are not stored: data() asks the source for them, and redraw() announces
 * that they changed.
 */
#include "livetv/guide/guide_row_tiles.h"

#include "livetv/guide/guide_rows.h"

GuideRowTiles::GuideRowTiles(QObject *parent) : QAbstractListModel(parent) {}

int GuideRowTiles::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QHash<int, QByteArray> GuideRowTiles::roleNames() const
{
    return {{BlockRole, "block"}, {PlaceRole, "place"}};
}

QVariant GuideRowTiles::data(const QModelIndex &index, int role) const
{
    // m_rows is a QPointer and turns null when the source is destroyed, while m_shown still holds
    // places; such tiles then read as empty.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_rows)
        return {};
    const int place = m_shown.at(index.row());
    switch (role) {
    case BlockRole:
        return m_rows->block(m_row, place);
    case PlaceRole:
        return place;
    default:
        return {};
    }
}

void GuideRowTiles::setRows(GuideRows *rows)
{
    if (rows == m_rows)
        return;
    // Without this, a former source would go on resetting and redrawing tiles that now show
    // another one.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_rows = rows;
    if (rows) {
        m_connections = {
            connect(rows, &QAbstractItemModel::modelReset, this, &GuideRowTiles::reset),
            connect(rows, &GuideRows::blocksChanged, this, &GuideRowTiles::redraw),
        };
    }
    Q_EMIT rowsChanged();
    reset();
}

void GuideRowTiles::setRow(int row)
{
    if (row == m_row)
        return;
    m_row = row;
    Q_EMIT rowChanged();
    reset();
}

void GuideRowTiles::setViewLeft(double left)
{
    if (left == m_viewLeft)
        return;
    m_viewLeft = left;
    Q_EMIT viewChanged();
    update(false);
}

void GuideRowTiles::setViewRight(double right)
{
    if (right == m_viewRight)
        return;
    m_viewRight = right;
    Q_EMIT viewChanged();
    update(false);
}

void GuideRowTiles::reset()
{
    // Another list of blocks: nothing made so far stands for it.
    const bool counted = !m_shown.isEmpty();
    // Places are plain numbers, so the merge in update() would take place 3 of the old row for
    // place 3 of the new one and keep its tile. Emptying the model first prevents that.
    beginResetModel();
    m_shown.clear();
    endResetModel();
    // Covers the emptying alone; update() compares with its own starting size and emits again if
    // it adds tiles.
    if (counted)
        Q_EMIT countChanged();
    update(true);
}

void GuideRowTiles::redraw(int first, int last)
{
    if (m_row < first || m_row > last || m_shown.isEmpty())
        return;
    // Only the contents changed, so the places need not be read again.
    Q_EMIT dataChanged(index(0), index(int(m_shown.size()) - 1), {BlockRole});
}

void GuideRowTiles::update(bool always)
{
    if (!m_rows)
        return;
    // The made part stays while it reaches half to one and a half margins
    // beyond the view on either side.
    const auto near = [](double beyond) { return beyond >= margin / 2 && beyond <= margin * 3 / 2; };
    // A view of 1000 to 2000 has 700 to 2300 made. Scrolled right by 150, it still passes with 450
    // on the left and 150 on the right; one pixel more and the made part becomes 851 to 2451.
    if (!always && near(m_viewLeft - m_madeLeft) && near(m_madeRight - m_viewRight))
        return;
    m_madeLeft = m_viewLeft - margin;
    m_madeRight = m_viewRight + margin;

    // The blocks that reach into the made part, by place.
    QList<int> wanted;
    const QList<GuideBlock> &blocks = m_rows->blocks(m_row);
    for (int place = 0; place < blocks.size(); ++place) {
        const GuideBlock &block = blocks.at(place);
        if (block.left >= m_madeRight)
            break; // ordered by their left edge
        // A block that starts left of the made part still counts if it reaches into it, which is
        // why the scan begins at place 0.
        if (block.left + block.width > m_madeLeft)
            wanted.append(place);
    }

    // Only what changed: runs of tiles let go, runs of tiles added.
    const qsizetype before = m_shown.size();
    // Both lists rise, so one merge pass is enough: `at` walks the tiles as they stand, `next` the
    // wanted places. With 3 4 5 6 shown and 5 6 7 wanted, 3 and 4 go as one run, 5 and 6 are
    // stepped over, and 7 is inserted at row 2.
    qsizetype at = 0;
    qsizetype next = 0;
    while (at < m_shown.size() || next < wanted.size()) {
        if (next == wanted.size() || (at < m_shown.size() && m_shown.at(at) < wanted.at(next))) {
            qsizetype end = at;
            while (end < m_shown.size() && (next == wanted.size() || m_shown.at(end) < wanted.at(next)))
                ++end;
            beginRemoveRows(QModelIndex(), int(at), int(end - 1));
            // `at` stays as it is: after the removal it already points at the tile that followed
            // the run.
            m_shown.remove(at, end - at);
            endRemoveRows();
        } else if (at == m_shown.size() || wanted.at(next) < m_shown.at(at)) {
            qsizetype end = next;
            while (end < wanted.size() && (at == m_shown.size() || wanted.at(end) < m_shown.at(at)))
                ++end;
            beginInsertRows(QModelIndex(), int(at), int(at + end - next - 1));
            for (qsizetype i = next; i < end; ++i)
                m_shown.insert(at + (i - next), wanted.at(i));
            endInsertRows();
            at += end - next;
            next = end;
        } else {
            ++at;
            ++next;
        }
    }
    if (m_shown.size() != before)
        Q_EMIT countChanged();
}
