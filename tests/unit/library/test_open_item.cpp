// Opening a picked card: the page its type asks for, the item page for
// everything else, in the caller's scope, completing when the page closes.
#include "test_program.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "library/open_item.h"
#include "main/app_main.h"
#include "page_test_bed.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// For a podcast episode showId is the id of its podcast. showTitle is filled in even without a
// showId, so a title alone must not be enough to route by.
MediaCard card(const QString &id, const QString &type, std::optional<QString> showId = std::nullopt)
{
    MediaCard c;
    c.id = id;
    c.type = type;
    c.title = u"Title of "_s + id;
    c.showId = showId;
    c.showTitle = u"The Show"_s;
    return c;
}

} // namespace

// The tests share one bed and one Navigator. openItem pushes a page and its task stays pending
// until that page is popped, so the tests read the top page for the route and the tracked task for
// the completion.
class TestOpenItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void routesByType_data();
    void routesByType();
    void completesWhenThePageCloses();
    void aCardOfALinkedServerOpensOnThatServer();

private:
    std::unique_ptr<fixtures::PageTestBed> m_bed;
};

void TestOpenItem::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
}

// Runs after each data row too. The routing rows leave their page open, and
// completesWhenThePageCloses counts on an empty stack when it expects a depth of 2.
void TestOpenItem::cleanup()
{
    Navigator::instance()->popToFirst();
    fixtures::PageTestBed::popAll();
}

void TestOpenItem::routesByType_data()
{
    QTest::addColumn<MediaCard>("card");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<bool>("scoped");

    // The three spellings show that the type is matched without regard to case.
    QTest::newRow("Album") << card(u"a1"_s, u"Album"_s) << "photoAlbum" << "a1" << true;
    QTest::newRow("album") << card(u"a1"_s, u"album"_s) << "photoAlbum" << "a1" << true;
    QTest::newRow("ALBUM") << card(u"a1"_s, u"ALBUM"_s) << "photoAlbum" << "a1" << true;
    QTest::newRow("Collection") << card(u"c1"_s, u"Collection"_s) << "collection" << "c1" << true;
    // The audiobook and podcast pages take no scope from the caller, hence false in the last
    // column.
    QTest::newRow("Audiobook") << card(u"b1"_s, u"Audiobook"_s) << "audiobook" << "b1" << false;
    QTest::newRow("Podcast") << card(u"p1"_s, u"Podcast"_s) << "podcast" << "p1" << false;
    // The episode opens its podcast, so the expected id is p7 and not e1. Without a showId, as in
    // the next row, there is no podcast to open and the episode gets the item page.
    QTest::newRow("PodcastEpisode with its podcast")
        << card(u"e1"_s, u"PodcastEpisode"_s, u"p7"_s) << "podcast" << "p7" << false;
    QTest::newRow("podcastepisode without its podcast")
        << card(u"e1"_s, u"podcastepisode"_s) << "item" << "e1" << true;
    for (const char *type : {"Movie", "Show", "Season", "Episode", "MusicVideo", "Video", "Extra", "Trailer", ""})
        QTest::newRow(type) << card(u"m1"_s, QString::fromLatin1(type)) << "item" << "m1" << true;
}

void TestOpenItem::routesByType()
{
    QFETCH(MediaCard, card);
    QFETCH(QString, page);
    QFETCH(QString, itemId);
    QFETCH(bool, scoped);

    // Picked on a page of the main server that stands in an explicit scope:
    // the pages that keep the caller's scope carry a copy of it.
    QObject context;
    // The scope is a child of context and dies with it at the end of this function, while the page
    // stays open until cleanup. That is why the page needs its own copy.
    ApiScope::set(&context, new PageScope(m_bed->session().api(), std::nullopt, &context));
    // Nothing is awaited before the top page is read, so openItem has to push the page before it
    // first suspends.
    const auto opened = fixtures::track(openItem(&context, card));
    QQuickItem *top = Navigator::instance()->top();
    QVERIFY(top);
    QCOMPARE(top->property("pageName").toString(), page);
    QCOMPARE(top->property("itemId").toString(), itemId);
    QCOMPARE(ApiScope::of(top) != nullptr, scoped);
    // Only the item page is also handed the card's title and the card itself.
    if (page == QLatin1String("item")) {
        QCOMPARE(top->property("title").toString(), card.title);
        QCOMPARE(top->property("hero").value<MediaCard>().id, card.id);
    }
    QVERIFY(!opened->done);
}

void TestOpenItem::completesWhenThePageCloses()
{
    QObject context;
    const auto opened = fixtures::track(openItem(&context, card(u"m1"_s, u"Movie"_s)));
    // Opened on top of the first page while its task is still pending.
    const auto album = fixtures::track(openItem(&context, card(u"a1"_s, u"Album"_s)));
    QCOMPARE(Navigator::instance()->depth(), 2);
    // The value given to pop becomes the result of the task whose page closes. The album is on
    // top, so its task ends first and the item's must stay pending.
    QVERIFY(Navigator::instance()->pop(u"from the album"_s));
    // Lets the waiting task resume before its state is checked.
    fixtures::settle();
    QVERIFY(album->done);
    QCOMPARE(album->result.toString(), u"from the album"_s);
    QVERIFY(!opened->done);
    QVERIFY(Navigator::instance()->pop(u"from the item"_s));
    fixtures::settle();
    QVERIFY(opened->done);
    QCOMPARE(opened->result.toString(), u"from the item"_s);
}

void TestOpenItem::aCardOfALinkedServerOpensOnThatServer()
{
    LinkedServer server;
    server.id = u"ls1"_s;
    server.name = u"Cabin"_s;
    const std::shared_ptr<Api> linkedApi = Api::linked(m_bed->session().api(), server.id);
    // A tile of a linked server's row on the main server's home page.
    QObject row;
    ApiScope::set(&row, new PageScope(linkedApi, server, &row));
    // The scope is set on the row and the pick comes from its child, so openItem has to find it by
    // going up through the parents.
    QObject tile(&row);

    // The linked Api puts /api/federation/ls1 in front of each path, so the route is registered
    // under the full path that reaches the main server.
    m_bed->session().server().route("GET", "/api/federation/ls1/api/items/m1", fixtures::Reply::json(QJsonObject{}));
    // Podcast is the telling case: in routesByType it opens the podcast page, but from a linked
    // server it has to get the item page.
    for (const QString &type : {u"Movie"_s, u"Podcast"_s}) {
        // Spoken audio too: its own pages talk to the main server only.
        fixtures::track(openItem(&tile, card(u"m1"_s, type)));
        QQuickItem *top = Navigator::instance()->top();
        QCOMPARE(top->property("pageName").toString(), u"item"_s);
        QCOMPARE(linkedOf(top)->id, u"ls1"_s);
        // Clears what opening the page may have requested. The call below uses the page's own Api
        // with a plain path, and the recorded path shows which server it was meant for.
        m_bed->session().server().clearRequests();
        fixtures::wait(apiOf(top)->get(u"/api/items/m1"_s));
        QCOMPARE(m_bed->session().server().last().path, u"/api/federation/ls1/api/items/m1"_s);
        // Closes the page so that the second type starts from the same empty stack.
        Navigator::instance()->pop();
        fixtures::settle();
    }
}

ORVELO_TEST_MAIN(TestOpenItem)
#include "test_open_item.moc"
