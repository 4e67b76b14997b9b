/*
 * Opens the player as a full page: drops the item's local watched mark, passes the options on as
 * named page properties, and waits on the navigator's push.
 */
#include "playback/player_screen.h"

#include "core/nav/navigator.h"
#include "core/nav/watched.h"

QCoro::Task<void> PlayerScreen::open(const QObject *context, QString itemId, Options options)
{
    Watched::instance().forget(itemId);
    QVariantMap properties{
        {QStringLiteral("itemId"), itemId},
        {QStringLiteral("fromStart"), options.fromStart},
        {QStringLiteral("homeVideo"), options.homeVideo},
        {QStringLiteral("party"), options.party},
        {QStringLiteral("queue"), options.queue},
    };
    co_await Navigator::instance()->push(Navigator::Page::named(QStringLiteral("player"), properties), context);
}
