/*
 * Derives what the item page shows from cards and details: labels, fact lines, extra and season
 * cards, and the row of buttons. The functions keep no state of their own and change none of their
 * arguments; itemButtons() also asks Watched whether the item can be marked. The buttons come out
 * as maps whose "key" is what the page later gets back when one is pressed.
 */
#include "library/item/item_rules.h"

#include "core/nav/watched.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "kit/clock_text.h"
#include "l10n/l.h"
#include "library/item/show_rules.h"
#include "shell/itemmenu/item_menu.h"

#include <QHash>
#include <cmath>

using namespace Qt::StringLiterals;

QString extraKindLabel(const L &l, const std::optional<QString> &kind)
{
    // Static, so the table is built once, at the first call. The kinds are matched exactly,
    // including case.
    static const QHash<QString, QString> keys{
        {u"Trailer"_s, u"extraTrailer"_s},     {u"BehindTheScenes"_s, u"extraBehindTheScenes"_s},
        {u"DeletedScene"_s, u"extraDeletedScene"_s}, {u"Featurette"_s, u"extraFeaturette"_s},
        {u"Interview"_s, u"extraInterview"_s}, {u"Scene"_s, u"extraScene"_s},
        {u"Short"_s, u"extraShort"_s},
    };
    return l.text(kind ? keys.value(*kind, u"extraOther"_s) : u"extraOther"_s);
}

MediaCard extraCard(const L &l, const QJsonObject &extra)
{
    const JsonReader r(extra, u"extra"_s);
    MediaCard card = MediaCard::make(r.anyText(u"id"_s, JsonReader::Length::Whole).value_or(QString()), u"Extra"_s,
                                     r.text(u"title"_s, QString()));
    card.still = r.text(u"poster"_s, JsonReader::Length::Whole);
    QString subtitle = extraKindLabel(l, r.text(u"kind"_s));
    // Without a duration the subtitle is the kind's label alone.
    if (const auto duration = r.number(u"duration"_s))
        subtitle += u" · "_s + clockText(*duration);
    card.subtitle = subtitle;
    return card;
}

QString itemFacts(const L &l, const MediaCard &card)
{
    QStringList facts;
    if (card.year)
        facts.append(QString::number(*card.year));
    if (card.contentRating)
        facts.append(*card.contentRating);
    if (card.runtimeMinutes)
        facts.append(l.text(u"itemMinutes"_s).arg(*card.runtimeMinutes));
    // One decimal place in every case: a rating of 8 reads "★ 8.0".
    if (card.rating)
        facts.append(u"★ "_s + QString::number(*card.rating, 'f', 1));
    // mid() gives what there is when the card has fewer than three genres.
    facts.append(card.genres.mid(0, 3));
    return facts.join(u"  ·  "_s);
}

std::optional<QString> episodeLine(const MediaCard &card)
{
    if (card.type != "Episode"_L1 || !card.showTitle)
        return std::nullopt;
    return *card.showTitle + u" · "_s + card.episodeCode().value_or(QString());
}

QStringList distinctLabels(const QStringList &labels)
{
    QStringList result;
    for (const QString &label : labels) {
        // The linear search keeps the order and suits a short list: 1080p, HEVC, 1080p gives
        // 1080p, HEVC.
        if (!result.contains(label))
            result.append(label);
    }
    return result;
}

QList<MediaCard> childCards(const L &l, const QList<MediaCard> &children)
{
    QList<MediaCard> cards;
    for (const MediaCard &child : children) {
        // A season with a title of its own, or without a number to name it by, passes unchanged.
        // The card made here carries over the id and the poster, so the season can still be
        // opened.
        if (child.type == "Season"_L1 && child.title.isEmpty() && child.season) {
            MediaCard season = MediaCard::make(child.id, u"Season"_s, seasonLabel(l, child));
            season.poster = child.poster;
            cards.append(season);
        } else {
            cards.append(child);
        }
    }
    return cards;
}

bool mayAdminister(const Session *session)
{
    // Without a session or a loaded account the answer is no, so the page offers no management
    // until both are there.
    if (!session || !session->me())
        return false;
    return session->me()->isAdmin() && !session->me()->profile.isKids;
}

namespace {

QString actionIcon(ItemAction action)
{
    // No default case, so the compiler can point out an enumerator that gets no icon here.
    switch (action) {
    case ItemAction::Watched:
        return u"check_circle"_s;
    case ItemAction::Unwatched:
        return u"remove_done"_s;
    case ItemAction::Details:
        return u"info"_s;
    case ItemAction::GoToShow:
        return u"tv"_s;
    case ItemAction::Watchlist:
        return u"bookmark_add"_s;
    case ItemAction::HideContinue:
        return u"visibility_off"_s;
    }
    return QString();
}

} // namespace

// Builds the row from left to right, so the order of the add() calls is the order on the page.
// Before the details have loaded it ends early with what the card alone allows.
QVariantList itemButtons(const L &l, const ItemButtonsInput &input)
{
    QVariantList buttons;
    auto add = [&buttons](const QString &key, const QString &label, const QString &icon, const QString &style,
                          bool focus, bool accent) {
        QVariantMap b{{u"key"_s, key},     {u"label"_s, label}, {u"icon"_s, icon},
                      {u"style"_s, style}, {u"focus"_s, focus}, {u"accent"_s, accent}};
        buttons.append(b);
        // The index lets the caller change the map it has just added, as the "action" button
        // needs.
        return buttons.size() - 1;
    };
    const QString type = input.current.type;
    const QString lower = type.toLower();
    const bool container = type == "Show"_L1 || type == "Season"_L1;
    // Without details there is no known position, and the button just says play.
    const double resume = input.detail ? input.detail->resumeSeconds : 0;
    if (!container) {
        // Exactly 30 seconds still counts as the beginning: 30 gives the plain label, 31 gives
        // "resume from" with that time.
        const QString label =
            resume > 30 ? l.text(u"itemResumeFrom"_s).arg(clockText(resume)) : l.text(u"showPlay"_s);
        add(u"play"_s, label, u"play_arrow"_s, u"filled"_s, true, false);
    }
    // Same bound as for the label above, so an item at its beginning does not get two buttons that
    // do the same.
    if (resume > 30)
        add(u"fromStart"_s, l.text(u"itemFromBeginning"_s), u"replay"_s, u"outlined"_s, false, false);
    if (!input.detail)
        return buttons;
    const ItemDetail &detail = *input.detail;
    if (type != "Episode"_L1 && !input.linked) {
        // A show or season has no play button, so this one takes the initial focus in its place.
        add(u"watchlist"_s, l.text(detail.inWatchlist ? u"itemOnWatchlist"_s : u"showWatchlist"_s),
            detail.inWatchlist ? u"bookmark"_s : u"bookmark_border"_s, u"outlined"_s, container,
            detail.inWatchlist);
        // The watchlist is counted in `lists`, and it has its own button: an item on the watchlist
        // and two more lists gives 2, one on the watchlist alone gives 0 and no accent.
        const qsizetype others = detail.lists.size() - (detail.inWatchlist ? 1 : 0);
        add(u"lists"_s, l.text(u"itemAddToList"_s), u"playlist_add"_s, u"icon"_s, false, others > 0);
    }
    if (!input.linked && (lower == "show"_L1 || lower == "season"_L1 || lower == "episode"_L1)) {
        add(u"follow"_s, l.text(detail.following ? u"itemFollowing"_s : u"itemFollow"_s),
            detail.following ? u"notifications_active"_s : u"notifications_none"_s, u"outlined"_s, false,
            detail.following);
    }
    if (Watched::instance().canMark(detail.item)) {
        // Any position above 0 counts here, not just one above 30: at 12 seconds the play button
        // does not offer to resume, but itemActions() is told there is a position.
        const QList<ItemAction> actions =
            itemActions(detail.item, input.linked, detail.resumeSeconds > 0);
        if (!actions.isEmpty()) {
            // The first action gets a button of its own; the others are reached through "more",
            // which is added only when there are others.
            const ItemAction first = actions.first();
            const qsizetype at = add(u"action"_s, itemActionLabel(l, detail.item, first), actionIcon(first),
                                     u"outlined"_s, false, false);
            // toMap() returns a copy, so the changed map has to be put back into the list.
            QVariantMap b = buttons[at].toMap();
            b[u"action"_s] = int(first);
            buttons[at] = b;
            if (actions.size() > 1)
                add(u"more"_s, l.text(u"itemMoreOptions"_s), u"more_horiz"_s, u"icon"_s, false, false);
        }
    }
    if (!input.linked && input.admin)
        add(u"manage"_s, l.text(u"itemManage"_s), u"admin_panel_settings"_s, u"icon"_s, false, false);
    return buttons;
}
