// One season inside a series' page, against the fake server: which
// episode is chosen, the buttons, the scroll offset, overlapping loads,
// marking the whole season (also when the server cannot be reached), and
// a season of a linked server.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l_en.h"
#include "l10n/l_texts.h"
#include "library/item/season_view_state.h"
#include "main/app_main.h"
#include "scripted_dialogs.h"
#include "page_test_bed.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <memory>

using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// Builds one episode as the fake server lists it. The id follows the number ("e2" for 2), which
// the tests rely on when they compare ids; progress is a fraction, so 0.5 is halfway.
QJsonObject episode(int number, double progress = 0, bool watched = false)
{
    return QJsonObject{{u"id"_s, u"e%1"_s.arg(number)},   {u"type"_s, u"Episode"_s},
                       {u"title"_s, u"Episode %1"_s.arg(number)}, {u"season"_s, 1},
                       {u"episode"_s, number},            {u"progress"_s, progress},
                       {u"watched"_s, watched}};
}

// Wraps the episodes in the answer to the season's item request. The order of the array is the
// order of the tiles, so index 1 is the second episode.
QJsonObject seasonAnswer(const QJsonArray &episodes)
{
    return QJsonObject{
        {u"item"_s, QJsonObject{{u"id"_s, u"se1"_s}, {u"type"_s, u"Season"_s}, {u"title"_s, u"Season 1"_s}}},
        {u"children"_s, episodes}};
}

// Keeps the order of the buttons, so comparing the result checks their places as well as their
// texts.
QStringList labels(const QVariantList &buttons)
{
    QStringList result;
    for (const QVariant &button : buttons)
        result.append(button.toMap().value(u"label"_s).toString());
    return result;
}

// Gives an empty id when nothing is chosen, so that a failed comparison prints a readable value
// instead of dereferencing an empty optional.
QString chosenId(const SeasonViewState &view)
{
    return view.chosen() ? view.chosen()->id : QString();
}

} // namespace

// Drives SeasonViewState without any QML. All tests share one bed and its fake server; routes stay
// in place from one test to the next, so each test that loads the season sets its own before it
// starts a view.
class TestSeasonView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void choosesTheEpisodeToContinue();
    void anEmptySeason();
    void scrollOffset_data();
    void scrollOffset();
    void tilesChooseFirstAndPlaySecond();
    void onlyTheNewestLoadIsApplied();
    void markingOfflineRestoresEarlierMarks();
    void markingTheSeasonReloadsEveryView();
    void aLinkedSeasonStaysOnItsServer();

private:
    std::unique_ptr<SeasonViewState> view(QObject *parent = nullptr);

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // Registered with the message bar for the whole run, so it is a member and not a local of
    // initTestCase().
    QObject m_barHost;
};

void TestSeasonView::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    MessageBar::instance().addHost(&m_barHost);
}

// Resets the state that tests share through singletons: expected labels are English, a mark left
// by an earlier test would change buttons and choices, and request counts have to start at zero.
void TestSeasonView::init()
{
    LTexts::instance().setLocale(u"en"_s);
    Watched::instance().clear();
    MessageBar::instance().dismiss();
    m_bed->session().server().clearRequests();
}

// Takes away the pages a test opened. Tests wait for a top page to appear, and one left over would
// satisfy that wait at once.
void TestSeasonView::cleanup()
{
    fixtures::PageTestBed::popAll();
}

// Makes an unstarted view of season "se1", so the caller can attach spies before start(). A parent
// carries the page scope and with it the Api to use. Callers declare that parent before the
// result, so the view is destroyed first and the parent does not delete it again.
std::unique_ptr<SeasonViewState> TestSeasonView::view(QObject *parent)
{
    auto state = std::make_unique<SeasonViewState>(parent);
    MediaCard season = MediaCard::make(u"se1"_s, u"Season"_s, QString());
    season.season = 1;
    state->setSeason(season);
    return state;
}

// Follows the choice through three situations: an episode in progress, a choice made by the user,
// and a season watched to the end.
void TestSeasonView::choosesTheEpisodeToContinue()
{
    fixtures::FakeServer &server = m_bed->session().server();
    server.route("GET", "/api/items/se1",
                 Reply::json(seasonAnswer({episode(1, 0, true), episode(2, 0.5), episode(3), episode(4),
                                           episode(5)})));
    auto state = view();
    // Attached before start(), since the scroll request comes with the first load and would
    // otherwise be missed.
    QSignalSpy scrolls(state.get(), &SeasonViewState::scrollRequested);
    state->start();
    QTRY_VERIFY(state->loaded());
    // Episode 1 is watched and episode 2 is halfway, so the choice falls on episode 2, which has
    // index 1.
    QCOMPARE(chosenId(*state), u"e2"_s);
    QCOMPARE(state->chosenIndex(), 1);
    QCOMPARE(scrolls.size(), 1);
    // The signal carries the index of the tile, not the episode number.
    QCOMPARE(scrolls.first().first().toInt(), 1);
    QCOMPARE(labels(state->buttons()), (QStringList{u"Resume"_s, u"From the beginning"_s, u"Details"_s,
                                                   u"Mark season as watched"_s, u"More options"_s}));

    // The user picks episode 5; a reload in which another episode is in
    // progress keeps it, and scrolls no more.
    state->highlight(4);
    // Episode 1 now has progress too and comes before episode 2, so a choice made afresh would
    // leave episode 5.
    server.route("GET", "/api/items/se1",
                 Reply::json(seasonAnswer({episode(1, 0.2), episode(2, 0.5), episode(3), episode(4),
                                           episode(5)})));
    fixtures::wait(state->reload());
    QCOMPARE(chosenId(*state), u"e5"_s);
    QCOMPARE(scrolls.size(), 1);
    // Episode 5 has no progress, so the first button says Play and the one for starting over is
    // gone.
    QCOMPARE(labels(state->buttons()),
             (QStringList{u"Play"_s, u"Details"_s, u"Mark season as watched"_s, u"More options"_s}));

    // Everything watched: the first episode, no resume, the season can be
    // marked unwatched.
    server.route("GET", "/api/items/se1",
                 Reply::json(seasonAnswer({episode(1, 0, true), episode(2, 0, true), episode(3, 0, true)})));
    // A new view is needed here: the first one still holds the user's choice of episode 5.
    auto second = view();
    QSignalSpy secondScrolls(second.get(), &SeasonViewState::scrollRequested);
    second->start();
    QTRY_VERIFY(second->loaded());
    QCOMPARE(chosenId(*second), u"e1"_s);
    QCOMPARE(secondScrolls.first().first().toInt(), 0); // the first needs no scrolling
    QCOMPARE(labels(second->buttons()),
             (QStringList{u"Play"_s, u"Details"_s, u"Mark season as unwatched"_s, u"More options"_s}));
}

// A season without episodes counts as loaded and is no error; it just has nothing to choose and
// therefore no buttons.
void TestSeasonView::anEmptySeason()
{
    m_bed->session().server().route("GET", "/api/items/se1", Reply::json(seasonAnswer({})));
    auto state = view();
    state->start();
    QTRY_VERIFY(state->loaded());
    QVERIFY(state->episodes()->isEmpty());
    QCOMPARE(state->chosen(), std::nullopt);
    QCOMPARE(state->buttons(), QVariantList());
    QCOMPARE(state->error(), QString());

    // A failed reload keeps what was shown and says why.
    m_bed->session().server().route("GET", "/api/items/se1", Reply::json(QJsonObject{{u"error"_s, u"boom"_s}}, 500));
    // The state has loaded before, so the 500 answer sets the error while loaded() stays true.
    fixtures::wait(state->reload());
    QVERIFY(state->loaded());
    QVERIFY(!state->error().isEmpty());
}

// Positions count from zero. The two rows that are not held fit 254 per tile less 40: 9 * 254 - 40
// = 2246 and 1 * 254 - 40 = 214.
void TestSeasonView::scrollOffset_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("maxOffset");
    QTest::addColumn<double>("offset");
    QTest::newRow("tenth episode") << 9 << 5000.0 << 2246.0;
    // The tenth tile asks for 2246, but the row can scroll no further than 1200.
    QTest::newRow("held to the row's end") << 9 << 1200.0 << 1200.0;
    QTest::newRow("second episode") << 1 << 5000.0 << 214.0;
    // The same sum gives -40 for the first tile, which is raised to 0.
    QTest::newRow("never before the start") << 0 << 5000.0 << 0.0;
}

void TestSeasonView::scrollOffset()
{
    QFETCH(int, position);
    QFETCH(double, maxOffset);
    QFETCH(double, offset);
    QCOMPARE(SeasonViewState::scrollOffset(position, maxOffset), offset);
}

// The same call does two things: tap() on another tile moves the choice, tap() on the chosen tile
// opens the player.
void TestSeasonView::tilesChooseFirstAndPlaySecond()
{
    m_bed->session().server().route("GET", "/api/items/se1", Reply::json(seasonAnswer({episode(1), episode(2)})));
    auto state = view();
    state->start();
    QTRY_VERIFY(state->loaded());
    QCOMPARE(chosenId(*state), u"e1"_s);

    state->tap(1); // not chosen: only chosen
    QCOMPARE(chosenId(*state), u"e2"_s);
    QVERIFY(!Navigator::instance()->top());
    // Drops the request of the first load, so the count of 1 below can come only from the reload
    // after the player closes.
    m_bed->session().server().clearRequests();
    state->tap(1); // chosen: plays
    QTRY_VERIFY(Navigator::instance()->top());
    QCOMPARE(Navigator::instance()->top()->property("itemId").toString(), u"e2"_s);
    QCOMPARE(Navigator::instance()->top()->property("fromStart").toBool(), false);
    // The player closes: the season loads again.
    QVERIFY(Navigator::instance()->pop());
    QTRY_COMPARE(m_bed->session().server().count("GET", "/api/items/se1"), 1);

    // "From the beginning" of an episode in progress.
    state->press(u"fromStart"_s);
    QTRY_VERIFY(Navigator::instance()->top());
    QCOMPARE(Navigator::instance()->top()->property("fromStart").toBool(), true);
}

// Lets two loads overlap and answers them in reverse order. The older answer has one episode and
// the newer three, so the size of the list tells which one was applied.
void TestSeasonView::onlyTheNewestLoadIsApplied()
{
    // Shared with the route, which outlives the test.
    const auto calls = std::make_shared<int>(0);
    m_bed->session().server().route("GET", "/api/items/se1", [calls](const fixtures::RecordedRequest &) {
        ++*calls;
        // The first (older) answer arrives last, when the test lets it go.
        if (*calls == 1)
            return Reply::json(seasonAnswer({episode(1)})).hold();
        return Reply::json(seasonAnswer({episode(1), episode(2), episode(3)}));
    });
    auto state = view();
    state->start();
    // The first load has reached the server before the second is sent (the
    // two go over connections of their own and could arrive in either order).
    QTRY_COMPARE(*calls, 1);
    fixtures::wait(state->reload());
    QCOMPARE(state->episodes()->size(), 3);
    // From here the older answer can arrive, after the newer one has been applied.
    m_bed->session().server().releaseHeld();
    // Without this wait the last check could pass before the late answer had been handled at all.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(*calls, 2);
    QCOMPARE(state->episodes()->size(), 3);
}

// Marking shows its result before the server confirms it. When the request fails, each episode
// must return to the mark it had before, which for episode 1 is an explicit "unwatched" and for
// the others no mark.
void TestSeasonView::markingOfflineRestoresEarlierMarks()
{
    fixtures::FakeServer &server = m_bed->session().server();
    server.route("GET", "/api/items/se1", Reply::json(seasonAnswer({episode(1), episode(2), episode(3)})));
    server.route("POST", "/api/items/e1/watched", Reply::json(QJsonObject{}));
    // An earlier mark of this run: episode 1 set unwatched.
    fixtures::wait(Watched::instance().set(m_bed->session().api(), u"e1"_s, false));

    // The season's own Api, which loses its server after the first load.
    auto api = Api::create(server.baseUrl().toString(), u"tok"_s);
    // Stands in for the page: the view finds its Api through the scope set on this parent. The
    // scope object is a child of it and goes with it.
    QObject scoped;
    ApiScope::set(&scoped, new PageScope(api, std::nullopt, &scoped));
    auto state = view(&scoped);
    state->start();
    QTRY_VERIFY(state->loaded());
    // Listening briefly yields a free port number; once closed, nothing answers there and the
    // connection fails. The port is read before close(), because a closed server reports 0.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    api->setBase(u"http://127.0.0.1:%1"_s.arg(port));

    fixtures::ScriptedDialogs dialogs;
    // Queued before markSeason(), which asks its question while the test is waiting for it.
    dialogs.answerNext(true);
    // Taken after the earlier mark on episode 1, so that one is already included.
    const int changes = Watched::instance().changes();
    QSignalSpy marks(&Watched::instance(), &Watched::marksChanged);
    server.clearRequests();
    fixtures::wait(state->markSeason(true));

    QCOMPARE(dialogs.last().kind, u"question"_s);
    // Marked ahead (three marks) and taken back (three more).
    QCOMPARE(marks.size(), 6);
    // An empty value here would mean that the rollback had cleared the mark instead of restoring
    // it.
    QCOMPARE(Watched::instance().overrideOf(u"e1"_s), std::optional<bool>(false));
    QCOMPARE(Watched::instance().overrideOf(u"e2"_s), std::nullopt);
    QCOMPARE(Watched::instance().overrideOf(u"e3"_s), std::nullopt);
    // A marking that failed leaves the counter as it was, and no reload of the season follows.
    QCOMPARE(Watched::instance().changes(), changes);
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(server.count("GET", "/api/items/se1"), 0);
    QCOMPARE(MessageBar::instance().text(), errorText(LEn::instance(), u"network"_s));
}

// Covers a declined question, the marks shown ahead of the answer, and the single reload after
// success.
void TestSeasonView::markingTheSeasonReloadsEveryView()
{
    fixtures::FakeServer &server = m_bed->session().server();
    server.route("GET", "/api/items/se1", Reply::json(seasonAnswer({episode(1), episode(2)})));
    // The delay keeps the request open long enough to see the marks before the answer is in.
    server.route("POST", "/api/items/se1/watched", Reply::json(QJsonObject{}).delay(150));
    auto state = view();
    state->start();
    QTRY_VERIFY(state->loaded());
    fixtures::ScriptedDialogs dialogs;

    // Declined: nothing happens.
    dialogs.answerNext(false);
    fixtures::wait(state->markSeason(true));
    QCOMPARE(server.count("POST", "/api/items/se1/watched"), 0);

    dialogs.answerNext(true);
    server.clearRequests();
    // Tracked and not waited for, so the test can look at the view while the marking is still
    // running.
    auto marking = fixtures::track(state->markSeason(true));
    // The marks show while the request is under way.
    QTRY_COMPARE(Watched::instance().overrideOf(u"e2"_s), std::optional<bool>(true));
    // Without progress the buttons are Play, Details and then the season button, hence index 2. It
    // already offers the opposite action, because both episodes now carry a mark.
    QCOMPARE(labels(state->buttons()).at(2), u"Mark season as unwatched"_s);
    QTRY_VERIFY(marking->done);
    for (const fixtures::RecordedRequest &request : server.requests()) {
        if (request.method == u"POST"_s)
            QCOMPARE(request.body, QByteArray(R"({"watched":true})"));
    }
    QCOMPARE(MessageBar::instance().text(), u"Marked as watched"_s);
    QTRY_COMPARE(server.count("GET", "/api/items/se1"), 1);
    // The confirm text counts the loaded episodes, two here.
    QCOMPARE(dialogs.last().args.value(u"accept"_s).toString(), u"Yes, mark all 2 episodes"_s);
}

// The Api of a linked server puts "/api/federation/ls1" before each path. Both servers could know
// an item "se1", so a request without that prefix would fetch the wrong season.
void TestSeasonView::aLinkedSeasonStaysOnItsServer()
{
    LinkedServer linked;
    linked.id = u"ls1"_s;
    linked.name = u"Cabin"_s;
    fixtures::FakeServer &server = m_bed->session().server();
    server.route("GET", "/api/federation/ls1/api/items/se1", Reply::json(seasonAnswer({episode(1), episode(2)})));
    QObject scoped;
    ApiScope::set(&scoped, new PageScope(Api::linked(m_bed->session().api(), linked.id), linked, &scoped));
    auto state = view(&scoped);
    state->start();
    QTRY_VERIFY(state->loaded());
    // The linked load is complete at this point, so a request to the user's own server would have
    // been counted.
    QCOMPARE(server.count("GET", "/api/items/se1"), 0);

    // Prepared before the button is pressed, since the details page asks for its item through the
    // same link.
    server.route("GET", "/api/federation/ls1/api/items/e1",
                 Reply::json(QJsonObject{{u"id"_s, u"e1"_s}, {u"type"_s, u"Episode"_s}, {u"title"_s, u"Episode 1"_s}}));
    state->press(u"details"_s);
    QTRY_VERIFY(Navigator::instance()->top());
    QQuickItem *page = Navigator::instance()->top();
    QCOMPARE(page->property("itemId").toString(), u"e1"_s);
    QCOMPARE(page->property("pageName").toString(), u"item"_s);
    QCOMPARE(page->property("hero").value<MediaCard>().title, u"Episode 1"_s);
    // The new page has to carry the link on, or what it opens and loads would leave the linked
    // server.
    QCOMPARE(linkedOf(page)->id, u"ls1"_s);
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included below it.
ORVELO_TEST_MAIN(TestSeasonView)
#include "test_season_view.moc"
