#pragma once

#include "core/records/media_card.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One entry of the watch history, as the server sends it.
struct HistoryEntry
{
    std::optional<QString> itemId;
    QString itemType = QStringLiteral("Movie");
    QString title;
    // Present for an episode: the series' title.
    std::optional<QString> showTitle;
    std::optional<QString> season;
    std::optional<QString> episode;
    // Last watched, else started.
    std::optional<QDateTime> when;
    int minutes = 0;
    std::optional<QString> device;
    bool completed = false;
    bool available = false;
    std::optional<QString> poster;

    // Throws MalformedAnswer for a value of the wrong kind.
    static HistoryEntry fromJson(const QJsonObject &object);

    QString rowTitle() const;
    // "S2E5 · title  ·  date  ·  42 min  ·  device", by what is present,
    // with the date in `language`.
    QString subtitle(const QString &language) const;
    // Only an entry that still exists can be opened.
    bool enabled() const { return available && itemId && !itemId->isEmpty(); }
    // The card the item page opens with.
    MediaCard card() const;
};

// The loaded history entries, in arrival order, with the roles title,
// subtitle, poster, completed and enabled. Pages are appended, so the rows
// already shown keep their delegates and the focus.
class HistoryRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, PosterRole, CompletedRole, EnabledRole };

    explicit HistoryRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    const QList<HistoryEntry> &entries() const { return m_entries; }
    void append(const QList<HistoryEntry> &entries);

Q_SIGNALS:
    void countChanged();

private:
    QList<HistoryEntry> m_entries;
};
