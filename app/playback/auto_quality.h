#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// A decision of AutoQuality: the new bitrate cap and its direction.
struct AutoStep
{
    std::optional<int> kbps; // none: no cap
    bool up = false;         // raised; else lowered

    friend bool operator==(const AutoStep &, const AutoStep &) = default;
};

// The adaptive bitrate cap of one player screen. It only decides: the
// player feeds it the engine's events (a stream started, a seek, buffering
// began and ended, a tick every 3 seconds) and applies each AutoStep it
// answers by restarting the stream with the new cap.
//
// - Waiting (after construction, a start or a seek): stalls are ignored
//   until buffering ends once, which opens a 3-second grace in which new
//   stalls are ignored too.
// - Watching: a stall of 0.4 s or more (or one still running after 6 s,
//   seen by the tick) is a trouble; a trouble of 6 s or more, or the third
//   within 120 s, lowers the cap.
// - Calm: after 600 s without trouble and 600 s after the last lowering,
//   each steady tick raises the cap one rung, up to no cap at all.
// - Pinned: a lowering within 600 s of a raise pins the cap: from then on
//   it only goes down.
//
// Times come from Clock::instance()'s monotonic clock. The cap a player
// applied is remembered for the whole process for 12 hours (remember(),
// remembered()), so the next player starts with it.
class AutoQuality
{
public:
    // The ladder of caps in kbit/s, from high to low. No cap counts as the
    // step above the top rung.
    static const QList<int> &ladder();

    explicit AutoQuality(std::optional<int> cap = std::nullopt);

    // The current cap in kbit/s; none: no cap.
    std::optional<int> cap() const { return m_cap; }

    // A stream started; its bitrate in bits per second as the server
    // reported it (none or 0: unknown).
    void started(std::optional<qint64> bitsPerSecond);
    void seeked();
    // Playback was seen (buffering ended).
    void playing();
    void stallBegan();
    std::optional<AutoStep> stallEnded();
    // Every 3 seconds; `steady`: playing and not buffering.
    std::optional<AutoStep> tick(bool steady);

    // The first rung at or below 0.8 times `kbps` (40000 when none); 1000
    // when no rung is.
    static int stepBelow(std::optional<int> kbps);
    // "12 Mbit/s", "0.5 Mbit/s".
    static QString label(int kbps);

    // The cap a player applied (none forgets it).
    static void remember(std::optional<int> kbps);
    // The remembered cap while it is less than 12 hours old, else none.
    static std::optional<int> remembered();

private:
    std::optional<AutoStep> trouble(qint64 lengthMs);
    bool stalled() const { return m_stallStart.has_value(); }

    std::optional<int> m_cap;
    std::optional<int> m_streamKbps;
    QList<qint64> m_troubles;           // monotonic ms, within the last 120 s
    std::optional<qint64> m_stallStart; // the running stall
    std::optional<qint64> m_graceUntil; // stalls that begin before are ignored
    bool m_waiting = true;
    qint64 m_calmSince = 0;
    std::optional<qint64> m_lastChange; // last lowering
    std::optional<qint64> m_lastRaise;
    bool m_pinned = false;
};
