/*
 * Holds one process-wide full-screen flag that QML reads, and passes requests on to the video
 * output channel. setFullscreen updates the flag first and launches the call without waiting, so
 * the flag tells what was asked for, not what the window reported.
 */
#include "core/app_window.h"

#include "core/engine_link.h"
#include "core/launch.h"

#include <QJSEngine>
#include <cstdio>

bool AppWindow::desktopControls = false;

AppWindow &AppWindow::instance()
{
    static AppWindow window;
    return window;
}

AppWindow *AppWindow::create(QQmlEngine *, QJSEngine *)
{
    // The object is a function-local static, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

namespace {
QCoro::Task<void> switchWindow(bool on)
{
    const auto reply = co_await callChannel(QString::fromLatin1(channels::videoOutput),
                                            on ? QStringLiteral("Utils.EnterNativeFullscreen")
                                               : QStringLiteral("Utils.ExitNativeFullscreen"),
                                            QVariant());
    if (!reply.ok())
        std::fprintf(stderr, "Full screen: %s\n", qPrintable(reply.error));
}
} // namespace

void AppWindow::setFullscreen(bool on)
{
    if (!desktopControls)
        return;
    if (m_fullscreen != on) {
        m_fullscreen = on;
        Q_EMIT fullscreenChanged();
    }
    launch(switchWindow(on));
}
