#pragma once

#include "core/net/api.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <type_traits>
#include <utility>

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
// this reading leaves it. `read` gets the answer and must be a pure
// function of it (JSON in, values or records out): it touches no QObject,
// no page, no singleton and nothing another thread changes. Its result
// comes back on the awaiting thread; what it throws is rethrown there. The
// answer is let go on the worker too, so a long one is also freed there.
template<typename F>
QCoro::Task<std::invoke_result_t<F, const Api::Answer &>> readOffThread(Api::Answer answer, F read)
{
    // The future is a named local, not a temporary of the await: GCC 12
    // mishandles temporaries with destructors inside an awaited expression.
    const auto reading = runOnPool(answerReaders(), [answer = std::move(answer), read = std::move(read)]() mutable {
        auto records = read(std::as_const(answer));
        answer.reset();
        return records;
    });
    co_return co_await reading;
}
