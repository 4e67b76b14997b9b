/*
 * Gathers the steps the listening pages share: pushing a page, playing an episode, wording a
 * length and checking for an administrator. The page openers differ only in the page name they
 * hand to pushListenPage(), whose task they return.
 */
#include "listen/listen_routines.h"

#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/session/listen_player.h"
#include "core/session/session.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "library/open_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes its arguments by value, since the coroutine lives until the pushed page closes, long after
// the caller's own strings may be gone.
QCoro::Task<QVariant> pushListenPage(QString name, QString id, QString title, QVariantMap extra)
{
    co_return co_await Navigator::instance()->pushUnscoped(itemPage(name, id, title, std::move(extra)));
}

} // namespace

QCoro::Task<QVariant> openBook(const QObject *context, QString bookId, QString title, QVariantMap extra)
{
    Q_UNUSED(context);
    return pushListenPage(QStringLiteral("audiobook"), std::move(bookId), std::move(title), std::move(extra));
}

QCoro::Task<QVariant> openPodcast(const QObject *context, QString podcastId, QString title, QVariantMap extra)
{
    Q_UNUSED(context);
    return pushListenPage(QStringLiteral("podcast"), std::move(podcastId), std::move(title), std::move(extra));
}

QCoro::Task<void> playEpisode(const QObject *context, Episode episode)
{
    Session *session = sessionOf(context);
    if (!session)
        co_return;
    ListenPlayer *player = session->listen();
    // The item already in the player is toggled, not played anew, so it keeps the player's
    // position instead of falling back to the episode's saved one.
    if (player->item() && player->item()->id == episode.id) {
        co_await player->toggle();
        co_return;
    }
    const double start = episode.finished ? 0 : episode.position;
    co_await player->play(ListenItem::episode(episode), start);
}

QString hoursMinutes(const L &l, double seconds)
{
    // Held to the lengths an item can have: no number, or one past them,
    // never reads as billions of minutes.
    const double held = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, listenMaxSeconds);
    // Rounded before the split into hours, so 60 min never appears: 3569 seconds gives 59 min, and
    // 3570 gives 60 minutes, worded as 1 h 0 min.
    const qint64 minutes = qint64(std::floor(held / 60.0 + 0.5));
    if (minutes < 60)
        return l.text(QStringLiteral("listenMinutesShort")).arg(minutes);
    return l.text(QStringLiteral("listenHoursMinutes")).arg(QString::number(minutes / 60), QString::number(minutes % 60));
}

bool isAdmin(const Session *session)
{
    return session && isAdmin(session->me());
}

bool isAdmin(const std::optional<Me> &me)
{
    // No profile data means no rights, and a kids profile has none even on an administrator's
    // account.
    return me && me->isAdmin() && !me->profile.isKids;
}

void toast(const QString &text)
{
    MessageBar::instance().show(text);
}
