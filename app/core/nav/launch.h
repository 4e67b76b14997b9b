#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <functional>

// What launch() does with a failure that escaped a task started without
// waiting: by default it is written to standard error with its type. The
// test executables install a handler that fails the test.
using UnexpectedFailureHandler = std::function<void(const QString &description)>;
void setUnexpectedFailureHandler(UnexpectedFailureHandler handler);
// "<type>: <what()>" of an exception.
QString describeFailure(std::exception_ptr failure);
void reportUnexpectedFailure(std::exception_ptr failure);

namespace detail {
template<typename T>
QCoro::Task<void> guarded(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // Work started without waiting has no one to report to: nothing may
        // escape into the event loop, and nothing may pass unnoticed.
        reportUnexpectedFailure(std::current_exception());
    }
}
} // namespace detail

// Starts a task without waiting for it. The task handles the failures it
// expects itself; whatever else it throws is reported as unexpected.
template<typename T>
void launch(QCoro::Task<T> &&task)
{
    detail::guarded(std::move(task));
}
