#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The window's full-screen state and switch, through the native full-screen
// layer of the video output plug-in's channel. One per process.
//
// C++: co_await AppWindow::instance().setFullscreen(true);
// QML: AppWindow.fullscreen, AppWindow.toggle(), AppWindow.requestFullscreen(on)
class AppWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY fullscreenChanged)

public:
    static AppWindow &instance();
    static AppWindow *create(QQmlEngine *, QJSEngine *);

    bool fullscreen() const { return m_fullscreen; }
    // Asks the window for the state; completes once the plug-in answered.
    // The same state does nothing. The state takes the wanted value at once
    // and keeps it when the switch fails (only a diagnostic line tells).
    QCoro::Task<void> setFullscreen(bool on);
    // The opposite of the current state, without waiting.
    Q_INVOKABLE void toggle();
    // setFullscreen without waiting, for QML.
    Q_INVOKABLE void requestFullscreen(bool on);

    // Only desktop devices switch the window (start-up marks this one).
    static bool desktopControls;

Q_SIGNALS:
    void fullscreenChanged();

private:
    // Private: QML would otherwise make its own instance and ignore create().
    AppWindow() = default;
    bool m_fullscreen = false;
};
