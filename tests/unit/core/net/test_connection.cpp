// The connection manager and network prefixes: which address is chosen,
// when the manager looks again, and what it remembers. Probes are real
// HTTP requests to fake servers on the loopback interface.
//
// Home and away: every fake server listens on 127.0.0.1, which the manager
// calls a home address. The same server is reached as an outside address
// through its IPv4-mapped IPv6 form, "http://[::ffff:127.0.0.1]:<port>":
// still loopback, but an IPv6 host that no home rule matches. Whether the
// device is at home comes from the injected address lister.

#include "test_program.h"
#include "core/net/api.h"
#include "core/net/cidr.h"
#include "core/session/clock.h"
#include "core/net/connection_manager.h"
#include "core/session/prefs.h"
#include "fake_server.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QCoroTask>

#include <memory>
#include <stdexcept>

using namespace fixtures;
using namespace std::chrono_literals;

namespace {

// A fake server described as "id@delayMs" (answers /api/info with that id
// after the delay) or "-" (no server of this kind: /api/info is not found).
struct Server
{
    // Held by pointer so that a Server can be returned and moved while the running server object
    // stays where it is.
    std::unique_ptr<FakeServer> fake;
    QString home;    // http://127.0.0.1:<port>
    QString outside; // http://[::ffff:127.0.0.1]:<port>

    // Counts the probes that arrived. The tests use it to prove that a candidate was tried or left
    // alone, which the chosen address alone would not show.
    int asked() const { return fake->count(QStringLiteral("GET"), QStringLiteral("/api/info")); }
};

// Starts a server from its description: "srv@120" answers with id "srv" after 120 ms, "srv" alone
// answers without delay. With "-" the server listens but has no /api/info route.
Server startServer(const QString &description)
{
    Server server{std::make_unique<FakeServer>(), {}, {}};
    // QVERIFY leaves a function with a bare return, which does not fit one that returns a value,
    // so a failure here ends the program.
    if (!server.fake->listen())
        qFatal("fake server does not listen");
    if (description != u'-') {
        const QStringList parts = description.split(u'@');
        // The version has to be there: a probe takes an answer without one as no server at all.
        Reply reply = Reply::json(QJsonObject{{QStringLiteral("id"), parts.at(0)},
                                              {QStringLiteral("version"), QStringLiteral("1")}});
        // "never": the server does not answer while the test runs.
        if (parts.value(1) == u"never")
            reply.hold();
        else
            reply.delay(parts.value(1, QStringLiteral("0")).toInt());
        server.fake->route(QStringLiteral("GET"), QStringLiteral("/api/info"), reply);
    }
    // Both addresses lead to the same port and so to the same request count; only the form of the
    // host differs.
    server.home = QStringLiteral("http://127.0.0.1:%1").arg(server.fake->port());
    server.outside = QStringLiteral("http://[::ffff:127.0.0.1]:%1").arg(server.fake->port());
    return server;
}

// Turns texts into addresses in the given order, duplicates included, so the injected lister
// returns just what the test wrote.
QList<QHostAddress> hostAddresses(const QStringList &texts)
{
    QList<QHostAddress> addresses;
    for (const QString &text : texts)
        addresses.append(QHostAddress(text));
    return addresses;
}

// Whether the task fails with std::runtime_error. (QCoro::waitFor never
// returns when its task throws.)
QCoro::Task<bool> throwsRuntimeError(QCoro::Task<bool> task)
{
    // Awaits inside a coroutine, where the exception can be caught and turned into a result.
    // Exceptions of other types are not caught here.
    try {
        co_await std::move(task);
    } catch (const std::runtime_error &) {
        co_return true;
    }
    co_return false;
}

const QStringList atHome{QStringLiteral("127.0.0.1"), QStringLiteral("::1"), QStringLiteral("192.168.1.20"),
                         QStringLiteral("fe80::1c2d:3e4f")};
// Every machine has these; they say nothing about the network it is on.
const QStringList linkLocalOnly{QStringLiteral("127.0.0.1"), QStringLiteral("::1"),
                                QStringLiteral("fe80::1c2d:3e4f"), QStringLiteral("169.254.7.8")};

} // namespace

// Each test gets a new manager with its own settings file, a clock moved by hand and an injected
// address lister. The lister reads the m_device and m_listing members anew at each call, so a test
// can change the network, or break the listing, while the manager is running.
class TestConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cidr_data();
    void cidr();
    void storedNames();
    void checkDevice_data();
    void checkDevice();

    void pick_data();
    void pick();

    void recheckMovesBaseAndPublishesOnce();
    void recheckWithoutAnswerChangesNothing();
    void recheckMinimumGap();
    void recheckOverlapAndServerChange();
    void recheckFailureClearsChecking();
    void setModeRechecksWithoutSavedAddresses();
    void hint_data();
    void hint();
    void learnAndForget();
    void pollRechecksOncePerChange();

private:
    ConnectionManager &manager() { return *m_manager; }
    std::shared_ptr<Api> attach(const QString &base);

    // The manager holds plain pointers into the members above it. Declared last, it is also
    // destroyed first; cleanup() keeps to the same order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ConnectionManager> m_manager;
    // What the injected lister reports as the device's own addresses.
    QStringList m_device;
    // Makes the lister return nothing, which is different from an empty list: the listing itself
    // did not work.
    bool m_listingFails = false;
    // Makes the lister throw instead; it takes precedence over m_listingFails.
    bool m_listingThrows = false;
    // Counts the calls of the lister. The poll test reads it to know that further ticks have
    // passed.
    int m_listings = 0;
};

void TestConnection::initTestCase()
{
    // Loopback only, whatever proxy the environment names.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

// Runs before each data row, so nothing that one row learned or stored reaches the next.
void TestConnection::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_prefs = std::make_unique<Prefs>(m_dir->filePath(QStringLiteral("p.ini")));
    m_clock = std::make_unique<ManualClock>();
    // Installed before the manager exists, so that the manager's times and gaps come from the
    // manual clock from the start.
    Clock::install(m_clock.get());
    m_device = atHome;
    m_listingFails = false;
    m_listingThrows = false;
    m_listings = 0;
    // The count goes up before the flags are looked at, so listings that fail or throw are counted
    // as well.
    m_manager = std::make_unique<ConnectionManager>(m_prefs.get(), [this]() -> std::optional<QList<QHostAddress>> {
        ++m_listings;
        if (m_listingThrows)
            throw std::runtime_error("listing broke");
        if (m_listingFails)
            return std::nullopt;
        return hostAddresses(m_device);
    });
    // Long enough for any answer on a busy machine: a candidate past its
    // time-out is one that never answers.
    m_manager->setHomeProbeTimeout(10s);
    m_manager->setOtherProbeTimeout(10s);
    // A short interval, so that tests can wait for several ticks without taking long.
    m_manager->setPollInterval(25ms);
}

// The order matters. The manager goes first, since it uses both the settings and the clock. The
// clock is uninstalled before it is deleted, so no pointer to a dead clock stays behind. The
// directory goes last, after the settings whose file lies in it.
void TestConnection::cleanup()
{
    m_manager.reset();
    Clock::install(nullptr);
    m_clock.reset();
    m_prefs.reset();
    m_dir.reset();
}

// Creates a client and makes it the manager's current one. The manager keeps its own reference, so
// a test that needs only the address may drop the result. Calling this a second time switches the
// manager to another server.
std::shared_ptr<Api> TestConnection::attach(const QString &base)
{
    auto api = Api::create(base, std::nullopt);
    m_manager->setApi(api);
    return api;
}

// --- network prefixes and device ------------------------------------------

void TestConnection::cidr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<QString>("address");
    // Means something only for rows that parse; the others stop before the address is looked at.
    QTest::addColumn<bool>("contains");

    QTest::newRow("comment after the prefix") << "192.168.0.0/16 # home LAN" << true << "192.168.4.5" << true;
    QTest::newRow("slash inside the comment") << "10.0.0.0/8 # a/b" << true << "10.9.9.9" << true;
    QTest::newRow("spaces around the parts") << "  10.0.0.0 / 8  " << true << "10.200.1.1" << true;
    QTest::newRow("outside the prefix") << "172.16.0.0/12" << true << "172.32.0.1" << false;
    QTest::newRow("no slash: that address") << "10.1.2.3" << true << "10.1.2.3" << true;
    QTest::newRow("no slash: not the next") << "10.1.2.3" << true << "10.1.2.4" << false;
    QTest::newRow("leading zero is decimal") << "010.1.1.1/8" << true << "10.200.0.1" << true;
    QTest::newRow("leading zero is not octal") << "010.1.1.1/8" << true << "8.1.1.1" << false;
    // A prefix that ends inside a group: of the second group only the top two bits count, so 64 to
    // 127 match and 128 does not.
    QTest::newRow("odd prefix length") << "100.64.0.0/10" << true << "100.127.255.255" << true;
    QTest::newRow("odd prefix length, past it") << "100.64.0.0/10" << true << "100.128.0.0" << false;
    // A mapped address is compared as the IPv4 address it carries, since a system may list its
    // addresses in that form.
    QTest::newRow("IPv4-mapped inside IPv4 network") << "192.168.0.0/16" << true << "::ffff:192.168.1.20" << true;
    QTest::newRow("IPv4-mapped outside") << "192.168.0.0/16" << true << "::ffff:10.1.1.1" << false;
    QTest::newRow("link-local IPv6") << "fe80::/10" << true << "fe80::1c2d:3e4f" << true;
    // Ten bits reach into the third hexadecimal digit: fe80 up to febf share them, fec0 is the
    // first that does not.
    QTest::newRow("fe80::/10 upper end") << "fe80::/10" << true << "febf::1" << true;
    QTest::newRow("fe80::/10 past it") << "fe80::/10" << true << "fec0::1" << false;
    // The two families never match each other, apart from the mapped form above.
    QTest::newRow("IPv4 against IPv6 network") << "fc00::/7" << true << "10.0.0.1" << false;
    QTest::newRow("IPv6 against IPv4 network") << "10.0.0.0/8" << true << "fd00::1" << false;
    // With no bits to compare, any IPv4 address matches.
    QTest::newRow("zero prefix") << "0.0.0.0/0" << true << "203.0.113.9" << true;

    // From here on the text must be refused as a whole; a wrong part is not cut to a nearby value.
    QTest::newRow("group above 255") << "192.168.256.0/24" << false << "" << false;
    QTest::newRow("IPv4 prefix 33") << "10.0.0.0/33" << false << "" << false;
    QTest::newRow("IPv6 prefix 129") << "fe80::/129" << false << "" << false;
    QTest::newRow("negative prefix") << "10.0.0.0/-1" << false << "" << false;
    QTest::newRow("prefix not a number") << "10.0.0.0/eight" << false << "" << false;
    QTest::newRow("empty prefix") << "10.0.0.0/" << false << "" << false;
    QTest::newRow("two slashes") << "10.0.0.0/8/9" << false << "" << false;
    QTest::newRow("two groups") << "10.1" << false << "" << false;
    QTest::newRow("three groups") << "10.1.1/24" << false << "" << false;
    QTest::newRow("five groups") << "10.1.1.1.1" << false << "" << false;
    QTest::newRow("hexadecimal group") << "0x0a.0.0.0/8" << false << "" << false;
    QTest::newRow("signed group") << "+10.0.0.0/8" << false << "" << false;
    QTest::newRow("host name") << "router.lan/24" << false << "" << false;
    QTest::newRow("bad IPv6") << "fe80:::1/10" << false << "" << false;
    QTest::newRow("comment only") << "# nothing here" << false << "" << false;
    QTest::newRow("empty") << "" << false << "" << false;
}

void TestConnection::cidr()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QFETCH(QString, address);
    QFETCH(bool, contains);

    const auto cidr = Cidr::parse(text);
    QCOMPARE(cidr.has_value(), parses);
    // There is no network to ask, and dereferencing the empty optional would be undefined.
    if (!parses)
        return;
    const QHostAddress host(address);
    // Guards the table itself: a mistyped address would become a null one, and the rows that
    // expect "outside" would pass for the wrong reason.
    QVERIFY2(!host.isNull(), qPrintable(address));
    QCOMPARE(cidr->contains(host), contains);
}

namespace {

// Checks an enum's stored names in both directions. It goes through the values that Qt's
// meta-object lists, so a value added later is tested without a change here. The rule is the C++
// name with its first letter in lower case.
template<typename Enum>
void checkNames(QString (*toName)(Enum), std::optional<Enum> (*fromName)(QStringView))
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        const auto value = Enum(meta.value(i));
        QString expected = QString::fromLatin1(meta.key(i));
        // Only the first letter changes: HomeDirect becomes homeDirect.
        expected[0] = expected[0].toLower();
        QCOMPARE(toName(value), expected);
        QCOMPARE(fromName(expected), std::optional<Enum>(value));
        // The C++ spelling is not a stored name.
        QCOMPARE(fromName(QString::fromLatin1(meta.key(i))), std::nullopt);
    }
    // An empty setting is not a name either; the reader has to fall back by itself.
    QCOMPARE(fromName(u""), std::nullopt);
}

} // namespace

void TestConnection::storedNames()
{
    checkNames(connectionModeName, connectionModeFromName);
    checkNames(connectionRouteName, connectionRouteFromName);
    checkNames(connectionReasonName, connectionReasonFromName);
    // Two names spelled out in full. The loop derives what it expects from the enum and would
    // follow a renamed value, while settings already stored would no longer be understood.
    QCOMPARE(connectionRouteName(ConnectionRoute::HomeDirect), QStringLiteral("homeDirect"));
    QCOMPARE(connectionReasonName(ConnectionReason::NetworkChanged), QStringLiteral("networkChanged"));

    // What the manager reads back: absent and unknown mean auto.
    QCOMPARE(manager().mode(), ConnectionMode::Auto);
    m_prefs->setString(ConnectionManager::modeKey, QStringLiteral("external"));
    QCOMPARE(manager().mode(), ConnectionMode::External);
    // The capital letter makes it an unknown name, so the manager falls back to auto and does not
    // guess.
    m_prefs->setString(ConnectionManager::modeKey, QStringLiteral("Internal"));
    QCOMPARE(manager().mode(), ConnectionMode::Auto);
    // No client is attached, so the recheck that follows a change of mode has nothing to ask; the
    // setting is stored all the same.
    QCoro::waitFor(manager().setMode(ConnectionMode::Internal));
    QCOMPARE(m_prefs->string(ConnectionManager::modeKey), QStringLiteral("internal"));
}

void TestConnection::checkDevice_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QStringList>("networks"); // empty: the default networks
    QTest::addColumn<bool>("home");

    QTest::newRow("private IPv4") << QStringList{"127.0.0.1", "192.168.1.20"} << QStringList() << true;
    QTest::newRow("loopback and link-local only") << linkLocalOnly << QStringList() << false;
    // The mapped form is unwrapped before the rules are applied, so it counts as loopback and does
    // not pass as a foreign IPv6 address.
    QTest::newRow("IPv4-mapped loopback") << QStringList{"::ffff:127.0.0.1"} << QStringList() << false;
    QTest::newRow("IPv4-mapped link-local") << QStringList{"::ffff:169.254.1.1"} << QStringList() << false;
    QTest::newRow("IPv4-mapped private") << QStringList{"::ffff:10.1.2.3"} << QStringList() << true;
    QTest::newRow("unique-local IPv6") << QStringList{"::1", "fd12:3456::5"} << QStringList() << true;
    QTest::newRow("shared address space") << QStringList{"100.100.1.1"} << QStringList() << true;
    QTest::newRow("public only") << QStringList{"203.0.113.5", "2001:db8::5"} << QStringList() << false;
    // Once networks are learned, a private address that lies outside them no longer means home.
    QTest::newRow("learned networks replace the defaults")
        << QStringList{"192.168.1.20"} << QStringList{"203.0.113.0/24"} << false;
    // One bad entry does not void the list: the second one, with its comment cut off, still
    // matches.
    QTest::newRow("unparsable learned entries are skipped")
        << QStringList{"203.0.113.5"} << QStringList{"not a network", "203.0.113.0/24 # office"} << true;
    // Link-local addresses are left out before the networks are compared, so even a network that
    // contains them cannot make the device at home.
    QTest::newRow("link-local even when learned")
        << QStringList{"169.254.7.8"} << QStringList{"169.254.0.0/16"} << false;
}

void TestConnection::checkDevice()
{
    QFETCH(QStringList, device);
    QFETCH(QStringList, networks);
    QFETCH(bool, home);

    m_device = device;
    // An empty list is not stored, so rows with no networks are judged by the defaults.
    manager().learn(std::nullopt, std::nullopt, networks);
    // Created after learn(), which emits the same signal and would spoil the count below.
    QSignalSpy changed(m_manager.get(), &ConnectionManager::changed);

    QCOMPARE(QCoro::waitFor(manager().checkDevice()), home);
    QCOMPARE(manager().onHomeNetwork(), home);
    // The expected texts pass through QHostAddress too, so both sides have the same canonical
    // spelling.
    QStringList texts;
    for (const QHostAddress &address : hostAddresses(device))
        texts.append(address.toString());
    QCOMPARE(manager().deviceAddresses(), texts);
    // A check of the device updates what the manager knows without notifying anyone.
    QCOMPARE(changed.count(), 0);

    // A listing that fails counts as no addresses.
    m_listingFails = true;
    // The earlier result must not survive a failed listing, not even for a device that was at home
    // a moment ago.
    QCOMPARE(QCoro::waitFor(manager().checkDevice()), false);
    QVERIFY(manager().deviceAddresses().isEmpty());
}

// --- pick -----------------------------------------------------------------

void TestConnection::pick_data()
{
    // Two home candidates (127.0.0.1) and one outside candidate, given in
    // the order outside, home0, home1; the stored server id is "srv".
    // "srv@120" answers after 120 ms, "srv@never" not at all.
    QTest::addColumn<QString>("mode");           // stored name, empty for none
    // When false, being at home gives the home addresses no precedence; they serve only as a last
    // resort.
    QTest::addColumn<bool>("directAtHome");
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QString>("learned");        // server learned as internal URL, or empty
    QTest::addColumn<QString>("home0");
    QTest::addColumn<QString>("home1");
    QTest::addColumn<QString>("outside");
    QTest::addColumn<QString>("expected");       // home0, home1, outside or empty
    QTest::addColumn<bool>("homeAsked");
    QTest::addColumn<bool>("outsideAsked");

    // Order decides, not speed: home0 needs 120 ms and home1 only 10, yet home0 wins because it
    // comes first in the list.
    QTest::newRow("at home: slower first home candidate wins")
        << "" << true << atHome << "" << "srv@120" << "srv@10" << "srv@0" << "home0" << true << false;
    // A home address may belong to another server on a foreign network, so an answer with a
    // different id is not accepted there.
    QTest::newRow("at home: other server id is skipped")
        << "auto" << true << atHome << "" << "other@0" << "srv@60" << "srv@0" << "home1" << true << false;
    QTest::newRow("at home: home candidate past its time-out")
        << "auto" << true << atHome << "" << "srv@never" << "srv@10" << "srv@0" << "home1" << true << false;
    // The id is compared for home addresses but not for the outside one: "other" is refused at
    // home0 and accepted outside.
    QTest::newRow("at home: no matching home id, outside taken whatever its id")
        << "auto" << true << atHome << "" << "other@0" << "-" << "other@0" << "outside" << true << true;
    // home1 is learned, so it moves ahead of home0 although it comes later in the list and answers
    // 80 ms later.
    QTest::newRow("learned internal URL before given home addresses")
        << "auto" << true << atHome << "home1" << "srv@0" << "srv@80" << "srv@0" << "home1" << true << false;
    QTest::newRow("unknown stored mode counts as auto")
        << "sideways" << true << atHome << "" << "srv@0" << "srv@0" << "srv@0" << "home0" << true << false;
    QTest::newRow("external at home: outside first")
        << "external" << true << atHome << "" << "srv@0" << "srv@0" << "srv@0" << "outside" << false << true;
    // The outside address has no server, so the home ones are tried after all, again in their
    // order: home0 wins despite its 30 ms.
    QTest::newRow("external at home: home as last resort")
        << "external" << true << atHome << "" << "srv@30" << "srv@0" << "-" << "home0" << true << true;
    QTest::newRow("not direct at home: outside first")
        << "auto" << false << atHome << "" << "srv@0" << "srv@0" << "srv@0" << "outside" << false << true;
    QTest::newRow("not direct at home: home as last resort")
        << "auto" << false << atHome << "" << "srv@0" << "srv@0" << "-" << "home0" << true << true;
    QTest::newRow("link-local only device is away")
        << "auto" << true << linkLocalOnly << "" << "srv@0" << "srv@0" << "srv@0" << "outside" << false << true;
    // Away from home the home addresses are not even asked, so no address is found.
    QTest::newRow("away: no last resort")
        << "auto" << true << linkLocalOnly << "" << "srv@0" << "srv@0" << "-" << "" << false << true;
    // Internal mode overrides what the device's addresses say.
    QTest::newRow("internal while away: home first")
        << "internal" << true << linkLocalOnly << "" << "srv@0" << "srv@0" << "srv@0" << "home0" << true << false;
    // With directAtHome off, internal mode does not bring the home addresses back, and the device
    // is away, so there is no last resort either.
    QTest::newRow("internal but not direct at home: outside only")
        << "internal" << false << linkLocalOnly << "" << "srv@0" << "srv@0" << "-" << "" << false << true;
}

void TestConnection::pick()
{
    QFETCH(QString, mode);
    QFETCH(bool, directAtHome);
    QFETCH(QStringList, device);
    QFETCH(QString, learned);
    QFETCH(QString, home0);
    QFETCH(QString, home1);
    QFETCH(QString, outside);
    QFETCH(QString, expected);
    QFETCH(bool, homeAsked);
    QFETCH(bool, outsideAsked);

    const Server h0 = startServer(home0);
    const Server h1 = startServer(home1);
    const Server out = startServer(outside);
    // Maps the names used in the table to real addresses. An empty name is not in it and yields an
    // empty string, which stands for "nothing picked".
    const QMap<QString, QString> urls{{"home0", h0.home}, {"home1", h1.home}, {"outside", out.outside}};

    m_device = device;
    // A candidate that never answers is passed over at its time-out; the
    // others answer well within these 3 s.
    if (home0.endsWith(u"@never"))
        m_manager->setHomeProbeTimeout(3s);
    if (!mode.isEmpty())
        m_prefs->setString(ConnectionManager::modeKey, mode);
    // Learned in capitals while the servers answer "srv": ids have to match whatever their letter
    // case.
    manager().learn(QStringLiteral("SRV"), learned.isEmpty() ? QStringList() : QStringList{urls[learned]},
                    std::nullopt, directAtHome);

    // The outside address is given first, so a home result shows that the manager sorted the
    // candidates itself.
    const auto picked = QCoro::waitFor(manager().pick({out.outside, h0.home, h1.home}));
    QCOMPARE(picked ? picked->url : QString(), urls.value(expected));
    if (picked)
        QVERIFY(picked->info.id.has_value());
    // The two home servers are counted together, because candidates may be asked side by side and
    // the table says only whether any home address was tried.
    QCOMPARE(h0.asked() + h1.asked() > 0, homeAsked);
    QCOMPARE(out.asked() > 0, outsideAsked);
}

// --- recheck --------------------------------------------------------------

void TestConnection::recheckMovesBaseAndPublishesOnce()
{
    const Server home = startServer(QStringLiteral("srv@0"));
    const Server out = startServer(QStringLiteral("srv@0"));
    const QStringList saved{out.outside, home.home};
    // Only the id is learned and no internal URL, which keeps the hint below from starting a
    // recheck.
    manager().learn(QStringLiteral("srv"));
    const auto api = attach(out.outside);

    // The server sees us at home through the proxy; nothing learned yet, so
    // no recheck of its own.
    manager().hint(true, true, [saved] { return saved; });
    // The base is still the outside address; it is the hint that turns the route from Away into
    // HomeProxy.
    QCOMPARE(manager().route(), ConnectionRoute::HomeProxy);
    QVERIFY(!manager().checking());

    // Both spies start after the hint, so they see only what the recheck publishes.
    QSignalSpy urls(m_manager.get(), &ConnectionManager::urlChanged);
    QSignalSpy changed(m_manager.get(), &ConnectionManager::changed);
    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Manual, saved)), true);
    QCOMPARE(api->baseUrl(), home.home);
    QCOMPARE(urls.count(), 1);
    QCOMPARE(urls.at(0).at(0).toString(), home.home);
    // The number of these notices is left open; only urlChanged has to come exactly once.
    QVERIFY(changed.count() >= 1);
    // The base is now a home address, so the proxy hint no longer holds and is cleared.
    QVERIFY(!manager().viaProxy());
    QCOMPARE(manager().route(), ConnectionRoute::HomeDirect);
    QCOMPARE(manager().lastChosen(), m_clock->now());
    QCOMPARE(manager().lastReason(), ConnectionReason::Manual);
    QVERIFY(manager().latencyMs().has_value());
    QVERIFY(!manager().checking());

    // The same answer again: the decision is renewed, nothing is published.
    m_clock->advance(60'000);
    // False means that the base did not move, not that the check failed: the time and the reason
    // are renewed. The minute added to the clock makes the renewal visible.
    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Failed, saved)), false);
    QCOMPARE(api->baseUrl(), home.home);
    QCOMPARE(urls.count(), 1);
    QCOMPARE(manager().lastChosen(), m_clock->now());
    QCOMPARE(manager().lastReason(), ConnectionReason::Failed);
}

void TestConnection::recheckWithoutAnswerChangesNothing()
{
    const Server home = startServer(QStringLiteral("-"));
    const Server out = startServer(QStringLiteral("-"));

    // Without an Api nothing is asked.
    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Manual, {home.home, out.outside})), false);
    // Without a client there is no base to move, so not even the given addresses are probed.
    QCOMPARE(home.asked() + out.asked(), 0);

    const auto api = attach(out.outside);
    const QDateTime start = m_clock->now();
    // Gives the manager an earlier decision, so that the checks below can tell "left alone" from
    // "never set".
    manager().setLastChosen(start, ConnectionReason::Start);
    // Puts the route on HomeProxy as one more thing that has to survive. No internal URL is
    // learned, so no recheck starts and the empty callback is not needed.
    manager().hint(true, true, {});
    // Moves on by a second; without it, a time wrongly renewed would equal the old one.
    m_clock->advance(1000);
    QSignalSpy urls(m_manager.get(), &ConnectionManager::urlChanged);
    QSignalSpy changed(m_manager.get(), &ConnectionManager::changed);

    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Failed, {home.home})), false);
    QVERIFY(home.asked() > 0);
    QVERIFY(out.asked() > 0); // the current base URL takes part
    QCOMPARE(api->baseUrl(), out.outside);
    // The proxy hint is cleared by a move and not by a check that found nothing.
    QCOMPARE(manager().route(), ConnectionRoute::HomeProxy);
    QCOMPARE(manager().lastChosen(), start);
    QCOMPARE(manager().lastReason(), ConnectionReason::Start);
    QCOMPARE(urls.count(), 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!manager().checking());
}

void TestConnection::recheckMinimumGap()
{
    const Server out = startServer(QStringLiteral("-"));
    attach(out.outside);
    // Puts the device away from home, so that each check asks the one outside address and `asked`
    // counts the checks.
    m_device = linkLocalOnly;

    // Two failures within five seconds: one check.
    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Failed, {}, 5s)), false);
    QCOMPARE(out.asked(), 1);
    // One millisecond short of the gap. The skipped recheck and one without a result both answer
    // false, so only the request count tells them apart.
    m_clock->advance(4999);
    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Failed, {}, 5s)), false);
    QCOMPARE(out.asked(), 1);

    // The gap runs from the start of the last check, whatever its outcome.
    m_clock->advance(1);
    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Failed, {}, 5s)), false);
    // 4999 + 1 ms is exactly five seconds, and that is enough. The first check found nothing and
    // still started the gap.
    QCOMPARE(out.asked(), 2);
    // No gap asked for: always checks.
    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Manual)), false);
    // The clock has not moved since the last check, so it is the missing gap argument that lets
    // this one through.
    QCOMPARE(out.asked(), 3);
}

void TestConnection::recheckOverlapAndServerChange()
{
    // The delay keeps the first check running while the second is started. A server that answered
    // at once might be done too early.
    const Server home = startServer(QStringLiteral("srv@150"));
    const Server out = startServer(QStringLiteral("srv@0"));
    const auto api = attach(out.outside);
    QSignalSpy urls(m_manager.get(), &ConnectionManager::urlChanged);

    // A recheck that arrives while one runs answers false at once.
    auto first = manager().recheck(ConnectionReason::Failed, {home.home});
    // The task starts running when it is called and not when it is awaited, so the flag is already
    // set here.
    QVERIFY(manager().checking());
    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Manual, {home.home})), false);
    QVERIFY(manager().checking());
    QCOMPARE(QCoro::waitFor(first), true);
    QVERIFY(!manager().checking());
    // One request in all: the overlapping recheck gave up without asking anything, and the first
    // one was not disturbed.
    QCOMPARE(home.asked(), 1);
    QCOMPARE(api->baseUrl(), home.home);
    QCOMPARE(urls.count(), 1);

    // The server is changed while a check runs: its answer is dropped.
    api->setBase(out.outside);
    auto late = manager().recheck(ConnectionReason::Manual, {home.home});
    // Switches the manager to another client while the probe of the old one is still on its way.
    const auto other = attach(QStringLiteral("http://[::ffff:127.0.0.1]:9"));
    // The probe would have found the home address, but its result belongs to the server that was
    // left behind.
    QCOMPARE(QCoro::waitFor(late), false);
    // Neither client moves: the old one keeps its base and the new one does not inherit a foreign
    // address.
    QCOMPARE(api->baseUrl(), out.outside);
    QCOMPARE(other->baseUrl(), QStringLiteral("http://[::ffff:127.0.0.1]:9"));
    QCOMPARE(urls.count(), 1);
    QVERIFY(!manager().checking());
}

void TestConnection::recheckFailureClearsChecking()
{
    const Server home = startServer(QStringLiteral("srv@0"));
    const auto api = attach(QStringLiteral("http://[::ffff:127.0.0.1]:9"));

    m_listingThrows = true;
    // The exception from the lister travels through the recheck to the code that awaits it.
    QVERIFY(QCoro::waitFor(throwsRuntimeError(manager().recheck(ConnectionReason::Manual, {home.home}))));
    // A flag left set would block the manager for good, because a recheck that finds another one
    // running answers false at once.
    QVERIFY(!manager().checking());

    m_listingThrows = false;
    // Proves the recovery: the same call now succeeds and moves the base.
    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Manual, {home.home})), true);
    QCOMPARE(api->baseUrl(), home.home);
}

void TestConnection::setModeRechecksWithoutSavedAddresses()
{
    // Connected to the internal URL at home; the saved addresses hold the
    // outside one.
    const Server home = startServer(QStringLiteral("srv@0"));
    const Server out = startServer(QStringLiteral("srv@0"));
    const QStringList saved{out.outside, home.home};
    manager().learn(QStringLiteral("srv"), QStringList{home.home});
    const auto api = attach(home.home);
    QSignalSpy urls(m_manager.get(), &ConnectionManager::urlChanged);

    // The mode's own recheck knows only the internal URLs and the current
    // base URL: it stays home.
    QCoro::waitFor(manager().setMode(ConnectionMode::External));
    QCOMPARE(m_prefs->string(ConnectionManager::modeKey), QStringLiteral("external"));
    QCOMPARE(manager().mode(), ConnectionMode::External);
    QCOMPARE(api->baseUrl(), home.home);
    // The reason shows that a recheck did take place, although the base stayed the same.
    QCOMPARE(manager().lastReason(), ConnectionReason::Settings);
    // The mode prefers outside addresses, but none was known to this recheck, so the outside
    // server was not asked.
    QCOMPARE(out.asked(), 0);
    QCOMPARE(urls.count(), 0);

    // The next recheck with the saved addresses goes outside.
    QCOMPARE(QCoro::waitFor(manager().recheck(ConnectionReason::Manual, saved)), true);
    QCOMPARE(api->baseUrl(), out.outside);
    // The route follows from the address in use: the device is still at home, yet the connection
    // goes outside.
    QCOMPARE(manager().route(), ConnectionRoute::Away);
}

// --- hint -----------------------------------------------------------------

void TestConnection::hint_data()
{
    QTest::addColumn<bool>("baseAtHome");   // the base URL is the home address
    QTest::addColumn<bool>("home");
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<bool>("directAtHome");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("learned");      // the home address is a learned internal URL
    QTest::addColumn<bool>("viaProxy");
    QTest::addColumn<bool>("rechecks");

    // The base is a home address already, so the proxy flag is not set even though the server
    // reports a proxy.
    QTest::newRow("already at a home address") << true << true << true << true << "auto" << true << false << false;
    QTest::newRow("home through the proxy") << false << true << true << true << "auto" << true << true << true;
    QTest::newRow("home without the proxy") << false << true << false << true << "auto" << true << false << false;
    QTest::newRow("proxy but not home") << false << false << true << true << "auto" << true << false << false;
    // The flag records what the server saw, whatever the settings; they decide only whether a
    // recheck follows.
    QTest::newRow("not direct at home") << false << true << true << false << "auto" << true << true << false;
    QTest::newRow("mode external") << false << true << true << true << "external" << true << true << false;
    QTest::newRow("mode internal") << false << true << true << true << "internal" << true << true << true;
    // The callback would offer the home address, but without a learned internal URL the hint does
    // not start a check.
    QTest::newRow("no internal URL learned") << false << true << true << true << "auto" << false << true << false;
}

void TestConnection::hint()
{
    QFETCH(bool, baseAtHome);
    QFETCH(bool, home);
    QFETCH(bool, proxy);
    QFETCH(bool, directAtHome);
    QFETCH(QString, mode);
    QFETCH(bool, learned);
    QFETCH(bool, viaProxy);
    QFETCH(bool, rechecks);

    const Server homeServer = startServer(QStringLiteral("srv@0"));
    const Server out = startServer(QStringLiteral("srv@0"));
    const QStringList saved{out.outside, homeServer.home};
    m_prefs->setString(ConnectionManager::modeKey, mode);
    manager().learn(QStringLiteral("srv"), learned ? QStringList{homeServer.home} : QStringList(), std::nullopt,
                    directAtHome);
    const auto api = attach(baseAtHome ? homeServer.home : out.outside);
    // Created after learn() and attach(), so it counts only what the hint itself emits.
    QSignalSpy changed(m_manager.get(), &ConnectionManager::changed);

    manager().hint(home, proxy, [saved] { return saved; });
    QCOMPARE(manager().viaProxy(), viaProxy);
    // The one notice is for the flag turning on. A started recheck cannot have finished yet, since
    // the event loop has not run since the hint.
    QCOMPARE(changed.count(), viaProxy ? 1 : 0);
    // A recheck starts at once, without being waited for.
    QCOMPARE(manager().checking(), rechecks);
    if (rechecks) {
        // Runs the event loop until the recheck is done; nobody holds its task, so the flag is the
        // only thing to wait for.
        QTRY_VERIFY(!manager().checking());
        QCOMPARE(api->baseUrl(), homeServer.home);
        QCOMPARE(manager().route(), ConnectionRoute::HomeDirect);
        QCOMPARE(manager().lastReason(), ConnectionReason::Hint);

        // Another hint within a minute: no second recheck.
        api->setBase(out.outside);
        // The manual clock has not moved, so this hint falls within the same minute. The flag is
        // set again, because the base was put back outside, but no check follows.
        manager().hint(home, proxy, [saved] { return saved; });
        QVERIFY(manager().viaProxy());
        QVERIFY(!manager().checking());
    } else {
        // Without a recheck a hint costs no request: neither server was asked.
        QCOMPARE(homeServer.asked() + out.asked(), 0);
        QCOMPARE(manager().route(), baseAtHome  ? ConnectionRoute::HomeDirect
                                    : viaProxy ? ConnectionRoute::HomeProxy
                                               : ConnectionRoute::Away);
    }
}

// --- what the manager remembers --------------------------------------------

void TestConnection::learnAndForget()
{
    const QString outside = QStringLiteral("http://[::ffff:127.0.0.1]:9");
    attach(outside);
    // The state of a manager that has learned nothing, which forget() has to restore further down.
    QCOMPARE(manager().serverId(), std::nullopt);
    QVERIFY(manager().internalUrls().isEmpty());
    QCOMPARE(manager().networks(), ConnectionManager::defaultNetworks());
    QVERIFY(manager().directAtHome());
    QCOMPARE(manager().route(), ConnectionRoute::Away);

    QSignalSpy changed(m_manager.get(), &ConnectionManager::changed);
    // Internal URLs are brought into the same form as typed addresses: spaces and trailing slashes
    // go, and the bare IP gets http and port 8080. The last one is the current base with a slash
    // added, so it has to be recognised as the same address.
    manager().learn(QStringLiteral("SRV-1"), QStringList{"192.168.1.10", " https://media.example/ ", outside + "/"},
                    QStringList{"10.0.0.0/8"}, false);
    // Four values change in one call, and one notice covers them.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager().serverId(), QStringLiteral("srv-1"));
    QCOMPARE(manager().internalUrls(),
             (QStringList{"http://192.168.1.10:8080", "https://media.example", outside}));
    QCOMPARE(manager().networks(), QStringList{"10.0.0.0/8"});
    QVERIFY(!manager().directAtHome());
    // A learned internal URL is home, whatever its host looks like.
    QVERIFY(manager().isHomeAddress());
    QCOMPARE(manager().route(), ConnectionRoute::HomeDirect);

    // Absent values stay; an empty id and an empty network list are not
    // stored; an empty internal list clears the list.
    manager().learn(QString(), QStringList(), QStringList());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(manager().serverId(), QStringLiteral("srv-1"));
    QVERIFY(manager().internalUrls().isEmpty());
    QCOMPARE(manager().networks(), QStringList{"10.0.0.0/8"});
    QVERIFY(!manager().directAtHome());
    // With the list cleared only the host is left to judge by, and no home rule matches an IPv6
    // host.
    QVERIFY(!manager().isHomeAddress());

    // forget: learned values and the last decision go, the mode stays,
    // nothing is notified.
    m_prefs->setString(ConnectionManager::modeKey, QStringLiteral("internal"));
    // Sets the proxy flag so that forget() has one to clear. The internal list is empty, so even
    // internal mode starts no recheck.
    manager().hint(true, true, {});
    QVERIFY(manager().viaProxy());
    manager().setLastChosen(m_clock->now(), ConnectionReason::Start);
    changed.clear();
    manager().forget();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(manager().serverId(), std::nullopt);
    // The key itself is removed and not just emptied, so nothing of the old server stays in the
    // settings.
    QVERIFY(!m_prefs->contains(ConnectionManager::internalUrlsKey));
    QCOMPARE(manager().networks(), ConnectionManager::defaultNetworks());
    QVERIFY(manager().directAtHome());
    QVERIFY(!manager().viaProxy());
    QCOMPARE(manager().lastChosen(), std::nullopt);
    QCOMPARE(manager().lastReason(), std::nullopt);
    QCOMPARE(manager().mode(), ConnectionMode::Internal);
}

// --- address poll ---------------------------------------------------------

void TestConnection::pollRechecksOncePerChange()
{
    const Server out = startServer(QStringLiteral("srv@0"));
    attach(out.outside);
    // Listed with the larger address first. The signature below is sorted, so a system that
    // reports the same addresses in another order causes no recheck.
    m_device = {QStringLiteral("192.168.1.20"), QStringLiteral("127.0.0.1")};
    // The addresses come through a callback, so a recheck started by a later tick can ask for the
    // list as it is then.
    manager().watch([&out] { return QStringList{out.outside}; });
    QVERIFY(manager().watching());

    // The first tick only records the signature.
    QTRY_COMPARE(manager().addressSignature(), QStringLiteral("127.0.0.1,192.168.1.20"));
    // Waits for at least three more listings and then checks that nothing was asked; steady
    // addresses must not cause a probe.
    int ticks = m_listings;
    QTRY_VERIFY(m_listings >= ticks + 3);
    QCOMPARE(out.asked(), 0);

    // A failed listing skips its tick.
    m_listingFails = true;
    ticks = m_listings;
    QTRY_VERIFY(m_listings >= ticks + 2);
    // The old signature stays. If it were emptied, the next good listing would look like a change
    // and start a recheck.
    QCOMPARE(manager().addressSignature(), QStringLiteral("127.0.0.1,192.168.1.20"));
    m_listingFails = false;

    // A change, then more ticks with the same addresses: one recheck.
    m_device = {QStringLiteral("192.168.1.21"), QStringLiteral("127.0.0.1")};
    // Waits for the decision to be recorded before counting, so the check caused by the new
    // address is finished by then.
    QTRY_VERIFY(manager().lastReason() == ConnectionReason::NetworkChanged);
    QTRY_COMPARE(manager().addressSignature(), QStringLiteral("127.0.0.1,192.168.1.21"));
    // Further ticks with the new address. Had the signature not been updated, each of them would
    // start another check and the count would pass 1.
    ticks = m_listings;
    QTRY_VERIFY(m_listings >= ticks + 3);
    QCOMPARE(out.asked(), 1);

    // Stopping keeps the signature.
    manager().stopWatching();
    QVERIFY(!manager().watching());
    QCOMPARE(manager().addressSignature(), QStringLiteral("127.0.0.1,192.168.1.21"));
}

// As in any source file that defines its Q_OBJECT class itself, the moc output is included below;
// without it the slots would not be found.
ORVELO_TEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
