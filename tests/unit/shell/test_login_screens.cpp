// The state behind the connect and sign-in screens: busy rules, errors,
// the quick-connect code's life (polling, expiry, cancel).
#include "test_program.h"
#include "answer_watch.h"
#include "core/session/clock.h"
#include "fault_server.h"
#include "signed_in_session.h"
#include "task_wait.h"
#include "shell/signin/connect_screen.h"
#include "shell/signin/login_screen.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QtTest>
#include <utility>

using fixtures::Reply;
using namespace std::chrono_literals;

namespace {
// A session made but not started, with the quick-connect answers and a
// manual clock at 14:00 UTC.
struct Fixture : fixtures::SignedInSession
{
    ManualClock clock;

    Fixture()
        : SignedInSession({.start = fixtures::SessionStart::None,
                           .info = QJsonObject{{"version", "1"}, {"name", "Den"}},
                           .instance = true,
                           .prepare = [](SignedInSession &f) {
                               f.server().route("POST", "/api/auth/quick-connect/start",
                                                Reply::json(QJsonObject{{"code", "ABC123"}, {"secret", "sec"},
                                                                        {"expiresAtUtc", "2026-12-14T14:05:00Z"}}));
                               f.server().route("POST", "/api/auth/quick-connect/poll",
                                                Reply::json(QJsonObject{{"status", "pending"}}));
                               f.server().route("POST", "/api/auth/quick-connect/cancel", Reply::empty());
                           }})
    {
        Clock::install(&clock);
        clock.setNow(QDateTime(QDate(2026, 12, 14), QTime(14, 0), Qt::UTC));
    }
    ~Fixture() { Clock::install(nullptr); }

    void connect() { QCOMPARE(fixtures::wait(session().connect(server().baseUrl().toString())), std::nullopt); }
};
} // namespace

class TestLoginScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QuickConnectState::pollInterval = 40ms; }
    void connectPrefillsAndReportsCodes();
    void passwordFormTrimsOnlyTheName();
    void codeIsShownSplitWithItsLinks();
    void codeExpiresByTheClockWithoutAPoll();
    void serverSaysExpired();
    void oneUnansweredPollAtATime();
    void leavingThePanelCancelsTheCode();
    void theScreenShowsTheSessionsError();
    void splitCode_data();
    void splitCode();
};

void TestLoginScreens::connectPrefillsAndReportsCodes()
{
    Fixture f;
    f.prefs().setStringList(QStringLiteral("server.addresses"), {QStringLiteral("http://127.0.0.1:1"), QStringLiteral("http://127.0.0.1:2")});
    fixtures::wait(f.session().start()); // nothing answers at the saved address
    ConnectScreenState state;
    QCOMPARE(state.address(), "http://127.0.0.1:1");
    QCOMPARE(state.error(), "network");

    state.setAddress(QStringLiteral("  "));
    QSignalSpy busy(&state, &ConnectScreenState::busyChanged);
    state.connect();
    QTRY_VERIFY(!state.busy());
    QCOMPARE(state.error(), "invalid_address");
    QCOMPARE(busy.count(), 2); // busy with the error cleared, then the result

    f.server().route("GET", "/api/info", Reply::json(QJsonObject{{"version", "1"}}).delay(100));
    state.setAddress(f.server().baseUrl().toString());
    state.connect();
    QVERIFY(state.busy());
    QVERIFY(state.error().isEmpty()); // starting an attempt clears the old error
    state.connect(); // a second press while busy starts nothing
    QTRY_VERIFY(!state.busy());
    QVERIFY(state.error().isEmpty());
    QCOMPARE(f.session().stage(), Stage::Login);
    QCOMPARE(f.server().count("GET", "/api/info"), 1);
}

void TestLoginScreens::passwordFormTrimsOnlyTheName()
{
    Fixture f;
    f.connect();
    f.server().route("POST", "/api/auth/device/login", Reply::json(QJsonObject{{"error", "invalid_credentials"}}, 401));
    PasswordFormState form;
    form.submit(QStringLiteral("  anna "), QStringLiteral(" secret "));
    QVERIFY(form.busy());
    form.submit(QStringLiteral("x"), QStringLiteral("y"));
    QTRY_VERIFY(!form.busy());
    QCOMPARE(form.error(), "invalid_credentials");
    QCOMPARE(f.server().count("POST", "/api/auth/device/login"), 1);
    const QJsonObject body = f.server().last().json().toObject();
    QCOMPARE(body.value("username").toString(), "anna");
    QCOMPARE(body.value("password").toString(), " secret ");

    // A transfer that breaks off is a network failure, and the form is
    // usable again.
    fixtures::FaultServer broken(fixtures::FaultServer::Mode::CloseMidBody);
    QVERIFY(broken.listen());
    const auto api = f.session().api();
    f.session().attach(Api::create(broken.baseUrl().toString(), std::nullopt));
    form.submit(QStringLiteral("anna"), QStringLiteral("pw"));
    QTRY_VERIFY(!form.busy());
    QCOMPARE(form.error(), "network");
    f.session().attach(api);

    // An answer without a token is reported, not swallowed.
    f.server().route("POST", "/api/auth/device/login", Reply::json(QJsonObject{}));
    form.submit(QStringLiteral("anna"), QStringLiteral("pw"));
    QTRY_VERIFY(!form.busy());
    QCOMPARE(form.error(), "invalid_response");
}

void TestLoginScreens::codeIsShownSplitWithItsLinks()
{
    Fixture f;
    f.connect();
    QuickConnectState panel;
    panel.start();
    QVERIFY(!panel.hasCode());
    QTRY_VERIFY(panel.hasCode());
    QCOMPARE(panel.codeText(), "ABC 123");
    const QString base = f.server().baseUrl().toString();
    QCOMPARE(panel.linkText(), QStringLiteral("127.0.0.1:%1/link").arg(f.server().port()));
    QCOMPARE(panel.qrText(), base + "/link?code=ABC123");
    QVERIFY(panel.polling());
    QTRY_VERIFY(f.server().count("POST", "/api/auth/quick-connect/poll") >= 2);
    QCOMPARE(f.server().last().json().toObject().value("secret").toString(), "sec");

    // Approval signs in; polling stops.
    f.server().route("GET", "/api/auth/me",
                   Reply::json(QJsonObject{{"id", "u"}, {"profile", QJsonObject{{"id", "p"}}}}));
    f.server().route("GET", "/api/clients/config", Reply::json(QJsonObject{}));
    f.server().route("POST", "/api/auth/quick-connect/poll",
                   Reply::json(QJsonObject{{"status", "approved"}, {"token", "t"}}));
    QTRY_COMPARE(f.session().stage(), Stage::Ready);
    QTRY_VERIFY(!panel.polling());
    panel.end();
    QCOMPARE(f.server().count("POST", "/api/auth/quick-connect/cancel"), 0); // the stage moved on
}

void TestLoginScreens::codeExpiresByTheClockWithoutAPoll()
{
    // No tick of its own: a poll the timer started could still be waiting
    // when the test checks, and a check then waits for it.
    const auto interval = std::exchange(QuickConnectState::pollInterval, 1h);
    const auto restore = qScopeGuard([interval] { QuickConnectState::pollInterval = interval; });
    Fixture f;
    f.connect();
    QuickConnectState panel;
    panel.start();
    QTRY_VERIFY(panel.hasCode());
    f.server().clearRequests();
    f.clock.advance(6 * 60 * 1000);
    panel.check();
    QVERIFY(panel.expired());
    QVERIFY(!panel.polling());
    QCOMPARE(f.server().count("POST", "/api/auth/quick-connect/poll"), 0);

    // "New code" starts afresh without giving the old one back.
    f.clock.setNow(QDateTime(QDate(2026, 12, 14), QTime(14, 0), Qt::UTC));
    panel.start();
    QVERIFY(!panel.expired());
    QTRY_VERIFY(panel.hasCode());
    QCOMPARE(f.server().count("POST", "/api/auth/quick-connect/cancel"), 0);
}

void TestLoginScreens::serverSaysExpired()
{
    Fixture f;
    f.connect();
    f.server().route("POST", "/api/auth/quick-connect/poll", Reply::json(QJsonObject{{"status", "expired"}}));
    QuickConnectState panel;
    panel.start();
    QTRY_VERIFY(panel.expired());
    QVERIFY(!panel.polling());

    // A failed start shows its code and keeps no code.
    f.server().route("POST", "/api/auth/quick-connect/start",
                   Reply::json(QJsonObject{{"error", "quick_connect_disabled"}}, 403));
    panel.start();
    QTRY_COMPARE(panel.error(), "quick_connect_disabled");
    QVERIFY(!panel.hasCode());
}

void TestLoginScreens::oneUnansweredPollAtATime()
{
    Fixture f;
    f.connect();
    // The polls are answered only when the test lets them.
    f.server().route("POST", "/api/auth/quick-connect/poll", Reply::json(QJsonObject{{"status", "pending"}}).hold());
    QuickConnectState panel;
    panel.start();
    QTRY_VERIFY(panel.hasCode());
    QTRY_COMPARE(f.server().count("POST", "/api/auth/quick-connect/poll"), 1);
    // Several ticks pass while the first poll is unanswered: ticks of its
    // own and the timer's.
    for (int tick = 0; tick < 3; ++tick)
        panel.check();
    QVERIFY(fixtures::outlast(QuickConnectState::pollInterval * 5));
    QCOMPARE(f.server().count("POST", "/api/auth/quick-connect/poll"), 1);
    // Answered, the next tick polls again.
    f.server().releaseHeld();
    QTRY_VERIFY(f.server().count("POST", "/api/auth/quick-connect/poll") >= 2);
}

void TestLoginScreens::leavingThePanelCancelsTheCode()
{
    // Before the session: it watches its answers.
    fixtures::AnswerWatch answers;
    Fixture f;
    f.connect();
    {
        QuickConnectState panel;
        panel.start();
        QTRY_VERIFY(panel.hasCode());
    }
    QTRY_COMPARE(f.server().count("POST", "/api/auth/quick-connect/cancel"), 1);
    QCOMPARE(f.server().last("POST", "/api/auth/quick-connect/cancel").body, R"({"secret":"sec"})");

    // A panel that never got its code has nothing to give back.
    {
        QuickConnectState panel;
    }
    QVERIFY(answers.waitIdle());
    QCOMPARE(f.server().count("POST", "/api/auth/quick-connect/cancel"), 1);
}

void TestLoginScreens::theScreenShowsTheSessionsError()
{
    // The account fails otherwise than by refusing the token: start-up
    // comes back to the sign-in, whose screen shows that failure.
    Fixture f;
    f.server().route("GET", "/api/auth/me", Reply::rawJson("<html>down</html>", 503));
    f.prefs().setStringList(QString::fromLatin1(Session::addressesKey), {f.server().baseUrl().toString()});
    f.storeToken();
    LoginScreenState screen;
    QVERIFY(screen.error().isEmpty());
    QSignalSpy changed(&screen, &LoginScreenState::errorChanged);
    fixtures::wait(f.session().start());
    QCOMPARE(f.session().stage(), Stage::Login);
    QCOMPARE(screen.error(), "http_503");
    QVERIFY(!changed.isEmpty());
}

void TestLoginScreens::splitCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("six") << "ABC123" << "ABC 123";
    QTest::newRow("three") << "ABC" << "ABC";
    QTest::newRow("four") << "ABCD" << "ABC D";
    QTest::newRow("empty") << "" << "";
}

void TestLoginScreens::splitCode()
{
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QCOMPARE(QuickConnectState::splitCode(code), shown);
}

ORVELO_TEST_MAIN(TestLoginScreens)
#include "test_login_screens.moc"
