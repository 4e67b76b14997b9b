// The collection page: paging its titles 60 at a time, the title to play
// or open next, the administration (rename, delete) and who may use it.
#include "test_program.h"
#include "answer_watch.h"
#include "admin/manage/edit_collection.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "l10n/l_texts.h"
#include "library/collection/collection_screen.h"
#include "library/open_item.h"
#include "page_test_bed.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using fixtures::settle;

// The title is made from the id, so id "a" reads "Title a"; the play texts expected in
// nextTitle_data() rest on that. Left at its defaults, a card is an unwatched film without
// progress.
QJsonObject collectionCard(const QString &id, const QString &type = u"Movie"_s, bool watched = false, double progress = 0)
{
    return QJsonObject{{u"id"_s, id},
                       {u"type"_s, type},
                       {u"title"_s, u"Title "_s + id},
                       {u"watched"_s, watched},
                       {u"progress"_s, progress}};
}

// One page of a collection of `total` titles t0, t1, ... as the server
// answers "?skip=&take=".
QJsonObject collectionPage(const fixtures::RecordedRequest &request, int total, const QString &name)
{
    // A parameter that is missing reads as 0 here. Without "take" the loop below would not run at
    // all, and the answer would hold no titles.
    const int skip = request.query.queryItemValue(u"skip"_s).toInt();
    const int take = request.query.queryItemValue(u"take"_s).toInt();
    QJsonArray items;
    // The end is cut at the total. With total 130, skip=120 and take=60 it is min(130, 180) = 130,
    // which gives t120 to t129; a skip at or past the total gives an empty list.
    for (int i = skip; i < std::min(total, skip + take); ++i)
        items.append(collectionCard(u"t"_s + QString::number(i)));
    return QJsonObject{{u"name"_s, name},
                       {u"overview"_s, u"Every film of the harbour."_s},
                       {u"total"_s, total},
                       {u"items"_s, items}};
}

// Gives the raw queries of the page requests in the order they reached the server. The tests use
// its length as the number of pages asked for, and its text to check where each page starts.
QStringList skips(const fixtures::FakeServer &server)
{
    QStringList result;
    for (const fixtures::RecordedRequest &request : server.requests()) {
        // The path must match exactly, so requests made by other pages, such as an item page
        // opened from a tile, are not counted.
        if (request.path == u"/api/collections/c1"_s)
            result.append(request.rawQuery);
    }
    return result;
}

// What the administration answers in the tests, and what it was asked.
std::optional<QString> editAnswer;
// Holds what the last edit was called with. init() does not clear it or editedName, so both are
// worth reading only after a manage() in the same test.
QString editedId;
QString editedName;

// Stands in for the edit dialog once initTestCase() has set it as the runner. It waits for nothing
// and reads editAnswer when it is called, so a test must set the answer before it calls manage().
QCoro::Task<std::optional<QString>> scriptedEdit(const QObject *, QString id, QString name)
{
    editedId = id;
    editedName = name;
    co_return editAnswer;
}

} // namespace

// All tests share one bed with its server and navigator. They stay independent because init()
// empties the server's routes and requests before each one and cleanup() takes the pages away
// after it.
class TestCollectionScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pagesThroughEveryTitleOnce();
    void answerWithoutTotalPagesUntilAnEmptyPage();
    void failedPageKeepsTheTitlesAndAsksAgain();
    void nextTitle_data();
    void nextTitle();
    void playPlaysAFilmAndOpensEverythingElse_data();
    void playPlaysAFilmAndOpensEverythingElse();
    void renameReloadsFromTheFirstTitle();
    void deleteClosesThePage();
    void whoMayManage_data();
    void whoMayManage();

private:
    fixtures::FakeServer &server() { return m_bed->server(); }
    // Pushes the collection page c1 as openCollection does; gives its state.
    CollectionScreenState *openPage();

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    // Made in initTestCase(), when m_answers already exists. Members are destroyed in reverse
    // order, so the bed also goes before the watch does.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
};

void TestCollectionScreen::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    setEditCollectionRunner(&scriptedEdit);
}

// Qt Test runs this before each test function and each data row. The locale is set again because
// one test switches to Dutch, and the requests are cleared because the tests count them from zero.
// With no edit answer, manage() changes nothing.
void TestCollectionScreen::init()
{
    LTexts::instance().setLocale(u"en"_s);
    server().clearRoutes();
    server().clearRequests();
    editAnswer.reset();
}

// Runs after a failed test as well, so its pages do not add to the navigator depths the next test
// compares.
void TestCollectionScreen::cleanup()
{
    fixtures::PageTestBed::popAll();
}

CollectionScreenState *TestCollectionScreen::openPage()
{
    // The opener lives only until this method returns, while the page stays on the navigator. A
    // test that needs the end of the opening task has to open the page itself, as
    // deleteClosesThePage() does.
    QObject opener;
    fixtures::track(openCollection(&opener, u"c1"_s, u"Harbour"_s));
    QQuickItem *page = Navigator::instance()->top();
    // Null when no page was pushed or when the page holds no such state.
    return page ? page->findChild<CollectionScreenState *>() : nullptr;
}

void TestCollectionScreen::pagesThroughEveryTitleOnce()
{
    server().route("GET", "/api/collections/c1", [](const fixtures::RecordedRequest &request) {
        return fixtures::Reply::json(collectionPage(request, 130, u"Harbour"_s));
    });
    CollectionScreenState *state = openPage();
    QVERIFY(state);
    // The first page comes by itself.
    QTRY_COMPARE(state->titles()->rowCount(), 60);
    QCOMPARE(state->name(), u"Harbour"_s);
    QCOMPARE(state->countText(), u"130 titles"_s);
    QCOMPARE(state->overview(), u"Every film of the harbour."_s);

    // Far from the end nothing is asked; near it the next page, once
    // however often the view reports while it is under way.
    state->scrolled(0, 2000);
    // 1300 of 2000 leaves 700 and must ask for nothing, while 1500 of 2000 below leaves 500 and
    // must ask. The point where loading starts lies between the two.
    state->scrolled(1300, 2000);
    QCOMPARE(skips(server()).size(), 1);
    state->scrolled(1500, 2000);
    // The page asked for by the line above is still under way. A second request would show up as
    // another skip=60 in the list compared at the end.
    state->scrolled(1600, 2000);
    QTRY_COMPARE(state->titles()->rowCount(), 120);
    state->scrolled(4000, 4000);
    QTRY_COMPARE(state->titles()->rowCount(), 130);
    // All 130 titles are loaded by now, so none of these reports may lead to a fourth request.
    // settle() gives a stray one the time to arrive before the list is compared.
    for (int i = 0; i < 5; ++i)
        state->scrolled(5000, 4500);
    settle();
    // The pages bring 60, 60 and 10 titles, and each skip equals the number of titles loaded
    // before it.
    QCOMPARE(skips(server()),
             (QStringList{u"skip=0&take=60"_s, u"skip=60&take=60"_s, u"skip=120&take=60"_s}));
    QCOMPARE(state->titles()->cards().at(129).id, u"t129"_s);

    // Every title stands in the grid; a tile opens its title.
    QQuickItem *page = Navigator::instance()->top();
    QTRY_COMPARE(fixtures::mediaTiles(page).size(), 130);
    // Tile 61 belongs to the second page, so this also shows that later pages are added behind the
    // first in the right order. The method is looked up by name at run time; if it were missing,
    // the collection page would stay on top and the next check would fail.
    QMetaObject::invokeMethod(fixtures::mediaTiles(page).at(61), "tap");
    QCOMPARE(Navigator::instance()->top()->property("itemId").toString(), u"t61"_s);
}

void TestCollectionScreen::answerWithoutTotalPagesUntilAnEmptyPage()
{
    server().route("GET", "/api/collections/c1", [](const fixtures::RecordedRequest &request) {
        QJsonObject page = collectionPage(request, 5, u"Loose"_s);
        // The fixture still stops at five titles, but the state is not told so. A request with
        // skip=5 finds min(5, 65) = 5 and gets an empty list.
        page.remove(u"total"_s);
        return fixtures::Reply::json(page);
    });
    CollectionScreenState *state = openPage();
    QTRY_COMPARE(state->titles()->rowCount(), 5);
    // The titles show; their number is not known yet.
    QVERIFY(!state->totalKnown());
    QCOMPARE(state->countText(), QString());
    // The next page brings nothing: that ends the paging, and the number
    // is the titles shown.
    state->scrolled(100, 0);
    QTRY_VERIFY(state->totalKnown());
    QCOMPARE(state->countText(), u"5 titles"_s);
    // The count text follows the language at once, with no new request: the number of requests
    // below is still two.
    LTexts::instance().setLocale(u"nl"_s);
    QCOMPARE(state->countText(), u"5 titels"_s);
    state->scrolled(100, 0);
    settle();
    // One request brought the five titles and one came back empty. The last scroll asks for
    // nothing because the total is known by then.
    QCOMPARE(skips(server()).size(), 2);
    QCOMPARE(state->titles()->rowCount(), 5);
}

void TestCollectionScreen::failedPageKeepsTheTitlesAndAsksAgain()
{
    // Shared with the routes, which outlive the test.
    const auto failing = std::make_shared<bool>(false);
    server().route("GET", "/api/collections/c1", [failing](const fixtures::RecordedRequest &request) {
        // Read at each request, so changing the flag changes the next answer while the route stays
        // the same.
        if (*failing)
            return fixtures::Reply::text("down", 503);
        return fixtures::Reply::json(collectionPage(request, 130, u"Harbour"_s));
    });
    CollectionScreenState *state = openPage();
    QTRY_COMPARE(state->titles()->rowCount(), 60);

    *failing = true;
    state->scrolled(1000, 1000);
    QTRY_COMPARE(state->error(), u"http_503"_s);
    // A failed request must leave the state idle. If it still counted as under way, the next
    // scroll would not ask again.
    QVERIFY(!state->busy());
    QCOMPARE(state->titles()->rowCount(), 60);
    QCOMPARE(state->countText(), u"130 titles"_s);

    *failing = false;
    state->scrolled(1000, 1000);
    QTRY_COMPARE(state->titles()->rowCount(), 120);
    QCOMPARE(state->error(), QString());
    // mid(1) leaves out the first page. The same skip twice means the retry starts where the
    // failed page would have, so no title is skipped or loaded twice.
    QCOMPARE(skips(server()).mid(1), (QStringList{u"skip=60&take=60"_s, u"skip=60&take=60"_s}));
}

void TestCollectionScreen::nextTitle_data()
{
    QTest::addColumn<QJsonArray>("items");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("text");

    QTest::newRow("none loaded") << QJsonArray{} << "" << "";
    QTest::newRow("all watched: the first")
        << QJsonArray{collectionCard(u"a"_s, u"Movie"_s, true, 0.4), collectionCard(u"b"_s, u"Movie"_s, true)} << "a" << "Play Title a";
    QTest::newRow("first unwatched with progress")
        << QJsonArray{collectionCard(u"a"_s, u"Movie"_s, true), collectionCard(u"b"_s, u"Movie"_s, false, 0.3), collectionCard(u"c"_s)} << "b"
        << "Continue Title b";
    // The order of the list goes before progress: "c" is half watched, but "b" stands before it
    // and is chosen.
    QTest::newRow("first unwatched without progress")
        << QJsonArray{collectionCard(u"a"_s, u"Movie"_s, true), collectionCard(u"b"_s), collectionCard(u"c"_s, u"Movie"_s, false, 0.5)} << "b"
        << "Play Title b";
}

void TestCollectionScreen::nextTitle()
{
    QFETCH(QJsonArray, items);
    QFETCH(QString, next);
    QFETCH(QString, text);

    // This reply is the same for every skip. The total equals the number of items, so one answer
    // completes the collection, also in the row with no titles.
    server().route("GET", "/api/collections/c1",
                   fixtures::Reply::json(QJsonObject{{u"name"_s, u"Set"_s}, {u"total"_s, items.size()}, {u"items"_s, items}}));
    // The state is used without a page here, so the test gives it the collection id and asks for
    // the first page itself.
    CollectionScreenState state;
    state.setCollectionId(u"c1"_s);
    state.more();
    // Waiting for next() instead would never end in the row without titles, where it stays empty.
    QTRY_VERIFY(state.totalKnown());
    QCOMPARE(state.next() ? state.next()->id : QString(), next);
    QCOMPARE(state.playText(), text);
}

void TestCollectionScreen::playPlaysAFilmAndOpensEverythingElse_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("page");

    QTest::newRow("film") << "Movie" << "player";
    QTest::newRow("film in lower case") << "movie" << "player";
    QTest::newRow("show") << "Show" << "item";
    QTest::newRow("episode") << "Episode" << "item";
}

void TestCollectionScreen::playPlaysAFilmAndOpensEverythingElse()
{
    QFETCH(QString, type);
    QFETCH(QString, page);

    // The first title is watched and the second is not, so the next title is "b". Finding "b" on
    // the opened page shows that play() takes the next title and not simply the first.
    server().route("GET", "/api/collections/c1",
                   fixtures::Reply::json(QJsonObject{{u"total"_s, 2},
                                                     {u"items"_s, QJsonArray{collectionCard(u"a"_s, type, true), collectionCard(u"b"_s, type)}}}));
    CollectionScreenState *state = openPage();
    QTRY_VERIFY(state->next().has_value());
    QQuickItem *collectionPage = Navigator::instance()->top();
    state->play();
    QQuickItem *top = Navigator::instance()->top();
    QVERIFY(top != collectionPage);
    QCOMPARE(top->property("itemId").toString(), u"b"_s);
    QCOMPARE(Navigator::instance()->depth(), 2);
    // Only the player is told apart by "fromStart". A missing property gives an invalid QVariant,
    // which also converts to false, so isValid() has to be checked as well.
    if (page == u"player"_s)
        QVERIFY(top->property("fromStart").isValid() && !top->property("fromStart").toBool());
    else
        QCOMPARE(top->property("pageName").toString(), page);
}

void TestCollectionScreen::renameReloadsFromTheFirstTitle()
{
    // Shared with the routes, which outlive the test.
    const auto asked = std::make_shared<int>(0);
    server().route("GET", "/api/collections/c1", [asked](const fixtures::RecordedRequest &request) {
        // The first page is still under way when the collection is
        // renamed (held until the test lets it go); the later ones come at
        // once with the new name.
        if ((*asked)++ == 0)
            return fixtures::Reply::json(collectionPage(request, 130, u"Old"_s)).hold();
        return fixtures::Reply::json(collectionPage(request, 130, u"New"_s));
    });
    CollectionScreenState *state = openPage();
    // The first request must have reached the server before the rename. Otherwise the reload could
    // be the one that gets the held answer.
    QTRY_COMPARE(*asked, 1);
    QVERIFY(state->busy());

    editAnswer = u"renamed"_s;
    state->manage();
    // Only the second answer carries this name, so the reload went through while the first request
    // was still held.
    QTRY_COMPARE(state->name(), u"New"_s);
    QCOMPARE(editedId, u"c1"_s);
    QCOMPARE(state->titles()->rowCount(), 60);
    // The late answer of the old name changes nothing.
    server().releaseHeld();
    // Waits until the released answer has been dealt with; compared earlier, the values would be
    // right whether or not the late answer is dropped.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(state->name(), u"New"_s);
    QCOMPARE(state->titles()->rowCount(), 60);
    QCOMPARE(state->titles()->cards().first().id, u"t0"_s);
    QCOMPARE(skips(server()), (QStringList{u"skip=0&take=60"_s, u"skip=0&take=60"_s}));

    // A later rename empties the list first and starts again from the top.
    editAnswer = u"renamed"_s;
    state->manage();
    QTRY_COMPARE(skips(server()).size(), 3);
    QCOMPARE(skips(server()).last(), u"skip=0&take=60"_s);
    // The edit is given the name from the latest answer, not the "Harbour" the page was opened
    // with.
    QCOMPARE(editedName, u"New"_s);
    QTRY_COMPARE(state->titles()->rowCount(), 60);

    // Nothing changed: nothing happens.
    editAnswer.reset();
    state->manage();
    settle();
    QCOMPARE(skips(server()).size(), 3);
    QCOMPARE(Navigator::instance()->depth(), 1);
}

void TestCollectionScreen::deleteClosesThePage()
{
    server().route("GET", "/api/collections/c1", [](const fixtures::RecordedRequest &request) {
        return fixtures::Reply::json(collectionPage(request, 3, u"Gone"_s));
    });
    QObject opener;
    // The task is kept here, unlike in openPage(), because its end is what the test waits for:
    // deleting the collection closes the page, and that completes the opening call.
    const auto opened = fixtures::track(openCollection(&opener, u"c1"_s, u"Gone"_s));
    auto *state = Navigator::instance()->top()->findChild<CollectionScreenState *>();
    QTRY_VERIFY(state->totalKnown());
    editAnswer = u"deleted"_s;
    state->manage();
    QTRY_VERIFY(opened->done);
    QCOMPARE(Navigator::instance()->depth(), 0);
}

void TestCollectionScreen::whoMayManage_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("kids");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("allowed");

    // Managing takes an administrator, outside a kids profile, on the user's own server. Each
    // refused row breaks just one of these conditions.
    QTest::newRow("administrator") << "Admin" << false << false << true;
    QTest::newRow("administrator in a kids profile") << "Admin" << true << false << false;
    QTest::newRow("administrator on a linked server") << "Admin" << false << true << false;
    QTest::newRow("user") << "User" << false << false << false;
}

void TestCollectionScreen::whoMayManage()
{
    QFETCH(QString, role);
    QFETCH(bool, kids);
    QFETCH(bool, linked);
    QFETCH(bool, allowed);

    QJsonObject account = fixtures::defaultAccount();
    account.insert(u"role"_s, role);
    QJsonObject profile = account.value(u"profile"_s).toObject();
    profile.insert(u"isKids"_s, kids);
    // QJson objects are copies, so the changed profile has to be put back. The account holds it
    // twice, as the current profile and in the list, and both must agree on isKids.
    account.insert(u"profile"_s, profile);
    account.insert(u"profiles"_s, QJsonArray{profile});
    fixtures::SignedInSession session(fixtures::SessionOptions{
        .start = fixtures::SessionStart::Attached, .account = account, .instance = true});
    const QJsonObject answer{{u"name"_s, u"Set"_s}, {u"total"_s, 1}, {u"items"_s, QJsonArray{collectionCard(u"a"_s)}}};
    session.server().route("GET", "/api/collections/c1", fixtures::Reply::json(answer));
    // Both paths have an answer, so a request through the wrong one would still succeed; the path
    // compared at the end tells which was used.
    session.server().route("GET", "/api/federation/ls1/api/collections/c1", fixtures::Reply::json(answer));

    // Declared after the session and so destroyed before it, together with the objects that are
    // its children.
    QObject scope;
    LinkedServer server;
    server.id = u"ls1"_s;
    // The linked scope is set before the state is created on it, so that the state's requests go
    // through the linked server's prefix.
    if (linked)
        ApiScope::set(&scope, new PageScope(Api::linked(session.api(), server.id), server, &scope));
    auto *state = new CollectionScreenState(&scope);
    state->setCollectionId(u"c1"_s);
    // Before the first answer nobody may manage, not even an administrator.
    QVERIFY(!state->canManage());
    state->more();
    QTRY_VERIFY(state->totalKnown());
    QCOMPARE(state->canManage(), allowed);
    QCOMPARE(session.server().requests().last().path,
             linked ? u"/api/federation/ls1/api/collections/c1"_s : u"/api/collections/c1"_s);
    // The session made here ends with this function, so the bed's session has to become the
    // instance again before the next row or test.
    Session::setInstance(&m_bed->session().session());
}

ORVELO_TEST_MAIN(TestCollectionScreen)
#include "test_collection_screen.moc"
