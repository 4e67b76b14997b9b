/*
 * Tells a tap from a hold by racing the OK key's release against a timer. A fresh key-down sets
 * `m_okDown` and starts the timer in use; a release that comes first stops that timer and emits
 * `tap`, while a timer that fires first clears the flag, so the later release finds nothing to
 * tap. The timer is either the object's own or one set from outside, and both report through the
 * same `fired` signal.
 */
#include "kit/focus/hold_tap.h"

#include "kit/focus/remote_keys.h"

SystemHoldTimer::SystemHoldTimer(QObject *parent) : HoldTimer(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HoldTimer::fired);
}

void SystemHoldTimer::start(int ms)
{
    m_timer.start(ms);
}

void SystemHoldTimer::stop()
{
    m_timer.stop();
}

void ManualHoldTimer::start(int ms)
{
    m_remaining = qMax(0, ms);
    m_active = true;
    Q_EMIT activeChanged();
}

void ManualHoldTimer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    Q_EMIT activeChanged();
}

void ManualHoldTimer::advance(int ms)
{
    if (!m_active)
        return;
    // After `start(550)`, `advance(300)` leaves 250 and a second `advance(300)` reaches -50, which
    // fires.
    m_remaining -= qMax(0, ms);
    if (m_remaining > 0) {
        Q_EMIT activeChanged();
        return;
    }
    // Cleared before `fired` goes out, so a handler that starts the timer again keeps its new run.
    m_active = false;
    Q_EMIT activeChanged();
    Q_EMIT fired();
}

HoldTap::HoldTap(QObject *parent) : QObject(parent)
{
    connectTimer(&m_ownTimer);
}

HoldTap::~HoldTap()
{
    // A hold that is running dies with the element.
    if (HoldTimer *t = timer())
        t->stop();
}

void HoldTap::setHasMenu(bool hasMenu)
{
    if (m_hasMenu == hasMenu)
        return;
    m_hasMenu = hasMenu;
    // Without a menu `keyReleased` returns early, so a key still down would otherwise leave
    // `m_okDown` set.
    if (!hasMenu)
        cancel();
    Q_EMIT hasMenuChanged();
}

void HoldTap::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

void HoldTap::setHoldInterval(int ms)
{
    if (m_holdInterval == ms)
        return;
    m_holdInterval = ms;
    Q_EMIT holdIntervalChanged();
}

HoldTimer *HoldTap::timer() const
{
    return m_timer ? m_timer.data() : const_cast<SystemHoldTimer *>(&m_ownTimer);
}

void HoldTap::setTimer(HoldTimer *timer)
{
    // The own timer is stored as null, so the disconnect below never cuts the connection made in
    // the constructor.
    if (timer == &m_ownTimer)
        timer = nullptr;
    if (m_timer == timer)
        return;
    // Must come before `m_timer` changes, since `cancel` stops whatever `timer()` returns.
    cancel();
    if (m_timer)
        disconnect(m_timer, nullptr, this, nullptr);
    m_timer = timer;
    if (timer)
        connectTimer(timer);
    Q_EMIT timerChanged();
}

void HoldTap::connectTimer(HoldTimer *timer)
{
    connect(timer, &HoldTimer::fired, this, [this, timer] {
        // Only the timer in use counts.
        if (timer == this->timer())
            onHoldFired();
    });
}

bool HoldTap::keyPressed(int key, bool autoRepeat)
{
    if (!m_hasMenu)
        return false;
    if (RemoteKeys::isMenuKey(key)) {
        if (!autoRepeat)
            Q_EMIT menu();
        return true;
    }
    if (!RemoteKeys::isOkKey(key))
        return false;
    if (autoRepeat)
        return true;
    setOkDown(true);
    timer()->start(m_holdInterval);
    return true;
}

bool HoldTap::keyReleased(int key, bool autoRepeat)
{
    if (!m_hasMenu)
        return false;
    if (RemoteKeys::isMenuKey(key))
        return true;
    if (!RemoteKeys::isOkKey(key))
        return false;
    // Some platforms send a release before every repeat: that is part of
    // the repeat, not the end of the press.
    if (autoRepeat)
        return true;
    timer()->stop();
    // Read before it is cleared: false after a hold that fired or a `cancel`, so neither is
    // followed by a tap.
    const bool tapped = m_okDown;
    setOkDown(false);
    if (tapped)
        Q_EMIT tap();
    return true;
}

void HoldTap::cancel()
{
    timer()->stop();
    setOkDown(false);
}

void HoldTap::setOkDown(bool down)
{
    if (m_okDown == down)
        return;
    m_okDown = down;
    Q_EMIT okDownChanged();
}

void HoldTap::onHoldFired()
{
    setOkDown(false);
    if (m_shown && m_hasMenu)
        Q_EMIT menu();
}
