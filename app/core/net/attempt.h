#pragma once

#include "core/net/failure.h"

#include <QCoroTask>
#include <exception>
#include <type_traits>
#include <optional>

// What a task gave: its value, or what it threw.
template<typename T>
struct Attempt
{
    std::optional<T> value;
    std::exception_ptr failure;
};

// Waits for a task and hands back its value or its failure, so that a page
// looks at the failure only after it checked that it still stands:
//
//     const Attempt<Lists> lists = co_await attempt(loadLists(api));
//     if (!guard)
//         co_return;
//     if (lists.failure) ...
template<typename T>
QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> task)
{
    Attempt<T> result;
    try {
        result.value.emplace(co_await std::move(task));
    } catch (...) {
        result.failure = std::current_exception();
    }
    co_return result;
}

// For a part of a page that may fail on its own (a row, a side search):
// the attempt's value, or none when it failed in any way but with a
// malformed answer, which is thrown again so that the page's rule for
// malformed answers holds.
template<typename T>
std::optional<T> valueUnlessFailed(Attempt<T> attempt)
{
    if (attempt.failure && isMalformed(attempt.failure))
        std::rethrow_exception(attempt.failure);
    return std::move(attempt.value);
}

// A task without a value gives only what it threw, if anything.
template<>
struct Attempt<void>
{
    std::exception_ptr failure;
};

template<>
inline QCoro::Task<Attempt<void>> attempt<void>(QCoro::Task<void> task)
{
    Attempt<void> result;
    try {
        co_await std::move(task);
    } catch (...) {
        result.failure = std::current_exception();
    }
    co_return result;
}

// attempt() for a read that waits for nothing (a stored copy, an answer
// made into a record).
template<typename F>
auto attemptNow(F read) -> Attempt<std::invoke_result_t<F>>
{
    Attempt<std::invoke_result_t<F>> result;
    try {
        result.value.emplace(read());
    } catch (...) {
        result.failure = std::current_exception();
    }
    return result;
}

// A read that waits for nothing (a stored copy, an id made into a path):
// its value, or none when what it reads does not have its shape
// (MalformedAnswer). Anything else passes on.
template<typename F>
auto unlessMalformed(F read) -> std::optional<std::invoke_result_t<F>>
{
    auto result = attemptNow(std::move(read));
    if (result.failure && !isMalformed(result.failure))
        std::rethrow_exception(result.failure);
    return std::move(result.value);
}

// Waits for a request whose refusal by the server does not matter (a
// report, the end of a session): the refusal is dropped, any other
// failure reaches the caller.
template<typename T>
QCoro::Task<void> unlessRefused(QCoro::Task<T> task)
{
    const Attempt<T> result = co_await attempt(std::move(task));
    if (result.failure && !isRefusal(result.failure))
        std::rethrow_exception(result.failure);
}

// Work that nobody waits for and whose failure ends just that step (what
// an audio player's engine reports start: no server, a stream refused).
inline QCoro::Task<void> quietly(QCoro::Task<void> task)
{
    co_await attempt(std::move(task));
}
