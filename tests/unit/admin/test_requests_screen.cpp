// The requests page against the fake server: the delayed search and which
// answers it keeps, the own requests and withdrawing one, the discover rows
// and their pages, the tiles' badges and the request dialog.
#include "test_program.h"
#include "answer_watch.h"
#include "admin/requests/discover_row.h"
#include "admin/requests/request_dialog_state.h"
#include "admin/requests/request_look.h"
#include "admin/requests/requests_screen.h"
#include "core/nav/page_state.h"
#include "l10n/l.h"
#include "page_test_bed.h"
#include "task_wait.h"
#include "scripted_dialogs.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using fixtures::RecordedRequest;
using fixtures::Reply;
using fixtures::until;

namespace {

// A title as the search and the discover pages answer it. The tests tell a film from a series with
// the same tmdbId by the media type alone.
QJsonObject title(int tmdbId, const QString &name, bool tv = false)
{
    return QJsonObject{{"tmdbId", tmdbId}, {"title", name}, {"mediaType", tv ? "tv" : "movie"}};
}

// A request as the server lists it, with only the fields every case needs; a case that wants a
// note, a year or an item adds it to the object.
QJsonObject request(const QString &id, const QString &status, bool own = true)
{
    return QJsonObject{{"id", id}, {"title", "Title " + id}, {"status", status}, {"own", own}};
}

QStringList titles(const QList<RequestCandidate> &list)
{
    QStringList names;
    for (const RequestCandidate &c : list)
        names.append(c.title);
    return names;
}

QStringList ids(const QList<MediaRequest> &list)
{
    QStringList names;
    for (const MediaRequest &r : list)
        names.append(r.id);
    return names;
}

// A title for the cases that need no search. Its tmdbId is 7 and its isTv is left at the default,
// which aRefusedRequestStaysInTheDialog expects to be posted as "movie".
RequestCandidate candidate(bool onServer, std::optional<QString> itemId, std::optional<QString> status)
{
    RequestCandidate c;
    c.tmdbId = 7;
    c.title = u"Dune"_s;
    c.onServer = onServer;
    c.itemId = itemId;
    c.status = status;
    return c;
}

} // namespace

// The bed and its server are made once and shared by all cases. Before each case, and each data
// row, init puts the default routes back; a case then replaces the routes it needs and mostly gets
// its page state from started(). A route the start itself must see has to be set before started(),
// one for a later request after it.
class TestRequestsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fiveQuickChangesSearchOnce();
    void submitSearchesAtOnceAndThePendingDelayStillRuns();
    void anOlderSearchLandingLastIsDropped();
    void theShownHeadingFollowsTheSearchNotTheTyping();
    void withoutCategoriesTheTrendingTitlesShow();
    void theQueryIsTrimmedAndFormEncoded();
    void aFailedSearchKeepsTheResults();
    void onlyOwnRequestsShowWithTheirLabels();
    void withdrawingDeletesReloadsAndSearchesAgain();
    void aWithdrawnRequestStaysGoneWhenAnOlderReloadLandsLast();
    void aFailedWithdrawalGoesToTheMessageBar();
    void onlyAnAvailableRequestWithAnItemOpens();
    void discoverRowsPageInWithoutRepeats();
    void anEmptyLastPageTakesNoRoom();
    void aFailedFirstPageKeepsItsPlace();
    void rowsStayWithTheirCategory();
    void badgesAndTheDialog_data();
    void badgesAndTheDialog();
    void requestingPostsTheTitleAndTheTileShowsRequested();
    void aRefusedRequestStaysInTheDialog();
    void theViewShowsTheDiscoverRowsAndTheSearch();
    void aLongResultListIsBuiltNearTheViewAndKeepsTheFocus();

private:
    fixtures::FakeServer &server() { return m_bed->server(); }
    // Starts a page state and waits until its first answers are read. With the delay of an hour no
    // delayed search comes due during a case until the case shortens the delay itself.
    std::unique_ptr<RequestsScreenState> started(std::chrono::milliseconds delay = 1h);

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    // Members are destroyed in reverse order, so the bed goes before the watch on its session's
    // answers.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
};

void TestRequestsScreen::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
}

// The default search answers one title named after the query, or "Trending" for an empty query, so
// the titles shown tell which search they came from. The counts are cleared last, and each case
// begins at zero.
void TestRequestsScreen::init()
{
    server().route("GET", "/api/requests/search", [](const RecordedRequest &r) {
        const QString q = r.query.queryItemValue(u"q"_s, QUrl::FullyDecoded);
        return Reply::json(q.isEmpty() ? QJsonArray{title(1, u"Trending"_s)} : QJsonArray{title(2, q)});
    });
    server().route("GET", "/api/requests", Reply::json(QJsonArray{}));
    server().route("GET", "/api/requests/discover", Reply::json(QJsonArray{}));
    server().clearRequests();
    m_answers.clear();
}

void TestRequestsScreen::cleanup()
{
    fixtures::PageTestBed::popAll();
    // The notice set by aFailedWithdrawalGoesToTheMessageBar holds a reference to a local variable
    // of that case; left in place, it would write to a variable that is gone.
    PageState::setNotice({});
    fixtures::settle();
    // An answer still on its way would otherwise be counted in the next case. The pages are closed
    // first, so they send nothing new after this wait.
    QVERIFY(m_answers.waitIdle());
}

std::unique_ptr<RequestsScreenState> TestRequestsScreen::started(std::chrono::milliseconds delay)
{
    auto state = std::make_unique<RequestsScreenState>();
    // Set before the start, so that no search is ever timed with the state's own delay.
    state->setSearchDelay(delay);
    state->start();
    // The start's three answers (the search, the own requests and the
    // categories) are in and read.
    if (!m_answers.waitIdle() || state->busy())
        return nullptr;
    // The start's own requests are forgotten here, so a case counts only what it causes: a count
    // of 1 for the search means one search after the start.
    server().clearRequests();
    m_answers.clear();
    return state;
}

void TestRequestsScreen::fiveQuickChangesSearchOnce()
{
    auto state = started();
    QVERIFY(state);
    for (const QString &text : {u"d"_s, u"du"_s, u"dun"_s, u"dune"_s, u"dunes"_s}) {
        state->setText(text);
        // Lets the event loop run after every change, so that a search started by a single letter
        // would really be sent and show in the count of 0 below.
        QVERIFY(fixtures::drain());
    }
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(server().count("GET", "/api/requests/search"), 0);
    // The delay after the last change ends.
    state->setSearchDelay(0ms);
    QVERIFY(until([&] { return server().count("GET", "/api/requests/search") == 1 && !state->busy(); }));
    // A second search could still follow the one just seen. Only when all is quiet does the count
    // of 1 mean that the five changes made one search.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(server().count("GET", "/api/requests/search"), 1);
    QCOMPARE(server().first("GET", "/api/requests/search").rawQuery, u"q=dunes"_s);
    QCOMPARE(titles(state->candidateList()), QStringList{u"dunes"_s});
}

void TestRequestsScreen::submitSearchesAtOnceAndThePendingDelayStillRuns()
{
    // The delay has to end by itself here, so it is short and not the usual hour.
    auto state = started(80ms);
    QVERIFY(state);
    state->setText(u"dune"_s);
    state->submit();
    QVERIFY(state->busy());
    // Submitting does not cancel the delay that setText began. The same text is therefore searched
    // twice: at once, and when the 80 ms are over.
    QVERIFY(state->searchPending());
    QVERIFY(until([&] { return server().count("GET", "/api/requests/search") == 2 && !state->busy(); }));
}

void TestRequestsScreen::anOlderSearchLandingLastIsDropped()
{
    auto state = started();
    QVERIFY(state);
    server().route("GET", "/api/requests/search", [](const RecordedRequest &r) {
        const QString q = r.query.queryItemValue(u"q"_s);
        Reply reply = Reply::json(QJsonArray{title(2, q)});
        // The server has the request but keeps its answer back until releaseHeld, which makes the
        // older search land after the newer one without relying on timing.
        if (q == u"slow"_s)
            reply.hold();
        return reply;
    });
    state->setText(u"slow"_s);
    state->submit();
    state->setText(u"fast"_s);
    state->submit();
    // The state counts as ready although the slow answer is still out: only the newest search
    // keeps it busy.
    QVERIFY(until([&] { return !state->busy(); }));
    QCOMPARE(titles(state->candidateList()), QStringList{u"fast"_s});
    // The slow answer comes last.
    QVERIFY(until([&] { return server().count("GET", "/api/requests/search") == 2; }));
    server().releaseHeld();
    // Waits until both answers have come. The list shows "fast" before that too, so checking
    // earlier would prove nothing about the late answer.
    QVERIFY(m_answers.waitFor(u"/api/requests/search"_s, 2));
    QCOMPARE(titles(state->candidateList()), QStringList{u"fast"_s});
    QVERIFY(!state->busy());
}

void TestRequestsScreen::theShownHeadingFollowsTheSearchNotTheTyping()
{
    // One category is enough for the page to open with the discover rows; without any it shows a
    // list of titles.
    server().route("GET", "/api/requests/discover", Reply::json(QJsonArray{QJsonObject{{"id", "pop"}, {"name", "Popular"}}}));
    auto state = started();
    QVERIFY(state);
    QVERIFY(until([&] { return state->discoverMode(); }));
    // Typing alone changes nothing on the page until its search delay ends
    // (shortened to nothing here, which ends it now).
    state->setText(u"dune"_s);
    QVERIFY(state->searchPending());
    QVERIFY(state->discoverMode());
    state->setSearchDelay(0ms);
    QVERIFY(until([&] { return !state->discoverMode(); }));
    QCOMPARE(state->heading(), u"Search"_s);
    QVERIFY(until([&] { return !state->busy(); }));
    // Back to the long delay before the text changes. With no delay the empty search could run
    // before the two checks that the page still shows the search.
    state->setSearchDelay(1h);
    // Spaces alone count as an empty query, so when the delay ends the page returns to the
    // discover rows.
    state->setText(u"  "_s);
    QVERIFY(state->searchPending());
    QVERIFY(!state->discoverMode());
    state->setSearchDelay(0ms);
    QVERIFY(until([&] { return state->discoverMode(); }));
}

void TestRequestsScreen::withoutCategoriesTheTrendingTitlesShow()
{
    // Set before the start, because the start loads the categories. Their failure leaves the page
    // usable: it shows the titles of the empty search under the trending heading.
    server().route("GET", "/api/requests/discover", Reply::error(u"boom"_s, 500));
    auto state = started();
    QVERIFY(state);
    QVERIFY(!state->discoverMode());
    QCOMPARE(state->heading(), u"Trending this week"_s);
    QCOMPARE(titles(state->candidateList()), QStringList{u"Trending"_s});
    QVERIFY(!state->nothingFound());
}

void TestRequestsScreen::theQueryIsTrimmedAndFormEncoded()
{
    server().route("GET", "/api/requests/search", Reply::json(QJsonArray{}));
    auto state = started();
    QVERIFY(state);
    state->setText(u"  a b  "_s);
    state->submit();
    QVERIFY(until([&] { return server().count("GET", "/api/requests/search") == 1 && !state->busy(); }));
    // The outer spaces are cut and the inner one is sent as a plus sign: "  a b  " goes out as
    // "a+b", while query() keeps the readable "a b".
    QCOMPARE(server().first("GET", "/api/requests/search").rawQuery, u"q=a+b"_s);
    QVERIFY(state->nothingFound());
    QCOMPARE(state->query(), u"a b"_s);
}

void TestRequestsScreen::aFailedSearchKeepsTheResults()
{
    auto state = started();
    QVERIFY(state);
    // Replaced only after the start, so that the first search succeeds and there are results to
    // keep.
    server().route("GET", "/api/requests/search", Reply::error(u"tmdb_required"_s, 400));
    state->setText(u"dune"_s);
    state->submit();
    QVERIFY(until([&] { return !state->busy() && !state->error().isEmpty(); }));
    QCOMPARE(state->error(), u"tmdb_required"_s);
    QCOMPARE(titles(state->candidateList()), QStringList{u"Trending"_s});
    // A failed search has not found nothing: the old titles are still there, and the error is told
    // apart from an empty answer.
    QVERIFY(!state->nothingFound());
}

void TestRequestsScreen::onlyOwnRequestsShowWithTheirLabels()
{
    QJsonObject noted = request(u"3"_s, u"Declined"_s);
    // The title holds "%2" to catch a label filled in two steps: putting the title into "%1 (%2)"
    // and then the year would also replace the title's own "%2" and give "501999 off (1999)".
    noted.insert("title", "50%2 off");
    noted.insert("adminNote", "Not on any service");
    noted.insert("year", 1999);
    server().route("GET", "/api/requests",
                   Reply::json(QJsonArray{request(u"1"_s, u"Pending"_s), request(u"2"_s, u"Failed"_s, false), noted,
                                          request(u"4"_s, u"Failed"_s), request(u"5"_s, u"Queued"_s)}));
    auto state = started();
    QVERIFY(state);
    // Request 2 belongs to somebody else and is left out, so row 1 below is request 3 and row 3 is
    // request 5.
    QCOMPARE(ids(state->mineList()), (QStringList{u"1"_s, u"3"_s, u"4"_s, u"5"_s}));
    const QVariantList rows = state->mine();
    const auto row = [&rows](int i) { return rows.at(i).toMap(); };
    QCOMPARE(row(0).value(u"status"_s).toString(), u"Waiting for approval"_s);
    QVERIFY(row(0).value(u"withdrawable"_s).toBool());
    QCOMPARE(row(1).value(u"title"_s).toString(), u"50%2 off (1999)"_s);
    QCOMPARE(row(1).value(u"status"_s).toString(), u"Declined · Not on any service"_s);
    QCOMPARE(row(1).value(u"tone"_s).toString(), u"onAir"_s);
    QVERIFY(!row(1).value(u"withdrawable"_s).toBool());
    QCOMPARE(row(2).value(u"status"_s).toString(), u"Failed"_s);
    // A status the page does not know is shown as the server sent it, in the subtle tone, and the
    // row is not dropped.
    QCOMPARE(row(3).value(u"status"_s).toString(), u"Queued"_s);
    QCOMPARE(row(3).value(u"tone"_s).toString(), u"subtle"_s);
}

void TestRequestsScreen::withdrawingDeletesReloadsAndSearchesAgain()
{
    // The id holds a slash to check the path of the DELETE: it must go out as "a%2Fb", or the
    // server would see one path segment more.
    server().route("GET", "/api/requests", Reply::json(QJsonArray{request(u"a/b"_s, u"Pending"_s), request(u"2"_s, u"Available"_s)}));
    auto state = started();
    QVERIFY(state);
    server().route("DELETE", "/api/requests/*", Reply::empty());
    // The list without the withdrawn request, for the reload that follows the DELETE. Set before
    // the start, there would be nothing to withdraw.
    server().route("GET", "/api/requests", Reply::json(QJsonArray{request(u"2"_s, u"Available"_s)}));
    QCOMPARE(state->mineRows()->count(), 2);
    // The spies are made after the start, so the first filling of the rows does not count as a
    // change.
    QSignalSpy reset(state->mineRows(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(state->mineRows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(state->mineRows(), &QAbstractItemModel::rowsInserted);
    // Only a pending request can be withdrawn.
    state->withdraw(1);
    state->withdraw(0);
    // Waits for both things a withdrawal sets off: the reloaded list and a fresh search.
    QVERIFY(until([&] { return state->mineList().size() == 1 && server().count("GET", "/api/requests/search") == 1; }));
    QCOMPARE(server().count("DELETE", "/api/requests/*"), 1);
    QCOMPARE(server().first("DELETE", "/api/requests/*").path, u"/api/requests/a%2Fb"_s);
    // The withdrawn row goes; the other keeps its row (and the focus on it).
    QCOMPARE(reset.count(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 1);
    // The second argument of rowsRemoved is the first row taken out.
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(state->mineRows()->at(0).toMap().value(u"id"_s).toString(), u"2"_s);
}

void TestRequestsScreen::aWithdrawnRequestStaysGoneWhenAnOlderReloadLandsLast()
{
    server().route("GET", "/api/requests", Reply::json(QJsonArray{request(u"1"_s, u"Pending"_s)}));
    auto state = started();
    QVERIFY(state);
    // A reload that answers only when the test lets it (after a request) ...
    server().route("GET", "/api/requests", Reply::json(QJsonArray{request(u"1"_s, u"Pending"_s)}).hold());
    state->loadMine();
    // The held reload must have arrived before the route changes, or it would be answered with the
    // new empty list and could not bring the withdrawn request back.
    QVERIFY(until([&] { return server().count("GET", "/api/requests") == 1; }));
    // ... and the withdrawal's own reload, answered at once.
    server().route("GET", "/api/requests", Reply::json(QJsonArray{}));
    server().route("DELETE", "/api/requests/*", Reply::empty());
    state->withdraw(0);
    QVERIFY(until([&] { return state->mineList().isEmpty(); }));
    // How many answers have come by now is not fixed, so the wait below is for one more than that:
    // the held one.
    const int answered = m_answers.count(u"/api/requests"_s);
    server().releaseHeld();
    QVERIFY(m_answers.waitFor(u"/api/requests"_s, answered + 1));
    // The late answer still lists request 1 as pending. It was asked for before the withdrawal's
    // reload and must not replace the newer list.
    QVERIFY(state->mineList().isEmpty());
}

void TestRequestsScreen::aFailedWithdrawalGoesToTheMessageBar()
{
    server().route("GET", "/api/requests", Reply::json(QJsonArray{request(u"1"_s, u"Pending"_s)}));
    auto state = started();
    QVERIFY(state);
    QStringList said;
    PageState::setNotice([&said](const QString &code) { said.append(code); });
    server().route("DELETE", "/api/requests/*", Reply::error(u"not_found"_s, 404));
    state->withdraw(0);
    QVERIFY(until([&] { return !said.isEmpty(); }));
    QCOMPARE(said, QStringList{u"not_found"_s});
    QVERIFY(m_answers.waitIdle());
    // A failed withdrawal does not load the list again. The wait before this line gives such a
    // reload the time to show in the count.
    QCOMPARE(server().count("GET", "/api/requests"), 0);
    QCOMPARE(state->mineList().size(), 1);
}

void TestRequestsScreen::onlyAnAvailableRequestWithAnItemOpens()
{
    QJsonObject available = request(u"1"_s, u"Available"_s);
    available.insert("itemId", "item-9");
    // Both requests are "Available", and only the second names an item: the status alone does not
    // make a row open.
    server().route("GET", "/api/requests", Reply::json(QJsonArray{request(u"2"_s, u"Available"_s), available}));
    auto state = started();
    QVERIFY(state);
    QVERIFY(!state->mine().at(0).toMap().value(u"opens"_s).toBool());
    QVERIFY(state->mine().at(1).toMap().value(u"opens"_s).toBool());
    // Compared with the depth at this point, so the test does not depend on how many pages are
    // already open.
    const int depth = Navigator::instance()->depth();
    state->openMine(0);
    // Gives a page that was wrongly opened the time to appear before the depth is compared.
    QVERIFY(fixtures::drain());
    QCOMPARE(Navigator::instance()->depth(), depth);
    state->openMine(1);
    QTRY_COMPARE(Navigator::instance()->depth(), depth + 1);
    QCOMPARE(Navigator::instance()->top()->property("itemId").toString(), u"item-9"_s);
}

void TestRequestsScreen::discoverRowsPageInWithoutRepeats()
{
    server().route("GET", "/api/requests/discover/*", [](const RecordedRequest &r) {
        // The first page names a next one; the second does not, and that is what ends the row.
        if (r.query.queryItemValue(u"page"_s) == u"1"_s)
            return Reply::json(QJsonObject{{"items", QJsonArray{title(1, u"A"_s), title(2, u"B"_s)}}, {"next", 2}});
        // A repeat of A, A twice in one answer as a series, and B again.
        return Reply::json(QJsonObject{
            {"items", QJsonArray{title(1, u"A again"_s), title(1, u"A series"_s, true), title(1, u"A series twice"_s, true),
                                 title(3, u"C"_s)}}});
    });
    DiscoverRowState row(DiscoverCategory{u"a/b"_s, u"Popular"_s, u"Populair"_s});
    row.show();
    row.more(); // one load at a time
    QVERIFY(until([&] { return row.itemList().size() == 2 && !row.busy(); }));
    QCOMPARE(server().count("GET", "/api/requests/discover/*"), 1);
    // Picked by path: the server is shared by every case, and a request the
    // session or an earlier case's page sent may reach it meanwhile.
    const RecordedRequest first = server().first("GET", "/api/requests/discover/*");
    QCOMPARE(first.path, u"/api/requests/discover/a%2Fb"_s);
    QCOMPARE(first.rawQuery, u"page=1&shown=0"_s);
    // Far from the end nothing loads; near it the next page does.
    row.scrolled(4 * 124 + 1, 124);
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(server().count("GET", "/api/requests/discover/*"), 1);
    row.scrolled(4 * 124 - 1, 124);
    QVERIFY(until([&] { return !row.hasMore() && !row.busy(); }));
    // The second request also tells how many titles the row already holds, here the two of page
    // one.
    QCOMPARE(server().last("GET", "/api/requests/discover/*").rawQuery, u"page=2&shown=2"_s);
    // A repeat is the same tmdbId with the same media type: film 1 is there already, series 1 is
    // new and is taken once, and 3 is new. The title that came first keeps its name, so "A again"
    // does not appear.
    QCOMPARE(titles(row.itemList()), (QStringList{u"A"_s, u"B"_s, u"A series"_s, u"C"_s}));
    // Without a next page nothing more is asked.
    row.more();
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(server().count("GET", "/api/requests/discover/*"), 2);
    QVERIFY(row.shown());
}

void TestRequestsScreen::anEmptyLastPageTakesNoRoom()
{
    server().route("GET", "/api/requests/discover/*", Reply::json(QJsonObject{{"items", QJsonArray{}}}));
    DiscoverRowState row(DiscoverCategory{u"x"_s, u"X"_s, std::nullopt});
    // Before its first answer the row takes its room; only an empty answer without a next page
    // gives the room up.
    QVERIFY(row.shown());
    row.show();
    QVERIFY(until([&] { return !row.hasMore(); }));
    QVERIFY(!row.shown());
}

void TestRequestsScreen::aFailedFirstPageKeepsItsPlace()
{
    server().route("GET", "/api/requests/discover/*", Reply::error(u"boom"_s, 502));
    DiscoverRowState row(DiscoverCategory{u"x"_s, u"X"_s, std::nullopt});
    row.show();
    QVERIFY(until([&] { return !row.error().isEmpty() && !row.busy(); }));
    QCOMPARE(row.error(), u"boom"_s);
    QVERIFY(row.shown());
    // The failure does not count as the end of the row, so the same page can still be asked for.
    QVERIFY(row.hasMore());
    // Shown again (the page rebuilt), the row asks nothing by itself; "More"
    // asks for the same page.
    row.show();
    server().route("GET", "/api/requests/discover/*", Reply::json(QJsonObject{{"items", QJsonArray{title(4, u"D"_s)}}}));
    row.more();
    QVERIFY(until([&] { return row.itemList().size() == 1; }));
    // The failed request and the one from more(): the second show() added none.
    QCOMPARE(server().count("GET", "/api/requests/discover/*"), 2);
    QCOMPARE(server().last("GET", "/api/requests/discover/*").rawQuery, u"page=1&shown=0"_s);
    // The error goes away once a page has loaded.
    QVERIFY(row.error().isEmpty());
}

void TestRequestsScreen::rowsStayWithTheirCategory()
{
    server().route("GET", "/api/requests/discover",
                   Reply::json(QJsonArray{QJsonObject{{"id", "a"}, {"name", "A"}}, QJsonObject{{"id", 2}, {"name", "B"}}}));
    auto state = started();
    QVERIFY(state);
    QCOMPARE(state->rowList().size(), 2);
    // A QPointer turns null when its object is deleted, so the test can hold on to a row that the
    // state may drop.
    QPointer<DiscoverRowState> a = state->rowList().at(0);
    QPointer<DiscoverRowState> b = state->rowList().at(1);
    // The server sent this id as the number 2; it is kept as text.
    QCOMPARE(b->categoryId(), u"2"_s);
    server().route("GET", "/api/requests/discover",
                   Reply::json(QJsonArray{QJsonObject{{"id", "c"}, {"name", "C"}}, QJsonObject{{"id", "a"}, {"name", "A2"}}}));
    state->loadCategories();
    // There are two rows before the reload as well, so the size alone would not show that the new
    // categories are in. Row "a" moving to the second place does.
    QVERIFY(until([&] { return state->rowList().size() == 2 && state->rowList().at(1) == a; }));
    QCOMPARE(a->label(), u"A2"_s);
    QVERIFY(state->rowList().at(0) != b);
    // The dropped row may be deleted later by the event loop, so the test waits for it.
    QVERIFY(until([&] { return b.isNull(); }));
}

// The badge is what the tile shows; the label and the action belong to the dialog. Being on the
// server decides the badge before the status does, and an empty action means the dialog offers
// nothing to do.
void TestRequestsScreen::badgesAndTheDialog_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QVariant>("itemId");
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("action");
    const QVariant none;
    QTest::newRow("nobody asked") << false << none << none << QString() << QString() << QString() << u"request"_s;
    QTest::newRow("pending") << false << none << QVariant(u"Pending"_s) << u"Requested"_s << u"amber"_s
                             << u"Waiting for approval"_s << QString();
    // Tile and dialog differ here: the badge of a failed request still says "Approved", and only
    // the dialog tells that it failed.
    QTest::newRow("failed") << false << none << QVariant(u"Failed"_s) << u"Approved"_s << u"ok"_s << u"Failed"_s
                            << QString();
    QTest::newRow("approved") << false << none << QVariant(u"Approved"_s) << u"Approved"_s << u"ok"_s
                              << u"Approved, downloading"_s << QString();
    QTest::newRow("declined") << false << none << QVariant(u"Declined"_s) << u"Declined"_s << u"onAir"_s
                              << u"Declined"_s << QString();
    QTest::newRow("unknown") << false << none << QVariant(u"Queued"_s) << u"Queued"_s << u"bulb"_s << u"Queued"_s
                             << QString();
    // The status alone gives the badge, although onServer is false. A title that was asked for
    // offers no action, even with an item.
    QTest::newRow("available") << false << QVariant(u"i1"_s) << QVariant(u"Available"_s) << u"On the server"_s
                               << u"ok"_s << u"Available"_s << QString();
    QTest::newRow("on the server with its item") << true << QVariant(u"i1"_s) << none << u"On the server"_s << u"ok"_s
                                                 << QString() << u"moreInfo"_s;
    // Without an item there is no page to lead to, so the title can be requested although it is on
    // the server.
    QTest::newRow("on the server without an item") << true << none << none << u"On the server"_s << u"ok"_s
                                                   << QString() << u"request"_s;
    QTest::newRow("on the server, asked before") << true << none << QVariant(u"Pending"_s) << u"On the server"_s
                                                 << u"ok"_s << QString() << QString();
}

void TestRequestsScreen::badgesAndTheDialog()
{
    QFETCH(bool, onServer);
    QFETCH(QVariant, itemId);
    QFETCH(QVariant, status);
    QFETCH(QString, badge);
    QFETCH(QString, tone);
    QFETCH(QString, label);
    QFETCH(QString, action);
    // An invalid QVariant in the row stands for a missing value, which is not the same as an empty
    // text.
    const RequestCandidate c = candidate(onServer, itemId.isValid() ? std::optional(itemId.toString()) : std::nullopt,
                                         status.isValid() ? std::optional(status.toString()) : std::nullopt);
    const auto shown = requestLook::badge(L::of(), c);
    QCOMPARE(shown ? shown->text : QString(), badge);
    QCOMPARE(shown ? shown->tone : QString(), tone);
    RequestDialogState dialog(c);
    QCOMPARE(dialog.statusLabel(), label);
    QCOMPARE(dialog.action(), action);
}

void TestRequestsScreen::requestingPostsTheTitleAndTheTileShowsRequested()
{
    // The second title is the one requested. It is a series, so the body must name "tv", and the
    // first title shows whether anything else was changed.
    server().route("GET", "/api/requests/search", Reply::json(QJsonArray{title(5, u"Other"_s), title(7, u"Shogun"_s, true)}));
    auto state = started();
    QVERIFY(state);
    server().route("POST", "/api/requests", Reply::json(request(u"r9"_s, u"Pending"_s)));
    QSignalSpy reset(state->candidateRows(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(state->candidateRows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(state->candidateRows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(state->candidateRows(), &QAbstractItemModel::dataChanged);
    fixtures::ScriptedDialogs dialogs;
    state->pick(1);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"request"_s);
    // The scripted dialog keeps the real model, so the test can send the request as the dialog's
    // button would.
    auto *model = qobject_cast<RequestDialogState *>(dialogs.last().model.data());
    QVERIFY(model);
    model->request();
    QVERIFY(model->busy());
    QVERIFY(until([&] { return state->candidateList().at(1).status.has_value(); }));
    QCOMPARE(server().count("POST", "/api/requests"), 1);
    RecordedRequest posted;
    // Picked by method, because the reload of the own requests goes to the same path with GET.
    for (const RecordedRequest &sent : server().requests()) {
        if (sent.method == u"POST"_s)
            posted = sent;
    }
    QCOMPARE(posted.body, QByteArray(R"({"mediaType":"tv","tmdbId":7})"));
    const RequestCandidate updated = state->candidateList().at(1);
    // The answer to the POST is titled "Title r9". The tile keeps its own title and takes over
    // only the status.
    QCOMPARE(updated.title, u"Shogun"_s);
    QCOMPARE(requestLook::badge(L::of(), updated)->text, u"Requested"_s);
    QVERIFY(!state->candidateList().at(0).status);
    // Only the requested title's row changed: its tile stays, with the focus.
    QCOMPARE(reset.count() + removed.count() + inserted.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);
    QCOMPARE(state->candidateRows()->at(1).value<RequestCandidate>().status, std::optional<QString>(u"Pending"_s));
    // The own requests load again.
    QVERIFY(until([&] { return server().count("GET", "/api/requests") == 1; }));
}

void TestRequestsScreen::aRefusedRequestStaysInTheDialog()
{
    server().route("POST", "/api/requests", Reply::error(u"too_many_requests"_s, 429));
    RequestDialogState dialog(candidate(false, std::nullopt, std::nullopt));
    QSignalSpy finished(&dialog, &RequestDialogState::finished);
    dialog.request();
    QVERIFY(until([&] { return !dialog.busy(); }));
    QCOMPARE(dialog.error(), u"too_many_requests"_s);
    // The dialog ends through this signal, so without it the refusal stays in view and the user
    // can try again.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(server().last("POST", "/api/requests").body, QByteArray(R"({"mediaType":"movie","tmdbId":7})"));
}

void TestRequestsScreen::theViewShowsTheDiscoverRowsAndTheSearch()
{
    server().route("GET", "/api/requests/discover", Reply::json(QJsonArray{QJsonObject{{"id", "pop"}, {"name", "Popular"}}}));
    server().route("GET", "/api/requests/discover/*",
                   Reply::json(QJsonObject{{"items", QJsonArray{title(1, u"A"_s)}}, {"next", 2}}));
    server().route("GET", "/api/requests", Reply::json(QJsonArray{request(u"1"_s, u"Pending"_s)}));
    // Declared before the page, so that the page is destroyed first and the window after it.
    std::unique_ptr<QQuickWindow> window;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/RequestsScreen.qml"_s), {}, window);
    QVERIFY(page);
    // False both for an item that is not there and for one that is hidden; the checks below do not
    // care which.
    const auto shown = [&page](const QString &name) {
        auto *item = fixtures::findItem(page.get(), name);
        return item && item->isVisible();
    };
    QVERIFY(until([&] { return shown(u"discoverMore"_s) && shown(u"mine0"_s); }));
    QVERIFY(shown(u"mineWithdraw"_s));
    // The category is named "Popular"; the page shows its headings in capitals.
    QCOMPARE(fixtures::findItem(page.get(), u"discoverTitle"_s)->property("text").toString(), u"POPULAR"_s);
    QVERIFY(!shown(u"searchHeading"_s));
    auto *field = fixtures::findItem(page.get(), u"requestsField"_s);
    QVERIFY(field);
    field->setProperty("text", u"zz"_s);
    // Sends the signal the field gives on Enter, so the search starts without waiting for the
    // delay. The default route answers one title, "zz", which becomes result0.
    QMetaObject::invokeMethod(field, "accepted");
    QVERIFY(until([&] { return shown(u"searchHeading"_s) && shown(u"result0"_s); }));
    QCOMPARE(fixtures::findItem(page.get(), u"searchHeading"_s)->property("text").toString(), u"SEARCH"_s);
    QVERIFY(!shown(u"discoverMore"_s));
}

// The results are built only near the view: two thousand titles make a
// screenful of tiles, not two thousand. A requested title keeps its tile,
// and the focus stays on it.
void TestRequestsScreen::aLongResultListIsBuiltNearTheViewAndKeepsTheFocus()
{
    QJsonArray many;
    // Every title gets its own tmdbId, from 1 to 2000, so none can be dropped as a repeat.
    for (int i = 0; i < 2000; ++i)
        many.append(title(i + 1, u"Title "_s + QString::number(i)));
    server().route("GET", "/api/requests/search", Reply::json(many));
    server().route("POST", "/api/requests", Reply::json(request(u"r9"_s, u"Pending"_s)));
    std::unique_ptr<QQuickWindow> window;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/RequestsScreen.qml"_s), {}, window);
    QVERIFY(page);
    QVERIFY(until([&] { return fixtures::findItem(page.get(), u"result1"_s) != nullptr; }));
    int tiles = 0;
    // A std::function and not a plain lambda, because it calls itself for the children.
    std::function<void(QQuickItem *)> count = [&](QQuickItem *item) {
        if (item->objectName().startsWith(u"result"_s))
            ++tiles;
        for (QQuickItem *child : item->childItems())
            count(child);
    };
    count(page.get());
    // The limit is loose on purpose of the count: any item whose name begins with "result" is
    // counted, and how many fit depends on the window. It only has to stay far below 2000.
    QVERIFY2(tiles > 0 && tiles < 400, qPrintable(QString::number(tiles)));

    // The state the page made for itself, so that picking a title here changes the tiles in the
    // window.
    auto *state = qobject_cast<RequestsScreenState *>(page->property("requestsState").value<QObject *>());
    QVERIFY(state);
    QQuickItem *tile = fixtures::findItem(page.get(), u"result1"_s);
    tile->forceActiveFocus();
    // Checked before the request too: without the focus now, finding it there at the end would say
    // nothing.
    QVERIFY(tile->hasActiveFocus());
    fixtures::ScriptedDialogs dialogs;
    state->pick(1);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    auto *model = qobject_cast<RequestDialogState *>(dialogs.last().model.data());
    QVERIFY(model);
    model->request();
    QVERIFY(until([&] { return state->candidateList().at(1).status.has_value(); }));
    // The own requests are read again: the page's first answer, the
    // request's and the reload's are in.
    QVERIFY(m_answers.waitFor(u"/api/requests"_s, 3));
    // The same pointer as before, so the tile was updated in place and not built again under the
    // same name.
    QCOMPARE(fixtures::findItem(page.get(), u"result1"_s), tile);
    QVERIFY(tile->hasActiveFocus());
}

ORVELO_TEST_MAIN(TestRequestsScreen)
#include "test_requests_screen.moc"
