#pragma once

#include "core/net/connection_types.h"

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Api;
class Prefs;
class QTimer;

// Decides which of the server's known addresses the client uses: the direct
// home address when the device is on the household's network, else the
// outside one. It watches the device's addresses, reacts to the server's
// route hints and to network failures, and moves the session's Api to a
// better address in place. What the server taught it about its addresses
// lives in the preference store ("connection.*").
class ConnectionManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Connection::ConnectionRoute route READ route NOTIFY changed)
    Q_PROPERTY(Connection::ConnectionMode mode READ mode NOTIFY changed)
    Q_PROPERTY(bool directAtHome READ directAtHome NOTIFY changed)
    Q_PROPERTY(bool onHomeNetwork READ onHomeNetwork NOTIFY changed)
    Q_PROPERTY(QStringList deviceAddresses READ deviceAddresses NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    // Null while unknown.
    Q_PROPERTY(QVariant lastChosen READ lastChosenValue NOTIFY changed)
    Q_PROPERTY(QVariant lastReason READ lastReasonValue NOTIFY changed)
    Q_PROPERTY(QVariant latencyMs READ latencyMsValue NOTIFY changed)

public:
    // The device's interface addresses; none when they cannot be listed.
    using AddressLister = std::function<std::optional<QList<QHostAddress>>()>;
    // The server's saved addresses, asked for at the moment they are needed.
    using KnownAddresses = std::function<QStringList()>;

    static inline const QString serverIdKey = QStringLiteral("connection.serverId");
    static inline const QString internalUrlsKey = QStringLiteral("connection.internalUrls");
    static inline const QString networksKey = QStringLiteral("connection.networks");
    static inline const QString directAtHomeKey = QStringLiteral("connection.directAtHome");
    static inline const QString modeKey = QStringLiteral("connection.mode");

    static QStringList defaultNetworks();
    // All addresses of all network interfaces.
    static std::optional<QList<QHostAddress>> systemAddresses();

    // Lists the device's addresses with systemAddresses().
    explicit ConnectionManager(Prefs *prefs, QObject *parent = nullptr);
    ConnectionManager(Prefs *prefs, AddressLister addressLister, QObject *parent = nullptr);
    ~ConnectionManager() override;

    // Replaces how the device's addresses are listed (none: the system's).
    void setAddressLister(AddressLister addressLister);

    // Time-outs and the poll interval; tests shorten them.
    std::chrono::milliseconds homeProbeTimeout() const { return m_homeProbeTimeout; }
    void setHomeProbeTimeout(std::chrono::milliseconds timeout) { m_homeProbeTimeout = timeout; }
    std::chrono::milliseconds otherProbeTimeout() const { return m_otherProbeTimeout; }
    void setOtherProbeTimeout(std::chrono::milliseconds timeout) { m_otherProbeTimeout = timeout; }
    std::chrono::milliseconds pollInterval() const { return m_pollInterval; }
    void setPollInterval(std::chrono::milliseconds interval);

    // The session's Api while a server is attached.
    std::shared_ptr<Api> api() const { return m_api; }
    void setApi(std::shared_ptr<Api> api);

    // Stored preferences.
    ConnectionMode mode() const;
    bool directAtHome() const;
    QStringList internalUrls() const;
    QStringList networks() const;
    std::optional<QString> serverId() const;

    // Whether the current base URL is a home address (false without an Api).
    bool isHomeAddress() const;
    ConnectionRoute route() const;

    QStringList deviceAddresses() const { return m_deviceAddresses; }
    bool onHomeNetwork() const { return m_onHomeNetwork; }
    bool viaProxy() const { return m_viaProxy; }
    bool checking() const { return m_checking; }
    // The last decision: when the address was chosen, and why.
    std::optional<QDateTime> lastChosen() const { return m_lastChosen; }
    std::optional<ConnectionReason> lastReason() const { return m_lastReason; }
    void setLastChosen(std::optional<QDateTime> time, std::optional<ConnectionReason> reason);
    std::optional<qint64> latencyMs() const { return m_latencyMs; }
    // The last recorded address signature of the poll.
    QString addressSignature() const { return m_addressSignature; }

    // Stores what the server's configuration teaches; absent values stay as
    // they are: a non-empty server id (lower case), the internal URLs
    // (normalised; an empty list clears them), a non-empty list of networks,
    // directAtHome. Notifies.
    void learn(std::optional<QString> serverId, std::optional<QStringList> internalUrls = std::nullopt,
               std::optional<QStringList> networks = std::nullopt,
               std::optional<bool> directAtHome = std::nullopt);
    // Removes everything learned and the last decision; the mode stays.
    void forget();
    // Stores the mode, notifies and rechecks with only the learned internal
    // URLs and the current base URL.
    QCoro::Task<void> setMode(ConnectionMode mode);

    // Lists the device's addresses and answers whether one lies in a home
    // network.
    QCoro::Task<bool> checkDevice();
    // The address to use among the given ones and the learned internal URLs,
    // or none when none answers.
    QCoro::Task<std::optional<ConnectionPick>> pick(QStringList addresses);
    // Picks again among the known addresses and the current base URL and
    // moves the Api when another address wins. True when the base URL
    // changed. Does nothing while a check runs or within minGap of the
    // last one.
    QCoro::Task<bool> recheck(ConnectionReason reason, QStringList known = {},
                              std::chrono::milliseconds minGap = std::chrono::milliseconds(0));
    // The server's route hint from an answer's headers.
    void hint(bool home, bool proxy, KnownAddresses known);

    // Polls the device's addresses and rechecks when they change.
    void watch(KnownAddresses known);
    void stopWatching();
    bool watching() const { return m_pollTimer != nullptr; }

Q_SIGNALS:
    void changed();
    // A recheck moved the Api to this base URL.
    void urlChanged(const QString &baseUrl);

private:
    bool isHomeUrl(const QString &url) const;
    QCoro::Task<std::optional<ConnectionPick>> firstHome(QStringList candidates);
    QCoro::Task<std::optional<ConnectionPick>> probe(QString address, std::chrono::milliseconds timeout,
                                                     bool mustMatch);
    QCoro::Task<void> pollTick(KnownAddresses known);

    QVariant lastChosenValue() const;
    QVariant lastReasonValue() const;
    QVariant latencyMsValue() const;

    QPointer<Prefs> m_prefs;
    AddressLister m_addressLister;
    std::chrono::milliseconds m_homeProbeTimeout{1500};
    std::chrono::milliseconds m_otherProbeTimeout{6000};
    std::chrono::milliseconds m_pollInterval{10000};

    std::shared_ptr<Api> m_api;
    QStringList m_deviceAddresses;
    bool m_onHomeNetwork = false;
    bool m_viaProxy = false;
    std::optional<QDateTime> m_lastChosen;
    std::optional<ConnectionReason> m_lastReason;
    std::optional<qint64> m_latencyMs;
    bool m_checking = false;
    // Monotonic milliseconds of the last check's start; none before the first.
    std::optional<qint64> m_lastCheck;
    QTimer *m_pollTimer = nullptr;
    QString m_addressSignature;
};
