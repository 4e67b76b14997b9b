// The home page's state against the fake server: the stored copy, the
// rows and their titles, the year-review entry, the linked servers' rows,
// overlapping loads and malformed answers.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "core/session/prefs.h"
#include "l10n/l.h"
#include "library/home/home_screen.h"
#include "main/app_main.h"
#include "settings/linkedserver/linked_server_screen.h"
#include "signed_in_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using fixtures::Reply;

namespace {

// A film whose title follows from its id, with no watched mark, progress or other facts.
QJsonObject card(const QString &id)
{
    return {{"id", id}, {"type", "Movie"}, {"title", "Title " + id}};
}

// Numbers the ids from 0: cards("m", 3) gives m0, m1 and m2. Sections with different prefixes
// therefore share no card, which matters where repeated cards are dropped.
QJsonArray cards(const QString &prefix, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(card(prefix + QString::number(i)));
    return list;
}

// A null title leaves the key out altogether, so the tests can tell a section without a title from
// one whose title is ignored.
QJsonObject section(const QString &kind, const QJsonArray &items, const QJsonValue &title = QJsonValue::Null)
{
    QJsonObject s{{"kind", kind}, {"items", items}};
    if (!title.isNull())
        s.insert("title", title);
    return s;
}

// An empty hero id leaves the hero out, while the sections are always there, if only as an empty
// list. An answer without sections has to be written out by hand, as rows_data() does.
QJsonObject home(const QString &heroId, const QJsonArray &sections = {})
{
    QJsonObject h{{"sections", sections}};
    if (!heroId.isEmpty())
        h.insert("hero", card(heroId));
    return h;
}

// The name is the id in capitals, so server "a" gives the row title "From A".
QJsonObject server(const QString &id, const QJsonArray &libraries, bool online = true)
{
    return {{"id", id}, {"name", id.toUpper()}, {"online", online}, {"libraries", libraries}};
}

QJsonObject library(const QString &kind, bool hidden = false)
{
    return {{"id", kind.toLower()}, {"name", kind}, {"kind", kind}, {"hidden", hidden}};
}

// Signed in and ready on the fake server, which answers the home with a
// hero "h1" and one row, no linked servers and no year review.
struct Fixture : fixtures::SignedInSession
{
    // The routes are handed to the base constructor, before the Fixture itself is complete; the
    // lambda therefore works on the session it is given. A test changes an answer later by setting
    // the same route again.
    Fixture()
        : SignedInSession({.start = fixtures::SessionStart::Attached,
                           .instance = true,
                           .prepare = [](SignedInSession &f) {
                               f.server().route("GET", "/api/home",
                                                Reply::json(home("h1", {section("recent", cards("m", 3), "Films")})));
                               f.server().route("GET", "/api/federation/servers", Reply::json(QJsonArray{}));
                               f.server().route("GET", "/api/wrapped", Reply::json(QJsonObject{}));
                           }})
    {
    }

    // Spells out the key under which the home is stored. The address is read at each call, so
    // after setBase() the same profile gives another key.
    QString cacheKey(const QString &profile = QStringLiteral("p0")) const
    {
        return "home.cache." + api()->baseUrl() + "." + profile;
    }
};

// Runs one pull to refresh to its end (the home, then the review year).
void refreshed(HomeScreenState &state)
{
    state.refresh();
    // Checked right after the call, so that the wait below sees a pull that ends and not one that
    // never began.
    QVERIFY(state.refreshing());
    QTRY_VERIFY(!state.refreshing());
}

// The titles in row order, as shown to the user. Comparing the list checks which rows there are,
// their order and their wording at once.
QStringList titles(const HomeScreenState &state)
{
    QStringList result;
    for (const HomeRow &row : state.rows()->rows())
        result.append(row.title);
    return result;
}

} // namespace

// Each test signs in on a Fixture of its own, so nothing carries over between tests. Creating a
// HomeScreenState already starts a load, so the routes a test needs must be set before that, and
// the pull in refreshed() comes on top of it.
class TestHomeScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unreachableServer_data();
    void unreachableServer();
    void rows_data();
    void rows();
    void reviewYear_data();
    void reviewYear();
    void linkedRows();
    void aMalformedLinkedHomeKeepsTheRowsShown();
    void overlappingLoadsKeepTheNewest();
    void aMalformedAnswerStoresNothing();
    void theCopyIsKeptPerAddressAndProfile();
    void reloadsOnWatchedChanges();
    void factsAndHeroHeight();
    void actionsOpenTheirPages();
};

void TestHomeScreen::unreachableServer_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("with a stored copy") << true;
    QTest::newRow("without a stored copy") << false;
}

void TestHomeScreen::unreachableServer()
{
    QFETCH(bool, stored);
    Fixture f;
    const QString reachable = f.api()->base();
    // Port 1 of the local machine stands for a server that does not answer, which gives a network
    // error and not an HTTP status.
    f.api()->setBase(QStringLiteral("http://127.0.0.1:1"));
    // Has to come after setBase(): the copy is kept per address, so one stored before would belong
    // to the other address and not be found.
    if (stored)
        f.session().setCachedHome(home("cached", {section("continue", cards("c", 2))}));

    HomeScreenState state;
    // Compared before any event is processed, so the data can only come from the stored copy,
    // which is read while the state is being created.
    QCOMPARE(state.hasData(), stored);
    refreshed(state);
    if (stored) {
        // The stored page stays, without a message.
        QCOMPARE(state.data()->hero->id, "cached");
        QCOMPARE(titles(state), QStringList{"Continue watching"});
        QCOMPARE(state.error(), QString());
        return;
    }
    QCOMPARE(state.error(), "network");
    QVERIFY(!state.hasData());

    // "Try again" loads again.
    f.api()->setBase(reachable);
    // A load that succeeds must also take away the message the failed one left.
    state.reload();
    QTRY_VERIFY(state.hasData());
    QCOMPARE(state.error(), QString());
    QCOMPARE(state.data()->hero->id, "h1");
}

void TestHomeScreen::rows_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("empty");

    // "continue" and "watchlist" have fixed titles, so the "ignored" one is not shown. "recent"
    // puts "New in " before its title and keeps the bare prefix without one. Other kinds show
    // their title as it is, and an unknown kind without a title still gets a row.
    QTest::newRow("each kind titled")
        << home("h1", {section("continue", cards("c", 1), "ignored"), section("watchlist", cards("w", 1)),
                       section("recent", cards("r", 1), "Films"), section("recent", cards("s", 1)),
                       section("recommendation", cards("b", 1), "Because you watched"),
                       section("picks", cards("p", 1), "Staff picks"), section("other", cards("o", 1))})
        << QStringList{"Continue watching", "My watchlist", "New in Films", "New in ", "Because you watched",
                       "Staff picks", ""}
        << false;
    QTest::newRow("a section without kind is a recent one")
        << home("", {QJsonObject{{"items", cards("r", 1)}, {"title", "Shows"}}}) << QStringList{"New in Shows"}
        << false;
    // Two sections go in and one row comes out: the row is dropped for having no cards, whatever
    // its kind.
    QTest::newRow("empty sections are left out")
        << home("", {section("continue", {}), section("recent", cards("r", 2), "Films")})
        << QStringList{"New in Films"} << false;
    QTest::newRow("no hero and only empty sections")
        << home("", {section("continue", {}), section("recent", {})}) << QStringList{} << true;
    QTest::newRow("nothing at all") << QJsonObject{} << QStringList{} << true;
    // empty() is true only when there is neither a hero nor a row, so a hero is enough to make the
    // page count as filled.
    QTest::newRow("a hero alone is something") << home("h1") << QStringList{} << false;
}

void TestHomeScreen::rows()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QStringList, expected);
    QFETCH(bool, empty);

    Fixture f;
    f.server().route("GET", "/api/home", Reply::json(answer));
    HomeScreenState state;
    refreshed(state);
    // Even the answer {} counts as data. That is how the page can tell a home with nothing in it,
    // where empty() is true, from one that has not loaded.
    QVERIFY(state.hasData());
    QCOMPARE(titles(state), expected);
    QCOMPARE(state.empty(), empty);
}

void TestHomeScreen::reviewYear_data()
{
    QTest::addColumn<QJsonValue>("first");
    QTest::addColumn<QJsonValue>("second");
    // The entry after the second answer.
    QTest::addColumn<QVariant>("expected");

    // Serves as the first answer in every row, so the entry starts at 2025. The second answer then
    // shows whether the entry is replaced, taken away or kept.
    const QJsonObject y2025{{"years", QJsonArray{2024, 2025}}, {"featured", 2025}};
    QTest::newRow("featured among the years") << QJsonValue(y2025) << QJsonValue(y2025) << QVariant(2025);
    // The years and the featured year are both cut before they are compared: 2024.7 and 2024.2
    // each become 2024 and match.
    QTest::newRow("featured cut to an integer")
        << QJsonValue(y2025) << QJsonValue(QJsonObject{{"years", QJsonArray{2024.7}}, {"featured", 2024.2}})
        << QVariant(2024);
    // A well-formed answer that features no year of its own list clears the entry. Only failed or
    // malformed answers, in the last two rows, leave the old one standing.
    QTest::newRow("featured not among the years")
        << QJsonValue(y2025) << QJsonValue(QJsonObject{{"years", QJsonArray{2024}}, {"featured", 2025}})
        << QVariant();
    QTest::newRow("nothing featured") << QJsonValue(y2025) << QJsonValue(QJsonObject{{"years", QJsonArray{2024}}})
                                      << QVariant();
    QTest::newRow("a failure keeps the entry") << QJsonValue(y2025) << QJsonValue(QJsonObject{{"error", "boom"}})
                                               << QVariant(2025);
    // "years" is a string instead of a list, so the answer as a whole is not used.
    QTest::newRow("a malformed answer keeps the entry")
        << QJsonValue(y2025) << QJsonValue(QJsonObject{{"years", "2024"}}) << QVariant(2025);
}

void TestHomeScreen::reviewYear()
{
    QFETCH(QJsonValue, first);
    QFETCH(QJsonValue, second);
    QFETCH(QVariant, expected);

    Fixture f;
    const auto reply = [](const QJsonValue &v) {
        return v.toObject().contains("error") ? Reply::json(v, 500) : Reply::json(v);
    };
    f.server().route("GET", "/api/wrapped", reply(first));
    HomeScreenState state;
    // The first answer has to be taken in before the route changes, or there would be no entry for
    // the second one to keep or clear.
    refreshed(state);
    f.server().route("GET", "/api/wrapped", reply(second));
    refreshed(state);
    // An invalid QVariant stands for no entry, which lets one column hold both a year and its
    // absence.
    QCOMPARE(state.year() ? QVariant(*state.year()) : QVariant(), expected);
}

void TestHomeScreen::linkedRows()
{
    Fixture f;
    const QJsonArray movies{library("Movies")};
    // Of these five servers only "a" and "b" give a row. "off" is offline, "music" has just a
    // music library and a hidden one, and "broken" answers with an error.
    f.server().route("GET", "/api/federation/servers",
                     Reply::json(QJsonArray{server("a", movies), server("off", movies, false),
                                            server("music", {library("Music"), library("Shows", true)}),
                                            server("broken", movies), server("b", movies)}));
    // A card repeated across "recent" sections shows once; other kinds do
    // not count.
    f.server().route("GET", "/api/federation/a/api/home",
                     Reply::json(home("x", {section("continue", cards("c", 2)),
                                            section("recent", QJsonArray{card("a1"), card("a2"), card("a1")}),
                                            section("recent", QJsonArray{card("a2"), card("a3")})})));
    // One failing server must not hold back the rows of the others.
    f.server().route("GET", "/api/federation/broken/api/home", Reply::json(QJsonObject{{"error", "boom"}}, 500));
    // 30 distinct cards show as 20; slow, so the pull ends before them.
    f.server().route("GET", "/api/federation/b/api/home",
                     Reply::json(home("", {section("recent", cards("b", 12)), section("recent", cards("d", 18))}))
                         .delay(600));

    HomeScreenState state;
    refreshed(state);
    QVERIFY(state.rows()->rows().size() <= 1); // the pull did not wait for the linked rows
    // The linked rows come after the server's rows, which stay.
    QSignalSpy removed(state.rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(state.rows(), &QAbstractItemModel::modelReset);
    // The rows follow the order of the server list. "B" answers 600 ms late and is still waited
    // for.
    QTRY_COMPARE(titles(state), (QStringList{"New in Films", "From A", "From B"}));
    // Rows may only be inserted here. A removal or a reset would make the view rebuild rows that
    // are already on the screen.
    QCOMPARE(removed.count() + reset.count(), 0);

    const QList<HomeRow> rows = state.rows()->rows();
    QStringList ids;
    for (const MediaCard &c : rows.at(1).items)
        ids.append(c.id);
    QCOMPARE(ids, (QStringList{"a1", "a2", "a3"}));
    QCOMPARE(rows.at(2).items.size(), 20);
    // The 12 "b" cards come first, so index 12 is d0; the cut at 20 then leaves d0 to d7 of the
    // second section.
    QCOMPARE(rows.at(2).items.at(12).id, "d0");

    // Each linked row stands in its server's scope.
    PageScope *scope = state.rows()->scopeAt(1);
    QVERIFY(scope);
    QCOMPARE(scope->linked()->id, "a");
    QCOMPARE(scope->api()->prefix(), "/api/federation/a");
    // Row 0 comes from the user's own server and has no scope; a null scope means just that.
    QVERIFY(!state.rows()->scopeAt(0));

    // No request to an offline server or one without a browsable library.
    QCOMPARE(f.server().count("GET", "/api/federation/off/api/home"), 0);
    QCOMPARE(f.server().count("GET", "/api/federation/music/api/home"), 0);
    // Asked once, although the state loads when it is created and again with the pull.
    QCOMPARE(f.server().count("GET", "/api/federation/broken/api/home"), 1);
}

void TestHomeScreen::aMalformedLinkedHomeKeepsTheRowsShown()
{
    // Before the session: it watches its answers.
    fixtures::AnswerWatch answers;
    Fixture f;
    f.server().route("GET", "/api/federation/servers",
                     Reply::json(QJsonArray{server("a", {library("Movies")}), server("b", {library("Shows")})}));
    f.server().route("GET", "/api/federation/a/api/home", Reply::json(home("", {section("recent", cards("a", 2))})));
    f.server().route("GET", "/api/federation/b/api/home", Reply::json(home("", {section("recent", cards("b", 2))})));
    HomeScreenState state;
    // One row of the own server and two linked ones. All must be there before the routes change,
    // as the test is about rows already shown.
    QTRY_COMPARE(state.rows()->count(), 3);

    f.server().route("GET", "/api/federation/a/api/home", Reply::json(home("", {section("recent", cards("n", 1))})));
    // A section that is a number makes the answer malformed, although it is valid JSON with status
    // 200. Only "b" answers like this; "a" has a proper new answer with one card.
    f.server().route("GET", "/api/federation/b/api/home", Reply::json(QJsonObject{{"sections", QJsonArray{1}}}));
    const int asked = f.server().count("GET", "/api/federation/b/api/home");
    state.reload();
    QTRY_COMPARE(f.server().count("GET", "/api/federation/b/api/home"), asked + 1);
    // The count above only shows that the request arrived. The rows may be compared once the
    // answers have been dealt with as well.
    QVERIFY(answers.waitIdle());
    // The row of "a" keeps its two old cards and does not change to n0: a malformed answer from
    // one server leaves all the linked rows as they were.
    QCOMPARE(state.rows()->rows().at(1).items.size(), 2);
    QCOMPARE(state.rows()->rows().at(1).items.at(0).id, "a0");
}

void TestHomeScreen::overlappingLoadsKeepTheNewest()
{
    // Before the session: it watches its answers.
    fixtures::AnswerWatch answers;
    Fixture f;
    // The first load's answer comes last, when the test lets it go.
    f.server().route("GET", "/api/home", Reply::json(home("older")).hold());
    HomeScreenState state;
    // The first request must have reached the server before the route is replaced. It then keeps
    // the held answer "older", and only the reload gets "newer".
    QTRY_COMPARE(f.server().count("GET", "/api/home"), 1);
    f.server().route("GET", "/api/home", Reply::json(home("newer")));
    state.reload();
    QTRY_VERIFY(state.hasData());
    QCOMPARE(state.data()->hero->id, "newer");
    f.server().releaseHeld();
    QVERIFY(answers.waitIdle());
    QCOMPARE(state.data()->hero->id, "newer");
    // The late answer must not reach the stored copy either, or the next start would show the
    // older home.
    QCOMPARE(f.session().cachedHome()->value("hero").toObject().value("id").toString(), "newer");
    // Only the newest load asked for its linked rows and review year.
    QCOMPARE(f.server().count("GET", "/api/federation/servers"), 1);
    QCOMPARE(f.server().count("GET", "/api/wrapped"), 1);
}

void TestHomeScreen::aMalformedAnswerStoresNothing()
{
    Fixture f;
    // The hero is well formed and only the section is not, yet nothing of the answer is used.
    f.server().route("GET", "/api/home", Reply::json(QJsonObject{{"hero", card("h1")}, {"sections", QJsonArray{1}}}));
    HomeScreenState state;
    refreshed(state);
    QVERIFY(!state.hasData());
    // The pull ends without data and without a message, unlike an unreachable server, which gives
    // "network".
    QCOMPARE(state.error(), QString());
    QVERIFY(!f.session().cachedHome());
    // The linked rows and the review year are asked for only after a home that could be read.
    QCOMPARE(f.server().count("GET", "/api/federation/servers"), 0);
    QCOMPARE(f.server().count("GET", "/api/wrapped"), 0);
}

void TestHomeScreen::theCopyIsKeptPerAddressAndProfile()
{
    Fixture f;
    {
        HomeScreenState state;
        refreshed(state);
    }
    const auto stored = f.prefs().string(f.cacheKey());
    QVERIFY(stored);
    // Compared as objects, so the order of keys and the spacing of the stored text do not matter.
    QCOMPARE(QJsonDocument::fromJson(stored->toUtf8()).object(),
             home("h1", {section("recent", cards("m", 3), "Films")}));

    // Another profile's copy is not this one's; a copy that does not read
    // is ignored.
    f.prefs().setString(f.cacheKey("p9"), QString::fromUtf8(QJsonDocument(home("p9hero")).toJson()));
    // The delay makes sure the first check below sees the stored copy and not this answer. That
    // state ends while its request is still under way.
    f.server().route("GET", "/api/home", Reply::json(home("late")).delay(300));
    {
        HomeScreenState state;
        QCOMPARE(state.data()->hero->id, "h1");
    }
    // This parses as JSON, but a hero must be an object, so the copy cannot be read as a home.
    f.prefs().setString(f.cacheKey(), QStringLiteral("{\"hero\": 5}"));
    {
        HomeScreenState state;
        QVERIFY(!state.hasData());
    }
    // Another address of the server has no copy.
    f.api()->setBase(f.api()->base().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")));
    HomeScreenState state;
    QVERIFY(!state.hasData());
}

void TestHomeScreen::reloadsOnWatchedChanges()
{
    Fixture f;
    HomeScreenState state;
    refreshed(state);
    // The same rows with other cards: the row changes in place.
    f.server().route("GET", "/api/home",
                     Reply::json(home("after", {section("recent", cards("n", 2), "Films")})));
    // The spies start after the first load, so they count only what the reload does to the row.
    QSignalSpy changed(state.rows(), &QAbstractItemModel::dataChanged);
    QSignalSpy removed(state.rows(), &QAbstractItemModel::rowsRemoved);
    Q_EMIT Watched::instance().changed();
    QTRY_COMPARE(state.data()->hero->id, "after");
    // The section has the same kind and title as before, so the row is matched to the old one and
    // reported as a single change instead of being removed and inserted.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(state.rows()->rows().at(0).items.at(0).id, "n0");
}

void TestHomeScreen::factsAndHeroHeight()
{
    // Only the facts a card has are joined, in a fixed order, with at most two genres: "Thriller"
    // is the third and is left out.
    MediaCard c = MediaCard::make("m1", "Movie", "Heat");
    c.year = 1995;
    c.contentRating = "R";
    c.runtimeMinutes = 170;
    c.genres = {"Crime", "Drama", "Thriller"};
    const L &en = L::lookupL("en");
    QCOMPARE(HomeScreenState::facts(en, c), QString::fromUtf8("1995  ·  R  ·  170 min  ·  Crime  ·  Drama"));
    c.year.reset();
    c.contentRating.reset();
    c.genres = {"Crime"};
    // A missing fact takes its separator along, so the line does not start with a dot. A card with
    // none of the facts gives an empty text.
    QCOMPARE(HomeScreenState::facts(en, c), QString::fromUtf8("170 min  ·  Crime"));
    QCOMPARE(HomeScreenState::facts(en, MediaCard::make("m2", "Movie", "X")), QString());

    // The step lies exactly at 600: a width of 599 gives 470 and 600 gives only 340. From there
    // the height rises again, to 420 at 1000 and 560 at 2000.
    QCOMPARE(HomeScreenState::heroHeight(599), 470.0);
    QCOMPARE(HomeScreenState::heroHeight(600), 340.0);
    QCOMPARE(HomeScreenState::heroHeight(1000), 420.0);
    QCOMPARE(HomeScreenState::heroHeight(2000), 560.0);
}

void TestHomeScreen::actionsOpenTheirPages()
{
    // Declared first, so the engine outlives the session and the state. The pages it creates must
    // still be gone before it is, which the end of this test sees to.
    QQmlEngine engine;
    registerOrveloQml(&engine);
    Navigator *navigator = Navigator::instance();
    navigator->setEngine(&engine);
    Fixture f;
    f.server().route("GET", "/api/federation/servers", Reply::json(QJsonArray{server("a", {library("Movies")})}));
    f.server().route("GET", "/api/federation/a/api/home", Reply::json(home("", {section("recent", cards("a", 2))})));
    f.server().route("GET", "/api/wrapped", Reply::json(QJsonObject{{"years", QJsonArray{2026}}, {"featured", 2026}}));
    HomeScreenState state;
    QTRY_COMPARE(state.rows()->count(), 2);
    // The year and the linked row arrive separately after the home, so each needs its own wait
    // before the actions use them.
    QTRY_VERIFY(state.year());
    QObject page;
    QObject linkedRow;
    // Stands for an item inside the linked row. The card itself does not say which server it is
    // from; open() learns that from the scope of the object it is called with.
    ApiScope::set(&linkedRow, state.rows()->scopeAt(1));

    // Play and "More info" open the hero's item page; neither plays.
    state.openHero(&page);
    QQuickItem *top = navigator->top();
    QVERIFY(top);
    QCOMPARE(top->property("pageName").toString(), "item");
    QCOMPARE(top->property("itemId").toString(), "h1");
    // The hero belongs to the user's own server, so its page has no scope.
    QVERIFY(!ApiScope::of(top));

    // A linked row's card opens on that server.
    state.open(QVariant::fromValue(state.rows()->rows().at(1).items.at(0)), &linkedRow);
    top = navigator->top();
    QCOMPARE(top->property("itemId").toString(), "a0");
    QVERIFY(ApiScope::of(top));
    QCOMPARE(ApiScope::of(top)->linked()->id, "a");

    // "Everything from A" opens the server's own page.
    state.openLinkedServer(1, &page);
    top = navigator->top();
    QCOMPARE(top->property("standalone").toBool(), true);
    QCOMPARE(top->property("linked").value<LinkedServer>().id, "a");
    // It stands in the scope it makes itself, not in a copy of the row's.
    auto *linkedPage = top->property("pageState").value<LinkedServerScreenState *>();
    QVERIFY(linkedPage);
    QCOMPARE(ApiScope::of(top), linkedPage->scope());

    // The year review of the entry's year.
    state.openYear(&page);
    top = navigator->top();
    QCOMPARE(top->property("year").toInt(), 2026);
    QCOMPARE(top->objectName(), "wrappedScreen");

    // The item, the linked item, the linked server and the year review lie on top of each other;
    // none of the actions replaced the page before it.
    QCOMPARE(navigator->depth(), 4);
    // Pops until the navigator has no page left to take away.
    while (navigator->pop()) {
    }
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // processEvents() does not carry out deleteLater() calls made outside an event loop, so the
    // pending deletions are sent by hand while the engine still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ORVELO_TEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
