// The host program: starts the UI engine with the application library that
// stands in data/ beside it, registers the native plug-ins and runs the
// event loop until the window closes. Game controllers reach the window
// as keys from the first frame on.
#include "engine/engine.h"
#include "gamepad/gamepad_input.h"
#include "plugins/plugins.h"

#include <QCoreApplication>
#include <QQuickView>

int main(int argc, char **argv)
{
    orvelo::Engine engine(argc, argv);
    orvelo::registerNativePlugins(engine);

    const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/data/app.so");
    const orvelo::Engine::WindowSpec window{QStringLiteral("Orvelo"), 10, 10, 1440, 900};
    if (const int code = engine.start(library, window))
        return code;
    // Game controllers once the first frame is out: opening SDL is not
    // part of the start.
    orvelo::GamepadInput gamepad([&engine]() -> QWindow * { return engine.view(); });
    QObject::connect(engine.view(), &QQuickWindow::frameSwapped, &gamepad, [&gamepad] { gamepad.start(); },
                     static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    return engine.run();
}
