/*
 * Serves the home page's rows to a view as a flat list model. setRows takes one of two ways: with
 * the same keys in the same order it updates the changed rows in place, otherwise it resets the
 * model and makes all scopes anew. m_scopes holds one entry for each row, null for a section, so
 * both lists share their indexes.
 */
#include "library/home_rows.h"

#include "core/nav/page_scope.h"

HomeRows::HomeRows(QObject *parent) : QAbstractListModel(parent) {}

int HomeRows::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant HomeRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const HomeRow &row = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return row.key;
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case ItemsRole:
        return toVariantList(row.items);
    case LinkedRole:
        return row.server.has_value();
    case ServerNameRole:
        return row.server ? row.server->name : QString();
    case ScopeRole:
        return QVariant::fromValue(scopeAt(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> HomeRows::roleNames() const
{
    return {{KeyRole, "key"},       {TitleRole, "title"},           {ItemsRole, "items"},
            {LinkedRole, "linked"}, {ServerNameRole, "serverName"}, {ScopeRole, "scope"}};
}

PageScope *HomeRows::scopeAt(int row) const
{
    // Null for a section's row, for an index out of range and for a scope already destroyed.
    return row >= 0 && row < m_scopes.size() ? m_scopes.at(row).data() : nullptr;
}

PageScope *HomeRows::makeScope(const HomeRow &row)
{
    // The model is the scope's parent, so scopes still in use go with the model.
    return row.server ? new PageScope(row.api, row.server, this) : nullptr;
}

void HomeRows::setRows(QList<HomeRow> rows)
{
    // The size is compared first, which keeps the indexing into m_rows within range; the loop ends
    // at the first difference. Two empty lists count as the same and emit nothing.
    bool sameKeys = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = rows.at(i).key == m_rows.at(i).key;

    if (sameKeys) {
        // A linked row keeps its scope: the same key is the same server.
        for (int i = 0; i < count(); ++i) {
            HomeRow &row = m_rows[i];
            // Title and cards are compared and copied; server and api stay those the scope was
            // made with.
            if (row.title == rows.at(i).title && row.items == rows.at(i).items)
                continue;
            row.title = rows.at(i).title;
            row.items = rows.at(i).items;
            Q_EMIT dataChanged(index(i), index(i), {TitleRole, ItemsRole});
        }
        return;
    }

    const int before = count();
    // One key more, fewer or moved is enough to get here: a, b followed by a, b, c resets all
    // three rows, and a view builds its delegates again.
    beginResetModel();
    for (const QPointer<PageScope> &scope : std::as_const(m_scopes)) {
        // deleteLater keeps the scope alive until the event loop runs again, past endResetModel,
        // while old delegates may still refer to it.
        if (scope)
            scope->deleteLater();
    }
    m_scopes.clear();
    m_rows = std::move(rows);
    // Null is appended too, or the indexes of the two lists would drift apart.
    for (const HomeRow &row : std::as_const(m_rows))
        m_scopes.append(makeScope(row));
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}
