/*
 * Pushes the live player page with the zap list and the start index as its properties and waits
 * until it closes; an empty list returns without opening a page.
 */
#include "livetv/live_player_screen.h"

#include "core/nav/navigator.h"

QCoro::Task<void> LivePlayerScreen::open(const QObject *context, QList<ChannelEntry> channels, int index)
{
    Q_UNUSED(context); // one navigator; the player stands in no linked scope
    if (channels.isEmpty())
        co_return;
    const QVariantMap properties{
        {QStringLiteral("zapList"), QVariant::fromValue(ZapList{std::move(channels)})},
        {QStringLiteral("startIndex"), index},
    };
    co_await Navigator::instance()->pushUnscoped(Navigator::Page::named(QStringLiteral("livePlayer"), properties));
}
