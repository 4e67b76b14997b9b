/*
 * Turns the server's recording answers into records and sends the requests that change them. The
 * fromJson functions read an object field by field through JsonReader, with small helpers for
 * times and required ids. The Recordings coroutines build a path and, where needed, a JSON body,
 * then wait for the Api; those that return a record pass the answer through the same readers.
 * Nothing is kept between calls but the shared Api.
 */
#include "livetv/recordings/recordings.h"

#include "core/records/json_reader.h"
#include "livetv/live_records.h"
#include "core/net/json_body.h"

#include <algorithm>

namespace {

// A time of a recording: a text in ISO 8601 (malformed when it does not
// parse), local; any other value, null included, is none.
std::optional<QDateTime> timeOf(const JsonReader &r, const QString &key)
{
    // An absent key gives an undefined value, which is no string and so counts as none too.
    const QJsonValue value = r.object().value(key);
    if (!value.isString())
        return std::nullopt;
    const auto time = parseLiveTime(value.toString());
    if (!time)
        r.fail(key, QStringLiteral("not an ISO 8601 time"));
    return time;
}

QDateTime requiredTimeOf(const JsonReader &r, const QString &key)
{
    const auto time = timeOf(r, key);
    // The dereference below relies on fail() throwing. Null, a number or an absent key ends here;
    // a text that does not parse has already failed in timeOf().
    if (!time)
        r.fail(key, QStringLiteral("missing"));
    return *time;
}

QString requiredId(const JsonReader &r)
{
    const auto id = r.anyText(QStringLiteral("id"), JsonReader::Length::Whole);
    if (!id)
        r.fail(QStringLiteral("id"), QStringLiteral("missing"));
    return *id;
}

// The list and a newly planned recording use this path itself; single recordings, "/now" and
// "/rules" hang below it.
const QString base = QStringLiteral("/api/live/recordings");

QString recordingPath(const QString &id)
{
    // Called inside the coroutines before the request, so an id that cannot stand in a path fails
    // the task with nothing sent.
    return base + QLatin1Char('/') + Api::segment(id);
}

QString rulePath(const QString &id)
{
    return base + QStringLiteral("/rules/") + Api::segment(id);
}

Recording recordingOf(const Api::Answer &answer)
{
    // An answer without a value is read as a JSON null, so it meets the same check as a body of
    // the wrong type.
    return Recording::fromJson(JsonReader(answer.value_or(QJsonValue()), QStringLiteral("recording")).object());
}

} // namespace

Recording Recording::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("recording"));
    Recording recording;
    recording.id = requiredId(r);
    recording.channelName = r.text(QStringLiteral("channelName"), QString());
    recording.title = r.text(QStringLiteral("title"), QString());
    recording.state = r.text(QStringLiteral("state"), QStringLiteral("scheduled"));
    recording.subTitle = r.text(QStringLiteral("subTitle"));
    recording.error = r.text(QStringLiteral("error"));
    recording.itemId = r.anyText(QStringLiteral("itemId"), JsonReader::Length::Whole);
    recording.ruleId = r.anyText(QStringLiteral("ruleId"), JsonReader::Length::Whole);
    recording.start = requiredTimeOf(r, QStringLiteral("start"));
    recording.end = requiredTimeOf(r, QStringLiteral("end"));
    // Either end of the window may be missing on its own; progress() then falls back to the
    // broadcast's start or end.
    recording.recordFrom = timeOf(r, QStringLiteral("recordFrom"));
    recording.recordUntil = timeOf(r, QStringLiteral("recordUntil"));
    recording.size = r.integer(QStringLiteral("size"), 0);
    recording.keep = r.boolean(QStringLiteral("keep"), false);
    recording.canManage = r.boolean(QStringLiteral("canManage"), false);
    recording.conflict = r.boolean(QStringLiteral("conflict"), false);
    recording.by = r.text(QStringLiteral("by"), QString());
    // Read, not kept.
    r.text(QStringLiteral("logo"), JsonReader::Length::Whole);
    r.text(QStringLiteral("description"));
    return recording;
}

double Recording::progress(const QDateTime &time) const
{
    const QDateTime from = recordFrom.value_or(start);
    const QDateTime until = recordUntil.value_or(end);
    // The integer division drops the milliseconds: a window of 999 ms counts as 0, and a reversed
    // one as 0 or less. Both leave before the division by `window`.
    const qint64 window = from.msecsTo(until) / 1000;
    if (window < 1)
        return 0;
    const qint64 elapsed = from.msecsTo(time) / 1000;
    // In a window from 20:00 to 21:00, 20:15 gives 900 / 3600 = 0.25. Before the window the
    // elapsed time is negative and clamps to 0; after it the share clamps to 1.
    return std::clamp(double(elapsed) / double(window), 0.0, 1.0);
}

RecordingRule RecordingRule::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("recording rule"));
    RecordingRule rule;
    rule.id = requiredId(r);
    rule.title = r.text(QStringLiteral("title"), QString());
    rule.channelName = r.text(QStringLiteral("channelName"));
    rule.newOnly = r.boolean(QStringLiteral("newOnly"), true);
    rule.canManage = r.boolean(QStringLiteral("canManage"), false);
    rule.keepLatest = r.integer(QStringLiteral("keepLatest"), 0);
    rule.planned = r.integer(QStringLiteral("planned"), 0);
    rule.recorded = r.integer(QStringLiteral("recorded"), 0);
    r.boolean(QStringLiteral("enabled")); // a flag or nothing; not kept
    return rule;
}

RecordingList RecordingList::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("recordings"));
    RecordingList list;
    list.canRecord = r.boolean(QStringLiteral("canRecord"), false);
    list.libraryId = r.anyText(QStringLiteral("libraryId"), JsonReader::Length::Whole);
    list.upcoming = r.records<Recording>(QStringLiteral("upcoming"), &Recording::fromJson);
    list.recorded = r.records<Recording>(QStringLiteral("recorded"), &Recording::fromJson);
    list.problems = r.records<Recording>(QStringLiteral("problems"), &Recording::fromJson);
    list.rules = r.records<RecordingRule>(QStringLiteral("rules"), &RecordingRule::fromJson);
    // When there is no storage object an empty one is read in its place, so its numbers take their
    // defaults and the list itself still loads.
    const JsonReader storage(r.objectAt(QStringLiteral("storage")).value_or(QJsonObject()),
                             QStringLiteral("recordings.storage"));
    list.used = storage.integer(QStringLiteral("used"), 0);
    list.keepDays = storage.integer(QStringLiteral("keepDays"), 0);
    // Read without a default, so that none stays apart from 0: the page shows a free space of 0
    // but leaves an unknown one blank.
    list.limit = storage.integer(QStringLiteral("limit"));
    list.free = storage.integer(QStringLiteral("free"));
    return list;
}

QString formatBytes(qint64 bytes)
{
    constexpr qint64 gib = qint64(1) << 30;
    constexpr qint64 mib = qint64(1) << 20;
    // The units are powers of 1024: 1610612736 bytes give "1.5 GB", 5242880 give "5 MB" and 2048
    // give "2 KB". Only GB has a decimal.
    if (bytes >= gib)
        return QString::number(double(bytes) / double(gib), 'f', 1) + QStringLiteral(" GB");
    if (bytes < mib)
        return QString::number(double(bytes) / 1024.0, 'f', 0) + QStringLiteral(" KB");
    return QString::number(double(bytes) / double(mib), 'f', 0) + QStringLiteral(" MB");
}

QCoro::Task<RecordingList> Recordings::list()
{
    const Api::Answer answer = co_await m_api->get(base);
    co_return RecordingList::fromJson(JsonReader(answer.value_or(QJsonValue()), QStringLiteral("recordings")).object());
}

// The texts are taken by value, so the coroutine's frame owns them whatever happens to the
// caller's. `start` goes out as it came and is not parsed here.
QCoro::Task<Recording> Recordings::programme(QString channelId, QString start)
{
    JsonBody body = JsonBody::object();
    body["channelId"] = channelId.toStdString();
    body["start"] = start.toStdString();
    co_return recordingOf(co_await m_api->post(base, std::move(body)));
}

QCoro::Task<Recording> Recordings::now(QString channelId)
{
    JsonBody body = JsonBody::object();
    body["channelId"] = channelId.toStdString();
    // The key is sent with an explicit null: no length is asked for, and the server decides.
    body["minutes"] = nullptr;
    co_return recordingOf(co_await m_api->post(base + QStringLiteral("/now"), std::move(body)));
}

QCoro::Task<void> Recordings::stop(QString id)
{
    // The answer is not read; a caller that needs the new state asks for the list again.
    co_await m_api->post(recordingPath(id) + QStringLiteral("/stop"));
}

QCoro::Task<void> Recordings::remove(QString id)
{
    co_await m_api->del(recordingPath(id));
}

QCoro::Task<void> Recordings::keep(QString id, bool keep)
{
    JsonBody body = JsonBody::object();
    body["keep"] = keep;
    co_await m_api->patch(recordingPath(id), std::move(body));
}

QCoro::Task<void> Recordings::series(QString title, QString channelId)
{
    JsonBody body = JsonBody::object();
    body["title"] = title.toStdString();
    body["channelId"] = channelId.toStdString();
    // A new rule starts with fixed settings, where 0 keeps all recordings; updateRule() can change
    // both later.
    body["newOnly"] = true;
    body["keepLatest"] = 0;
    co_await m_api->post(base + QStringLiteral("/rules"), std::move(body));
}

QCoro::Task<void> Recordings::updateRule(QString id, std::optional<bool> newOnly, std::optional<qint64> keepLatest)
{
    JsonBody body = JsonBody::object();
    // A setting that is none stays out of the body: newOnly alone sends {"newOnly": true} and says
    // nothing about keepLatest.
    if (newOnly)
        body["newOnly"] = *newOnly;
    if (keepLatest)
        body["keepLatest"] = *keepLatest;
    co_await m_api->patch(rulePath(id), std::move(body));
}

QCoro::Task<void> Recordings::removeRule(QString id)
{
    co_await m_api->del(rulePath(id));
}
