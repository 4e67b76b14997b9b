/*
 * Fetches the screen-time status from the server and derives the warning minutes from it. The
 * timer, start(), refused() and giveExtra() all lead to refresh(), the one place that stores a new
 * status, while stop() clears it. As fetches can overlap, refresh() notes the epoch and its own
 * number before it waits and checks both afterwards.
 */
#include "core/session/screen_time.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/session/clock.h"
#include "core/net/json_body.h"

#include <QPointer>
#include <algorithm>

namespace {
constexpr qint64 warnSeconds = 300;
} // namespace

ScreenTime::ScreenTime(ApiGetter apiGetter, QObject *parent)
    : QObject(parent), m_apiGetter(std::move(apiGetter))
{
    m_timer.setSingleShot(false);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { launch(refresh()); });
}

void ScreenTime::start()
{
    if (m_polling)
        return;
    m_polling = true;
    // The flag and the epoch have to change before the launch below: refresh() returns at once
    // while not polling, and its answer must carry the new epoch.
    ++m_epoch;
    m_timer.start(interval);
    Q_EMIT changed();
    launch(refresh());
}

void ScreenTime::stop()
{
    if (!m_polling)
        return;
    m_polling = false;
    ++m_epoch;
    m_timer.stop();
    m_status.reset();
    Q_EMIT changed();
}

QCoro::Task<void> ScreenTime::refresh()
{
    const std::shared_ptr<Api> api = m_apiGetter ? m_apiGetter() : nullptr;
    if (!m_polling || !api)
        co_return;
    QPointer<ScreenTime> self(this);
    const quint64 epoch = m_epoch;
    const quint64 asked = ++m_asked;
    ScreenTimeStatus status;
    try {
        const Api::Answer answer = co_await api->get(QStringLiteral("/api/screen-time"));
        status = ScreenTimeStatus::fromJson(answer.value_or(QJsonValue()));
    } catch (const ApiException &) {
        co_return;
    } catch (const MalformedAnswer &) {
        co_return;
    } catch (const TransferFailed &) {
        co_return;
    }
    // `self` is tested first, as the poller may have been deleted during the wait. If fetches 4
    // and 5 are under way and 5 is applied first, 4 is dropped because 4 < 5.
    if (!self || !m_polling || m_epoch != epoch || asked < m_applied)
        co_return;
    m_applied = asked;
    m_status = status;
    Q_EMIT changed();
}

void ScreenTime::refused()
{
    if (m_polling)
        launch(refresh());
}

std::optional<int> ScreenTime::warnMinutes() const
{
    if (!m_status || m_status->blocked || !m_status->stopsAt)
        return std::nullopt;
    const qint64 ms = Clock::instance().now().msecsTo(*m_status->stopsAt);
    if (ms < 0 || ms > warnSeconds * 1000)
        return std::nullopt;
    const qint64 seconds = ms / 1000;
    // Adding 59 rounds up: 61 seconds give 2 minutes and 300 give 5. Less than one second left
    // gives 0, which the clamp raises to 1.
    return int(std::clamp<qint64>((seconds + 59) / 60, 1, 5));
}

QCoro::Task<void> ScreenTime::giveExtra(std::optional<int> minutes, bool bedtime, QString pin)
{
    const std::shared_ptr<Api> api = m_apiGetter ? m_apiGetter() : nullptr;
    if (!api)
        throw ApiException(0, QStringLiteral("network"));
    JsonBody body = JsonBody::object();
    if (minutes)
        body["minutes"] = *minutes;
    if (bedtime)
        body["bedtime"] = true;
    body["pin"] = pin.toStdString();
    QPointer<ScreenTime> self(this);
    co_await api->post(QStringLiteral("/api/screen-time/extra"), std::move(body));
    if (self)
        co_await refresh();
}
