/*
 * Keeps a short queue of reactions as a flat list model, with new ones at the end and the oldest
 * leaving first when it is full. Entries are known by id and not by row, because rows shift
 * whenever an earlier entry goes. The player keeps the id from add() and hands it to remove()
 * later, by which time the entry may have been pushed out.
 */
#include "playback/party/party_reactions.h"

PartyReactions::PartyReactions(QObject *parent) : QAbstractListModel(parent)
{
}

int PartyReactions::rowCount(const QModelIndex &parent) const
{
    // A valid parent is an entry, and entries have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PartyReactions::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case EmojiRole: return entry.emoji;
    case IdRole: return entry.id;
    case NameRole: return entry.name;
    default: return {};
    }
}

QHash<int, QByteArray> PartyReactions::roleNames() const
{
    return {{EmojiRole, "emoji"}, {IdRole, "reactionId"}, {NameRole, "name"}};
}

int PartyReactions::add(const QString &emoji, const QString &name)
{
    // Removing first keeps the delegates of the others (and their
    // animations) where they are.
    while (m_entries.size() >= limit) {
        beginRemoveRows(QModelIndex(), 0, 0);
        m_entries.removeFirst();
        endRemoveRows();
    }
    // Taken after the trimming: with 20 entries the first one goes, 19 stay, and the new one gets
    // row 19.
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    // Ids start at 1 and go on counting after clear(), so a late remove() for an old entry can't
    // hit a newer one.
    m_entries.append({emoji, ++m_lastId, name});
    endInsertRows();
    Q_EMIT countChanged();
    return m_lastId;
}

void PartyReactions::remove(int id)
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).id != id)
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_entries.removeAt(row);
        endRemoveRows();
        Q_EMIT countChanged();
        return;
    }
}

void PartyReactions::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
    Q_EMIT countChanged();
}
