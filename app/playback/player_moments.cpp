// The player's moments and end of play: the intro skip, the look-up of
// what comes next, its offer at the credits with a countdown, the end of
// the file, the still-watching question, the skip buttons, the up-next card
// and the chapters.
#include "playback/player_moments.h"

#include "core/nav/completion.h"
#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "playback/panels/chapter_picker_model.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_api.h"
#include "playback/engine/playback_session.h"
#include "playback/engine/prepared_info.h"
#include "playback/party/player_party.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"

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
// A skip button stays until this long before its segment ends.
constexpr double skipLead = 2;
// Credits that end closer than this to the end get no button.
constexpr double creditsTail = 5;
// Chapter Previous restarts the current chapter after this long in it.
constexpr double chapterRestartAfter = 3;
// A next item offered at the credits is withdrawn by a seek to more than
// this long before the end.
constexpr double keepsUpNext = 30;

QString textOf(const char *name)
{
    return L::of().text(QString::fromLatin1(name));
}

} // namespace

PlayerMoments::PlayerMoments(PlayerScreenState &page) : QObject(&page), m_page(page)
{
    m_countdownTimer.setInterval(std::chrono::seconds(1));
    connect(&page, &PlayerScreenState::overlayChanged, this, &PlayerMoments::changed);
}

void PlayerMoments::seeking(double target)
{
    if (!m_next || target >= m_page.duration() - keepsUpNext)
        return;
    m_countdownTimer.stop();
    m_countdown.reset();
    m_next.reset();
    m_nextAsked = false;
    Q_EMIT m_page.changed();
}

bool PlayerMoments::hasNext() const
{
    return m_next.has_value() || !m_page.m_queue.isEmpty();
}

void PlayerMoments::close()
{
    m_countdownTimer.stop();
    QHash<QString, std::shared_ptr<PreparedInfo>> &ahead = PlayerScreenState::prepared();
    for (auto it = m_madePrepared.cbegin(); it != m_madePrepared.cend(); ++it) {
        if (it.key() != m_page.m_replacedBy && ahead.value(it.key()) == it.value())
            ahead.remove(it.key());
    }
    m_madePrepared.clear();
}

// The look-up of the next item: started once per page, awaited by the
// offer at the credits and by the end of the file, possibly both.
struct PlayerMoments::NextLookup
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

double PlayerMoments::creditsMoment(const std::optional<PlayableFile> &file, double duration)
{
    if (file) {
        if (const std::optional<Segment> credits = file->segment(u"credits"_s))
            return credits->start;
    }
    return duration - std::min(duration / 10, longestCredits);
}

void PlayerMoments::checkMoments()
{
    if (m_page.closed() || !m_page.m_info || !m_page.m_file || m_page.m_starting)
        return;
    const double total = m_page.duration();
    if (total <= 0)
        return;
    const double p = m_page.currentPosition();
    // 1: the intro, once per page, without telling a watch party.
    if (const std::optional<Segment> intro = m_page.m_file->segment(u"intro"_s); intro && m_page.m_info->autoSkipIntro
        && !m_introSkipped && p >= intro->start && p <= intro->end - introLeft) {
        m_introSkipped = true;
        launch(m_page.m_transport->seekTo(intro->end, true));
        return;
    }
    // 2 and 3: a minute before the credits, look ahead.
    const double credits = creditsMoment(m_page.m_file, total);
    if (p >= credits - lookAhead && !m_nextLookup)
        prepareNext();
    // 4: at the credits the server's next item is offered; a queue goes on
    // at the end of the file instead.
    if (p >= credits && !m_nextAsked && m_page.m_queue.isEmpty()) {
        m_nextAsked = true;
        launch(runOffer(m_page.standing(), m_nextLookup));
    }
}

void PlayerMoments::prepareNext()
{
    if (m_page.closed() || m_nextLookup || !m_page.m_playback->requests())
        return;
    m_nextLookup = std::make_shared<NextLookup>();
    if (!m_page.m_queue.isEmpty()) {
        // The queue's head is known: only its playback information is
        // asked for.
        m_nextLookup->finish(std::nullopt);
        const QString head = m_page.m_queue.first();
        if (!PlayerScreenState::prepared().contains(head)) {
            const std::shared_ptr<PreparedInfo> ahead =
                PreparedInfo::start(m_page.m_playback->requests()->info(head));
            PlayerScreenState::prepared().insert(head, ahead);
            m_madePrepared.insert(head, ahead);
        }
        return;
    }
    launch(runLookup(m_page.standing(), m_page.m_playback->requests(), m_page.m_itemId, m_nextLookup));
}

QCoro::Task<void> PlayerMoments::runLookup(Guard page, std::shared_ptr<PlaybackApi> pb, QString itemId,
                                           std::shared_ptr<NextLookup> lookup)
{
    // The look-up counts every failure as no next item.
    std::optional<MediaCard> card = co_await pb->next(itemId);
    lookup->finish(card);
    // A page that closed meanwhile leaves nothing behind for later.
    if (!page || !card || card->id.isEmpty())
        co_return;
    QHash<QString, std::shared_ptr<PreparedInfo>> &ahead = PlayerScreenState::prepared();
    if (ahead.size() >= preparedLimit || ahead.contains(card->id))
        co_return;
    const std::shared_ptr<PreparedInfo> info = PreparedInfo::start(pb->info(card->id));
    ahead.insert(card->id, info);
    m_madePrepared.insert(card->id, info);
}

QCoro::Task<std::optional<MediaCard>> PlayerMoments::nextOf(std::shared_ptr<NextLookup> lookup)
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

QCoro::Task<void> PlayerMoments::runOffer(Guard page, std::shared_ptr<NextLookup> lookup)
{
    const std::optional<MediaCard> card = co_await nextOf(lookup);
    // A seek back withdrew the question meanwhile: it comes again at the
    // credits.
    if (!page || !card || !m_nextAsked || m_next)
        co_return;
    m_next = card;
    Q_EMIT m_page.overlayChanged();
    if (m_page.m_info && m_page.m_info->autoplayNext && !m_upNextDismissed)
        startCountdown();
}

// --- countdown --------------------------------------------------------------

void PlayerMoments::startCountdown()
{
    if (m_page.closed())
        return;
    m_countdownTimer.stop();
    disconnect(&m_countdownTimer, &QTimer::timeout, this, nullptr);
    connect(&m_countdownTimer, &QTimer::timeout, this, &PlayerMoments::countdownStep);
    m_countdown = countdownFrom;
    Q_EMIT m_page.overlayChanged();
    m_countdownTimer.start(PlayerScreenState::timings.countdownTick);
}

void PlayerMoments::countdownStep()
{
    if (m_page.closed() || !m_countdown) {
        m_countdownTimer.stop();
        return;
    }
    m_countdown = *m_countdown - 1;
    if (*m_countdown <= 0) {
        m_countdownTimer.stop();
        playNext(true);
        return;
    }
    Q_EMIT m_page.overlayChanged();
}

// --- end of play -------------------------------------------------------------

void PlayerMoments::finished()
{
    // 1: once, and never for the end of a stream that is being replaced.
    if (m_page.closed() || m_page.m_stoppedSent || m_page.m_starting)
        return;
    // A guest of a party only its host controls waits for the host's state.
    if (m_page.m_watchParty->takesNext(QString(), false))
        return;
    // 2.
    m_page.m_stoppedSent = true;
    m_page.sendProgress(u"stopped"_s);
    // 3: the queue goes on, each item from its start.
    if (!m_page.m_queue.isEmpty()) {
        if (!m_page.m_watchParty->takesNext(m_page.m_queue.first(), false))
            m_page.replaceWith(m_page.m_queue.first(), 0);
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
    launch(runFinished(m_page.standing(), m_nextLookup));
}

QCoro::Task<void> PlayerMoments::runFinished(Guard page, std::shared_ptr<NextLookup> lookup)
{
    std::optional<MediaCard> card;
    if (lookup) {
        card = co_await nextOf(lookup);
    } else {
        const std::shared_ptr<PlaybackApi> pb = m_page.m_playback->requests();
        const QString itemId = m_page.m_itemId;
        card = co_await pb->next(itemId);
    }
    if (!page)
        co_return;
    if (!card) {
        closeAtEnd();
        co_return;
    }
    m_next = card;
    Q_EMIT m_page.overlayChanged();
    playNext(true);
}

void PlayerMoments::playNext(bool automatic)
{
    // 1.
    if (m_page.closed() || !m_next || m_page.m_replacing || m_askingStillWatching)
        return;
    m_countdownTimer.stop();
    if (m_countdown) {
        m_countdown.reset();
        Q_EMIT m_page.overlayChanged();
    }
    // 2: a watch party moves all its members on, without the question.
    if (m_page.m_watchParty->takesNext(m_next->id, !automatic))
        return;
    // 3.
    const int count = automatic ? m_page.m_autoPlays + 1 : 0;
    const int limit = m_page.m_info ? m_page.m_info->stillWatchingAfter : PlaybackInfo().stillWatchingAfter;
    // 4: after a few automatic continuations, somebody must say so.
    if (automatic && limit >= 1 && count >= limit) {
        m_askingStillWatching = true;
        launch(askStillWatching(m_page.standing(), *m_next));
        return;
    }
    // 5.
    m_page.replaceWith(m_next->id, count);
}

QCoro::Task<void> PlayerMoments::askStillWatching(Guard page, MediaCard card)
{
    co_await PlayerScreenState::quietly(m_page.engine()->pause());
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
        m_page.replaceWith(card.id, 0);
    else
        closeAtEnd();
}

void PlayerMoments::goNext()
{
    if (m_page.closed())
        return;
    if (!m_page.m_queue.isEmpty() && !m_next) {
        if (!m_page.m_watchParty->takesNext(m_page.m_queue.first(), true))
            m_page.replaceWith(m_page.m_queue.first(), 0);
        return;
    }
    playNext(false);
}

// --- closing ---------------------------------------------------------------------

void PlayerMoments::closeAtEnd()
{
    if (m_page.closed() || m_page.m_replacing)
        return;
    // A state made without a page (tests) has no page to close.
    Navigator *navigator = Navigator::instance();
    if (m_page.m_page && navigator && navigator->top() == m_page.m_page)
        navigator->maybePop();
}

// --- the overlay's moments ---------------------------------------------------

bool PlayerMoments::skipShown(const std::optional<Segment> &segment, double position)
{
    return segment && position >= segment->start && position < segment->end - skipLead;
}

bool PlayerMoments::creditsSkipShown(const std::optional<Segment> &credits, double position, double duration,
                                     bool nextOffered)
{
    return !nextOffered && skipShown(credits, position) && credits->end < duration - creditsTail;
}

QString PlayerMoments::upNextTitleOf(const MediaCard &card)
{
    QStringList code;
    if (card.season)
        code << u"S"_s + QString::number(*card.season);
    if (card.episode)
        code << u"E"_s + QString::number(*card.episode);
    QStringList parts;
    if (!code.isEmpty())
        parts << code.join(u' ');
    if (!card.title.isEmpty())
        parts << card.title;
    return parts.join(u" \u00B7 "_s);
}

bool PlayerMoments::hasChapters() const
{
    return m_page.m_timeline && !m_page.m_timeline->chapters.isEmpty();
}

bool PlayerMoments::skipIntroShown() const
{
    return m_page.m_file && !m_page.m_starting
           && skipShown(m_page.m_file->segment(u"intro"_s), m_page.currentPosition());
}

bool PlayerMoments::skipCreditsShown() const
{
    return m_page.m_file
           && creditsSkipShown(m_page.m_file->segment(u"credits"_s), m_page.currentPosition(), m_page.duration(),
                               m_next.has_value());
}

QString PlayerMoments::skipLabel() const
{
    if (skipIntroShown())
        return textOf("playerSkipIntro");
    return skipCreditsShown() ? textOf("playerSkipCredits") : QString();
}

QString PlayerMoments::nextLabel() const
{
    return !m_page.m_queue.isEmpty() && !m_next ? textOf("playerNextClip") : textOf("playerNext");
}

QString PlayerMoments::upNextImage() const
{
    if (!m_next)
        return QString();
    return m_next->still.value_or(m_next->backdrop.value_or(QString()));
}

QString PlayerMoments::upNextLabel() const
{
    if (!m_countdown)
        return textOf("playerUpNext");
    return textOf("playerNextIn").arg(*m_countdown);
}

QString PlayerMoments::upNextTitle() const
{
    return m_next ? upNextTitleOf(*m_next) : QString();
}

void PlayerMoments::skipSegment()
{
    if (!m_page.m_file)
        return;
    const std::optional<Segment> segment =
        m_page.m_file->segment(skipIntroShown() ? u"intro"_s : u"credits"_s);
    if (segment && (skipIntroShown() || skipCreditsShown()))
        m_page.m_transport->seek(segment->end);
}

void PlayerMoments::dismissUpNext()
{
    m_countdownTimer.stop();
    m_countdown.reset();
    m_upNextDismissed = true;
    Q_EMIT m_page.overlayChanged();
    Q_EMIT m_page.focusRequested(u"player"_s);
}

void PlayerMoments::setNext(std::optional<MediaCard> card, std::optional<int> countdown)
{
    m_next = std::move(card);
    m_countdown = countdown;
    Q_EMIT m_page.overlayChanged();
}

// --- chapters ------------------------------------------------------------------

int PlayerMoments::chapterIndexAt(const QList<Chapter> &chapters, double position)
{
    int index = 0;
    for (int i = 0; i < chapters.size(); ++i) {
        if (chapters[i].start <= position)
            index = i;
    }
    return index;
}

std::optional<double> PlayerMoments::chapterTarget(const QList<Chapter> &chapters, double position, int direction)
{
    if (chapters.isEmpty())
        return std::nullopt;
    int index = chapterIndexAt(chapters, position);
    if (direction < 0) {
        if (position - chapters[index].start <= chapterRestartAfter)
            --index;
    } else {
        ++index;
    }
    if (index < 0 || index >= chapters.size())
        return std::nullopt;
    return chapters[index].start;
}

void PlayerMoments::chapterJump(int direction)
{
    if (!m_page.m_timeline)
        return;
    const std::optional<double> target =
        chapterTarget(m_page.m_timeline->chapters, m_page.currentPosition(), direction);
    if (target)
        m_page.m_transport->seek(*target);
}

QString PlayerMoments::chapterName(const QList<Chapter> &chapters, int index)
{
    if (index < 0 || index >= chapters.size())
        return QString();
    if (chapters[index].title)
        return *chapters[index].title;
    return LTexts::instance().text("playerChapterNumber").arg(index + 1);
}

QString PlayerMoments::chapterLabelAt(const std::optional<Timeline> &timeline, double seconds)
{
    if (!timeline || timeline->chapters.isEmpty() || timeline->chapters.first().start > seconds)
        return QString();
    return chapterName(timeline->chapters, chapterIndexAt(timeline->chapters, seconds));
}

void PlayerMoments::pickChapter()
{
    launch(chapterPicker());
}

QCoro::Task<void> PlayerMoments::chapterPicker()
{
    return runChapterPicker(m_page.standing());
}

QCoro::Task<void> PlayerMoments::runChapterPicker(Guard page)
{
    if (!page || !m_page.m_timeline || m_page.m_timeline->chapters.isEmpty())
        co_return;
    // The controls stay while the list is open.
    m_page.m_hideTimer.stop();
    auto *model = new ChapterPickerModel(m_page.m_timeline->chapters, m_page.currentPosition(), m_page.m_transport->trickplaySheets());
    const QString kind = QString::fromLatin1(ChapterPickerModel::kind);
    const QVariantMap args{{QStringLiteral("title"), LTexts::instance().text(QStringLiteral("playerChapters"))}};
    const QVariant answer = co_await DialogService::instance()->open(kind, args, model);
    if (!page)
        co_return;
    if (answer.isValid()) {
        const double start = answer.toDouble();
        co_await m_page.m_transport->seekTo(start);
        if (!page)
            co_return;
    }
    m_page.bumpControls();
}
