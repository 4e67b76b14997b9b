/*
 * Reads albums, artists and tracks from JSON objects through JsonReader and composes the bylines
 * of albums and tracks. The three fromJson functions share idOf(), and both byline() functions
 * share joined(), so a change to either helper reaches each record that uses it.
 */
#include "core/records/music_records.h"

#include "core/records/json_reader.h"
#include "core/records/media_card.h"

namespace {

// Records without an id all get the same text "null", so that id does not tell them apart.
QString idOf(const JsonReader &r)
{
    return r.anyText(QStringLiteral("id"), JsonReader::Length::Whole).value_or(QStringLiteral("null"));
}

// Puts the separator only between present parts: with no artist and the year 1999 an album's
// byline is "1999", and with neither it is empty.
QString joined(std::initializer_list<std::optional<QString>> parts)
{
    QStringList present;
    for (const auto &part : parts) {
        if (part)
            present.append(*part);
    }
    return present.join(QStringLiteral(" · "));
}

} // namespace

Album Album::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("album"));
    Album a;
    a.id = idOf(r);
    a.title = r.text(QStringLiteral("title"), QString());
    a.artist = r.text(QStringLiteral("artist"));
    a.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    a.year = r.year(QStringLiteral("year"));
    return a;
}

QString Album::byline() const
{
    // The year becomes text first, as joined() takes only optional texts; an absent year is passed
    // on as none and left out there.
    return joined({artist, year ? std::optional<QString>(QString::number(*year)) : std::nullopt});
}

QVariant Album::qmlArtist() const { return optionalToVariant(artist); }
QVariant Album::qmlPoster() const { return optionalToVariant(poster); }
QVariant Album::qmlYear() const { return optionalToVariant(year); }

Artist Artist::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("artist"));
    Artist a;
    a.id = idOf(r);
    a.name = r.text(QStringLiteral("name"), QString());
    a.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    a.backdrop = r.text(QStringLiteral("backdrop"), JsonReader::Length::Whole);
    return a;
}

QVariant Artist::qmlPoster() const { return optionalToVariant(poster); }
QVariant Artist::qmlBackdrop() const { return optionalToVariant(backdrop); }

Track Track::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("track"));
    Track t;
    t.id = idOf(r);
    t.title = r.text(QStringLiteral("title"), QString());
    t.artist = r.text(QStringLiteral("artist"));
    t.album = r.text(QStringLiteral("album"));
    t.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    t.number = r.ordinal(QStringLiteral("number"));
    // Here 0 stands for an absent duration as well as a real 0, while number above can stay none.
    t.duration = r.seconds(QStringLiteral("duration")).value_or(0);
    return t;
}

QString Track::byline() const
{
    return joined({artist, album});
}

QVariant Track::qmlArtist() const { return optionalToVariant(artist); }
QVariant Track::qmlAlbum() const { return optionalToVariant(album); }
QVariant Track::qmlPoster() const { return optionalToVariant(poster); }
QVariant Track::qmlNumber() const { return optionalToVariant(number); }
