// The search page's state against the fake server: when it searches, what
// it sends, which answers it keeps, and what picking a result does.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "core/session/music_player.h"
#include "library/search_screen.h"
#include "main/app_main.h"
#include "page_test_bed.h"
#include "recording_audio_engine.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using fixtures::Reply;
using fixtures::until;

namespace {

// Every card carries the type "Movie", even where a case puts it under "shows" or "albums": the
// state groups cards by the key of the answer they came in, as the linked album case shows.
QJsonObject cardJson(const QString &id, const QString &title)
{
    return QJsonObject{{"id", id}, {"type", "Movie"}, {"title", title}};
}

// A media answer with one movie named after the searched text.
Reply mediaFor(const fixtures::RecordedRequest &request)
{
    // Echoing the searched text as the title lets a case tell which search filled a row: "dune"
    // comes back as the card m-dune titled "dune".
    const QString q = request.query.queryItemValue(u"q"_s);
    return Reply::json(QJsonObject{{"movies", QJsonArray{cardJson(u"m-"_s + q, q)}}});
}

// Groups are a sequence of key and card list pairs, so the key is looked up by walking them. A key
// that isn't there gives an empty list, which makes a comparison fail instead of crashing.
QStringList titles(const SearchScreenState::Groups &groups, const QString &key)
{
    QStringList list;
    for (const auto &[groupKey, cards] : groups) {
        if (groupKey == key) {
            for (const MediaCard &card : cards)
                list.append(card.title);
        }
    }
    return list;
}

} // namespace

// The cases share one bed, and with it the server, the session and the navigator. init() puts the
// routes and counters back and cleanup() empties the navigator and lets requests finish, so the
// cases can compare absolute counts such as 4. Most cases build a state with makeState() and drive
// it through searchFor().
class TestSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void typingSearchesOnceForTheWholeWord();
    void submitSearchesAtOnce();
    void aPageInALinkedScopeStillSearchesTheSessionsServer();
    void aTooShortTextSendsNothingAndEmptiesTheRows_data();
    void aTooShortTextSendsNothingAndEmptiesTheRows();
    void theQueryIsEncodedOnce_data();
    void theQueryIsEncodedOnce();
    void olderAnswersAreDropped();
    void requestCandidates_data();
    void requestCandidates();
    void aFailingMusicSearchStillShowsTheMedia();
    void aFailingMediaSearchKeepsThePreviousResults();
    void nothingFoundOnlyWhenEverythingIsEmpty();
    void linkedServersWithHitsGetTheirOwnScope();
    void aLinkedCardOpensOnThatServer();
    void pickingASongPlaysAllFromIt();
    void aMalformedAnswerChangesNothing();
    void theViewShowsEachKindInItsPlace();

private:
    fixtures::FakeServer &server() { return m_bed->session().server(); }
    // The search requests recorded, in order: what an earlier case's page
    // still asks for may reach the server meanwhile.
    QList<fixtures::RecordedRequest> searches() const;
    // A state whose searches run only when submitted.
    std::unique_ptr<SearchScreenState> makeState(bool requests = true);
    // Submits `text` and waits until its search has ended.
    void searchFor(SearchScreenState &state, const QString &text);

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    // Built in initTestCase() and kept for all cases. Members are destroyed in reverse order, so
    // the bed goes before the answer watch.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
};

void TestSearch::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
}

// Every search path gets a default answer: one movie for the media search, nothing for the others.
// A case then replaces just the routes it is about, before it searches. Clearing the counters
// comes last, so counts start at zero for the case.
void TestSearch::init()
{
    server().route("GET", "/api/search", mediaFor);
    server().route("GET", "/api/requests/search", Reply::json(QJsonArray{}));
    server().route("GET", "/api/music/search", Reply::json(QJsonObject{}));
    server().route("GET", "/api/federation/search", Reply::json(QJsonArray{}));
    server().clearRequests();
    m_answers.clear();
}

void TestSearch::cleanup()
{
    // popToFirst() takes the stack down in one go; the loop then pops until the navigator refuses,
    // so the next case doesn't start on a page opened here.
    Navigator::instance()->popToFirst();
    while (Navigator::instance()->pop()) {
    }
    // Objects given to deleteLater() would otherwise go when control is back in the event loop.
    // Delivering those events now destroys them before the wait below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What a case left going (an older search going on with its next
    // request) lands before the next case counts.
    QVERIFY(m_answers.waitIdle());
}

// Matches whole paths, so a request sent through a linked server's prefix, such as
// /api/federation/cabin/..., is not counted. A full search with requests on gives four entries,
// one for each path.
QList<fixtures::RecordedRequest> TestSearch::searches() const
{
    static const QStringList paths{u"/api/search"_s, u"/api/requests/search"_s, u"/api/music/search"_s,
                                   u"/api/federation/search"_s};
    QList<fixtures::RecordedRequest> found;
    for (const fixtures::RecordedRequest &request : m_bed->session().server().requests()) {
        if (paths.contains(request.path))
            found.append(request);
    }
    return found;
}

// With a delay of an hour the typing timer can't fire within a case, so no search starts on its
// own between setText() and submit(). With `requests` false the state leaves out the candidate
// search.
std::unique_ptr<SearchScreenState> TestSearch::makeState(bool requests)
{
    auto state = std::make_unique<SearchScreenState>();
    state->setRequests(requests);
    state->setSearchDelay(1h);
    return state;
}

// Comparing with the counts taken beforehand lets a case call this repeatedly without clearing the
// server. It waits for the linked request to arrive, not for its answer to be applied, so cases
// that read linkedList() wait for that themselves. The text must be long enough to be searched, or
// the wait runs out. A failed QVERIFY here returns from this helper, not from the calling case.
void TestSearch::searchFor(SearchScreenState &state, const QString &text)
{
    const int before = server().count("GET", "/api/search");
    const int linked = server().count("GET", "/api/federation/search");
    state.setText(text);
    state.submit();
    // The linked servers' search runs beside the page's own, which `busy`
    // follows: its request has come too.
    QVERIFY(until([&] {
        return server().count("GET", "/api/search") > before && server().count("GET", "/api/federation/search") > linked
               && !state.busy();
    }));
}

void TestSearch::typingSearchesOnceForTheWholeWord()
{
    SearchScreenState state;
    state.setRequests(true);
    // Typing within the delay searches nothing yet; the delay's end
    // searches once, for the whole word.
    state.setSearchDelay(1h);
    for (const QString &text : {u"d"_s, u"du"_s, u"dun"_s, u"dune"_s}) {
        state.setText(text);
        QVERIFY(state.searchPending());
    }
    // Nothing is submitted here: shortening the delay must also reach the search that is already
    // pending, and that is what sets it off.
    state.setSearchDelay(0ms);
    const QStringList paths{u"/api/search"_s, u"/api/requests/search"_s, u"/api/music/search"_s,
                            u"/api/federation/search"_s};
    // This waits for answers instead of requests. The linked search runs outside `busy`, so the
    // end of `busy` alone would not show that all four paths are through.
    QVERIFY(until([&] {
        return !state.busy()
               && std::all_of(paths.cbegin(), paths.cend(), [&](const QString &path) { return m_answers.count(path); });
    }));
    QVERIFY(!state.searchPending());
    // One request for each path. A search for "du" or "dun" on the way would have raised the
    // number or shown up as another query.
    QCOMPARE(searches().size(), 4);
    for (const auto &request : searches())
        QCOMPARE(request.rawQuery, u"q=dune"_s);
    QCOMPARE(titles(state.groups(), u"movies"_s), QStringList{u"dune"_s});
}

void TestSearch::submitSearchesAtOnce()
{
    auto state = makeState();
    state->setText(u"dune"_s);
    QVERIFY(state->searchPending());
    state->submit();
    // Checked before the event loop runs again: submit() itself has to set `busy`, not the first
    // answer.
    QVERIFY(state->busy());
    QVERIFY(until([&] { return server().count("GET", "/api/search") == 1 && !state->busy(); }));
    QCOMPARE(titles(state->groups(), u"movies"_s), QStringList{u"dune"_s});
}

void TestSearch::aPageInALinkedScopeStillSearchesTheSessionsServer()
{
    QObject page;
    // The state below is a child of this page, so a scope lookup through its parents would find
    // the server "cabin". The scope and the state both belong to the page and are destroyed with
    // it.
    ApiScope::set(&page, new PageScope(Api::linked(m_bed->session().api(), u"cabin"_s), LinkedServer(), &page));
    auto *state = new SearchScreenState(&page);
    state->setRequests(true);
    state->setText(u"dune"_s);
    state->submit();
    QVERIFY(until([&] { return server().count("GET", "/api/music/search") == 1 && !state->busy(); }));
    QVERIFY(until([&] { return server().count("GET", "/api/federation/search") == 1; }));
    QCOMPARE(searches().size(), 4);
    // The four plain paths were asked, and nothing went out under the linked server's prefix.
    QCOMPARE(server().count("GET", "/api/federation/cabin/**"), 0);
}

// Length is counted in characters as a reader sees them, after trimming. The emoji with its skin
// tone and the flag are two code points and four UTF-16 units each, and the accented letter is two
// units, yet each counts as one. Two separate emoji are long enough, as the encoding case shows.
void TestSearch::aTooShortTextSendsNothingAndEmptiesTheRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one letter") << u"d"_s;
    QTest::newRow("one letter among blanks") << u"  d \t"_s;
    QTest::newRow("nothing") << u""_s;
    QTest::newRow("an emoji with a skin tone") << u"\U0001F44D\U0001F3FD"_s;
    QTest::newRow("a flag") << u"\U0001F1F3\U0001F1F1"_s;
    QTest::newRow("a letter with a combining accent") << u"e\u0301"_s;
}

void TestSearch::aTooShortTextSendsNothingAndEmptiesTheRows()
{
    QFETCH(QString, text);
    auto state = makeState();
    server().route("GET", "/api/federation/search",
                   Reply::json(QJsonArray{QJsonObject{{"id", "cabin"}, {"name", "Cabin"},
                                                      {"results", QJsonObject{{"shows", QJsonArray{cardJson("s1", "S")}}}}}}));
    // Fills both the movie row and the linked block, so that there is something to empty later.
    searchFor(*state, u"dune"_s);
    QVERIFY(until([&] { return state->linkedList().size() == 1; }));
    // The next search fails: its error line stays under what follows.
    server().route("GET", "/api/search", Reply::json(QJsonObject{{"error", "server_error"}}, 500));
    // A failed search leaves the rows of "dune" standing and sets the error, so the short text
    // below meets both old rows and an old error.
    searchFor(*state, u"dunes"_s);
    QCOMPARE(state->error(), u"server_error"_s);
    QCOMPARE(titles(state->groups(), u"movies"_s), QStringList{u"dune"_s});

    server().clearRequests();
    state->setText(text);
    state->submit();
    // There is no wait between submit() and these checks: a short text empties the rows on the
    // spot. Everything is empty now, yet nothingFound() stays false, because no search was made
    // for this text.
    QVERIFY(SearchScreenState::isEmpty(state->groups()));
    QVERIFY(state->linkedList().isEmpty());
    QVERIFY(!state->busy());
    QCOMPARE(state->error(), u"server_error"_s);
    QVERIFY(!state->nothingFound());
    // Nothing was sent for it: once the next search has ended, every
    // search request is the next search's.
    server().route("GET", "/api/search", mediaFor);
    // A request sent late for the short text would show here as a fifth entry or with another
    // query. The media route had to be restored first, since a failing media search keeps the
    // music and candidate searches from being sent.
    searchFor(*state, u"dune"_s);
    QCOMPARE(searches().size(), 4);
    for (const auto &request : searches())
        QCOMPARE(request.rawQuery, u"q=dune"_s);
}

// The raw query is compared, as decoding would hide a second encoding: an ampersand encoded twice
// would arrive as %2526 instead of %26. A blank becomes a plus sign, so a typed plus has to be
// sent as %2B to stay apart from it. The accented letter becomes its two UTF-8 bytes, C3 and A9.
void TestSearch::theQueryIsEncodedOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::newRow("blanks around") << u"  dune \t"_s << u"q=dune"_s;
    QTest::newRow("blank inside") << u"blade runner"_s << u"q=blade+runner"_s;
    QTest::newRow("ampersand") << u"tom & jerry"_s << u"q=tom+%26+jerry"_s;
    QTest::newRow("accent") << u"amélie"_s << u"q=am%C3%A9lie"_s;
    QTest::newRow("plus and equals") << u"a+b=c"_s << u"q=a%2Bb%3Dc"_s;
    QTest::newRow("two emoji") << u"\U0001F44D\U0001F44D"_s << u"q=%F0%9F%91%8D%F0%9F%91%8D"_s;
}

void TestSearch::theQueryIsEncodedOnce()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    auto state = makeState();
    searchFor(*state, text);
    // The candidate, music and linked searches must carry the same encoded text as the media
    // search.
    QCOMPARE(searches().size(), 4);
    for (const auto &request : searches())
        QCOMPARE(request.rawQuery, query);
}

void TestSearch::olderAnswersAreDropped()
{
    auto state = makeState();
    // The first search's media and federation answers come late.
    server().route("GET", "/api/search", [](const fixtures::RecordedRequest &request) {
        Reply reply = mediaFor(request);
        if (request.query.queryItemValue(u"q"_s) == u"old"_s)
            reply.hold();
        return reply;
    });
    server().route("GET", "/api/federation/search", [](const fixtures::RecordedRequest &request) {
        const QString q = request.query.queryItemValue(u"q"_s);
        Reply reply = Reply::json(QJsonArray{QJsonObject{
            {"id", q}, {"name", q}, {"results", QJsonObject{{"movies", QJsonArray{cardJson(u"f-"_s + q, q)}}}}}});
        if (q == u"old"_s)
            reply.hold();
        return reply;
    });
    // Answers are counted apart from requests: a held request has reached the server but has no
    // answer yet. Counting from here, answer 1 is the new search's and answer 2 the old one's.
    const int media = m_answers.count(u"/api/search"_s);
    const int linked = m_answers.count(u"/api/federation/search"_s);
    state->setText(u"old"_s);
    state->submit();
    // Both old requests must be at the server before the new search starts, so that there are two
    // held answers to release after it.
    QVERIFY(until([&] {
        return server().count("GET", "/api/search") == 1 && server().count("GET", "/api/federation/search") == 1;
    }));
    searchFor(*state, u"new"_s);
    QVERIFY(m_answers.waitFor(u"/api/search"_s, media + 1));
    QVERIFY(m_answers.waitFor(u"/api/federation/search"_s, linked + 1));
    // The old answers come last.
    server().releaseHeld();
    QVERIFY(m_answers.waitFor(u"/api/search"_s, media + 2));
    QVERIFY(m_answers.waitFor(u"/api/federation/search"_s, linked + 2));
    // Had a late answer been applied, the movie row would read "old" and the linked block would
    // carry the id "old", because both routes echo the query.
    QCOMPARE(titles(state->groups(), u"movies"_s), QStringList{u"new"_s});
    QCOMPARE(state->linkedList().size(), 1);
    QCOMPARE(state->linkedList().first().server.id, u"new"_s);
    QVERIFY(!state->busy());
}

void TestSearch::requestCandidates_data()
{
    QTest::addColumn<bool>("requests");
    QTest::newRow("requests on") << true;
    QTest::newRow("requests off") << false;
}

void TestSearch::requestCandidates()
{
    QFETCH(bool, requests);
    auto state = makeState(requests);
    // 30 candidates: every third one is on the server already.
    QJsonArray candidates;
    // The ten multiples of three are on the server and drop out, which leaves 20 of the 30, just
    // the limit. The order matters: cutting to 20 first and filtering afterwards would leave 14.
    for (int i = 1; i <= 30; ++i) {
        candidates.append(QJsonObject{{"tmdbId", i}, {"title", u"T%1"_s.arg(i)}, {"onServer", i % 3 == 0}});
    }
    server().route("GET", "/api/requests/search", Reply::json(candidates));
    searchFor(*state, u"dune"_s);
    QCOMPARE(server().count("GET", "/api/requests/search"), requests ? 1 : 0);
    if (!requests) {
        QVERIFY(state->candidateList().isEmpty());
        return;
    }
    QCOMPARE(state->candidateList().size(), SearchScreenState::maxCandidates);
    QList<qint64> ids;
    for (const RequestCandidate &candidate : state->candidateList())
        ids.append(candidate.tmdbId);
    QList<qint64> expected;
    // Collects 1, 2, 4, 5 and so on up to 29, the twentieth number that is not a multiple of
    // three. The candidates must also keep the order of the answer.
    for (int i = 1; expected.size() < 20; ++i) {
        if (i % 3 != 0)
            expected.append(i);
    }
    QCOMPARE(ids, expected);
}

void TestSearch::aFailingMusicSearchStillShowsTheMedia()
{
    auto state = makeState();
    server().route("GET", "/api/music/search", Reply::json(QJsonObject{{"error", "music_down"}}, 503));
    // The candidate has no "onServer" field and is still expected in the list: without the field
    // it counts as not on the server.
    server().route("GET", "/api/requests/search", Reply::json(QJsonArray{QJsonObject{{"tmdbId", 5}, {"title", "R"}}}));
    searchFor(*state, u"dune"_s);
    QCOMPARE(titles(state->groups(), u"movies"_s), QStringList{u"dune"_s});
    QVERIFY(state->artistList().isEmpty() && state->albumList().isEmpty() && state->trackList().isEmpty());
    QCOMPARE(state->candidateList().size(), 1);
    // A music failure stays silent: its rows are empty, and `error` is left to the media search.
    QVERIFY(state->error().isEmpty());
}

void TestSearch::aFailingMediaSearchKeepsThePreviousResults()
{
    auto state = makeState();
    server().route("GET", "/api/music/search",
                   Reply::json(QJsonObject{{"tracks", QJsonArray{QJsonObject{{"id", "t1"}, {"title", "Song"}}}}}));
    searchFor(*state, u"dune"_s);
    QCOMPARE(state->trackList().size(), 1);

    server().route("GET", "/api/search", Reply::json(QJsonObject{{"error", "http_502"}}, 502));
    // Clears the requests of the first search, so that the zero counts below speak for the failing
    // one alone.
    server().clearRequests();
    searchFor(*state, u"arrival"_s);
    QCOMPARE(state->error(), u"http_502"_s);
    QVERIFY(!state->busy());
    QCOMPARE(titles(state->groups(), u"movies"_s), QStringList{u"dune"_s});
    QCOMPARE(state->trackList().size(), 1);
    // The media search goes first and the candidate and music searches follow when it succeeds.
    // After a failure they are not sent, which is why the old track is still listed as well.
    QCOMPARE(server().count("GET", "/api/requests/search"), 0);
    QCOMPARE(server().count("GET", "/api/music/search"), 0);

    // The next search that succeeds clears the error.
    server().route("GET", "/api/search", mediaFor);
    searchFor(*state, u"arrival"_s);
    QVERIFY(state->error().isEmpty());
    QCOMPARE(titles(state->groups(), u"movies"_s), QStringList{u"arrival"_s});
}

void TestSearch::nothingFoundOnlyWhenEverythingIsEmpty()
{
    auto state = makeState();
    server().route("GET", "/api/search", Reply::json(QJsonObject{}));
    // The held answer keeps the linked search open while the page's own search ends.
    // nothingFound() is true in that gap and must turn false once the linked hit arrives.
    server().route("GET", "/api/federation/search",
                   Reply::json(QJsonArray{QJsonObject{{"id", "cabin"},
                                                      {"name", "Cabin"},
                                                      {"results", QJsonObject{{"episodes", QJsonArray{cardJson("e1", "E")}}}}}})
                       .hold());
    searchFor(*state, u"dune"_s);
    QVERIFY(state->nothingFound());
    server().releaseHeld();
    QVERIFY(until([&] { return !state->linkedList().isEmpty(); }));
    QVERIFY(!state->nothingFound());

    // Music alone is something found.
    server().route("GET", "/api/federation/search", Reply::json(QJsonArray{}));
    server().route("GET", "/api/music/search",
                   Reply::json(QJsonObject{{"artists", QJsonArray{QJsonObject{{"id", 1}, {"name", "A"}}}}}));
    searchFor(*state, u"dunes"_s);
    // Until the hit from "cabin" is gone, nothingFound() could be false because of it. Waiting for
    // the empty list makes the artist the one thing found.
    QVERIFY(until([&] { return state->linkedList().isEmpty(); }));
    QVERIFY(!state->nothingFound());
}

void TestSearch::linkedServersWithHitsGetTheirOwnScope()
{
    auto state = makeState();
    // The kinds are spelled out as empty arrays and one null, so a server is judged by its cards
    // and not by having a "results" object. "bare" has no results at all and drops out too.
    const QJsonObject empty{{"movies", QJsonArray{}}, {"shows", QJsonArray{}}, {"episodes", QJsonValue()},
                            {"musicVideos", QJsonArray{}}, {"albums", QJsonArray{}}};
    server().route("GET", "/api/federation/search",
                   Reply::json(QJsonArray{
                       QJsonObject{{"id", "quiet"}, {"name", "Quiet"}, {"results", empty}},
                       QJsonObject{{"id", "bare"}, {"name", "Bare"}},
                       QJsonObject{{"id", 42}, {"results", QJsonObject{{"albums", QJsonArray{cardJson("p1", "P")}}}}},
                   }));
    searchFor(*state, u"dune"_s);
    QVERIFY(until([&] { return !state->linkedList().isEmpty(); }));
    QCOMPARE(state->linkedList().size(), 1);
    const auto &linked = state->linkedList().first();
    // The numeric id 42 becomes the text "42", which also forms the API prefix. The answer gives
    // neither a name nor an online state: the name stays empty, and the server counts as online
    // because it answered with hits.
    QCOMPARE(linked.server.id, u"42"_s);
    QCOMPARE(linked.server.name, QString());
    QVERIFY(linked.server.online);
    QCOMPARE(titles(linked.results, u"albums"_s), QStringList{u"P"_s});
    QCOMPARE(linked.api->prefix(), u"/api/federation/42"_s);
    QCOMPARE(linked.scope->api(), linked.api);
    QCOMPARE(linked.scope->linked()->id, u"42"_s);
    // The search itself went to the session's server, not through a scope.
    QCOMPARE(server().count("GET", "/api/federation/search"), 1);
}

void TestSearch::aLinkedCardOpensOnThatServer()
{
    auto state = makeState();
    server().route("GET", "/api/federation/search",
                   Reply::json(QJsonArray{QJsonObject{
                       {"id", "cabin"}, {"name", "Cabin"}, {"results", QJsonObject{{"movies", QJsonArray{cardJson("c1", "Far")}}}}}}));
    searchFor(*state, u"far"_s);
    QVERIFY(until([&] { return !state->linkedList().isEmpty(); }));

    // A tile of the linked block stands in the block's scope.
    QObject block;
    ApiScope::set(&block, state->linkedList().first().scope);
    QObject tile(&block);
    // The card itself doesn't say which server it is from. open() takes that from the item passed
    // along: the tile has no scope of its own, so the one set on its parent applies.
    state->open(QVariant::fromValue(state->linkedList().first().results.first().second.first()), &tile);
    QVERIFY(until([] { return Navigator::instance()->depth() > 0 && Navigator::instance()->top(); }));
    QQuickItem *page = Navigator::instance()->top();
    QCOMPARE(page->property("pageName").toString(), u"item"_s);
    QCOMPARE(page->property("itemId").toString(), u"c1"_s);
    const auto api = apiOf(page);
    // The linked API puts its prefix in front of the path, so /api/items/c1 is asked of the main
    // server as /api/federation/cabin/api/items/c1.
    QCOMPARE(api->url(u"/api/items/c1"_s), server().url(u"/api/federation/cabin/api/items/c1"_s).toString());

    // A card of the main server's rows opens on the main server.
    Navigator::instance()->pop();
    QVERIFY(!Navigator::instance()->top());
    // This tile has neither a parent nor a scope, so the page opens with the session's own API,
    // whose prefix is empty.
    QObject mainTile;
    state->open(QVariant::fromValue(state->groups().first().second.first()), &mainTile);
    QVERIFY(until([] { return Navigator::instance()->top() != nullptr; }));
    QCOMPARE(apiOf(Navigator::instance()->top())->prefix(), QString());
}

void TestSearch::pickingASongPlaysAllFromIt()
{
    auto state = makeState();
    QJsonArray tracks;
    for (int i = 1; i <= 4; ++i)
        tracks.append(QJsonObject{{"id", u"t%1"_s.arg(i)}, {"title", u"Song %1"_s.arg(i)}});
    server().route("GET", "/api/music/search", Reply::json(QJsonObject{{"tracks", tracks}}));
    searchFor(*state, u"song"_s);
    QCOMPARE(state->trackList().size(), 4);

    MusicPlayer *player = m_bed->session().session().music();
    auto opened = std::make_shared<QList<MusicPlayer::Stream>>();
    // Set before playback starts, so that the player opens its streams on the recording engine and
    // the case can read each URL, start and header list from `opened`.
    player->setOpener(fixtures::RecordingAudioEngine::maker(opened));
    state->playTrack(2);
    QVERIFY(until([&] { return !opened->isEmpty(); }));
    // The whole result list becomes the queue, not just the picked song and those after it. The
    // index counts from zero, so playTrack(2) starts t3 with t1 and t2 before it.
    QCOMPARE(player->queue(), state->trackList());
    QCOMPARE(player->index(), 2);
    QCOMPARE(player->current()->id, u"t3"_s);
    QCOMPARE(opened->first().url, server().url(u"/api/music/tracks/t3/stream?original=true"_s).toString());
    QCOMPARE(opened->first().start, 0ms);
    QVERIFY(!opened->first().headers.isEmpty());
    // The player belongs to the session the cases share, so it has to be stopped before this case
    // ends.
    fixtures::wait(player->stop());
}

void TestSearch::aMalformedAnswerChangesNothing()
{
    auto state = makeState();
    searchFor(*state, u"dune"_s);
    // A card without its id: the answer is not applied and no error shows.
    server().route("GET", "/api/search", Reply::json(QJsonObject{{"movies", QJsonArray{QJsonObject{{"title", "x"}}}}}));
    searchFor(*state, u"arrival"_s);
    QVERIFY(!state->busy());
    QVERIFY(state->error().isEmpty());
    QCOMPARE(titles(state->groups(), u"movies"_s), QStringList{u"dune"_s});
}

void TestSearch::theViewShowsEachKindInItsPlace()
{
    QQuickWindow window;
    window.resize(1200, 900);
    QQmlComponent component(&m_bed->engine(), QUrl(u"qrc:/Orvelo/SearchScreen.qml"_s));
    // `requests` is passed at creation, so the page has the switch off from the start.
    // setParentItem() below sets the visual parent and not the owner: the page stays with `made`,
    // which is declared after the window and so destroyed before it.
    std::unique_ptr<QObject> made(component.createWithInitialProperties({{u"requests"_s, false}}));
    QVERIFY2(made, qPrintable(component.errorString()));
    auto *page = qobject_cast<QQuickItem *>(made.get());
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    auto *field = fixtures::findItem(page, u"searchField"_s);
    QVERIFY(field);
    QVERIFY(field->hasActiveFocus());
    auto *state = qobject_cast<SearchScreenState *>(page->property("searchState").value<QObject *>());
    QVERIFY(state);
    // From here on, writing to the field changes the text without starting a search; each search
    // below is set off by hand.
    state->setSearchDelay(1h);

    // Looks the item up anew on each call, since rows can come and go with the results. An item
    // that doesn't exist and one that is hidden both count as not shown.
    const auto shown = [page](const QString &name) {
        auto *item = fixtures::findItem(page, name);
        return item && item->isVisible();
    };
    server().route("GET", "/api/search", Reply::json(QJsonObject{}));
    // The state keeps the text just as typed, blanks included. The trimmed form appears in the
    // message below, which names “zz”.
    field->setProperty("text", u"  zz  "_s);
    QCOMPARE(state->text(), u"  zz  "_s);
    // Emits the field's signal by name, which takes the same path through the page as pressing
    // Enter.
    QMetaObject::invokeMethod(field, "accepted");
    QVERIFY(until([&] { return server().count("GET", "/api/search") == 1 && !state->busy(); }));
    QVERIFY(until([&] { return shown(u"searchNothingFound"_s); }));
    QCOMPARE(fixtures::findItem(page, u"searchNothingFound"_s)->property("text").toString(),
             u"Nothing found for “zz”."_s);

    server().route("GET", "/api/search", mediaFor);
    server().route("GET", "/api/requests/search", Reply::json(QJsonArray{QJsonObject{{"tmdbId", 5}, {"title", "R"}}}));
    server().route("GET", "/api/music/search",
                   Reply::json(QJsonObject{{"artists", QJsonArray{QJsonObject{{"id", "a1"}, {"name", "A"}}}},
                                           {"tracks", QJsonArray{QJsonObject{{"id", "t1"}, {"title", "Song"}}}}}));
    server().route("GET", "/api/federation/search",
                   Reply::json(QJsonArray{QJsonObject{
                       {"id", "cabin"}, {"name", "Cabin"}, {"results", QJsonObject{{"shows", QJsonArray{cardJson("c1", "Far")}}}}}}));
    field->setProperty("text", u"far"_s);
    state->submit();
    QVERIFY(until([&] { return !state->linkedList().isEmpty() && !state->busy(); }));
    QVERIFY(until([&] { return shown(u"mediaRow_movies"_s) && shown(u"linkedRow_shows"_s); }));
    QVERIFY(!shown(u"searchNothingFound"_s));
    QVERIFY(shown(u"artistsRow"_s));
    QVERIFY(!shown(u"albumsRow"_s));
    QVERIFY(shown(u"track0"_s));
    // The requests switch is off: no candidate row.
    QVERIFY(!shown(u"candidateRow"_s));
    QCOMPARE(fixtures::findItem(page, u"linkedTitle"_s)->property("text").toString(), u"On Cabin"_s);

    // The linked row's tiles stand in that server's scope, the main rows'
    // in none.
    auto *linkedRow = fixtures::findItem(page, u"linkedRow_shows"_s);
    QQuickItem *linkedTile = nullptr;
    // The tile may be created some time after its row is visible, so the lookup is repeated, and
    // the lambda keeps the found tile for the check below.
    QVERIFY(until([&] { return (linkedTile = fixtures::findItem(linkedRow, u"tile0"_s)) != nullptr; }));
    QCOMPARE(apiOf(linkedTile)->prefix(), u"/api/federation/cabin"_s);
    auto *mainTile = fixtures::findItem(fixtures::findItem(page, u"mediaRow_movies"_s), u"tile0"_s);
    QVERIFY(mainTile);
    QCOMPARE(apiOf(mainTile)->prefix(), QString());

    // Picking the linked card opens its item page on that server.
    const MediaCard card = state->linkedList().first().results.at(1).second.first();
    QVERIFY(QMetaObject::invokeMethod(linkedRow, "open", Q_ARG(QVariant, QVariant::fromValue(card))));
    QVERIFY(until([] { return Navigator::instance()->top() != nullptr; }));
    QCOMPARE(Navigator::instance()->top()->property("itemId").toString(), u"c1"_s);
    QCOMPARE(apiOf(Navigator::instance()->top())->prefix(), u"/api/federation/cabin"_s);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
ORVELO_TEST_MAIN(TestSearch)
#include "test_search.moc"
