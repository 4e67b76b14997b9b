#include "main/app_main.h"

#include "core/app_window.h"
#include "core/channel_secure_store.h"
#include "core/engine_link.h"
#include "core/launch.h"
#include "core/prefs.h"
#include "core/session.h"
#include "engine/engine_context.h"
#include "main/fonts.h"

#include <QGuiApplication>
#include <QHostInfo>
#include <QQmlEngine>
#include <QQuickView>
#include <clocale>

extern void qml_register_types_Orvelo_Core();
extern void qml_register_types_Orvelo_Kit();
extern void qml_register_types_Orvelo();

void registerOrveloQml(QQmlEngine *engine)
{
    static const bool registered = [] {
        qml_register_types_Orvelo_Core();
        qml_register_types_Orvelo_Kit();
        qml_register_types_Orvelo();
        return true;
    }();
    Q_UNUSED(registered);
    engine->addImportPath(QStringLiteral("qrc:/"));
}

int orveloMain(orvelo::EngineContext *context, const QStringList &arguments)
{
    Q_UNUSED(arguments);
    setEngineContext(context);
    auto *app = QCoreApplication::instance();

    // The player library needs the C numeric locale; Qt set the locale from
    // the environment when the application object was made.
    std::setlocale(LC_NUMERIC, "C");
    loadBundledFonts();

    AppWindow::desktopControls = true;
    const DeviceProfile device{QHostInfo::localHostName(), QStringLiteral("Linux"),
                               QStringLiteral(ORVELO_VERSION)};
    auto *prefs = new Prefs(app);
    auto *secure = new ChannelSecureStore;
    QObject::connect(app, &QObject::destroyed, [secure] { delete secure; });
    auto *session = new Session(device, prefs, secure, app);
    Session::setInstance(session);

    QQuickView *view = context->view();
    registerOrveloQml(view->engine());
    view->setSource(QUrl(QStringLiteral("qrc:/Orvelo/OrveloApp.qml")));
    if (view->status() == QQuickView::Error)
        return 1;

    launch(session->start());
    return 0;
}
