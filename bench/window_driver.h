#pragma once

// What the benchmarks that drive a window share: the frame figures, key
// presses, a wait that keeps the event loop running, and a look-up of
// named items in the scene.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// Times of the frames that were swapped to the screen (render thread).
class FrameClock
{
public:
    explicit FrameClock(QQuickWindow *window)
    {
        m_clock.start();
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [this] {
            m_frameStart = m_clock.nsecsElapsed();
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            std::lock_guard lock(m_mutex);
            const qint64 now = m_clock.nsecsElapsed();
            if (m_recording) {
                m_times.push_back(now);
                m_costs.push_back(now - m_frameStart);
            }
        }, Qt::DirectConnection);
    }
    // Sync, render and swap of each frame (render thread), in ms, of the
    // frames swapped up to `until`.
    std::vector<double> costs(qint64 until)
    {
        std::lock_guard lock(m_mutex);
        std::vector<double> ms;
        for (size_t i = 0; i < m_costs.size() && i < m_times.size(); ++i) {
            if (m_times[i] <= until)
                ms.push_back(m_costs[i] / 1e6);
        }
        return ms;
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    void start()
    {
        std::lock_guard lock(m_mutex);
        m_times.clear();
        m_costs.clear();
        m_recording = true;
    }
    std::vector<qint64> stop()
    {
        std::lock_guard lock(m_mutex);
        m_recording = false;
        return m_times;
    }

private:
    QElapsedTimer m_clock;
    std::mutex m_mutex;
    bool m_recording = false;
    std::vector<qint64> m_times;
    std::vector<qint64> m_costs;
    std::atomic<qint64> m_frameStart{0};
};

struct Figures
{
    std::vector<double> ms;
    double at(double q)
    {
        if (ms.empty())
            return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))];
    }
    double max() { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    int above(double limit) const
    {
        return int(std::count_if(ms.begin(), ms.end(), [limit](double v) { return v > limit; }));
    }
};

// The intervals between frame times (FrameClock::stop), in ms.
inline std::vector<double> gapsMs(const std::vector<qint64> &times)
{
    std::vector<double> gaps;
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back((times[i] - times[i - 1]) / 1e6);
    return gaps;
}

inline void pressKey(QQuickWindow *window, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

// Runs the event loop for `ms`.
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or `ms` pass; whether it held.
inline bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// The item, or an object that is no item among an item's children (a page's
// state), of a class, at or below `item`.
inline QObject *findOfClass(QQuickItem *item, const char *className)
{
    if (!item)
        return nullptr;
    if (item->inherits(className))
        return item;
    for (QObject *child : item->children()) {
        if (!qobject_cast<QQuickItem *>(child) && child->inherits(className))
            return child;
    }
    for (QQuickItem *child : item->childItems()) {
        if (QObject *found = findOfClass(child, className))
            return found;
    }
    return nullptr;
}

// A figure of this process's status in kB ("VmHWM", "VmRSS"); -1 when
// unknown.
inline long statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The peak resident memory of this process, in kB; -1 when unknown.
inline long peakResidentKb()
{
    return statusKb("VmHWM");
}

// The application's root view in a window of 1440 x 900.
inline constexpr const char *appWindowQml = R"QML(
import QtQuick
import Orvelo

Window {
    width: 1440
    height: 900
    visible: true
    OrveloApp { anchors.fill: parent }
}
)QML";

// A 1920 x 1080 window whose stack shows the pages the navigator pushes,
// without transitions (the player page benchmarks).
inline constexpr const char *playerWindowQml = R"QML(
import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core

Window {
    width: 1920
    height: 1080
    visible: true
    color: "black"
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
        Component.onCompleted: Navigator.attach(stack, stack.currentItem)
        Connections {
            target: Navigator
            function onPushed(page) { stack.push(page, {}, StackView.Immediate) }
            function onPoppedTo(page) { stack.pop(page, StackView.Immediate) }
        }
    }
}
)QML";

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
