/*
 * Keeps one full-screen flag for the process and passes each change to the native window over the
 * video output channel. toggle() and requestFullscreen() both go through setFullscreen(), which
 * does nothing unless desktopControls was set beforehand.
 */
#include "core/style/app_window.h"

#include "core/nav/qml_singleton.h"

#include "core/session/engine_link.h"
#include "core/nav/launch.h"

#include <QPointer>
#include <QtDebug>

bool AppWindow::desktopControls = false;

AppWindow &AppWindow::instance()
{
    static AppWindow *window = new AppWindow; // lives as long as the process
    return *window;
}

AppWindow *AppWindow::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

QCoro::Task<void> AppWindow::setFullscreen(bool on)
{
    if (!desktopControls || m_fullscreen == on)
        co_return;
    // Changed before the await, so a call arriving during the wait compares with the wanted state,
    // not the old one.
    m_fullscreen = on;
    Q_EMIT fullscreenChanged();
    const QString channel = QString::fromLatin1(channels::videoOutput);
    const QString method = on ? QStringLiteral("Utils.EnterNativeFullscreen")
                              : QStringLiteral("Utils.ExitNativeFullscreen");
    const orvelo::ChannelReply reply = co_await callChannel(channel, method, QVariant());
    if (!reply.ok())
        qDebug("Full screen: %s", qPrintable(reply.error));
}

void AppWindow::toggle()
{
    launch(setFullscreen(!m_fullscreen));
}

void AppWindow::requestFullscreen(bool on)
{
    launch(setFullscreen(on));
}
