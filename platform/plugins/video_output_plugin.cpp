#include "plugins/video_output_plugin.h"

#include "engine/message_channels.h"

#include <QWindow>

namespace orvelo {

void registerVideoOutputPlugin(MessageChannels &channels, std::function<QWindow *()> window)
{
    channels.registerChannel(
        QStringLiteral("orvelo/video_output"),
        [window](const QString &method, const QVariant &, ChannelReplyHandler reply) {
            QWindow *w = window ? window() : nullptr;
            if (!w) {
                reply(ChannelReply{{}, QStringLiteral("no window")});
                return;
            }
            if (method == QLatin1String("Utils.EnterNativeFullscreen")) {
                w->showFullScreen();
                reply(ChannelReply{});
            } else if (method == QLatin1String("Utils.ExitNativeFullscreen")) {
                w->showNormal();
                reply(ChannelReply{});
            } else {
                reply(ChannelReply{{}, QStringLiteral("unknown method %1").arg(method)});
            }
        });
}

} // namespace orvelo
