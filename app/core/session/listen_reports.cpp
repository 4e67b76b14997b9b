#include "core/session/listen_player.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/session/clock.h"
#include "core/session/listen_api.h"

#include <QCoroTimer>
#include <QTimer>
#include <algorithm>

// The listen player's listening time and progress reports.

using namespace std::chrono;

namespace {

// Runs `work`, then marks it done and fires `done` at once.
QCoro::Task<void> signalWhenDone(QCoro::Task<void> work, std::shared_ptr<QTimer> done,
                                 std::shared_ptr<bool> finished)
{
    co_await work;
    *finished = true;
    done->start(0);
}

// Waits for `work` at most `wait` (it goes on past that); answers whether
// it was done by then.
QCoro::Task<bool> doneWithin(QCoro::Task<void> work, milliseconds wait)
{
    const std::shared_ptr<QTimer> done(new QTimer, [](QTimer *timer) { timer->deleteLater(); });
    done->setSingleShot(true);
    const auto finished = std::make_shared<bool>(false);
    launch(signalWhenDone(std::move(work), done, finished));
    if (!*finished) {
        done->start(wait);
        co_await qCoro(done.get()).waitForTimeout();
    }
    co_return *finished;
}

// One progress report on its way: whether it failed, and whether the
// player stopped waiting for it.
struct Delivery
{
    std::exception_ptr failure;
    bool givenUp = false;
    // Called with the answer of a report given up on: true when it was
    // delivered after all.
    std::function<void(bool delivered)> late;
};

QCoro::Task<void> deliver(QCoro::Task<void> progress, std::shared_ptr<Delivery> delivery)
{
    delivery->failure = (co_await attempt(std::move(progress))).failure;
    if (delivery->givenUp && delivery->late)
        delivery->late(!delivery->failure);
}

} // namespace

void ListenPlayer::countListened()
{
    const QDateTime now = Clock::instance().now();
    if (m_playStart) {
        const double wall = double(m_playStart->msecsTo(now)) / 1000.0;
        // A stretch counts no more than the position moved at the speed: a
        // stalled stream or a machine asleep in the middle of it heard
        // nothing.
        const double advance = std::max(0.0, position() - m_stretchFrom);
        m_listened += std::clamp(wall, 0.0, advance / m_speed);
    }
    if (m_playing) {
        m_playStart = now;
        m_stretchFrom = position();
    } else {
        m_playStart.reset();
    }
}

QCoro::Task<void> ListenPlayer::report(std::optional<bool> finished)
{
    if (!m_item)
        co_return;
    countListened();
    const QString id = m_item->id;
    const double heard = std::exchange(m_listened, 0.0) + m_unsent.take(id);
    const double length = duration();
    const double at = length > 0 ? std::clamp(position(), 0.0, length) : position();
    const quint64 round = m_round;
    const auto api = attemptNow([this] { return m_api(); });
    if (api.failure) {
        keepUnsent(id, heard, round); // no server now: the next report takes them
        co_return;
    }
    const QString device = m_deviceName ? m_deviceName() : QString();
    // Whatever becomes of the request (refused, reset, no answer, an answer
    // that never ends), the player goes on; the seconds it carried wait for
    // the next report.
    const std::weak_ptr<int> life = m_life;
    const auto delivery = std::make_shared<Delivery>();
    delivery->late = [this, life, id, heard, round](bool delivered) {
        if (!delivered || life.expired() || round != m_round || !m_unsent.contains(id))
            return;
        // Delivered after all: what still waits of its seconds is counted.
        double &left = m_unsent[id];
        left -= std::min(left, heard);
        if (left <= 0)
            m_unsent.remove(id);
    };
    const bool answered = co_await doneWithin(
        deliver(ListenApi(*api.value).progress(id, device, finished, at, heard), delivery), m_reportTimeout);
    if (life.expired())
        co_return;
    if (!answered)
        delivery->givenUp = true;
    if (!answered || delivery->failure)
        keepUnsent(id, heard, round);
}

void ListenPlayer::keepUnsent(const QString &itemId, double seconds, quint64 round)
{
    if (seconds > 0 && round == m_round)
        m_unsent[itemId] += seconds;
}

QCoro::Task<void> ListenPlayer::reportBriefly()
{
    co_await doneWithin(report(), m_reportWait);
}
