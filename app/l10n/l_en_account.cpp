/*
 * Gives the English wording of the account pages as name and text pairs, with name prefixes that
 * follow the page they belong to. The list is built anew and returned by value on each call,
 * unlike the static table behind LEn::texts.
 */
#include "l10n/l_en.h"

using namespace Qt::StringLiterals;

// The English texts of the account pages: history, notifications, devices, newsletter and home layout.
QList<QPair<QString, QString>> LEn::accountTexts()
{
    // historyHours takes the week's hours as %1 and the month's as %2: 3 and 12 give "3 h this
    // week · 12 h this month". notifyNewEpisodesOne has its number written out and no marker, so
    // only the Other form takes a count. homeLayoutAGenre and homeLayoutAnActor are lower-case
    // phrases, unlike the row titles around them.
    return {
        // Watch history.
        {u"historyHours"_s, u"%1 h this week \u00B7 %2 h this month"_s},
        {u"historyEmpty"_s, u"You have not watched anything yet."_s},
        // Notifications.
        {u"notifyTitle"_s, u"Notifications"_s},
        {u"notifyClearAll"_s, u"Clear all"_s},
        {u"notifyNone"_s, u"No notifications."_s},
        {u"notifyFollowing"_s, u"Following"_s},
        {u"notifyNew"_s, u"New"_s},
        {u"notifyUnfollow"_s, u"Unfollow"_s},
        {u"notifyNewEpisodesOne"_s, u"1 new episode"_s},
        {u"notifyNewEpisodesOther"_s, u"%1 new episodes"_s},
        // My devices.
        {u"devicesThisDevice"_s, u"This device"_s},
        {u"devicesLastSeen"_s, u"Last seen %1"_s},
        {u"devicesRename"_s, u"Rename"_s},
        {u"devicesName"_s, u"Device name"_s},
        {u"devicesRemove"_s, u"Remove"_s},
        {u"devicesRemoveAsk"_s, u"Remove %1?"_s},
        {u"devicesRemoveText"_s, u"This device will be signed out."_s},
        // The newsletter.
        {u"newsletterNoEmail"_s, u"Add an email address to receive the newsletter."_s},
        {u"newsletterChangeEmail"_s, u"Change email"_s},
        {u"newsletterEmail"_s, u"Email"_s},
        // The home layout.
        {u"homeLayoutIntro"_s, u"Choose which rows appear on Home and in what order."_s},
        {u"homeLayoutRows"_s, u"Rows"_s},
        {u"homeLayoutLibraries"_s, u"Libraries"_s},
        {u"homeLayoutMoveUp"_s, u"Move up"_s},
        {u"homeLayoutMoveDown"_s, u"Move down"_s},
        {u"homeLayoutContinue"_s, u"Continue watching"_s},
        {u"homeLayoutWatchlist"_s, u"My watchlist"_s},
        {u"homeLayoutAGenre"_s, u"a genre"_s},
        {u"homeLayoutAnActor"_s, u"an actor"_s},
        {u"homeLayoutSeasonal"_s, u"Seasonal favourites"_s},
        {u"homeLayoutCollection"_s, u"Part of %1"_s},
        {u"homeLayoutRecent"_s, u"Recently added in %1"_s},
    };
}
