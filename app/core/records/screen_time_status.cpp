/*
 * Reads the screen-time answer into a status, turning its two moments into local time and leaving
 * unreadable ones as none.
 */
#include "core/records/screen_time_status.h"

#include "core/records/json_reader.h"

namespace {

std::optional<QDateTime> localTime(const JsonReader &r, const QString &key)
{
    const QJsonValue value = r.object().value(key);
    // An absent key yields an undefined value, which is not a string either, so absent, null and
    // wrongly typed times all end here without throwing.
    if (!value.isString())
        return std::nullopt;
    const auto parsed = JsonReader::parseDateTime(value.toString());
    // The moment stays the same and only its zone changes: 18:00 UTC becomes 20:00 where local
    // time is two hours ahead.
    return parsed ? std::optional<QDateTime>(parsed->toLocalTime()) : std::nullopt;
}

} // namespace

ScreenTimeStatus ScreenTimeStatus::fromJson(const QJsonValue &value)
{
    const JsonReader r(value, QStringLiteral("screen time"));
    ScreenTimeStatus status;
    status.blocked = r.boolean(QStringLiteral("blocked"), false);
    status.remainingMinutes = r.int32(QStringLiteral("remainingMinutes"));
    status.allowedAgain = localTime(r, QStringLiteral("allowedAgain"));
    status.stopsAt = localTime(r, QStringLiteral("stopsAt"));
    return status;
}
