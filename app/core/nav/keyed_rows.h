#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The rows of a list a page shows, each a map of what its line shows, under
// the one role "row". A new list is matched to the rows by a key of each
// row ("id" unless told otherwise): a row that stays keeps its delegate
// (and the focus inside it) and only its changed values are told; rows
// that went are removed, new ones inserted and moved ones moved. Rows that
// share a key are matched in their order. Runs of rows are inserted,
// removed and changed at once, so a list of many thousands is set or
// cleared in one step and a reload of the same list in linear time.
class KeyedRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    explicit KeyedRows(QObject *parent = nullptr, QString keyName = QStringLiteral("id"));

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<QVariantMap> &rows() const { return m_rows; }
    // The row at `index`, or an empty map.
    Q_INVOKABLE QVariantMap at(int index) const;
    void setRows(const QList<QVariantMap> &rows);
    // The same from a list of maps.
    void setRows(const QVariantList &rows);
    void clear() { setRows(QList<QVariantMap>()); }

Q_SIGNALS:
    void countChanged();

private:
    QList<QString> keysOf(const QList<QVariantMap> &rows) const;
    void removeGone(const QList<QString> &keys);

    QString m_keyName;
    QList<QVariantMap> m_rows;
    // The key of each row, made unique by its repeat number.
    QList<QString> m_keys;
};
