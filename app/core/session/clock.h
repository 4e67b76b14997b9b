#pragma once

#include <QDateTime>
#include <chrono>

// Wall and monotonic time, replaceable in tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // Milliseconds on a clock that never jumps; only differences matter.
    virtual qint64 monotonicMs() const
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    // The process-wide clock; tests may install their own.
    static Clock &instance();
    static void install(Clock *clock); // nullptr restores the system clock
};

// A clock for tests that moves only when told.
class ManualClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonic; }
    void advance(qint64 ms)
    {
        m_now = m_now.addMSecs(ms);
        m_monotonic += ms;
    }
    void setNow(const QDateTime &now) { m_now = now; }

private:
    QDateTime m_now = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
    qint64 m_monotonic = 1'000'000;
};
