/*
 * Keeps the first result and wakes the waiter, if one is suspended, through the event loop.
 */
#include "core/nav/completion.h"

#include <QTimer>

void Completion::complete(QVariant result)
{
    if (m_done)
        return;
    m_done = true;
    m_result = std::move(result);
    if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
        QTimer::singleShot(0, [waiter] { waiter.resume(); });
}
