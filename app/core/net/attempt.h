#pragma once

#include <QCoroTask>
#include <exception>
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
