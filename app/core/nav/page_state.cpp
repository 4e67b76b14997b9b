/*
 * Runs a page's asynchronous requests and decides whether an answer may still touch the page. A
 * request is paired with a guard before it is awaited, and the guard is tested once the await
 * returns; a stale one drops result and failure alike. Counters for the page and for its named
 * parts make older guards stale. The message-bar callback is shared by all pages.
 */
#include "core/nav/page_state.h"

#include "core/nav/page_scope.h"

PageState::PageState(QObject *parent) : QObject(parent) {}

std::shared_ptr<Api> PageState::api() const
{
    return apiOf(this);
}

std::shared_ptr<Api> PageState::maybeApi() const
{
    return maybeApiOf(this);
}

std::optional<LinkedServer> PageState::linked() const
{
    return linkedOf(this);
}

Session *PageState::session() const
{
    return sessionOf(this);
}

void PageState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void PageState::setError(const QString &code)
{
    if (m_error == code)
        return;
    m_error = code;
    Q_EMIT errorChanged();
}

PageState::Guard PageState::begin()
{
    // With the counter at 4 this makes it 5, so a guard that holds 4 tests false from here on.
    return Guard(this, ++m_generation);
}

PageState::Guard PageState::current()
{
    return Guard(this, m_generation);
}

PageState::Guard PageState::begin(const QString &part)
{
    // A new part starts at 0, so its first guard holds 1. `part` must not be empty: generationOf()
    // answers 0 for an empty name, which would not match.
    return Guard(this, ++m_parts[part], part);
}

PageState::Guard PageState::standing()
{
    // Generation 0 with an empty name is the pair generationOf() matches whatever query begins.
    return Guard(this, 0, QString());
}

quint64 PageState::generationOf(const std::optional<QString> &part) const
{
    if (!part)
        return m_generation;
    return part->isEmpty() ? 0 : m_parts.value(*part);
}

PageState::Guard PageState::start(ErrorRule rule)
{
    const Guard guard = begin();
    if (rule == ErrorRule::Replaced)
        setError(QString());
    setBusy(true);
    return guard;
}

QString PageState::fail(const Guard &guard, std::exception_ptr failure)
{
    const QString code = failureCode(failure);
    if (PageState *page = guard.page()) {
        page->setBusy(false);
        page->setError(code);
    }
    // The code is returned even when the guard is stale; only the page is left untouched.
    return code;
}

void PageState::succeed(const Guard &guard)
{
    if (PageState *page = guard.page()) {
        page->setBusy(false);
        page->setError(QString());
    }
}

void PageState::settle(const Guard &guard, std::exception_ptr failure, const std::function<void(QString)> &failed,
                       Owns owned, const Handler &special)
{
    // Asked first, since a failure it takes must reach neither the error line nor `failed`. Busy
    // still has to end if this query set it.
    if (special && special(failure)) {
        if (PageState *page = owned != Owns::Nothing ? guard.page() : nullptr)
            page->setBusy(false);
        return;
    }
    const QString code = owned != Owns::Nothing ? fail(guard, failure) : failureCode(failure);
    if (failed)
        failed(code);
}

void PageState::ended(const Guard &guard, Owns owned)
{
    // BusyAndFailure ends busy but leaves the error text standing; Nothing changes neither.
    if (owned == Owns::BusyAndError)
        succeed(guard);
    else if (PageState *page = owned == Owns::BusyAndFailure ? guard.page() : nullptr)
        page->setBusy(false);
}

void PageState::load(QCoro::Task<void> work, std::function<void()> apply, std::function<void(QString)> failed,
                     Handler special)
{
    // Taken before the launch, so older guards are stale and busy is set before the work is
    // awaited.
    const Guard guard = start();
    launch(driveVoid(guard, std::move(work), std::move(apply), std::move(failed), std::move(special)));
}

QCoro::Task<void> PageState::driveVoid(Guard guard, QCoro::Task<void> work, std::function<void()> apply,
                                       std::function<void(QString)> failed, Handler special)
{
    std::exception_ptr failure;
    try {
        co_await std::move(work);
    } catch (...) {
        // Held until the guard has been tested, so a stale query's failure is dropped like its
        // answer.
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    if (failure) {
        settle(guard, failure, failed, Owns::BusyAndError, special);
        co_return;
    }
    // Comes before `apply`, which may then begin another query or set an error without this call
    // undoing it.
    ended(guard, Owns::BusyAndError);
    if (apply)
        apply();
}

namespace {

PageState::Notice &notice()
{
    static PageState::Notice current;
    return current;
}

// A request without an answer, as one that answers "done".
QCoro::Task<bool> asValue(QCoro::Task<void> work)
{
    co_await std::move(work);
    co_return true;
}

} // namespace

void PageState::setNotice(Notice next)
{
    notice() = std::move(next);
}

void PageState::report(const Guard &guard, std::exception_ptr failure, FailureTo to, const Handler &special)
{
    if (special && special(failure))
        return;
    const QString code = failureCode(failure);
    if (to == FailureTo::Error) {
        if (PageState *page = guard.page())
            page->setError(code);
    } else if (notice()) {
        notice()(code);
    }
}

void PageState::act(QCoro::Task<void> work, std::function<void()> done, FailureTo to, Handler special)
{
    launch(acting(std::move(work), std::move(done), to, std::move(special)));
}

QCoro::Task<bool> PageState::acting(QCoro::Task<void> work, std::function<void()> done, FailureTo to,
                                    Handler special)
{
    // Giving the void request a value lets the one actOn template serve both kinds; the lambda
    // drops that value again.
    return actOn<bool>(
        standing(), asValue(std::move(work)),
        [done = std::move(done)](bool) {
            if (done)
                done();
        },
        to, std::move(special));
}
