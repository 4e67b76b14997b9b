#pragma once

#include "playback/engine/latch.h"

#include <QCoroTask>
#include <deque>
#include <memory>

// The order of an engine's operations: one at a time, in the order they
// asked for their turn. Shared by the engine and its running operations, so
// it outlives the engine: after a co_await an operation reads only this to
// learn whether the engine was released (which is always the case when the
// engine is gone).
class TurnQueue : public std::enable_shared_from_this<TurnQueue>
{
public:
    // Holds the turn until it goes or is released.
    class Turn
    {
    public:
        explicit Turn(std::shared_ptr<TurnQueue> queue) : m_queue(std::move(queue)) {}
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn() { release(); }
        void release()
        {
            if (auto queue = std::exchange(m_queue, nullptr))
                queue->leave();
        }

    private:
        std::shared_ptr<TurnQueue> m_queue;
    };

    // Waits for the turn (then held until a Turn made right after lets go);
    // throws EngineDisposed.
    QCoro::Task<void> enter();
    // Takes the free turn at once; false when someone holds it.
    bool take();
    // Passes the turn on to the next waiter.
    void leave();

    bool disposed() const { return m_disposed; }
    // Throws EngineDisposed once disposed.
    void check() const;
    // From now on every enter() and check() throws; the waiters resume and
    // throw too.
    void dispose();

private:
    bool m_disposed = false;
    bool m_busy = false;
    std::deque<std::shared_ptr<Latch>> m_waiting;
};
