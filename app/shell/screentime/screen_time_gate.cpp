/*
 * Clears the application when a screen-time block begins or an administrator stops playback, and
 * raises the short warning before time runs out. The poller's changes arrive in statusChanged(),
 * which compares them with the remembered m_blocked to find the start and the end of a block. An
 * administrator's stop arrives in adminStopped(); its notice waits in m_adminNotice during a block
 * and is shown by the status change that lifts it.
 */
#include "shell/screentime/screen_time_gate.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/screen_time.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"

#include <QGuiApplication>
#include <utility>

// The gate stands at the window's root, above every stage and page: no scope reaches it.
ScreenTimeGateState::ScreenTimeGateState(QObject *parent) : QObject(parent), m_session(Session::instance())
{
    // Single shot: each warning is hidden once, when its time is over.
    m_warningTimer.setSingleShot(true);
    QObject::connect(&m_warningTimer, &QTimer::timeout, this, [this] {
        m_showWarning = false;
        Q_EMIT changed();
    });
    QObject::connect(&LTexts::instance(), &LTexts::languageChanged, this, &ScreenTimeGateState::changed);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::applicationStateChanged, this,
                         &ScreenTimeGateState::onApplicationStateChanged);
    if (!m_session)
        return;
    m_poller = m_session->screenTime();
    QObject::connect(m_poller, &ScreenTime::changed, this, &ScreenTimeGateState::statusChanged);
    QObject::connect(m_session, &Session::adminStopChanged, this, &ScreenTimeGateState::adminStopped);
    // A status that arrived before the gate stood counts as a change.
    if (m_poller->status())
        statusChanged();
}

ScreenTimeGateState::~ScreenTimeGateState() = default;

bool ScreenTimeGateState::warning() const
{
    // The flag alone is not enough: a block that begins, or a poller that no longer gives minutes,
    // hides the warning before the timer ends.
    return m_showWarning && !m_blocked && warnMinutes() > 0;
}

int ScreenTimeGateState::warnMinutes() const
{
    return m_poller ? m_poller->warnMinutes().value_or(0) : 0;
}

QString ScreenTimeGateState::warningText() const
{
    const int minutes = warnMinutes();
    const L &l = L::of();
    const QString other = l.text(QStringLiteral("watchTimeLeftOther"));
    return l.countText(minutes, other.arg(minutes), l.text(QStringLiteral("watchTimeLeftOne")), other);
}

QString ScreenTimeGateState::adminNoticeText(const std::optional<QString> &message)
{
    // An empty message is treated like a missing one, so the notice never shows a bare pair of
    // quotation marks.
    if (message && !message->isEmpty())
        return QStringLiteral("\u201C%1\u201D").arg(*message);
    return L::of().text(QStringLiteral("adminStoppedText"));
}

void ScreenTimeGateState::statusChanged()
{
    if (!m_poller)
        return;
    const bool blocked = m_poller->blocked();
    // Only the step from open to blocked clears. Repeated statuses during a block must not, or
    // they would close the PIN dialog in which extra time is being given.
    if (blocked && !m_blocked)
        clearApplication(true);
    m_blocked = blocked;
    // An administrator's notice that came during the block stood under the
    // block page: it shows once the block is lifted.
    if (!m_blocked && m_adminNotice)
        showAdminNotice();
    const auto &status = m_poller->status();
    // One warning per stopping time: after a warning for 20:00, further statuses with 20:00 stay
    // quiet, while extra time that moves the stop to 20:30 allows a new one.
    if (m_poller->warnMinutes() && status && status->stopsAt != m_lastWarnedStop) {
        m_lastWarnedStop = status->stopsAt;
        m_showWarning = true;
        m_warningTimer.start(warningFor);
    }
    Q_EMIT changed();
}

void ScreenTimeGateState::adminStopped()
{
    Navigator *navigator = Navigator::instance();
    if (!m_session || !m_session->adminStop() || !navigator || !navigator->view())
        return;
    // During a block the dialogs open are the block page's own: they stay,
    // and the notice waits under the block page.
    clearApplication(!m_blocked);
    // Stored even when it can show at once, because showAdminNotice() takes its text from here.
    m_adminNotice = adminNoticeText(m_session->adminStop()->message);
    if (!m_blocked)
        showAdminNotice();
}

void ScreenTimeGateState::showAdminNotice()
{
    // Taking the text out as it is read makes the notice show once, however many status changes
    // follow.
    const std::optional<QString> text = std::exchange(m_adminNotice, std::nullopt);
    if (!text)
        return;
    const L &l = L::of();
    launch(DialogService::instance()->notice(l.text(QStringLiteral("adminStoppedTitle")), *text,
                                             l.text(QStringLiteral("ok")), QStringLiteral("stop_circle")));
}

// Stops both players, closes the dialogs if asked to, and returns to the first page. Stopping the
// players is only started here, so the pages are cleared without waiting for it.
void ScreenTimeGateState::clearApplication(bool dialogs)
{
    if (!m_session)
        return;
    // Only a player that already exists is stopped; the same holds for the listening player below.
    if (MusicPlayer *music = m_session->musicIfMade())
        launch(music->stop());
    if (ListenPlayer *listen = m_session->listenIfMade())
        launch(listen->close());
    // A dialog of a closed page would stand over the block.
    if (DialogService *service = DialogService::instance(); service && dialogs)
        service->dismissAll();
    if (Navigator *navigator = Navigator::instance())
        navigator->popToFirst();
}

void ScreenTimeGateState::onApplicationStateChanged(Qt::ApplicationState state)
{
    // The status may have aged while the application was in the background, so it is fetched anew
    // on return; a change comes back through statusChanged().
    if (state == Qt::ApplicationActive && m_poller)
        launch(m_poller->refresh());
}
