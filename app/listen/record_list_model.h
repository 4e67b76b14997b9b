#pragma once

#include "core/records/media_card.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The records of a long list a page shows (books of a grid, episodes of a
// podcast, podcasts of a library), in server order, under one role named by
// the page ("book", "episode"): replaced by a reload, extended by a further
// page. A reload changes the list in place: rows whose record keeps its id
// stay (their views and the focus in them survive), changed records emit
// dataChanged, rows that went away are removed and new ones inserted. Only
// a reload that reorders the rows it keeps starts the model afresh. Every
// step is linear in the rows.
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
        replaceVariants(toVariantList(records), idsOf(records));
    }
    template<typename Record>
    void append(const QList<Record> &records)
    {
        appendVariants(toVariantList(records), idsOf(records));
    }
    void clear() { replaceVariants({}, {}); }

Q_SIGNALS:
    void countChanged();

private:
    template<typename Record>
    static QStringList idsOf(const QList<Record> &records)
    {
        QStringList ids;
        ids.reserve(records.size());
        for (const Record &record : records)
            ids.append(record.id);
        return ids;
    }
    void replaceVariants(QVariantList records, QStringList ids);
    void appendVariants(const QVariantList &records, const QStringList &ids);
    void reset(QVariantList records, QStringList ids);

    QByteArray m_role;
    QVariantList m_records;
    // The id of each record, row by row.
    QStringList m_ids;
};
