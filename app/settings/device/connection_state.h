#pragma once

#include "settings/device/device_page_state.h"

#include <QtQml/qqmlregistration.h>

// The connection page: how this device reaches the server now (the
// connection manager's facts), the connection preference and a new choice
// between home and away on request. The manager decides; the page shows
// its facts and calls it. `busy` is true while a check started here runs.
class ConnectionState : public DevicePageState
{
    Q_OBJECT
    QML_ELEMENT
    // The route's short text, its line (with the administrator's note when
    // direct connections at home are off), icon and palette colour name.
    Q_PROPERTY(QString routeLabel READ routeLabel NOTIFY changed)
    Q_PROPERTY(QString routeLine READ routeLine NOTIFY changed)
    Q_PROPERTY(QString routeIcon READ routeIcon NOTIFY changed)
    Q_PROPERTY(QString routeColor READ routeColor NOTIFY changed)
    // "42 ms"; empty while no latency is known.
    Q_PROPERTY(QString latency READ latency NOTIFY changed)
    // The fact rows in order, each {name, value}; the outside address and
    // the last choice only when known.
    Q_PROPERTY(QVariantList facts READ facts NOTIFY changed)
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QVariantList modes READ modes NOTIFY changed)

public:
    // Asks the manager to look at the device's addresses once.
    explicit ConnectionState(QObject *parent = nullptr);

    QString routeLabel() const;
    QString routeLine() const;
    QString routeIcon() const;
    QString routeColor() const;
    QString latency() const;
    QVariantList facts() const;
    QString mode() const;
    QVariantList modes() const;

    // Stores the preference; the manager then checks the route itself
    // (not awaited here).
    Q_INVOKABLE void setMode(const QString &name);
    // Checks home against away now, with the saved server addresses.
    Q_INVOKABLE void recheck();
    // The same, for a caller that awaits its end.
    QCoro::Task<void> runRecheck();

    // "This device": the IPv4 addresses, " · " and the network phrase.
    static QString deviceText(const QStringList &addresses, bool onHomeNetwork);
};
