// The watch-party client against the fake server's web socket: the
// handshake, every server message, the back-off, the clock and what the
// member sends; the party look-up against answers that break off.
#include "test_program.h"
#include "core/net/api.h"
#include "core/session/clock.h"
#include "fake_server.h"
#include "fault_server.h"
#include "playback/party/join_dialog_state.h"
#include "playback/party/party_client.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QWebSocket>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::FakeServer;
using fixtures::Reply;

namespace {

// Compact output in QJsonObject's own key order, which is sorted by name. The client's outgoing
// texts are therefore compared as literal strings where their key order matters, not against this
// helper.
QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The standard greeting: this member "p1" is also the host. It carries no "members" list and no
// server time, so after it the client's member list is empty and its clock offset stays 0. The
// client answers one hello with two events, members and then state.
QJsonObject hello(const QJsonObject &state = {{"itemId", "m1"}, {"playing", false}, {"position", 42}})
{
    return {{"type", "hello"},  {"you", "p1"},   {"hostProfileId", "p1"},
            {"hostOnly", false}, {"chat", QJsonArray{QJsonObject{{"profileId", "p2"}, {"name", "Bo"}, {"text", "hi"}}}},
            {"state", state}};
}

// Names make a failed comparison of event lists readable. The switch has no default, so a compiler
// can warn when a new kind lacks a case; a value outside the enum yields an empty string.
QString kindName(PartyEvent::Kind kind)
{
    switch (kind) {
    case PartyEvent::Kind::State: return u"state"_s;
    case PartyEvent::Kind::Members: return u"members"_s;
    case PartyEvent::Kind::Chat: return u"chat"_s;
    case PartyEvent::Kind::React: return u"react"_s;
    case PartyEvent::Kind::Settings: return u"settings"_s;
    case PartyEvent::Kind::SlowDown: return u"slow_down"_s;
    case PartyEvent::Kind::Ended: return u"ended"_s;
    }
    return {};
}

// A client of party "AB12" on the fake server, with the server's end of
// the socket and everything the client published and sent.
struct Party
{
    FakeServer server;
    std::shared_ptr<Api> api;
    std::unique_ptr<PartyClient> client;
    // Follows the newest connection. The QPointer turns null when the socket is deleted, which is
    // why the waits test it before they ask for its state.
    QPointer<QWebSocket> peer;
    QList<PartyEvent> events;
    bool eventsEnded = false;
    QStringList sent; // messages the server received

    // Listens on all paths, records both directions and builds the client, but does not connect
    // yet, so no event can come before the recorders are in place. An empty token means signed
    // out; basePath is appended to the server's address.
    explicit Party(std::optional<QString> token = u"tok"_s, const QString &basePath = QString())
    {
        // A QVERIFY here would only leave the constructor and let the test go on with a half-built
        // party; throwing stops that.
        if (!server.listen())
            throw std::runtime_error("no port");
        // The pattern covers any path, so a server address with a base path reaches the socket as
        // well.
        server.webSocket(u"/**"_s);
        QObject::connect(&server, &FakeServer::socketConnected, &server, [this](QWebSocket *socket) { peer = socket; });
        QObject::connect(&server, &FakeServer::socketMessage, &server,
                         [this](QWebSocket *, const QString &message) { sent.append(message); });
        api = Api::create(server.baseUrl().toString() + basePath, token);
        client = std::make_unique<PartyClient>(api, u"AB12"_s);
        QObject::connect(client.get(), &PartyClient::published, client.get(),
                         [this](const PartyEvent &event) { events.append(event); });
        QObject::connect(client.get(), &PartyClient::eventsEnded, client.get(), [this] { eventsEnded = true; });
    }

    // Starts the connection and waits until the server holds its end. That says nothing about the
    // client's end: a test that sends from the client should first see the hello come through, as
    // join() does.
    bool open()
    {
        // Forgets the former socket, so that a repeated open() waits for the new connection and
        // does not accept the old one.
        peer = nullptr;
        client->connect();
        return QTest::qWaitFor([this] { return peer && peer->state() == QAbstractSocket::ConnectedState; }, 20000);
    }
    // Needs a successful open() before it, since it uses the peer unchecked. It only queues the
    // text; the client handles it once the event loop runs.
    void say(const QJsonObject &message) { peer->sendTextMessage(json(message)); }
    // Opens the socket and lets the standard hello through (this member
    // "p1" hosts, paused at 42, one chat line).
    bool join()
    {
        if (!open())
            return false;
        say(hello());
        // Two events are the members and the state of the hello. The count is exact, so join()
        // belongs on a fresh party whose event list is still empty.
        return QTest::qWaitFor([this] { return events.size() == 2; }, 20000);
    }
    // Sends a message and a slow-down after it: once the slow-down event
    // arrived, the message was handled.
    bool sayAndSettle(const QString &text)
    {
        // Drops earlier events, such as those of the hello. Messages queued with say() just before
        // this call are not lost: their events can only arrive in the wait below, after the
        // clearing.
        events.clear();
        peer->sendTextMessage(text);
        say({{"type", "slow_down"}});
        // One socket delivers in order, so the slow-down cannot overtake the message. It also
        // proves that the socket survived the message.
        return QTest::qWaitFor([this] {
            return !events.isEmpty() && events.last().kind == PartyEvent::Kind::SlowDown;
        }, 20000);
    }
    QStringList kinds() const
    {
        QStringList names;
        for (const PartyEvent &event : events)
            names.append(kindName(event.kind));
        return names;
    }
    // The last message the server received, as an object.
    QJsonObject lastSent() const { return QJsonDocument::fromJson(sent.last().toUtf8()).object(); }
};

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name. init() and cleanup() run around each row, not just around each function.
class TestPartyClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void socketAddress_data();
    void socketAddress();
    void handshake_data();
    void handshake();
    void untrustedCertificateFailsAndBacksOff();
    void helloSetsPartyAndClock();
    void messages_data();
    void messages();
    void malformedMessagesChangeNothing_data();
    void malformedMessagesChangeNothing();
    void endedEndsEventsWithoutReconnecting();
    void backOffGrowsUntilHello();
    void oversizedMessageClosesSocket();
    void expectedPosition_data();
    void expectedPosition();
    void hostOnlyGuestSendsNoState();
    void sendsChatAndReactions_data();
    void sendsChatAndReactions();
    void incomingChatLinesAreKeptCut_data();
    void incomingChatLinesAreKeptCut();
    void aLookUpThatBreaksOffFindsNoParty_data();
    void aLookUpThatBreaksOffFindsNoParty();
    void restCalls();
    void hostEndRemovesParty();

private:
    // Stands still until a test moves it, so positions and offsets can be compared exactly. It is
    // shared by all tests and keeps its last time; a test that depends on the date sets it first.
    ManualClock m_clock;
};

// With both intervals at an hour, no retry fires and no ping goes out while a test runs. A lost
// socket thus leaves a pending wait that can be read, and the server's list of messages holds only
// what the test caused.
void TestPartyClient::init()
{
    Clock::install(&m_clock);
    PartyClient::retryUnit = std::chrono::hours(1);
    PartyClient::pingInterval = std::chrono::hours(1);
}

// The intervals and the size limit are static and shared by all clients. They are put back here,
// not in the tests, because this also runs after a check has failed and left its test early.
void TestPartyClient::cleanup()
{
    Clock::install(nullptr);
    PartyClient::retryUnit = std::chrono::seconds(1);
    PartyClient::pingInterval = std::chrono::seconds(15);
    // init() does not touch this limit; oversizedMessageClosesSocket() lowers it. Without the
    // reset, the rows with 1 MB chat lines would run into the small limit.
    PartyClient::maxMessageBytes = 4 * 1024 * 1024;
}

// The scheme maps https to wss and http to ws, while port and base path are kept. Slashes at the
// end of the base are dropped, so "/tv//" and "/api" join as "/tv/api".
void TestPartyClient::socketAddress_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("address");
    QTest::newRow("secure, with a path") << u"https://media.example:8443/media"_s << u"AB12"_s
                                         << u"wss://media.example:8443/media/api/parties/AB12/ws"_s;
    QTest::newRow("plain, a single slash") << u"http://media.example/"_s << u"AB12"_s
                                           << u"ws://media.example/api/parties/AB12/ws"_s;
    QTest::newRow("path ending in a slash") << u"http://10.0.0.2:8096/tv//"_s << u"XY"_s
                                            << u"ws://10.0.0.2:8096/tv/api/parties/XY/ws"_s;
    // The slash in the code must be escaped. Left as it is, ".." would become a path segment of
    // its own and the address could point at something other than this party.
    QTest::newRow("a code is one segment") << u"http://media.example"_s << u"AB/.."_s
                                           << u"ws://media.example/api/parties/AB%2F../ws"_s;
}

void TestPartyClient::socketAddress()
{
    QFETCH(QString, base);
    QFETCH(QString, code);
    QFETCH(QString, address);
    const auto api = Api::create(base, u"tok"_s);
    QCOMPARE(PartyClient::socketAddress(*api, code).toString(QUrl::FullyEncoded), address);
}

void TestPartyClient::handshake_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("path");
    QTest::newRow("root, signed in") << QString() << true << u"/api/parties/AB12/ws"_s;
    QTest::newRow("under /media") << u"/media"_s << true << u"/media/api/parties/AB12/ws"_s;
    QTest::newRow("signed out") << QString() << false << u"/api/parties/AB12/ws"_s;
}

void TestPartyClient::handshake()
{
    QFETCH(QString, basePath);
    QFETCH(bool, signedIn);
    QFETCH(QString, path);
    Party party(signedIn ? std::optional(u"tok"_s) : std::nullopt, basePath);
    QVERIFY(party.open());
    // The upgrade is an ordinary GET request to the server, and as nothing else was asked it is
    // the last one recorded.
    const auto upgrade = party.server.last();
    QCOMPARE(upgrade.path, path);
    // The token travels in the header only; the empty query below makes sure it is not repeated in
    // the address. A signed-out client sends no such header, which reads as empty here.
    QCOMPARE(upgrade.header("authorization"), signedIn ? "Bearer tok"_ba : QByteArray());
    QVERIFY(upgrade.rawQuery.isEmpty());
}

// Builds its own server because Party listens without TLS. A failed TLS handshake has to count as
// a lost socket: the client plans its first retry, one unit long, and the server never sees a web
// socket.
void TestPartyClient::untrustedCertificateFailsAndBacksOff()
{
    FakeServer server;
    QVERIFY(server.listenTls());
    server.webSocket(u"/**"_s);
    bool connected = false;
    connect(&server, &FakeServer::socketConnected, this, [&] { connected = true; });
    const auto api = Api::create(server.baseUrl().toString(), u"tok"_s);
    PartyClient client(api, u"AB12"_s);
    // Makes sure the attempt really goes over TLS; with a plain scheme the connection could fail
    // for another reason and the test would still pass.
    QCOMPARE(PartyClient::socketAddress(*api, u"AB12"_s).scheme(), u"wss"_s);
    client.connect();
    QTRY_VERIFY(client.pendingRetry().has_value());
    QCOMPARE(*client.pendingRetry(), PartyClient::retryUnit);
    QVERIFY(!connected);
}

void TestPartyClient::helloSetsPartyAndClock()
{
    Party party;
    QVERIFY(party.open());
    // Set before the hello is sent, since the offset is the server's time minus the local time at
    // arrival: 1'700'000'005'000 - 1'700'000'000'000 = 5000 ms.
    m_clock.setNow(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC));
    // The server time has a fraction on purpose: 005'000.7 has to be cut to 005'000, not rounded
    // up to 005'001.
    party.say(hello({{"itemId", "m1"}, {"playing", true}, {"position", 10}, {"serverTime", 1'700'000'005'000.7}}));
    QTRY_COMPARE(party.kinds(), QStringList({u"members"_s, u"state"_s}));
    PartyClient &client = *party.client;
    QCOMPARE(client.you(), u"p1"_s);
    QVERIFY(client.isHost());
    QCOMPARE(client.chat().size(), 1);
    QCOMPARE(client.chat().first().name, u"Bo"_s);
    QCOMPARE(client.clockOffset(), 5000);
    QCOMPARE(party.events.last().state.itemId, u"m1"_s);
    QCOMPARE(party.events.last().state.serverTime, 1'700'000'005'000);
    // The server's clock is 5 s ahead: the state is "now" on it.
    QCOMPARE(client.expectedPosition(), 10.0);
    // Two seconds of local time add two seconds to a playing state: 10 + 2 = 12.
    m_clock.advance(2000);
    QCOMPARE(client.expectedPosition(), 12.0);

    // A hello replaces the chat with all it carries, however many.
    QJsonArray lines;
    for (int i = 0; i < 250; ++i)
        lines.append(QJsonObject{{"profileId", "p2"}, {"text", QString::number(i)}});
    QJsonObject again = hello();
    again.insert("chat", lines);
    // Profile ids may come as numbers and are kept as text. "7" differs from this member's "p1",
    // so the same hello also takes the host role away.
    again.insert("hostProfileId", 7);
    party.events.clear();
    party.say(again);
    QTRY_COMPARE(party.events.size(), 2);
    QCOMPARE(client.chat().size(), 250);
    QCOMPARE(client.hostProfileId(), u"7"_s);
    QVERIFY(!client.isHost());
}

// Each row: messages after the hello (the client is host "p1", not host-only,
// paused at 42 with the clock offset 0, one chat line), then what the client
// published and holds.
void TestPartyClient::messages_data()
{
    QTest::addColumn<QList<QJsonObject>>("messages");
    QTest::addColumn<QStringList>("kinds");
    // Only the keys a row names are checked, see the chain in messages(); a row says nothing about
    // the rest of the client.
    QTest::addColumn<QVariantMap>("expected");

    // The server time 99 would give a hugely negative offset if a state set the clock. After the
    // hello only a pong does that.
    QTest::newRow("state keeps the clock")
        << QList<QJsonObject>{{{"type", "state"}, {"itemId", "m2"}, {"playing", true}, {"position", 5}, {"serverTime", 99}}}
        << QStringList{u"state"_s} << QVariantMap{{"itemId", "m2"}, {"offset", 0}};
    // The offset follows from the time set in messages(): 1'767'268'803'000 - 1'767'268'800'000 =
    // 3000 ms. Without a state in it, a pong publishes no event.
    QTest::newRow("pong without state: only the clock")
        << QList<QJsonObject>{{{"type", "pong"}, {"serverTime", 1'767'268'803'000.0}}} << QStringList{}
        << QVariantMap{{"itemId", "m1"}, {"offset", 3000}};
    // The offset may be negative when the server is behind. The state needs only its itemId;
    // playing and position may be absent.
    QTest::newRow("pong with a state")
        << QList<QJsonObject>{{{"type", "pong"}, {"serverTime", 1'767'268'799'000.0},
                               {"state", QJsonObject{{"itemId", "m3"}}}}}
        << QStringList{u"state"_s} << QVariantMap{{"itemId", "m3"}, {"offset", -1000}};
    // Zero counts as "no time given". Taken literally, it would set the clock back to 1970.
    QTest::newRow("pong at time 0 leaves the clock")
        << QList<QJsonObject>{{{"type", "pong"}, {"serverTime", 0}}} << QStringList{}
        << QVariantMap{{"offset", 0}};
    // The message has no hostProfileId, only a host flag on "p2"; the client, host since the
    // hello, must not go on believing it is the host.
    QTest::newRow("members without a host")
        << QList<QJsonObject>{{{"type", "members"},
                               {"members", QJsonArray{QJsonObject{{"profileId", "p1"}, {"name", "Ann"}},
                                                      QJsonObject{{"profileId", "p2"}, {"name", "Bo"}, {"host", true}}}}}}
        << QStringList{u"members"_s} << QVariantMap{{"members", 2}, {"isHost", false}};
    QTest::newRow("chat line appended")
        << QList<QJsonObject>{{{"type", "chat"}, {"profileId", "p2"}, {"name", "Bo"}, {"text", "yo"}, {"id", 3}}}
        << QStringList{u"chat"_s} << QVariantMap{{"chat", 2}, {"lastChat", "yo"}};
    // The fixed set of reactions limits what this client sends, not what it shows;
    // sendsChatAndReactions_data() has the same emoji refused on the way out.
    QTest::newRow("react outside the set is passed on")
        << QList<QJsonObject>{{{"type", "react"}, {"name", "Bo"}, {"emoji", "🦄"}}} << QStringList{u"react"_s}
        << QVariantMap{{"emoji", "🦄"}};
    QTest::newRow("settings")
        << QList<QJsonObject>{{{"type", "settings"}, {"hostOnly", true}}} << QStringList{u"settings"_s}
        << QVariantMap{{"hostOnly", true}};
    // The second message changes nothing but is still published, hence two events.
    QTest::newRow("settings without hostOnly keeps it")
        << QList<QJsonObject>{{{"type", "settings"}, {"hostOnly", true}}, {{"type", "settings"}}}
        << QStringList{u"settings"_s, u"settings"_s} << QVariantMap{{"hostOnly", true}};
    QTest::newRow("unknown type ignored")
        << QList<QJsonObject>{{{"type", "dance"}}} << QStringList{} << QVariantMap{{"itemId", "m1"}};
}

void TestPartyClient::messages()
{
    QFETCH(QList<QJsonObject>, messages);
    QFETCH(QStringList, kinds);
    QFETCH(QVariantMap, expected);
    m_clock.setNow(QDateTime::fromMSecsSinceEpoch(1'767'268'800'000, Qt::UTC));
    Party party;
    QVERIFY(party.join());
    // These are only queued, with no event loop in between, so their events are counted after
    // sayAndSettle() has cleared those of the hello.
    for (const QJsonObject &message : messages)
        party.say(message);
    // An unknown type publishes nothing itself, so exactly one extra event, the slow-down, follows
    // the row's own.
    QVERIFY(party.sayAndSettle(u"{\"type\":\"ping-me-not\"}"_s));
    QStringList got = party.kinds();
    got.removeLast(); // the slow-down that settled
    QCOMPARE(got, kinds);

    const PartyClient &client = *party.client;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString &key = it.key();
        if (key == u"itemId"_s)
            QCOMPARE(client.state()->itemId, it.value().toString());
        else if (key == u"offset"_s)
            QCOMPARE(client.clockOffset(), it.value().toLongLong());
        else if (key == u"members"_s)
            QCOMPARE(client.members().size(), it.value().toInt());
        else if (key == u"isHost"_s)
            QCOMPARE(client.isHost(), it.value().toBool());
        else if (key == u"chat"_s)
            QCOMPARE(client.chat().size(), it.value().toInt());
        else if (key == u"lastChat"_s)
            QCOMPARE(client.chat().last().text, it.value().toString());
        else if (key == u"emoji"_s)
            QCOMPARE(party.events.first().emoji, it.value().toString());
        else if (key == u"hostOnly"_s)
            QCOMPARE(client.hostOnly(), it.value().toBool());
        else
            QFAIL(qPrintable(u"unknown check "_s + key));
    }
}

// Raw text, because some rows are not objects or not JSON at all. The values "m9" and "p9" appear
// nowhere in the standard hello, so a message that is applied in part before it is refused shows
// up in the checks.
void TestPartyClient::malformedMessagesChangeNothing_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("state without itemId") << u"{\"type\":\"state\",\"playing\":true}"_s;
    QTest::newRow("state with a numeric itemId") << u"{\"type\":\"state\",\"itemId\":5}"_s;
    QTest::newRow("state playing as text") << u"{\"type\":\"state\",\"itemId\":\"m9\",\"playing\":\"yes\"}"_s;
    QTest::newRow("hello without a state") << u"{\"type\":\"hello\",\"you\":\"p9\"}"_s;
    QTest::newRow("hello with a chat line that is text")
        << u"{\"type\":\"hello\",\"you\":\"p9\",\"chat\":[\"x\"],\"state\":{\"itemId\":\"m9\"}}"_s;
    QTest::newRow("members list of text") << u"{\"type\":\"members\",\"members\":[\"a\"]}"_s;
    QTest::newRow("member without profileId") << u"{\"type\":\"members\",\"members\":[{\"name\":\"a\"}]}"_s;
    QTest::newRow("chat text as number") << u"{\"type\":\"chat\",\"text\":5}"_s;
    QTest::newRow("settings hostOnly as text") << u"{\"type\":\"settings\",\"hostOnly\":\"true\"}"_s;
    // The time in this pong is valid by itself. The offset must nevertheless stay 0: a message is
    // taken as a whole or not at all.
    QTest::newRow("pong state without itemId") << u"{\"type\":\"pong\",\"serverTime\":5,\"state\":{}}"_s;
    QTest::newRow("not an object") << u"[1,2]"_s;
    QTest::newRow("a scalar") << u"\"hello\""_s;
    QTest::newRow("not JSON") << u"{type: hello"_s;
    QTest::newRow("type not text") << u"{\"type\":7}"_s;
}

void TestPartyClient::malformedMessagesChangeNothing()
{
    QFETCH(QString, message);
    m_clock.setNow(QDateTime::fromMSecsSinceEpoch(1'767'268'800'000, Qt::UTC));
    Party party;
    QVERIFY(party.join());
    const auto state = party.client->state();
    QVERIFY(party.sayAndSettle(message));
    // No event but the marker, and no lost connection either: a malformed message is skipped and
    // the socket goes on.
    QCOMPARE(party.kinds(), QStringList{u"slow_down"_s});
    QCOMPARE(party.client->state(), state);
    QCOMPARE(party.client->you(), u"p1"_s);
    QCOMPARE(party.client->chat().size(), 1);
    QVERIFY(party.client->members().isEmpty());
    QVERIFY(!party.client->hostOnly());
    QCOMPARE(party.client->clockOffset(), 0);

    // A binary frame is not part of the protocol.
    party.events.clear();
    party.peer->sendBinaryMessage(json({{"type", "state"}, {"itemId", "m9"}}).toUtf8());
    // The empty object has no type and is ignored too, so it serves as a neutral text to settle
    // the binary frame before it.
    QVERIFY(party.sayAndSettle(u"{}"_s));
    QCOMPARE(party.client->state(), state);
}

void TestPartyClient::endedEndsEventsWithoutReconnecting()
{
    // With a retry after 1 ms, a client that wrongly reconnects would do so well within the 50 ms
    // waited below. The usual hour would hide it.
    PartyClient::retryUnit = std::chrono::milliseconds(1);
    Party party;
    QVERIFY(party.open());
    party.say(hello());
    party.say({{"type", "ended"}});
    QTRY_VERIFY(party.eventsEnded);
    QCOMPARE(party.kinds(), QStringList({u"members"_s, u"state"_s, u"ended"_s}));
    QVERIFY(party.client->closed());
    QVERIFY(!party.client->pendingRetry());
    // Each web socket starts with a GET, so the number of GETs is the number of connection
    // attempts.
    const int upgrades = party.server.count(u"GET"_s, u"/**"_s);
    QTest::qWait(50);
    QCOMPARE(party.server.count(u"GET"_s, u"/**"_s), upgrades);
    // The end is final: even an explicit connect() opens nothing any more.
    party.client->connect();
    QTest::qWait(20);
    QCOMPARE(party.server.count(u"GET"_s, u"/**"_s), upgrades);
}

// Every socket that is lost before its hello makes the next wait longer:
// 1, 2, 4, 8, 16, 30, 30; a hello starts over at 1.
void TestPartyClient::backOffGrowsUntilHello()
{
    Party party;
    QList<qint64> waits;
    for (int i = 0; i < 7; ++i) {
        // open() connects at once and does not sit out the pending hour. Connecting by hand does
        // not start the count over, only a hello does; otherwise each wait would be 1.
        QVERIFY(party.open());
        party.peer->close();
        QTRY_VERIFY(party.client->pendingRetry().has_value());
        // Dividing two durations gives a plain number: a wait of 4 h by a unit of 1 h is 4.
        // Doubling would reach 32 on the sixth loss, where the limit of 30 applies.
        waits.append(*party.client->pendingRetry() / PartyClient::retryUnit);
    }
    QCOMPARE(waits, QList<qint64>({1, 2, 4, 8, 16, 30, 30}));

    // This socket follows seven losses, so the single unit expected below can only come from the
    // hello.
    QVERIFY(party.open());
    party.say(hello());
    QTRY_COMPARE(party.events.size(), 2);
    party.peer->close();
    QTRY_VERIFY(party.client->pendingRetry().has_value());
    QCOMPARE(*party.client->pendingRetry(), PartyClient::retryUnit);

    // The retry opens the socket again by itself.
    PartyClient::retryUnit = std::chrono::milliseconds(1);
    party.client->close();
    Party quick;
    QVERIFY(quick.open());
    // Kept to tell the two sockets apart; after the close it is compared but not used, as the
    // server may have deleted it.
    QWebSocket *first = quick.peer;
    first->close();
    // Nobody calls connect() this time, so a different connected socket can only come from the
    // client's own retry.
    QTRY_VERIFY(quick.peer && quick.peer != first && quick.peer->state() == QAbstractSocket::ConnectedState);
    // The events go on across reconnections.
    QVERIFY(!quick.eventsEnded);
}

void TestPartyClient::oversizedMessageClosesSocket()
{
    // Lowered before the client exists, so the limit holds for its socket from the start. The text
    // below has 23 + 2000 + 2 = 2025 characters, well over 1024.
    PartyClient::maxMessageBytes = 1024;
    Party party;
    QVERIFY(party.open());
    party.peer->sendTextMessage(u"{\"type\":\"chat\",\"text\":\""_s + QString(2000, u'x') + u"\"}"_s);
    // Too large a message counts as a lost socket, not as the end of the party: the client plans a
    // retry.
    QTRY_VERIFY(party.client->pendingRetry().has_value());
    QVERIFY(party.client->chat().isEmpty());
}

void TestPartyClient::expectedPosition_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<qint64>("serverTime");
    QTest::addColumn<double>("atStart");
    QTest::addColumn<double>("after3s");
    // Has to equal the time set in expectedPosition(), as the rows express their server times
    // relative to it.
    const qint64 now = 1'767'268'800'000;
    QTest::newRow("paused") << false << now - 10'000 << 42.0 << 42.0;
    // The state is 10 s old on arrival, so 42 + 10 = 52, and three seconds later 55. A paused
    // state ignores its age.
    QTest::newRow("playing since 10 s") << true << now - 10'000 << 52.0 << 55.0;
    // No server time: stamped on arrival, never 1970.
    QTest::newRow("playing, server time 0") << true << qint64(0) << 42.0 << 45.0;
}

void TestPartyClient::expectedPosition()
{
    QFETCH(bool, playing);
    QFETCH(qint64, serverTime);
    QFETCH(double, atStart);
    QFETCH(double, after3s);
    m_clock.setNow(QDateTime::fromMSecsSinceEpoch(1'767'268'800'000, Qt::UTC));
    Party party;
    // Before any state has arrived the position is 0.
    QCOMPARE(party.client->expectedPosition(), 0.0);
    QVERIFY(party.open());
    // Sent without a hello: a state is accepted on its own, and the offset is still 0, so local
    // and server time agree here.
    party.say({{"type", "state"}, {"itemId", "m1"}, {"playing", playing}, {"position", 42}, {"serverTime", serverTime}});
    QTRY_COMPARE(party.events.size(), 1);
    QCOMPARE(party.client->expectedPosition(), atStart);
    m_clock.advance(3000);
    QCOMPARE(party.client->expectedPosition(), after3s);
}

void TestPartyClient::hostOnlyGuestSendsNoState()
{
    Party party;
    QVERIFY(party.open());
    // Three facts together forbid control: the party is host-only, the host is "p2", and this
    // member is "p1".
    QJsonObject message = hello();
    message.insert("hostOnly", true);
    message.insert("hostProfileId", "p2");
    party.say(message);
    QTRY_COMPARE(party.events.size(), 2);
    QVERIFY(!party.client->mayControl());
    const auto before = party.client->state();
    // Refused twice over: the local state stays as it was and nothing goes out. The second part
    // shows only below, where the server has received a single message, the later one.
    party.client->sendState(true, 80);
    QCOMPARE(party.client->state(), before);

    // Without host-only, anybody's state is kept and sent.
    QVERIFY(party.sayAndSettle(json({{"type", "settings"}, {"hostOnly", false}})));
    // Unlike chat, an own state is kept at once, without waiting for the server. The position is
    // exactly 80 because the manual clock does not move.
    party.client->sendState(true, 80, u"m7"_s);
    QCOMPARE(party.client->state()->itemId, u"m7"_s);
    QCOMPARE(party.client->expectedPosition(), 80.0);
    QTRY_COMPARE(party.sent.size(), 1);
    // Compared as text, so key order and the "80.0" for a whole number are fixed as well.
    // QJsonDocument would sort the keys.
    QCOMPARE(party.sent.first(), u"{\"type\":\"state\",\"playing\":true,\"position\":80.0,\"itemId\":\"m7\"}"_s);
}

void TestPartyClient::sendsChatAndReactions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent"); // empty: nothing sent
    const QString emoji = u"😂"_s;
    QTest::newRow("blanks") << u"chat"_s << u"   \t "_s << QString();
    QTest::newRow("trimmed") << u"chat"_s << u"  hi there "_s << u"hi there"_s;
    QTest::newRow("501 characters") << u"chat"_s << QString(501, u'a') << QString(500, u'a');
    // The limit counts UTF-16 units, and this emoji takes two. After 499 letters a cut at 500
    // would split the pair, so the whole emoji goes and 499 units remain.
    QTest::newRow("emoji across 500") << u"chat"_s << QString(499, u'a') + emoji + u"b"_s << QString(499, u'a');
    // 498 letters and the emoji's two units make exactly 500, so the emoji stays and only the "b"
    // is cut.
    QTest::newRow("emoji ending at 500") << u"chat"_s << QString(498, u'a') + emoji + u"b"_s
                                          << QString(498, u'a') + emoji;
    QTest::newRow("reaction of the set") << u"react"_s << u"🍿"_s << u"🍿"_s;
    QTest::newRow("reaction outside the set") << u"react"_s << u"🦄"_s << QString();
}

void TestPartyClient::sendsChatAndReactions()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, sent);
    Party party;
    // The client's side is open once the hello came through.
    QVERIFY(party.join());
    if (kind == u"chat"_s)
        party.client->sendChat(text);
    else
        party.client->react(text);
    // A marker behind it shows that everything before it arrived.
    party.client->sendState(false, 1);
    QTRY_VERIFY(!party.sent.isEmpty() && party.sent.last().contains(u"\"state\""_s));
    QCOMPARE(party.sent.size(), sent.isEmpty() ? 1 : 2);
    if (sent.isEmpty())
        return;
    const QJsonObject message = QJsonDocument::fromJson(party.sent.first().toUtf8()).object();
    // Exactly the type and its one value; the server gets no name or profile id from the client.
    QCOMPARE(message.keys().size(), 2);
    QCOMPARE(message.value(u"type"_s).toString(), kind);
    QCOMPARE(message.value(kind == u"chat"_s ? u"text"_s : u"emoji"_s).toString(), sent);
    // Nothing is added locally (the hello's one line stays): the server's
    // echo adds it.
    QCOMPARE(party.client->chat().size(), 1);
}

void TestPartyClient::incomingChatLinesAreKeptCut_data()
{
    QTest::addColumn<QString>("type"); // the message that carries the line
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const QString emoji = u"😂"_s;
    // Below the message limit of 4 MiB, so the text reaches the client and is shortened there
    // instead of closing the socket.
    const QString megabyte(1024 * 1024, u'x');
    QTest::newRow("a chat line of 1 MB") << u"chat"_s << megabyte << QString(500, u'x');
    // Lines arrive by two ways, singly and in the list of a hello, and the same limit of 500 has
    // to hold for both.
    QTest::newRow("a hello's line of 1 MB") << u"hello"_s << megabyte << QString(500, u'x');
    QTest::newRow("an emoji across 500") << u"chat"_s << QString(499, u'a') + emoji + u"b"_s << QString(499, u'a');
    QTest::newRow("500 characters stay whole") << u"chat"_s << QString(498, u'a') + emoji
                                               << QString(498, u'a') + emoji;
}

void TestPartyClient::incomingChatLinesAreKeptCut()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    Party party;
    QVERIFY(party.join());
    const QJsonObject line{{"profileId", "p2"}, {"name", "Bo"}, {"text", text}};
    // A hello replaces the chat and a chat message appends to it; either way the line under test
    // is the last one.
    if (type == u"hello"_s) {
        QJsonObject message = hello();
        message.insert(u"chat"_s, QJsonArray{line});
        party.say(message);
    } else {
        QJsonObject message = line;
        message.insert(u"type"_s, type);
        party.say(message);
    }
    QVERIFY(party.sayAndSettle(u"{\"type\":\"ping-me-not\"}"_s));
    QCOMPARE(party.client->chat().last().text, kept);
    QCOMPARE(party.client->chat().last().name, u"Bo"_s);
}

void TestPartyClient::aLookUpThatBreaksOffFindsNoParty_data()
{
    QTest::addColumn<fixtures::FaultServer::Mode>("mode");
    QTest::newRow("stalls after its headers") << fixtures::FaultServer::Mode::StallAfterHeaders;
    QTest::newRow("cut mid-body") << fixtures::FaultServer::Mode::CloseMidBody;
    QTest::newRow("reset mid-body") << fixtures::FaultServer::Mode::ResetMidBody;
}

void TestPartyClient::aLookUpThatBreaksOffFindsNoParty()
{
    QFETCH(fixtures::FaultServer::Mode, mode);
    fixtures::FaultServer server(mode);
    server.setResetAfter(5);
    QVERIFY(server.listen());
    // The look-up gives up after the same idle limit as every request.
    const auto idle = Api::transferIdleTimeout;
    // Makes the stalled answer fail after 300 ms; the 20 s below are only the upper bound for the
    // test.
    Api::transferIdleTimeout = std::chrono::milliseconds(300);
    const auto api = Api::create(server.baseUrl().toString(), u"tok"_s);
    JoinDialogState dialog(api);
    dialog.join(u"AB12"_s);
    QVERIFY(dialog.busy());
    // The result is stored and checked later, so that a timeout does not leave the test before the
    // limit is put back. cleanup() does not restore this one.
    const bool ended = QTest::qWaitFor([&] { return !dialog.busy(); }, 20000);
    Api::transferIdleTimeout = idle;
    QVERIFY(ended);
    QVERIFY(dialog.notFound());
    // One connection shows that the broken look-up was not tried again.
    QCOMPARE(server.connectionCount(), 1);
}

void TestPartyClient::restCalls()
{
    FakeServer server;
    QVERIFY(server.listen());
    const auto api = Api::create(server.baseUrl().toString(), u"tok"_s);

    // A route set again for the same method and path replaces the former answer; the steps below
    // rely on this and depend on their order.
    server.route("POST", "/api/parties", Reply::json(QJsonObject{{"code", "QW12"}}));
    QCOMPARE(fixtures::wait(PartyClient::create(api, u"m1"_s, true, 42.5)), u"QW12"_s);
    QCOMPARE(server.last().body, R"({"itemId":"m1","position":42.5,"hostOnly":false,"playing":true})"_ba);
    // A party code has to be text. The number is refused here, unlike numbers as profile ids,
    // which are converted.
    server.route("POST", "/api/parties", Reply::json(QJsonObject{{"code", 12}}));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(PartyClient::create(api, u"m1"_s, false, 0)));

    // The look-up asks in upper case and gives an item only when visible.
    server.route("GET", "/api/parties/AB12", Reply::json(QJsonObject{{"canSee", true}, {"itemId", "m5"}}));
    QCOMPARE(fixtures::wait(PartyClient::lookup(api, u"ab12"_s)), u"m5"_s);
    server.route("GET", "/api/parties/AB12", Reply::json(QJsonObject{{"canSee", false}, {"itemId", "m5"}}));
    QCOMPARE(fixtures::wait(PartyClient::lookup(api, u"AB12"_s)), std::nullopt);
    server.route("GET", "/api/parties/AB12", Reply::json(QJsonArray{}));
    QCOMPARE(fixtures::wait(PartyClient::lookup(api, u"AB12"_s)), std::nullopt);
    // An unknown party is an answer, not an error: the look-up returns nothing instead of
    // throwing.
    QCOMPARE(fixtures::wait(PartyClient::lookup(api, u"ZZ99"_s)), std::nullopt); // 404
    server.clearRequests();
    // The code is put in upper case and escaped as a single path segment. The request log is
    // cleared first, so last() can only be the request of this look-up.
    QCOMPARE(fixtures::wait(PartyClient::lookup(api, u"ab/.."_s)), std::nullopt);
    QCOMPARE(server.last().path, u"/api/parties/AB%2F.."_s);

    server.route("GET", "/api/parties/AB12", Reply::json(QJsonObject{{"state", QJsonObject{{"itemId", "m5"}, {"position", 42}}}}));
    const auto state = fixtures::wait(PartyClient::fetchState(api, u"AB12"_s));
    QVERIFY(state);
    QCOMPARE(state->position, 42.0);
    // No state at all gives an empty result, while a state that is there but lacks its itemId, as
    // in the next answer, throws.
    server.route("GET", "/api/parties/AB12", Reply::json(QJsonObject{{"canSee", true}}));
    QCOMPARE(fixtures::wait(PartyClient::fetchState(api, u"AB12"_s)), std::nullopt);
    server.route("GET", "/api/parties/AB12", Reply::json(QJsonObject{{"state", QJsonObject{{"position", 42}}}}));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(PartyClient::fetchState(api, u"AB12"_s)));

    server.route("POST", "/api/parties/AB12/invite", Reply::json(QJsonObject{{"sent", 1}}));
    QCOMPARE(fixtures::wait(PartyClient::invite(api, u"AB12"_s, {u"p2"_s, u"p3"_s})), 1);
    QCOMPARE(server.last().body, R"({"profileIds":["p2","p3"]})"_ba);
    // When the server does not say how many invitations it sent, the number of profiles asked for
    // counts, here 2. The answer before said 1, so the two sources can be told apart.
    server.route("POST", "/api/parties/AB12/invite", Reply::json(QJsonObject{}));
    QCOMPARE(fixtures::wait(PartyClient::invite(api, u"AB12"_s, {u"p2"_s, u"p3"_s})), 2);

    // The numeric id 7 becomes "7"; a missing name or account stays empty and a missing "present"
    // means false.
    server.route("GET", "/api/parties/AB12/invitees",
                 Reply::json(QJsonArray{QJsonObject{{"id", 7}, {"name", "Bo"}, {"account", "bo@home"}, {"present", true}},
                                        QJsonObject{{"id", "p3"}}}));
    const auto invitees = fixtures::wait(PartyClient::invitees(api, u"AB12"_s));
    QCOMPARE(invitees, (QList<PartyInvitee>{{u"bo@home"_s, u"7"_s, u"Bo"_s, true}, {QString(), u"p3"_s, QString(), false}}));
    // Profiles without an id cannot be invited: they are left out, the
    // others stay.
    server.route("GET", "/api/parties/AB12/invitees",
                 Reply::json(QJsonArray{QJsonObject{{"name", "Nobody"}}, QJsonObject{{"id", QJsonValue::Null}},
                                        QJsonObject{{"id", ""}, {"name", "Empty"}}, QJsonObject{{"id", "p3"}}}));
    QCOMPARE(fixtures::wait(PartyClient::invitees(api, u"AB12"_s)),
             (QList<PartyInvitee>{{QString(), u"p3"_s, QString(), false}}));

    // The host's end removes the party; a failure still closes.
    PartyClient client(api, u"AB12"_s);
    client.connect();
    server.route("DELETE", "/api/parties/AB12", Reply::empty(500));
    fixtures::wait(client.end());
    QVERIFY(client.closed());
    QCOMPARE(server.count(u"DELETE"_s, u"/api/parties/AB12"_s), 0); // not the host
}

void TestPartyClient::hostEndRemovesParty()
{
    Party party;
    // The server refuses the removal on purpose. The wait on end() must still return without an
    // exception, and the client must still close and end its events.
    party.server.route("DELETE", "/api/parties/AB12", Reply::empty(500));
    QVERIFY(party.open());
    party.say(hello());
    // Only the hello makes this member the host; before it, end() would send no DELETE.
    QTRY_COMPARE(party.events.size(), 2);
    QVERIFY(party.client->isHost());
    fixtures::wait(party.client->end());
    // Exactly one request: the failed removal is not repeated.
    QCOMPARE(party.server.count(u"DELETE"_s, u"/api/parties/AB12"_s), 1);
    QVERIFY(party.client->closed());
    QTRY_VERIFY(party.eventsEnded);
}

// The test class is declared in this .cpp with Q_OBJECT, so the generated .moc has to be included
// here, after the class.
ORVELO_TEST_MAIN(TestPartyClient)
#include "test_party_client.moc"
