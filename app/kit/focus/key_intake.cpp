#include "kit/focus/key_intake.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

#include <utility>

namespace {

bool fromKeyboard(const QKeyEvent *event) { return event->nativeScanCode() != 0 && !event->isAutoRepeat(); }

} // namespace

KeyIntake::KeyIntake()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(releaseWait);
    connect(&m_timer, &QTimer::timeout, this, &KeyIntake::letReleaseGo);
}

bool KeyIntake::filter(QQuickWindow *window, QEvent *event)
{
    if (m_sending)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Comes before the key-down it announces, and on X11 also before a
        // release that Qt has read but not yet sent: a key-down of a key
        // that is still down repeats it. Taking the override keeps the
        // window's shortcuts from acting on the repeat; the key-down
        // follows and is told apart below.
        auto *key = static_cast<QKeyEvent *>(event);
        if (!fromKeyboard(key))
            return false;
        if (!repeats(key) && !stillDown(key)) {
            // A new press: its key is down from now on, also when a
            // shortcut takes it and no key-down follows.
            m_down.insert(key->nativeScanCode(), key->timestamp());
            return false;
        }
        key->accept();
        return true;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        letReleaseGo();
        if (!fromKeyboard(key))
            return false;
        m_down.remove(key->nativeScanCode());
        m_release = Release{window,          key->key(),        key->modifiers(), key->nativeScanCode(),
                            key->nativeVirtualKey(), key->nativeModifiers(), key->text(),      key->timestamp()};
        m_timer.start();
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (fromKeyboard(key) && repeats(key)) {
            if (m_release && m_release->scanCode == key->nativeScanCode()) {
                m_timer.stop();
                m_release.reset();
            }
            letReleaseGo();
            m_down.insert(key->nativeScanCode(), key->timestamp());
            sendRepeat(window, key);
            return true;
        }
        letReleaseGo();
        if (key->nativeScanCode() != 0 && (fromKeyboard(key) || m_down.contains(key->nativeScanCode())))
            m_down.insert(key->nativeScanCode(), key->timestamp());
        return false;
    }
    case QEvent::WindowDeactivate:
        // The keys that are down now are released elsewhere.
        letReleaseGo();
        m_down.clear();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        letReleaseGo();
        return false;
    default:
        return false;
    }
}

bool KeyIntake::repeats(const QKeyEvent *event) const
{
    if (m_release && m_release->key == event->key() && m_release->scanCode == event->nativeScanCode())
        return m_release->timestamp == event->timestamp();
    const auto letGo = m_letGo.constFind(event->nativeScanCode());
    return letGo != m_letGo.cend() && *letGo == event->timestamp();
}

bool KeyIntake::stillDown(const QKeyEvent *event) const
{
    const auto down = m_down.constFind(event->nativeScanCode());
    return down != m_down.cend() && event->timestamp() >= *down && event->timestamp() - *down < repeatWithin;
}

void KeyIntake::letReleaseGo()
{
    m_timer.stop();
    if (!m_release)
        return;
    const Release release = *std::exchange(m_release, std::nullopt);
    m_letGo.insert(release.scanCode, release.timestamp);
    if (!release.window)
        return;
    QKeyEvent event(QEvent::KeyRelease, release.key, release.modifiers, release.scanCode, release.virtualKey,
                    release.nativeModifiers, release.text);
    event.setTimestamp(release.timestamp);
    const bool sending = std::exchange(m_sending, true);
    QCoreApplication::sendEvent(release.window, &event);
    m_sending = sending;
}

void KeyIntake::sendRepeat(QQuickWindow *window, const QKeyEvent *event)
{
    QKeyEvent repeat(QEvent::KeyPress, event->key(), event->modifiers(), event->nativeScanCode(),
                     event->nativeVirtualKey(), event->nativeModifiers(), event->text(), true, event->count());
    repeat.setTimestamp(event->timestamp());
    const bool sending = std::exchange(m_sending, true);
    QCoreApplication::sendEvent(window, &repeat);
    m_sending = sending;
}
