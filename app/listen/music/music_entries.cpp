/*
 * A list model with one role whose value is the entry itself; it announces each append as new rows
 * and each clear as a reset.
 */
#include "listen/music/music_entries.h"

int MusicEntries::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant MusicEntries::data(const QModelIndex &index, int role) const
{
    if (role != EntryRole || !index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
        return {};
    return m_entries.at(index.row());
}

QHash<int, QByteArray> MusicEntries::roleNames() const
{
    return {{EntryRole, "entry"}};
}

void MusicEntries::append(const QVariantList &entries)
{
    // The last row announced is inclusive: 2 entries after 60 are rows 60 to 61. An empty page
    // would announce a last row before its first, so it stops here.
    if (entries.isEmpty())
        return;
    const int first = int(m_entries.size());
    beginInsertRows({}, first, first + int(entries.size()) - 1);
    m_entries.append(entries);
    endInsertRows();
    Q_EMIT countChanged();
}

void MusicEntries::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
    Q_EMIT countChanged();
}
