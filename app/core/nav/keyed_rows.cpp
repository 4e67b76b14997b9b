/*
 * Brings the stored rows to a new list by removing, inserting, moving and changing rows, with no
 * reset of the model. setRows() is the centre: the map version and setRow() pass through it, and
 * it hands over to setByPlace() when there is no key function. Otherwise it makes keys for the new
 * list, drops the rows whose key is gone and walks the places from first to last. m_rows and
 * m_keys run side by side there and must grow, shrink and shift together.
 */
#include "core/nav/keyed_rows.h"

#include <QHash>
#include <QSet>
#include <algorithm>

KeyedRows::KeyedRows(QObject *parent, const QString &keyName)
    : KeyedRows(parent, [keyName](const QVariant &row) { return row.toMap().value(keyName).toString(); })
{
}

KeyedRows::KeyedRows(QObject *parent, Key key) : QAbstractListModel(parent), m_key(std::move(key)) {}

int KeyedRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedRows::data(const QModelIndex &index, int role) const
{
    if (role != RowRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_view ? m_view(m_rows.at(index.row())) : m_rows.at(index.row());
}

QVariant KeyedRows::at(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    return m_view ? m_view(m_rows.at(index)) : m_rows.at(index);
}

void KeyedRows::setView(View view)
{
    m_view = std::move(view);
    refresh();
}

void KeyedRows::refresh()
{
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {RowRole});
}

QHash<int, QByteArray> KeyedRows::roleNames() const
{
    return {{RowRole, QByteArrayLiteral("row")}};
}

QList<QString> KeyedRows::keysOf(const QVariantList &rows) const
{
    QList<QString> keys;
    keys.reserve(rows.size());
    QHash<QString, int> repeats;
    for (const QVariant &row : rows) {
        // Without a key function every key is empty, so the repeat numbers
        // match the rows by place.
        const QString key = m_key ? m_key(row) : QString();
        // A key not met before starts at 0 and the value is taken before the step up: keys a, b,
        // a, a get 0, 0, 1, 2, so the first of each keeps its plain key.
        const int repeat = repeats[key]++;
        // The repeat number after a character no key text holds.
        keys.append(repeat == 0 ? key : key + QChar(0) + QString::number(repeat));
    }
    return keys;
}

void KeyedRows::removeGone(const QList<QString> &keys)
{
    const QSet<QString> wanted(keys.cbegin(), keys.cend());
    // From the end, a run of gone rows at a time.
    int end = int(m_rows.size());
    // With keys a, b, c, d and only a and d wanted, end steps from 4 to 3, first falls from 2 to
    // 1, rows 1 and 2 go in one removal and the walk goes on at end = 1. A removal leaves the
    // places before it as they were.
    while (end > 0) {
        if (wanted.contains(m_keys.at(end - 1))) {
            --end;
            continue;
        }
        int first = end - 1;
        while (first > 0 && !wanted.contains(m_keys.at(first - 1)))
            --first;
        beginRemoveRows(QModelIndex(), first, end - 1);
        m_rows.remove(first, end - first);
        m_keys.remove(first, end - first);
        endRemoveRows();
        end = first;
    }
}

void KeyedRows::setRows(const QList<QVariantMap> &rows)
{
    QVariantList values;
    values.reserve(rows.size());
    for (const QVariantMap &row : rows)
        values.append(row);
    setRows(values);
}

void KeyedRows::setRow(int index, const QVariant &row)
{
    if (index < 0 || index >= m_rows.size() || m_rows.at(index) == row)
        return;
    // Matched as a whole list, so a row whose key changed is still told right.
    QVariantList rows = m_rows;
    // Written to a copy: m_rows must still hold the old value, or setRows() would find no
    // difference to tell.
    rows[index] = row;
    setRows(rows);
}

void KeyedRows::setByPlace(const QVariantList &rows)
{
    const int before = count();
    const int kept = int(std::min(m_rows.size(), rows.size()));
    if (rows.size() < m_rows.size()) {
        beginRemoveRows(QModelIndex(), kept, before - 1);
        m_rows.resize(kept);
        endRemoveRows();
    }
    // Runs of changed rows told at once.
    int changedFrom = -1;
    // Goes one place past the shared rows, where nothing counts as changed, to close a run that
    // reaches the last one: with kept = 4 and rows 1 to 3 changed, the signal for 1 to 3 goes out
    // at i = 4.
    for (int i = 0; i <= kept; ++i) {
        const bool changed = i < kept && m_rows.at(i) != rows.at(i);
        if (changed) {
            m_rows[i] = rows.at(i);
            if (changedFrom < 0)
                changedFrom = i;
        } else if (changedFrom >= 0) {
            Q_EMIT dataChanged(index(changedFrom), index(i - 1), {RowRole});
            changedFrom = -1;
        }
    }
    if (rows.size() > kept) {
        beginInsertRows(QModelIndex(), kept, int(rows.size()) - 1);
        m_rows.append(rows.mid(kept));
        endInsertRows();
    }
    if (count() != before)
        Q_EMIT countChanged();
}

void KeyedRows::setRows(const QVariantList &rows)
{
    if (!m_key)
        return setByPlace(rows);
    const int before = count();
    const QList<QString> keys = keysOf(rows);
    removeGone(keys);
    // Every row left is wanted; place by place, the row that belongs there:
    // the one standing there, one moved up from further down, or a run of
    // new ones.
    QSet<QString> standing(m_keys.cbegin(), m_keys.cend());
    int changedFrom = -1;
    const auto tellChanged = [this, &changedFrom](int end) {
        if (changedFrom >= 0)
            Q_EMIT dataChanged(index(changedFrom), index(end - 1), {RowRole});
        changedFrom = -1;
    };
    int i = 0;
    // From a, b, c, d to d, a, x, c: b is already gone, leaving a, c, d. Place 0 moves d up from
    // 2, place 1 finds a, place 2 inserts x and place 3 finds c.
    while (i < rows.size()) {
        if (i < m_keys.size() && m_keys.at(i) == keys.at(i)) {
            if (m_rows.at(i) != rows.at(i)) {
                m_rows[i] = rows.at(i);
                if (changedFrom < 0)
                    changedFrom = i;
            } else {
                tellChanged(i);
            }
            ++i;
            continue;
        }
        // The run is closed before rows go in, or it could stretch over the new ones and tell them
        // as changed.
        tellChanged(i);
        if (!standing.contains(keys.at(i))) {
            int end = i + 1;
            while (end < rows.size() && !standing.contains(keys.at(end)))
                ++end;
            beginInsertRows(QModelIndex(), i, end - 1);
            m_rows.insert(i, end - i, QVariant());
            m_keys.insert(i, end - i, QString());
            for (int j = i; j < end; ++j) {
                m_rows[j] = rows.at(j);
                m_keys[j] = keys.at(j);
            }
            endInsertRows();
            i = end;
            continue;
        }
        // Places before i are settled and place i holds another key, so the search starts after
        // it. The row is further down, because it stands and no earlier place took it; found is
        // thus greater than i, and beginMoveRows() is not asked to move a row onto itself, which
        // it refuses.
        const int found = int(m_keys.indexOf(keys.at(i), i + 1));
        beginMoveRows(QModelIndex(), found, found, QModelIndex(), i);
        m_rows.move(found, i);
        m_keys.move(found, i);
        endMoveRows();
        // The next round compares the moved row's values.
    }
    tellChanged(i);
    if (count() != before)
        Q_EMIT countChanged();
}
