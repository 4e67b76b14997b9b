/*
 * Derives everything an audiobook page shows from two sources, the loaded detail in m_detail and
 * the listen player, and turns the page's buttons into calls on both. load() fills m_detail and
 * then signals; changes of the player and of the language raise shownChanged as well. The getters
 * keep no results, so a signal is enough to make the page read fresh values. Play, start over and
 * chapter taps meet in playFrom(), while the finished mark goes through setFinished() and comes
 * back by another load().
 */
#include "listen/audiobooks/book_screen.h"

#include "core/records/media_card.h"
#include "core/session/listen_api.h"
#include "core/session/listen_player.h"
#include "core/session/session.h"
#include "kit/clock_text.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "listen/listen_routines.h"

#include <algorithm>

BookScreenState::BookScreenState(QObject *parent) : PageState(parent), m_chapters(new ChapterRows(this))
{
    // Connected before a page can bind to shownChanged. Qt calls slots in the order of connection,
    // so the chapter rows are up to date when the page's bindings read them.
    connect(this, &BookScreenState::shownChanged, this, &BookScreenState::syncChapters);
    connect(&LTexts::instance(), &LTexts::languageChanged, m_chapters, &ChapterRows::retranslate);
    // The texts are looked up in the active language at each read, so raising the signals again is
    // all a change of language needs.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &BookScreenState::shownChanged);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &BookScreenState::errorChanged);
    if (ListenPlayer *listen = player()) {
        // Takes note of what the player already holds. Otherwise the first changed() of an item
        // that was there all along would look like a new item and load the book again.
        if (listen->item())
            m_playerItem = listen->item()->id;
        connect(listen, &ListenPlayer::changed, this, &BookScreenState::playerChanged);
        // Positions of other items change nothing on this page, so they raise no signal.
        connect(listen, &ListenPlayer::positionChanged, this, [this] {
            if (current())
                Q_EMIT shownChanged();
        });
    }
}

ListenPlayer *BookScreenState::player() const
{
    Session *session = this->session();
    return session ? session->listen() : nullptr;
}

void BookScreenState::playerChanged()
{
    const auto &item = player()->item();
    const std::optional<QString> id = item ? std::optional<QString>(item->id) : std::nullopt;
    // With this page on book A, none to A and A to B both load again, while B to C does not.
    // `concerned` has to be worked out before m_playerItem takes the new id, or the step away from
    // A would be missed.
    if (id != m_playerItem) {
        const bool concerned = m_playerItem == m_itemId || id == m_itemId;
        m_playerItem = id;
        // The server has the player's last report of this book now.
        if (concerned && m_detail)
            load();
    }
    // Sent even when the item is the same, because pausing, buffering and reaching the end change
    // the shown values too.
    Q_EMIT shownChanged();
}

void BookScreenState::setItemId(const QString &id)
{
    if (m_itemId == id)
        return;
    // Only stores the id: the detail of the former book stays until load() is called.
    m_itemId = id;
    Q_EMIT itemIdChanged();
}

QVariant BookScreenState::qmlBook() const
{
    return m_detail ? QVariant::fromValue(m_detail->book) : QVariant();
}

QString BookScreenState::overview() const
{
    return m_detail ? m_detail->overview.value_or(QString()) : QString();
}

QVariantList BookScreenState::more() const
{
    // Without an author the list stays empty, whatever the answer carried in it.
    if (!m_detail || !m_detail->book.author)
        return QVariantList();
    return toVariantList(m_detail->more);
}

QString BookScreenState::errorMessage() const
{
    if (error().isEmpty())
        return QString();
    const L &l = L::of();
    // A 404 answered with or without a code of its own.
    if (error() == QLatin1String("http_404") || error() == QLatin1String("not_found"))
        return l.text(QStringLiteral("listenGone"));
    return errorText(l, error());
}

QString BookScreenState::facts() const
{
    if (!m_detail)
        return QString();
    const L &l = L::of();
    const Book &book = m_detail->book;
    QStringList parts;
    if (book.year)
        parts.append(QString::number(*book.year));
    parts.append(hoursMinutes(l, book.duration));
    // The same limit as in syncChapters(): a book with a single chapter gets neither a count nor
    // rows. A book of 2019 with 5400 seconds and 12 chapters gives the parts 2019, 1 h 30 min and
    // 12 chapters.
    if (m_detail->chapters.size() >= 2)
        parts.append(l.text(QStringLiteral("bookChapterCount")).arg(m_detail->chapters.size()));
    return parts.join(QStringLiteral(" · "));
}

bool BookScreenState::current() const
{
    const ListenPlayer *listen = player();
    // Compares with the loaded book's id, not m_itemId, so it is false until the detail is there.
    // True also means that the player and its item exist; playing(), buffering() and ended() count
    // on that when they use player() unchecked.
    return m_detail && listen && listen->item() && listen->item()->id == m_detail->book.id;
}

bool BookScreenState::playing() const
{
    return current() && player()->playing();
}

bool BookScreenState::buffering() const
{
    return current() && player()->buffering();
}

bool BookScreenState::ended() const
{
    return current() && player()->ended();
}

double BookScreenState::shownPosition() const
{
    // The end is tested before current(), since a book played to its end is still the player's
    // item and would otherwise show its last position. While the book is current the player's
    // position wins, as the saved one is only as new as the last load.
    if (!m_detail || ended())
        return 0;
    if (current())
        return player()->position();
    return m_detail->book.finished ? 0 : m_detail->book.position;
}

bool BookScreenState::started() const
{
    // The player's item that played to its end counts as a finished book:
    // it starts again from its beginning.
    if (ended())
        return false;
    // Being the player's item is enough, even at position 0. Otherwise a saved position of 300
    // counts as started, but not when the book is marked finished.
    return m_detail && (current() || (m_detail->book.position > 0 && !m_detail->book.finished));
}

bool BookScreenState::progressShown() const
{
    return started() && m_detail->book.duration > 0;
}

double BookScreenState::progress() const
{
    if (!m_detail || m_detail->book.duration <= 0)
        return 0;
    // 900 of 3600 seconds gives 0.25. A position past the stated length is held at 1, and the test
    // above keeps a length of 0 out of the division.
    return std::clamp(shownPosition() / m_detail->book.duration, 0.0, 1.0);
}

QString BookScreenState::leftText() const
{
    if (!progressShown())
        return QString();
    const L &l = L::of();
    // 3600 seconds with 900 played leaves 2700, shown as 45 min. A position past the length gives
    // a negative rest, which hoursMinutes() holds at 0.
    return l.text(QStringLiteral("bookLeft")).arg(hoursMinutes(l, m_detail->book.duration - shownPosition()));
}

bool BookScreenState::finishedShown() const
{
    // A finished book that is being played again loses the word while it is current and gets it
    // back once it has played to its end.
    return m_detail && ((m_detail->book.finished && !current()) || ended());
}

QString BookScreenState::mainText() const
{
    const L &l = L::of();
    if (playing())
        return l.text(QStringLiteral("bookPause"));
    return l.text(started() ? QStringLiteral("bookResume") : QStringLiteral("bookPlay"));
}

QString BookScreenState::mainIcon() const
{
    return playing() ? QStringLiteral("pause") : QStringLiteral("play_arrow");
}

QString BookScreenState::markText() const
{
    // Reads the loaded mark and not finishedShown(), because toggleFinished() reverses this same
    // field; the words must name what the button will do.
    const bool finished = m_detail && m_detail->book.finished;
    return L::of().text(finished ? QStringLiteral("bookMarkUnfinished") : QStringLiteral("bookMarkFinished"));
}

QString BookScreenState::markIcon() const
{
    return m_detail && m_detail->book.finished ? QStringLiteral("remove_done") : QStringLiteral("done_all");
}

int BookScreenState::currentChapter() const
{
    if (!current())
        return -1;
    return chapterAt(m_detail->chapters, player()->position());
}

void BookScreenState::syncChapters()
{
    const bool shown = m_detail && m_detail->chapters.size() >= 2;
    // Rows first, then the current one: setChapters() clears the current row when the list
    // differs. This runs at each position change of the current book, and both calls return early
    // when nothing is different.
    m_chapters->setChapters(shown ? m_detail->chapters : QList<BookChapter>());
    m_chapters->setCurrent(currentChapter());
}

void BookScreenState::load()
{
    PageState::load<BookDetail>(ListenApi(api()).book(m_itemId), [this](BookDetail detail) {
        // Stored before the signals, since their receivers read m_detail at once.
        m_detail = std::move(detail);
        Q_EMIT detailChanged();
        Q_EMIT shownChanged();
    });
}

void BookScreenState::playFrom(std::optional<double> start)
{
    if (!m_detail)
        return;
    ListenPlayer *listen = player();
    if (!listen)
        return;
    // No start means the main button, which toggles a book the player already holds. A given start
    // skips this, so a chapter tap or start over moves even the book that is playing.
    if (!start && current()) {
        act(listen->toggle());
        return;
    }
    const Book &book = m_detail->book;
    // With 1200 seconds saved, an unfinished book starts at 1200 and a finished one at 0.
    const double from = start ? *start : book.finished ? 0 : book.position;
    act(listen->play(ListenItem::book(*m_detail), from));
}

void BookScreenState::play()
{
    playFrom(std::nullopt);
}

void BookScreenState::startOver()
{
    // A set 0.0 is not the same as no start: it plays from the beginning instead of toggling.
    playFrom(0.0);
}

void BookScreenState::playChapter(int index)
{
    if (m_detail && index >= 0 && index < m_detail->chapters.size())
        playFrom(m_detail->chapters.at(index).start);
}

void BookScreenState::toggleFinished()
{
    if (m_detail)
        launch(setFinished(!m_detail->book.finished));
}

QCoro::Task<void> BookScreenState::setFinished(bool finished)
{
    // Taken before the first wait, because the page can go away while the player closes; it is
    // tested before any member is used again.
    const Guard page = standing();
    if (current())
        co_await player()->close();
    if (!page)
        co_return;
    const bool marked = co_await acting(ListenApi(api()).setFinished(m_itemId, finished));
    // The mark is not changed in m_detail here. The new load brings it, and the button's text
    // follows from that.
    if (marked)
        load();
}

void BookScreenState::open(const QString &bookId)
{
    launch(openBook(this, bookId));
}
