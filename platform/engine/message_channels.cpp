/*
 * Keeps one handler per channel name, a later registration replacing an earlier one, and passes a
 * call straight to it.
 */
#include "message_channels.h"

namespace orvelo {

void MessageChannels::registerChannel(const QString &name, Handler handler)
{
    m_handlers.insert(name, std::move(handler));
}

void MessageChannels::send(const QString &channel, const QString &method,
                           const QVariant &arguments, ChannelReplyHandler reply) const
{
    const auto it = m_handlers.constFind(channel);
    if (it == m_handlers.constEnd()) {
        if (reply)
            reply(ChannelReply{{}, QStringLiteral("No plug-in answers on channel %1").arg(channel)});
        return;
    }
    // Handlers get a callable reply even when the caller gave none, so they can call it without a
    // test.
    it.value()(method, arguments, reply ? std::move(reply) : [](const ChannelReply &) {});
}

} // namespace orvelo
