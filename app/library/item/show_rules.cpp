/*
 * Turns a show's detail record into the plain maps its page draws: the header, the seasons row and
 * the season tabs. The three look builders rest on the small helpers above them, and both the
 * header and the seasons row take their episode sums from showSums, so the two agree. The
 * functions keep no state between calls and only read the detail. The season tabs also ask the
 * Watched singleton, so their check marks can change while the cards stay the same.
 */
#include "library/item/show_rules.h"

#include "core/nav/watched.h"
#include "l10n/l.h"

#include <QtMath>
#include <cmath>

using namespace Qt::StringLiterals;

// The plural text goes in twice: once with the number already filled in, and once with its %1
// still open. With count 0 and a text "%1 seasons" the first of them reads "0 seasons".
QString countWords(const L &l, qint64 count, const QString &one, const QString &other)
{
    const QString many = l.text(other);
    return l.countText(count, many.arg(count), l.text(one), many);
}

// The lower bounds belong to the larger class: 600 is Medium, 899.5 is still Medium and 900 is
// Wide. The widest test has to come first, since a width of 1000 passes both. seasonsRowLook
// repeats these two bounds for its tile width, so they need to change together.
SizeClass sizeClassOf(double windowWidth)
{
    if (windowWidth >= 900)
        return SizeClass::Wide;
    if (windowWidth >= 600)
        return SizeClass::Medium;
    return SizeClass::Narrow;
}

// Keeps the order of the children, which becomes the order of the tiles in seasonsRowLook.
QList<MediaCard> seasonsOf(const ItemDetail &detail)
{
    QList<MediaCard> seasons;
    for (const MediaCard &child : detail.children) {
        if (child.type == "Season"_L1)
            seasons.append(child);
    }
    return seasons;
}

ShowSums showSums(const ItemDetail &detail)
{
    ShowSums sums;
    // The number of seasons comes from the children but the episode sums from seasonCounts, so a
    // count without a matching season child still adds to the totals.
    sums.seasons = int(seasonsOf(detail).size());
    for (const SeasonCount &count : detail.seasonCounts) {
        sums.totalEpisodes += count.episodes;
        // Held at 0 per season, so that a count with more watched than episodes does not hide
        // another season's rest: 10 watched of 8 and 2 of 6 give 0 + 4 = 4, where a plain sum
        // would give 2.
        sums.toWatch += std::max(0, count.episodes - count.watched);
    }
    // toWatch is 0 for a show without episodes as well, so the total is tested too; an empty show
    // does not count as watched.
    sums.allWatched = sums.totalEpisodes > 0 && sums.toWatch == 0;
    return sums;
}

std::optional<int> minutesLeft(const MediaCard &episode)
{
    // The negated test also turns away a progress that is NaN, which a test for `<= 0` would let
    // through.
    if (!episode.runtimeMinutes || !(episode.progress > 0))
        return std::nullopt;
    // A 45-minute episode at progress 0.5 has 22.5 minutes left and gives 23. At 0.995 the
    // remaining 0.225 rounds to 0 and is lifted to 1, as is the negative rest of a progress above
    // 1.
    const double left = std::round(*episode.runtimeMinutes * (1.0 - episode.progress)); // halves away from 0
    return int(std::clamp(left, 1.0, 999.0));
}

QString episodeCodeText(const MediaCard &episode)
{
    return u"S%1 · E%2"_s.arg(episode.season.value_or(0)).arg(episode.episode.value_or(0));
}

QString seasonLabel(const L &l, const MediaCard &season)
{
    if (!season.title.isEmpty())
        return season.title;
    // Tests whether a number is there, not its value, so season 0 still gets a numbered label.
    if (season.season)
        return l.text(u"seasonNumber"_s).arg(*season.season);
    return QString();
}

// A rating that is missing adds no chip, and the others keep this fixed order. The colours are
// plain RGB values, which QColor takes as fully opaque.
QList<RatingChip> ratingChips(const Ratings &ratings)
{
    QList<RatingChip> chips;
    if (ratings.imdb)
        chips.append({u"IMDB"_s, QString::number(*ratings.imdb, 'f', 1), QColor(0xF5C518)});
    if (ratings.rottenTomatoes) {
        const int value = *ratings.rottenTomatoes;
        // 60 is the first value with the red dot; 59 still has the green one.
        chips.append({u"TOMATOMETER"_s, QString::number(value) + u'%',
                      value < 60 ? QColor(0x0AC855) : QColor(0xFA320A)});
    }
    if (ratings.metacritic) {
        const int value = *ratings.metacritic;
        // Both bounds belong to the middle colour: 39 is red, 40 and 60 are yellow, 61 is green.
        const QColor dot = value < 40 ? QColor(0xFF0000) : value <= 60 ? QColor(0xFFCC33) : QColor(0x66CC33);
        chips.append({u"METACRITIC"_s, QString::number(value), dot});
    }
    // Stands in for a missing IMDB rating; with both present only the IMDB chip is made.
    if (ratings.tmdb && !ratings.imdb)
        chips.append({u"TMDB"_s, QString::number(*ratings.tmdb, 'f', 1), QColor(0x01B4E4)});
    return chips;
}

namespace {

// The three keys shared by the circular actions and the More sheet; the `action` lambda in
// showHeaderLook adds its two flags on top.
QVariantMap entry(const QString &key, const QString &label, const QString &icon)
{
    return {{u"key"_s, key}, {u"label"_s, label}, {u"icon"_s, icon}};
}

// The facts in display order, each left out when its data is missing. Only the content rating is
// boxed.
QVariantList headerFacts(const L &l, const MediaCard &show, const ShowSums &sums, SizeClass size)
{
    QVariantList facts;
    auto add = [&facts](const QString &text, bool boxed) {
        facts.append(QVariantMap{{u"text"_s, text}, {u"boxed"_s, boxed}});
    };
    if (show.year)
        add(QString::number(*show.year), false);
    if (show.contentRating)
        add(*show.contentRating, true);
    // At most the first three genres, joined into one fact; mid() simply returns fewer when there
    // are fewer.
    if (!show.genres.isEmpty())
        add(show.genres.mid(0, 3).join(u", "_s), false);
    if (sums.seasons > 0)
        add(countWords(l, sums.seasons, u"showSeasonsOne"_s, u"showSeasonsOther"_s), false);
    // The narrow header leaves out the episode count but keeps the season count.
    if (sums.totalEpisodes > 0 && size != SizeClass::Narrow)
        add(countWords(l, sums.totalEpisodes, u"showEpisodesOne"_s, u"showEpisodesOther"_s), false);
    return facts;
}

} // namespace

// The keys that start with "next", and minutesLeft, are set only when there is a next episode, so
// a reader has to look at hasNext first. The other keys are set on each call.
QVariantMap showHeaderLook(const L &l, const ShowHeaderInput &input)
{
    const ItemDetail &detail = input.detail;
    const MediaCard &show = detail.item;
    const ShowSums sums = showSums(detail);
    const SizeClass size = sizeClassOf(input.windowWidth);
    const bool wide = size == SizeClass::Wide;

    QVariantMap look;
    look[u"sizeClass"_s] = wide ? u"wide"_s : size == SizeClass::Medium ? u"medium"_s : u"narrow"_s;
    look[u"posterWidth"_s] = wide ? 240 : size == SizeClass::Medium ? 180 : 112;
    look[u"titleSize"_s] = wide ? 80 : 40;
    look[u"logoHeight"_s] = wide ? 110 : 70;
    look[u"chipsCompact"_s] = !wide;
    look[u"actionsSpread"_s] = size == SizeClass::Narrow;
    look[u"facts"_s] = headerFacts(l, show, sums, size);
    look[u"toWatch"_s] = sums.toWatch;
    look[u"allWatched"_s] = sums.allWatched;
    look[u"totalEpisodes"_s] = sums.totalEpisodes;

    QVariantList chips;
    for (const RatingChip &chip : ratingChips(detail.ratings)) {
        chips.append(QVariantMap{{u"label"_s, chip.label}, {u"value"_s, chip.value}, {u"dot"_s, chip.dot}});
    }
    look[u"chips"_s] = chips;

    // The next episode: the button, and the block in its full or compact form.
    look[u"hasNext"_s] = detail.nextUp.has_value();
    if (detail.nextUp) {
        const MediaCard &next = *detail.nextUp;
        // Decided on the raw progress, before it is held to 0..1 for the bar below. It picks
        // between the continue texts and the two different texts for an episode not yet begun.
        const bool started = next.progress > 0;
        const std::optional<int> left = minutesLeft(next);
        look[u"nextLabel"_s] = l.text(started ? u"showContinueWatching"_s : u"showPlay"_s);
        look[u"nextHeading"_s] = l.text(started ? u"showContinueWatching"_s : u"showStartWatching"_s);
        look[u"nextCode"_s] = episodeCodeText(next);
        look[u"nextProgress"_s] = std::clamp(next.progress, 0.0, 1.0);
        look[u"nextStarted"_s] = started;
        look[u"nextTitle"_s] = next.title;
        // Also empty for a started episode without a runtime, so nextStarted does not promise a
        // text here.
        look[u"minutesLeft"_s] = left ? l.text(u"showMinutesLeft"_s).arg(*left) : QString();
    }

    // The circular actions and the More sheet.
    const bool watched = show.watched;
    QVariantList actions;
    auto action = [&actions](const QString &key, const QString &label, const QString &icon, bool active,
                             bool hasMenu) {
        QVariantMap a = entry(key, label, icon);
        a[u"active"_s] = active;
        a[u"hasMenu"_s] = hasMenu;
        actions.append(a);
    };
    // A linked show gets neither of these two actions, nor the list entry of the More sheet
    // further down.
    if (!input.linked) {
        action(u"watchlist"_s, l.text(u"showWatchlist"_s),
               detail.inWatchlist ? u"bookmark_added"_s : u"bookmark_add"_s, detail.inWatchlist, true);
        action(u"follow"_s, l.text(detail.following ? u"itemFollowing"_s : u"itemFollow"_s),
               detail.following ? u"notifications_active"_s : u"notifications_none"_s, detail.following, false);
    }
    action(u"watched"_s, l.text(u"showWatched"_s), watched ? u"check_circle"_s : u"check_circle_outline"_s, watched,
           false);
    if (input.hasTrailer)
        action(u"trailer"_s, u"Trailer"_s, u"movie"_s, false, false);
    action(u"more"_s, l.text(u"showMore"_s), u"more_horiz"_s, false, false);
    // The map takes the list as it is now, so an action appended after this line would not show
    // up.
    look[u"actions"_s] = actions;

    QVariantList more;
    if (!input.linked)
        more.append(entry(u"lists"_s, l.text(u"itemAddToList"_s), u"playlist_add"_s));
    // One sign of watching is enough: the show's own flag, a next episode already begun, or a
    // watched count in some season. With the flag off and the counts at 0, a next episode at
    // progress 0.1 still brings the entry.
    bool anyWatched = watched || (detail.nextUp && detail.nextUp->progress > 0);
    for (const SeasonCount &count : detail.seasonCounts)
        anyWatched = anyWatched || count.watched > 0;
    if (anyWatched)
        more.append(entry(u"unwatched"_s, l.text(u"markUnwatched"_s), u"visibility_off"_s));
    if (input.canManage)
        more.append(entry(u"manage"_s, l.text(u"itemManage"_s), u"admin_panel_settings"_s));
    look[u"moreEntries"_s] = more;
    look[u"network"_s] = detail.studio.value_or(QString());
    return look;
}

QVariantMap seasonsRowLook(const L &l, const ItemDetail &detail, double windowWidth)
{
    const QList<MediaCard> seasons = seasonsOf(detail);
    const ShowSums sums = showSums(detail);
    const double tileWidth = windowWidth >= 900 ? 190 : windowWidth >= 600 ? 160 : 128;
    QString count = countWords(l, seasons.size(), u"showSeasonsOne"_s, u"showSeasonsOther"_s);
    if (sums.toWatch > 0)
        count += u" · "_s + l.text(u"showToWatch"_s).arg(sums.toWatch);

    // The season of the next episode; none and a season without number
    // count as the same.
    const bool nextNumbered = detail.nextUp && detail.nextUp->season;
    // The 0 is only a filler: isNextSeason reads it after checking nextNumbered, so a season
    // numbered 0 is not matched when the next episode has no number.
    const int nextSeason = nextNumbered ? *detail.nextUp->season : 0;
    const auto isNextSeason = [nextNumbered, nextSeason](const std::optional<int> &number) {
        return number ? nextNumbered && *number == nextSeason : !nextNumbered;
    };
    QVariantList tiles;
    for (const MediaCard &season : seasons) {
        // A season whose id has no count gets a default SeasonCount, so it keeps its tile.
        const SeasonCount counts = detail.seasonCounts.value(season.id);
        // Needs at least one episode, as 0 of 0 would otherwise pass for watched.
        const bool allWatched = counts.episodes >= 1 && counts.watched >= counts.episodes;
        QString line = countWords(l, counts.episodes, u"showEpisodesOne"_s, u"showEpisodesOther"_s);
        if (allWatched)
            line += u" · "_s + l.text(u"showWatchedWord"_s);
        else if (counts.watched > 0)
            line += u" · "_s + l.text(u"showWatchedCount"_s).arg(counts.watched);
        QVariantMap tile;
        tile[u"card"_s] = QVariant::fromValue(season);
        tile[u"id"_s] = season.id;
        tile[u"label"_s] = seasonLabel(l, season);
        tile[u"episodes"_s] = counts.episodes;
        tile[u"watched"_s] = counts.watched;
        tile[u"allWatched"_s] = allWatched;
        // -1: no count badge.
        tile[u"badge"_s] = !allWatched && counts.episodes > 0 ? counts.episodes - counts.watched : -1;
        // Belonging to the next episode's season is not enough: with 8 of 8 watched the tile is
        // not current.
        tile[u"current"_s] = isNextSeason(season.season) && counts.watched < counts.episodes;
        tile[u"countLine"_s] = line;
        // -1: no bar; with no episodes and a watched count the bar is full.
        double bar = -1;
        // Only a partly watched season gets a bar: 3 of 12 gives 0.25. Without the cast to double
        // the integer division would give 0.
        if (counts.watched > 0 && !allWatched)
            bar = counts.episodes > 0 ? double(counts.watched) / counts.episodes : 1.0;
        tile[u"bar"_s] = bar;
        tiles.append(tile);
    }
    return {{u"tileWidth"_s, tileWidth},
            {u"title"_s, l.text(u"showSeasonsTitle"_s).toUpper()},
            {u"countLine"_s, count},
            {u"tiles"_s, tiles}};
}

QVariantList seasonTabsLook(const L &l, const QList<MediaCard> &seasons, const QString &selected)
{
    QVariantList tabs;
    tabs.append(QVariantMap{{u"id"_s, QString()},
                            {u"label"_s, l.text(u"showOverviewTab"_s)},
                            {u"checked"_s, false},
                            {u"selected"_s, selected.isEmpty()}});
    // A season is selected only if `selected` is not empty; otherwise a season with an empty id
    // would light up together with the overview tab. A selected id that matches no season leaves
    // all the tabs unselected.
    for (const MediaCard &season : seasons) {
        tabs.append(QVariantMap{{u"id"_s, season.id},
                                {u"label"_s, seasonLabel(l, season)},
                                {u"checked"_s, Watched::instance().watched(season)},
                                {u"selected"_s, !selected.isEmpty() && season.id == selected}});
    }
    return tabs;
}
