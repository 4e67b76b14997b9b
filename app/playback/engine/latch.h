#pragma once

#include <coroutine>
#include <vector>

// Waiting without blocking: a latch that resumes its waiters from the event
// loop once released. Resuming later (never from inside the event drain or
// dispose()) keeps a resumed operation from running while the engine is in
// the middle of something else.
//
//     co_await latch->wait();
class Latch
{
public:
    struct Awaiter
    {
        Latch *latch;
        bool await_ready() const noexcept { return latch->m_open; }
        void await_suspend(std::coroutine_handle<> handle) { latch->m_waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    // Opens the latch; its waiters resume from the event loop. Once open it
    // stays open.
    void release();
    bool isOpen() const { return m_open; }
    Awaiter wait() { return Awaiter{this}; }

private:
    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};
