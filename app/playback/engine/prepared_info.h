#pragma once

#include "core/nav/completion.h"
#include "playback/engine/playback_records.h"

#include <QCoroTask>
#include <exception>
#include <memory>
#include <optional>

// A playback-information request started ahead of time (for the item that
// plays next), whose answer one player page takes later. The request runs
// on its own; its answer or failure waits here until it is taken.
class PreparedInfo
{
public:
    // Starts waiting for `request` at once.
    static std::shared_ptr<PreparedInfo> start(QCoro::Task<PlaybackInfo> request);

    bool done() const { return m_done->done(); }
    // The answer, once it arrived; rethrows the request's failure. Taken
    // once.
    static QCoro::Task<PlaybackInfo> take(std::shared_ptr<PreparedInfo> prepared);

private:
    static QCoro::Task<void> run(std::shared_ptr<PreparedInfo> self, QCoro::Task<PlaybackInfo> request);

    std::shared_ptr<Completion> m_done = Completion::make();
    std::optional<PlaybackInfo> m_info;
    std::exception_ptr m_failure;
};
