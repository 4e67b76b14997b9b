// The player's entry: it plays on the opener's server, forgets the local
// watched mark and completes when the page closes.
#include "test_program.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "main/app_main.h"
#include "playback/player_screen.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

// Opens the player from an object inside a page scoped to a linked server, then checks which
// server, item, start flag and queue the new top page carries. The engine and the signed-in
// session are built once, and the engine goes to the Navigator singleton, which the test later
// reads and pops. The order of the steps matters: the watched mark is set before the opening so
// that its loss can be seen, and the tracked task has to be unfinished until the page is popped.
class TestPlayerEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void playsOnTheOpenersServerAndCompletesOnClose();

private:
    QQmlEngine *m_engine = nullptr;
    std::unique_ptr<fixtures::SignedInSession> m_session;
};

void TestPlayerEntry::initTestCase()
{
    m_engine = new QQmlEngine(this);
    registerOrveloQml(m_engine);
    m_session = std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached, .instance = true});
    Navigator::instance()->setEngine(m_engine);
}

void TestPlayerEntry::playsOnTheOpenersServerAndCompletesOnClose()
{
    LinkedServer server;
    server.id = u"ls1"_s;
    QObject row;
    // The scope hangs on the row while the tile is just its child, so the linked server has to be
    // found through the tile's parent.
    ApiScope::set(&row, new PageScope(Api::linked(m_session->api(), server.id), server, &row));
    QObject tile(&row);

    MediaCard card = MediaCard::make(u"m1"_s, u"Movie"_s, u"Film"_s);
    m_session->server().route("POST", "/api/items/m1/watched", fixtures::Reply::empty());
    fixtures::wait(Watched::instance().set(m_session->api(), u"m1"_s, true));
    // Without this check, the negative one after the opening would also pass if the mark had not
    // been set at all.
    QVERIFY(Watched::instance().watched(card));

    const auto played = fixtures::track(PlayerScreen::open(&tile, u"m1"_s, {.fromStart = true, .homeVideo = false, .party = {}, .queue = {u"m2"_s}}));
    QQuickItem *top = Navigator::instance()->top();
    QVERIFY(top);
    QCOMPARE(top->property("itemId").toString(), u"m1"_s);
    QCOMPARE(top->property("fromStart").toBool(), true);
    QCOMPARE(top->property("queue").toStringList(), QStringList{u"m2"_s});
    QCOMPARE(linkedOf(top)->id, u"ls1"_s);
    QVERIFY(!Watched::instance().watched(card));
    QVERIFY(!played->done);

    QVERIFY(Navigator::instance()->pop());
    QTRY_VERIFY(played->done);
}

ORVELO_TEST_MAIN(TestPlayerEntry)
#include "test_player_entry.moc"
