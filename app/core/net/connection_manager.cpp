/*
 * Chooses the server address in use: it gathers candidates, probes them and moves the session's
 * Api to the winner. A changed mode, a route hint or a poll tick that sees new device addresses
 * leads to recheck(), which lets one check run at a time and applies what pick() returns. pick()
 * asks checkDevice() whether the device is at home and orders the probes by that. Learned values
 * are read from Prefs on each use, so a stored change counts at the next decision. The manager can
 * be destroyed during a co_await, so members are used afterwards only once a QPointer shows it
 * still exists.
 */
#include "core/net/connection_manager.h"

#include "core/net/api.h"
#include "core/net/cidr.h"
#include "core/session/clock.h"
#include "core/nav/launch.h"
#include "core/session/prefs.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QTimer>
#include <algorithm>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Appends the addresses of from that list does not hold yet.
void appendNew(QStringList &list, const QStringList &from)
{
    for (const QString &address : from) {
        if (!list.contains(address))
            list.append(address);
    }
}

// The IPv4 address behind an IPv4-mapped IPv6 address; others unchanged.
QHostAddress unmapped(const QHostAddress &address)
{
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        if (isV4)
            return QHostAddress(v4);
    }
    return address;
}

} // namespace

QStringList ConnectionManager::defaultNetworks()
{
    return {QStringLiteral("10.0.0.0/8"),     QStringLiteral("172.16.0.0/12"),
            QStringLiteral("192.168.0.0/16"), QStringLiteral("169.254.0.0/16"),
            QStringLiteral("100.64.0.0/10"),  QStringLiteral("fc00::/7"),
            QStringLiteral("fe80::/10")};
}

std::optional<QList<QHostAddress>> ConnectionManager::systemAddresses()
{
    return QNetworkInterface::allAddresses();
}

ConnectionManager::ConnectionManager(Prefs *prefs, QObject *parent)
    : ConnectionManager(prefs, systemAddresses, parent)
{
}

// An empty lister is replaced by the system's, here and in setAddressLister(), because
// checkDevice() and pollTick() call m_addressLister without testing it, and calling an empty
// std::function throws.
ConnectionManager::ConnectionManager(Prefs *prefs, AddressLister addressLister, QObject *parent)
    : QObject(parent), m_prefs(prefs),
      m_addressLister(addressLister ? std::move(addressLister) : AddressLister(systemAddresses))
{
}

ConnectionManager::~ConnectionManager() = default;

void ConnectionManager::setAddressLister(AddressLister addressLister)
{
    m_addressLister = addressLister ? std::move(addressLister) : AddressLister(systemAddresses);
}

void ConnectionManager::setPollInterval(std::chrono::milliseconds interval)
{
    m_pollInterval = interval;
    // watch() gives the stored interval to a new timer; one that already runs has to be told here.
    if (m_pollTimer)
        m_pollTimer->setInterval(interval);
}

void ConnectionManager::setApi(std::shared_ptr<Api> api)
{
    if (m_api == api)
        return;
    m_api = std::move(api);
    Q_EMIT changed();
}

void ConnectionManager::setLastChosen(std::optional<QDateTime> time, std::optional<ConnectionReason> reason)
{
    if (m_lastChosen == time && m_lastReason == reason)
        return;
    m_lastChosen = std::move(time);
    m_lastReason = reason;
    Q_EMIT changed();
}

ConnectionMode ConnectionManager::mode() const
{
    const auto name = m_prefs ? m_prefs->string(modeKey) : std::nullopt;
    // A missing store, a missing key and an unknown name all end as Auto.
    return name ? connectionModeFromName(*name).value_or(ConnectionMode::Auto) : ConnectionMode::Auto;
}

bool ConnectionManager::directAtHome() const
{
    return (m_prefs ? m_prefs->boolean(directAtHomeKey) : std::nullopt).value_or(true);
}

QStringList ConnectionManager::internalUrls() const
{
    return (m_prefs ? m_prefs->stringList(internalUrlsKey) : std::nullopt).value_or(QStringList());
}

QStringList ConnectionManager::networks() const
{
    // The defaults stand in only while no list is stored; learn() ignores an empty list and so
    // does not switch them off.
    return (m_prefs ? m_prefs->stringList(networksKey) : std::nullopt).value_or(defaultNetworks());
}

std::optional<QString> ConnectionManager::serverId() const
{
    return m_prefs ? m_prefs->string(serverIdKey) : std::nullopt;
}

bool ConnectionManager::isHomeUrl(const QString &url) const
{
    // Learned URLs are compared as exact text, and learn() stores them normalised, so another
    // spelling of the same address does not match the list.
    return internalUrls().contains(url) || Api::isHomeAddress(url);
}

bool ConnectionManager::isHomeAddress() const
{
    return m_api && isHomeUrl(m_api->baseUrl());
}

ConnectionRoute ConnectionManager::route() const
{
    if (!m_api)
        return ConnectionRoute::Away;
    // The base URL is tested before the proxy flag, so HomeProxy needs both an outside base URL
    // and a hint.
    if (isHomeAddress())
        return ConnectionRoute::HomeDirect;
    return m_viaProxy ? ConnectionRoute::HomeProxy : ConnectionRoute::Away;
}

QVariant ConnectionManager::lastChosenValue() const
{
    return m_lastChosen ? QVariant(*m_lastChosen) : QVariant();
}

QVariant ConnectionManager::lastReasonValue() const
{
    return m_lastReason ? QVariant::fromValue(*m_lastReason) : QVariant();
}

QVariant ConnectionManager::latencyMsValue() const
{
    return m_latencyMs ? QVariant(*m_latencyMs) : QVariant();
}

void ConnectionManager::learn(std::optional<QString> serverId, std::optional<QStringList> internalUrls,
                              std::optional<QStringList> networks, std::optional<bool> directAtHome)
{
    if (!m_prefs)
        return;
    if (serverId && !serverId->isEmpty())
        m_prefs->setString(serverIdKey, serverId->toLower());
    if (internalUrls) {
        QStringList urls;
        // The order is kept because firstHome() prefers earlier entries. Addresses that normalise
        // to nothing and repeats are dropped.
        for (const QString &url : std::as_const(*internalUrls)) {
            const QString normalized = Api::normalizeAddress(url);
            if (!normalized.isEmpty() && !urls.contains(normalized))
                urls.append(normalized);
        }
        m_prefs->setStringList(internalUrlsKey, urls);
    }
    if (networks && !networks->isEmpty())
        m_prefs->setStringList(networksKey, *networks);
    if (directAtHome)
        m_prefs->setBoolean(directAtHomeKey, *directAtHome);
    Q_EMIT changed();
}

void ConnectionManager::forget()
{
    if (m_prefs) {
        m_prefs->remove(serverIdKey);
        m_prefs->remove(internalUrlsKey);
        m_prefs->remove(networksKey);
        m_prefs->remove(directAtHomeKey);
    }
    m_viaProxy = false;
    m_lastChosen.reset();
    m_lastReason.reset();
}

QCoro::Task<void> ConnectionManager::setMode(ConnectionMode mode)
{
    // Stored before the recheck, because pick() reads the mode back from the preferences. The
    // recheck's default gap of 0 lets it follow another check at once, though not while one is
    // still running.
    if (m_prefs)
        m_prefs->setString(modeKey, connectionModeName(mode));
    Q_EMIT changed();
    // Only the learned internal URLs and the current base URL take part.
    const QStringList noKnownAddresses;
    co_await recheck(ConnectionReason::Settings, noKnownAddresses);
}

QCoro::Task<bool> ConnectionManager::checkDevice()
{
    // A failed listing counts as no addresses, and so as not at home.
    const QList<QHostAddress> addresses = m_addressLister().value_or(QList<QHostAddress>());
    QList<Cidr> parsed;
    for (const QString &entry : networks()) {
        // Entries that do not parse are skipped, so one bad line does not disable the others.
        if (const auto cidr = Cidr::parse(entry))
            parsed.append(*cidr);
    }

    QStringList texts;
    bool home = false;
    for (const QHostAddress &address : addresses) {
        texts.append(address.toString());
        // Every machine has a loopback address, and most have a link-local
        // one (fe80::/10, 169.254.0.0/16) on some interface: neither says
        // anything about the network the device is on.
        const QHostAddress plain = unmapped(address);
        if (plain.isLoopback() || plain.isLinkLocal())
            continue;
        // The address goes in as listed, since contains() handles IPv4-mapped ones itself.
        home = home || std::any_of(parsed.cbegin(), parsed.cend(),
                                   [&](const Cidr &cidr) { return cidr.contains(address); });
    }
    m_deviceAddresses = texts;
    m_onHomeNetwork = home;
    co_return home;
}

QCoro::Task<std::optional<ConnectionPick>> ConnectionManager::pick(QStringList addresses)
{
    QPointer<ConnectionManager> self(this);

    // Learned internal URLs come first, then the given home addresses. The rest go to others, so
    // no address is in both lists.
    QStringList home;
    appendNew(home, internalUrls());
    for (const QString &address : std::as_const(addresses)) {
        if (Api::isHomeAddress(address) && !home.contains(address))
            home.append(address);
    }
    QStringList others;
    for (const QString &address : std::as_const(addresses)) {
        if (!home.contains(address) && !others.contains(address))
            others.append(address);
    }

    const bool atHome = co_await checkDevice();
    if (!self)
        co_return std::nullopt;

    // Read after the co_await, so a mode changed in the meantime already counts. In Auto mode with
    // directAtHome set, home addresses go first on a home network and are not tried at all
    // elsewhere. Internal drops the need to be on a home network, but still needs directAtHome.
    const ConnectionMode currentMode = mode();
    const bool homeFirst = directAtHome() && !home.isEmpty() && currentMode != ConnectionMode::External
                           && (atHome || currentMode == ConnectionMode::Internal);
    if (homeFirst) {
        auto found = co_await firstHome(home);
        if (!self || found)
            co_return found;
    }

    // Outside addresses are tried one after another, so the waits add up: with the default of 6000
    // ms, three silent ones can take 18 seconds. Their server id is not checked.
    for (const QString &address : std::as_const(others)) {
        auto found = co_await probe(address, m_otherProbeTimeout, false);
        if (!self || found)
            co_return found;
    }

    // Last resort when External mode or a cleared directAtHome put the outside addresses first and
    // none answered: a device at home still gets its home address.
    if (!homeFirst && atHome && !home.isEmpty())
        co_return co_await firstHome(home);
    co_return std::nullopt;
}

QCoro::Task<std::optional<ConnectionPick>> ConnectionManager::firstHome(QStringList candidates)
{
    // Every probe starts at once; the first answer in the candidates' order
    // wins, however late it came.
    std::vector<QCoro::Task<std::optional<ConnectionPick>>> probes;
    probes.reserve(candidates.size());
    for (const QString &candidate : std::as_const(candidates))
        probes.push_back(probe(candidate, m_homeProbeTimeout, true));

    std::optional<ConnectionPick> first;
    // Every probe is awaited, even after a winner is known, so the wait is that of the slowest
    // probe and not the sum. If A fails and B and C answer, B is returned.
    for (auto &running : probes) {
        auto found = co_await std::move(running);
        if (!first && found)
            first = std::move(found);
    }
    co_return first;
}

QCoro::Task<std::optional<ConnectionPick>> ConnectionManager::probe(QString address,
                                                                    std::chrono::milliseconds timeout,
                                                                    bool mustMatch)
{
    QPointer<ConnectionManager> self(this);
    QElapsedTimer stopwatch;
    stopwatch.start();
    std::optional<ServerInfo> info = co_await Api::probe(address, timeout);
    if (!self || !info)
        co_return std::nullopt;
    if (mustMatch) {
        const auto expected = serverId();
        if (expected && info->id != *expected)
            co_return std::nullopt;
    }
    m_latencyMs = stopwatch.elapsed();
    co_return ConnectionPick{std::move(*info), address};
}

QCoro::Task<bool> ConnectionManager::recheck(ConnectionReason reason, QStringList known,
                                             std::chrono::milliseconds minGap)
{
    if (!m_api || m_checking)
        co_return false;
    const qint64 now = Clock::instance().monotonicMs();
    // The gap counts from the start of the last check, whatever its reason or result. With a gap
    // of 60000 and a check started at 100000, calls are refused until 160000.
    if (m_lastCheck && now - *m_lastCheck < minGap.count())
        co_return false;

    m_checking = true;
    m_lastCheck = now;

    // Clears the flag however the check ends, unless the manager is gone.
    QPointer<ConnectionManager> self(this);
    struct CheckingGuard
    {
        // A reference is enough: self is declared before guard and therefore destroyed after it.
        QPointer<ConnectionManager> &manager;
        ~CheckingGuard()
        {
            if (manager)
                manager->m_checking = false;
        }
    } guard{self};

    // This copy keeps the Api alive across the co_await and is what m_api is compared with
    // afterwards.
    const std::shared_ptr<Api> api = m_api;
    QStringList candidates;
    appendNew(candidates, known);
    // The current base URL competes too, after the known addresses; when it wins, nothing moves.
    appendNew(candidates, {api->baseUrl()});

    const std::optional<ConnectionPick> picked = co_await pick(candidates);
    // A server change during the pick makes its answer meaningless.
    if (!self || !picked || m_api != api)
        co_return false;

    const bool moved = picked->url != api->baseUrl();
    if (moved) {
        api->setBase(picked->url);
        // The hint was about the old address and says nothing about the new one.
        m_viaProxy = false;
    }
    // Recorded also when the address stayed the same, since that is a decision too.
    m_lastChosen = Clock::instance().now();
    m_lastReason = reason;
    Q_EMIT changed();
    // A slot connected to changed() may have deleted the manager, so self is tested again.
    if (self && moved)
        Q_EMIT urlChanged(picked->url);
    co_return moved;
}

void ConnectionManager::hint(bool home, bool proxy, KnownAddresses known)
{
    const bool viaProxy = home && proxy && !isHomeAddress();
    if (viaProxy != m_viaProxy) {
        m_viaProxy = viaProxy;
        Q_EMIT changed();
    }
    // An unchanged flag does not end the call here: repeated hints may each ask for a check, and
    // the 60 second gap below limits them.
    if (!m_viaProxy)
        return;
    // In both cases pick() would try the outside addresses first.
    if (!directAtHome() || mode() == ConnectionMode::External)
        return;
    if (internalUrls().isEmpty())
        return;
    launch(recheck(ConnectionReason::Hint, known ? known() : QStringList(), 60s));
}

void ConnectionManager::watch(KnownAddresses known)
{
    stopWatching();
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(m_pollInterval);
    // known is captured by value, and pollTick() takes its own copy, so a tick that is waiting
    // survives the deletion of the timer and its lambda.
    connect(m_pollTimer, &QTimer::timeout, this, [this, known] { launch(pollTick(known)); });
    m_pollTimer->start();
}

void ConnectionManager::stopWatching()
{
    // A tick already under way goes on. m_addressSignature is kept, so after a new watch() the
    // first tick compares with the last one recorded.
    delete m_pollTimer;
    m_pollTimer = nullptr;
}

QCoro::Task<void> ConnectionManager::pollTick(KnownAddresses known)
{
    const auto listed = m_addressLister();
    // A failed listing is not a change: the old signature stays for the next tick.
    if (!listed)
        co_return;
    QStringList texts;
    for (const QHostAddress &address : *listed)
        texts.append(address.toString());
    // Sorted, so that the same addresses listed in another order give the same signature.
    texts.sort();
    const QString signature = texts.join(u',');

    // An empty signature leaves nothing to compare with, so the first tick only records.
    if (!m_addressSignature.isEmpty() && m_addressSignature != signature) {
        QPointer<ConnectionManager> self(this);
        // A named list: GCC 12 destroys a temporary made by "?:" inside a
        // co_await expression twice.
        const QStringList addresses = known ? known() : QStringList();
        co_await recheck(ConnectionReason::NetworkChanged, addresses);
        if (!self)
            co_return;
    }
    m_addressSignature = signature;
}
