/*
 * Turns the JSON of an item page and of a person page into value records. Each fromJson wraps its
 * object in a labelled JsonReader, fills a fresh record and returns it, passing nested objects to
 * the reader of their own type. Season counts take a side path: they are gathered in a map on the
 * ItemDetail while its children are read, keyed by card id, because the summaries become ordinary
 * cards. The qml getters convert the finished lists to variant lists.
 */
#include "core/records/item_detail.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

// A season summary: an element of "children" without "type".
MediaCard readSeasonSummary(const QJsonObject &object, QMap<QString, SeasonCount> &counts)
{
    const JsonReader r(object, QStringLiteral("season"));
    // The id is read as required because it also serves as the key into the counts. The type is
    // fixed to "Season", as a summary carries no "type" of its own.
    MediaCard card = MediaCard::make(r.requiredText(QStringLiteral("id"), JsonReader::Length::Whole),
                                     QStringLiteral("Season"),
                                     r.text(QStringLiteral("title"), QString()));
    card.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    card.year = r.year(QStringLiteral("year"));
    card.season = r.int32(QStringLiteral("season"));
    const int episodes = r.int32(QStringLiteral("episodes"), 0);
    const int watched = r.int32(QStringLiteral("watched"), 0);
    // A season with no episodes is never watched, though 0 >= 0 would hold. 8 of 8 is watched, 7
    // of 8 is not, and a count above the total still is.
    card.watched = episodes > 0 && watched >= episodes;
    // A second summary with the same id replaces the earlier count, while its card is still
    // returned to the list.
    counts.insert(card.id, SeasonCount{episodes, watched});
    return card;
}

} // namespace

Ratings Ratings::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("ratings"));
    Ratings ratings;
    ratings.imdb = r.number(QStringLiteral("imdb"));
    ratings.tmdb = r.number(QStringLiteral("tmdb"));
    ratings.rottenTomatoes = r.int32(QStringLiteral("rottenTomatoes"));
    ratings.metacritic = r.int32(QStringLiteral("metacritic"));
    return ratings;
}

CastMember CastMember::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("cast member"));
    CastMember member;
    member.id = r.integer(QStringLiteral("id"));
    member.name = r.text(QStringLiteral("name"), QString());
    member.character = r.text(QStringLiteral("character"));
    member.profile = r.text(QStringLiteral("profile"), JsonReader::Length::Whole);
    return member;
}

QString CastMember::apiPath() const
{
    // This tests whether an id is present, not its value, so an id of 0 still takes the path by
    // number. The lookup by name is only for members without an id.
    if (id)
        return QStringLiteral("/api/people/") + QString::number(*id);
    return QStringLiteral("/api/people?name=") + Api::queryValue(name);
}

QString ItemDetail::fileLabel(const QJsonObject &file)
{
    const JsonReader r(file, QStringLiteral("file"));
    QStringList parts;

    const double height = r.number(QStringLiteral("height"), 0);
    const double width = r.number(QStringLiteral("width"), 0);
    if (height > 0) {
        // Either side is enough to reach a class, so cropped pictures keep their usual name:
        // 1920x800 misses the height of 1000 but passes the width of 1900 and gives "1080p". The
        // limits sit a little below the nominal sizes, and the order from largest to smallest
        // matters because the first match wins. A missing or zero height gives no size label, even
        // when the width is known.
        if (height >= 2000 || width >= 3800)
            parts.append(QStringLiteral("4K"));
        else if (height >= 1000 || width >= 1900)
            parts.append(QStringLiteral("1080p"));
        else if (height >= 700 || width >= 1260)
            parts.append(QStringLiteral("720p"));
        else
            parts.append(QStringLiteral("SD"));
    }

    // Codec and range of another type add nothing and fail nothing.
    const QJsonValue codec = file.value(QStringLiteral("videoCodec"));
    if (codec.isString())
        parts.append(codec.toString().toUpper());
    const QJsonValue range = file.value(QStringLiteral("dynamicRange"));
    // SDR is left out as the ordinary case, so only a special range shows in the label. The
    // comparison is case-sensitive.
    if (range.isString() && range.toString() != QLatin1String("SDR"))
        parts.append(range.toString());

    const auto audio = r.list(QStringLiteral("audio"));
    if (audio && !audio->isEmpty()) {
        // Only the first track is described; further ones do not appear in the label.
        const JsonReader track(audio->at(0), QStringLiteral("audio track"));
        const QString trackCodec = track.text(QStringLiteral("codec"), QString()).toUpper();
        const double channels = track.number(QStringLiteral("channels"), 2);
        QString layout;
        // Counts between the named layouts fall to the lower one: 2 to 5 channels read as stereo,
        // 6 and 7 as 5.1, 8 and more as 7.1. A track without a count is taken as 2.
        if (channels == 1)
            layout = QStringLiteral("mono");
        else if (channels < 6)
            layout = QStringLiteral("stereo");
        else if (channels < 8)
            layout = QStringLiteral("5.1");
        else
            layout = QStringLiteral("7.1");
        parts.append(trackCodec + u' ' + layout);
    }
    // Absent parts leave no stray separator. Height 1080, "hevc", "HDR10" and an "eac3" track with
    // 6 channels give "1080p · HEVC · HDR10 · EAC3 5.1".
    return parts.join(separator);
}

ItemDetail ItemDetail::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("item detail"));
    ItemDetail d;

    // A next item or ratings of another kind than an object count as none.
    const QJsonValue nextUp = object.value(QStringLiteral("nextUp"));
    if (nextUp.isObject())
        d.nextUp = MediaCard::fromJson(nextUp.toObject());
    d.studio = r.text(QStringLiteral("studio"));
    const QJsonValue ratings = object.value(QStringLiteral("ratings"));
    if (ratings.isObject())
        d.ratings = Ratings::fromJson(ratings.toObject());

    d.item = MediaCard::fromJson(r.requiredObject(QStringLiteral("item")));
    d.tagline = r.text(QStringLiteral("tagline"));

    // A child with the key "type", even a null one, is a full card; any
    // other child is a season summary.
    d.children = r.records<MediaCard>(QStringLiteral("children"), [&d](const QJsonObject &child) {
        // The key's presence decides, not its value, so contains() is used: reading the value
        // could not tell a null "type" from a missing one as plainly.
        if (child.contains(QStringLiteral("type")))
            return MediaCard::fromJson(child);
        return readSeasonSummary(child, d.seasonCounts);
    });

    if (const auto cast = r.list(QStringLiteral("cast"))) {
        for (const QJsonValue &element : *cast) {
            // The cap counts members kept, not elements seen, so nameless entries dropped below do
            // not use up a place.
            if (d.cast.size() >= maxCast)
                break; // later elements are not read
            // Unlike "nextUp" and "ratings", which are passed over when they are not objects, a
            // wrong element here is reported as a failure of "cast".
            if (!element.isObject())
                r.fail(QStringLiteral("cast"), QStringLiteral("an element is not an object"));
            CastMember member = CastMember::fromJson(element.toObject());
            if (!member.name.isEmpty())
                d.cast.append(std::move(member));
        }
    }

    d.resumeSeconds = r.seconds(QStringLiteral("resumeSeconds")).value_or(0);
    d.inWatchlist = r.boolean(QStringLiteral("inWatchlist"), false);
    if (const auto lists = r.list(QStringLiteral("lists"))) {
        for (const QJsonValue &element : *lists) {
            // An element that has no text form is skipped, and the rest of the list is still read.
            if (const auto id = JsonReader::textForm(element, JsonReader::Length::Whole))
                d.lists.insert(*id);
        }
    }
    d.following = r.boolean(QStringLiteral("following"), false);
    d.libraryId = r.anyText(QStringLiteral("libraryId"), JsonReader::Length::Whole);
    // The backdrop set here comes from the enclosing show, not from the item. Without a "show"
    // object the field keeps its initial value.
    if (const auto show = r.objectAt(QStringLiteral("show")))
        d.backdrop =
            JsonReader(*show, QStringLiteral("show")).text(QStringLiteral("backdrop"), JsonReader::Length::Whole);
    d.files = r.records<QString>(QStringLiteral("files"), &ItemDetail::fileLabel);
    return d;
}

QVariantList ItemDetail::qmlChildren() const
{
    return toVariantList(children);
}

QVariantList ItemDetail::qmlCast() const
{
    return toVariantList(cast);
}

Person Person::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("person"));
    Person p;
    p.name = r.text(QStringLiteral("name"), QString());
    p.biography = r.text(QStringLiteral("biography"));
    // A biography of only white space becomes none, so a page needs to test only for presence.
    if (p.biography && p.biography->trimmed().isEmpty())
        p.biography.reset();
    p.birthday = r.text(QStringLiteral("birthday"));
    p.deathday = r.text(QStringLiteral("deathday"));
    p.placeOfBirth = r.text(QStringLiteral("placeOfBirth"));
    p.profile = r.text(QStringLiteral("profile"), JsonReader::Length::Whole);
    p.inLibrary = r.records<PersonCredit>(QStringLiteral("inLibrary"), [](const QJsonObject &element) {
        const JsonReader e(element, QStringLiteral("credit"));
        PersonCredit credit;
        // The card is asked for as a required object, whereas the character stays optional.
        credit.card = MediaCard::fromJson(e.requiredObject(QStringLiteral("card")));
        credit.character = e.text(QStringLiteral("character"));
        return credit;
    });
    p.elsewhere = r.records<ElsewhereCredit>(QStringLiteral("elsewhere"), [](const QJsonObject &element) {
        const JsonReader e(element, QStringLiteral("credit elsewhere"));
        ElsewhereCredit credit;
        credit.title = e.text(QStringLiteral("title"), QString());
        credit.year = e.year(QStringLiteral("year"));
        credit.poster = e.text(QStringLiteral("poster"), JsonReader::Length::Whole);
        credit.character = e.text(QStringLiteral("character"));
        // Only the exact text "tv" marks a show; any other media type leaves the credit as not a
        // show.
        credit.isShow = e.anyText(QStringLiteral("mediaType")) == QStringLiteral("tv");
        return credit;
    });
    return p;
}

QVariantList Person::qmlInLibrary() const
{
    return toVariantList(inLibrary);
}

QVariantList Person::qmlElsewhere() const
{
    return toVariantList(elsewhere);
}
