/*
 * Passes one turn between operations in arrival order. m_busy stays set during a handover, so a
 * newcomer cannot overtake the waiter being woken.
 */
#include "playback/engine/turn_queue.h"

#include "playback/engine/engine_disposed.h"

QCoro::Task<void> TurnQueue::enter()
{
    // Keeps the queue alive across the wait.
    const auto self = shared_from_this();
    if (m_disposed)
        throw EngineDisposed();
    if (!m_busy) {
        m_busy = true;
        co_return;
    }
    auto latch = std::make_shared<Latch>();
    m_waiting.push_back(latch);
    co_await latch->wait();
    if (self->m_disposed) {
        self->leave();
        throw EngineDisposed();
    }
}

bool TurnQueue::take()
{
    if (m_busy || m_disposed)
        return false;
    m_busy = true;
    return true;
}

void TurnQueue::leave()
{
    if (m_waiting.empty()) {
        m_busy = false;
        return;
    }
    auto next = m_waiting.front();
    m_waiting.pop_front();
    next->release(); // the turn passes on; busy stays set
}

void TurnQueue::check() const
{
    if (m_disposed)
        throw EngineDisposed();
}

void TurnQueue::dispose()
{
    m_disposed = true;
    // Moved out first, because a released waiter may call leave() on this queue while the loop
    // runs.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto &latch : waiting)
        latch->release();
}
