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

void RecordListModel::replaceVariants(QVariantList records)
{
    if (records.isEmpty() && m_records.isEmpty())
        return;
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
    Q_EMIT countChanged();
}

void RecordListModel::appendVariants(const QVariantList &records)
{
    if (records.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(m_records.size()), int(m_records.size() + records.size() - 1));
    m_records.append(records);
    endInsertRows();
    Q_EMIT countChanged();
}
