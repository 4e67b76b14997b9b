#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <type_traits>

// Runs `fn` on `pool` and answers its result; what it throws is rethrown to
// whoever awaits the future.
template<typename F>
QFuture<std::invoke_result_t<F>> runOnPool(QThreadPool *pool, F fn)
{
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    pool->start([promise, fn = std::move(fn)]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                fn();
            else
                promise->addResult(fn());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

// The workers that read long answers. GUI thread only.
QThreadPool *answerReaders();

// Reads an answer away from the GUI thread, so a list of many thousands
// never holds the window: the page's own code runs on one thread, and only
// this reading leaves it. `read` must be a pure function of the values it
// holds (bytes or JSON in, values or records out): it touches no QObject,
// no page, no singleton and nothing another thread changes. Its result
// comes back on the awaiting thread; what it throws is rethrown there.
template<typename F>
QCoro::Task<std::invoke_result_t<F>> readOffThread(F read)
{
    static_assert(!std::is_void_v<std::invoke_result_t<F>>, "a reading gives a value");
    co_return co_await runOnPool(answerReaders(), std::move(read));
}
