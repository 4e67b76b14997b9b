#pragma once

#include "core/records/media_card.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class L;
class QObject;

// What the item menu offers for a card, in the order of every menu and
// button row.
enum class ItemAction { Watched, Unwatched, Details, GoToShow, Watchlist, HideContinue };

// The applicable actions for a card, in enumeration order: `linked` when
// the context lies in a linked server's scope, `resumable` when the card
// can be resumed, `details` when the menu offers to open the card. The
// watched state and progress are those of the overlay (Watched).
QList<ItemAction> itemActions(const MediaCard &card, bool linked, bool resumable, bool details = false);
// The label of an action for a card in `l`'s language.
QString itemActionLabel(const L &l, const MediaCard &card, ItemAction action);
// The glyph of an action in the icon font.
QString itemActionIcon(ItemAction action);
// The title of a card's menu: for an episode the show title, the episode
// code and the title (those that are there, joined by " · "), else the
// title.
QString itemMenuTitle(const MediaCard &card);

// Shows the menu of a card as a sheet and runs the chosen action, only
// while `context` exists and the page that stood on top when the menu
// opened is still on top. A card without actions opens no menu. Completes
// when the action is done.
QCoro::Task<void> showItemMenu(QObject *context, MediaCard card, bool resumable = false, bool details = true);
// Runs an action through the Api of `context`'s scope and shows the
// outcome in the window's message bar for 4 seconds; a whole season is
// marked only after confirmSeasonWatched.
QCoro::Task<void> runItemAction(QObject *context, MediaCard card, ItemAction action);
// Asks whether all episodes (or `episodes` of them, when known) of the
// named season are marked watched or unwatched: true only when the user
// confirms.
QCoro::Task<bool> confirmSeasonWatched(QObject *context, QString seasonName, bool watched, int episodes = 0);

// Lets every media tile open this menu from its menu gesture.
void installItemMenu();
