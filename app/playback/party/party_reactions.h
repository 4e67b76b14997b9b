#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The reactions floating over the player, oldest first: each entry has
// its emoji, the member's name and an id of its own. The list holds at
// most `limit` entries: a new one beyond that pushes out the oldest. The
// player removes each entry when its time is up.
class PartyReactions : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Kept by the player")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Entry
    {
        QString emoji;
        int id = 0;
        QString name;
        bool operator==(const Entry &) const = default;
    };
    enum Role { EmojiRole = Qt::UserRole + 1, IdRole, NameRole };
    static constexpr int limit = 20;

    explicit PartyReactions(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    const QList<Entry> &entries() const { return m_entries; }
    // Appends a reaction and gives its id.
    int add(const QString &emoji, const QString &name);
    // Removes the entry with `id`; nothing when it is gone already.
    void remove(int id);
    void clear();

Q_SIGNALS:
    void countChanged();

private:
    QList<Entry> m_entries;
    int m_lastId = 0;
};
