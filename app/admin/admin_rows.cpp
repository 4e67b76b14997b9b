/*
 * Holds a list of values as a model and turns each new answer into row signals instead of a reset.
 * Matching by place compares the shared length and then grows or cuts the end. Matching by key
 * first removes the rows whose keys went, then walks the answer from the top and keeps, moves or
 * inserts one row at a time. Each structural edit of m_rows after the first fill sits between its
 * begin and end call, because views follow these calls to keep their own indexes right.
 */
#include "admin/admin_rows.h"

#include <QHash>
#include <QSet>

AdminRows::AdminRows(QObject *parent) : QAbstractListModel(parent) {}

int AdminRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AdminRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::UserRole)
        return QVariant();
    return m_rows.at(index.row());
}

QHash<int, QByteArray> AdminRows::roleNames() const
{
    return {{Qt::UserRole, QByteArrayLiteral("row")}};
}

void AdminRows::setRow(int index, QVariant row)
{
    // An index out of range is ignored, and an equal value emits nothing, so callers may pass rows
    // that did not change.
    if (index < 0 || index >= m_rows.size() || m_rows.at(index) == row)
        return;
    m_rows[index] = std::move(row);
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed, {Qt::UserRole});
}

void AdminRows::setRows(QVariantList rows)
{
    const int before = int(m_rows.size());
    const int after = int(rows.size());
    const int common = std::min(before, after);
    // Changed rows in runs, so a long unchanged list costs one pass.
    int runStart = -1;
    // The loop goes one step past the shared rows so that a run reaching the end is still sent.
    // With 3 shared rows of which 1 and 2 differ, the run starts at 1 and i = 3 emits 1 to 2.
    for (int i = 0; i <= common; ++i) {
        const bool differs = i < common && !(m_rows.at(i) == rows.at(i));
        if (differs) {
            m_rows[i] = rows.at(i);
            if (runStart < 0)
                runStart = i;
        } else if (runStart >= 0) {
            Q_EMIT dataChanged(index(runStart), index(i - 1), {Qt::UserRole});
            runStart = -1;
        }
    }
    if (after > before) {
        // The range is inclusive: growing from 2 rows to 5 announces 2 to 4 and appends the answer
        // from row 2.
        beginInsertRows(QModelIndex(), before, after - 1);
        m_rows.append(rows.mid(before));
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_rows.resize(after);
        endRemoveRows();
    }
    if (after != before)
        Q_EMIT countChanged();
}

void AdminRows::setRows(QVariantList rows, const Key &key)
{
    if (!key) {
        setRows(std::move(rows));
        return;
    }
    // Keys made unique by their occurrence: "k", "k#1", "k#2", ...
    const auto uniqueKeys = [&key](const QVariantList &list) {
        QList<QString> keys;
        keys.reserve(list.size());
        QHash<QString, int> seen;
        for (const QVariant &row : list) {
            const QString k = key(row);
            // A key not yet seen counts from 0, so the keys a, a, b become a, a#1, b.
            const int n = seen[k]++;
            keys.append(n == 0 ? k : k + QLatin1Char('#') + QString::number(n));
        }
        return keys;
    };
    const int before = int(m_rows.size());
    if (before == 0) {
        // Empty to empty must stop here, as the insert below would announce the invalid range 0 to
        // -1.
        if (rows.isEmpty())
            return;
        beginInsertRows(QModelIndex(), 0, int(rows.size()) - 1);
        m_rows = std::move(rows);
        endInsertRows();
        Q_EMIT countChanged();
        return;
    }
    // From here on `current` mirrors m_rows key for key, so each removal, move and insert must be
    // made in both.
    QList<QString> current = uniqueKeys(m_rows);
    const QList<QString> wanted = uniqueKeys(rows);
    const QSet<QString> wantedSet(wanted.cbegin(), wanted.cend());

    // Rows whose keys went, from the end, in runs.
    for (int i = int(current.size()) - 1; i >= 0;) {
        if (wantedSet.contains(current.at(i))) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !wantedSet.contains(current.at(first - 1)))
            --first;
        // Going from the end leaves the indexes still to be visited untouched. With a, b, c, d and
        // only a and d wanted, the run is 1 to 2 and the walk goes on at 0.
        beginRemoveRows(QModelIndex(), first, i);
        m_rows.remove(first, i - first + 1);
        current.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }

    // Walk the answer: keep, move or insert each row at its place.
    QHash<QString, int> place; // key to its index in `current`, while valid
    // Rows before `from` are already settled and keep their entries, so only the shifted tail is
    // written again.
    const auto reindex = [&place, &current](int from) {
        for (int i = from; i < current.size(); ++i)
            place.insert(current.at(i), i);
    };
    reindex(0);
    for (int i = 0; i < wanted.size(); ++i) {
        const QString &k = wanted.at(i);
        if (i < current.size() && current.at(i) == k) {
            setRow(i, rows.at(i));
            continue;
        }
        const auto found = place.constFind(k);
        if (found != place.constEnd() && *found > i) {
            const int from = *found;
            // The row always moves up, since places before i are taken by earlier keys. For a, b,
            // c becoming c, a, b, c moves from 2 to 0 and the other two then match without a move.
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
            m_rows.move(from, i);
            current.move(from, i);
            endMoveRows();
            reindex(i);
            setRow(i, rows.at(i));
            continue;
        }
        beginInsertRows(QModelIndex(), i, i);
        m_rows.insert(i, rows.at(i));
        current.insert(i, k);
        endInsertRows();
        reindex(i);
    }
    // Compared with the size at the start, so moves, or as many rows inserted as removed, leave
    // the count unannounced.
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}
