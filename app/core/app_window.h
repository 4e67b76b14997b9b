#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The window's full-screen state and switch, through the video output
// plug-in's channel.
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
    Q_INVOKABLE void setFullscreen(bool on);
    Q_INVOKABLE void toggle() { setFullscreen(!m_fullscreen); }

    // Only desktop devices switch the window.
    static bool desktopControls;

Q_SIGNALS:
    void fullscreenChanged();

private:
    bool m_fullscreen = false;
};
