#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// A one-shot timer behind an interface, so tests can drive the hold of an
// OK key without waiting for it.
class HoldTimer : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QObject::QObject;

    virtual void start(int ms) = 0; // restarts a running timer
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void fired();
};

// The real timer.
class SystemHoldTimer : public HoldTimer
{
    Q_OBJECT

public:
    explicit SystemHoldTimer(QObject *parent = nullptr);
    void start(int ms) override;
    void stop() override;
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// A timer for tests that moves only when told.
class ManualHoldTimer : public HoldTimer
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(int remaining READ remaining NOTIFY activeChanged)

public:
    using HoldTimer::HoldTimer;
    void start(int ms) override;
    void stop() override;
    bool isActive() const override { return m_active; }
    int remaining() const { return m_active ? m_remaining : 0; }
    // Lets `ms` milliseconds pass; fires once when the interval is reached.
    Q_INVOKABLE void advance(int ms);

Q_SIGNALS:
    void activeChanged();

private:
    bool m_active = false;
    int m_remaining = 0;
};

// The OK-key and menu-key logic of an element that has a menu: a short
// press of an OK key taps on release, a press held for `holdInterval`
// opens the menu once and its release does nothing, a repeat does nothing,
// a second key-down restarts the hold; a menu key opens the menu on
// key-down. Without a menu it handles no key at all, so the OK keys reach
// the window's activation and the menu keys do nothing.
//
// The owner feeds it its key events and marks the events it reports as
// handled; every OK-key and menu-key event of an element with a menu is
// handled, so none reaches the window's activation.
class HoldTap : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasMenu READ hasMenu WRITE setHasMenu NOTIFY hasMenuChanged)
    // While false (the element left the window or is hidden), a hold that
    // runs out opens nothing.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(int holdInterval READ holdInterval WRITE setHoldInterval NOTIFY holdIntervalChanged)
    Q_PROPERTY(bool okDown READ okDown NOTIFY okDownChanged)
    // The timer in use; null restores the real one. Not owned.
    Q_PROPERTY(HoldTimer *timer READ timer WRITE setTimer NOTIFY timerChanged)

public:
    static constexpr int defaultHoldInterval = 550;

    explicit HoldTap(QObject *parent = nullptr);
    ~HoldTap() override;

    bool hasMenu() const { return m_hasMenu; }
    void setHasMenu(bool hasMenu);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    int holdInterval() const { return m_holdInterval; }
    void setHoldInterval(int ms);
    bool okDown() const { return m_okDown; }
    HoldTimer *timer() const;
    void setTimer(HoldTimer *timer);

    // Each returns whether the event is handled.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat);
    Q_INVOKABLE bool keyReleased(int key, bool autoRepeat);
    // Forgets a key that is down and stops the hold.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void tap();
    void menu();
    void hasMenuChanged();
    void shownChanged();
    void holdIntervalChanged();
    void okDownChanged();
    void timerChanged();

private:
    void setOkDown(bool down);
    void onHoldFired();
    void connectTimer(HoldTimer *timer);

    bool m_hasMenu = false;
    bool m_shown = true;
    int m_holdInterval = defaultHoldInterval;
    bool m_okDown = false;
    SystemHoldTimer m_ownTimer;
    QPointer<HoldTimer> m_timer;
};
