/*
 * Checks the method, parses the argument as a URL and gives it to the desktop if it is a web
 * address.
 */
#include "plugins/url_opener_plugin.h"

#include "engine/message_channels.h"

#include <QDesktopServices>
#include <QUrl>

namespace orvelo {

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

void registerUrlOpenerPlugin(MessageChannels &channels)
{
    channels.registerChannel(QStringLiteral("orvelo/url_opener"),
                             [](const QString &method, const QVariant &arguments, ChannelReplyHandler reply) {
                                 if (method != QLatin1String("open")) {
                                     reply(ChannelReply{{}, QStringLiteral("unknown method ") + method});
                                     return;
                                 }
                                 // Strict parsing makes malformed text an invalid URL instead of
                                 // repairing it, so it replies false.
                                 const QUrl url(arguments.toString(), QUrl::StrictMode);
                                 const bool opened = isWebAddress(url) && QDesktopServices::openUrl(url);
                                 reply(ChannelReply{opened, {}});
                             });
}

} // namespace orvelo
