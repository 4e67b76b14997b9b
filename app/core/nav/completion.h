#pragma once

#include <QVariant>
#include <coroutine>
#include <memory>

// A result that arrives later and is awaited once: a page's push waits
// for the page to be popped, a dialog's caller for the dialog's answer.
// The waiter goes on in a later turn of the event loop, never inside the
// call that completed it.
class Completion
{
public:
    static std::shared_ptr<Completion> make() { return std::make_shared<Completion>(); }

    bool done() const { return m_done; }
    // The first call wins; later ones change nothing.
    void complete(QVariant result);

    struct Awaiter
    {
        std::shared_ptr<Completion> completion;
        bool await_ready() const noexcept { return completion->m_done; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { completion->m_waiter = waiter; }
        QVariant await_resume() const { return completion->m_result; }
    };
    static Awaiter wait(std::shared_ptr<Completion> completion) { return Awaiter{std::move(completion)}; }

private:
    bool m_done = false;
    QVariant m_result;
    std::coroutine_handle<> m_waiter;
};
