// The demo server as a user meets it: connect, sign in both ways, and start
// again with the stored token; each profile keeps its own preferences.
#include "test_program.h"
#include "core/net/api.h"
#include "demo_sample.h"
#include "demo_server.h"
#include "signed_in_session.h"
#include "task_wait.h"
#include "core/net/json_body.h"

#include <QtTest>

// Runs the client's session against a demo server that each test creates for itself, and follows
// the session's stage from one step to the next. The server is declared before the client, so it
// is still there when the client is destroyed.
class TestDemoFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInWithPasswordThenStartAgain();
    void signInWithACode();
    void preferencesStayWithTheProfile();
};

namespace {
// A client made but not started; it talks to the demo server, not to the
// fixture's own.
fixtures::SessionOptions demoClient()
{
    return {.device = DeviceProfile{QStringLiteral("demo-pc"), QStringLiteral("Linux"), QStringLiteral("1")},
            .start = fixtures::SessionStart::None};
}
} // namespace

void TestDemoFlow::signInWithPasswordThenStartAgain()
{
    fixtures::DemoServer server;
    const fixtures::DemoSample sample(server, 0);
    QVERIFY(server.listen());
    fixtures::SignedInSession client(demoClient());
    // With nothing stored yet, starting leads to the Connect stage, where a server address is
    // asked for.
    fixtures::wait(client.session().start());
    QCOMPARE(client.session().stage(), Stage::Connect);
    // connect() reports success as an empty optional. The address is given the way a person would
    // type it, without a scheme.
    QCOMPARE(fixtures::wait(client.session().connect(QStringLiteral("127.0.0.1:%1").arg(server.port()))),
             std::nullopt);
    QCOMPARE(client.session().stage(), Stage::Login);
    // The refused password must leave the session usable: the right one is sent next on the same
    // connection.
    QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(client.session().loginWithPassword(
                                               QStringLiteral("demo"), QStringLiteral("wrong"))));
    fixtures::wait(client.session().loginWithPassword(QStringLiteral("demo"), QStringLiteral("demo")));
    // The household has several profiles: the picker comes first, and
    // Sam's profile wants its PIN.
    QCOMPARE(client.session().stage(), Stage::Profiles);
    QCOMPARE(client.session().serverName(), "Orvelo Demo");
    const ProfileSummary sam = client.session().me()->profiles.at(1);
    QVERIFY(sam.hasPin);
    // Written as try and catch because the error code is checked as well, not just that something
    // was thrown.
    try {
        fixtures::wait(client.session().switchProfile(sam, QStringLiteral("9999")));
        QFAIL("a wrong PIN was taken");
    } catch (const ApiException &e) {
        QCOMPARE(e.error(), "invalid_pin");
    }
    // A refused PIN leaves the session at the picker instead of signing it out.
    QCOMPARE(client.session().stage(), Stage::Profiles);
    fixtures::wait(client.session().switchProfile(sam, QStringLiteral("1234")));
    QCOMPARE(client.session().stage(), Stage::Ready);
    QCOMPARE(client.session().me()->profile.name, "Sam");
    // The next run starts with the stored token and skips the sign-in.
    client.reopen();
    fixtures::wait(client.session().start());
    // The token brings back the account but not the chosen profile: the session was Ready as Sam
    // before the restart and is at the picker now.
    QCOMPARE(client.session().stage(), Stage::Profiles);
    QCOMPARE(client.session().me()->username, "demo");
}

// Goes through the code sign-in from request to approval. The demo server approves at the first
// poll, so the test needs no second device and no waiting loop.
void TestDemoFlow::signInWithACode()
{
    fixtures::DemoServer server;
    const fixtures::DemoSample sample(server, 0);
    QVERIFY(server.listen());
    fixtures::SignedInSession client(demoClient());
    // Here the address is a full URL, where the password test gives host and port, so both forms
    // are covered.
    fixtures::wait(client.session().connect(server.baseUrl().toString()));
    const QuickConnectCode code = fixtures::wait(client.session().startQuickConnect());
    QCOMPARE(code.code.size(), 6);
    // The poll uses the secret, not the six-character code. Approval itself signs the session in,
    // as the stage below shows.
    QCOMPARE(fixtures::wait(client.session().pollQuickConnect(code.secret)), "approved");
    QCOMPARE(client.session().stage(), Stage::Profiles);
    // The first profile opens without a PIN, so nothing is passed for it.
    fixtures::wait(client.session().switchProfile(client.session().me()->profiles.at(0), std::nullopt));
    QCOMPARE(client.session().stage(), Stage::Ready);
}


// Changes two preferences in one profile, then switches to another and back. The value must be
// absent from the second profile and still be there on return.
void TestDemoFlow::preferencesStayWithTheProfile()
{
    fixtures::DemoServer server;
    const fixtures::DemoSample sample(server, 0);
    QVERIFY(server.listen());
    fixtures::SignedInSession client(demoClient());
    fixtures::wait(client.session().start());
    fixtures::wait(client.session().connect(QStringLiteral("127.0.0.1:%1").arg(server.port())));
    fixtures::wait(client.session().loginWithPassword(QStringLiteral("demo"), QStringLiteral("demo")));
    // The main profile of an administrator.
    QVERIFY(client.session().me()->isAdmin());
    const ProfileSummary main = client.session().me()->profiles.at(0);
    const ProfileSummary guest = client.session().me()->profiles.at(3);
    fixtures::wait(client.session().switchProfile(main, std::nullopt));
    JsonBody preferences = JsonBody::object();
    preferences["autoplayNext"] = false;
    preferences["preferredAudioLanguage"] = "de";
    fixtures::wait(client.session().setPreferences(std::move(preferences)));
    fixtures::wait(client.session().refreshMe());
    // The fallback is the opposite of the expected value, so false can only come from the stored
    // preference. The empty fallback in the next line does the same for the language.
    QCOMPARE(client.session().me()->flag(QStringLiteral("autoplayNext"), true), false);
    QCOMPARE(client.session().me()->pref(QStringLiteral("preferredAudioLanguage"), QString()), "de");
    // Another profile has its own.
    fixtures::wait(client.session().switchProfile(guest, std::nullopt));
    // The guest profile was not written to: true is either its own value or the fallback, and in
    // both cases not the false of the main profile.
    QCOMPARE(client.session().me()->flag(QStringLiteral("autoplayNext"), true), true);
    fixtures::wait(client.session().switchProfile(main, std::nullopt));
    // Back in the main profile the false has survived the switch to the guest.
    QCOMPARE(client.session().me()->flag(QStringLiteral("autoplayNext"), true), false);
}

ORVELO_TEST_MAIN(TestDemoFlow)
#include "test_demo_flow.moc"
