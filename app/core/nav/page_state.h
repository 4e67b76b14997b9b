#pragma once

#include "core/net/failure.h"
#include "core/nav/launch.h"
#include "core/records/linked_server.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class Api;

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

    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    QString error() const { return m_error; }
    void setError(const QString &code);

    // True while the page exists and no newer query began since the guard
    // was taken.
    class Guard
    {
    public:
        Guard() = default;
        explicit operator bool() const { return m_page && m_page->m_generation == m_generation; }
        PageState *page() const { return *this ? m_page.data() : nullptr; }

    private:
        friend class PageState;
        Guard(PageState *page, quint64 generation) : m_page(page), m_generation(generation) {}
        QPointer<PageState> m_page;
        quint64 m_generation = 0;
    };

    // Starts a new query: every guard taken before is stale from now on.
    Guard begin();
    // A guard for the query that runs now (no new query).
    Guard current();
    quint64 generation() const { return m_generation; }

    // Ends a query that failed: when it is still the newest, busy ends and
    // the failure's code becomes the error. Gives the code.
    static QString fail(const Guard &guard, std::exception_ptr failure);
    // Ends a query that succeeded: busy ends, the error is cleared.
    static void succeed(const Guard &guard);

    // Runs `work` as the newest query, busy until it ends. Its answer goes
    // to `apply` and a failure's code to `failed` (after it became the
    // error), only while it is still the newest query of an existing page.
    template<typename T>
    void load(QCoro::Task<T> work, std::function<void(T)> apply, std::function<void(QString)> failed = {})
    {
        launch(loading(std::move(work), std::move(apply), ErrorRule::Replaced, std::move(failed)));
    }
    void load(QCoro::Task<void> work, std::function<void()> apply, std::function<void(QString)> failed = {});

    // What a newest query does to the error before it fails: `Replaced`
    // clears it when the query begins and when it succeeds (the error is
    // the last query's); `Kept` leaves it (the page's error line also shows
    // an action's failure, and a reload must not hide it).
    enum class ErrorRule { Replaced, Kept };

    // load(), for a caller that awaits its end, with its error rule.
    template<typename T>
    QCoro::Task<void> loading(QCoro::Task<T> work, std::function<void(T)> apply, ErrorRule rule,
                              std::function<void(QString)> failed = {})
    {
        return drive<T>(start(rule), std::move(work), std::move(apply), std::move(failed), ownedBy(rule));
    }

    // Runs `work` beside the current query (several parts of a page that
    // load at once): its answer goes to `apply` and a failure's code to
    // `failed` while the page exists and no newer query began. Neither
    // busy nor error changes.
    template<typename T>
    void loadBeside(QCoro::Task<T> work, std::function<void(T)> apply, std::function<void(QString)> failed = {})
    {
        launch(drive<T>(current(), std::move(work), std::move(apply), std::move(failed), Owns::Nothing));
    }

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
                                   std::function<void(QString)> failed, Owns owned)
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
            settle(guard, failure, failed, owned);
            co_return;
        }
        ended(guard, owned);
        if (apply)
            apply(std::move(*result));
    }
    static QCoro::Task<void> driveVoid(Guard guard, QCoro::Task<void> work, std::function<void()> apply,
                                       std::function<void(QString)> failed);
    static void settle(const Guard &guard, std::exception_ptr failure, const std::function<void(QString)> &failed,
                       Owns owned);
    // A query that succeeded ends.
    static void ended(const Guard &guard, Owns owned);

    quint64 m_generation = 0;
    bool m_busy = false;
    QString m_error;
};
