#pragma once

#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "core/nav/launch.h"
#include "core/records/linked_server.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class Api;
class Session;

// What every page's state keeps the same way: the scope it talks to (its
// Api and linked server), a generation counter so that only the answer to
// the newest query is applied, a busy flag and the error code of the last
// failure (shown with errorText).
//
// A page derives from it, or, when it must derive from something else (a
// list model), owns one as a child object. Work that awaits uses a guard:
//
//     const Guard guard = begin();          // older answers are stale now
//     auto answer = co_await api()->get(path);
//     if (!guard)                           // the page is gone or a newer
//         co_return;                        // query began
//
// or hands the whole request to load(), which does the same and sets busy
// and error:
//
//     load(fetchPage(api(), start), [this](Page page) { show(page); });
class PageState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The code of the last failure; empty while there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit PageState(QObject *parent = nullptr);

    // The Api of the nearest scope, else the session's (apiOf): throws
    // std::logic_error when there is none.
    std::shared_ptr<Api> api() const;
    // The same, or null when there is none.
    std::shared_ptr<Api> maybeApi() const;
    // The linked server of the nearest scope, or none.
    std::optional<LinkedServer> linked() const;
    // The session the page stands in (its user, device profile and
    // preferences), or null before start-up made one.
    Session *session() const;

    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    QString error() const { return m_error; }
    void setError(const QString &code);

    // True while the page exists, has not closed and no newer query began
    // since the guard was taken (of the whole page, or of one named part of
    // it; a guard from standing() only asks whether the page stands).
    class Guard
    {
    public:
        Guard() = default;
        explicit operator bool() const
        {
            return m_page && !m_page->m_closed && m_page->generationOf(m_part) == m_generation;
        }
        PageState *page() const { return *this ? m_page.data() : nullptr; }

    private:
        friend class PageState;
        Guard(PageState *page, quint64 generation, std::optional<QString> part = {})
            : m_page(page), m_generation(generation), m_part(std::move(part))
        {
        }
        QPointer<PageState> m_page;
        quint64 m_generation = 0;
        // The named part whose generation counts; none: the page's. An
        // empty name: no generation counts.
        std::optional<QString> m_part;
    };

    // Starts a new query: every guard taken before is stale from now on.
    Guard begin();
    // A guard for the query that runs now (no new query).
    Guard current();
    quint64 generation() const { return m_generation; }
    // Starts a new query of one named part of the page (search's media
    // and its music; one row of a page of rows): only that part's guards
    // taken before become stale, the page's and other parts' stay.
    Guard begin(const QString &part);
    // A guard that holds while the page exists, whatever query begins (for
    // work that waits on a dialog or a user action's request).
    Guard standing();

    // The page closed before its object goes (it left the navigator's
    // stack, but its item lingers a while): no guard holds from now on, the
    // standing ones included, so no answer or action reaches it.
    void closePage() { m_closed = true; }
    bool closed() const { return m_closed; }

    // Ends a query that failed: when it is still the newest, busy ends and
    // the failure's code becomes the error. Gives the code.
    static QString fail(const Guard &guard, std::exception_ptr failure);
    // Ends a query that succeeded: busy ends, the error is cleared.
    static void succeed(const Guard &guard);

    // Runs `work` as the newest query, busy until it ends. Its answer goes
    // to `apply` and a failure's code to `failed` (after it became the
    // error), only while it is still the newest query of an existing page.
    template<typename T>
    void load(QCoro::Task<T> work, std::function<void(T)> apply, std::function<void(QString)> failed = {},
              std::function<bool(std::exception_ptr)> special = {})
    {
        launch(loading(std::move(work), std::move(apply), ErrorRule::Replaced, std::move(failed), std::move(special)));
    }
    void load(QCoro::Task<void> work, std::function<void()> apply, std::function<void(QString)> failed = {},
              std::function<bool(std::exception_ptr)> special = {});

    // What a newest query does to the error before it fails: `Replaced`
    // clears it when the query begins and when it succeeds (the error is
    // the last query's); `Kept` leaves it (the page's error line also shows
    // an action's failure, and a reload must not hide it).
    enum class ErrorRule { Replaced, Kept };

    // load(), for a caller that awaits its end, with its error rule.
    template<typename T>
    QCoro::Task<void> loading(QCoro::Task<T> work, std::function<void(T)> apply, ErrorRule rule,
                              std::function<void(QString)> failed = {},
                              std::function<bool(std::exception_ptr)> special = {})
    {
        return drive<T>(start(rule), std::move(work), std::move(apply), std::move(failed), ownedBy(rule),
                        std::move(special));
    }

    // Runs `work` beside the current query (several parts of a page that
    // load at once): its answer goes to `apply` and a failure's code to
    // `failed` while the page exists and no newer query began. Neither
    // busy nor error changes.
    template<typename T>
    void loadBeside(QCoro::Task<T> work, std::function<void(T)> apply, std::function<void(QString)> failed = {},
                    std::function<bool(std::exception_ptr)> special = {})
    {
        launch(drive<T>(current(), std::move(work), std::move(apply), std::move(failed), Owns::Nothing,
                        std::move(special)));
    }

    // What a page does itself with a failure it knows (a refusal that means
    // "not supported", an answer that is not a record): true when it took
    // it; then the kit neither shows its code nor calls `failed`. Any of
    // the verbs takes one; isMalformed is the common one.
    using Handler = std::function<bool(std::exception_ptr)>;

    // Runs `work` as the newest query of the named part `part`, beside the
    // page's own query and the other parts: its answer goes to `apply` and
    // a failure's code to `failed` while the page exists and no newer query
    // of that part began. Neither busy nor error changes.
    template<typename T>
    void load(const QString &part, QCoro::Task<T> work, std::type_identity_t<std::function<void(T)>> apply,
              std::function<void(QString)> failed = {}, Handler special = {})
    {
        launch(loadingPart<T>(part, std::move(work), std::move(apply), std::move(failed), std::move(special)));
    }
    // The same, for a caller that awaits its end.
    template<typename T>
    QCoro::Task<void> loadingPart(const QString &part, QCoro::Task<T> work,
                                  std::type_identity_t<std::function<void(T)>> apply,
                                  std::function<void(QString)> failed = {}, Handler special = {})
    {
        return drive<T>(begin(part), std::move(work), std::move(apply), std::move(failed), Owns::Nothing,
                        std::move(special));
    }

    // Where the failure of a user action goes: to the page's error line, or
    // to the window's message bar (a page without an error line, or one
    // whose error line is its content's).
    enum class FailureTo { Error, MessageBar };

    // Runs a user action's request (toggle, delete, mark, save): its answer
    // goes to `done` while the page exists, however many queries began
    // meanwhile; a failure's code goes where `to` says, unless `special`
    // took it. Nothing is said when the page is gone.
    template<typename T>
    void act(QCoro::Task<T> work, std::type_identity_t<std::function<void(T)>> done,
             FailureTo to = FailureTo::MessageBar, Handler special = {})
    {
        launch(acting<T>(std::move(work), std::move(done), to, std::move(special)));
    }
    void act(QCoro::Task<void> work, std::function<void()> done = {}, FailureTo to = FailureTo::MessageBar,
             Handler special = {});

    // act(), for a caller that goes on after it: true when the action
    // succeeded and the page still stands, which it then does until the
    // caller's next co_await.
    //
    //     const bool removed = co_await acting(api()->del(path), {});
    //     if (removed)
    //         co_await reload();
    //
    // (Its answer goes to a local first: GCC 12 resumes a freed frame when
    // an if's condition awaits it.)
    template<typename T>
    QCoro::Task<bool> acting(QCoro::Task<T> work, std::type_identity_t<std::function<void(T)>> done,
                             FailureTo to = FailureTo::MessageBar, Handler special = {})
    {
        return actOn<T>(standing(), std::move(work), std::move(done), to, std::move(special));
    }
    QCoro::Task<bool> acting(QCoro::Task<void> work, std::function<void()> done = {},
                             FailureTo to = FailureTo::MessageBar, Handler special = {});

    // Where an action's failure goes with FailureTo::MessageBar: the
    // window's message bar installs itself (the code is shown as its
    // errorText). Without one the failure is not shown.
    using Notice = std::function<void(const QString &code)>;
    static void setNotice(Notice notice);

Q_SIGNALS:
    void busyChanged();
    void errorChanged();

private:
    // What a query's end sets on the page.
    enum class Owns { Nothing, BusyAndFailure, BusyAndError };
    static Owns ownedBy(ErrorRule rule)
    {
        return rule == ErrorRule::Kept ? Owns::BusyAndFailure : Owns::BusyAndError;
    }
    Guard start(ErrorRule rule = ErrorRule::Replaced);

    template<typename T>
    static QCoro::Task<void> drive(Guard guard, QCoro::Task<T> work, std::function<void(T)> apply,
                                   std::function<void(QString)> failed, Owns owned, Handler special = {})
    {
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            result.emplace(co_await std::move(work));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!guard)
            co_return;
        if (!result) {
            settle(guard, failure, failed, owned, special);
            co_return;
        }
        ended(guard, owned);
        if (apply)
            apply(std::move(*result));
    }
    template<typename T>
    static QCoro::Task<bool> actOn(Guard guard, QCoro::Task<T> work, std::function<void(T)> done, FailureTo to,
                                   Handler special)
    {
        Attempt<T> answer = co_await attempt(std::move(work));
        if (!guard)
            co_return false;
        if (answer.failure) {
            report(guard, answer.failure, to, special);
            co_return false;
        }
        if (done)
            done(std::move(*answer.value));
        co_return bool(guard);
    }
    static void report(const Guard &guard, std::exception_ptr failure, FailureTo to, const Handler &special);
    quint64 generationOf(const std::optional<QString> &part) const;
    static QCoro::Task<void> driveVoid(Guard guard, QCoro::Task<void> work, std::function<void()> apply,
                                       std::function<void(QString)> failed, Handler special);
    static void settle(const Guard &guard, std::exception_ptr failure, const std::function<void(QString)> &failed,
                       Owns owned, const Handler &special = {});
    // A query that succeeded ends.
    static void ended(const Guard &guard, Owns owned);

    quint64 m_generation = 0;
    QHash<QString, quint64> m_parts;
    bool m_closed = false;
    bool m_busy = false;
    QString m_error;
};
