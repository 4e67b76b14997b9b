// The session's start-up decision and what it keeps, against a fake server
// on loopback.
#include "test_program.h"
#include "answer_watch.h"
#include "core/session/prefs.h"
#include "core/session/screen_time.h"
#include "core/session/secure_store.h"
#include "core/style/device_profile.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::FakeServer;
using fixtures::Reply;
using namespace std::chrono_literals;

namespace {

// Takes a Session through its start against a loopback server and checks the stage it lands in,
// the error it reports, whether the stored token is kept and whether the server got to see it. The
// helpers build account answers, an address that refuses connections, and options for a session
// that is made but not started, because routes, saved addresses and the token have to be in place
// before start reads them. The remaining tests follow what a session keeps up afterwards:
// configuration reload, saved addresses, screen-time polling and the notice of an admin's stop.
QJsonObject profile(const QString &id, bool isMain)
{
    return {{"id", id}, {"name", id.toUpper()}, {"isMain", isMain}};
}

// A count of -1 leaves the profile list out altogether, while 0 sends an empty one. The flag
// changes only the active profile; in the list p0 is the main one regardless.
QJsonObject account(int profileCount, bool mainProfile = true)
{
    QJsonArray profiles;
    for (int i = 0; i < profileCount; ++i)
        profiles.append(profile(QStringLiteral("p%1").arg(i), i == 0));
    QJsonObject me{{"id", "u1"}, {"username", "anna"}, {"profile", profile("p0", mainProfile)}};
    if (profileCount >= 0)
        me.insert("profiles", profiles);
    return me;
}

// An address where nothing listens, so a connection is refused. The port
// stays bound (not listening) by this program, so that no server of a test
// run beside it can take it meanwhile.
QString closedAddress()
{
    // Created on the first call and deliberately kept until the program ends, so every call
    // returns the same address and the port is never given back.
    static QTcpSocket *const holder = [] {
        auto *socket = new QTcpSocket;
        socket->bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
        return socket;
    }();
    return QStringLiteral("http://127.0.0.1:%1").arg(holder->localPort());
}

// Probes on a dead address give up quickly.
void shortProbes(fixtures::SignedInSession &f)
{
    f.session().connection()->setHomeProbeTimeout(500ms);
    f.session().connection()->setOtherProbeTimeout(500ms);
}

// A session that is made but not started, over a server answering `info`.
fixtures::SessionOptions unstarted(QJsonObject info)
{
    // A test that replaces prepare has to call shortProbes itself, as
    // accountLoadStartsTheHourlyReload does.
    return {.device = DeviceProfile{QStringLiteral("den"), QStringLiteral("Linux"), QStringLiteral("1.0")},
            .start = fixtures::SessionStart::None,
            .info = std::move(info),
            .prepare = shortProbes};
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStage_data();
    void firstStage();
    void noSavedServerLeavesTheKeyringAlone();
    void accountLoadStartsTheHourlyReload();
    void publicAddressIsSavedOnce();
    void screenTimePollsOnlyForOtherProfilesWhenReady();
    void adminStopIsPublished();
};

// The start goes from address to token to account, and each row stops it at a different point.
// Only an answer that settles the matter removes the token; a network or server failure leaves it
// for the next try.
void TestSession::firstStage_data()
{
    QTest::addColumn<QString>("addresses"); // "none", "dead", "live"
    QTest::addColumn<QString>("stored");    // what the secure store holds
    QTest::addColumn<int>("meStatus");
    QTest::addColumn<QByteArray>("meBody");
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("tokenKept");
    QTest::addColumn<bool>("apiAttached");
    QTest::addColumn<bool>("sent"); // whether the server saw the token

    const QByteArray one = QJsonDocument(account(1)).toJson();
    // A token of the server "srv", issued at the live server's origin
    // ("<origin>").
    const QString bound = R"({"token":"tok","serverId":"srv","origin":"<origin>"})";
    QTest::newRow("no saved address, token stays") << "none" << bound << 200 << one << Stage::Connect << ""
                                                   << true << false << false;
    // With nothing reachable the stored token decides between the two stages: with one the session
    // goes to Login, without one it goes back to Connect. Both report "network".
    QTest::newRow("nothing answers, token stored") << "dead" << bound << 200 << one << Stage::Login << "network"
                                                   << true << false << false;
    QTest::newRow("nothing answers, no token") << "dead" << "" << 200 << one << Stage::Connect << "network"
                                               << false << false << false;
    // The server was found, so the Api is attached for signing in, only without a token.
    QTest::newRow("server answers, no token") << "live" << "" << 200 << one << Stage::Login << "" << false
                                              << true << false;
    QTest::newRow("one profile") << "live" << bound << 200 << one << Stage::Ready << "" << true << true << true;
    QTest::newRow("no profile list") << "live" << bound << 200 << QJsonDocument(account(-1)).toJson()
                                     << Stage::Ready << "" << true << true << true;
    // No list, an empty one and a list of one all lead straight to Ready, as there is nothing to
    // choose from. Two profiles are the first case that needs the Profiles stage.
    QTest::newRow("empty profile list") << "live" << bound << 200 << QJsonDocument(account(0)).toJson()
                                        << Stage::Ready << "" << true << true << true;
    QTest::newRow("two profiles") << "live" << bound << 200 << QJsonDocument(account(2)).toJson()
                                  << Stage::Profiles << "" << true << true << true;
    // The server has seen the token and rejected it, hence sent but not kept. This counts as being
    // signed out, so no error is reported.
    QTest::newRow("401 forgets the token") << "live" << bound << 401 << QByteArray(R"({"error":"unauthorized"})")
                                           << Stage::Login << "" << false << true << true;
    // The body is no JSON, so the code is made from the HTTP status: 503 becomes "http_503".
    QTest::newRow("other error is kept") << "live" << bound << 503 << QByteArray("<html>down</html>")
                                         << Stage::Login << "http_503" << true << true << true;
    // The answer is JSON with status 200, but its id is a number and not a string. That says
    // nothing about the token, which is kept.
    QTest::newRow("unreadable account") << "live" << bound << 200 << QByteArray(R"({"id":5})") << Stage::Login
                                        << "invalid_response" << true << true << true;

    // A token goes only to the server that issued it ("<origin>" stands
    // for the live server's own origin).
    QTest::newRow("token of another server") << "live"
                                             << R"({"token":"tok","serverId":"elsewhere","origin":"<origin>"})"
                                             << 200 << one << Stage::Login << "" << false << true << false;
    // Issued at another address of the same server: used while that
    // address is still one the client keeps for its server, never on the
    // word of a server at an address it does not know.
    const QString elsewhere = R"({"token":"tok","serverId":"srv","origin":"http://127.0.0.1:1"})";
    // The saved list holds the live server and the address the token was issued at, and the
    // server's id matches too. Both are needed: the next row has the same id without the saved
    // address and loses the token.
    QTest::newRow("same server, its other known address") << "live+known" << elsewhere << 200 << one
                                                          << Stage::Ready << "" << true << true << true;
    QTest::newRow("same id, issued at an address not kept") << "live" << elsewhere << 200 << one << Stage::Login
                                                           << "" << false << true << false;
    // Without a server id the origin alone decides, and it has to be the live server's own.
    QTest::newRow("bound by origin") << "live" << R"({"token":"tok","origin":"<origin>"})" << 200 << one
                                     << Stage::Ready << "" << true << true << true;
    QTest::newRow("bound to another origin") << "live" << R"({"token":"tok","origin":"http://127.0.0.1:1"})"
                                             << 200 << one << Stage::Login << "" << false << true << false;
    // The plain text names neither a server nor an origin, so nothing shows where it belongs: it
    // is removed and never sent.
    QTest::newRow("bare token of the earlier form") << "live" << "tok" << 200 << one << Stage::Login << ""
                                                    << false << true << false;
    // In the raw string \r\n is a JSON escape that becomes a real line break when parsed. Server
    // and origin match, so it is the token's content that gets it dropped; in a request it would
    // end the Authorization header early.
    QTest::newRow("stored token with a line break")
        << "live" << R"({"token":"tok\r\nX-Injected: yes","serverId":"srv","origin":"<origin>"})" << 200 << one
        << Stage::Login << "" << false << true << false;
}

// Built by hand instead of with SignedInSession, so that a store counting its reads can be passed
// in. With no saved address there is no server a token could be for, and start has to settle on
// Connect without asking the store.
void TestSession::noSavedServerLeavesTheKeyringAlone()
{
    struct CountingStore : MemorySecureStore
    {
        int reads = 0;
        QCoro::Task<std::optional<QString>> read(QString key) override
        {
            ++reads;
            return MemorySecureStore::read(key);
        }
    };
    QTemporaryDir dir;
    Prefs prefs(dir.filePath(QStringLiteral("prefs.ini")));
    // The session receives pointers to the preferences and this store, so both are declared before
    // it and destroyed after it.
    CountingStore secure;
    Session session(DeviceProfile::detect(), &prefs, &secure);
    fixtures::wait(session.start());
    QCOMPARE(session.stage(), Stage::Connect);
    QCOMPARE(secure.reads, 0);
}

void TestSession::firstStage()
{
    QFETCH(QString, addresses);
    QFETCH(QString, stored);
    QFETCH(int, meStatus);
    QFETCH(QByteArray, meBody);
    QFETCH(Stage, stage);
    QFETCH(QString, error);
    QFETCH(bool, tokenKept);
    QFETCH(bool, apiAttached);
    QFETCH(bool, sent);

    fixtures::SignedInSession f(unstarted(QJsonObject{{"id", "srv"}, {"version", "1.0"}}));
    FakeServer &server = f.server();
    Session &session = f.session();
    server.route("GET", "/api/auth/me", Reply::rawJson(meBody, meStatus));
    server.route("GET", "/api/clients/config", Reply::json(QJsonObject{{"serverName", "Den"}}));
    const bool token = !stored.isEmpty();
    if (token)
        f.storeText(QString(stored).replace(QStringLiteral("<origin>"), server.baseUrl().toString()));
    // The value "none" matches no branch and leaves the key unset.
    if (addresses == "dead")
        f.prefs().setStringList(QStringLiteral("server.addresses"), {closedAddress()});
    else if (addresses == "live")
        f.prefs().setStringList(QStringLiteral("server.addresses"), {server.baseUrl().toString()});
    else if (addresses == "live+known")
        f.prefs().setStringList(QStringLiteral("server.addresses"),
                                {server.baseUrl().toString(), QStringLiteral("http://127.0.0.1:1")});

    QCOMPARE(session.stage(), Stage::Starting);
    fixtures::wait(session.start());

    QCOMPARE(session.stage(), stage);
    QCOMPARE(session.errorCode(), error);
    QCOMPARE(f.storedText().has_value(), tokenKept);
    QCOMPARE(bool(session.api()), apiAttached);
    if (apiAttached) {
        QCOMPARE(session.api()->baseUrl(), server.baseUrl().toString());
        QCOMPARE(session.server()->id, std::optional<QString>(QStringLiteral("srv")));
        // In the 401 row the Api stays attached but has lost its token, just as the secure store
        // has.
        QCOMPARE(session.api()->token().has_value(), tokenKept && token);
    }
    // /api/info is left out as the request that finds out which server is answering. All others
    // must carry the token in a row marked as sent, and no authorization at all in the rest.
    for (const auto &request : server.requests()) {
        if (request.path != QLatin1String("/api/info"))
            QCOMPARE(request.header("authorization"), sent ? QByteArray("Bearer tok") : QByteArray());
    }
    if (stage == Stage::Ready || stage == Stage::Profiles) {
        // The loop above also passes if no further request was made. This shows that one was made,
        // and that it carried the token.
        QCOMPARE(server.last().header("authorization"), "Bearer tok");
        QCOMPARE(session.config()->serverName, "Den");
        QCOMPARE(session.me()->username, "anna");
    }
}

// The order of the steps matters throughout, because the reload keeps running on its own timer
// while the server's answers are being changed.
void TestSession::accountLoadStartsTheHourlyReload()
{
    fixtures::SessionOptions options = unstarted(QJsonObject{{"version", "1"}});
    options.account = account(1);
    options.config = QJsonObject{{"serverName", "First"}};
    options.prepare = [](fixtures::SignedInSession &f) {
        shortProbes(f);
        // Shortened in prepare, before the account load starts the timer, so a reload comes within
        // the test's patience.
        f.session().configInterval = 150ms;
    };
    // Made before the session so that it is there for the answers the session's Api receives from
    // the start.
    fixtures::AnswerWatch answers;
    fixtures::SignedInSession f(options);
    FakeServer &server = f.server();
    f.start(fixtures::SessionStart::SignedIn);
    QVERIFY(f.session().configReloadRunning());
    QCOMPARE(f.session().serverName(), "First");
    const QString config = QStringLiteral("/api/clients/config");

    // The reload picks up the new configuration and notifies.
    QSignalSpy changed(&f.session(), &Session::changed);
    server.route("GET", "/api/clients/config", Reply::json(QJsonObject{{"serverName", "Second"}}));
    QTRY_COMPARE(f.session().serverName(), QStringLiteral("Second"));
    QVERIFY(changed.count() >= 1);

    // A failing reload keeps what was there and says nothing.
    // (Reloads asked before the failures began may still bring "Second":
    // what counts starts once every answer up to the first failure is in.)
    server.route("GET", "/api/clients/config", Reply::json(QJsonObject{{"error", "boom"}}, 500));
    const int before = server.count("GET", config);
    // Waits for a request made after the route was changed, so that request is certain to fail. If
    // 3 were counted before, this one is the 4th.
    QTRY_VERIFY(server.count("GET", config) > before);
    const int failed = server.count("GET", config);
    QVERIFY(answers.waitFor(config, failed));
    // Signals of earlier successful reloads may have come in until now. Cleared here, the spy
    // covers just the next failing answer, the 5th in that example.
    changed.clear();
    QVERIFY(answers.waitFor(config, failed + 1));
    QCOMPARE(f.session().serverName(), "Second");
    QCOMPARE(changed.count(), 0);

    fixtures::wait(f.session().forgetToken());
    QVERIFY(!f.session().configReloadRunning());
    // The Api object stays, but its token is taken away too, so whoever still holds it can no
    // longer send requests as the user.
    QVERIFY(!f.api()->token());
}

// The configuration's values are normalised before they are kept. The public address gets https
// and loses its trailing slash, the internal one gets http, and the server id is put in lower
// case. Internal addresses go to the connection only and do not appear among the saved ones.
void TestSession::publicAddressIsSavedOnce()
{
    fixtures::SessionOptions options = unstarted(QJsonObject{{"version", "1"}});
    options.start = fixtures::SessionStart::SignedIn;
    options.account = account(1);
    options.config = QJsonObject{{"publicUrl", "media.example.org/"}, {"serverId", "SRV"},
                                 {"internalUrls", QJsonArray{"10.0.0.4:8080"}}};
    fixtures::SignedInSession f(options);
    Session &session = f.session();
    const QStringList expected{f.server().baseUrl().toString(), QStringLiteral("https://media.example.org")};
    QCOMPARE(session.addresses(), expected);
    QCOMPARE(session.connection()->serverId(), std::optional<QString>(QStringLiteral("srv")));
    QCOMPARE(session.connection()->internalUrls(), QStringList{QStringLiteral("http://10.0.0.4:8080")});

    // The same configuration comes a second time; the public address must be recognised in its
    // normalised form and not be added again.
    fixtures::wait(session.refreshConfig());
    QCOMPARE(session.addresses(), expected);
}

void TestSession::screenTimePollsOnlyForOtherProfilesWhenReady()
{
    for (const bool mainProfile : {true, false}) {
        fixtures::SessionOptions options = unstarted(QJsonObject{{"version", "1"}});
        options.start = fixtures::SessionStart::SignedIn;
        // The single profile in the list takes the session straight to Ready, whichever kind the
        // active profile is.
        options.account = account(1, mainProfile);
        fixtures::SignedInSession f(options);
        Session &session = f.session();
        QCOMPARE(session.stage(), Stage::Ready);
        QCOMPARE(session.screenTime()->polling(), !mainProfile);
        // Leaving Ready stops the polling for a profile that was polled, and does not start it for
        // the main one.
        session.go(Stage::Profiles);
        QVERIFY(!session.screenTime()->polling());
    }
}

void TestSession::adminStopIsPublished()
{
    fixtures::SignedInSession f(unstarted(QJsonObject{{"version", "1"}}));
    f.server().route("GET", "/api/x", Reply::rawJson(R"({"error":"stopped_by_admin","message":"Dinner"})", 403));
    QSignalSpy stopped(&f.session(), &Session::adminStopChanged);
    // This is not the session's own Api and it carries no token, yet the session hears of the
    // stop. The notice is therefore not tied to the Api that the session has attached.
    const auto api = Api::create(f.server().baseUrl().toString(), std::nullopt);
    QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(api->get(QStringLiteral("/api/x"))));
    // The request still throws for its caller; the session's signal comes in addition to that, and
    // just once.
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(f.session().adminStop()->message, std::optional<QString>(QStringLiteral("Dinner")));
}

ORVELO_TEST_MAIN(TestSession)
#include "test_session.moc"
