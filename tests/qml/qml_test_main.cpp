#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/session/screen_time.h"
#include "demo_sample.h"
#include "demo_server.h"
#include "main/app_main.h"
#include "main/fonts.h"
#include "null_engine.h"
#include "kit/focus/hold_tap.h"
#include "guide_test_server.h"
#include "keyboard_keys.h"
#include "library_test_server.h"
#include "page_walker.h"
#include "livetv/live_player_screen_state.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest>
#include <utility>

// Lets QML tests move the session between stages the way the session's own
// operations do.
class SessionDriver : public QObject
{
    Q_OBJECT

public:
    explicit SessionDriver(Session *session) : m_session(session) {}
    Q_INVOKABLE void go(int stage) { m_session->go(Stage(stage)); }
    Q_INVOKABLE void notify() { Q_EMIT m_session->changed(); }
    // Connects to the demo server (started on first use) and signs in as
    // "demo"; the stage then becomes profiles.
    Q_INVOKABLE void signInDemo()
    {
        if (!m_demo) {
            m_demo = std::make_unique<fixtures::DemoServer>();
            m_sample = std::make_unique<fixtures::DemoSample>(*m_demo, 0);
            m_demo->listen();
        }
        launch(signIn(m_session, m_demo->baseUrl().toString()));
    }
    // The same against the demo program (build/orvelo-demo-server), which
    // serves the whole sample library: films and shows, music, podcasts
    // and books, photos, requests, account, profiles and administration.
    Q_INVOKABLE bool signInDemoProgram()
    {
        if (!m_program) {
            // A free port for it (the program writes its address only
            // when it ends: its output is buffered).
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            const QString port = QString::number(probe.serverPort());
            probe.close();
            m_program = std::make_unique<QProcess>();
            m_program->setProgram(qEnvironmentVariable("ORVELO_BUILD_DIR") + QStringLiteral("/orvelo-demo-server"));
            m_program->setArguments({QStringLiteral("--port"), port});
            m_program->start();
            // Listening once a connection is taken. It makes its media
            // first: on a fresh build, under load or a sanitizer, that takes
            // a while.
            bool up = false;
            const QDeadlineTimer deadline(std::chrono::minutes(2));
            while (!up && !deadline.hasExpired() && m_program->state() != QProcess::NotRunning) {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, quint16(port.toUInt()));
                up = socket.waitForConnected(100);
                if (!up)
                    m_program->waitForFinished(100);
            }
            if (!up)
                return false;
            m_programUrl = QStringLiteral("http://127.0.0.1:") + port;
        }
        launch(signIn(m_session, m_programUrl));
        return true;
    }
    // The stored home page of the current server and profile.
    Q_INVOKABLE void storeHome(const QVariantMap &home) { m_session->setCachedHome(QJsonObject::fromVariantMap(home)); }
    // Points the session at an address where nothing answers, and back.
    Q_INVOKABLE void useUnreachableServer()
    {
        m_previousApi = m_session->api();
        m_session->attach(Api::create(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("tok")));
    }
    // Points the session at a server of its own that answers GET /api/home
    // with `home` (and nothing else); restoreServer() points it back.
    Q_INVOKABLE void serveHome(const QVariantMap &home)
    {
        m_home = std::make_unique<fixtures::FakeServer>();
        m_home->route(QStringLiteral("GET"), QStringLiteral("/api/home"),
                      fixtures::Reply::json(QJsonObject::fromVariantMap(home)));
        m_home->listen();
        m_previousApi = m_session->api();
        m_session->attach(Api::create(m_home->baseUrl().toString(), QStringLiteral("tok")));
    }
    Q_INVOKABLE void restoreServer() { m_session->attach(std::exchange(m_previousApi, nullptr)); }
    // Switches to the account's profile `id` (one without a PIN); the stage
    // then becomes ready.
    Q_INVOKABLE void switchProfile(const QString &id)
    {
        for (const ProfileSummary &profile : m_session->me()->profiles) {
            if (profile.id == id)
                launch(m_session->switchProfile(profile, std::nullopt));
        }
    }
    // The screen-time status the demo server answers from now on, fetched
    // at once (the poller runs on a profile that is not the main one).
    // Extra time frees the profile.
    Q_INVOKABLE void setScreenTime(const QVariantMap &status)
    {
        m_screenTime = QJsonObject::fromVariantMap(status);
        m_demo->server().route(QStringLiteral("GET"), QStringLiteral("/api/screen-time"),
                               [this](const fixtures::RecordedRequest &) { return fixtures::Reply::json(m_screenTime); });
        m_demo->server().route(QStringLiteral("POST"), QStringLiteral("/api/screen-time/extra"),
                               [this](const fixtures::RecordedRequest &) {
                                   m_screenTime = QJsonObject{{"blocked", false}, {"remainingMinutes", 30}};
                                   return fixtures::Reply::empty();
                               });
        launch(m_session->screenTime()->refresh());
    }
    // What the session does when a server answer says that the admin
    // stopped this device's playback.
    Q_INVOKABLE void stoppedByAdmin() const
    {
        if (Api::onStoppedByAdmin)
            Api::onStoppedByAdmin(std::nullopt);
    }
    Q_INVOKABLE bool screenTimeBlocked() const { return m_session->screenTime()->blocked(); }

private:
    static QCoro::Task<void> signIn(Session *session, QString address)
    {
        co_await session->connect(address);
        co_await session->loginWithPassword(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    Session *m_session;
    std::shared_ptr<Api> m_previousApi;
    std::unique_ptr<fixtures::DemoServer> m_demo;
    std::unique_ptr<fixtures::DemoSample> m_sample;
    std::unique_ptr<fixtures::FakeServer> m_home;
    std::unique_ptr<QProcess> m_program;
    QString m_programUrl;
    QJsonObject m_screenTime;
};

// Turns the event loop for the tests without a length of time: drain()
// returns once the work queued before it (focus requests, deferred
// deletions) has run.
class LoopDriver : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE bool drain() const { return fixtures::drain(); }
    // Runs the event loop until `condition` (a function) returns true or
    // `timeoutMs` passed; whether it did. For a state a test may go on
    // without, where tryVerify would end the test.
    Q_INVOKABLE bool waitUntil(QJSValue condition, int timeoutMs = 20000) const
    {
        return QTest::qWaitFor([&condition] { return condition.call().toBool(); }, timeoutMs);
    }
};

// Sends key events that TestCase cannot: key repeats.
class KeyDriver : public QObject
{
    Q_OBJECT

public:
    // Sends a key press (or release) to the window of `item`, as the window
    // system would: a repeat when `autoRepeat`.
    Q_INVOKABLE void press(QQuickItem *item, int key, bool autoRepeat) { send(item, QEvent::KeyPress, key, autoRepeat); }
    Q_INVOKABLE void release(QQuickItem *item, int key, bool autoRepeat) { send(item, QEvent::KeyRelease, key, autoRepeat); }

    // A keyboard's key on X11 (keyboard_keys.h): a key-down, one repeat
    // of the held key in the shape named ("marked", "unmarked",
    // "overtaken", "late"), a quick second press, and the real release,
    // which returns once the window let it go.
    Q_INVOKABLE void keyDown(QQuickItem *item, int key)
    {
        if (item && item->window())
            keyboard_keys::press(item->window(), key);
    }
    Q_INVOKABLE void keyPressAgain(QQuickItem *item, int key)
    {
        if (item && item->window())
            keyboard_keys::pressAgain(item->window(), key);
    }
    Q_INVOKABLE void keyRepeat(QQuickItem *item, int key, const QString &shape)
    {
        if (item && item->window())
            keyboard_keys::repeat(item->window(), key, keyboard_keys::shapeNamed(shape));
    }
    Q_INVOKABLE bool keyUp(QQuickItem *item, int key)
    {
        return item && item->window() && keyboard_keys::release(item->window(), key);
    }
    // The window of `item` loses the keyboard to another window, and gets
    // it back.
    Q_INVOKABLE void switchAway(QQuickItem *item)
    {
        if (!item || !item->window())
            return;
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(item->window(), &deactivate);
    }
    Q_INVOKABLE void switchBack(QQuickItem *item)
    {
        if (!item || !item->window())
            return;
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(item->window(), &activate);
    }

private:
    static void send(QQuickItem *item, QEvent::Type type, int key, bool autoRepeat)
    {
        if (!item || !item->window())
            return;
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(item->window(), &event);
    }
};

// Zap lists and timings for the live player's tests.
class LiveDriver : public QObject
{
    Q_OBJECT

public:
    // Channels "c0", "c1", ... named "Channel n", without programmes.
    Q_INVOKABLE QVariant zapList(int count) const
    {
        ZapList list;
        for (int i = 0; i < count; ++i) {
            auto channel = std::make_shared<LiveChannel>();
            channel->id = QStringLiteral("c%1").arg(i);
            channel->name = QStringLiteral("Channel %1").arg(i);
            list.channels.append({channel, std::nullopt, std::nullopt});
        }
        return QVariant::fromValue(list);
    }
    // A channel with a name and no logo.
    Q_INVOKABLE QVariant channel(const QString &name) const
    {
        LiveChannel channel;
        channel.id = QStringLiteral("c");
        channel.name = name;
        return QVariant::fromValue(channel);
    }
    Q_INVOKABLE void setInfoDuration(int ms) { LivePlayerScreenState::infoDuration = std::chrono::milliseconds(ms); }
};

// Player pages made from now on play on engines with null outputs.
class PlayerDriver : public QObject
{
    Q_OBJECT

public:
    // With the controls' hide interval `hideMs`.
    Q_INVOKABLE void useNullEngines(int hideMs)
    {
        fixtures::usePlayerTestSetup(std::chrono::milliseconds(hideMs));
    }
};

class QmlTestSetup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable()
    {
        loadBundledFonts();
        m_session = std::make_unique<fixtures::SignedInSession>(fixtures::SessionOptions{
            .device = DeviceProfile{QStringLiteral("test"), QStringLiteral("Linux"), QStringLiteral("0")},
            .start = fixtures::SessionStart::None,
            .instance = true});
        m_driver = std::make_unique<SessionDriver>(&m_session->session());
        qmlRegisterType<ManualHoldTimer>("Orvelo.Testing", 1, 0, "ManualHoldTimer");
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        registerOrveloQml(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("sessionDriver"), m_driver.get());
        engine->rootContext()->setContextProperty(QStringLiteral("keyDriver"), &m_keys);
        engine->rootContext()->setContextProperty(QStringLiteral("loopDriver"), &m_loop);
        engine->rootContext()->setContextProperty(QStringLiteral("liveDriver"), &m_live);
        engine->rootContext()->setContextProperty(QStringLiteral("playerDriver"), &m_player);
        engine->rootContext()->setContextProperty(QStringLiteral("pageWalker"), &m_walker);
        // The library page's tests.
        if (!m_library)
            m_library = std::make_unique<LibraryTestServer>();
        engine->rootContext()->setContextProperty(QStringLiteral("libraryServer"), m_library.get());
        // The programme guide's tests.
        if (!m_guide)
            m_guide = std::make_unique<GuideTestServer>(&m_session->session());
        engine->rootContext()->setContextProperty(QStringLiteral("guideServer"), m_guide.get());
    }
    void cleanupTestCase()
    {
        m_driver.reset();
        m_library.reset();
        m_guide.reset();
        m_session.reset();
    }

private:
    std::unique_ptr<fixtures::SignedInSession> m_session;
    std::unique_ptr<SessionDriver> m_driver;
    KeyDriver m_keys;
    LoopDriver m_loop;
    LiveDriver m_live;
    PlayerDriver m_player;
    PageWalker m_walker;
    std::unique_ptr<LibraryTestServer> m_library;
    std::unique_ptr<GuideTestServer> m_guide;
};

QUICK_TEST_MAIN_WITH_SETUP(orvelo, QmlTestSetup)
#include "qml_test_main.moc"
