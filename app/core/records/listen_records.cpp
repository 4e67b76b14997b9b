/*
 * Reads podcasts, episodes, audiobooks and their parts and chapters from server JSON, and finds
 * the chapter at a playing position. Each fromJson wraps its object in a JsonReader and fills a
 * record field by field; the small helpers at the top give ids, times, lengths and positions the
 * same treatment in all of them. Absent fields get a default or stay empty, while a wrong JSON
 * type throws. Where a record has both a length and a position, the length must be read first,
 * because the position is checked against it.
 */
#include "core/records/listen_records.h"

#include "core/records/json_reader.h"
#include "core/records/media_card.h"

#include <algorithm>

namespace {

// Accepts an id of any JSON type and keeps it uncut, since a shortened id would no longer match.
// An absent id becomes the text "null", so the result is not empty in that case.
QString listenId(const JsonReader &r)
{
    return r.anyText(QStringLiteral("id"), JsonReader::Length::Whole).value_or(QStringLiteral("null"));
}

std::optional<QDateTime> listenTime(const JsonReader &r, const QString &key)
{
    const auto time = r.dateTime(key);
    // Same instant, shown in the machine's zone. Fields filled from here hold local time even when
    // their name ends in Utc.
    return time ? std::optional<QDateTime>(time->toLocalTime()) : std::nullopt;
}

// A length or an offset in seconds: 0 when absent or negative; past the
// longest one the answer is malformed.
double seconds(const JsonReader &r, const QString &key)
{
    // The raw number is tested first because r.seconds answers none beyond its own limit, and the
    // last line would then pass an absurd length off as 0.
    if (r.number(key, 0) > listenMaxSeconds)
        r.fail(key, QStringLiteral("longer than any recording"));
    return r.seconds(key).value_or(0);
}

// A saved position: none (the start) when it lies outside 0 and the length
// (or the longest length when the length is not known).
double savedPosition(const JsonReader &r, const QString &key, double length)
{
    const double position = r.seconds(key).value_or(0);
    // With a length of 3600, a position of 4000 falls back to 0 while exactly 3600 is kept. With
    // length 0, meaning not known, 4000 stays. Unlike a length, a position that is too large does
    // not fail the answer.
    return length > 0 && position > length ? 0 : position;
}

qint64 count(const JsonReader &r, const QString &key)
{
    // A negative or oversized count reads as 0, the same as an absent one.
    return r.count(key).value_or(0);
}

} // namespace

Podcast Podcast::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("podcast"));
    Podcast p;
    p.id = listenId(r);
    p.title = r.text(QStringLiteral("title"), QString());
    p.author = r.text(QStringLiteral("author"));
    // The poster is an address and must stay whole; the title and author are for showing and may
    // be cut.
    p.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    p.episodes = count(r, QStringLiteral("episodes"));
    p.unplayed = count(r, QStringLiteral("unplayed"));
    return p;
}

QVariant Podcast::qmlAuthor() const { return optionalToVariant(author); }
QVariant Podcast::qmlPoster() const { return optionalToVariant(poster); }

PodcastFeed PodcastFeed::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("podcast feed"));
    PodcastFeed f;
    f.feedUrl = r.text(QStringLiteral("feedUrl"), QString(), JsonReader::Length::Whole);
    // On unless the server says otherwise, so an answer without this key means automatic
    // downloads.
    f.autoDownload = r.boolean(QStringLiteral("autoDownload"), true);
    f.keepEpisodes = count(r, QStringLiteral("keepEpisodes"));
    f.lastCheckedAtUtc = listenTime(r, QStringLiteral("lastCheckedAtUtc"));
    f.lastError = r.text(QStringLiteral("lastError"));
    return f;
}

QVariant PodcastFeed::qmlLastChecked() const { return optionalToVariant(lastCheckedAtUtc); }
QVariant PodcastFeed::qmlLastError() const { return optionalToVariant(lastError); }

PodcastSearchResult PodcastSearchResult::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("podcast search result"));
    PodcastSearchResult s;
    s.title = r.text(QStringLiteral("title"), QString());
    s.feedUrl = r.text(QStringLiteral("feedUrl"), QString(), JsonReader::Length::Whole);
    s.author = r.text(QStringLiteral("author"));
    s.image = r.text(QStringLiteral("image"), JsonReader::Length::Whole);
    s.genre = r.text(QStringLiteral("genre"));
    return s;
}

QVariant PodcastSearchResult::qmlAuthor() const { return optionalToVariant(author); }
QVariant PodcastSearchResult::qmlImage() const { return optionalToVariant(image); }
QVariant PodcastSearchResult::qmlGenre() const { return optionalToVariant(genre); }

Episode Episode::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("episode"));
    Episode e;
    e.id = listenId(r);
    e.title = r.text(QStringLiteral("title"), QString());
    // Read in the same form as Podcast's id, so the two compare equal whether the server sends 7
    // or "7". Here an absent id stays empty and does not become "null".
    e.podcastId = r.anyText(QStringLiteral("podcastId"), JsonReader::Length::Whole);
    e.podcast = r.text(QStringLiteral("podcast"));
    e.description = r.text(QStringLiteral("description"));
    e.publishedUtc = listenTime(r, QStringLiteral("publishedUtc"));
    e.duration = seconds(r, QStringLiteral("duration"));
    // Needs e.duration from the line above. Read the other way round, the length would not be
    // known yet and a position past the end would be kept.
    e.position = savedPosition(r, QStringLiteral("position"), e.duration);
    // Taken from the server as it stands and not worked out from the position, so an episode can
    // be finished with its position at 0.
    e.finished = r.boolean(QStringLiteral("finished"), false);
    e.downloaded = r.boolean(QStringLiteral("downloaded"), false);
    e.downloading = r.boolean(QStringLiteral("downloading"), false);
    return e;
}

QVariant Episode::qmlPodcastId() const { return optionalToVariant(podcastId); }
QVariant Episode::qmlPodcast() const { return optionalToVariant(podcast); }
QVariant Episode::qmlDescription() const { return optionalToVariant(description); }
QVariant Episode::qmlPublished() const { return optionalToVariant(publishedUtc); }

Book Book::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("book"));
    Book b;
    b.id = listenId(r);
    b.title = r.text(QStringLiteral("title"), QString());
    b.author = r.text(QStringLiteral("author"));
    b.narrator = r.text(QStringLiteral("narrator"));
    b.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    // A year outside 1 to 9999 leaves the field empty and does not fail the book.
    b.year = r.year(QStringLiteral("year"));
    b.duration = seconds(r, QStringLiteral("duration"));
    b.position = savedPosition(r, QStringLiteral("position"), b.duration);
    b.finished = r.boolean(QStringLiteral("finished"), false);
    return b;
}

QVariant Book::qmlAuthor() const { return optionalToVariant(author); }
QVariant Book::qmlNarrator() const { return optionalToVariant(narrator); }
QVariant Book::qmlPoster() const { return optionalToVariant(poster); }
QVariant Book::qmlYear() const { return optionalToVariant(year); }

BookPart BookPart::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("book part"));
    BookPart p;
    p.id = listenId(r);
    p.duration = seconds(r, QStringLiteral("duration"));
    // Read by the same rule as the duration: absent or negative gives 0, too long fails the
    // answer.
    p.offset = seconds(r, QStringLiteral("offset"));
    return p;
}

BookChapter BookChapter::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("chapter"));
    BookChapter c;
    c.start = seconds(r, QStringLiteral("start"));
    // Not compared with the start, and 0 when absent. chapterAt does without it and relies on the
    // starts alone.
    c.end = seconds(r, QStringLiteral("end"));
    c.title = r.text(QStringLiteral("title"), QString());
    return c;
}

// Walks back from the last chapter to the first one met that has begun, so the list must be sorted
// by start. With starts 0, 300 and 900, position 450 gives index 1 and 900 gives 2. Of two
// chapters with the same start the later wins, and a position past the last end still gives the
// last chapter.
int chapterAt(const QList<BookChapter> &chapters, double position)
{
    for (qsizetype i = chapters.size() - 1; i >= 0; --i) {
        if (chapters.at(i).start <= position)
            return int(i);
    }
    // Reached for an empty list or a position before the first start, so callers must test for -1
    // before using the index.
    return -1;
}
