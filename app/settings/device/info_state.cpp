/*
 * Gathers the facts about the app, server, route, device and account from the session, and opens
 * the changelog page. facts builds its rows anew on each call and adds the account row last.
 * Nothing is stored here, so the inherited changed signal is enough to bring the view up to date.
 */
#include "settings/device/info_state.h"

#include "core/net/api.h"
#include "core/net/connection_manager.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "settings/account_page.h"
#include "settings/device/connection_label.h"

namespace {

const QString factSeparator = QStringLiteral(" \u00B7 ");

// Awaiting here drops whatever openAccountPage yields, so act receives a plain Task<void>. The
// page is taken by value and so lives in the coroutine itself.
QCoro::Task<void> openChangelog(QObject *from, Navigator::Page page)
{
    co_await openAccountPage(from, std::move(page));
}

} // namespace

InfoState::InfoState(QObject *parent) : DevicePageState(parent) {}

QString InfoState::version() const
{
    return session() ? QStringLiteral("v") + session()->deviceProfile().version : QString();
}

bool InfoState::hasApi() const
{
    return session() && session()->api();
}

QString InfoState::withoutScheme(const QString &address)
{
    // Only a scheme at the very start is cut, 8 characters for https and 7 for http. The match is
    // case-sensitive, and other text comes back unchanged.
    for (const QString &scheme : {QStringLiteral("https://"), QStringLiteral("http://")}) {
        if (address.startsWith(scheme))
            return address.mid(scheme.size());
    }
    return address;
}

QVariantList InfoState::facts() const
{
    const Session *s = session();
    if (!s)
        return {};
    const L &l = L::of();
    const DeviceProfile &device = s->deviceProfile();
    // Every channel name other than "Test" is shown as production.
    const QString channel =
        s->channel() == QLatin1String("Test") ? l.text(QStringLiteral("setChannelTest"))
                                              : l.text(QStringLiteral("setChannelProduction"));
    QVariantList rows;
    // Version 1.2.0 with build 34 reads "1.2.0 (34)", then the separator and the channel.
    rows.append(fact("devAppVersion",
                     device.version + QStringLiteral(" (") + device.buildNumber + QStringLiteral(")") + factSeparator + channel));
    rows.append(fact("devServer", s->serverName() + factSeparator + (s->api() ? withoutScheme(s->api()->baseUrl()) : QString())));
    // The configuration's version once one is loaded, even an empty one.
    const QString serverVersion = s->config() ? s->config()->serverVersion
                                              : (s->server() ? s->server()->version : QString());
    rows.append(fact("devServerVersion", serverVersion));
    rows.append(fact("devConnectionFact", connectionLabel(l, s->connection()->route())));
    rows.append(fact("devDevice", device.name + factSeparator + device.platform));
    if (s->me())
        rows.append(fact("devSignedInAs", s->me()->username + factSeparator + s->me()->profile.name));
    return rows;
}

void InfoState::openWhatsNew(QObject *from)
{
    // When no view is given, this object serves as the starting point instead.
    act(openChangelog(from ? from : this, Navigator::Page::named(QStringLiteral("whatsNew"))));
}
