#include "livetv/recording_rows.h"

namespace {

QString idOf(const QVariantMap &row)
{
    return row.value(QStringLiteral("id")).toString();
}

} // namespace

RecordingRows::RecordingRows(QObject *parent) : QAbstractListModel(parent) {}

int RecordingRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordingRows::data(const QModelIndex &index, int role) const
{
    if (role != RowRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> RecordingRows::roleNames() const
{
    return {{RowRole, QByteArrayLiteral("row")}};
}

QVariantMap RecordingRows::row(const QString &id) const
{
    for (const QVariantMap &row : m_rows) {
        if (idOf(row) == id)
            return row;
    }
    return {};
}

void RecordingRows::setRows(const QList<QVariantMap> &rows)
{
    const int before = count();
    // Rows whose id is gone go first, from the end.
    QStringList wanted;
    for (const QVariantMap &row : rows)
        wanted.append(idOf(row));
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!wanted.contains(idOf(m_rows.at(i)))) {
            beginRemoveRows(QModelIndex(), i, i);
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    // Then, place by place, the row that belongs there: the one standing
    // there, one moved up from further down, or a new one.
    for (int i = 0; i < rows.size(); ++i) {
        const QString id = idOf(rows.at(i));
        int found = -1;
        for (int j = i; j < m_rows.size(); ++j) {
            if (idOf(m_rows.at(j)) == id) {
                found = j;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows(QModelIndex(), i, i);
            m_rows.insert(i, rows.at(i));
            endInsertRows();
            continue;
        }
        if (found != i) {
            beginMoveRows(QModelIndex(), found, found, QModelIndex(), i);
            m_rows.move(found, i);
            endMoveRows();
        }
        if (m_rows.at(i) != rows.at(i)) {
            m_rows[i] = rows.at(i);
            Q_EMIT dataChanged(index(i), index(i), {RowRole});
        }
    }
    // Left over: repeats of an id that the new list holds fewer times.
    if (m_rows.size() > rows.size()) {
        beginRemoveRows(QModelIndex(), int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    }
    if (count() != before)
        Q_EMIT countChanged();
}
