// Linked servers: the linked Api's addresses, token and client against the
// fake server, and loading the list of linked servers.
#include "test_program.h"
#include "core/net/api.h"
#include "core/records/linked_server.h"
#include "fake_server.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QtTest>

using fixtures::FakeServer;
using fixtures::Reply;

// Checks how a linked Api derives its addresses, token and client from a main Api, and how
// LinkedServer::load turns the answer of /api/federation/servers into a list. Qt Test runs the
// private slots and calls a slot whose name ends in _data first, to supply the rows for the test
// of the same name. Tests of addresses, prefixes and the shared client send no requests; the
// others build an Api on a FakeServer's base address, wait for the call and then read the last
// recorded request. Each test makes its own servers and Apis, so no state passes from one to the
// next.
class TestLinked : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addresses_data();
    void addresses();
    void serverIdIsOnePathSegment_data();
    void serverIdIsOnePathSegment();
    void requestsGoUnderThePrefixWithTheCopiedToken();
    void followsTheMainBaseAddress();
    void sharesTheMainClient();
    void load();
    void loadThroughALinkedApiIsNotPrefixed();
    void loadFailures_data();
    void loadFailures();
    void loadMalformed_data();
    void loadMalformed();
};

void TestLinked::addresses_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const QString base = "http://127.0.0.1:9";
    // The whole original path is appended to the prefix, so its own /api stays: /api/items/7
    // becomes /api/federation/ls1/api/items/7.
    QTest::newRow("api path") << "/api/items/7" << base + "/api/federation/ls1/api/items/7";
    QTest::newRow("api path with a query") << "/api/search?q=a+b" << base + "/api/federation/ls1/api/search?q=a+b";
    // A path already under /api/federation/ must stay as it is, or it would be prefixed twice. The
    // next row shows that this holds for another server's id too, which is not replaced by ls1.
    QTest::newRow("already federated") << "/api/federation/servers" << base + "/api/federation/servers";
    QTest::newRow("already federated elsewhere")
        << "/api/federation/other/api/items/1" << base + "/api/federation/other/api/items/1";
    QTest::newRow("image path") << "/images/p.jpg" << base + "/images/p.jpg";
    // Guards the match on "/api/" with its closing slash: a plain test for a leading "/api" would
    // wrongly prefix this path.
    QTest::newRow("api without the slash") << "/apix/1" << base + "/apix/1";
    QTest::newRow("health check") << "/healthz" << base + "/healthz";
}

void TestLinked::addresses()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const auto main = Api::create("http://127.0.0.1:9", QStringLiteral("tok"));
    const auto linked = Api::linked(main, "ls1");
    QCOMPARE(linked->url(path), expected);
    QCOMPARE(linked->prefix(), QStringLiteral("/api/federation/ls1"));
    QCOMPARE(linked->parentApi(), main);
    // The main Api itself stays unprefixed.
    QCOMPARE(main->url("/api/items/7"), QStringLiteral("http://127.0.0.1:9/api/items/7"));
}

void TestLinked::serverIdIsOnePathSegment_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("prefix"); // empty: refused

    QTest::newRow("plain") << "abc" << "/api/federation/abc";
    // The blank becomes %20 and the slash %2F, so the id cannot add a path level: "a b/c" stays
    // one segment after /api/federation/.
    QTest::newRow("slash and blank") << "a b/c" << "/api/federation/a%20b%2Fc";
    // Left unescaped, the question mark would start the query and the hash the fragment, cutting
    // the path short at x.
    QTest::newRow("query mark") << "x?y#z" << "/api/federation/x%3Fy%23z";
    // Dots need no percent-encoding, so escaping would not help here: as a segment, ".." means the
    // parent level and "." the current one. Such ids are refused instead.
    QTest::newRow("dot dot") << ".." << "";
    QTest::newRow("dot") << "." << "";
    QTest::newRow("empty") << "" << "";
    // The text "null" is refused like an empty id, although it would make a valid path segment.
    QTest::newRow("absent id") << "null" << "";
}

void TestLinked::serverIdIsOnePathSegment()
{
    QFETCH(QString, id);
    QFETCH(QString, prefix);
    const auto main = Api::create("http://127.0.0.1:9", std::nullopt);
    if (prefix.isEmpty()) {
        // The id is checked when the linked Api is made, so the exception comes before there is an
        // object to send requests with.
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, Api::linked(main, id));
        return;
    }
    QCOMPARE(Api::linked(main, id)->prefix(), prefix);
}

void TestLinked::requestsGoUnderThePrefixWithTheCopiedToken()
{
    FakeServer server;
    QVERIFY(server.listen());
    // Answers whatever method and path arrive, so a wrongly built address shows up in the recorded
    // path instead of failing the request.
    server.route("*", "/**", Reply::json(QJsonObject{{"ok", true}}));
    const auto main = Api::create(server.baseUrl().toString(), QStringLiteral("first"));
    const auto linked = Api::linked(main, "ls1");

    // The main Api's token changes later (a profile switch, a sign-out):
    // the linked Api keeps the one it was made with.
    main->setToken(QStringLiteral("second"));
    fixtures::wait(linked->get("/api/items/7"));
    QCOMPARE(server.last().path, QStringLiteral("/api/federation/ls1/api/items/7"));
    QCOMPARE(server.last().header("authorization"), QByteArray("Bearer first"));

    main->setToken(std::nullopt);
    // Covers two rules at once: a path already under /api/federation/ goes out unprefixed, and it
    // still carries the linked Api's own token after the main one has lost its token.
    fixtures::wait(linked->post("/api/federation/servers"));
    QCOMPARE(server.last().path, QStringLiteral("/api/federation/servers"));
    QCOMPARE(server.last().header("authorization"), QByteArray("Bearer first"));

    // The control case: with no header here, the "Bearer first" seen above can only have come from
    // the linked Api's own copy.
    fixtures::wait(main->get("/api/items/7"));
    QCOMPARE(server.last().path, QStringLiteral("/api/items/7"));
    QVERIFY(!server.last().hasHeader("authorization"));

    // Made while signed out, it sends no token.
    const auto anonymous = Api::linked(main, "ls2");
    fixtures::wait(anonymous->get("/api/home"));
    QCOMPARE(server.last().path, QStringLiteral("/api/federation/ls2/api/home"));
    QVERIFY(!server.last().hasHeader("authorization"));
}

void TestLinked::followsTheMainBaseAddress()
{
    FakeServer outside;
    FakeServer home;
    QVERIFY(outside.listen());
    QVERIFY(home.listen());
    outside.route("GET", "/**", Reply::json(QJsonObject{}));
    home.route("GET", "/**", Reply::json(QJsonObject{}));
    const auto main = Api::create(outside.baseUrl().toString(), QStringLiteral("tok"));
    const auto linked = Api::linked(main, "ls1");

    fixtures::wait(linked->get("/api/items/1"));
    // Sets the baseline for the check after the move: this count must still be 1 once the second
    // request has gone to the other server.
    QCOMPARE(outside.requests().size(), 1);

    // The connection manager moves the main Api in place.
    main->setBase(home.baseUrl().toString());
    QCOMPARE(linked->baseUrl(), home.baseUrl().toString());
    fixtures::wait(linked->get("/api/items/2"));
    QCOMPARE(outside.requests().size(), 1);
    QCOMPARE(home.requests().size(), 1);
    QCOMPARE(home.last().path, QStringLiteral("/api/federation/ls1/api/items/2"));
    // The origin check has to move along with the base address: the new server counts as own, and
    // the old one no longer does.
    QVERIFY(linked->isOwnOrigin(home.url("/images/x.jpg")));
    QVERIFY(!linked->isOwnOrigin(outside.url("/images/x.jpg")));
}

void TestLinked::sharesTheMainClient()
{
    const auto main = Api::create("http://127.0.0.1:9", std::nullopt);
    const auto linked = Api::linked(main, "ls1");
    QVERIFY(main->client());
    QCOMPARE(linked->client(), main->client());
}

void TestLinked::load()
{
    FakeServer server;
    QVERIFY(server.listen());
    // The two entries cover the defaults and conversions: "a" has no online field and is read as
    // online, while the second has a numeric id, which becomes the text "2", and neither name nor
    // libraries.
    server.route("GET", "/api/federation/servers",
                 Reply::rawJson(R"([{"id":"a","name":"Cabin","libraries":[{"id":"l1","kind":"Shows"}]},)"
                                R"({"id":2,"online":false}])"));
    const auto api = Api::create(server.baseUrl().toString(), QStringLiteral("tok"));
    const QList<LinkedServer> servers = fixtures::wait(LinkedServer::load(api));
    // QCOMPARE leaves the test function on a mismatch, so the indexing below is reached only with
    // two entries in the list.
    QCOMPARE(servers.size(), 2);
    QCOMPARE(servers[0].id, QStringLiteral("a"));
    QCOMPARE(servers[0].name, QStringLiteral("Cabin"));
    QVERIFY(servers[0].online);
    QCOMPARE(servers[0].libraries.size(), 1);
    QCOMPARE(servers[1].id, QStringLiteral("2"));
    QVERIFY(!servers[1].online);
    QCOMPARE(server.last().header("authorization"), QByteArray("Bearer tok"));
}

void TestLinked::loadThroughALinkedApiIsNotPrefixed()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.route("GET", "/api/federation/servers", Reply::rawJson("[]"));
    // The linked Api is the only one the test keeps, as the main one is passed in as a temporary.
    const auto linked = Api::linked(Api::create(server.baseUrl().toString(), std::nullopt), "ls1");
    QCOMPARE(fixtures::wait(LinkedServer::load(linked)).size(), 0);
    QCOMPARE(server.last().path, QStringLiteral("/api/federation/servers"));
}

void TestLinked::loadFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("server error") << 500;
    QTest::newRow("not signed in") << 401;
    QTest::newRow("not found") << 404;
    QTest::newRow("no server") << 0;
}

void TestLinked::loadFailures()
{
    QFETCH(int, status);
    FakeServer server;
    QString base;
    if (status == 0) {
        // Listening briefly yields a port number the system had free. The socket closes at the end
        // of this block, after the port has been read, so the later request finds nobody listening
        // there.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        base = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    } else {
        QVERIFY(server.listen());
        server.route("GET", "/api/federation/servers", Reply::json(QJsonObject{{"error", "nope"}}, status));
        base = server.baseUrl().toString();
    }
    const auto api = Api::create(base, QStringLiteral("tok"));
    // Error statuses and a refused connection give an empty list, not an exception, so a caller
    // cannot tell them from a server with no links. Only an unusable body throws, as loadMalformed
    // checks.
    QCOMPARE(fixtures::wait(LinkedServer::load(api)).size(), 0);
}

void TestLinked::loadMalformed_data()
{
    QTest::addColumn<QByteArray>("body");
    // The explicit QByteArray matters: a bare literal streamed into a row is stored as a QString
    // and would not match the column's type.
    QTest::newRow("an object") << QByteArray(R"({"servers":[]})");
    // One bad element rejects the whole list; the valid entry "a" before it is not returned.
    QTest::newRow("an element that is not an object") << QByteArray(R"([{"id":"a"},"b"])");
    // A number is accepted as an id, as load() shows, but not as a name.
    QTest::newRow("a server that fails") << QByteArray(R"([{"id":"a","name":5}])");
    QTest::newRow("nothing") << QByteArray();
}

void TestLinked::loadMalformed()
{
    QFETCH(QByteArray, body);
    FakeServer server;
    QVERIFY(server.listen());
    // The empty row stands for a 200 answer without a body. That is malformed too, unlike "[]",
    // which is a valid empty list.
    server.route("GET", "/api/federation/servers",
                 body.isEmpty() ? Reply::empty(200) : Reply::rawJson(body));
    const auto api = Api::create(server.baseUrl().toString(), QStringLiteral("tok"));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(LinkedServer::load(api)));
}

// The moc file has to be included below because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
ORVELO_TEST_GUILESS_MAIN(TestLinked)
#include "test_linked.moc"
