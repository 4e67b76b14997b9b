#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The rows of a list of server entries that a page shows (viewers,
// requests, titles, changelog entries), one value per row (a map, or a record
// the view reads by its properties) under the role "row". A view builds delegates only near what it shows; each row reads in
// O(1). A new answer changes the rows in place: rows that stay keep their
// delegates (and the focus on them), changed ones are updated, new ones
// inserted and gone ones removed, never a reset of the whole list.
class AdminRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // The identity of a row across answers (empty: none, matched by place).
    using Key = std::function<QString(const QVariant &)>;

    explicit AdminRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QVariantList &rows() const { return m_rows; }
    Q_INVOKABLE QVariant at(int index) const { return m_rows.value(index); }

    // The rows of a new answer, matched by place: row i stays row i and
    // changes only when its value does; the list grows or shrinks at its end.
    void setRows(QVariantList rows);
    // The rows of a new answer, matched by `key`: a row whose key stays
    // keeps its place in the view (moved when the order changed), rows of
    // new keys are inserted where the answer has them and rows of keys the
    // answer lacks are removed. A key repeated within an answer matches its
    // n-th occurrence.
    void setRows(QVariantList rows, const Key &key);
    // One row changed in place.
    void setRow(int index, QVariant row);
    void clear() { setRows({}); }

Q_SIGNALS:
    void countChanged();

private:
    QVariantList m_rows;
};
