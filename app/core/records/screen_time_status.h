#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <optional>

// The screen-time state of the current profile as the server reports it:
// whether watching is blocked now, the minutes left today, when watching is
// allowed again and when it stops. Times are in local time.
struct ScreenTimeStatus
{
    bool blocked = false;
    std::optional<int> remainingMinutes;
    std::optional<QDateTime> allowedAgain;
    std::optional<QDateTime> stopsAt;

    // Throws MalformedAnswer when the answer is not an object or a present
    // key has the wrong type; a time that is not text or does not parse
    // reads as none.
    static ScreenTimeStatus fromJson(const QJsonValue &value);

    friend bool operator==(const ScreenTimeStatus &, const ScreenTimeStatus &) = default;
};
