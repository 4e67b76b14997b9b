#pragma once

#include "core/records/media_card.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The titles of a collection loaded so far, in the server's order. Pages
// are appended as they arrive; the list is only emptied as a whole.
class CollectionTitles : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The collection page makes its list")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { CardRole = Qt::UserRole + 1 };

    explicit CollectionTitles(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<MediaCard> &cards() const { return m_cards; }
    void append(const QList<MediaCard> &cards);
    void clear();

Q_SIGNALS:
    void countChanged();

private:
    QList<MediaCard> m_cards;
};
