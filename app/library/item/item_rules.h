#pragma once

#include "core/records/item_detail.h"
#include "core/records/media_card.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class L;
class Session;

// What the item page derives from its cards and detail: the extras'
// cards, the facts line, the file chips, the children and the button row.

// The label of an extra's kind; "Extra" for any other or none.
QString extraKindLabel(const L &l, const std::optional<QString> &kind);

// The card of one element of the extras' "local" list: type "Extra", the
// poster as its still, the kind and the duration as its subtitle.
MediaCard extraCard(const L &l, const QJsonObject &extra);

// Year, content rating, "<n> min", "★ <rating>" and three genres, those
// present, joined by "  ·  ".
QString itemFacts(const L &l, const MediaCard &card);

// "<showTitle> · <episodeCode>" above an episode's title; none for other
// types or an episode without show title.
std::optional<QString> episodeLine(const MediaCard &card);

// Each distinct label once, in order of first appearance.
QStringList distinctLabels(const QStringList &labels);

// The children row's cards: a season without title but with a number
// becomes a card titled "Season <n>".
QList<MediaCard> childCards(const L &l, const QList<MediaCard> &children);

// Whether the account may manage items: role "Admin", not a kids profile.
bool mayAdminister(const Session *session);

// The buttons of the item body, in order: maps of key ("play",
// "fromStart", "watchlist", "lists", "follow", "action", "more",
// "manage"), label, icon, style ("filled", "outlined", "icon"), focus (the
// initial focus), accent (drawn in the accent colour) and, for "action",
// the action's number (ItemAction).
struct ItemButtonsInput
{
    MediaCard current;
    std::optional<ItemDetail> detail;
    bool linked = false;
    bool admin = false; // the administration rule holds
};
QVariantList itemButtons(const L &l, const ItemButtonsInput &input);
