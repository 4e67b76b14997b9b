#pragma once

#include "core/records/media_card.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The records of a long list a page shows (books of a grid, episodes of a
// podcast), in server order, under one role named by the page ("book",
// "episode"): replaced by a reload, extended by a further page.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    RecordListModel(QByteArray role, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_records.size()); }

    template<typename Record>
    QList<Record> records() const
    {
        QList<Record> records;
        records.reserve(m_records.size());
        for (const QVariant &record : m_records)
            records.append(record.value<Record>());
        return records;
    }
    template<typename Record>
    void replace(const QList<Record> &records)
    {
        replaceVariants(toVariantList(records));
    }
    template<typename Record>
    void append(const QList<Record> &records)
    {
        appendVariants(toVariantList(records));
    }
    void clear() { replaceVariants({}); }

Q_SIGNALS:
    void countChanged();

private:
    void replaceVariants(QVariantList records);
    void appendVariants(const QVariantList &records);

    QByteArray m_role;
    QVariantList m_records;
};
