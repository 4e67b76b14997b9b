#pragma once

#include "livetv/live_records.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The rows of a channel list for the views: each entry's channel and its
// programmes now and next, with the times written and the elapsed share of
// the programme on air. Every row of one build reads the same moment: the
// time at which the entries were set or last refreshed.
class ChannelRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("pages own their rows")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ChannelRole = Qt::UserRole + 1, // a liveChannel
        NumberRole,                     // text, empty without a number
        NameRole,
        RecordingRole,                  // a recording runs on the channel
        HasNowRole,
        NowLineRole,                    // "20:00  Title"
        NowProgressRole,                // 0 to 1, at the build's moment
        HasNextRole,
        NextLineRole,
    };

    explicit ChannelRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    const QList<ChannelEntry> &entries() const { return m_entries; }
    void setEntries(QList<ChannelEntry> entries);
    // Reads the entries again (a channel's recording may have changed) at
    // the present moment.
    void refresh();

    // "20:00  Title" of a programme.
    static QString line(const Programme &programme);

Q_SIGNALS:
    void countChanged();

private:
    QList<ChannelEntry> m_entries;
    QDateTime m_builtAt;
};
