/*
 * Builds the request, discovery and subtitle records from JSON objects. Each fromJson labels a
 * JsonReader with the kind of record, starts from a default-built record and overwrites its fields
 * key by key. Fields read with a fallback always hold a plain value, while optional fields may
 * stay none.
 */
#include "core/records/request_records.h"

#include "core/records/json_reader.h"

MediaRequest MediaRequest::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("request"));
    MediaRequest m;
    // Without a readable id the record keeps its default, the text "null", so a lost id never
    // shows up as an empty string.
    m.id = r.anyText(QStringLiteral("id"), JsonReader::Length::Whole).value_or(m.id);
    m.title = r.text(QStringLiteral("title"), QString());
    m.status = r.text(QStringLiteral("status"), m.status);
    m.year = r.year(QStringLiteral("year"));
    m.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    m.adminNote = r.text(QStringLiteral("adminNote"));
    m.itemId = r.text(QStringLiteral("itemId"), JsonReader::Length::Whole);
    // A request that does not say whose it is counts as the signed-in user's own.
    m.own = r.boolean(QStringLiteral("own"), true);
    return m;
}

RequestCandidate RequestCandidate::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("request candidate"));
    RequestCandidate c;
    c.tmdbId = r.requiredInteger(QStringLiteral("tmdbId"));
    // The comparison is against an optional: a missing mediaType equals no text and gives false.
    // Case matters, so "tv" gives true but "movie" and "TV" give false.
    c.isTv = r.anyText(QStringLiteral("mediaType")) == QStringLiteral("tv");
    c.title = r.text(QStringLiteral("title"), QString());
    c.year = r.year(QStringLiteral("year"));
    c.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    c.overview = r.text(QStringLiteral("overview"));
    c.itemId = r.text(QStringLiteral("itemId"), JsonReader::Length::Whole);
    c.status = r.text(QStringLiteral("status"));
    c.onServer = r.boolean(QStringLiteral("onServer"), false);
    return c;
}

// Works on a copy and takes over the status alone; the request's own itemId, year and poster are
// ignored, and this candidate stays as it was.
RequestCandidate RequestCandidate::requested(const MediaRequest &request) const
{
    RequestCandidate copy = *this;
    copy.status = request.status;
    return copy;
}

DiscoverCategory DiscoverCategory::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("discover category"));
    DiscoverCategory d;
    d.id = r.anyText(QStringLiteral("id"), JsonReader::Length::Whole).value_or(d.id);
    d.name = r.text(QStringLiteral("name"), QString());
    d.nameNl = r.text(QStringLiteral("nameNl"));
    return d;
}

QString DiscoverCategory::label(const QString &language) const
{
    // Both "nl" and "nl-BE" match, but "NL" does not. An empty Dutch name counts as missing, so
    // the label falls back to the English one.
    if (language.startsWith(QLatin1String("nl")) && nameNl && !nameNl->isEmpty())
        return *nameNl;
    return name;
}

SubtitleHit SubtitleHit::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("subtitle hit"));
    SubtitleHit s;
    s.fileId = r.requiredInteger(QStringLiteral("fileId"));
    s.language = r.text(QStringLiteral("language"), QString());
    s.release = r.text(QStringLiteral("release"), QString());
    s.uploader = r.text(QStringLiteral("uploader"));
    s.downloads = r.int32(QStringLiteral("downloads"), 0);
    s.hashMatch = r.boolean(QStringLiteral("hashMatch"), false);
    s.hearingImpaired = r.boolean(QStringLiteral("hearingImpaired"), false);
    s.machineTranslated = r.boolean(QStringLiteral("machineTranslated"), false);
    return s;
}
