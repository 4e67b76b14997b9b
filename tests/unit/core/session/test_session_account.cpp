// Connecting, signing in (password and quick connect), switching profile,
// signing out and changing server, against a fake server on loopback.
#include "test_program.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "recording_audio_engine.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

using fixtures::FakeServer;
using fixtures::Reply;
using namespace std::chrono_literals;

namespace {

// Builds the account answer of the fake server with ids p0, p1 and so on, where only p0 is main
// and the current profile is always p0. The count decides where a sign-in ends: the tests using
// accountJson(1) reach Stage::Ready at once, while accountJson(2) stops at Stage::Profiles.
QJsonObject accountJson(int profiles)
{
    QJsonArray list;
    for (int i = 0; i < profiles; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("p%1").arg(i)}, {"isMain", i == 0}});
    return {{"id", "u1"}, {"username", "anna"}, {"profile", QJsonObject{{"id", "p0"}, {"isMain", true}}},
            {"profiles", list}};
}

// A session made but not started, on the device the sign-in bodies name,
// over a server whose sign-in answers "tok-1".
fixtures::SessionOptions unstarted()
{
    // The id is in capitals on purpose: connectAttachesAndRemembersOneAddress and passwordSignIn
    // expect it back as "srv1", so changing it here changes what they check.
    return {.device = DeviceProfile{QStringLiteral("den-pc"), QStringLiteral("Linux"), QStringLiteral("1.2.3")},
            .start = fixtures::SessionStart::None,
            .token = QStringLiteral("tok-1"),
            .info = QJsonObject{{"id", "SRV1"}, {"version", "1"}, {"name", "Den"}},
            .account = accountJson(1)};
}

// Host and port without a scheme, so the session has to supply http itself. The https case in
// connectAttachesAndRemembersOneAddress puts its own scheme in front and relies on none being
// here.
QString typedAddress(fixtures::SignedInSession &f)
{
    return QStringLiteral("127.0.0.1:%1").arg(f.server().port());
}

// connect() reports a failure as a code in its result, so std::nullopt means it worked. Afterwards
// the session stands at Stage::Login with an api() but no token.
void connectAndWait(fixtures::SignedInSession &f)
{
    QCOMPARE(fixtures::wait(f.session().connect(typedAddress(f))), std::nullopt);
}

// listen() without a port lets the system pick a free one. The socket closes when s goes out of
// scope, so nothing of ours listens on the returned port any more.
QString unusedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return QString::number(s.serverPort());
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name, so both must be renamed together. Each test body builds its own fixture,
// so no test depends on what another left behind.
class TestSessionAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectResults_data();
    void connectResults();
    void connectAttachesAndRemembersOneAddress();
    void passwordSignIn();
    void signInNeedsAServer();
    void quickConnect();
    void switchProfileSendsNullPin();
    void switchingProfileStopsThePlayers_data();
    void switchingProfileStopsThePlayers();
    void signOutKeepsTheServer();
    void changeServerForgetsIt();
    void signInThatLandsAfterAServerChangeIsDropped();
    void unprintableTokenIsMalformed_data();
    void unprintableTokenIsMalformed();
    void tokenOfOneServerNeverGoesToAnother();
};

void TestSessionAccount::connectResults_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    // Only spaces and a slash: once those are stripped no host is left, which has to be told apart
    // from a server that doesn't answer.
    QTest::newRow("blank") << "  / " << "invalid_address";
    QTest::newRow("nothing listens") << "127.0.0.1:" + unusedPort() << "server_not_found";
}

void TestSessionAccount::connectResults()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    fixtures::SignedInSession f(unstarted());
    // The session was never started, so the stage is set by hand. The check after the connect then
    // shows that a failed attempt doesn't move on to the login page.
    f.session().go(Stage::Connect);
    QCOMPARE(fixtures::wait(f.session().connect(typed)), std::optional<QString>(code));
    QCOMPARE(f.session().stage(), Stage::Connect);
    // A failed connect leaves nothing half attached: no api to call and no address to try on the
    // next start.
    QVERIFY(!f.session().api());
    QVERIFY(f.session().addresses().isEmpty());
}

void TestSessionAccount::connectAttachesAndRemembersOneAddress()
{
    fixtures::SignedInSession f(unstarted());
    // Seeds leftovers of an earlier server: two remembered addresses and an internal URL learned
    // under another server id. Connecting has to replace the first and drop the second, so the
    // checks below expect one address and no internal URLs.
    f.prefs().setStringList(QStringLiteral("server.addresses"), {QStringLiteral("http://old:1"), QStringLiteral("x")});
    f.session().connection()->learn(QStringLiteral("old-server"), QStringList{QStringLiteral("http://10.0.0.9:8080")});
    connectAndWait(f);
    const QString address = f.server().baseUrl().toString();
    QCOMPARE(f.session().addresses(), QStringList{address});
    QCOMPARE(f.session().stage(), Stage::Login);
    QCOMPARE(f.session().api()->baseUrl(), address);
    QVERIFY(!f.session().api()->token());
    QCOMPARE(f.session().server()->name, "Den");
    // The server said "SRV1"; the connection keeps the id in lower case.
    QCOMPARE(f.session().connection()->serverId(), std::optional<QString>(QStringLiteral("srv1")));
    QVERIFY(f.session().connection()->internalUrls().isEmpty());

    // An address typed with https is never retried without TLS.
    fixtures::SignedInSession g(unstarted());
    // A TLS attempt against this plain HTTP server never becomes a request, so the count stays the
    // same. A silent second try over http would raise it by one, and the connect would succeed.
    const int before = g.server().count("GET", "/api/info");
    QCOMPARE(fixtures::wait(g.session().connect(QStringLiteral("https://") + typedAddress(g))),
             std::optional<QString>(QStringLiteral("server_not_found")));
    QCOMPARE(g.server().count("GET", "/api/info"), before);
}

void TestSessionAccount::passwordSignIn()
{
    fixtures::SignedInSession f(unstarted());
    connectAndWait(f);
    // The spaces around and inside the password are part of it. The body check below expects " p w
    // " unchanged, so trimming it anywhere on the way would fail here.
    fixtures::wait(f.session().loginWithPassword(QStringLiteral("anna"), QStringLiteral(" p w ")));
    QCOMPARE(f.session().stage(), Stage::Ready);
    QCOMPARE(f.storedToken(), std::optional<QString>(QStringLiteral("tok-1")));
    QCOMPARE(f.session().api()->token(), std::optional<QString>(QStringLiteral("tok-1")));
    // The keyring holds readable JSON: the token with the server it is for.
    const QJsonObject record = QJsonDocument::fromJson(f.storedText()->toUtf8()).object();
    // Compares the whole object, so a field added to the keyring record has to be added here too.
    // The server id and origin are what tokenOfOneServerNeverGoesToAnother depends on.
    QCOMPARE(record, (QJsonObject{{"token", "tok-1"}, {"serverId", "srv1"},
                                  {"origin", f.server().baseUrl().toString()}}));

    // Signing in goes on to load more after the login request, so last() wouldn't return it. The
    // loop keeps the latest request with the login path.
    fixtures::RecordedRequest login;
    for (const auto &r : f.server().requests()) {
        if (r.path == QLatin1String("/api/auth/device/login"))
            login = r;
    }
    const QByteArray body = login.body;
    // Compares raw bytes, so the order of the keys counts as well. A QJsonObject writes its keys
    // sorted, which would put "device" before "username" and fail. The text stops just before the
    // value of installId, which differs per installation and is checked by its form instead.
    const QByteArray expectedStart = "{\"username\":\"anna\",\"password\":\" p w \",\"device\":"
                                     "{\"name\":\"den-pc\",\"platform\":\"Linux\",\"appVersion\":\"1.2.3\","
                                     "\"installId\":\"";
    QVERIFY2(body.startsWith(expectedStart), body.constData());
    const QString installId = login.json().toObject().value("device").toObject().value("installId").toString();
    // A random (version 4) UUID in lower case without braces: the third group starts with 4 and
    // the fourth with 8, 9, a or b. QUuid::toString() adds braces by default, which this pattern
    // refuses.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                .match(installId).hasMatch());

    // The same installation sends the same id again.
    fixtures::wait(f.session().loginWithPassword(QStringLiteral("anna"), QStringLiteral("x")));
    // The client config is the last thing a sign-in asks for, so seeing it here shows that the
    // second sign-in ran to its end.
    QCOMPARE(f.server().last().path, "/api/clients/config");
    QCOMPARE(f.session().installId(), installId);

    // A refused sign-in leaves everything as it was.
    f.server().route("POST", "/api/auth/device/login", Reply::json(QJsonObject{{"error", "invalid_credentials"}}, 401));
    // The "error" field of the 401 answer comes through as ApiException::error(). QFAIL returns
    // from the test, so a sign-in that wrongly succeeds is reported there.
    try {
        fixtures::wait(f.session().loginWithPassword(QStringLiteral("anna"), QStringLiteral("bad")));
        QFAIL("a refused sign-in fails");
    } catch (const ApiException &e) {
        QCOMPARE(e.error(), "invalid_credentials");
    }
    // The session was already signed in from before, and a wrong password doesn't sign it out.
    QCOMPARE(f.session().stage(), Stage::Ready);
}

void TestSessionAccount::signInNeedsAServer()
{
    fixtures::SignedInSession f(unstarted());
    // Goes to the login page without connecting, so there is no server that a sign-in could be
    // sent to.
    f.session().go(Stage::Login);
    try {
        fixtures::wait(f.session().loginWithPassword(QStringLiteral("a"), QStringLiteral("b")));
        QFAIL("no server to sign in to");
    } catch (const ApiException &e) {
        // Status 0 stands for no HTTP answer at all. Callers get the same exception type as for a
        // refusal and tell the two apart by status and error code.
        QCOMPARE(e.status(), 0);
        QCOMPARE(e.error(), "network");
    }
    QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(f.session().startQuickConnect()));
    fixtures::wait(f.session().cancelQuickConnect(QStringLiteral("s"))); // never fails
    // Signing out and changing server still work and lead to connect.
    fixtures::wait(f.session().changeServer());
    QCOMPARE(f.session().stage(), Stage::Connect);
}

void TestSessionAccount::quickConnect()
{
    fixtures::SignedInSession f(unstarted());
    connectAndWait(f);
    // Setting a route again replaces its earlier answer. This test uses that to walk the start and
    // poll calls through their different answers in turn.
    f.server().route("POST", "/api/auth/quick-connect/start",
                   Reply::json(QJsonObject{{"code", "ABC123"}, {"secret", "s3"}, {"expiresAtUtc", "2026-12-14T15:00:00Z"}}));
    const QuickConnectCode code = fixtures::wait(f.session().startQuickConnect());
    QCOMPARE(code.code, "ABC123");
    QCOMPARE(code.secret, "s3");
    QCOMPARE(code.expires, QDateTime(QDate(2026, 12, 14), QTime(15, 0), Qt::UTC));

    // A time without a zone is UTC too, wherever the device stands.
    f.server().route("POST", "/api/auth/quick-connect/start",
                   Reply::json(QJsonObject{{"code", "X"}, {"secret", "s"}, {"expiresAtUtc", "2026-12-14T15:00:00"}}));
    // Qt reads an ISO time without a zone as local time. On a device two hours ahead of UTC that
    // would turn 15:00 into 13:00 UTC, and the code would seem to expire two hours early.
    QCOMPARE(fixtures::wait(f.session().startQuickConnect()).expires, QDateTime(QDate(2026, 12, 14), QTime(15, 0), Qt::UTC));
    f.server().route("POST", "/api/auth/quick-connect/start",
                   Reply::json(QJsonObject{{"code", "ABC123"}, {"secret", "s3"}, {"expiresAtUtc", "2026-12-14T15:00:00Z"}}));
    // The device is described when the quick connect starts, since the poll body checked below
    // carries nothing but the secret.
    QVERIFY(f.server().last().json().toObject().contains("device"));

    f.server().route("POST", "/api/auth/quick-connect/poll", Reply::json(QJsonObject{}));
    // An answer without a status counts as "pending", so the caller simply polls again, and the
    // stage stays at Login.
    QCOMPARE(fixtures::wait(f.session().pollQuickConnect(QStringLiteral("s3"))), "pending");
    QCOMPARE(f.server().last().body, R"({"secret":"s3"})");
    QCOMPARE(f.session().stage(), Stage::Login);

    f.server().route("POST", "/api/auth/quick-connect/poll",
                   Reply::json(QJsonObject{{"status", "approved"}, {"token", "tok-q"}}));
    // An approved poll finishes like a password sign-in: the token is stored, the account is
    // loaded and the stage becomes Ready. Nothing further has to be called after "approved".
    QCOMPARE(fixtures::wait(f.session().pollQuickConnect(QStringLiteral("s3"))), "approved");
    QCOMPARE(f.session().stage(), Stage::Ready);
    QCOMPARE(f.storedToken(), std::optional<QString>(QStringLiteral("tok-q")));

    f.server().route("POST", "/api/auth/quick-connect/cancel", Reply::json(QJsonObject{{"error", "gone"}}, 410));
    // The server answers 410, yet cancelling doesn't throw. The path check shows that the request
    // was really sent and its error swallowed, rather than the call being skipped.
    fixtures::wait(f.session().cancelQuickConnect(QStringLiteral("s3")));
    QCOMPARE(f.server().last().path, "/api/auth/quick-connect/cancel");

    // A start answer without its secret is malformed, not a server error.
    f.server().route("POST", "/api/auth/quick-connect/start", Reply::json(QJsonObject{{"code", "X"}}));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(f.session().startQuickConnect()));
}

void TestSessionAccount::switchProfileSendsNullPin()
{
    fixtures::SignedInSession f(unstarted());
    // Two profiles instead of one, set before the sign-in, so that it stops at the profile choice
    // instead of going straight to Ready.
    f.server().route("GET", "/api/auth/me", Reply::json(accountJson(2)));
    connectAndWait(f);
    fixtures::wait(f.session().loginWithPassword(QStringLiteral("anna"), QStringLiteral("pw")));
    QCOMPARE(f.session().stage(), Stage::Profiles);

    QJsonObject switched = accountJson(2);
    // The space and the slash check the encoding of the id in the path: "p 1/x" has to become
    // "p%201%2Fx". A slash left as it is would split the id into two path segments.
    switched["profile"] = QJsonObject{{"id", "p 1/x"}, {"isMain", false}};
    f.server().route("POST", "/api/profiles/*/switch", Reply::json(switched));
    ProfileSummary kid;
    kid.id = QStringLiteral("p 1/x");
    // No PIN is sent as an explicit null; the field isn't left out. The second switch below sends
    // the PIN as a string, so leading zeros would survive.
    fixtures::wait(f.session().switchProfile(kid, std::nullopt));
    QCOMPARE(f.server().last().path, "/api/profiles/p%201%2Fx/switch");
    QCOMPARE(f.server().last().body, R"({"pin":null})");
    QCOMPARE(f.session().stage(), Stage::Ready);
    // The id comes from the server's answer to the switch, which replaces the account held by the
    // session.
    QCOMPARE(f.session().me()->profile.id, "p 1/x");

    fixtures::wait(f.session().switchProfile(kid, QStringLiteral("1234")));
    QCOMPARE(f.server().last().body, R"({"pin":"1234"})");

    // Going back to the profile choice keeps the account, as the page still needs its list of
    // profiles. The user isn't signed out by it.
    f.session().chooseProfile();
    QCOMPARE(f.session().stage(), Stage::Profiles);
    QVERIFY(f.session().me());
}

void TestSessionAccount::switchingProfileStopsThePlayers_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("stops");
    // accountJson() makes p0 the current profile, so p1 is a real change and p0 is not.
    QTest::newRow("another profile") << "p1" << true;
    QTest::newRow("the current profile again") << "p0" << false;
}

// The music queue and the listen item belong to the profile that started
// them: a switch to another profile stops both, and the listen player's
// last progress goes out before the switch, under the profile that
// listened.
void TestSessionAccount::switchingProfileStopsThePlayers()
{
    QFETCH(QString, profile);
    QFETCH(bool, stops);
    // Only the account is given, so the fixture starts in its default way, signed in, and the
    // players can be used at once without connectAndWait().
    fixtures::SignedInSession f({.account = accountJson(2)});
    auto opened = std::make_shared<QList<AudioStream>>();
    MusicPlayer *music = f.session().music();
    ListenPlayer *listen = f.session().listen();
    music->setOpener(fixtures::RecordingAudioEngine::maker(opened));
    listen->setOpener(fixtures::RecordingAudioEngine::maker(opened));
    // The listen player sends its progress here when it is stopped by the switch, so the route
    // needs an answer.
    f.server().route("PUT", "/api/listen/*/progress", Reply::empty());
    QJsonObject switched = accountJson(2);
    switched["profile"] = QJsonObject{{"id", profile}, {"isMain", profile == "p0"}};
    f.server().route("POST", "/api/profiles/*/switch", Reply::json(switched));

    Track song;
    song.id = QStringLiteral("t1");
    fixtures::wait(music->playAll({song}));
    ListenItem book;
    book.id = QStringLiteral("b1");
    book.parts.append(BookPart{QStringLiteral("f1"), 600, 0});
    fixtures::wait(listen->play(book, 0));
    // Both players must be running before the switch. Otherwise the checks after it would pass in
    // the "another profile" row without anything having been stopped.
    QVERIFY(music->active());
    QVERIFY(listen->hasItem());

    ProfileSummary picked;
    picked.id = profile;
    fixtures::wait(f.session().switchProfile(picked, std::nullopt));
    QCOMPARE(f.session().stage(), Stage::Ready);
    QCOMPARE(f.session().me()->profile.id, profile);
    // For p1 both players must have let go of what they played; for p0 both must still hold it, so
    // picking the current profile again doesn't interrupt playback.
    QCOMPARE(music->active(), !stops);
    QCOMPARE(listen->hasItem(), !stops);
    if (stops) {
        QStringList calls;
        for (const auto &request : f.server().requests()) {
            // Leaves out GET requests, so that loading data around the switch doesn't disturb the
            // order being checked. The last two writes must be the progress and then the switch;
            // the other way round, the progress of b1 would be booked under p1.
            if (request.method == "PUT" || request.method == "POST")
                calls << request.method + u' ' + request.path;
        }
        QCOMPARE(calls.mid(calls.size() - 2),
                 (QStringList{"PUT /api/listen/b1/progress", "POST /api/profiles/p1/switch"}));
    }
}

void TestSessionAccount::signOutKeepsTheServer()
{
    fixtures::SignedInSession f(unstarted());
    connectAndWait(f);
    fixtures::wait(f.session().loginWithPassword(QStringLiteral("anna"), QStringLiteral("pw")));
    // The server fails the logout, but signing out must still finish on the device. The count of 1
    // below shows that it is tried once and not repeated.
    f.server().route("POST", "/api/auth/device/logout", Reply::json(QJsonObject{{"error", "boom"}}, 500));
    fixtures::wait(f.session().signOut());
    QCOMPARE(f.server().count("POST", "/api/auth/device/logout"), 1);
    // The logout request carries the token, so it has to be sent before the session drops it.
    // Clearing the token first would leave the server unable to tell whom to sign out.
    QCOMPARE(f.server().last().header("authorization"), "Bearer tok-1");
    QCOMPARE(f.session().stage(), Stage::Login);
    QVERIFY(!f.session().me());
    // The token has to go from both places: from the keyring, or the next start would sign in
    // again, and from the api, or later requests would still carry it.
    QCOMPARE(f.storedToken(), std::nullopt);
    QVERIFY(!f.session().api()->token());
    QVERIFY(!f.session().configReloadRunning());
    // Unlike changeServer(), signing out keeps the api and the address, so the user can sign in
    // again without connecting first.
    QVERIFY(f.session().api());
    QCOMPARE(f.session().addresses().size(), 1);
}

void TestSessionAccount::changeServerForgetsIt()
{
    fixtures::SignedInSession f(unstarted());
    // Set before connecting, so the check at the end can show that the mode outlives the server:
    // it is the one thing here that changeServer() must not reset.
    fixtures::wait(f.session().connection()->setMode(ConnectionMode::External));
    connectAndWait(f);
    fixtures::wait(f.session().loginWithPassword(QStringLiteral("anna"), QStringLiteral("pw")));
    fixtures::wait(f.session().changeServer());
    QCOMPARE(f.session().stage(), Stage::Connect);
    QVERIFY(!f.session().api());
    QVERIFY(!f.session().server());
    QVERIFY(!f.session().config());
    QVERIFY(f.session().addresses().isEmpty());
    // The connection has to forget the server along with the session. If it went on watching, it
    // would keep trying addresses of a server the user has left.
    QVERIFY(!f.session().connection()->serverId());
    QVERIFY(!f.session().connection()->watching());
    QCOMPARE(f.session().connection()->mode(), ConnectionMode::External);
    QCOMPARE(f.storedToken(), std::nullopt);
}

void TestSessionAccount::signInThatLandsAfterAServerChangeIsDropped()
{
    fixtures::SignedInSession f(unstarted());
    connectAndWait(f);
    // The delay in milliseconds holds the login answer back, so that changeServer() finishes while
    // the sign-in is still waiting for it.
    f.server().route("POST", "/api/auth/device/login", Reply::json(QJsonObject{{"token", "late"}}).delay(150));
    bool failed = false;
    // Takes its pointers as parameters and captures nothing: a coroutine copies its parameters
    // into its frame, while captures stay in the lambda object, which would then have to outlive
    // it. An exception only sets the flag, because a dropped sign-in has to end quietly.
    auto signIn = [](Session *session, bool *failed) -> QCoro::Task<void> {
        try {
            co_await session->loginWithPassword(QStringLiteral("anna"), QStringLiteral("pw"));
        } catch (...) {
            *failed = true;
        }
    };
    // A QCoro task starts running when it is called, so the login request is under way before
    // changeServer() below.
    auto running = signIn(&f.session(), &failed);
    fixtures::wait(f.session().changeServer());
    QCOMPARE(f.session().stage(), Stage::Connect);
    // Runs the event loop until the late answer has been dealt with. The checks above only cover
    // the time before it; those that follow show that "late" was neither stored nor used.
    QTRY_VERIFY(running.isReady());
    QVERIFY(!failed);
    QCOMPARE(f.session().stage(), Stage::Connect);
    QVERIFY(!f.session().me());
    QCOMPARE(f.storedToken(), std::nullopt);

    // The same for an answer that arrives while the account loads.
    connectAndWait(f);
    f.server().route("POST", "/api/auth/device/login", Reply::json(QJsonObject{{"token", "t2"}}));
    f.server().route("GET", "/api/auth/me", Reply::json(accountJson(1)).delay(150));
    auto second = signIn(&f.session(), &failed);
    // Waits until the server has seen the account request, so the change of server falls after the
    // token arrived and before the account did. The count is 1 because the first sign-in was
    // dropped before it got that far.
    QTRY_COMPARE(f.server().count("GET", "/api/auth/me"), 1);
    fixtures::wait(f.session().changeServer());
    QTRY_VERIFY(second.isReady());
    QCOMPARE(f.session().stage(), Stage::Connect);
    QVERIFY(!f.session().me());
    QVERIFY(!f.session().config());
    // A reload left running would go on asking for the config of a server that is no longer
    // chosen.
    QVERIFY(!f.session().configReloadRunning());
    QCOMPARE(f.storedToken(), std::nullopt);
}

// Seven tokens for each of the two ways to sign in, 14 rows in all. Each token would be unfit for
// an Authorization header: it is empty or holds something other than visible ASCII characters.
void TestSessionAccount::unprintableTokenIsMalformed_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("token");
    for (const char *how : {"password", "quick connect"}) {
        // Put into a header as it is, the line break would end the Authorization line and the rest
        // would be read as a header of its own.
        QTest::addRow("%s, header injection", how) << how << "abc\r\nX-Injected: yes";
        QTest::addRow("%s, line feed", how) << how << "abc\ndef";
        QTest::addRow("%s, blank", how) << how << "abc def";
        QTest::addRow("%s, tab", how) << how << "abc\tdef";
        // 0x7f lies within ASCII but is a control character, so a check for values below 0x80
        // alone would let it through.
        QTest::addRow("%s, delete", how) << how << "abc\x7f";
        QTest::addRow("%s, beyond ASCII", how) << how << QStringLiteral("t\u00f6k");
        QTest::addRow("%s, empty", how) << how << "";
    }
}

void TestSessionAccount::unprintableTokenIsMalformed()
{
    QFETCH(QString, how);
    QFETCH(QString, token);
    fixtures::SignedInSession f(unstarted());
    connectAndWait(f);
    // Both answers carry the token in every row; the column "how" decides which of them is asked
    // for.
    f.server().route("POST", "/api/auth/device/login", Reply::json(QJsonObject{{"token", token}}));
    f.server().route("POST", "/api/auth/quick-connect/poll",
                     Reply::json(QJsonObject{{"status", "approved"}, {"token", token}}));
    if (how == "password") {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(f.session().loginWithPassword(
                                                      QStringLiteral("anna"), QStringLiteral("pw"))));
    } else {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer,
                                 fixtures::wait(f.session().pollQuickConnect(QStringLiteral("s"))));
    }
    // Looks at the raw keyring text instead of the parsed token, so a record that was written but
    // can't be read back would show up too.
    QCOMPARE(f.storedText(), std::nullopt);
    QVERIFY(!f.session().api()->token());
    QCOMPARE(f.session().stage(), Stage::Login);
    // Nothing was asked with it, and nothing asked later carries it.
    QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(f.session().api()->get(QStringLiteral("/api/none"))));
    // The failed get() just above puts a request made after the refused sign-in on this list, so
    // the loop covers later requests as well.
    for (const auto &request : f.server().requests())
        QVERIFY2(!request.hasHeader("authorization"), qPrintable(request.path));
}

void TestSessionAccount::tokenOfOneServerNeverGoesToAnother()
{
    // Signed in at server A (the fixture's); the keyring then refuses to
    // forget the token when the user moves to server B.
    fixtures::SessionOptions options = unstarted();
    options.token = QStringLiteral("tok-a");
    options.info = QJsonObject{{"id", "A"}, {"version", "1"}};
    options.keyringKeeps = true;
    fixtures::SignedInSession f(options);
    FakeServer &a = f.server();
    FakeServer b;
    QVERIFY(b.listen());
    // B would accept a token and answer with a valid account. A session that wrongly used the
    // token of A would therefore reach Ready, which the check for Stage::Login catches.
    b.route("GET", "/api/auth/me", Reply::json(accountJson(1)));
    b.route("GET", "/api/clients/config", Reply::json(QJsonObject{}));
    b.route("POST", "/api/auth/device/login", Reply::json(QJsonObject{{"token", "tok-a"}}));
    b.route("POST", "/api/auth/device/logout", Reply::empty());
    // B names an id of its own, none, or repeats A's public id.
    for (const QJsonObject &info : {QJsonObject{{"id", "B"}, {"version", "1"}}, QJsonObject{{"version", "1"}},
                                    QJsonObject{{"id", "A"}, {"version", "1"}}}) {
        // The first answer differs from A by its id and the second has no id to compare. In the
        // third the id is the same, so only the origin, with its other port, can tell B from A.
        b.route("GET", "/api/info", Reply::json(info));
        // Forgets the requests of the previous round, so the counts and header checks below speak
        // only of this one.
        b.clearRequests();
        f.reopen();
        QCOMPARE(fixtures::wait(f.session().connect(a.baseUrl().toString())), std::nullopt);
        fixtures::wait(f.session().loginWithPassword(QStringLiteral("anna"), QStringLiteral("pw")));
        QCOMPARE(f.session().stage(), Stage::Ready);
        // Moving on to B without signing in there leaves B as the remembered address, while the
        // keyring still holds the record of A.
        fixtures::wait(f.session().changeServer());
        QCOMPARE(fixtures::wait(f.session().connect(b.baseUrl().toString())), std::nullopt);

        // The next run starts at B: the token of A stays unused.
        f.reopen();
        // Checks the premise: had the keyring really let go of the record, the rest would pass
        // without proving anything.
        QVERIFY(f.storedText()); // the keyring kept it
        fixtures::wait(f.session().start());
        QCOMPARE(f.session().stage(), Stage::Login);
        QVERIFY(!f.session().api()->token());
        // Makes sure B was contacted at all, since the header check would also pass on an empty
        // list of requests.
        QVERIFY(b.count("GET", "/api/info") > 0);
        for (const auto &request : b.requests())
            QVERIFY2(!request.hasHeader("authorization"), qPrintable(request.path));
        QCOMPARE(b.count("GET", "/api/auth/me"), 0);
    }
}

// The .moc file has to be included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
ORVELO_TEST_MAIN(TestSessionAccount)
#include "test_session_account.moc"
