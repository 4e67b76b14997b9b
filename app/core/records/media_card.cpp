/*
 * Turns a server card object into a MediaCard, builds bare cards for the client and derives the
 * episode code and the tile shape from the fields. fromJson reads each key by itself through
 * JsonReader; an optional left as none stays so up to QML, where the qml getters pass it through
 * optionalToVariant. The subtitle is the one data field fromJson leaves alone.
 */
#include "core/records/media_card.h"

#include "core/records/json_reader.h"

MediaCard MediaCard::make(QString id, QString type, QString title)
{
    // The type given replaces the Movie default, even when it is empty.
    MediaCard card;
    card.id = std::move(id);
    card.type = std::move(type);
    card.title = std::move(title);
    return card;
}

MediaCard MediaCard::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("card"));
    MediaCard c;
    c.id = r.requiredText(QStringLiteral("id"), JsonReader::Length::Whole);
    // The fallback is the member's own default, so a card without a type reads as Movie, and
    // isWide() is then false.
    c.type = r.text(QStringLiteral("type"), c.type);
    c.title = r.text(QStringLiteral("title"), QString());
    c.year = r.year(QStringLiteral("year"));
    c.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    c.backdrop = r.text(QStringLiteral("backdrop"), JsonReader::Length::Whole);
    c.still = r.text(QStringLiteral("still"), JsonReader::Length::Whole);
    c.logo = r.text(QStringLiteral("logo"), JsonReader::Length::Whole);
    c.progress = r.number(QStringLiteral("progress"), 0);
    c.watched = r.boolean(QStringLiteral("watched"), false);
    c.showTitle = r.text(QStringLiteral("showTitle"));
    // anyText takes a value of another JSON type in its text form, so a numeric showId ends up as
    // text like any other.
    c.showId = r.anyText(QStringLiteral("showId"), JsonReader::Length::Whole);
    c.season = r.int32(QStringLiteral("season"));
    c.episode = r.int32(QStringLiteral("episode"));
    c.overview = r.text(QStringLiteral("overview"));
    c.runtimeMinutes = r.int32(QStringLiteral("runtimeMinutes"));
    c.contentRating = r.text(QStringLiteral("contentRating"));
    // An absent list and an empty one both become an empty list, so the two cannot be told apart
    // later.
    c.genres = r.texts(QStringLiteral("genres")).value_or(QStringList());
    // Given no fallback, unlike progress above, so an item without a rating is none and not rated
    // 0.
    c.rating = r.number(QStringLiteral("rating"));
    c.covers = r.texts(QStringLiteral("covers"), JsonReader::Length::Whole).value_or(QStringList());
    c.upNext = r.text(QStringLiteral("upNext"));
    c.unwatched = r.int32(QStringLiteral("unwatched"));
    c.addedAtUtc = r.dateTime(QStringLiteral("addedAtUtc"));
    c.resolution = r.text(QStringLiteral("resolution"));
    c.dynamicRange = r.text(QStringLiteral("dynamicRange"));
    return c;
}

std::optional<QString> MediaCard::episodeCode() const
{
    // Tests presence, not value: season 0 still gives a code, starting with S00.
    if (!season || !episode)
        return std::nullopt;
    // Pads with zeros to two digits and never cuts: 5 becomes 05, 12 stays 12 and 100 stays 100.
    const auto padded = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    return QStringLiteral("S") + padded(*season) + QStringLiteral(" \u00B7 E") + padded(*episode);
}

bool MediaCard::isEpisode() const
{
    return type == QLatin1String("Episode");
}

bool MediaCard::isWide() const
{
    // An exact, case-sensitive match; any other type, the default Movie included, is not wide.
    return type == QLatin1String("Episode") || type == QLatin1String("MusicVideo")
           || type == QLatin1String("Video") || type == QLatin1String("Extra");
}

QVariant MediaCard::qmlYear() const { return optionalToVariant(year); }
QVariant MediaCard::qmlPoster() const { return optionalToVariant(poster); }
QVariant MediaCard::qmlBackdrop() const { return optionalToVariant(backdrop); }
QVariant MediaCard::qmlStill() const { return optionalToVariant(still); }
QVariant MediaCard::qmlLogo() const { return optionalToVariant(logo); }
QVariant MediaCard::qmlShowTitle() const { return optionalToVariant(showTitle); }
QVariant MediaCard::qmlShowId() const { return optionalToVariant(showId); }
QVariant MediaCard::qmlSeason() const { return optionalToVariant(season); }
QVariant MediaCard::qmlEpisode() const { return optionalToVariant(episode); }
QVariant MediaCard::qmlOverview() const { return optionalToVariant(overview); }
QVariant MediaCard::qmlRuntimeMinutes() const { return optionalToVariant(runtimeMinutes); }
QVariant MediaCard::qmlContentRating() const { return optionalToVariant(contentRating); }
QVariant MediaCard::qmlRating() const { return optionalToVariant(rating); }
QVariant MediaCard::qmlSubtitle() const { return optionalToVariant(subtitle); }
QVariant MediaCard::qmlUpNext() const { return optionalToVariant(upNext); }
QVariant MediaCard::qmlUnwatched() const { return optionalToVariant(unwatched); }
QVariant MediaCard::qmlAddedAtUtc() const { return optionalToVariant(addedAtUtc); }
QVariant MediaCard::qmlResolution() const { return optionalToVariant(resolution); }
QVariant MediaCard::qmlDynamicRange() const { return optionalToVariant(dynamicRange); }
// Worked out from season and episode at each read, not stored; undefined when either is none.
QVariant MediaCard::qmlEpisodeCode() const { return optionalToVariant(episodeCode()); }
