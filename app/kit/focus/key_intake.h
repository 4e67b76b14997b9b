#pragma once

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

class QKeyEvent;
class QQuickWindow;

// Where the window's keys come in (the navigator's window filter passes
// every window event through it first): it makes a held key look the same
// on every platform.
//
// Wayland and Windows send each repeat of a held key as a release and a
// key-down, both marked as repeats. X11 sends the same pair with one
// timestamp, and Qt marks it only when the key-down already waits in its
// queue as it reads the release; otherwise the pair arrives as a plain
// release and a plain key-down. Here a release followed by a key-down of
// the same key with the same timestamp is a repeat whether or not it is
// marked: the release is held back until the next event shows what it was
// (at most `releaseWait`), a key-down that repeats it goes on marked as a
// repeat and the release is dropped, so the elements see marked repeats and
// no release until the real one. A key-down that comes after its release
// was let go (a busy machine read it late) still goes on as a repeat.
//
// Only keys from a keyboard (they carry the native scan code) are held
// back; keys that the program sends itself go through as they are.
class KeyIntake : public QObject
{
    Q_OBJECT

public:
    // How long a release waits for the key-down of its pair.
    static constexpr int releaseWait = 80;
    // A key that is down repeats sooner than this (the first repeat comes
    // after some 500 to 660 ms, the next ones every 25 to 40 ms).
    static constexpr quint64 repeatWithin = 1000;

    KeyIntake();

    // Takes `event` to `window`; true when the intake took it (held back,
    // or sent on in its place).
    bool filter(QQuickWindow *window, QEvent *event);
    // Whether a release is held back (it goes on by itself within
    // `releaseWait`).
    bool holdsRelease() const { return m_release.has_value(); }

private:
    struct Release
    {
        QPointer<QQuickWindow> window;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode = 0;
        quint32 virtualKey = 0;
        quint32 nativeModifiers = 0;
        QString text;
        quint64 timestamp = 0;
    };
    // Whether the key-down `event` is the second half of a repeat: the
    // release held back or the last one let go has its key and timestamp.
    bool repeats(const QKeyEvent *event) const;
    // Whether the key-down `event` comes while its key is still down here
    // and soon enough to be its repeat.
    bool stillDown(const QKeyEvent *event) const;
    void letReleaseGo();
    void sendRepeat(QQuickWindow *window, const QKeyEvent *event);

    std::optional<Release> m_release;
    // The last release of each key let go (by scan code): its timestamp.
    QHash<quint32, quint64> m_letGo;
    // The keys that went down here and whose release has not come yet:
    // when they went down or last repeated.
    QHash<quint32, quint64> m_down;
    QTimer m_timer;
    bool m_sending = false;
};
