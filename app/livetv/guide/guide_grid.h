#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The geometry of the programme guide: an eight-hour window at 5 pixels a
// minute, 2,400 pixels wide. Places count real time (milliseconds since
// the epoch), never local clock fields, so on a night when the clocks
// change the window still holds eight real hours: an hour repeats or is
// skipped on the ruler and every block stays under the label of its own
// start.
class GuideGrid
{
public:
    static constexpr int pixelsPerMinute = 5;
    static constexpr int windowMinutes = 480;
    static constexpr int width = pixelsPerMinute * windowMinutes;
    static constexpr int rulerStepMinutes = 30;
    // A block stands 2 to the right of its start and 4 narrower than its
    // span, at least 8 and at most the grid wide.
    static constexpr int blockInset = 2;
    static constexpr int blockMinWidth = 8;

    struct Block
    {
        double left = 0;
        double width = 0;
        bool operator==(const Block &) const = default;
    };
    struct Tick
    {
        double x = 0;
        QString text;
    };

    // The start of the window for a clock reading: `now` less the minutes
    // past the hour or half hour of its local time, its seconds and its
    // milliseconds, taken off the instant itself. (Rebuilding the start from
    // local fields could pick the other pass of an hour that repeats when
    // the clocks go back, and the window would start after now.)
    static QDateTime windowStart(const QDateTime &now);

    explicit GuideGrid(QDateTime from) : m_from(std::move(from)), m_fromMSecs(m_from.toMSecsSinceEpoch()) {}

    QDateTime from() const { return m_from; }
    QDateTime end() const { return m_from.addSecs(qint64(windowMinutes) * 60); }

    // The horizontal place of a time: whole seconds from the window start
    // (cut toward zero) in minutes, held to the window, times 5.
    double x(const QDateTime &time) const { return x(time.toMSecsSinceEpoch()); }
    // The block of a broadcast; none when it lies wholly outside the
    // window (it ends at or before the start, or starts at or after the
    // end).
    std::optional<Block> block(const QDateTime &start, const QDateTime &end) const
    {
        return block(start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch());
    }
    // Whether a broadcast lies in the window (block() gives it a place).
    bool shows(const QDateTime &start, const QDateTime &end) const
    {
        return shows(start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch());
    }
    // The same for instants in milliseconds since the epoch. (Each reading
    // of a local time's instant asks the system's time zone: a long list
    // reads them once.)
    double x(qint64 msecs) const;
    std::optional<Block> block(qint64 start, qint64 end) const;
    bool shows(qint64 start, qint64 end) const;
    qint64 fromMSecs() const { return m_fromMSecs; }
    qint64 endMSecs() const { return m_fromMSecs + qint64(windowMinutes) * 60'000; }
    // The now line's place: only while `now` lies strictly inside the
    // window.
    std::optional<double> nowLine(const QDateTime &now) const;
    // The ruler: a label every half hour, 16 in all, each with the time of
    // day of its own instant.
    QList<Tick> ruler() const;

private:
    QDateTime m_from;
    qint64 m_fromMSecs;
};
