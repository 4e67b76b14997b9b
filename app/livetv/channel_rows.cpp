/*
 * Turns a list of channel entries into the texts and flags that a view reads by role. setEntries()
 * replaces the list with a model reset, while refresh() keeps the rows and only has them read
 * again. Both move m_builtAt, the moment from which progress is measured.
 */
#include "livetv/channel_rows.h"

#include "core/session/clock.h"
#include "livetv/live_look.h"

ChannelRows::ChannelRows(QObject *parent) : QAbstractListModel(parent)
{
}

int ChannelRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QString ChannelRows::line(const Programme &programme)
{
    return LiveLook::clock(programme.start) + QStringLiteral("  ") + programme.title;
}

QVariant ChannelRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
        return {};
    const ChannelEntry &entry = m_entries.at(index.row());
    // Dereferenced without a test: an entry handed to setEntries() must have its channel set, and
    // it must still be valid whenever a row is read.
    const LiveChannel &channel = *entry.channel;
    switch (role) {
    case ChannelRole:
        return QVariant::fromValue(channel);
    case NumberRole:
        return channel.number.value_or(QString());
    case NameRole:
        return channel.name;
    case RecordingRole:
        return channel.recording.has_value();
    case HasNowRole:
        return entry.now.has_value();
    case NowLineRole:
        return entry.now ? line(*entry.now) : QString();
    case NowProgressRole:
        return entry.now ? entry.now->progress(m_builtAt) : 0.0;
    case HasNextRole:
        return entry.next.has_value();
    case NextLineRole:
        return entry.next ? line(*entry.next) : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> ChannelRows::roleNames() const
{
    return {
        {ChannelRole, "channel"},     {NumberRole, "number"},         {NameRole, "name"},
        {RecordingRole, "recording"}, {HasNowRole, "hasNow"},         {NowLineRole, "nowLine"},
        {NowProgressRole, "nowProgress"}, {HasNextRole, "hasNext"},  {NextLineRole, "nextLine"},
    };
}

void ChannelRows::setEntries(QList<ChannelEntry> entries)
{
    // Compared before the move below replaces the old list.
    const bool sizeChanged = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = std::move(entries);
    // Set inside the reset, so that views reading rows when it ends already measure progress from
    // the new moment.
    m_builtAt = Clock::instance().now();
    endResetModel();
    if (sizeChanged)
        Q_EMIT countChanged();
}

void ChannelRows::refresh()
{
    m_builtAt = Clock::instance().now();
    // An empty list would give a last row of -1 and with it an invalid index. Naming no roles
    // tells views to read all of them again.
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1));
}
