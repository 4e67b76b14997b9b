#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The rows of a list a page shows, one value per row (a map of what its
// line shows, or a record the view reads by its properties) under the one
// role "row". A new list is matched to the rows by a key of each row: the
// map's "id" unless told another field, or a key function; with an empty
// key function the rows are matched by place. A row that stays keeps its
// delegate (and the focus inside it) and only its changed values are told;
// rows that went are removed, new ones inserted and moved ones moved. Rows
// that share a key are matched in their order. Runs of rows are inserted,
// removed and changed at once, so a list of many thousands is set or
// cleared in one step and a reload of the same list in linear time.
//
// A long list keeps its records as they came and a view function makes
// what a line shows from one of them when the view asks for it, so the
// texts of a line exist only for the lines built near the view. Rows
// matched by place (no key function) are compared where they stand, with
// no keys made at all.
class KeyedRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };
    // The identity of a row across lists.
    using Key = std::function<QString(const QVariant &)>;
    // What the view reads of a stored row.
    using View = std::function<QVariant(const QVariant &)>;

    explicit KeyedRows(QObject *parent = nullptr, const QString &keyName = QStringLiteral("id"));
    KeyedRows(QObject *parent, Key key);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QVariantList &rows() const { return m_rows; }
    // The row at `index` as the view reads it, or an empty value.
    Q_INVOKABLE QVariant at(int index) const;
    // From now on the view reads view(row) in place of each stored row.
    void setView(View view);
    // What every row shows changed (the language): told to the view.
    void refresh();
    void setRows(const QVariantList &rows);
    // The same from a list of maps.
    void setRows(const QList<QVariantMap> &rows);
    // One row changed; told in place while its key stays.
    void setRow(int index, const QVariant &row);
    void clear() { setRows(QVariantList()); }

Q_SIGNALS:
    void countChanged();

private:
    QList<QString> keysOf(const QVariantList &rows) const;
    void removeGone(const QList<QString> &keys);
    void setByPlace(const QVariantList &rows);

    Key m_key;
    View m_view;
    QVariantList m_rows;
    // The key of each row, made unique by its repeat number.
    QList<QString> m_keys;
};
