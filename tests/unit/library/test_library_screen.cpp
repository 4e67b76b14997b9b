// The library page's state against the fake server: paging sixty titles at
// a time into a sparse map, answers of older queries dropped, failed and
// malformed pages asked again, the query text, the lists loaded at start,
// and the shuffle.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "kit/message_bar.h"
#include "l10n/l_texts.h"
#include "library/collections.h"
#include "library/library_query.h"
#include "library/library_screen.h"
#include "library/library_titles.h"
#include "main/app_main.h"
#include "page_test_bed.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

// Needed for the LibraryQuery column of query_data(), whose values are stored by meta type.
Q_DECLARE_METATYPE(LibraryQuery)

using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// Titles "t<index>" of a library of `total`, answering skip and take; the
// ids carry the genre of the query, so a test sees which query answered.
// `told`: the answers tell the total.
fixtures::FakeServer::Handler titles(int total, int delayMs = 0, bool told = true)
{
    // Captured by value, since the handler runs long after this function has returned.
    return [total, delayMs, told](const RecordedRequest &request) {
        const int skip = request.query.queryItemValue(u"skip"_s).toInt();
        const int take = request.query.queryItemValue(u"take"_s).toInt();
        // Empty when the query has no genre: the ids are then "t0", "t1", and with Comedy
        // "Comedyt0".
        const QString genre = request.query.queryItemValue(u"genre"_s);
        QJsonArray items;
        // The last page is cut short: of 200 titles, skip 180 gives 180 to 199. A skip past the
        // end gives an empty list, not an error.
        for (int i = skip; i < std::min(total, skip + take); ++i)
            items.append(QJsonObject{{"id", genre + u"t"_s + QString::number(i)}, {"title", u"Title"_s}});
        Reply reply = Reply::json(told ? QJsonObject{{"total", total}, {"items", items}} : QJsonObject{{"items", items}});
        if (delayMs > 0)
            reply.delay(delayMs);
        return reply;
    };
}

Library library(const QString &kind = u"Movies"_s)
{
    Library l;
    l.id = u"L1"_s;
    l.name = u"Films"_s;
    l.kind = kind;
    return l;
}

// Runs the event loop until `done` holds (at most 20 seconds, as a busy
// machine reads the long answers slowly).
template<typename Done>
bool until(Done done)
{
    // Gives false after the time limit, so callers wrap it in QVERIFY to fail at their own line.
    return QTest::qWaitFor(done, 20000);
}

} // namespace

class TestLibraryScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void paging_data();
    void paging();
    void aLateAnswerOfAnOlderSortIsDropped();
    void twoQuickFilterChangesShowOnlyTheSecondQuery();
    void aFailedPageShowsItsErrorAndIsAskedAgain();
    void aLongWalkKeepsOnlyThePagesNearIt();
    void aMalformedPageAppliesNothingAndIsAskedAgain();
    void aJumpPastTheTitlesLoaded_data();
    void aJumpPastTheTitlesLoaded();
    void theLongListsBesideTheTitlesAreHeld();
    void query_data();
    void query();
    void startLoadsTheListsOnce();
    void aFailedGenreListStillAsksForTheNextLists_data();
    void aFailedGenreListStillAsksForTheNextLists();
    void aLinkedLibraryRecommendsButHasNoCollections();
    void recommendationsWithoutItemsAreDropped();
    void anEmptyShuffleOpensNothing();
    void aRefusedShuffleShowsItsMessage();
    void countTexts_data();
    void countTexts();

private:
    // The page comes back unstarted: nothing is asked until the test calls start() or another
    // method that loads.
    std::unique_ptr<LibraryScreenState> makePage(const Library &l = library());
    int itemRequests() const;
    QStringList skips() const;

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    QObject m_barHost;
};

void TestLibraryScreen::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    MessageBar::instance().addHost(&m_barHost);
}

void TestLibraryScreen::init()
{
    LTexts::instance().setLocale(u"en"_s);
    // The bar is one for the whole program, and a message left by another test would fail
    // anEmptyShuffleOpensNothing().
    MessageBar::instance().dismiss();
    auto &server = m_bed->session().server();
    // Gives the lists an empty answer first, so that a test sets up just the ones it is about.
    for (const char *path : {"/api/libraries/L1/items", "/api/libraries/L1/genres", "/api/libraries/L1/facets",
                             "/api/libraries/L1/artists", "/api/libraries/L1/letters",
                             "/api/libraries/L1/collections", "/api/libraries/L1/recommended",
                             "/api/libraries/L1/shuffle"})
        server.route("GET", QString::fromLatin1(path), Reply::json(QJsonArray()));
    // Facets are an object of groups, not an array, so the empty answer has to be one too.
    server.route("GET", "/api/libraries/L1/facets", Reply::json(QJsonObject()));
    // 200 titles make four pages: three of 60 and one of 20.
    server.route("GET", "/api/libraries/L1/items", titles(200));
    server.clearRequests();
}

// Runs after a failed test as well. The navigator is shared by the tests, so opened pages must not
// stay behind for the next one.
void TestLibraryScreen::cleanup()
{
    fixtures::PageTestBed::popAll();
}

std::unique_ptr<LibraryScreenState> TestLibraryScreen::makePage(const Library &l)
{
    auto page = std::make_unique<LibraryScreenState>();
    page->setLibrary(l);
    return page;
}

int TestLibraryScreen::itemRequests() const
{
    return m_bed->session().server().count("GET", "/api/libraries/L1/items");
}

// The skips in the order the server got them, so a test can check which pages were asked and that
// none was asked twice.
QStringList TestLibraryScreen::skips() const
{
    QStringList list;
    for (const RecordedRequest &r : m_bed->session().server().requests()) {
        if (r.path == u"/api/libraries/L1/items"_s)
            list.append(r.query.queryItemValue(u"skip"_s));
    }
    return list;
}

void TestLibraryScreen::paging_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QStringList>("expected");

    // The first page is always asked; the cell built afterwards may ask
    // for its own page and the one 12 cards on.
    QTest::newRow("no titles") << 0 << -1 << QStringList{"0"};
    // Twelve cards on from 59 is 71, past the last title, so there is no page 1 to ask for.
    QTest::newRow("exactly 60: page 1 starts at the end") << 60 << 59 << QStringList{"0"};
    // 49 + 12 = 61, which lies on page 1.
    QTest::newRow("index 49 asks page 1") << 200 << 49 << QStringList{"0", "60"};
    // 47 + 12 = 59, the last card of page 0, which is loaded already.
    QTest::newRow("index 47 asks nothing more") << 200 << 47 << QStringList{"0"};
    // Both 130 and 142 lie on page 2. Page 1 is skipped and stays a gap, as the cards are kept by
    // index and not in a row.
    QTest::newRow("index 130 asks page 2 only") << 200 << 130 << QStringList{"0", "120"};
}

void TestLibraryScreen::paging()
{
    QFETCH(int, total);
    QFETCH(int, cell);
    QFETCH(QStringList, expected);
    m_bed->session().server().route("GET", "/api/libraries/L1/items", titles(total));

    auto page = makePage();
    QCOMPARE(page->titles()->rowCount(), 0);
    page->start();
    QVERIFY(until([&] { return page->total().has_value(); }));
    QCOMPARE(*page->total(), total);
    // The rows cover the whole library as soon as the total is known, while cards are there for
    // page 0 alone.
    QCOMPARE(page->titles()->rowCount(), total);
    QCOMPARE(page->cards().size(), qsizetype(std::min(total, 60)));

    if (cell >= 0) {
        // Building a cell never loads at once: the loads follow the frame.
        page->titles()->data(page->titles()->index(cell), LibraryTitles::CardRole);
        QCOMPARE(itemRequests(), 1);
    }
    // Lets the postponed loads start. Without this, loading() could still be empty from before and
    // the wait below would end too early.
    QVERIFY(fixtures::drain());
    QVERIFY(until([&] { return page->loading().isEmpty(); }));
    QCOMPARE(skips(), expected);
    // The last skip is also the index of that page's first card: 120 for the cell at 130. With a
    // single request there is no further page to check.
    QVERIFY(skips().size() == 1 || page->cards().contains(expected.last().toInt()));
    if (!skips().isEmpty())
        QCOMPARE(m_bed->session().server().first("GET", "/api/libraries/L1/items").query.queryItemValue(u"take"_s),
                 u"60"_s);
}

void TestLibraryScreen::aLateAnswerOfAnOlderSortIsDropped()
{
    // The first query's page 0 answers late; the second query's later
    // still: both wait until the test lets them go.
    m_bed->session().server().route("GET", "/api/libraries/L1/items", [](const RecordedRequest &request) {
        Reply reply = titles(200)(request);
        return reply.hold();
    });
    auto page = makePage();
    page->start();
    // The first request must be at the server before the sort changes, or its late answer would
    // not be tested.
    QTRY_COMPARE(itemRequests(), 1);
    // reload() changes the query through the function it is given and asks for page 0 again,
    // without waiting for the request under way.
    page->reload([](LibraryQuery &q) { q.sort = u"year"_s; });
    QTRY_COMPARE(itemRequests(), 2);

    // The first answer arrives and is read; the second is still held.
    m_bed->session().server().releaseHeld(1);
    QVERIFY(m_answers.waitIdle(1));
    QVERIFY(page->cards().isEmpty());
    QVERIFY(!page->total());
    // Page 0 of the new query is still on its way. The dropped answer was for a page 0 as well,
    // and must not take away the mark of the new one.
    QVERIFY(page->loading().contains(0));
    // Asking again while the new page 0 is in flight sends nothing.
    page->loadPage(0);
    // The mark in loading() is what stops a second request for the same page.
    QCOMPARE(itemRequests(), 2);

    m_bed->session().server().releaseHeld();
    QVERIFY(until([&] { return page->total().has_value(); }));
    QCOMPARE(page->cards().size(), 60);
    QCOMPARE(page->queryState().sort, u"year"_s);
}

void TestLibraryScreen::twoQuickFilterChangesShowOnlyTheSecondQuery()
{
    // The delay keeps answers on their way for a while, as on a slow connection.
    m_bed->session().server().route("GET", "/api/libraries/L1/items", titles(200, 50));
    auto page = makePage();
    page->start();
    QVERIFY(until([&] { return page->total().has_value(); }));
    page->reload([](LibraryQuery &q) { q.genre = u"Drama"_s; });
    // No event loop runs between the two changes, so Drama's answer cannot be read before Comedy
    // is asked.
    page->reload([](LibraryQuery &q) { q.genre = u"Comedy"_s; });
    QVERIFY(until([&] { return page->total().has_value(); }));
    // Waits for the outstanding answers, Drama's among them, so that an outdated one had its
    // chance to overwrite the cards.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(page->cards().size(), 60);
    for (const MediaCard &card : page->cards())
        QVERIFY2(card.id.startsWith(u"Comedy"_s), qPrintable(card.id));
}

void TestLibraryScreen::aLongWalkKeepsOnlyThePagesNearIt()
{
    constexpr int pageSize = LibraryScreenState::pageSize;
    constexpr int kept = LibraryScreenState::keptPages;
    // Twenty pages more than are kept, so the walk has to push pages out whatever the limit is.
    const int pages = kept + 20;
    m_bed->session().server().route("GET", "/api/libraries/L1/items", titles(pages * pageSize));
    auto page = makePage();
    page->start();
    QVERIFY(until([&] { return page->total().has_value(); }));

    // Down the whole library, cell by cell as a view builds them.
    for (int index = 0; index < pages * pageSize; index += pageSize / 2) {
        // Steps of half a page touch each page twice, first at its start and then in its middle.
        page->cardAt(index);
        // Waiting at each step loads the pages in order, which makes it certain which ones are
        // nearest at the end.
        QVERIFY(until([&] { return page->cards().contains(index) && page->loading().isEmpty(); }));
    }
    // Dividing the index by the page size gives the page: with 60 to a page, card 119 belongs to
    // page 1.
    QSet<int> cached;
    for (const int index : page->cards().keys())
        cached.insert(index / pageSize);
    QCOMPARE(cached.size(), kept);
    // The pages near the end stay, whole; the first ones went.
    QVERIFY(cached.contains(pages - 1));
    // The oldest page that may stay. The pages kept run from pages - kept, which is 20, to the
    // last one.
    QVERIFY(cached.contains(pages - kept));
    QVERIFY(!cached.contains(0));
    // A card from inside the last page, to check that titles still sit at their own index after
    // pages were dropped.
    QCOMPARE(page->cards().value((pages - 1) * pageSize + 7).id, u"t%1"_s.arg((pages - 1) * pageSize + 7));

    // Back at the start its page is fetched again.
    QVERIFY(!page->cardAt(5));
    // cardAt() had nothing to give at first, but its call set off the request for page 0, so the
    // card comes without another call.
    QVERIFY(until([&] { return page->cards().contains(5); }));
    QCOMPARE(page->cards().value(5).id, u"t5"_s);
}

void TestLibraryScreen::aFailedPageShowsItsErrorAndIsAskedAgain()
{
    auto page = makePage();
    page->start();
    QVERIFY(until([&] { return page->total().has_value(); }));

    // Set after page 0 has loaded, so the failure hits page 1 alone.
    m_bed->session().server().route("GET", "/api/libraries/L1/items",
                              Reply::json(QJsonObject{{"error", "server_busy"}}, 503));
    page->cardAt(60);
    QVERIFY(until([&] { return !page->error().isEmpty(); }));
    // The page keeps the server's error word as it came.
    QCOMPARE(page->error(), u"server_busy"_s);
    // A failed page has to leave loading(): as long as it is marked there, it is not asked again.
    QVERIFY(page->loading().isEmpty());
    QVERIFY(!page->cards().contains(60));

    // A later build of one of its cells asks again; success clears the line.
    m_bed->session().server().route("GET", "/api/libraries/L1/items", titles(200));
    // Cell 61 is on the same page as 60, and the page is asked as a whole, so card 60 comes with
    // it.
    page->cardAt(61);
    QVERIFY(until([&] { return page->cards().contains(60); }));
    QCOMPARE(page->error(), QString());
}

void TestLibraryScreen::aMalformedPageAppliesNothingAndIsAskedAgain()
{
    // The total looks right, but the title has no id, and that makes the whole answer unusable.
    m_bed->session().server().route("GET", "/api/libraries/L1/items",
                              Reply::json(QJsonObject{{"total", 5}, {"items", QJsonArray{QJsonObject{{"title", "no id"}}}}}));
    auto page = makePage();
    page->start();
    QTRY_COMPARE(itemRequests(), 1);
    QVERIFY(until([&] { return page->loading().isEmpty(); }));
    // The total of 5 must not be taken over either, or the grid would have cells for titles that
    // were not read.
    QVERIFY(!page->total());
    // Unlike a refused request, a malformed answer shows no error line.
    QCOMPARE(page->error(), QString());

    m_bed->session().server().route("GET", "/api/libraries/L1/items", titles(5));
    // Page 0 is neither loaded nor loading after the malformed answer, so this call sends a new
    // request.
    page->loadPage(0);
    QVERIFY(until([&] { return page->total() == 5; }));
}

void TestLibraryScreen::aJumpPastTheTitlesLoaded_data()
{
    QTest::addColumn<int>("titles");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("cells");
    // After the titles just past the first page came.
    QTest::addColumn<int>("later");
    // The answers tell no total: the grid has a cell for each title loaded.
    QTest::newRow("the grid grows to the target and the view goes there") << 600 << 300 << 360 << 360;
    // 5000 lies on page 83, which comes back empty, so the 60 cells stay. Page 1 later adds titles
    // 60 to 99 and makes it 100.
    QTest::newRow("a target past the last title leaves the grid") << 100 << 5000 << 60 << 100;
}

void TestLibraryScreen::aJumpPastTheTitlesLoaded()
{
    QFETCH(int, titles);
    QFETCH(int, target);
    QFETCH(int, cells);
    QFETCH(int, later);
    // The leading :: is needed because the fetched number named titles hides the function of the
    // same name.
    m_bed->session().server().route("GET", "/api/libraries/L1/items", ::titles(titles, 0, false));
    auto page = makePage();
    page->start();
    // The total stays unknown here, so the wait looks at the number of cells instead.
    QVERIFY(until([&] { return page->cellCount() > 0 && page->loading().isEmpty(); }));
    QCOMPARE(page->cellCount(), 60);
    QVERIFY(!page->total());

    // Made after the first page has loaded, so it records what the jump asks for and nothing from
    // the start.
    QSignalSpy scrolls(page.get(), &LibraryScreenState::scrollRequested);
    page->jump(target);
    QVERIFY(until([&] { return page->loading().isEmpty(); }));
    // A jump to 300 loads page 5, titles 300 to 359, and the grid grows to 360 cells although
    // pages 1 to 4 are still gaps.
    QCOMPARE(page->cellCount(), cells);
    QCOMPARE(page->titles()->rowCount(), cells);
    const bool reached = target < titles;
    // Card 300 is there among 600 titles; with 100 titles there is no card 5000.
    QCOMPARE(page->cards().contains(target), reached);
    // The jump's scroll, and once the target has its cell, the scroll again.
    QCOMPARE(scrolls.size(), reached ? 2 : 1);
    QCOMPARE(scrolls.last().first().toDouble(), page->jumpOffset(target));
    // The titles before the target still come as the user scrolls to them.
    page->cardAt(59);
    // Cell 59 asks for page 1 because 59 + 12 = 71 lies there.
    QVERIFY(until([&] { return page->cards().contains(60); }));
    // Filling the gap leaves the 360 cells as they are. Without a total, the far end of the loaded
    // titles sets the size, not their number.
    QCOMPARE(page->cellCount(), later);
}

void TestLibraryScreen::theLongListsBesideTheTitlesAreHeld()
{
    // Far more artists and letters than a strip or a bar holds, with
    // counts and places that cannot be believed.
    QJsonArray artists;
    QJsonArray letters;
    for (int i = 0; i < 50000; ++i) {
        // The first count is far beyond an int and the second negative. From the third on, the
        // count equals the position, which makes the texts below easy to check.
        artists.append(QJsonObject{{"artist", u"Artist %1"_s.arg(i)}, {"count", i == 0 ? 1e308 : i == 1 ? -1 : i}});
        // Places -5 and 1e308 are impossible, 900000 is large but possible, and from the fourth
        // entry on the place equals the position.
        letters.append(QJsonObject{{"letter", u"L%1"_s.arg(i)},
                                   {"index", i == 0 ? -5 : i == 1 ? 1e308 : i == 2 ? 9e5 : double(i)}});
    }
    auto &server = m_bed->session().server();
    server.route("GET", "/api/libraries/L1/artists", Reply::json(artists));
    server.route("GET", "/api/libraries/L1/letters", Reply::json(letters));
    server.route("GET", "/api/libraries/L1/facets",
                 Reply::json(QJsonObject{{"hdr", QJsonObject{{"dv", 1e308}, {"hdr", -2}, {"sdr", 4}}}}));
    // The music-video kind, because films do not ask for artists.
    auto page = makePage(library(u"MusicVideos"_s));
    page->start();
    QVERIFY(until([&] { return !page->artists().isEmpty() && !page->letters().isEmpty(); }));
    QCOMPARE(page->artists().size(), LibraryScreenState::maxArtists);
    QCOMPARE(page->artistRows()->count(), LibraryScreenState::maxArtists);
    // A count that cannot be believed is shown as none.
    const auto countText = [&](int row) { return page->artistRows()->at(row).toMap().value(u"countText"_s); };
    // The artist stays in the list with an empty count text; an impossible count does not cost the
    // row.
    QCOMPARE(countText(0), QString());
    QCOMPARE(countText(1), QString());
    QCOMPARE(countText(2), u"2 clips"_s);
    // The letters whose place no query can show are left out.
    QCOMPARE(page->letters().size(), LibraryScreenState::maxLetters - 2);
    QCOMPARE(page->letters().constFirst().letter, u"L2"_s);
    // A large place is kept as long as it can be believed.
    QCOMPARE(page->letters().constFirst().index, 900000);
    // The list is cut to its limit before the places are checked. Two of the entries left then
    // fall out, and the last one is entry maxLetters - 1; no later letters move up to fill the two
    // gaps.
    QCOMPARE(page->letters().constLast().index, LibraryScreenState::maxLetters - 1);

    // A second page of films is needed for the facets, since a music-video library does not ask
    // for them.
    auto films = makePage();
    films->start();
    QVERIFY(until([&] { return !films->facetCounts().isEmpty(); }));
    // For facets an impossible count drops the value itself: dv and hdr go, sdr stays.
    QCOMPARE(films->facetCounts().value(u"hdr"_s), (QHash<QString, int>{{u"sdr"_s, 4}}));
}

void TestLibraryScreen::query_data()
{
    QTest::addColumn<LibraryQuery>("query");
    QTest::addColumn<QString>("expected");

    LibraryQuery plain;
    QTest::newRow("start") << plain << u"sort=title&filter=all&skip=120&take=60"_s;

    LibraryQuery reversed;
    reversed.sort = u"added"_s;
    // Reversed means against the usual order of the chosen sort; only then is a dir sent.
    reversed.reversed = true;
    QTest::newRow("dir only when reversed") << reversed << u"sort=added&dir=desc&filter=all&skip=120&take=60"_s;

    LibraryQuery all;
    all.filter = u"unwatched"_s;
    // The space and the & test the encoding: they become + and %26, as a bare & would start a new
    // parameter.
    all.genre = u"Science Fiction & Fantasy"_s;
    all.setFacet(u"hdr"_s, u"dv"_s);
    all.setFacet(u"audio"_s, u"7.1"_s);
    // Stored as its first year and sent as a range: 1990 to 1999.
    all.decade = 1990;
    all.minRating = 6.0;
    all.maxAge = 12;
    all.addedDays = 30;
    // Apart from the facets among themselves, the order is that of the encoding, whatever order
    // the members were set in. The paging stands right after the filter.
    QTest::newRow("every filter in order")
        << all
        << u"sort=title&filter=unwatched&skip=120&take=60&genre=Science+Fiction+%26+Fantasy&hdr=dv&audio=7.1"
           "&yearFrom=1990&yearTo=1999&minRating=6.0&maxAge=12&addedDays=30"_s;

    LibraryQuery rating;
    rating.minRating = 7.5;
    // 0 is a limit that is sent, unlike a limit that was not set. The same goes for the 7.5 above,
    // which keeps its one decimal.
    rating.maxAge = 0;
    QTest::newRow("rating 7.5, all ages") << rating << u"sort=title&filter=all&skip=120&take=60&minRating=7.5&maxAge=0"_s;

    // A facet set again keeps its place; removed and set again goes last.
    LibraryQuery facets;
    facets.setFacet(u"hdr"_s, u"dv"_s);
    facets.setFacet(u"audio"_s, u"atmos"_s);
    // A new value for a facet that is already set changes it in place, so hdr stays before audio.
    facets.setFacet(u"hdr"_s, u"hdr"_s);
    QTest::newRow("facet set again keeps its place")
        << facets << u"sort=title&filter=all&skip=120&take=60&hdr=hdr&audio=atmos"_s;
    // std::nullopt removes the facet and with it its place in the order. The row above holds its
    // own copy of the query, so changing the object here does not touch it.
    facets.setFacet(u"hdr"_s, std::nullopt);
    facets.setFacet(u"hdr"_s, u"hdr"_s);
    QTest::newRow("facet removed and set again goes last")
        << facets << u"sort=title&filter=all&skip=120&take=60&audio=atmos&hdr=hdr"_s;
}

void TestLibraryScreen::query()
{
    QFETCH(LibraryQuery, query);
    QFETCH(QString, expected);
    // A skip of 120 asks for the third page, since a page has 60 titles.
    QCOMPARE(query.encode(120), expected);
    // The letters' query is the same without skip and take.
    QCOMPARE(query.encode(std::nullopt), QString(expected).remove(u"&skip=120&take=60"_s));
}

void TestLibraryScreen::startLoadsTheListsOnce()
{
    auto &server = m_bed->session().server();
    // A number among the genres is not dropped but read as the text "12".
    server.route("GET", "/api/libraries/L1/genres", Reply::json(QJsonArray{"Drama", 12, "Comedy"}));
    // "bogus" is a number where a group of counts belongs, so that group alone is left out.
    server.route("GET", "/api/libraries/L1/facets",
                 Reply::json(QJsonObject{{"hdr", QJsonObject{{"dv", 3}, {"hdr", 0}}}, {"bogus", 4}}));
    // The id is a number here, while cards keep their ids as text.
    server.route("GET", "/api/libraries/L1/collections",
                 Reply::json(QJsonArray{QJsonObject{{"id", 7}, {"name", "Saga"}, {"covers", QJsonArray{"/a.png"}}}}));
    auto page = makePage();
    page->start();
    // The second call must not ask for anything again; the counts further down check that.
    page->start();
    QVERIFY(until([&] { return !page->facetCounts().isEmpty() && !page->collections().isEmpty(); }));
    QCOMPARE(page->genres(), (QStringList{"Drama", "12", "Comedy"}));
    QCOMPARE(page->facetCounts().value(u"hdr"_s).value(u"dv"_s), 3);
    QVERIFY(!page->facetCounts().contains(u"bogus"_s));
    const MediaCard collection = page->collections().constFirst();
    QCOMPARE(collection.id, u"7"_s);
    QCOMPARE(collection.type, u"Collection"_s);
    QCOMPARE(collection.title, u"Saga"_s);
    QCOMPARE(collection.covers, QStringList{"/a.png"});
    // A second round of requests would be late, so the counts are read after everything has been
    // answered.
    QVERIFY(m_answers.waitIdle());
    for (const char *path : {"/api/libraries/L1/genres", "/api/libraries/L1/facets", "/api/libraries/L1/collections",
                             "/api/libraries/L1/letters"})
        QCOMPARE(server.count("GET", QString::fromLatin1(path)), 1);
    // Films have no artists; a music-video library has no facets.
    QCOMPARE(server.count("GET", "/api/libraries/L1/artists"), 0);

    // The counts below then belong to the music-video page alone.
    server.clearRequests();
    server.route("GET", "/api/libraries/L1/artists",
                 Reply::json(QJsonArray{QJsonObject{{"artist", "Nova"}, {"count", 1}}}));
    auto clips = makePage(library(u"MusicVideos"_s));
    clips->start();
    QVERIFY(until([&] { return !clips->artists().isEmpty(); }));
    QCOMPARE(clips->artists().constFirst().artist, u"Nova"_s);
    QCOMPARE(server.count("GET", "/api/libraries/L1/facets"), 0);
    QCOMPARE(server.count("GET", "/api/libraries/L1/collections"), 0);
}

void TestLibraryScreen::aFailedGenreListStillAsksForTheNextLists_data()
{
    QTest::addColumn<QString>("kind");
    // Both a server error and a missing list are tried: neither may keep the page from going on.
    QTest::addColumn<int>("status"); // of the genre list
    QTest::newRow("films, genres refused") << u"Movies"_s << 500;
    QTest::newRow("films, genres not found") << u"Movies"_s << 404;
    QTest::newRow("music videos, genres refused") << u"MusicVideos"_s << 500;
}

void TestLibraryScreen::aFailedGenreListStillAsksForTheNextLists()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    auto &server = m_bed->session().server();
    server.route("GET", "/api/libraries/L1/genres", Reply::json(QJsonObject{{"error", "boom"}}, status));
    server.route("GET", "/api/libraries/L1/facets", Reply::json(QJsonObject{{"resolution", QJsonObject{{"4k", 2}}}}));
    server.route("GET", "/api/libraries/L1/artists",
                 Reply::json(QJsonArray{QJsonObject{{"artist", "Nova"}, {"count", 1}}}));
    auto page = makePage(library(kind));
    page->start();
    // Which list is waited for depends on the kind: artists for music videos, facets for films.
    if (kind == u"MusicVideos"_s) {
        QVERIFY(until([&] { return !page->artists().isEmpty(); }));
        QCOMPARE(page->artists().constFirst().artist, u"Nova"_s);
    } else {
        QVERIFY(until([&] { return !page->facetCounts().isEmpty(); }));
        QCOMPARE(page->facetCounts().value(u"resolution"_s).value(u"4k"_s), 2);
    }
    // The refused list is simply empty, and the single request shows that it is not tried again by
    // itself.
    QVERIFY(page->genres().isEmpty());
    QCOMPARE(server.count("GET", "/api/libraries/L1/genres"), 1);
}

void TestLibraryScreen::aLinkedLibraryRecommendsButHasNoCollections()
{
    auto &server = m_bed->session().server();
    // Requests of a linked library go to the same paths behind a prefix with the server's id, so
    // the routes of init() do not serve them.
    server.route("GET", "/api/federation/srv1/api/libraries/L1/**", Reply::json(QJsonArray()));
    server.route("GET", "/api/federation/srv1/api/libraries/L1/items", titles(3));
    server.route("GET", "/api/federation/srv1/api/libraries/L1/recommended",
                 Reply::json(QJsonObject{{"sections", QJsonArray{QJsonObject{
                                                          {"kind", "recent"},
                                                          {"items", QJsonArray{QJsonObject{{"id", "r1"}}}}}}}}));
    QObject holder;
    // The scope hangs on the holder and carries the linked Api, which puts the prefix before the
    // page's requests.
    ApiScope::set(&holder, new PageScope(Api::linked(m_bed->session().api(), u"srv1"_s), std::nullopt, &holder));
    // The page has to be a child of the holder to get that Api; without the parent it would ask
    // the home server. The holder also deletes it at the end of the test.
    auto *page = new LibraryScreenState(&holder);
    page->setLibrary(library(u"Shows"_s));
    page->start();
    // 3 is the total of the linked route, where the one of init() would give 200, so this also
    // shows that the right server answered.
    QVERIFY(until([&] { return page->total() == 3; }));
    QVERIFY(page->canRecommend());
    page->openRecommended();
    QVERIFY(until([&] { return page->sections().has_value(); }));
    QCOMPARE(page->sections()->size(), 1);
    // The title is put together from the section's kind, "recent", and the name of the library.
    QCOMPARE(page->sectionTitle(0), u"Recently added in Films"_s);
    QCOMPARE(server.count("GET", "/api/federation/srv1/api/libraries/L1/collections"), 0);
    // Both paths are counted, so a request that went to the home server by mistake would be seen
    // too.
    QCOMPARE(server.count("GET", "/api/libraries/L1/collections"), 0);
    QVERIFY(page->collections().isEmpty());
}

void TestLibraryScreen::recommendationsWithoutItemsAreDropped()
{
    m_bed->session().server().route("GET", "/api/libraries/L1/recommended",
                              Reply::json(QJsonObject{{"sections", QJsonArray{QJsonObject{{"kind", "recommendation"},
                                                                                          {"items", QJsonArray()}}}}}));
    auto page = makePage();
    // The page was not started: opening the recommendations loads them by itself.
    page->openRecommended();
    // True at once, before the answer is there.
    QVERIFY(page->showRecommended());
    // A value that is an empty list means answered with nothing to show; no value means not
    // answered yet.
    QVERIFY(until([&] { return page->sections().has_value(); }));
    QVERIFY(page->sections()->isEmpty());
    // Asked once per page state.
    page->openTitles(true);
    QVERIFY(page->showCollections());
    // The empty list counts as an answer, so coming back does not ask a second time.
    page->openRecommended();
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(m_bed->session().server().count("GET", "/api/libraries/L1/recommended"), 1);
}

void TestLibraryScreen::anEmptyShuffleOpensNothing()
{
    m_bed->session().server().route("GET", "/api/libraries/L1/shuffle", Reply::json(QJsonArray()));
    auto page = makePage(library(u"MusicVideos"_s));
    // The navigator may already have pages on it, so the depth is compared with its start and not
    // with a fixed number.
    const int depth = Navigator::instance()->depth();
    page->playMix(u"Nova Lane"_s);
    QTRY_COMPARE(m_bed->session().server().count("GET", "/api/libraries/L1/shuffle"), 1);
    // The page was not started, so the last request is the shuffle. The space in the name is sent
    // as +.
    QCOMPARE(m_bed->session().server().last().rawQuery, u"artist=Nova+Lane"_s);
    // The answer has to be read first: a page opened because of it would come later than the
    // request.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(Navigator::instance()->depth(), depth);
    QVERIFY(!MessageBar::instance().shown());
}

void TestLibraryScreen::aRefusedShuffleShowsItsMessage()
{
    m_bed->session().server().route("GET", "/api/libraries/L1/shuffle",
                              Reply::json(QJsonObject{{"error", "forbidden"}}, 403));
    auto page = makePage(library(u"MusicVideos"_s));
    // Without an artist the mix is of the whole library, and the request has no query at all.
    page->playMix();
    QTRY_VERIFY(MessageBar::instance().shown());
    QVERIFY(!MessageBar::instance().text().isEmpty());
    QCOMPARE(m_bed->session().server().last().rawQuery, QString());
}

void TestLibraryScreen::countTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("dutch");

    QTest::newRow("none") << "Movies" << 0 << "0 titles" << "0 titels";
    QTest::newRow("one") << "Movies" << 1 << "1 title" << "1 titel";
    QTest::newRow("many") << "Shows" << 42 << "42 titles" << "42 titels";
    // This kind counts folders instead of titles, with its own singular and plural in both
    // languages.
    QTest::newRow("one folder") << "OtherVideos" << 1 << "1 folder" << "1 map";
    QTest::newRow("folders") << "OtherVideos" << 20 << "20 folders" << "20 mappen";
}

void TestLibraryScreen::countTexts()
{
    QFETCH(QString, kind);
    QFETCH(int, total);
    QFETCH(QString, english);
    QFETCH(QString, dutch);
    m_bed->session().server().route("GET", "/api/libraries/L1/items", titles(total));
    auto page = makePage(library(kind));
    // Empty until the total is known, so that an unloaded library does not read as one with 0
    // titles.
    QCOMPARE(page->countText(), QString());
    page->start();
    QVERIFY(until([&] { return page->total().has_value(); }));
    QCOMPARE(page->countText(), english);
    // The text follows the locale at the next call, without loading again. init() sets English
    // back for the next row.
    LTexts::instance().setLocale(u"nl"_s);
    QCOMPARE(page->countText(), dutch);
}

ORVELO_TEST_MAIN(TestLibraryScreen)
#include "test_library_screen.moc"
