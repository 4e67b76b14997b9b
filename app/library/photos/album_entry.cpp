/*
 * Reads one JSON object into an album entry and hands its optional fields to QML as variants.
 */
#include "library/photos/album_entry.h"

#include "core/records/json_reader.h"
#include "core/records/media_card.h"

AlbumEntry AlbumEntry::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("album entry"));
    AlbumEntry e;
    const std::optional<QString> id = r.anyText(QStringLiteral("id"), JsonReader::Length::Whole);
    // fail() throws, which is what makes the dereference of the id below valid.
    if (!id)
        r.fail(QStringLiteral("id"), QStringLiteral("missing"));
    e.id = *id;
    e.isVideo = r.text(QStringLiteral("type"), QString()) == QLatin1String("Video");
    e.title = r.text(QStringLiteral("title"), QString());
    e.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    // Converted to local time because the pages group and label entries by calendar day: 23:30 UTC
    // already belongs to the next day in a zone one hour ahead.
    if (const auto taken = r.dateTime(QStringLiteral("takenAtUtc")))
        e.takenAt = taken->toLocalTime();
    e.place = r.text(QStringLiteral("place"));
    e.duration = r.number(QStringLiteral("duration"));
    return e;
}

QVariant AlbumEntry::qmlPoster() const
{
    return optionalToVariant(poster);
}

QVariant AlbumEntry::qmlTakenAt() const
{
    return optionalToVariant(takenAt);
}

QVariant AlbumEntry::qmlPlace() const
{
    return optionalToVariant(place);
}

QVariant AlbumEntry::qmlDuration() const
{
    return optionalToVariant(duration);
}
