// The player's entry: it plays on the opener's server, forgets the local
// watched mark and completes when the page closes; the next-item look-up.
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "main/app_main.h"
#include "playback/playback_api.h"
#include "playback/player_screen.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPlayerEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void playsOnTheOpenersServerAndCompletesOnClose();
    void nextItem_data();
    void nextItem();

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
    ApiScope::set(&row, new PageScope(Api::linked(m_session->api(), server.id), server, &row));
    QObject tile(&row);

    MediaCard card = MediaCard::make(u"m1"_s, u"Movie"_s, u"Film"_s);
    m_session->server().route("POST", "/api/items/m1/watched", fixtures::Reply::empty());
    fixtures::wait(Watched::instance().set(m_session->api(), u"m1"_s, true));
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

void TestPlayerEntry::nextItem_data()
{
    QTest::addColumn<fixtures::Reply>("reply");
    QTest::addColumn<QString>("expected"); // the next id, "" for none, "!" for malformed

    const QJsonObject next{{u"id"_s, u"e5"_s}, {u"type"_s, u"Episode"_s}, {u"title"_s, u"Five"_s}};
    QTest::newRow("next") << fixtures::Reply::json(QJsonObject{{u"next"_s, next}}) << "e5";
    QTest::newRow("absent") << fixtures::Reply::json(QJsonObject{{u"item"_s, QJsonObject{}}}) << "";
    QTest::newRow("null") << fixtures::Reply::json(QJsonObject{{u"next"_s, QJsonValue::Null}}) << "";
    QTest::newRow("refused") << fixtures::Reply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404) << "";
    QTest::newRow("not a card") << fixtures::Reply::json(QJsonObject{{u"next"_s, 7}}) << "!";
}

void TestPlayerEntry::nextItem()
{
    QFETCH(fixtures::Reply, reply);
    QFETCH(QString, expected);
    m_session->server().route("GET", "/api/items/s1", reply);
    PlaybackApi playback(m_session->api(), m_session->session().deviceProfile());
    if (expected == u"!"_s) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(playback.next(u"s1"_s)));
        return;
    }
    const std::optional<MediaCard> card = fixtures::wait(playback.next(u"s1"_s));
    QCOMPARE(card ? card->id : QString(), expected);
}

QTEST_MAIN(TestPlayerEntry)
#include "test_player_entry.moc"
