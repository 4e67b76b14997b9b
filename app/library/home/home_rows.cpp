/*
 * Serves the home page's rows to a view as a flat list model and merges each new list into the one
 * shown. setRows compares keys from the top: the leading rows with equal keys are updated in
 * place, the rest is removed and the new tail inserted. m_scopes runs parallel to m_rows, so the
 * scope of row i sits at index i, and setRows changes the length of both between the same begin
 * and end calls.
 */
#include "library/home/home_rows.h"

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
    // The QPointer gives null for a section's row and also once a scope has been destroyed.
    return row >= 0 && row < m_scopes.size() ? m_scopes.at(row).data() : nullptr;
}

PageScope *HomeRows::makeScope(const HomeRow &row)
{
    // The model is the scope's parent, so a scope that is never removed still goes with the model.
    return row.server ? new PageScope(row.api, row.server, this) : nullptr;
}

void HomeRows::setRows(QList<HomeRow> rows)
{
    // The leading rows that stand for the same sections or servers stay,
    // with their new title and cards; the rows after them are replaced.
    const int before = count();
    int kept = 0;
    // Stops at the first differing key: old a, b, c against new a, x, c keeps 1 row, and c is
    // removed and inserted again.
    while (kept < before && kept < rows.size() && m_rows.at(kept).key == rows.at(kept).key)
        ++kept;

    for (int i = 0; i < kept; ++i) {
        // A linked row keeps its scope: the same key is the same server.
        HomeRow &row = m_rows[i];
        // Title and cards are compared and copied; server and api stay those the scope was made
        // with.
        if (row.title == rows.at(i).title && row.items == rows.at(i).items)
            continue;
        row.title = rows.at(i).title;
        row.items = rows.at(i).items;
        Q_EMIT dataChanged(index(i), index(i), {TitleRole, ItemsRole});
    }
    if (kept < before) {
        beginRemoveRows(QModelIndex(), kept, before - 1);
        for (int i = kept; i < before; ++i) {
            // deleteLater keeps the scope alive until the event loop runs again, so a delegate
            // that goes away in endRemoveRows can still reach it.
            if (m_scopes.at(i))
                m_scopes.at(i)->deleteLater();
        }
        m_rows.resize(kept);
        m_scopes.resize(kept);
        endRemoveRows();
    }
    if (kept < rows.size()) {
        // After the removal m_rows holds exactly `kept` rows, so the appends below fill the
        // announced range.
        beginInsertRows(QModelIndex(), kept, int(rows.size()) - 1);
        for (qsizetype i = kept; i < rows.size(); ++i) {
            m_rows.append(rows.at(i));
            m_scopes.append(makeScope(rows.at(i)));
        }
        endInsertRows();
    }
    // Two rows replaced by two others leave the count alone and send no signal.
    if (count() != before)
        Q_EMIT countChanged();
}
