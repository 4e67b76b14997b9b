#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The albums or artists of a music library loaded so far (Album or Artist
// values), in the server's order. Pages are appended as they arrive; the
// list is only emptied as a whole.
class MusicEntries : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The music library page makes its list")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { EntryRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QVariantList &entries() const { return m_entries; }
    void append(const QVariantList &entries);
    void clear();

Q_SIGNALS:
    void countChanged();

private:
    QVariantList m_entries;
};
