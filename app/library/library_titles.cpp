/*
 * Serves the page's cells to the views from a row count of its own, which follows cellCount() only
 * in reset() and resize(), inside the begin and end calls Qt requires. Cards are not kept here:
 * data() asks the page on each read. Once cards arrive, loaded() makes the views read those rows
 * again.
 */
#include "library/library_titles.h"

#include "library/library_screen.h"

LibraryTitles::LibraryTitles(LibraryScreenState *page) : QAbstractListModel(page), m_page(page) {}

int LibraryTitles::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant LibraryTitles::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const auto card = m_page->cardAt(index.row());
    switch (role) {
    case CardRole:
        return card ? QVariant::fromValue(*card) : QVariant();
    case LoadedRole:
        return card.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryTitles::roleNames() const
{
    return {{CardRole, "card"}, {LoadedRole, "loaded"}};
}

void LibraryTitles::reset()
{
    beginResetModel();
    m_rows = m_page->cellCount();
    endResetModel();
}

void LibraryTitles::resize()
{
    const int rows = m_page->cellCount();
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void LibraryTitles::loaded(int first, int last)
{
    // The last page may reach past the rows: with 130 rows, 120 to 179 is cut to 120 to 129.
    last = std::min(last, m_rows - 1);
    if (first > last)
        return;
    Q_EMIT dataChanged(index(first), index(last), {CardRole, LoadedRole});
}
