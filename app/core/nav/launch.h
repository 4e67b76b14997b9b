#pragma once

#include <QCoroTask>

namespace detail {
template<typename T>
QCoro::Task<void> swallow(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // Work started without waiting has no one to report to; nothing
        // may escape into the event loop.
    }
}
} // namespace detail

// Starts a task without waiting for it.
template<typename T>
void launch(QCoro::Task<T> &&task)
{
    detail::swallow(std::move(task));
}
