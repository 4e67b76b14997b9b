/*
 * Formats seconds as clock text, for C++ directly and for QML through the singleton.
 */
#include "kit/clock_text.h"

#include "core/nav/qml_singleton.h"

#include <algorithm>
#include <cmath>

QString clockText(double seconds)
{
    // Rounding comes before the split so that it carries: 3599.5 becomes 3600 and reads 1:00:00,
    // not 59:60.
    const qint64 total = std::max<qint64>(0, std::llround(seconds));
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 secs = total % 60;
    const QLatin1Char zero('0');
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, zero);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, zero).arg(secs, 2, 10, zero);
}

ClockText &ClockText::instance()
{
    static ClockText clock;
    return clock;
}

ClockText *ClockText::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}
