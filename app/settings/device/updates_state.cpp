/*
 * Shows the update settings and runs update checks, keeping the last answer and deriving the
 * result line and install label from it on each read. Automatic updates belong to the player
 * settings and the channel to the session, so both are read from there each time. Picking a
 * channel stores it and goes through the same check as a request by hand.
 */
#include "settings/device/updates_state.h"

#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "l10n/l.h"

namespace {

const QString productionChannel = QStringLiteral("Production");
const QString testChannel = QStringLiteral("Test");

// The check holds its own Updater.
QCoro::Task<UpdateCheck> checkWith(Session *session)
{
    // A local of the coroutine, so the updater lives in its frame until the awaited check has
    // ended.
    Updater updater(session);
    co_return co_await updater.check();
}

} // namespace

UpdatesState::UpdatesState(QObject *parent) : DevicePageState(parent)
{
    // The result texts are looked up on each read but notify through resultChanged, so a general
    // change has to be passed on for them to be read again.
    connect(this, &DevicePageState::changed, this, &UpdatesState::resultChanged);
}

bool UpdatesState::autoUpdate() const
{
    return player() && player()->autoUpdate();
}

QString UpdatesState::channel() const
{
    return session() ? session()->channel() : productionChannel;
}

bool UpdatesState::locked() const
{
    const Session *s = session();
    return s && s->config() && s->config()->lockChannel;
}

QVariantList UpdatesState::channels() const
{
    return {QVariantMap{{QStringLiteral("value"), productionChannel}, {QStringLiteral("text"), text("setChannelProduction")}},
            QVariantMap{{QStringLiteral("value"), testChannel}, {QStringLiteral("text"), text("setChannelTest")}}};
}

QString UpdatesState::lineFor(const UpdateCheck &check)
{
    if (!check.latest)
        return text("devNoVersion");
    if (check.updateAvailable)
        return text("updateVersionAvailable").arg(*check.latest);
    if (check.isDowngrade)
        return text("updateVersionCurrent").arg(*check.latest);
    return text("devLatestVersion");
}

QString UpdatesState::resultLine() const
{
    return m_result ? lineFor(*m_result) : QString();
}

QString UpdatesState::installLabel() const
{
    // An answer with a newer or older build still gives no label unless it is installable, so
    // resultLine() can name a version while this stays empty.
    if (!m_result || !(m_result->updateAvailable || m_result->isDowngrade) || !m_result->installable())
        return QString();
    return text("devInstallVersion").arg(m_result->latest.value_or(QString()));
}

void UpdatesState::setAutoUpdate(bool on)
{
    if (player())
        player()->setAutoUpdate(on);
}

void UpdatesState::pickChannel(const QString &channel)
{
    Session *s = session();
    // The session is tested first because locked() is false without one and s->channel() needs it.
    // Picking the current channel starts no check.
    if (!s || locked() || (channel != productionChannel && channel != testChannel) || channel == s->channel())
        return;
    s->setChannel(channel);
    check();
}

void UpdatesState::check()
{
    launch(runCheck());
}

QCoro::Task<void> UpdatesState::runCheck()
{
    co_await loading<UpdateCheck>(
        checkWith(session()),
        [this](UpdateCheck answer) {
            m_result = std::move(answer);
            Q_EMIT resultChanged();
        },
        ErrorRule::Replaced);
}
