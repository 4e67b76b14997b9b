#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The rows of one card of the recordings page, each a map of what its
// line shows, with the one role "row". A new list is matched to the
// rows by their "id": a row that stays keeps its delegate (and the focus
// inside it) and only its changed values are told; rows that went are
// removed, new ones inserted and moved ones moved. So the page's reload
// every few seconds never rebuilds the lines under the user's focus.
class RecordingRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    explicit RecordingRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<QVariantMap> &rows() const { return m_rows; }
    // The row with that id, or an empty map.
    QVariantMap row(const QString &id) const;
    void setRows(const QList<QVariantMap> &rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<QVariantMap> m_rows;
};
