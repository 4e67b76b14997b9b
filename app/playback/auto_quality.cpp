/*
 * Turns stall and tick events into steps on a ladder of bitrate caps. A stall is held as its start
 * time; its length reaches trouble() when it ends or, if it runs on, from tick(). Only trouble()
 * lowers the cap and only tick() raises it. The remembered cap lives outside the instances, so it
 * outlasts each of them.
 */
#include "playback/auto_quality.h"

#include "core/session/clock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 second = 1000;
constexpr qint64 shortStall = 400;         // shorter stalls are no trouble
constexpr qint64 longTrouble = 6 * second; // lowers the cap at once
constexpr qint64 troubleWindow = 120 * second;
constexpr int troublesToLower = 3;
constexpr qint64 grace = 3 * second;
constexpr qint64 calm = 600 * second;
constexpr qint64 rememberFor = 12 * 3600 * second;

// The cap a player applied last, for the whole process.
std::optional<int> rememberedKbps;
std::optional<qint64> rememberedAt;

qint64 now()
{
    return Clock::instance().monotonicMs();
}

} // namespace

const QList<int> &AutoQuality::ladder()
{
    static const QList<int> rungs{20000, 12000, 8000, 4000, 2000, 1000};
    return rungs;
}

AutoQuality::AutoQuality(std::optional<int> cap)
    : m_cap(cap)
    , m_calmSince(now())
{
}

void AutoQuality::started(std::optional<qint64> bitsPerSecond)
{
    if (bitsPerSecond && *bitsPerSecond > 0)
        m_streamKbps = int(std::llround(double(*bitsPerSecond) / 1000.0));
    else
        m_streamKbps.reset();
    m_stallStart.reset();
    m_waiting = true;
}

void AutoQuality::seeked()
{
    m_stallStart.reset();
    m_waiting = true;
}

void AutoQuality::playing()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_graceUntil = now() + grace;
}

void AutoQuality::stallBegan()
{
    if (m_waiting)
        return;
    const qint64 at = now();
    if (m_graceUntil && at < *m_graceUntil)
        return;
    // A repeated report keeps the first start, so the length covers the whole stall.
    if (!stalled())
        m_stallStart = at;
}

std::optional<AutoStep> AutoQuality::stallEnded()
{
    // The first end of buffering after a start or seek only opens the grace: no stall was recorded
    // while waiting.
    playing();
    if (!stalled())
        return std::nullopt;
    const qint64 length = now() - *m_stallStart;
    m_stallStart.reset();
    if (length >= shortStall)
        return trouble(length);
    return std::nullopt;
}

std::optional<AutoStep> AutoQuality::tick(bool steady)
{
    const qint64 at = now();
    if (stalled() && at - *m_stallStart >= longTrouble) {
        const qint64 length = at - *m_stallStart;
        // Clearing the start makes a long stall count once; its later end finds nothing to
        // measure.
        m_stallStart.reset();
        return trouble(length);
    }
    if (!steady || m_waiting || stalled() || !m_cap || m_pinned)
        return std::nullopt;
    if (at - m_calmSince < calm || (m_lastChange && at - *m_lastChange < calm))
        return std::nullopt;
    const qsizetype rung = ladder().indexOf(*m_cap);
    // 8000 goes up to 12000; 20000, the top rung, goes to no cap.
    m_cap = rung > 0 ? std::optional<int>(ladder().at(rung - 1)) : std::nullopt;
    m_lastRaise = at;
    // Restarting the calm period keeps raises at least 600 s apart.
    m_calmSince = at;
    return AutoStep{m_cap, true};
}

std::optional<AutoStep> AutoQuality::trouble(qint64 lengthMs)
{
    const qint64 at = now();
    m_calmSince = at;
    m_troubles.removeIf([at](qint64 time) { return at - time >= troubleWindow; });
    m_troubles.append(at);
    if (lengthMs < longTrouble && m_troubles.size() < troublesToLower)
        return std::nullopt;

    int target = stepBelow(m_streamKbps ? m_streamKbps : m_cap);
    // With a 10000 stream and a cap of 8000, stepBelow() gives 8000, which is no reduction, so the
    // next rung down, 4000, is taken.
    if (m_cap && target >= *m_cap) {
        const int cap = *m_cap;
        const auto lower = std::find_if(ladder().cbegin(), ladder().cend(),
                                        [cap](int rung) { return rung < cap; });
        if (lower == ladder().cend())
            return std::nullopt;
        target = *lower;
    }
    // Nothing resets the pin, so it holds for the object's lifetime.
    if (m_lastRaise && at - *m_lastRaise < calm)
        m_pinned = true;
    // After a lowering, short stalls must again add up to three.
    m_troubles.clear();
    m_lastChange = at;
    m_cap = target;
    return AutoStep{target, false};
}

int AutoQuality::stepBelow(std::optional<int> kbps)
{
    // With neither bitrate nor cap known, 40000 leads to the top rung, 20000.
    const qint64 value = kbps.value_or(40000);
    // rung <= 0.8 * value, in whole numbers
    for (const int rung : ladder()) {
        if (qint64(rung) * 5 <= value * 4)
            return rung;
    }
    return ladder().last();
}

QString AutoQuality::label(int kbps)
{
    if (kbps >= 1000)
        return QString::number(kbps / 1000) + QStringLiteral(" Mbit/s");
    return QString::number(kbps / 1000.0, 'f', 1) + QStringLiteral(" Mbit/s");
}

void AutoQuality::remember(std::optional<int> kbps)
{
    rememberedKbps = kbps;
    rememberedAt = kbps ? std::optional<qint64>(now()) : std::nullopt;
}

std::optional<int> AutoQuality::remembered()
{
    if (rememberedAt && now() - *rememberedAt < rememberFor)
        return rememberedKbps;
    return std::nullopt;
}
