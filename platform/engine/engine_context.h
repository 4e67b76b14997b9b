#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QQuickView;

namespace orvelo {

// The answer of a native plug-in to one message: a value, or an error text.
struct ChannelReply
{
    QVariant value;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

using ChannelReplyHandler = std::function<void(const ChannelReply &)>;

// What the application library sees of the engine that runs it. The engine
// hands a pointer to its entry point; the pointer stays valid until the
// event loop ends.
class EngineContext
{
public:
    virtual ~EngineContext() = default;

    // The top-level window, already titled and sized, not yet shown.
    virtual QQuickView *view() = 0;

    // Sends a method call to the native plug-in registered under `channel`.
    // The reply arrives on the GUI thread, possibly before this returns;
    // an unknown channel replies with an error.
    virtual void send(const QString &channel, const QString &method, const QVariant &arguments,
                      ChannelReplyHandler reply) = 0;
};

} // namespace orvelo

// The entry point every application library exports. `argc`/`argv` are the
// command-line arguments after the program name, as UTF-8. A non-zero result
// ends the program with that code before the window is shown.
extern "C" using OrveloAppMain = int(orvelo::EngineContext *context, int argc, char **argv);
#define ORVELO_APP_ENTRY_SYMBOL "orvelo_app_main"
