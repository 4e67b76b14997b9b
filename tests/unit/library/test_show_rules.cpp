// What a series' overview derives from its detail: the header's sums,
// minutes left, rating chips, size classes and actions; the season tiles
// and the season tabs; and the story's More button at three lines.
#include "test_program.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "l10n/l_texts.h"
#include "library/item/show_rules.h"
#include "main/app_main.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// A season without a number stands for things like specials. The title stays empty unless a test
// needs it.
MediaCard season(const QString &id, std::optional<int> number, const QString &title = {})
{
    MediaCard c = MediaCard::make(id, u"Season"_s, title);
    c.season = number;
    return c;
}

// Makes a series from pairs of episodes and watched episodes, one pair for each season. Seasons
// are numbered from 1 with ids "se1", "se2" and so on; {{8, 8}, {10, 4}} gives a finished se1 and
// an se2 with six to go. There is no next episode until a test sets one.
ItemDetail show(QList<QPair<int, int>> counts)
{
    ItemDetail d;
    d.item = MediaCard::make(u"sh1"_s, u"Show"_s, u"Night Shift"_s);
    for (int i = 0; i < counts.size(); ++i) {
        const QString id = u"se%1"_s.arg(i + 1);
        d.children.append(season(id, i + 1));
        d.seasonCounts.insert(id, {counts.at(i).first, counts.at(i).second});
    }
    return d;
}

// The episode number is fixed at 3. An empty runtime means the length is unknown; the season
// number decides which season tile the episode belongs to.
MediaCard nextEpisode(std::optional<int> runtime, double progress, std::optional<int> seasonNumber = 1)
{
    MediaCard c = MediaCard::make(u"e1"_s, u"Episode"_s, u"Pilot"_s);
    c.runtimeMinutes = runtime;
    c.progress = progress;
    c.season = seasonNumber;
    c.episode = 3;
    return c;
}

// Compares entries by key instead of by text, so these checks do not depend on the language.
QStringList keysOf(const QVariantList &entries)
{
    QStringList keys;
    for (const QVariant &entry : entries)
        keys.append(entry.toMap().value(u"key"_s).toString());
    return keys;
}

// Keeps the facts in the order in which the header shows them.
QStringList factTexts(const QVariantMap &look)
{
    QStringList texts;
    for (const QVariant &fact : look.value(u"facts"_s).toList())
        texts.append(fact.toMap().value(u"text"_s).toString());
    return texts;
}

} // namespace

// Most tests call the rule functions directly with a made-up detail and compare the resulting
// maps, so they need no server. The tabs test is the exception, as it sends marks; the last tests
// load the QML itself.
class TestShowRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sums_data();
    void sums();
    void minutesLeft_data();
    void minutesLeft();
    void ratingChips_data();
    void ratingChips();
    void sizeClasses_data();
    void sizeClasses();
    void linkedShowOffersNoListActions();
    void nextEpisodeTexts();
    void episodeCode();
    void seasonTiles_data();
    void seasonTiles();
    void currentSeasonOnlyWhileUnwatchedEpisodesRemain();
    void seasonsHeading();
    void tabsFollowTheOverride();
    void storyMeasuresThreeLines();
    void everyViewIsMade_data();
    void everyViewIsMade();
};

// Looks take local marks into account, so marks of an earlier test must not remain, and the season
// labels are expected in English.
void TestShowRules::init()
{
    LTexts::instance().setLocale(u"en"_s);
    Watched::instance().clear();
}

// Each pair is episodes and watched episodes of one season.
void TestShowRules::sums_data()
{
    QTest::addColumn<ItemDetail>("detail");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("toWatch");
    QTest::addColumn<bool>("allWatched");

    ItemDetail none = show({});
    // Nothing to watch is not the same as all watched: without episodes the check must stay away.
    QTest::newRow("no seasons") << none << 0 << 0 << false;
    QTest::newRow("all watched") << show({{8, 8}, {10, 10}}) << 18 << 0 << true;
    // 8 + 10 episodes, with 0 + 6 still to watch.
    QTest::newRow("some to watch") << show({{8, 8}, {10, 4}}) << 18 << 6 << false;
    // The first season counts more watched than it has episodes. Its remainder of -4 is taken as
    // 0, giving 0 + 6 = 6; subtracting the totals would give 15 - 13 = 2.
    QTest::newRow("watched above episodes adds nothing") << show({{5, 9}, {10, 4}}) << 15 << 6 << false;
}

// Checks the sums themselves and then the header built from the same detail, so the two cannot
// drift apart.
void TestShowRules::sums()
{
    QFETCH(ItemDetail, detail);
    QFETCH(int, total);
    QFETCH(int, toWatch);
    QFETCH(bool, allWatched);
    const ShowSums sums = showSums(detail);
    QCOMPARE(sums.totalEpisodes, total);
    QCOMPARE(sums.toWatch, toWatch);
    QCOMPARE(sums.allWatched, allWatched);

    // The poster shows the count, the check or nothing.
    const QVariantMap look = showHeaderLook(LEn::instance(), {.detail = detail, .windowWidth = 1200});
    QCOMPARE(look.value(u"toWatch"_s).toInt(), toWatch);
    QCOMPARE(look.value(u"allWatched"_s).toBool(), allWatched);
    // No season children: no season or episode facts.
    if (detail.children.isEmpty())
        QCOMPARE(factTexts(look), QStringList());
}

// The table uses 0 and -1 for "none" because its columns are plain ints; minutesLeft() turns them
// into empty optionals.
void TestShowRules::minutesLeft_data()
{
    QTest::addColumn<int>("runtime"); // 0: none
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("left"); // -1: none

    // 45 * 0.01 is 0.45, which would round to 0 minutes while the episode is not finished.
    QTest::newRow("almost done is raised to 1") << 45 << 0.99 << 1;
    // Half of 3000 is 1500, above the largest number shown.
    QTest::newRow("long runtime is held to 999") << 3000 << 0.5 << 999;
    // 45 * 0.5 is 22.5; rounding to the nearest even number would give 22.
    QTest::newRow("a half rounds away from zero") << 45 << 0.5 << 23;
    // Without progress there is no text, although the whole runtime is left.
    QTest::newRow("not started") << 45 << 0.0 << -1;
    QTest::newRow("no runtime") << 0 << 0.5 << -1;
}

void TestShowRules::minutesLeft()
{
    QFETCH(int, runtime);
    QFETCH(double, progress);
    QFETCH(int, left);
    // The leading colons are needed: inside the class the bare name means this test slot, which
    // hides the rule function.
    const auto minutes = ::minutesLeft(nextEpisode(runtime ? std::optional<int>(runtime) : std::nullopt, progress));
    QCOMPARE(minutes.value_or(-1), left);

    ItemDetail detail = show({{10, 2}});
    detail.nextUp = nextEpisode(runtime ? std::optional<int>(runtime) : std::nullopt, progress);
    const QVariantMap look = showHeaderLook(LEn::instance(), {.detail = detail, .windowWidth = 1200});
    // No minutes left gives an empty text, not "0 min left".
    QCOMPARE(look.value(u"minutesLeft"_s).toString(), left < 0 ? QString() : u"%1 min left"_s.arg(left));
    const QVariantMap nl = showHeaderLook(LNl::instance(), {.detail = detail, .windowWidth = 1200});
    QCOMPARE(nl.value(u"minutesLeft"_s).toString(), left < 0 ? QString() : u"nog %1 min"_s.arg(left));
}

// Chips are written as "label value dot" in the order shown. The rows sit on both sides of each
// limit where the dot changes colour.
void TestShowRules::ratingChips_data()
{
    QTest::addColumn<Ratings>("ratings");
    QTest::addColumn<QStringList>("chips"); // "label value dot"

    // Takes the ratings in the order IMDb, TMDB, Tomatometer, Metacritic; {} leaves one out.
    auto r = [](std::optional<double> imdb, std::optional<double> tmdb, std::optional<int> tomato,
                std::optional<int> meta) {
        Ratings ratings;
        ratings.imdb = imdb;
        ratings.tmdb = tmdb;
        ratings.rottenTomatoes = tomato;
        ratings.metacritic = meta;
        return ratings;
    };
    QTest::newRow("none") << r({}, {}, {}, {}) << QStringList();
    // 59 and 60 are the two sides of the limit: the dot is green up to 59 and red from 60.
    QTest::newRow("tomatometer 59 green")
        << r({}, {}, 59, {}) << QStringList{u"TOMATOMETER 59% #0ac855"_s};
    QTest::newRow("tomatometer 60 red") << r({}, {}, 60, {}) << QStringList{u"TOMATOMETER 60% #fa320a"_s};
    // Metacritic has three colours: red up to 39, yellow from 40 through 60, green from 61. Both
    // ends of the yellow range belong to it.
    QTest::newRow("metacritic 39") << r({}, {}, {}, 39) << QStringList{u"METACRITIC 39 #ff0000"_s};
    QTest::newRow("metacritic 40") << r({}, {}, {}, 40) << QStringList{u"METACRITIC 40 #ffcc33"_s};
    QTest::newRow("metacritic 60") << r({}, {}, {}, 60) << QStringList{u"METACRITIC 60 #ffcc33"_s};
    QTest::newRow("metacritic 61") << r({}, {}, {}, 61) << QStringList{u"METACRITIC 61 #66cc33"_s};
    // TMDB fills in for a missing IMDb rating, so with both present only the IMDb chip appears.
    QTest::newRow("imdb hides tmdb") << r(7.8, 6.5, {}, {}) << QStringList{u"IMDB 7.8 #f5c518"_s};
    QTest::newRow("tmdb alone, all in order")
        << r({}, 6.5, 91, 70)
        << QStringList{u"TOMATOMETER 91% #fa320a"_s, u"METACRITIC 70 #66cc33"_s, u"TMDB 6.5 #01b4e4"_s};
}

// QColor::name() writes "#rrggbb" in lower case, so the expected colours have to be lower case
// too.
void TestShowRules::ratingChips()
{
    QFETCH(Ratings, ratings);
    QFETCH(QStringList, chips);
    QStringList seen;
    for (const RatingChip &chip : ::ratingChips(ratings))
        seen.append(chip.label + u' ' + chip.value + u' ' + chip.dot.name());
    QCOMPARE(seen, chips);
}

// The limits are 600 and 900, and each belongs to the larger class: 599 is narrow and 600 medium,
// 899 is medium and 900 wide.
void TestShowRules::sizeClasses_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("sizeClass");
    QTest::addColumn<int>("poster");
    QTest::addColumn<bool>("episodesFact");

    QTest::newRow("599") << 599.0 << "narrow" << 112 << false;
    QTest::newRow("600") << 600.0 << "medium" << 180 << true;
    QTest::newRow("899") << 899.0 << "medium" << 180 << true;
    QTest::newRow("900") << 900.0 << "wide" << 240 << true;
}

void TestShowRules::sizeClasses()
{
    QFETCH(double, width);
    QFETCH(QString, sizeClass);
    QFETCH(int, poster);
    QFETCH(bool, episodesFact);
    // 8 + 1 episodes over two seasons make the "9 episodes" fact; the watched counts play no part
    // in it.
    ItemDetail detail = show({{8, 2}, {1, 0}});
    detail.item.year = 2019;
    // One genre more than the header shows, so that "Comedy" has to drop out.
    detail.item.genres = QStringList{u"Drama"_s, u"Crime"_s, u"Mystery"_s, u"Comedy"_s};
    const QVariantMap look = showHeaderLook(LEn::instance(), {.detail = detail, .windowWidth = width});
    QCOMPARE(look.value(u"sizeClass"_s).toString(), sizeClass);
    QCOMPARE(look.value(u"posterWidth"_s).toInt(), poster);
    // Compact chips go with narrow and medium, spread actions with narrow alone, so the two flags
    // differ at medium.
    QCOMPARE(look.value(u"chipsCompact"_s).toBool(), sizeClass != u"wide"_s);
    QCOMPARE(look.value(u"actionsSpread"_s).toBool(), sizeClass == u"narrow"_s);
    QStringList facts{u"2019"_s, u"Drama, Crime, Mystery"_s, u"2 seasons"_s};
    // The narrow header leaves out the episode count and keeps the seasons.
    if (episodesFact)
        facts.append(u"9 episodes"_s);
    QCOMPARE(factTexts(look), facts);
}

// The user's own lists cannot hold a linked series, so watchlist, follow and lists must be absent
// there. The first half shows the full set on the user's own server for comparison.
void TestShowRules::linkedShowOffersNoListActions()
{
    // The two watched episodes are what brings "unwatched" into the More entries.
    ItemDetail detail = show({{8, 2}});
    detail.inWatchlist = true;
    const QVariantMap mine = showHeaderLook(LEn::instance(), {.detail = detail, .windowWidth = 1200,
                                                             .canManage = true, .hasTrailer = true});
    QCOMPARE(keysOf(mine.value(u"actions"_s).toList()),
             (QStringList{u"watchlist"_s, u"follow"_s, u"watched"_s, u"trailer"_s, u"more"_s}));
    QCOMPARE(keysOf(mine.value(u"moreEntries"_s).toList()),
             (QStringList{u"lists"_s, u"unwatched"_s, u"manage"_s}));
    // The first action is the watchlist; it is active because the detail says the series is on it.
    const QVariantMap first = mine.value(u"actions"_s).toList().first().toMap();
    QCOMPARE(first.value(u"active"_s).toBool(), true);
    QCOMPARE(first.value(u"hasMenu"_s).toBool(), true);

    // The trailer is missing here because hasTrailer is not set, not because the series is linked.
    const QVariantMap linked = showHeaderLook(LEn::instance(), {.detail = show({{8, 0}}), .windowWidth = 1200,
                                                               .linked = true});
    QCOMPARE(keysOf(linked.value(u"actions"_s).toList()), (QStringList{u"watched"_s, u"more"_s}));
    // Nothing watched, not linked to lists, no management: a bare sheet.
    QCOMPARE(linked.value(u"moreEntries"_s).toList(), QVariantList());
}

// The button and heading depend on whether the next episode has been started; without a next
// episode that part of the header is absent.
void TestShowRules::nextEpisodeTexts()
{
    // No episode is watched, so the "unwatched" entry checked at the end can come only from the
    // progress of 0.3.
    ItemDetail detail = show({{8, 0}});
    QVERIFY(!showHeaderLook(LEn::instance(), {.detail = detail}).value(u"hasNext"_s).toBool());
    detail.nextUp = nextEpisode(45, 0);
    QVariantMap look = showHeaderLook(LEn::instance(), {.detail = detail});
    QCOMPARE(look.value(u"nextLabel"_s).toString(), u"Play"_s);
    QCOMPARE(look.value(u"nextHeading"_s).toString(), u"Start watching"_s);
    QCOMPARE(look.value(u"nextStarted"_s).toBool(), false);
    QCOMPARE(look.value(u"nextProgress"_s).toDouble(), 0.0);
    detail.nextUp = nextEpisode(45, 0.3);
    look = showHeaderLook(LNl::instance(), {.detail = detail});
    QCOMPARE(look.value(u"nextLabel"_s).toString(), u"Verder kijken"_s);
    QCOMPARE(look.value(u"nextCode"_s).toString(), u"S1 · E3"_s);
    // Progress of the next episode offers "Mark as unwatched".
    QVERIFY(keysOf(look.value(u"moreEntries"_s).toList()).contains(u"unwatched"_s));
}

// Missing season and episode numbers are written as 0, so the code keeps its form; numbers are not
// padded.
void TestShowRules::episodeCode()
{
    QCOMPARE(episodeCodeText(MediaCard::make(u"e"_s, u"Episode"_s, u"x"_s)), u"S0 · E0"_s);
    MediaCard c = nextEpisode(45, 0, 12);
    c.episode = 7;
    QCOMPARE(episodeCodeText(c), u"S12 · E7"_s);
}

// In badge and bar -1 means "not shown". The badge counts the episodes still to watch, the bar is
// the watched share.
void TestShowRules::seasonTiles_data()
{
    QTest::addColumn<int>("episodes");
    QTest::addColumn<int>("watched");
    QTest::addColumn<bool>("allWatched");
    QTest::addColumn<int>("badge");
    QTest::addColumn<double>("bar");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("dutch");

    // A finished season shows the check in place of both, so the bar is absent and not full, and
    // the line says "watched" without a number.
    QTest::newRow("10 of 10") << 10 << 10 << true << -1 << -1.0 << "10 episodes · watched"
                              << "10 afleveringen · gezien";
    // 10 - 4 = 6 for the badge and 4 / 10 = 0.4 for the bar.
    QTest::newRow("4 of 10") << 10 << 4 << false << 6 << 0.4 << "10 episodes · 4 watched"
                             << "10 afleveringen · 4 gezien";
    // Marks without counted episodes: the share cannot be divided by 0 and is given as 1.0, yet
    // the season does not count as all watched and gets no badge.
    QTest::newRow("1 of none") << 0 << 1 << false << -1 << 1.0 << "0 episodes · 1 watched"
                               << "0 afleveringen · 1 gezien";
    // Covers the singular, and that nothing watched leaves out both the bar and the watched part
    // of the line.
    QTest::newRow("one new") << 1 << 0 << false << 1 << -1.0 << "1 episode" << "1 aflevering";
}

void TestShowRules::seasonTiles()
{
    QFETCH(int, episodes);
    QFETCH(int, watched);
    QFETCH(bool, allWatched);
    QFETCH(int, badge);
    QFETCH(double, bar);
    QFETCH(QString, english);
    QFETCH(QString, dutch);
    ItemDetail detail = show({{episodes, watched}});
    // The next episode lies in season 1, the number of the one tile made here, so the tile is
    // current whenever episodes remain.
    detail.nextUp = nextEpisode(45, 0, 1);
    const QVariantMap tile = seasonsRowLook(LEn::instance(), detail, 1000).value(u"tiles"_s).toList().first().toMap();
    QCOMPARE(tile.value(u"allWatched"_s).toBool(), allWatched);
    QCOMPARE(tile.value(u"badge"_s).toInt(), badge);
    QCOMPARE(tile.value(u"bar"_s).toDouble(), bar);
    QCOMPARE(tile.value(u"countLine"_s).toString(), english);
    QCOMPARE(tile.value(u"label"_s).toString(), u"Season 1"_s);
    // An all-watched season is never the one being watched.
    QCOMPARE(tile.value(u"current"_s).toBool(), watched < episodes);
    const QVariantMap nl = seasonsRowLook(LNl::instance(), detail, 1000).value(u"tiles"_s).toList().first().toMap();
    QCOMPARE(nl.value(u"countLine"_s).toString(), dutch);
}

// A tile is current when its season number equals that of the next episode and the season still
// has unwatched episodes. Each step below changes one of these conditions.
void TestShowRules::currentSeasonOnlyWhileUnwatchedEpisodesRemain()
{
    // se1 is finished, se2 has six to go and se3 is untouched, so both se2 and se3 could be taken
    // for the current one.
    ItemDetail detail = show({{8, 8}, {10, 4}, {6, 0}});
    detail.children.append(season(u"special"_s, std::nullopt, u"Specials"_s));
    detail.nextUp = nextEpisode(45, 0, 2);
    // Collects the ids of all current tiles, so a second one would make the comparison fail as
    // well.
    auto current = [](const ItemDetail &d) {
        QStringList ids;
        for (const QVariant &tile : seasonsRowLook(LEn::instance(), d, 1000).value(u"tiles"_s).toList()) {
            if (tile.toMap().value(u"current"_s).toBool())
                ids.append(tile.toMap().value(u"id"_s).toString());
        }
        return ids;
    };
    QCOMPARE(current(detail), QStringList{u"se2"_s});
    // With se2 finished, the next episode still points to it; the mark disappears and does not
    // move on to se3.
    detail.seasonCounts[u"se2"_s] = {10, 10};
    QCOMPARE(current(detail), QStringList());
    // No next episode matches a season without number (which has no
    // episodes counted here, so it is not current either).
    detail.nextUp.reset();
    QCOMPARE(current(detail), QStringList());
    // Two unwatched episodes meet the other condition: an absent next episode and an absent season
    // number compare as equal.
    detail.seasonCounts.insert(u"special"_s, {2, 0});
    QCOMPARE(current(detail), QStringList{u"special"_s});
    // Without counts no tile is current and none has a badge.
    ItemDetail bare = show({});
    bare.children = {season(u"a"_s, 1), season(u"b"_s, 2)};
    // Season "a" does match number 1, but without counts it has no episodes left to watch.
    bare.nextUp = nextEpisode(45, 0, 1);
    QCOMPARE(current(bare), QStringList());
}

void TestShowRules::seasonsHeading()
{
    // One finished season: singular, and no "to watch" part when that number is 0.
    QCOMPARE(seasonsRowLook(LEn::instance(), show({{8, 8}}), 1000).value(u"countLine"_s).toString(), u"1 season"_s);
    QCOMPARE(seasonsRowLook(LEn::instance(), show({{8, 8}, {10, 4}}), 1000).value(u"countLine"_s).toString(),
             u"2 seasons · 6 to watch"_s);
    QCOMPARE(seasonsRowLook(LNl::instance(), show({{8, 8}, {10, 4}}), 1000).value(u"countLine"_s).toString(),
             u"2 seizoenen · 6 nog te kijken"_s);
    // The heading and the tile width do not need any seasons, so an empty series is enough here.
    QCOMPARE(seasonsRowLook(LEn::instance(), show({}), 1000).value(u"title"_s).toString(), u"SEASONS"_s);
    // Pairs of window width and tile width. As in the header, 900 and 600 belong to the larger
    // size.
    const QList<QPair<double, double>> widths{{1000, 190}, {900, 190}, {899, 160}, {600, 160}, {599, 128}};
    for (const auto &[window, tile] : widths)
        QCOMPARE(seasonsRowLook(LEn::instance(), show({}), window).value(u"tileWidth"_s).toDouble(), tile);
}

// A mark set in this run outranks the one in the card, in both directions, so the tabs are right
// before the seasons are loaded again.
void TestShowRules::tabsFollowTheOverride()
{
    fixtures::SignedInSession session(fixtures::SessionOptions{.start = fixtures::SessionStart::Attached});
    // Watched::set() sends the mark to the server; the wildcard lets one route answer for both
    // seasons.
    session.server().route("POST", "/api/items/*/watched", Reply::json(QJsonObject{}));
    MediaCard first = season(u"se1"_s, 1);
    // The server's own mark for se1, which the false override below has to beat.
    first.watched = true;
    const QList<MediaCard> seasons{first, season(u"se2"_s, 2), season(u"se3"_s, std::nullopt)};

    // An empty selected id stands for the overview tab, which comes before the seasons.
    QVariantList tabs = seasonTabsLook(LEn::instance(), seasons, QString());
    // The overview and three seasons, so the season at index i of the list is the tab at i + 1.
    QCOMPARE(tabs.size(), 4);
    QCOMPARE(tabs.at(0).toMap().value(u"label"_s).toString(), u"Overview"_s);
    QCOMPARE(tabs.at(0).toMap().value(u"selected"_s).toBool(), true);
    QCOMPARE(tabs.at(1).toMap().value(u"checked"_s).toBool(), true);
    // The last season has neither number nor title, and its label stays empty.
    QCOMPARE(tabs.at(3).toMap().value(u"label"_s).toString(), QString());

    // A false override wins over the server's mark, a true one over none.
    fixtures::wait(Watched::instance().set(session.api(), u"se1"_s, false));
    fixtures::wait(Watched::instance().set(session.api(), u"se2"_s, true));
    // The cards are unchanged; the different checks come from the two overrides alone.
    tabs = seasonTabsLook(LNl::instance(), seasons, u"se2"_s);
    QCOMPARE(tabs.at(0).toMap().value(u"label"_s).toString(), u"Overzicht"_s);
    QCOMPARE(tabs.at(0).toMap().value(u"selected"_s).toBool(), false);
    QCOMPARE(tabs.at(1).toMap().value(u"checked"_s).toBool(), false);
    QCOMPARE(tabs.at(2).toMap().value(u"checked"_s).toBool(), true);
    QCOMPARE(tabs.at(2).toMap().value(u"selected"_s).toBool(), true);
    QCOMPARE(tabs.at(2).toMap().value(u"label"_s).toString(), u"Seizoen 2"_s);
}

// Builds the real QML component, since the number of lines is known only after the text has been
// laid out.
void TestShowRules::storyMeasuresThreeLines()
{
    // Declared before the stories, so that they are destroyed while their engine still exists.
    QQmlEngine engine;
    // The types have to be registered before the component is compiled, or its imports do not
    // resolve.
    registerOrveloQml(&engine);
    QQmlComponent component(&engine, QUrl(u"qrc:/Orvelo/ShowStory.qml"_s));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    auto make = [&](const QString &text) {
        QObject *story = component.createWithInitialProperties({{u"overview"_s, text}});
        // Wide enough for each single word, so the line breaks in the text alone decide the number
        // of lines.
        story->setProperty("width", 300);
        // The component leaves ownership of a created object with the caller, hence the
        // unique_ptr.
        return std::unique_ptr<QObject>(story);
    };
    // A line of one word each: exactly three lines need no More.
    auto three = make(u"One\nTwo\nThree"_s);
    auto four = make(u"One\nTwo\nThree\nFour"_s);
    QVERIFY(!three->property("needsMore").toBool());
    QVERIFY(four->property("needsMore").toBool());
    // Found by objectName, which has to stay "storyMore" in the QML.
    QQuickItem *more = qobject_cast<QQuickItem *>(four.get())->findChild<QQuickItem *>(u"storyMore"_s);
    QVERIFY(more && more->isVisible());
    // Reaches the button's handler by name, without a window or mouse events.
    QMetaObject::invokeMethod(more, "clicked");
    QVERIFY(four->property("expanded").toBool());
}

// One row for each file, so a failure names the QML file that does not load.
void TestShowRules::everyViewIsMade_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file : {"ShowHeader.qml", "SeasonsRow.qml", "SeasonTabs.qml", "SeasonView.qml", "ShowStory.qml",
                             "RoundAction.qml", "CountBadge.qml", "CheckBadge.qml", "BackButton.qml"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

// Compiles each file without creating an object from it. That catches syntax errors and unknown
// types or properties, needs no values for required properties, and leaves bindings unevaluated.
void TestShowRules::everyViewIsMade()
{
    QFETCH(QString, file);
    QQmlEngine engine;
    registerOrveloQml(&engine);
    QQmlComponent component(&engine, QUrl(u"qrc:/Orvelo/"_s + file));
    // A qrc file is loaded at once, so the component can be checked without waiting; the error
    // string gives the place in the QML.
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
}

ORVELO_TEST_MAIN(TestShowRules)
#include "test_show_rules.moc"
