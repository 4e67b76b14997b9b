/*
 * Lets a playback request run on its own and parks its answer or exception until take() collects
 * it. m_done completes on both paths, so a failure wakes the waiter too.
 */
#include "playback/engine/prepared_info.h"

std::shared_ptr<PreparedInfo> PreparedInfo::start(QCoro::Task<PlaybackInfo> request)
{
    auto prepared = std::make_shared<PreparedInfo>();
    run(prepared, std::move(request));
    return prepared;
}

QCoro::Task<void> PreparedInfo::run(std::shared_ptr<PreparedInfo> self, QCoro::Task<PlaybackInfo> request)
{
    try {
        self->m_info.emplace(co_await std::move(request));
    } catch (...) {
        // Kept for whoever takes the answer; nobody else is told.
        self->m_failure = std::current_exception();
    }
    self->m_done->complete(QVariant());
}

QCoro::Task<PlaybackInfo> PreparedInfo::take(std::shared_ptr<PreparedInfo> prepared)
{
    co_await Completion::wait(prepared->m_done);
    if (prepared->m_failure)
        std::rethrow_exception(prepared->m_failure);
    // Moves the answer out while the optional stays engaged, hence one take per request.
    co_return std::move(*prepared->m_info);
}
