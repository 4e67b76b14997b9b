#pragma once

#include "engine_context.h"
#include "message_channels.h"

#include <QLibrary>
#include <QStringList>
#include <memory>

class QGuiApplication;

namespace orvelo {

// A thin layer over QGuiApplication and Qt Quick: creates the application
// object without letting Qt read the command line, the top-level window,
// loads the application library and runs the event loop.
class Engine final : public EngineContext
{
public:
    struct WindowSpec
    {
        QString title;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // `argv[0]` names the program; the rest is handed to the application
    // untouched. Qt sees only the program name.
    Engine(int argc, char **argv);
    ~Engine() override;

    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    MessageChannels &channels() { return m_channels; }

    // Loads the library, creates the window and calls the entry point.
    // Returns 0 on success, else the exit code the program should end with
    // (1 when the library or its entry point is missing).
    int start(const QString &libraryPath, const WindowSpec &window);

    // Shows the window and runs the event loop; returns the exit code.
    int run();

    QQuickView *view() override;
    void send(const QString &channel, const QString &method, const QVariant &arguments,
              ChannelReplyHandler reply) override;

private:
    int m_qtArgc = 1;
    std::unique_ptr<char[]> m_programName;
    char *m_qtArgv[2] = {nullptr, nullptr};
    QList<QByteArray> m_appArgs;
    std::unique_ptr<QGuiApplication> m_app;
    std::unique_ptr<QQuickView> m_view;
    QLibrary m_library;
    MessageChannels m_channels;
};

} // namespace orvelo
