#include "listen/record_list_model.h"

RecordListModel::RecordListModel(QByteArray role, QObject *parent)
    : QAbstractListModel(parent), m_role(std::move(role))
{
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || role != Qt::UserRole)
        return QVariant();
    return m_records.at(index.row());
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    return {{Qt::UserRole, m_role}};
}

void RecordListModel::reset(QVariantList records, QStringList ids)
{
    beginResetModel();
    m_records = std::move(records);
    m_ids = std::move(ids);
    endResetModel();
}

void RecordListModel::replaceVariants(QVariantList records, QStringList ids)
{
    const int before = count();
    if (records.isEmpty() && m_records.isEmpty())
        return;
    // How often each id comes in the new list: an old row stays while its
    // id has a place left there (a repeated id keeps as many rows).
    QHash<QString, int> wanted;
    wanted.reserve(ids.size());
    for (const QString &id : std::as_const(ids))
        ++wanted[id];
    QList<bool> keep(m_ids.size());
    for (qsizetype i = 0; i < m_ids.size(); ++i) {
        int &left = wanted[m_ids.at(i)];
        keep[i] = left > 0;
        if (left > 0)
            --left;
    }
    // The rows kept must stand in the new list in the same order; a new
    // order starts afresh.
    qsizetype k = 0;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        while (k < m_ids.size() && !keep.at(k))
            ++k;
        if (k < m_ids.size() && m_ids.at(k) == ids.at(i))
            ++k;
    }
    while (k < m_ids.size() && !keep.at(k))
        ++k;
    if (k < m_ids.size()) {
        reset(std::move(records), std::move(ids));
        Q_EMIT countChanged();
        return;
    }
    // Rows that went away, in runs from the end.
    for (qsizetype i = m_ids.size() - 1; i >= 0;) {
        if (keep.at(i)) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && !keep.at(first - 1))
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(i));
        m_records.remove(first, i - first + 1);
        m_ids.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }
    // Now every old row stands in the new list in order: insert the new
    // ones between them (in runs) and refresh the ones that changed.
    qsizetype row = 0;
    for (qsizetype i = 0; i < ids.size();) {
        if (row < m_ids.size() && m_ids.at(row) == ids.at(i)) {
            if (m_records.at(row) != records.at(i)) {
                m_records[row] = records.at(i);
                Q_EMIT dataChanged(index(int(row)), index(int(row)), {Qt::UserRole});
            }
            ++row;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < ids.size() && !(row < m_ids.size() && m_ids.at(row) == ids.at(end)))
            ++end;
        beginInsertRows(QModelIndex(), int(row), int(row + end - i - 1));
        for (qsizetype j = i; j < end; ++j) {
            m_records.insert(row + (j - i), records.at(j));
            m_ids.insert(row + (j - i), ids.at(j));
        }
        endInsertRows();
        row += end - i;
        i = end;
    }
    if (count() != before)
        Q_EMIT countChanged();
}

void RecordListModel::appendVariants(const QVariantList &records, const QStringList &ids)
{
    if (records.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(m_records.size()), int(m_records.size() + records.size() - 1));
    m_records.append(records);
    m_ids.append(ids);
    endInsertRows();
    Q_EMIT countChanged();
}
