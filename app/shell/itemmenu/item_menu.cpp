/*
 * Builds the menu of a media card and carries out the chosen entry. The opener set by
 * installItemMenu() launches showItemMenu(), which gets the fitting actions from itemActions(),
 * shows them in a sheet and passes the choice to runItemAction(). There the two navigation actions
 * open an item, while the others send a request and report the outcome in the message bar; marking
 * a season asks for confirmation first. The sheet answers with a position, so labels and icons
 * must keep the order of the action list.
 */
#include "shell/itemmenu/item_menu.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "kit/error_text.h"
#include "kit/media/tile_menu.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "library/open_item.h"
#include "core/net/json_body.h"

#include <QPointer>
#include <QQuickItem>

namespace {

// Expects the type in lower case; the callers convert it first.
bool isShowOrSeason(const QString &type)
{
    return type == QLatin1String("show") || type == QLatin1String("season");
}

// The message bar's text for a successful action.
QString doneText(const L &l, ItemAction action)
{
    switch (action) {
    case ItemAction::Watched:
        return l.text(QStringLiteral("markedWatched"));
    case ItemAction::Unwatched:
        return l.text(QStringLiteral("markedUnwatched"));
    case ItemAction::Watchlist:
        return l.text(QStringLiteral("addedToWatchlist"));
    case ItemAction::HideContinue:
        return l.text(QStringLiteral("removedFromContinue"));
    // Opening an item needs no message, and runItemAction() returns for these two before it asks
    // for one.
    case ItemAction::Details:
    case ItemAction::GoToShow:
        break;
    }
    return {};
}

QCoro::Task<void> sendAction(std::shared_ptr<Api> api, QString id, ItemAction action)
{
    switch (action) {
    case ItemAction::Watched:
    case ItemAction::Unwatched:
        // Both marks share one call; the flag is true only for Watched.
        co_await Watched::instance().set(api, id, action == ItemAction::Watched);
        break;
    case ItemAction::Watchlist:
        co_await api->put(QStringLiteral("/api/watchlist/") + Api::segment(id), JsonBody::object());
        break;
    case ItemAction::HideContinue:
        co_await Watched::instance().hideFromContinue(api, id);
        break;
    case ItemAction::Details:
    case ItemAction::GoToShow:
        break;
    }
}

// The card of the series of an episode or season.
MediaCard showCard(const MediaCard &card)
{
    MediaCard show;
    // The menu offers GoToShow only for a card with a showId, so the empty id is just a fallback.
    show.id = card.showId.value_or(QString());
    show.type = QStringLiteral("Show");
    show.title = card.showTitle.value_or(QString());
    show.backdrop = card.backdrop;
    return show;
}

// A season's name for the question: its title, else "Season <n>".
QString seasonName(const L &l, const MediaCard &card)
{
    if (!card.title.isEmpty())
        return card.title;
    // Without a season number an empty text is filled in, and trimmed() removes the blank that
    // this can leave at the end.
    return l.text(QStringLiteral("seasonNumber"))
        .arg(card.season ? QString::number(*card.season) : QString())
        .trimmed();
}

} // namespace

QList<ItemAction> itemActions(const MediaCard &card, bool linked, bool resumable, bool details)
{
    const QString type = card.type.toLower();
    const Watched &watched = Watched::instance();
    const bool isWatched = watched.watched(card);
    const bool seasonOrEpisode = type == QLatin1String("season") || type == QLatin1String("episode");
    QList<ItemAction> actions;
    // Watched and Unwatched do not exclude each other: a film stopped half way gets both, an
    // untouched one that is not resumable only Watched. Shows and seasons get Unwatched whatever
    // their own mark says.
    if (!isWatched)
        actions.append(ItemAction::Watched);
    if (isWatched || watched.progress(card) > 0 || resumable || isShowOrSeason(type))
        actions.append(ItemAction::Unwatched);
    if (details)
        actions.append(ItemAction::Details);
    // Only seasons and episodes with a known series lead to it. The same two types are left out of
    // the watchlist entry below, as is any card when linked is set.
    if (card.showId && seasonOrEpisode)
        actions.append(ItemAction::GoToShow);
    if (!linked && !seasonOrEpisode)
        actions.append(ItemAction::Watchlist);
    if (watched.canHide(card))
        actions.append(ItemAction::HideContinue);
    return actions;
}

QString itemActionLabel(const L &l, const MediaCard &card, ItemAction action)
{
    const QString type = card.type.toLower();
    switch (action) {
    case ItemAction::Watched:
        return isShowOrSeason(type) ? l.text(QStringLiteral("markAllWatched")) : l.text(QStringLiteral("markWatched"));
    case ItemAction::Unwatched:
        return isShowOrSeason(type) ? l.text(QStringLiteral("markAllUnwatched"))
                                    : l.text(QStringLiteral("markUnwatched"));
    case ItemAction::Details:
        // Types other than movie and show, such as an episode, get the general label.
        if (type == QLatin1String("movie"))
            return l.text(QStringLiteral("goToMovie"));
        if (type == QLatin1String("show"))
            return l.text(QStringLiteral("goToSeries"));
        return l.text(QStringLiteral("itemDetails"));
    case ItemAction::GoToShow:
        return l.text(QStringLiteral("goToSeries"));
    case ItemAction::Watchlist:
        return l.text(QStringLiteral("addToWatchlist"));
    case ItemAction::HideContinue:
        return l.text(QStringLiteral("removeFromContinue"));
    }
    return {};
}

QString itemActionIcon(ItemAction action)
{
    // A new ItemAction needs a case here and in the other switches; without one it would get an
    // empty icon and label.
    switch (action) {
    case ItemAction::Watched:
        return QStringLiteral("check_circle");
    case ItemAction::Unwatched:
        return QStringLiteral("remove_done");
    case ItemAction::Details:
        return QStringLiteral("info");
    case ItemAction::GoToShow:
        return QStringLiteral("tv");
    case ItemAction::Watchlist:
        return QStringLiteral("bookmark_add");
    case ItemAction::HideContinue:
        return QStringLiteral("visibility_off");
    }
    return {};
}

QString itemMenuTitle(const MediaCard &card)
{
    if (!card.isEpisode())
        return card.title;
    // Missing or empty parts are skipped, so no stray separators appear: an episode without a code
    // gives "Show · Title".
    const std::optional<QString> parts[] = {card.showTitle, card.episodeCode(), card.title};
    QStringList present;
    for (const std::optional<QString> &part : parts) {
        if (part && !part->isEmpty())
            present.append(*part);
    }
    return present.join(QStringLiteral(" · "));
}

QCoro::Task<void> showItemMenu(QObject *context, MediaCard card, bool resumable, bool details)
{
    const QList<ItemAction> actions = itemActions(card, linkedOf(context).has_value(), resumable, details);
    if (actions.isEmpty())
        co_return;
    const L &l = L::of();
    QStringList labels;
    QStringList icons;
    for (const ItemAction action : actions) {
        labels.append(itemActionLabel(l, card, action));
        icons.append(itemActionIcon(action));
    }

    // The action runs only while the menu's opener exists and its page is
    // still the one on top.
    const QPointer<QObject> opener(context);
    QQuickItem *openerPage = Navigator::instance()->pageOf(context);
    const QPointer<QQuickItem> page(openerPage);
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(itemMenuTitle(card), labels, icons);
    if (!chosen || !opener)
        co_return;
    // The plain pointer is only tested for null, not followed: it tells a page that has since gone
    // from an opener that had no page to begin with. In the latter case the test for the top page
    // is skipped.
    if (openerPage && (!page || Navigator::instance()->top() != page))
        co_return;
    co_await runItemAction(opener, card, actions.at(*chosen));
}

QCoro::Task<void> runItemAction(QObject *context, MediaCard card, ItemAction action)
{
    if (action == ItemAction::Details) {
        co_await openItem(context, card);
        co_return;
    }
    if (action == ItemAction::GoToShow) {
        co_await openItem(context, showCard(card));
        co_return;
    }
    // Fetched before the question below, because the context may be gone once that is answered.
    // After the wait only the coroutine's own copies are used.
    const std::shared_ptr<Api> api = apiOf(context);
    const bool marks = action == ItemAction::Watched || action == ItemAction::Unwatched;
    // Only a season asks first; a show, film or episode is marked right away.
    if (marks && card.type.toLower() == QLatin1String("season")) {
        const bool confirmed =
            co_await confirmSeasonWatched(context, seasonName(L::of(), card), action == ItemAction::Watched);
        if (!confirmed)
            co_return;
    }
    // Every failure of the request gets its message: a refusal, a broken
    // transfer and an unreadable answer alike.
    const Attempt<void> sent = co_await attempt(sendAction(api, card.id, action));
    // Returns here so that a failed request does not also show the text for success.
    if (sent.failure) {
        MessageBar::instance().showFailure(sent.failure);
        co_return;
    }
    MessageBar::instance().show(doneText(L::of(), action));
}

QCoro::Task<bool> confirmSeasonWatched(QObject *context, QString seasonName, bool watched, int episodes)
{
    Q_UNUSED(context);
    const L &l = L::of();
    const QString lead = l.countText(episodes, l.text(QStringLiteral("seasonEpisodesZero")),
                                     l.text(QStringLiteral("seasonEpisodesOne")),
                                     l.text(QStringLiteral("seasonEpisodesOther")));
    QString title;
    QString text;
    if (watched) {
        title = l.text(QStringLiteral("markSeasonWatchedTitle"));
        // Only exactly one episode takes the singular text; 0 takes the general one, while the
        // count itself is worded by countText() above.
        text = episodes == 1 ? l.text(QStringLiteral("seasonWatchedTextOne"))
                             : l.text(QStringLiteral("seasonWatchedText"));
    } else {
        title = l.text(QStringLiteral("markSeasonUnwatchedTitle"));
        text = episodes == 1 ? l.text(QStringLiteral("seasonUnwatchedTextOne"))
                             : l.text(QStringLiteral("seasonUnwatchedText"));
    }
    const QString accept =
        l.countText(episodes, l.text(QStringLiteral("markSeasonZero")), l.text(QStringLiteral("markSeasonOne")),
                    l.text(QStringLiteral("markSeasonOther")));
    // One arg() call fills both places in a single pass, so a sign such as "%2" inside an inserted
    // text is left alone.
    co_return co_await DialogService::instance()->question(title, text.arg(lead, seasonName), accept,
                                                           l.text(QStringLiteral("cancel")), QStringLiteral("warning"));
}

void installItemMenu()
{
    // The opener is an ordinary function, so launch() starts the coroutine. showItemMenu() takes
    // the card by value, so the card passed in need not outlive this call.
    TileMenu::setOpener([](QObject *tile, const MediaCard &card) { launch(showItemMenu(tile, card)); });
}
