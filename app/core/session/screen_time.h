#pragma once

#include "core/records/screen_time_status.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Api;

// The screen-time poller: while polling it fetches the current profile's
// status at once and then every `interval`, and at once whenever the server
// refuses a request for screen time (refused()). It keeps the last status
// it read; a failed fetch keeps it too. Stopping drops it.
//
// Fetches overlap (the timer, a refusal, the one after extra time): every
// fetch takes a number when it is asked for, and its answer is applied only
// when no later fetch has been applied yet and polling has not been
// switched off (or off and on again) since it was asked for. So a stopped
// poller holds no status, a restarted one only answers asked for after its
// start, and an older answer never overwrites a newer one.
//
// `changed` is emitted for every applied answer (the gate compares what it
// needs itself: the minutes left move with the clock even while the status
// stays the same) and when polling switches.
class ScreenTime : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool polling READ polling NOTIFY changed)

public:
    // The session's current Api, or none.
    using ApiGetter = std::function<std::shared_ptr<Api>()>;

    explicit ScreenTime(ApiGetter apiGetter, QObject *parent = nullptr);

    // How often the status is fetched while polling; tests shorten it.
    std::chrono::milliseconds interval = std::chrono::seconds(60);

    bool polling() const { return m_polling; }
    const std::optional<ScreenTimeStatus> &status() const { return m_status; }
    bool blocked() const { return m_status && m_status->blocked; }

    // Switches polling on: the timer starts and one fetch runs at once.
    // Nothing when polling already (the timer is not restarted).
    void start();
    // Switches polling off and drops the status.
    void stop();
    // Fetches the status once; nothing while stopped or without an Api. A
    // refused or unreadable answer keeps the status.
    QCoro::Task<void> refresh();
    // The server refused a request for screen time: fetch at once while
    // polling.
    void refused();

    // The whole minutes left before the stop, rounded up, 1 to 5; none
    // without a status, while blocked, without a stop time, and when the
    // stop is past or more than 5 minutes ahead.
    std::optional<int> warnMinutes() const;

    // Asks for extra time with the main profile's PIN: `minutes` more, or
    // (with `bedtime`) no bedtime tonight; then fetches the status. Fails
    // with ApiException when refused (no fetch then), "network" without an
    // Api.
    QCoro::Task<void> giveExtra(std::optional<int> minutes, bool bedtime, QString pin);

Q_SIGNALS:
    void changed();

private:
    ApiGetter m_apiGetter;
    QTimer m_timer;
    bool m_polling = false;
    std::optional<ScreenTimeStatus> m_status;
    // Moves on at every start and stop: answers asked for before are stale.
    quint64 m_epoch = 0;
    // The number of the last fetch asked for, and of the last one applied.
    quint64 m_asked = 0;
    quint64 m_applied = 0;
};
