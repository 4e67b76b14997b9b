#pragma once

#include "engine_context.h"

#include <QHash>

namespace orvelo {

// Named message channels between the application and the native plug-ins.
class MessageChannels
{
public:
    using Handler = std::function<void(const QString &method, const QVariant &arguments,
                                       ChannelReplyHandler reply)>;

    void registerChannel(const QString &name, Handler handler);
    void send(const QString &channel, const QString &method, const QVariant &arguments,
              ChannelReplyHandler reply) const;

private:
    QHash<QString, Handler> m_handlers;
};

} // namespace orvelo
