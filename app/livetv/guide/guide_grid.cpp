/*
 * Converts instants into horizontal pixels of a fixed time window. x() clamps to the window, so
 * block() first rejects broadcasts outside it through shows(); otherwise they would pile up at the
 * edges with the minimum width.
 */
#include "livetv/guide/guide_grid.h"

#include "livetv/live_look.h"

#include <algorithm>

QDateTime GuideGrid::windowStart(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const QTime time = local.time();
    // At 20:47:10.250 this is 17 minutes, 10 seconds and 250 ms, or 1,030,250 ms, and the window
    // starts at 20:30.
    const qint64 past = qint64(time.minute() % rulerStepMinutes) * 60'000 + qint64(time.second()) * 1000
        + time.msec();
    return QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch() - past);
}

double GuideGrid::x(qint64 msecs) const
{
    // Whole seconds, cut toward zero (integer division does).
    const qint64 seconds = (msecs - m_fromMSecs) / 1000;
    const double minutes = std::clamp(double(seconds) / 60.0, 0.0, double(windowMinutes));
    return minutes * pixelsPerMinute;
}

bool GuideGrid::shows(qint64 start, qint64 end) const
{
    return end > m_fromMSecs && start < endMSecs();
}

std::optional<GuideGrid::Block> GuideGrid::block(qint64 start, qint64 end) const
{
    if (!shows(start, end))
        return std::nullopt;
    const double left = x(start);
    // Thirty minutes inside the window span 150 pixels and are drawn 146 wide. A single minute
    // spans 5, leaves 1 and is raised to 8, so it reaches 3 pixels into a block that follows
    // directly.
    const double span = x(end) - left - 2 * blockInset;
    return Block{left + blockInset, std::clamp(span, double(blockMinWidth), double(width))};
}

std::optional<double> GuideGrid::nowLine(const QDateTime &now) const
{
    const qint64 at = now.toMSecsSinceEpoch();
    if (at <= m_from.toMSecsSinceEpoch() || at >= end().toMSecsSinceEpoch())
        return std::nullopt;
    return x(now);
}

QList<GuideGrid::Tick> GuideGrid::ruler() const
{
    QList<Tick> ticks;
    for (int minutes = 0; minutes < windowMinutes; minutes += rulerStepMinutes)
        ticks.append({double(minutes * pixelsPerMinute), LiveLook::clock(m_from.addSecs(qint64(minutes) * 60))});
    return ticks;
}
