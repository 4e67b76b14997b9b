/*
 * Fetches the channel list and turns its JSON into records. loadChannels() asks the server,
 * channelListFromJson() goes through the groups and entries, and the fromJson() functions read the
 * single objects. A missing or unreadable required field throws, while an optional one stays
 * empty. Each entry holds its channel by shared pointer, so a recording mark set through one copy
 * of the entry shows in the others.
 */
#include "livetv/live_records.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"

#include <QTextBoundaryFinder>
#include <cmath>

namespace {

// A required time of a programme: ISO 8601 text (without a zone, local
// time), in UTC.
QDateTime requiredInstant(const JsonReader &r, const QString &key)
{
    const auto time = JsonReader::parseDateTime(r.requiredText(key), Qt::LocalTime);
    if (!time)
        r.fail(key, QStringLiteral("not an ISO 8601 time"));
    return *time;
}

// The same instant in local time, for programmes that are displayed; spanOf() needs only the
// instant.
QDateTime requiredTime(const JsonReader &r, const QString &key)
{
    return requiredInstant(r, key).toLocalTime();
}

} // namespace

// Unlike the required times above, text that cannot be read gives no value instead of an
// exception.
std::optional<QDateTime> parseLiveTime(const QString &text)
{
    const auto time = JsonReader::parseDateTime(text, Qt::LocalTime);
    if (!time)
        return std::nullopt;
    return time->toLocalTime();
}

LiveChannel LiveChannel::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("channel"));
    LiveChannel channel;
    const auto id = r.anyText(QStringLiteral("id"), JsonReader::Length::Whole);
    if (!id)
        r.fail(QStringLiteral("id"), QStringLiteral("missing"));
    channel.id = *id;
    channel.name = r.text(QStringLiteral("name"), QString());
    channel.number = r.anyText(QStringLiteral("number"));
    channel.logo = r.text(QStringLiteral("logo"), JsonReader::Length::Whole);
    r.text(QStringLiteral("group")); // text or nothing; not kept
    return channel;
}

// Tells an entry without a usable channel apart from a broken one. A missing channel object is
// read as an empty one, has no id and gives nothing, whereas fromJson() alone would throw on the
// missing id.
std::optional<LiveChannel> LiveChannel::fromEntry(const QJsonObject &entry)
{
    const JsonReader e(entry, QStringLiteral("channel entry"));
    const QJsonObject channel = e.objectAt(QStringLiteral("channel")).value_or(QJsonObject());
    if (!JsonReader(channel, QStringLiteral("channel")).anyText(QStringLiteral("id"), JsonReader::Length::Whole))
        return std::nullopt;
    return fromJson(channel);
}

QString LiveChannel::initial() const
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // Cuts at a whole visible character, not at a UTF-16 unit: an "e" followed by a combining
    // accent takes two units, and left(1) would drop the accent.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    // Without a boundary the finder returns -1, and the whole name is used.
    return end > 0 ? name.left(end) : name;
}

Programme Programme::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("programme"));
    Programme programme;
    programme.title = r.text(QStringLiteral("title"), QString());
    // Both times are required, so a programme missing either one throws; the texts below may be
    // absent.
    programme.start = requiredTime(r, QStringLiteral("start"));
    programme.end = requiredTime(r, QStringLiteral("end"));
    programme.subTitle = r.text(QStringLiteral("subTitle"));
    programme.description = r.text(QStringLiteral("description"));
    programme.category = r.text(QStringLiteral("category"));
    // The start exactly as the server wrote it, next to the converted time above.
    programme.rawStart = r.text(QStringLiteral("start"));
    programme.recording = r.text(QStringLiteral("recording"));
    programme.recordingId = r.anyText(QStringLiteral("recordingId"), JsonReader::Length::Whole);
    programme.series = r.boolean(QStringLiteral("series"), false);
    return programme;
}

// Reads only the two times, as milliseconds since 1970 in UTC, without building a programme. A
// start of "1970-01-01T01:00:00Z" gives 3600000 in whatever zone the device is.
std::pair<qint64, qint64> Programme::spanOf(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("programme"));
    return {requiredInstant(r, QStringLiteral("start")).toMSecsSinceEpoch(),
            requiredInstant(r, QStringLiteral("end")).toMSecsSinceEpoch()};
}

double Programme::progress(const QDateTime &time) const
{
    // Whole seconds, cut toward zero.
    const qint64 elapsed = start.msecsTo(time) / 1000;
    const qint64 length = start.msecsTo(end) / 1000;
    // From 20:00 to 21:00, at 20:15, this is 900 / 3600 = 0.25. The division is done in doubles,
    // so a length of zero does not trap: it gives an infinity, which the clamp turns into 0 or 1,
    // or NaN for 0 / 0.
    const double share = double(elapsed) / double(length);
    // Tested before the clamp, which would let NaN through. A programme of no length counts as
    // over at its own start.
    if (std::isnan(share))
        return 1;
    return std::clamp(share, 0.0, 1.0);
}

ChannelList channelListFromJson(const std::optional<QJsonValue> &answer)
{
    // An absent answer is read as a JSON null.
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("channel list"));
    ChannelList list;
    list.groups = r.records<QString>(QStringLiteral("groups"), [](const QJsonObject &group) {
        return JsonReader(group, QStringLiteral("group")).requiredText(QStringLiteral("name"));
    });
    list.channels = r.records<ChannelEntry>(QStringLiteral("channels"), [](const QJsonObject &object)
                                                                            -> std::optional<ChannelEntry> {
        const JsonReader e(object, QStringLiteral("channel entry"));
        auto channel = LiveChannel::fromEntry(object);
        // An entry without a channel id yields no record.
        if (!channel)
            return std::nullopt;
        ChannelEntry entry;
        entry.channel = std::make_shared<LiveChannel>(std::move(*channel));
        // The recording stands in the entry beside the channel object, not inside it, so
        // LiveChannel::fromJson() cannot set it.
        entry.channel->recording = e.anyText(QStringLiteral("recording"));
        // A missing programme leaves the field empty, but one that is present must have readable
        // times.
        if (const auto now = e.objectAt(QStringLiteral("now")))
            entry.now = Programme::fromJson(*now);
        if (const auto next = e.objectAt(QStringLiteral("next")))
            entry.next = Programme::fromJson(*next);
        return entry;
    });
    return list;
}

QCoro::Task<ChannelList> loadChannels(std::shared_ptr<Api> api, std::optional<QString> group)
{
    QString path = QStringLiteral("/api/live/channels");
    // The group "News" gives "/api/live/channels?group=News"; without a group the path carries no
    // query. A group that is present but empty still sends the parameter.
    if (group)
        path += QStringLiteral("?group=") + Api::queryValue(*group);
    // Nothing is caught here, so failures of the request and of the reading both reach the caller.
    co_return channelListFromJson(co_await api->get(path));
}
