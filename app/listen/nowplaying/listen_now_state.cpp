/*
 * Stands between the listening player and the views that show and control it. Texts, flags and
 * times are worked out from the player at each read, and both of the player's signals are passed
 * on as changed(), so a view reads again whenever either is raised. The chapter rows are the
 * exception: syncChapters() pushes the list and the current place into them. Commands go to the
 * player through act() and are dropped when there is none. The speed and sleep choices wait on a
 * sheet, so they check the page and the player again before they set anything.
 */
#include "listen/nowplaying/listen_now_state.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/session/clock.h"
#include "core/session/listen_player.h"
#include "core/session/session.h"
#include "kit/clock_text.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"
#include "listen/listen_routines.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The sheets list these in this order and the chosen place is read back as an index, so place 4
// among the speeds is 1.5. The sleep sheet has an entry for Off in front, which shifts its places
// by one.
const QList<double> ListenNowState::speeds{0.75, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0};
const QList<int> ListenNowState::sleepMinutes{5, 10, 15, 30, 45, 60};

ListenNowState::ListenNowState(QObject *parent) : PageState(parent), m_chapters(new ChapterRows(this))
{
    // Chapter rows hold translated text for untitled chapters, so a new language is passed on to
    // them.
    connect(&LTexts::instance(), &LTexts::languageChanged, m_chapters, &ChapterRows::retranslate);
    if (Session *s = session())
        setPlayer(s->listen());
}

void ListenNowState::setPlayer(ListenPlayer *player)
{
    // The handles are kept so that exactly the connections made here are undone; otherwise a
    // replaced player would still drive this page.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_player = player;
    if (player) {
        m_connections << connect(player, &ListenPlayer::changed, this, &ListenNowState::changed);
        m_connections << connect(player, &ListenPlayer::positionChanged, this, &ListenNowState::changed);
        m_connections << connect(player, &ListenPlayer::changed, this, &ListenNowState::syncChapters);
        m_connections << connect(player, &ListenPlayer::positionChanged, this, &ListenNowState::syncChapters);
    }
    // The signals tell only of later changes, so the state of the new player, or of none, is taken
    // over here.
    syncChapters();
    Q_EMIT changed();
}

void ListenNowState::syncChapters()
{
    // The list goes in before the current row, which is a place in that list. Without chapters to
    // show, the rows are emptied and the current place is -1.
    m_chapters->setChapters(hasChapters() ? m_player->item()->chapters : QList<BookChapter>());
    m_chapters->setCurrent(hasChapters() ? chapter() : -1);
}

bool ListenNowState::hasItem() const
{
    return m_player && m_player->hasItem();
}

bool ListenNowState::barShown() const
{
    // A player that has yielded keeps its item, yet the bar is hidden.
    return hasItem() && !m_player->yielded();
}

bool ListenNowState::playing() const
{
    return m_player && m_player->playing();
}

bool ListenNowState::buffering() const
{
    return hasItem() && m_player->buffering();
}

QString ListenNowState::title() const
{
    return hasItem() ? m_player->item()->title : QString();
}

QString ListenNowState::subtitle() const
{
    return hasItem() ? m_player->item()->subtitle.value_or(QString()) : QString();
}

QVariant ListenNowState::poster() const
{
    return hasItem() ? optionalToVariant(m_player->item()->poster) : QVariant();
}

bool ListenNowState::isBook() const
{
    return hasItem() && m_player->item()->isBook;
}

bool ListenNowState::hasPodcast() const
{
    // An item that is not a book counts only when it names its podcast, as the podcast's page is
    // opened by that id.
    return hasItem() && !m_player->item()->isBook && m_player->item()->podcastId;
}

bool ListenNowState::hasChapters() const
{
    // Chapters count from two on. An item with a single one gets no chapter rows, no chapter line
    // and no end-of-chapter entry in the sleep sheet.
    return hasItem() && m_player->item()->chapters.size() >= 2;
}

int ListenNowState::chapter() const
{
    return m_player ? m_player->chapter() : -1;
}

QString ListenNowState::chapterTitle(const L &l, const QList<BookChapter> &chapters, int index)
{
    if (index < 0 || index >= chapters.size())
        return QString();
    const QString title = chapters.at(index).title;
    // An untitled chapter goes by its place counting from 1, so index 0 is chapter 1.
    return title.isEmpty() ? l.text(u"listenChapterNumber"_s).arg(index + 1) : title;
}

QString ListenNowState::chapterLine() const
{
    if (!hasChapters() || chapter() < 0)
        return QString();
    return chapterTitle(L::of(), m_player->item()->chapters, chapter());
}

QString ListenNowState::barLine() const
{
    const QString line = chapterLine();
    // The chapter comes first; the subtitle stands in when there is no chapter line.
    return line.isEmpty() ? subtitle() : line;
}

double ListenNowState::position() const
{
    return m_player ? m_player->position() : 0;
}

double ListenNowState::duration() const
{
    return m_player ? m_player->duration() : 0;
}

double ListenNowState::progress() const
{
    const double length = duration();
    // An unknown length of 0 gives 0 instead of a division by zero. 30 of 120 seconds is 0.25, and
    // a position past the end is held at 1.
    return length > 0 ? std::clamp(position() / length, 0.0, 1.0) : 0;
}

QString ListenNowState::clock(double seconds)
{
    return clockText(seconds);
}

QString ListenNowState::hoursMinutesText(double seconds)
{
    return hoursMinutes(L::of(), seconds);
}

QString ListenNowState::positionText() const
{
    return clock(position());
}

QString ListenNowState::remainingText() const
{
    // At 100 of 250 seconds this shows the clock text of 150 behind a minus sign. A position past
    // the duration counts as 0 left.
    return u"-"_s + clock(std::max(0.0, duration() - position()));
}

QString ListenNowState::speedEntry(double speed)
{
    return ListenPlayer::decimalText(speed) + u"×"_s;
}

QString ListenNowState::speedLabel() const
{
    return speedEntry(m_player ? m_player->speed() : 1.0);
}

bool ListenNowState::sleepSet() const
{
    return m_player && (m_player->sleepAt() || m_player->sleepChapter());
}

QString ListenNowState::sleepLabelOf(const L &l, const std::optional<QDateTime> &sleepAt, bool chapterSleep,
                                     const QDateTime &now)
{
    // A set time wins over the end of a chapter. The label counts down: five minutes ahead is 300
    // seconds, and a time already passed shows as 0.
    if (sleepAt)
        return clockText(double(std::max<qint64>(0, now.secsTo(*sleepAt))));
    if (chapterSleep)
        return l.text(u"listenEndOfChapter"_s);
    return l.text(u"listenSleepTimer"_s);
}

QString ListenNowState::sleepLabel() const
{
    if (!m_player)
        return L::of().text(u"listenSleepTimer"_s);
    return sleepLabelOf(L::of(), m_player->sleepAt(), m_player->sleepChapter().has_value(),
                        Clock::instance().now());
}

QString ListenNowState::minutesEntry(const L &l, int minutes)
{
    return minutes == 1 ? l.text(u"listenMinuteOne"_s) : l.text(u"listenMinutesOther"_s).arg(minutes);
}

void ListenNowState::toggle()
{
    if (m_player)
        act(m_player->toggle());
}

void ListenNowState::skip(double seconds)
{
    if (m_player)
        act(m_player->skip(seconds));
}

void ListenNowState::seek(double position)
{
    if (m_player)
        act(m_player->seek(position));
}

void ListenNowState::nextChapter()
{
    if (m_player)
        act(m_player->nextChapter());
}

void ListenNowState::previousChapter()
{
    if (m_player)
        act(m_player->previousChapter());
}

void ListenNowState::stop()
{
    if (m_player)
        act(m_player->close());
}

void ListenNowState::chooseSpeed()
{
    launch(askSpeed());
}

void ListenNowState::chooseSleep()
{
    launch(askSleep());
}

QCoro::Task<void> ListenNowState::askSpeed()
{
    DialogService *dialogs = DialogService::instance();
    if (!dialogs || !m_player)
        co_return;
    const L &l = L::of();
    QStringList options;
    QStringList icons;
    std::optional<int> current;
    for (int i = 0; i < speeds.size(); ++i) {
        options << speedEntry(speeds.at(i));
        // Compared exactly: a speed of 1.2 lies between two entries and marks neither.
        const bool now = speeds.at(i) == m_player->speed();
        // A check mark on the current speed; a blank glyph keeps the other
        // entries' texts in line with it.
        icons << (now ? u"check"_s : u" "_s);
        if (now)
            current = i;
    }
    if (!current)
        icons.clear(); // a speed of no entry: nothing to mark
    // Taken before the wait, because the page or the player may be gone by the time the sheet
    // closes. Both are tested again below before the player is used.
    const Guard guard = standing();
    const std::optional<int> chosen = co_await dialogs->sheet(l.text(u"listenPlaybackSpeed"_s), options, icons, {},
                                                              current);
    // A sheet closed without a choice gives no value and leaves the speed as it is.
    if (!guard || !m_player || !chosen || *chosen < 0 || *chosen >= speeds.size())
        co_return;
    m_player->setSpeed(speeds.at(*chosen));
}

QCoro::Task<void> ListenNowState::askSleep()
{
    DialogService *dialogs = DialogService::instance();
    if (!dialogs || !m_player)
        co_return;
    const L &l = L::of();
    // The places are fixed by the order of adding: Off is 0, the six minute entries are 1 to 6,
    // and the end of the chapter, when offered, is 7.
    QStringList options{l.text(u"listenSleepOff"_s)};
    for (int minutes : sleepMinutes)
        options << minutesEntry(l, minutes);
    // Read once before the wait, so that the last place is judged by the entries the sheet was
    // opened with, even if the item changes meanwhile.
    const bool chapters = hasChapters();
    if (chapters)
        options << l.text(u"listenEndOfChapter"_s);
    // Only the choice in force is marked: Off, the minutes set, or the end
    // of the chapter.
    int current = 0;
    if (const auto minutes = m_player->sleepMinutes())
        current = sleepMinutes.contains(*minutes) ? int(sleepMinutes.indexOf(*minutes)) + 1 : -1;
    else if (m_player->sleepChapter())
        current = chapters ? int(options.size()) - 1 : -1;
    const Guard guard = standing();
    const std::optional<int> chosen = co_await dialogs->sheet(l.text(u"listenSleepTimer"_s), options, {}, {}, current);
    if (!guard || !m_player || !chosen)
        co_return;
    // Place 0 clears the timer. Place 4 is sleepMinutes.at(3), 30 minutes, and a place past the
    // minutes can only be the end of the chapter.
    if (*chosen == 0)
        m_player->sleepIn(std::nullopt);
    else if (*chosen <= sleepMinutes.size())
        m_player->sleepIn(sleepMinutes.at(*chosen - 1));
    else if (chapters)
        m_player->sleepAtChapterEnd();
}

void ListenNowState::openNow()
{
    launch(Navigator::instance()->pushUnscoped(Navigator::Page::named(u"listenNow"_s)));
}

void ListenNowState::openItemPage()
{
    if (!hasItem())
        return;
    const ListenItem &item = *m_player->item();
    // A book opens its own page by its id, an episode the page of its podcast by the podcast's id
    // and with an empty title. An item that is neither a book nor names a podcast opens nothing.
    // Here the page is replaced, whereas openNow() pushes a new one.
    if (item.isBook)
        launch(Navigator::instance()->replace(itemPage(u"audiobook"_s, item.id, item.title), this));
    else if (item.podcastId)
        launch(Navigator::instance()->replace(itemPage(u"podcast"_s, *item.podcastId, QString()), this));
}
