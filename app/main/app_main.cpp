#include "main/app_main.h"

#include "core/style/app_window.h"
#include "core/session/channel_secure_store.h"
#include "core/style/device_codecs.h"
#include "core/style/device_profile.h"
#include "core/session/engine_link.h"
#include "core/artwork/image_provider.h"
#include "kit/brand_images.h"
#include "core/nav/launch.h"
#include "core/session/prefs.h"
#include "shell/itemmenu/item_menu.h"
#include "core/session/session.h"
#include "core/style/theme_text.h"
#include "engine/engine_context.h"
#include "main/app_pages.h"
#include "main/fonts.h"
#include "core/memory/heap_tuning.h"
#include "playback/engine/audio_opener.h"
#include "playback/engine/mpv/mpv_library.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickStyle>
#include <QTimer>
#include <memory>
#include <utility>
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
    registerAppPages();
    installItemMenu();
    engine->addImportPath(QStringLiteral("qrc:/"));
    ImageProvider::install(engine);
    BrandImages::install(engine);
}

int orveloMain(orvelo::EngineContext *context, const QStringList &arguments)
{
    Q_UNUSED(arguments);
    tuneHeap();
    setEngineContext(context);
    auto *app = QCoreApplication::instance();

    // The player library needs the C numeric locale; Qt set the locale from
    // the environment when the application object was made.
    std::setlocale(LC_NUMERIC, "C");
    loadBundledFonts();

    // The palettes; without a readable theme file the built-in palette
    // stands everywhere.
    Palettes palettes;
    try {
        palettes = Palettes::load();
    } catch (const PaletteError &e) {
        qWarning("Palettes: %s", e.what());
    }
    const DeviceProfile device = DeviceProfile::detect();
    DeviceCodecs::load();

    auto *prefs = new Prefs(app);
    auto *secure = new ChannelSecureStore;
    QObject::connect(app, &QObject::destroyed, [secure] { delete secure; });
    auto *session = new Session(device, prefs, secure, app);
    session->setPalettes(std::move(palettes));
    Session::setInstance(session);
    // The music and listen players play through audio-only engines, each
    // made at its player's first open.
    AudioOpener::install(*session);
    AppWindow::desktopControls = true;

    // The app theme: Material as the base of the toolkit's controls, the
    // theme's font family as the default.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QFont font = QGuiApplication::font();
    font.setFamily(ThemeText::family());
    QGuiApplication::setFont(font);

    QQuickView *view = context->view();
    registerOrveloQml(view->engine());
    // The first frame shows the logo on the palette's page colour; the
    // application's QML loads once that frame is out.
    view->setColor(session->palette().ink);
    view->setSource(QUrl(QStringLiteral("qrc:/Orvelo/RootView.qml")));
    if (view->status() == QQuickView::Error)
        return 1;

    // The player library opens on a worker thread once the shell's first
    // frame is out: nothing plays before the shell stands, and the screens
    // before it (server, sign-in, profiles) stay light. A player opened
    // before then opens it itself.
    const auto shellWait = std::make_shared<QMetaObject::Connection>();
    *shellWait = QObject::connect(session, &Session::changed, view, [session, view, shellWait] {
        if (session->stage() != Stage::Ready)
            return;
        QObject::disconnect(*shellWait);
        MpvLibrary::preloadAfterFirstFrame(view);
    });

    // Once the first frame is handed to the render thread, the application
    // loads behind the logo while that frame is drawn, and shows its own
    // splash (the stage is starting). When the frame is out, the start-up
    // decision runs, which may choose a screen at once. Both run after half
    // a second when the window is not drawn (started minimised).
    const auto opened = std::make_shared<bool>(false);
    const auto open = [view, opened] {
        if (!std::exchange(*opened, true))
            QMetaObject::invokeMethod(view->rootObject(), "open");
    };
    const auto started = std::make_shared<bool>(false);
    const auto start = [session, open, started] {
        open();
        if (!std::exchange(*started, true))
            launch(session->start());
    };
    QObject::connect(view, &QQuickWindow::afterSynchronizing, session, open,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QObject::connect(view, &QQuickWindow::frameSwapped, session, start,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(500, session, start);
    return 0;
}
