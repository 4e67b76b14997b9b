/*
 * Presents the connection manager's state as texts, icon and colour names, and passes the user's
 * requests on to it. The getters ask the manager on each call and keep no copy, so the changed
 * signal is all the view needs to refresh. The constructor starts a look at the device's
 * addresses, setMode passes on a preference, and recheck runs a new check under the busy flag.
 */
#include "settings/device/connection_state.h"

#include "core/net/api.h"
#include "core/net/connection_manager.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "settings/device/connection_label.h"

#include <QLocale>

ConnectionState::ConnectionState(QObject *parent) : DevicePageState(parent)
{
    // The check's result is not used: the getters read the manager itself, so its end only has to
    // announce changed.
    if (ConnectionManager *manager = connection())
        loadBeside<bool>(manager->checkDevice(), [this](bool) { Q_EMIT changed(); });
}

QString ConnectionState::routeLabel() const
{
    return connection() ? connectionLabel(L::of(), connection()->route()) : QString();
}

QString ConnectionState::routeLine() const
{
    const ConnectionManager *manager = connection();
    if (!manager)
        return QString();
    QString line;
    switch (manager->route()) {
    case ConnectionRoute::HomeDirect:
        line = text("devRouteHomeDirectLine");
        break;
    case ConnectionRoute::HomeProxy:
        line = text("devRouteHomeProxyLine");
        break;
    case ConnectionRoute::Away:
        line = text("devRouteAwayLine");
        break;
    }
    // The note follows the line of whichever route is in force, not just the home ones.
    if (!manager->directAtHome())
        line += u' ' + text("devDirectOff");
    return line;
}

QString ConnectionState::routeIcon() const
{
    // Without a manager the route counts as Away here and in routeColor, while routeLabel and
    // routeLine are empty.
    switch (connection() ? connection()->route() : ConnectionRoute::Away) {
    case ConnectionRoute::HomeDirect:
        return QStringLiteral("home");
    case ConnectionRoute::HomeProxy:
        return QStringLiteral("home_work");
    case ConnectionRoute::Away:
        break;
    }
    return QStringLiteral("public");
}

QString ConnectionState::routeColor() const
{
    switch (connection() ? connection()->route() : ConnectionRoute::Away) {
    case ConnectionRoute::HomeDirect:
        return QStringLiteral("ok");
    case ConnectionRoute::HomeProxy:
        return QStringLiteral("bulb");
    case ConnectionRoute::Away:
        break;
    }
    return QStringLiteral("muted");
}

QString ConnectionState::latency() const
{
    // Only a missing measurement gives the empty text; a measured 0 still shows as "0 ms".
    const auto ms = connection() ? connection()->latencyMs() : std::nullopt;
    return ms ? QString::number(*ms) + QStringLiteral(" ms") : QString();
}

QString ConnectionState::deviceText(const QStringList &addresses, bool onHomeNetwork)
{
    QStringList ipv4;
    for (const QString &address : addresses) {
        // IPv6 addresses contain colons and IPv4 ones do not, so this test keeps the IPv4
        // addresses.
        if (!address.contains(u':'))
            ipv4.append(address);
    }
    return ipv4.join(QStringLiteral(", ")) + QStringLiteral(" \u00B7 ")
           + (onHomeNetwork ? text("devInHomeNetwork") : text("devNotInHomeNetwork"));
}

QVariantList ConnectionState::facts() const
{
    const Session *s = session();
    const ConnectionManager *manager = connection();
    if (!s || !manager)
        return {};
    QVariantList rows;
    rows.append(fact("devServer", s->api() ? s->api()->baseUrl() : QString()));
    rows.append(fact("devThisDevice", deviceText(manager->deviceAddresses(), manager->onHomeNetwork())));
    if (s->config() && s->config()->publicUrl)
        rows.append(fact("devOutsideAddress", *s->config()->publicUrl));
    // The row joins a time and a reason, so it needs both.
    if (manager->lastChosen() && manager->lastReason()) {
        // The time is formatted by the interface language rather than the system's, and converted
        // to local time before the date is dropped.
        const QLocale locale(L::of().localeName());
        rows.append(fact("devLastChosen", locale.toString(manager->lastChosen()->toLocalTime().time(), QLocale::ShortFormat)
                                              + QStringLiteral(", ") + reasonLabel(L::of(), *manager->lastReason())));
    }
    return rows;
}

QString ConnectionState::mode() const
{
    return connection() ? connectionModeName(connection()->mode()) : QString();
}

QVariantList ConnectionState::modes() const
{
    // The view hands these values back to setMode, which ignores a name that
    // connectionModeFromName does not know.
    return {option(QStringLiteral("auto"), text("devModeAuto"), text("devModeAutoHint")),
            option(QStringLiteral("external"), text("devModeExternal"), text("devModeExternalHint")),
            option(QStringLiteral("internal"), text("devModeInternal"), text("devModeInternalHint"))};
}

void ConnectionState::setMode(const QString &name)
{
    if (const auto value = connectionModeFromName(name); value && connection())
        act(connection()->setMode(*value));
}

void ConnectionState::recheck()
{
    launch(runRecheck());
}

QCoro::Task<void> ConnectionState::runRecheck()
{
    ConnectionManager *manager = connection();
    // A second request during a running check ends here. Nothing is awaited between this test and
    // setBusy(true), so two calls cannot both get past it.
    if (!manager || busy())
        co_return;
    const Session *s = session();
    const QStringList known = s ? s->addresses() : QStringList();
    setBusy(true);
    const Guard page = standing();
    co_await acting<bool>(manager->recheck(ConnectionReason::Manual, known), {});
    // The page may be gone when the check ends, so it is reached through the guard and not through
    // this; a page that is gone needs no reset.
    if (auto *state = qobject_cast<ConnectionState *>(page.page()))
        state->setBusy(false);
}
