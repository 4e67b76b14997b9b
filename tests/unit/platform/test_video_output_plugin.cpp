// The video output plug-in keeps the display awake through the desktop's
// screen saver on the session bus (scripts/test runs the suite inside its
// own session bus), and playback goes on when no screen saver answers.
#include "test_program.h"
#include "engine/message_channels.h"
#include "plugins/video_output_plugin.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest>

namespace {

// A stand-in for the desktop's screen saver.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QList<uint> active;
    int inhibits = 0;
    int uninhibits = 0;
    QString application;

public Q_SLOTS:
    Q_SCRIPTABLE uint Inhibit(const QString &applicationName, const QString &reason)
    {
        Q_UNUSED(reason);
        application = applicationName;
        ++inhibits;
        const uint cookie = 4100 + uint(inhibits);
        active.append(cookie);
        return cookie;
    }
    Q_SCRIPTABLE void UnInhibit(uint cookie)
    {
        ++uninhibits;
        active.removeOne(cookie);
    }
};

constexpr auto serviceName = "org.freedesktop.ScreenSaver";

} // namespace

class TestVideoOutputPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void holdersShareOneInhibit();
    void quickChangesEndReleased();
    void withoutScreenSaverCallsStillSucceed();
    void missingHolderIsAnError();

private:
    orvelo::ChannelReply keepAwake(const QString &holder, bool awake);
    bool startService();
    void stopService();

    orvelo::MessageChannels m_channels;
    std::optional<QDBusConnection> m_bus;
    FakeScreenSaver m_saver;
};

void TestVideoOutputPlugin::initTestCase()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("needs a session bus (scripts/test runs the suite inside one)");
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(QString::fromLatin1(serviceName)))
        QSKIP("a real screen saver owns the service on this bus");
    orvelo::registerVideoOutputPlugin(m_channels, [] { return nullptr; });
}

void TestVideoOutputPlugin::cleanup()
{
    stopService();
}

bool TestVideoOutputPlugin::startService()
{
    // A connection of its own, as another program on the bus would have.
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-saver"));
    if (!m_bus->isConnected() || !m_bus->registerService(QString::fromLatin1(serviceName)))
        return false;
    return m_bus->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_saver,
                                 QDBusConnection::ExportScriptableSlots);
}

void TestVideoOutputPlugin::stopService()
{
    if (!m_bus)
        return;
    m_bus->unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    m_bus->unregisterService(QString::fromLatin1(serviceName));
    m_bus.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-saver"));
    m_saver.active.clear();
    m_saver.inhibits = 0;
    m_saver.uninhibits = 0;
}

orvelo::ChannelReply TestVideoOutputPlugin::keepAwake(const QString &holder, bool awake)
{
    orvelo::ChannelReply answer{{}, QStringLiteral("no reply")};
    m_channels.send(QStringLiteral("orvelo/video_output"), QStringLiteral("KeepAwake"),
                    QVariantMap{{QStringLiteral("holder"), holder}, {QStringLiteral("awake"), awake}},
                    [&answer](const orvelo::ChannelReply &reply) { answer = reply; });
    return answer;
}

void TestVideoOutputPlugin::holdersShareOneInhibit()
{
    QVERIFY(startService());
    QVERIFY(keepAwake(QStringLiteral("a"), true).ok());
    QTRY_COMPARE(m_saver.active.size(), 1);
    QCOMPARE(m_saver.application, QCoreApplication::applicationName());

    // A second holder, and the first letting go, change nothing.
    QVERIFY(keepAwake(QStringLiteral("b"), true).ok());
    QVERIFY(keepAwake(QStringLiteral("a"), false).ok());
    QTest::qWait(200);
    QCOMPARE(m_saver.inhibits, 1);
    QCOMPARE(m_saver.active.size(), 1);

    // The last one lets go: released with the cookie it got.
    QVERIFY(keepAwake(QStringLiteral("b"), false).ok());
    QTRY_COMPARE(m_saver.uninhibits, 1);
    QVERIFY(m_saver.active.isEmpty());

    // And again.
    QVERIFY(keepAwake(QStringLiteral("a"), true).ok());
    QTRY_COMPARE(m_saver.active.size(), 1);
    QCOMPARE(m_saver.inhibits, 2);
    QVERIFY(keepAwake(QStringLiteral("a"), false).ok());
    QTRY_VERIFY(m_saver.active.isEmpty());
}

void TestVideoOutputPlugin::quickChangesEndReleased()
{
    QVERIFY(startService());
    // Awake and asleep again before the screen saver answered the first call.
    QVERIFY(keepAwake(QStringLiteral("a"), true).ok());
    QVERIFY(keepAwake(QStringLiteral("a"), false).ok());
    QVERIFY(keepAwake(QStringLiteral("a"), true).ok());
    QVERIFY(keepAwake(QStringLiteral("a"), false).ok());
    // Whether the first call went out depends on an earlier answer still
    // on its way (calls are never stacked); either way every inhibit is
    // matched by a release and nothing stays held once the calls settle.
    QTRY_COMPARE(m_saver.uninhibits, m_saver.inhibits);
    QTest::qWait(300);
    QTRY_COMPARE(m_saver.uninhibits, m_saver.inhibits);
    QVERIFY(m_saver.active.isEmpty());
}

void TestVideoOutputPlugin::withoutScreenSaverCallsStillSucceed()
{
    QVERIFY(keepAwake(QStringLiteral("a"), true).ok());
    QTest::qWait(200);
    QVERIFY(keepAwake(QStringLiteral("a"), false).ok());
    // A screen saver that appears later is used from then on.
    QVERIFY(startService());
    QVERIFY(keepAwake(QStringLiteral("a"), true).ok());
    QTRY_COMPARE(m_saver.active.size(), 1);
    QVERIFY(keepAwake(QStringLiteral("a"), false).ok());
    QTRY_VERIFY(m_saver.active.isEmpty());
}

void TestVideoOutputPlugin::missingHolderIsAnError()
{
    QVERIFY(!keepAwake(QString(), true).ok());
}

ORVELO_TEST_GUILESS_MAIN(TestVideoOutputPlugin)
#include "test_video_output_plugin.moc"
