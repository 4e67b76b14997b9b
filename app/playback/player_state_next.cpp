// The player's moments and end of play: the intro skip, the look-up of
// what comes next, its offer at the credits with a countdown, the end of
// the file, the still-watching question and the page's replacement by the
// page of the next item.
//
// One page plays one item. What comes next is the page's queue (items the
// opener gave, played in order from their start) or, with an empty queue,
// the item the server names. A minute before the credits the page looks it
// up once and asks for its playback information ahead of time, so that the
// next page starts without a round trip; at the credits the server's next
// item is offered (with a countdown when the server wants it played on);
// at the end of the file the queue's head, the offered item or the
// server's answer plays, or the page closes.
#include "playback/player_screen_state.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "l10n/l.h"
#include "playback/engine/mpv_engine.h"
#include "playback/engine/playback_session.h"
#include "playback/engine/playback_api.h"
#include "playback/engine/prepared_info.h"
#include "playback/party/party_client.h"

#include <QQuickItem>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The next item is looked up this long before the credits.
constexpr double lookAhead = 60;
// Without a credits segment the credits take a tenth of the title, at
// most this long.
constexpr double longestCredits = 25;
// The intro is skipped only while at least this much of it is left.
constexpr double introLeft = 1;
// The countdown before the offered item starts.
constexpr int countdownFrom = 10;
// Entries of the server's next items waiting in the shared map at most.
constexpr int preparedLimit = 4;

QString textOf(const char *name)
{
    return L::of().text(QString::fromLatin1(name));
}

} // namespace

// The look-up of the next item: started once per page, awaited by the
// offer at the credits and by the end of the file, possibly both.
struct PlayerScreenState::NextLookup
{
    bool done = false;
    std::optional<MediaCard> card;
    QList<std::shared_ptr<Completion>> waiters;

    void finish(std::optional<MediaCard> answer)
    {
        done = true;
        card = std::move(answer);
        const QList<std::shared_ptr<Completion>> waiting = std::exchange(waiters, {});
        for (const std::shared_ptr<Completion> &waiter : waiting)
            waiter->complete(QVariant());
    }
};

// --- moments --------------------------------------------------------------

double PlayerScreenState::creditsMoment(const std::optional<PlayableFile> &file, double duration)
{
    if (file) {
        if (const std::optional<Segment> credits = file->segment(u"credits"_s))
            return credits->start;
    }
    return duration - std::min(duration / 10, longestCredits);
}

void PlayerScreenState::checkMoments()
{
    if (closed() || !m_info || !m_file || m_starting)
        return;
    const double total = duration();
    if (total <= 0)
        return;
    const double p = currentPosition();
    // 1: the intro, once per page, without telling a watch party.
    if (const std::optional<Segment> intro = m_file->segment(u"intro"_s);
        intro && m_info->autoSkipIntro && !m_introSkipped && p >= intro->start && p <= intro->end - introLeft) {
        m_introSkipped = true;
        launch(seekTo(intro->end, true));
        return;
    }
    // 2 and 3: a minute before the credits, look ahead.
    const double credits = creditsMoment(m_file, total);
    if (p >= credits - lookAhead && !m_nextLookup)
        prepareNext();
    // 4: at the credits the server's next item is offered; a queue goes on
    // at the end of the file instead.
    if (p >= credits && !m_nextAsked && m_queue.isEmpty()) {
        m_nextAsked = true;
        launch(runOffer(standing(), m_nextLookup));
    }
}

void PlayerScreenState::prepareNext()
{
    if (closed() || m_nextLookup || !m_playback->requests())
        return;
    m_nextLookup = std::make_shared<NextLookup>();
    if (!m_queue.isEmpty()) {
        // The queue's head is known: only its playback information is
        // asked for.
        m_nextLookup->finish(std::nullopt);
        const QString head = m_queue.first();
        if (!prepared().contains(head)) {
            const std::shared_ptr<PreparedInfo> ahead = PreparedInfo::start(m_playback->requests()->info(head));
            prepared().insert(head, ahead);
            m_madePrepared.insert(head, ahead);
        }
        return;
    }
    launch(runLookup(standing(), m_playback->requests(), m_itemId, m_nextLookup));
}

QCoro::Task<void> PlayerScreenState::runLookup(Guard page, std::shared_ptr<PlaybackApi> pb, QString itemId,
                                               std::shared_ptr<NextLookup> lookup)
{
    // The look-up counts every failure as no next item.
    std::optional<MediaCard> card = co_await pb->next(itemId);
    lookup->finish(card);
    // A page that closed meanwhile leaves nothing behind for later.
    if (!page || !card || card->id.isEmpty())
        co_return;
    QHash<QString, std::shared_ptr<PreparedInfo>> &ahead = prepared();
    if (ahead.size() >= preparedLimit || ahead.contains(card->id))
        co_return;
    const std::shared_ptr<PreparedInfo> info = PreparedInfo::start(pb->info(card->id));
    ahead.insert(card->id, info);
    m_madePrepared.insert(card->id, info);
}

QCoro::Task<std::optional<MediaCard>> PlayerScreenState::nextOf(std::shared_ptr<NextLookup> lookup)
{
    if (!lookup->done) {
        const std::shared_ptr<Completion> waiter = Completion::make();
        lookup->waiters.append(waiter);
        co_await Completion::wait(waiter);
    }
    // A copy: QCoro moves from what co_return names, and the answer may be
    // asked for again.
    std::optional<MediaCard> card = lookup->card;
    co_return card;
}

QCoro::Task<void> PlayerScreenState::runOffer(Guard page, std::shared_ptr<NextLookup> lookup)
{
    const std::optional<MediaCard> card = co_await nextOf(lookup);
    // A seek back withdrew the question meanwhile: it comes again at the
    // credits.
    if (!page || !card || !m_nextAsked || m_next)
        co_return;
    m_next = card;
    Q_EMIT overlayChanged();
    if (m_info && m_info->autoplayNext && !m_upNextDismissed)
        startCountdown();
}

// --- countdown --------------------------------------------------------------

void PlayerScreenState::startCountdown()
{
    if (closed())
        return;
    m_countdownTimer.stop();
    disconnect(&m_countdownTimer, &QTimer::timeout, this, nullptr);
    connect(&m_countdownTimer, &QTimer::timeout, this, &PlayerScreenState::countdownStep);
    m_countdown = countdownFrom;
    Q_EMIT overlayChanged();
    m_countdownTimer.start(timings.countdownTick);
}

void PlayerScreenState::countdownStep()
{
    if (closed() || !m_countdown) {
        m_countdownTimer.stop();
        return;
    }
    m_countdown = *m_countdown - 1;
    if (*m_countdown <= 0) {
        m_countdownTimer.stop();
        playNext(true);
        return;
    }
    Q_EMIT overlayChanged();
}

// --- end of play -------------------------------------------------------------

void PlayerScreenState::finished()
{
    // 1: once, and never for the end of a stream that is being replaced.
    if (closed() || m_stoppedSent || m_starting)
        return;
    // A guest of a party only its host controls waits for the host's state.
    if (partyTakesNext(QString(), false))
        return;
    // 2.
    m_stoppedSent = true;
    sendProgress(u"stopped"_s);
    // 3: the queue goes on, each item from its start.
    if (!m_queue.isEmpty()) {
        if (!partyTakesNext(m_queue.first(), false))
            replaceWith(m_queue.first(), 0);
        return;
    }
    // 4: the offered item plays, dismissed or not, whatever the server's
    // autoplay choice.
    if (m_next) {
        playNext(true);
        return;
    }
    // 5: asked for and nothing came, or the answer is still out.
    if (m_nextAsked) {
        closeAtEnd();
        return;
    }
    // 6.
    m_nextAsked = true;
    launch(runFinished(standing(), m_nextLookup));
}

QCoro::Task<void> PlayerScreenState::runFinished(Guard page, std::shared_ptr<NextLookup> lookup)
{
    std::optional<MediaCard> card;
    if (lookup) {
        card = co_await nextOf(lookup);
    } else {
        const std::shared_ptr<PlaybackApi> pb = m_playback->requests();
        const QString itemId = m_itemId;
        card = co_await pb->next(itemId);
    }
    if (!page)
        co_return;
    if (!card) {
        closeAtEnd();
        co_return;
    }
    m_next = card;
    Q_EMIT overlayChanged();
    playNext(true);
}

void PlayerScreenState::playNext(bool automatic)
{
    // 1.
    if (closed() || !m_next || m_replacing || m_askingStillWatching)
        return;
    m_countdownTimer.stop();
    if (m_countdown) {
        m_countdown.reset();
        Q_EMIT overlayChanged();
    }
    // 2: a watch party moves all its members on, without the question.
    if (partyTakesNext(m_next->id, !automatic))
        return;
    // 3.
    const int count = automatic ? m_autoPlays + 1 : 0;
    const int limit = m_info ? m_info->stillWatchingAfter : PlaybackInfo().stillWatchingAfter;
    // 4: after a few automatic continuations, somebody must say so.
    if (automatic && limit >= 1 && count >= limit) {
        m_askingStillWatching = true;
        launch(askStillWatching(standing(), *m_next));
        return;
    }
    // 5.
    replaceWith(m_next->id, count);
}

QCoro::Task<void> PlayerScreenState::askStillWatching(Guard page, MediaCard card)
{
    co_await quietly(engine()->pause());
    if (!page)
        co_return;
    QVariantMap args;
    args.insert(u"title"_s, textOf("playerStillWatchingTitle"));
    args.insert(u"text"_s, textOf("playerStillWatchingText"));
    args.insert(u"accept"_s, textOf("playerStillWatchingContinue"));
    args.insert(u"decline"_s, textOf("playerStillWatchingStop"));
    args.insert(u"acceptFirst"_s, true);
    const QString kind = QString::fromLatin1(DialogService::questionKind);
    const QVariant answer = co_await DialogService::instance()->open(kind, args);
    if (!page)
        co_return;
    m_askingStillWatching = false;
    // Only "Continue watching" goes on; "Stop" and any other close stop.
    if (answer.userType() == QMetaType::Bool && answer.toBool())
        replaceWith(card.id, 0);
    else
        closeAtEnd();
}

void PlayerScreenState::goNext()
{
    if (closed())
        return;
    if (!m_queue.isEmpty() && !m_next) {
        if (!partyTakesNext(m_queue.first(), true))
            replaceWith(m_queue.first(), 0);
        return;
    }
    playNext(false);
}

// --- replacing and closing ------------------------------------------------------

void PlayerScreenState::replaceWith(const QString &itemId, int autoPlays)
{
    if (closed() || m_replacing || itemId.isEmpty())
        return;
    Navigator *navigator = Navigator::instance();
    // Only the page on top is replaced (a page made without the navigator
    // has nothing to replace).
    if (!m_page || !navigator || navigator->top() != m_page)
        return;
    // The rest of the queue travels on only when its head is the item.
    const QStringList rest = !m_queue.isEmpty() && m_queue.first() == itemId ? m_queue.mid(1) : QStringList();
    const QVariantMap properties{
        {u"itemId"_s, itemId},
        {u"fromStart"_s, true},
        {u"autoPlays"_s, autoPlays},
        {u"party"_s, m_partyClient ? m_partyClient->code() : QString()},
        {u"queue"_s, rest},
        {u"homeVideo"_s, false},
        {u"restoreFullscreen"_s, m_wasFullscreen},
    };
    m_replacing = true;
    m_replacedBy = itemId;
    // The page closes during the replacement: the window's full screen
    // stays as it is, for the next page to restore in the end.
    navigator->replacePage(u"player"_s, properties, this, QVariant(), false);
}

void PlayerScreenState::closeAtEnd()
{
    if (closed() || m_replacing)
        return;
    // A state made without a page (tests) has no page to close.
    Navigator *navigator = Navigator::instance();
    if (m_page && navigator && navigator->top() == m_page)
        navigator->maybePop();
}

void PlayerScreenState::dropPrepared()
{
    QHash<QString, std::shared_ptr<PreparedInfo>> &ahead = prepared();
    for (auto it = m_madePrepared.cbegin(); it != m_madePrepared.cend(); ++it) {
        if (it.key() != m_replacedBy && ahead.value(it.key()) == it.value())
            ahead.remove(it.key());
    }
    m_madePrepared.clear();
}
