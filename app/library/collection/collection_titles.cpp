/*
 * Holds the loaded titles as a list model with one role, which hands QML the whole card. Both
 * changes to the list are wrapped in the model's begin and end calls and then emit countChanged;
 * without an actual change nothing is emitted.
 */
#include "library/collection/collection_titles.h"

CollectionTitles::CollectionTitles(QObject *parent) : QAbstractListModel(parent) {}

int CollectionTitles::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant CollectionTitles::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != CardRole)
        return QVariant();
    return QVariant::fromValue(m_cards.at(index.row()));
}

QHash<int, QByteArray> CollectionTitles::roleNames() const
{
    return {{CardRole, "card"}};
}

void CollectionTitles::append(const QList<MediaCard> &cards)
{
    if (cards.isEmpty())
        return;
    // The last row is inclusive: 25 cards added to 60 fill rows 60 to 84.
    beginInsertRows(QModelIndex(), int(m_cards.size()), int(m_cards.size() + cards.size()) - 1);
    m_cards.append(cards);
    endInsertRows();
    Q_EMIT countChanged();
}

void CollectionTitles::clear()
{
    if (m_cards.isEmpty())
        return;
    beginResetModel();
    m_cards.clear();
    endResetModel();
    Q_EMIT countChanged();
}
