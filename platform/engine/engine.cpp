#include "engine.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>
#include <cstring>

namespace orvelo {

Engine::Engine(int argc, char **argv)
{
    const char *name = argc > 0 && argv[0] ? argv[0] : "orvelo";
    const size_t length = std::strlen(name);
    m_programName = std::make_unique<char[]>(length + 1);
    std::memcpy(m_programName.get(), name, length + 1);
    m_qtArgv[0] = m_programName.get();
    for (int i = 1; i < argc; ++i)
        m_appArgs.append(QByteArray(argv[i]));

    // The video view renders through OpenGL; the offscreen platform used by
    // tests has none and keeps Qt Quick's software path.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.startsWith("offscreen") && !platform.startsWith("minimal"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    QGuiApplication::setApplicationName(QStringLiteral("orvelo"));
    
    m_app = std::make_unique<QGuiApplication>(m_qtArgc, m_qtArgv);
}

Engine::~Engine()
{
    // The window and its QML engine go before the library that holds their
    // types; the library itself stays mapped until the process ends, as
    // static destructors of Qt may still reach into it.
    m_view.reset();
    m_app.reset();
}

int Engine::start(const QString &libraryPath, const WindowSpec &window)
{
    if (!QFileInfo::exists(libraryPath)) {
        std::fprintf(stderr, "orvelo: application library not found: %s\n",
                     qPrintable(QDir::toNativeSeparators(libraryPath)));
        return 1;
    }
    m_library.setFileName(libraryPath);
    if (!m_library.load()) {
        std::fprintf(stderr, "orvelo: cannot load %s: %s\n", qPrintable(libraryPath),
                     qPrintable(m_library.errorString()));
        return 1;
    }
    auto entry = reinterpret_cast<OrveloAppMain *>(m_library.resolve(ORVELO_APP_ENTRY_SYMBOL));
    if (!entry) {
        std::fprintf(stderr, "orvelo: %s has no entry point\n", qPrintable(libraryPath));
        return 1;
    }

    m_view = std::make_unique<QQuickView>();
    m_view->setTitle(window.title);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setGeometry(window.x, window.y, window.width, window.height);
    m_view->setColor(Qt::black);
    QObject::connect(m_view->engine(), &QQmlEngine::quit, m_app.get(), &QGuiApplication::quit);

    std::vector<char *> args;
    args.reserve(m_appArgs.size() + 1);
    for (QByteArray &arg : m_appArgs)
        args.push_back(arg.data());
    args.push_back(nullptr);
    return entry(this, int(m_appArgs.size()), args.data());
}

int Engine::run()
{
    m_view->show();
    return m_app->exec();
}

QQuickView *Engine::view()
{
    return m_view.get();
}

void Engine::send(const QString &channel, const QString &method, const QVariant &arguments,
                  ChannelReplyHandler reply)
{
    m_channels.send(channel, method, arguments, std::move(reply));
}

} // namespace orvelo
