// The session token's store: the keyring plug-in against a real desktop
// keyring, and the application's side of it with its in-memory fall-back.
#include "test_program.h"
#include "core/session/channel_secure_store.h"
#include "core/session/engine_link.h"
#include "engine/message_channels.h"
#include "plugins/secure_storage_plugin.h"
#include "task_wait.h"

#include <QtTest>

namespace {

// An engine that only carries channels.
class ChannelsOnly : public orvelo::EngineContext
{
public:
    orvelo::MessageChannels channels;
    QQuickView *view() override { return nullptr; }
    void send(const QString &channel, const QString &method, const QVariant &arguments,
              orvelo::ChannelReplyHandler reply) override
    {
        channels.send(channel, method, arguments, std::move(reply));
    }
};

} // namespace

class TestSecureStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { setEngineContext(nullptr); }
    void keyringKeepsTheToken();
    void withoutAKeyringTheTokenLivesInMemoryOnly();
};

void TestSecureStorage::keyringKeepsTheToken()
{
    if (qEnvironmentVariableIsEmpty("ORVELO_KEYRING_BUS"))
        QSKIP("runs beside its own keyring (tests/integration/with_keyring.sh)");
    ChannelsOnly engine;
    orvelo::registerSecureStoragePlugin(engine.channels, QStringLiteral("orvelo-test"));
    setEngineContext(&engine);

    ChannelSecureStore store;
    QCOMPARE(fixtures::wait(store.read(QStringLiteral("device.token"))), std::nullopt);
    fixtures::wait(store.write(QStringLiteral("device.token"), QStringLiteral("tok-ü-1")));
    QVERIFY2(!store.inMemoryOnly(), "the keyring answered");

    // A second store (a later run) reads what the first one wrote.
    ChannelSecureStore later;
    QCOMPARE(fixtures::wait(later.read(QStringLiteral("device.token"))),
             std::optional<QString>(QStringLiteral("tok-ü-1")));
    fixtures::wait(later.remove(QStringLiteral("device.token")));
    QCOMPARE(fixtures::wait(store.read(QStringLiteral("device.token"))), std::nullopt);
    // Deleting what is not there is no failure.
    fixtures::wait(later.remove(QStringLiteral("device.token")));
    QVERIFY(!later.inMemoryOnly());
}

void TestSecureStorage::withoutAKeyringTheTokenLivesInMemoryOnly()
{
    ChannelsOnly engine; // no plug-in registered: every call fails
    setEngineContext(&engine);
    ChannelSecureStore store;
    fixtures::wait(store.write(QStringLiteral("device.token"), QStringLiteral("t")));
    QVERIFY(store.inMemoryOnly());
    QCOMPARE(fixtures::wait(store.read(QStringLiteral("device.token"))),
             std::optional<QString>(QStringLiteral("t")));

    ChannelSecureStore nextRun;
    QCOMPARE(fixtures::wait(nextRun.read(QStringLiteral("device.token"))), std::nullopt);
}

ORVELO_TEST_GUILESS_MAIN(TestSecureStorage)
#include "test_secure_storage.moc"
