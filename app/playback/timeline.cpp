/*
 * Turns the server's JSON for one file into chapters and thumbnail geometry, and maps a position
 * to its tile. The parsers report bad input by throwing; Timeline::load() runs the request and the
 * parsing inside attempt(), which turns a failure into an empty result. Trickplay::frame() divides
 * by the geometry's numbers, so it depends on the usable() check in Timeline::fromJson().
 */
#include "playback/timeline.h"

#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/records/json_reader.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The dereference at the end relies on fail() throwing when the value is absent.
double requiredNumber(const JsonReader &reader, const QString &key)
{
    const std::optional<double> value = reader.number(key);
    if (!value)
        reader.fail(key, u"missing"_s);
    return *value;
}

int requiredInt(const JsonReader &reader, const QString &key)
{
    const std::optional<int> value = reader.int32(key);
    if (!value)
        reader.fail(key, u"missing"_s);
    return *value;
}

Chapter chapterFromJson(const QJsonObject &object)
{
    const JsonReader reader(object, u"chapter"_s);
    Chapter chapter;
    chapter.start = requiredNumber(reader, u"start"_s);
    requiredNumber(reader, u"end"_s); // must be there; not kept
    chapter.title = reader.text(u"title"_s);
    return chapter;
}

} // namespace

Trickplay Trickplay::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, u"trickplay"_s);
    Trickplay trickplay;
    trickplay.interval = requiredNumber(reader, u"interval"_s);
    trickplay.width = requiredInt(reader, u"width"_s);
    trickplay.height = requiredInt(reader, u"height"_s);
    trickplay.columns = requiredInt(reader, u"columns"_s);
    trickplay.rows = requiredInt(reader, u"rows"_s);
    trickplay.count = requiredInt(reader, u"count"_s);
    reader.number(u"sheets"_s); // a number or null when present; not kept
    return trickplay;
}

bool Trickplay::usable() const
{
    return interval > 0 && width > 0 && height > 0 && columns > 0 && rows > 0 && count > 0;
}

// With an interval of 10, tiles of 320 by 180, 5 columns, 4 rows and a count of 50, second 275
// gives index 27. A sheet holds 20 tiles, so that is sheet 1, tile 7: column 2, row 1, offset
// (640, 180).
TrickplayFrame Trickplay::frame(double seconds) const
{
    const double index = std::floor(seconds / interval);
    // Clamped in floating point first: a far position must not overflow.
    const int i = static_cast<int>(std::clamp(index, 0.0, double(count - 1)));
    // Widened before multiplying, because the product of two large ints could overflow.
    const qint64 perSheet = qint64(columns) * rows;
    const qint64 j = i % perSheet;
    return {static_cast<int>(i / perSheet), static_cast<int>((j % columns) * width),
            static_cast<int>((j / columns) * height)};
}

Timeline Timeline::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, u"timeline"_s);
    Timeline timeline;
    timeline.chapters = reader.records<Chapter>(u"chapters"_s, chapterFromJson);
    if (const auto trickplay = reader.objectAt(u"trickplay"_s)) {
        // A missing number throws and loses the chapters too, while a number of 0 or less drops
        // only the geometry.
        Trickplay geometry = Trickplay::fromJson(*trickplay);
        if (geometry.usable())
            timeline.trickplay = geometry;
    }
    return timeline;
}

namespace {

// The file's timeline, none without chapters and thumbnails. Every failure
// passes.
QCoro::Task<std::optional<Timeline>> fetchTimeline(std::shared_ptr<Api> api, QString fileId)
{
    const Api::Answer answer = co_await api->get(u"/api/files/"_s + Api::segment(fileId) + u"/timeline"_s);
    if (!answer || !answer->isObject())
        co_return std::nullopt;
    // An exception from the parser leaves this coroutine and is caught by the attempt() in
    // Timeline::load().
    Timeline timeline = Timeline::fromJson(answer->toObject());
    if (timeline.chapters.isEmpty() && !timeline.trickplay)
        co_return std::nullopt;
    co_return timeline;
}

} // namespace

QCoro::Task<std::optional<Timeline>> Timeline::load(std::shared_ptr<Api> api, QString fileId)
{
    // Any failure (refused, unreachable, malformed) means no timeline.
    Attempt<std::optional<Timeline>> found = co_await attempt(fetchTimeline(std::move(api), std::move(fileId)));
    // Tested before found.value is dereferenced. That value is itself an optional, empty when the
    // file has nothing to offer.
    if (found.failure)
        co_return std::nullopt;
    co_return std::move(*found.value);
}
