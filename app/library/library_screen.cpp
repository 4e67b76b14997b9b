/*
 * Runs a library page: it loads titles page by page as the view asks for them, keeps the cards by
 * index and steers jumps, view settings and side lists. A cell's request is queued, loaded after
 * the current turn, and its answer is merged into the cards before the model and the view are
 * told. A changed query empties all of that and starts again at the first page. Requests for
 * titles and letters carry the guard of current(), the side lists that of standing(), and each is
 * checked after waiting, before any member is touched. The library has to be set before start(),
 * which reads its kind and id.
 */
#include "library/library_screen.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "kit/focus/focus_node.h"
#include "kit/media/tiles.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/collections.h"
#include "library/library_answers.h"
#include "library/library_titles.h"
#include "library/open_item.h"
#include "library/play_mix.h"

#include <QJsonArray>
#include <QTimer>
#include <algorithm>

LibraryScreenState::LibraryScreenState(QObject *parent)
    : PageState(parent), m_titles(new LibraryTitles(this)), m_jumpFocus(new FocusNode(this))
{
    m_jumpFocus->setDebugLabel(QStringLiteral("jump"));
    connect(m_jumpFocus, &FocusNode::hasFocusChanged, this, &LibraryScreenState::jumpFocusChanged);
    // A new language is passed on as queryChanged, which also raises controlsChanged below, so
    // bindings on translated texts run again.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &LibraryScreenState::queryChanged);
    // The controls depend on the query, the loaded filter lists and the library, so a change in
    // any of the three raises their one signal.
    for (auto signal : {&LibraryScreenState::queryChanged, &LibraryScreenState::filtersChanged,
                        &LibraryScreenState::libraryChanged})
        connect(this, signal, this, &LibraryScreenState::controlsChanged);
    connect(this, &LibraryScreenState::viewChanged, this, &LibraryScreenState::layoutChanged);
    connect(this, &LibraryScreenState::widthChanged, this, &LibraryScreenState::layoutChanged);
}

LibraryScreenState::~LibraryScreenState() = default;

void LibraryScreenState::setLibrary(const Library &library)
{
    m_library = library;
    // The kind picks the first sort only before the start. A library set again later must not undo
    // the sort chosen since.
    if (!m_started)
        m_query.sort = library.kind == QLatin1String("Photos") ? QStringLiteral("year") : QStringLiteral("title");
    Q_EMIT libraryChanged();
    Q_EMIT queryChanged();
}

QVariant LibraryScreenState::qmlLibrary() const
{
    return QVariant::fromValue(m_library);
}

void LibraryScreenState::setQmlLibrary(const QVariant &value)
{
    // A value that is not a library is ignored and the current one stays.
    if (const auto library = Library::fromVariant(value))
        setLibrary(*library);
}

bool LibraryScreenState::photos() const
{
    // True for "OtherVideos" as well as "Photos"; folders() singles out the former.
    return LibraryLayout::isPhotoKind(m_library.kind);
}

bool LibraryScreenState::folders() const
{
    return m_library.kind == QLatin1String("OtherVideos");
}

bool LibraryScreenState::clips() const
{
    return m_library.kind == QLatin1String("MusicVideos");
}

bool LibraryScreenState::local() const
{
    return photos() || clips();
}

bool LibraryScreenState::canRecommend() const
{
    return m_library.kind == QLatin1String("Movies") || m_library.kind == QLatin1String("Shows");
}

QString LibraryScreenState::base() const
{
    return QStringLiteral("/api/libraries/") + Api::segment(m_library.id);
}

void LibraryScreenState::start()
{
    if (m_started)
        return;
    // Set before the loads, so a second call returns at once and setLibrary() leaves the sort
    // alone from here on.
    m_started = true;
    if (const Session *session = this->session()) {
        const LibraryView view = session->libraryView(m_library.id);
        // The stored name goes through offeredMode because the kind may not offer that mode.
        m_mode = LibraryLayout::offeredMode(m_library.kind, view.mode);
        m_size = view.sizeStep;
        Q_EMIT viewChanged();
    }
    loadPage(0);
    loadLetters();
    // loadPage and loadLetters test for a server themselves, but loadFilters takes api() without a
    // test, so this check has to come before it.
    const std::shared_ptr<Api> api = maybeApi();
    if (!api)
        return;
    if (api->prefix().isEmpty() && canRecommend())
        launch(loadCollectionsOnce());
    launch(loadFilters());
}

QAbstractItemModel *LibraryScreenState::titlesModel() const
{
    return m_titles;
}

std::optional<int> LibraryScreenState::total() const
{
    const std::optional<qint64> count = m_paging.count();
    return count ? std::optional<int>(int(*count)) : std::nullopt;
}

QVariant LibraryScreenState::qmlTotal() const
{
    const std::optional<int> count = total();
    // An unknown total reaches QML as null, which keeps it apart from a total of 0.
    return count ? QVariant(*count) : QVariant::fromValue(nullptr);
}

// --- paging ---------------------------------------------------------------

std::optional<MediaCard> LibraryScreenState::cardAt(int index)
{
    // Remembers where the view is looking; letGoFarPages measures distance from here.
    m_nearIndex = index;
    const int ahead = (index + lookAhead) / pageSize;
    const auto it = m_cards.constFind(index);
    // The first card of the page ahead stands for the whole page, since pages are added and
    // dropped as a whole. Without it the load below is queued even though this card is at hand.
    if (it != m_cards.constEnd() && m_cards.contains(ahead * pageSize))
        return *it;
    // Both calls may name the same page; queueLoad keeps it once.
    queueLoad(index / pageSize);
    queueLoad(ahead);
    if (it != m_cards.constEnd())
        return *it;
    return std::nullopt;
}

void LibraryScreenState::queueLoad(int page)
{
    if (!m_queued.contains(page))
        m_queued.append(page);
    // One timer serves all the pages asked for in the same turn.
    if (m_runScheduled)
        return;
    m_runScheduled = true;
    // Never from inside a view's build: after the current frame.
    QTimer::singleShot(0, this, &LibraryScreenState::runQueued);
}

void LibraryScreenState::runQueued()
{
    m_runScheduled = false;
    // The flag is cleared and the list swapped out before any load, so a page queued meanwhile
    // goes into a new list with its own timer instead of changing the list being walked.
    const QList<int> pages = std::exchange(m_queued, {});
    for (int page : pages)
        loadPage(page);
}

void LibraryScreenState::loadPage(int page)
{
    // Leaves out pages that are on their way, held already or declined by m_paging. A page dropped
    // by letGoFarPages no longer counts as held.
    if (page < 0 || m_loading.contains(page) || !m_paging.asks(qint64(page) * pageSize)
        || m_cards.contains(page * pageSize))
        return;
    const std::shared_ptr<Api> api = maybeApi();
    if (!api)
        return;
    // The mark is set before the launch because a coroutine runs at once up to its first real
    // wait. If it finished there, a later insert would leave the page marked as loading for good.
    m_loading.insert(page);
    launch(fetchPage(current(), api, base() + QStringLiteral("/items?") + query(page * pageSize), page));
}

namespace {

// The answer at `path`, read by `read`.
template<typename T>
QCoro::Task<T> fetchRead(std::shared_ptr<Api> api, QString path, T (*read)(const QJsonValue &))
{
    // loadRecommended passes maybeApi() without testing it. The exception is raised inside the
    // attempt() of the caller and is handled there like a failed request.
    if (!api)
        throw std::logic_error("no server");
    const Api::Answer answer = co_await api->get(path);
    co_return read(answer.value_or(QJsonValue()));
}

ResultPage<MediaCard> readTitlesPage(const QJsonValue &answer)
{
    return Paging::pageOf<MediaCard>(JsonReader(answer, QStringLiteral("library page")),
                                     LibraryScreenState::pageSize);
}

} // namespace

// The guard, the server and the path are taken by value, so they live in the coroutine itself and
// outlast the caller during the wait.
QCoro::Task<void> LibraryScreenState::fetchPage(Guard guard, std::shared_ptr<Api> api, QString path, int page)
{
    const Attempt<ResultPage<MediaCard>> answer
        = co_await attempt(fetchRead<ResultPage<MediaCard>>(api, path, readTitlesPage));
    // When the guard no longer holds, even m_loading is left alone: reload() has emptied it and
    // may have marked the same page for a newer request.
    if (!guard)
        co_return;
    m_loading.remove(page);
    // A malformed answer is passed over without an error, while other failures are shown. The
    // loading mark is gone by now in either case, so the page can be asked for again.
    if (answer.value)
        applyPage(page, answer.value->total, std::move(answer.value->items));
    else if (failureCode(answer.failure) != QLatin1String("invalid_response"))
        setError(failureCode(answer.failure));
}

void LibraryScreenState::applyPage(int page, std::optional<qint64> total, QList<MediaCard> cards)
{
    const int first = page * pageSize;
    // A page whose every title the grid holds already brings nothing.
    QSet<QString> held;
    // Cards in this page's own range are left out, so a page that arrives for a second time is not
    // taken for a repeat of itself.
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (it.key() < first || it.key() >= first + pageSize)
            held.insert(it->id);
    }
    // One new title is enough to keep the whole page. An empty page has none and is treated like a
    // repeat.
    const bool fresh
        = std::any_of(cards.cbegin(), cards.cend(), [&held](const MediaCard &card) { return !held.contains(card.id); });
    if (!fresh)
        cards.clear();
    // The grid never grows past maxTitles: a page that starts 20 short of it keeps 20 cards.
    cards.resize(std::min<qsizetype>(cards.size(), maxTitles - first));
    // The total and the row count are read before m_paging learns of the page, so the comparisons
    // below can tell whether this answer changed them.
    const std::optional<int> countBefore = this->total();
    const int rowsBefore = m_titles->rowCount();
    m_paging.arrived(first, cards.size(), total);
    for (qsizetype i = 0; i < cards.size(); ++i)
        m_cards.insert(first + int(i), cards.at(i));
    letGoFarPages(page);
    setError(QString());
    // The model takes its new size first, so that the rows named by loaded() exist. For an empty
    // page the last index is first - 1, an empty range.
    m_titles->resize();
    m_titles->loaded(first, first + int(cards.size()) - 1);
    if (countBefore != this->total() || rowsBefore != cellCount())
        Q_EMIT titlesChanged();
    // A jump past the titles loaded goes on once its title has a cell.
    if (m_jumpAwaited && m_jumpIndex && *m_jumpIndex >= rowsBefore && *m_jumpIndex < cellCount())
        Q_EMIT scrollRequested(jumpOffset(*m_jumpIndex));
    // The target's card is here now, so the focus is asked for again: until now at most its
    // placeholder could hold it.
    if (m_jumpAwaited && m_jumpIndex && m_cards.contains(*m_jumpIndex))
        focusJumpLater();
}

void LibraryScreenState::letGoFarPages(int arrived)
{
    QList<int> pages;
    // Goes from page to page rather than from card to card: from any key the search jumps to the
    // first key of a later page. With pages of 60, key 0 leads to the first key from 60 on.
    for (auto it = m_cards.cbegin(); it != m_cards.cend();
         it = std::as_const(m_cards).lowerBound((it.key() / pageSize + 1) * pageSize)) {
        // The page that just arrived is never a candidate, however far away it lies; otherwise it
        // could be dropped and asked for again without end.
        if (it.key() / pageSize != arrived)
            pages.append(it.key() / pageSize);
    }
    if (pages.size() < keptPages)
        return;
    const int near = m_nearIndex / pageSize;
    // The pages farthest from the last viewed index come first and are dropped first.
    std::sort(pages.begin(), pages.end(), [near](int a, int b) { return std::abs(a - near) > std::abs(b - near); });
    // Leaves one page fewer than keptPages, since the arrived page takes the last place. If 5 were
    // kept and there were 5 others, one would go and 4 + 1 remain.
    for (qsizetype i = 0; i <= pages.size() - keptPages; ++i) {
        auto it = m_cards.lowerBound(pages.at(i) * pageSize);
        while (it != m_cards.end() && it.key() < (pages.at(i) + 1) * pageSize)
            it = m_cards.erase(it);
    }
}

void LibraryScreenState::reload(const std::function<void(LibraryQuery &)> &change)
{
    change(m_query);
    // Comes before the loads at the end, which take their guards from current() and must belong to
    // the new round, not the old one.
    begin();
    m_cards.clear();
    m_loading.clear();
    m_queued.clear();
    m_paging.reset();
    m_letters.clear();
    m_jumpIndex.reset();
    m_jumpAwaited = false;
    m_titles->reset();
    // The signals go out only after everything is emptied, so a handler that reads the page sees
    // the new query with no titles, never a mix with the old ones.
    Q_EMIT queryChanged();
    Q_EMIT titlesChanged();
    Q_EMIT lettersChanged();
    Q_EMIT jumpChanged();
    Q_EMIT scrollRequested(0);
    loadPage(0);
    loadLetters();
}

// --- collections, recommendations, filter lists ---------------------------

void LibraryScreenState::openTitles(bool collections)
{
    // Leaving the recommendations counts as a change even when the same tab of titles or
    // collections lies underneath.
    if (!m_showRecommended && m_showCollections == collections)
        return;
    m_showRecommended = false;
    m_showCollections = collections;
    Q_EMIT shownChanged();
}

void LibraryScreenState::openRecommended()
{
    if (!m_showRecommended || m_showCollections) {
        m_showRecommended = true;
        m_showCollections = false;
        Q_EMIT shownChanged();
    }
    // The request goes out at most once: the flag is set before it starts, and loadRecommended
    // does not clear it after a failure.
    if (m_sections || m_recommendAsked)
        return;
    m_recommendAsked = true;
    launch(loadRecommended());
}

QCoro::Task<void> LibraryScreenState::loadRecommended()
{
    const Guard page = standing();
    const Attempt<QList<HomeSection>> sections = co_await attempt(
        fetchRead<QList<HomeSection>>(maybeApi(), base() + QStringLiteral("/recommended"), readSections));
    // A malformed answer shows nothing; a failed request no rows.
    if (!page || isMalformed(sections.failure))
        co_return;
    // After a failed request the list is empty but set. An unset one, which QML sees as null,
    // means that nothing has been answered yet.
    m_sections = sections.value.value_or(QList<HomeSection>());
    Q_EMIT sectionsChanged();
}

QCoro::Task<void> LibraryScreenState::loadCollectionsOnce()
{
    const std::shared_ptr<Api> api = maybeApi();
    if (!api)
        co_return;
    const Guard page = standing();
    const Attempt<QList<MediaCard>> cards = co_await attempt(loadCollections(api, m_library.id));
    // A failure leaves the collections as they were and shows no error.
    if (!page || !cards.value)
        co_return;
    m_collections = *cards.value;
    Q_EMIT collectionsChanged();
}

namespace {

// One list of the page's start, read by `read`; none when the request
// failed. A malformed answer passes on: it ends the row of lists.
template<typename T>
QCoro::Task<std::optional<T>> fetchList(std::shared_ptr<Api> api, QString path, T (*read)(const QJsonValue &))
{
    const std::optional<Api::Answer> answer = valueUnlessFailed(co_await attempt(api->get(path)));
    if (!answer)
        co_return std::nullopt;
    // The reading happens outside the inner attempt, so an exception from it reaches the attempt
    // in loadFilters, which then stops.
    co_return read(answer->value_or(QJsonValue()));
}

} // namespace

QCoro::Task<void> LibraryScreenState::loadFilters()
{
    const Guard page = standing();
    const auto api = this->api();
    // The path is built once before the first wait, so all the lists belong to the same library
    // even if another is set meanwhile.
    const QString base = this->base();
    // Facets are for kinds that are neither photos nor music videos and artists only for music
    // videos, so at most one of the two is asked for.
    const bool facets = !photos() && !clips();
    const bool artists = clips();
    // One after another; a failed list stays empty, a malformed answer
    // ends the row.
    const auto genres = co_await attempt(fetchList<QStringList>(api, base + QStringLiteral("/genres"), readGenres));
    if (!page || genres.failure)
        co_return;
    // The outer value says that the answer could be read, the inner one that the request
    // succeeded. An empty inner value skips this list and the next is still tried.
    if (*genres.value) {
        m_genres = **genres.value;
        Q_EMIT filtersChanged();
    }
    if (facets) {
        const auto counts
            = co_await attempt(fetchList<FacetCounts>(api, base + QStringLiteral("/facets"), readFacets));
        if (!page || counts.failure)
            co_return;
        if (*counts.value) {
            m_facetCounts = **counts.value;
            Q_EMIT filtersChanged();
        }
    }
    if (artists) {
        const auto list
            = co_await attempt(fetchList<QList<Artist>>(api, base + QStringLiteral("/artists"), readArtists));
        if (!page || list.failure)
            co_return;
        if (*list.value) {
            m_artists = **list.value;
            // The rows are replaced before the signal, so its handlers find the model and the
            // artists in step.
            m_artistRows.setRows(artistMaps());
            Q_EMIT filtersChanged();
        }
    }
}

QVariantList LibraryScreenState::qmlCollections() const
{
    return toVariantList(m_collections);
}

QVariant LibraryScreenState::qmlSections() const
{
    if (!m_sections)
        return QVariant::fromValue(nullptr);
    return toVariantList(*m_sections);
}

QString LibraryScreenState::sectionTitle(int row) const
{
    if (!m_sections || row < 0 || row >= m_sections->size())
        return QString();
    const HomeSection &section = m_sections->at(row);
    const L &l = L::of();
    // The "recent" section gets its title here; for the others a missing title is passed on as an
    // empty string.
    if (section.kind == QLatin1String("recent"))
        return l.text(QStringLiteral("libraryRecentIn")).arg(m_library.name);
    return recommendationTitle(l, section.rowType, section.param, m_library.name, section.title.value_or(QString()));
}

QVariantList LibraryScreenState::artistMaps() const
{
    QVariantList list;
    list.reserve(m_artists.size());
    for (const Artist &a : m_artists) {
        // An unknown count gives no text, whereas a known 0 gives "0 clips".
        const QString countText = !a.count      ? QString()
                                  : *a.count == 1 ? QStringLiteral("1 clip")
                                                  : QStringLiteral("%1 clips").arg(*a.count);
        list.append(QVariantMap{{QStringLiteral("artist"), a.artist},
                                {QStringLiteral("count"), optionalToVariant(a.count)},
                                {QStringLiteral("poster"), optionalToVariant(a.poster)},
                                {QStringLiteral("countText"), countText}});
    }
    return list;
}

QVariantList LibraryScreenState::qmlLetters() const
{
    QVariantList list;
    for (const Letter &l : m_letters)
        list.append(QVariantMap{{QStringLiteral("index"), l.index}, {QStringLiteral("letter"), l.letter}});
    return list;
}

QString LibraryScreenState::countText() const
{
    const std::optional<int> count = total();
    // Until the total is known the text is empty, rather than claiming that there are no titles.
    if (!count)
        return QString();
    const L &l = L::of();
    const QString one = folders() ? QStringLiteral("libraryFoldersOne") : QStringLiteral("libraryTitlesOne");
    const QString other = folders() ? QStringLiteral("libraryFoldersOther") : QStringLiteral("libraryTitlesOther");
    return l.countText(*count, l.text(other).arg(0), l.text(one), l.text(other));
}

QString LibraryScreenState::emptyText() const
{
    // Tells a library without titles from filters that match nothing.
    return L::of().text(anyFilter() ? QStringLiteral("libraryNoMatch") : QStringLiteral("libraryEmpty"));
}

void LibraryScreenState::playMix(const QString &artist)
{
    // The leading colons pick the free function; without them the method would find itself. An
    // empty artist means a mix without a chosen artist.
    launch(::playMix(this, m_library.id, artist.isEmpty() ? std::nullopt : std::optional(artist)));
}

void LibraryScreenState::open(int index)
{
    // A cell that still shows a placeholder has no card, so opening it does nothing.
    const auto it = m_cards.constFind(index);
    if (it != m_cards.constEnd())
        launch(openItem(this, *it));
}

void LibraryScreenState::openCollectionAt(int index)
{
    if (index < 0 || index >= m_collections.size())
        return;
    const MediaCard &card = m_collections.at(index);
    launch(openCollection(this, card.id, card.title));
}

void LibraryScreenState::openCard(const QVariant &value)
{
    if (const auto card = Tiles::cardOf(value))
        launch(openItem(this, *card));
}

// --- view -----------------------------------------------------------------

QStringList LibraryScreenState::modeNames() const
{
    QStringList names;
    for (LibraryMode mode : LibraryLayout::modes(m_library.kind))
        names.append(LibraryLayout::modeName(mode));
    return names;
}

void LibraryScreenState::setWidth(double width)
{
    // Differences the size of rounding errors are ignored, so they do not set off a new layout.
    if (qFuzzyCompare(m_width, width))
        return;
    m_width = width;
    Q_EMIT widthChanged();
}

QStringList LibraryScreenState::columnNames() const
{
    QStringList names;
    for (LibColumn column : LibraryLayout::columns(m_library.kind, m_width))
        names.append(LibraryLayout::columnName(column));
    return names;
}

QVariantMap LibraryScreenState::layoutOf(const QString &mode) const
{
    // An unknown mode name gets the geometry of the grid. Width and size step are those jumpOffset
    // uses, so scroll offsets fit the cells of the current mode.
    const LibraryLayout::Rows r
        = LibraryLayout::rows(LibraryLayout::modeFromName(mode).value_or(LibraryMode::Grid), m_width, m_size);
    return {{QStringLiteral("columns"), r.columns},
            {QStringLiteral("columnWidth"), r.columnWidth},
            {QStringLiteral("spacing"), r.spacing},
            {QStringLiteral("cellHeight"), r.cellHeight},
            {QStringLiteral("stride"), r.stride}};
}

void LibraryScreenState::setView(const QString &modeName, int size)
{
    const auto mode = LibraryLayout::modeFromName(modeName);
    // A mode the kind does not offer is refused before anything is stored.
    if (!mode || !LibraryLayout::modes(m_library.kind).contains(*mode))
        return;
    size = std::clamp(size, 1, 5);
    const bool changed = m_mode != *mode || m_size != size;
    m_mode = *mode;
    m_size = size;
    // The view is stored even when nothing changed; only the signal depends on a change.
    if (Session *session = this->session())
        session->setLibraryView(m_library.id, LibraryLayout::modeName(m_mode), m_size);
    if (changed)
        Q_EMIT viewChanged();
}

// --- letters --------------------------------------------------------------

void LibraryScreenState::loadLetters()
{
    // Letters mark places in an ascending title order, so under any other sort, in reverse or for
    // the photo kinds there is nothing to ask for.
    if (m_query.sort != QLatin1String("title") || m_query.reversed || photos())
        return;
    const std::shared_ptr<Api> api = maybeApi();
    if (!api)
        return;
    // The filters go along with the request, so the indexes of the letters count within the same
    // filtered list as the grid.
    launch(fetchLetters(current(), api, base() + QStringLiteral("/letters?") + m_query.encode(std::nullopt)));
}

QCoro::Task<void> LibraryScreenState::fetchLetters(Guard guard, std::shared_ptr<Api> api, QString path)
{
    // Letters that cannot be had leave the bar out.
    const Attempt<QList<Letter>> letters = co_await attempt(fetchRead<QList<Letter>>(api, path, readLetters));
    if (!guard || !letters.value)
        co_return;
    m_letters = *letters.value;
    Q_EMIT lettersChanged();
}

double LibraryScreenState::jumpOffset(int index) const
{
    return LibraryLayout::offsetOf(m_mode, m_width, m_size, index);
}

void LibraryScreenState::jump(int index)
{
    // The bound is maxTitles and not the number of cells, because the target may not be loaded
    // yet. applyPage scrolls again once it has a cell.
    if (index < 0 || index >= maxTitles)
        return;
    // The node leaves the cell of the last jump; the target's cell takes it
    // when it is (or once it is) built, its placeholder while the card is
    // on its way. The focus must reach the target before anything else
    // takes it: the focus keeper moves the focus of a cell the jump scrolled
    // away to the nearest cell left, and the view follows that focus, away
    // from the target.
    m_jumpFocus->cancelRequest();
    m_jumpFocus->setItem(nullptr);
    // Releasing the node above can report a lost focus and schedule the delayed check of
    // jumpFocusChanged with the old serial. The new number keeps that check from ending this jump.
    ++m_jumpSerial;
    m_jumpAwaited = true;
    m_jumpIndex = index;
    // Set before the page loads, so that letGoFarPages keeps the pages around the target and not
    // those around the old position.
    m_nearIndex = index;
    Q_EMIT jumpChanged();
    Q_EMIT scrollRequested(jumpOffset(index));
    // Loads at once instead of through the queue, then asks for the focus even if the card is
    // missing, so that the placeholder can take it.
    loadPage(index / pageSize);
    focusJumpLater();
}

void LibraryScreenState::focusJumpLater()
{
    // Waits for the next turn of the event loop, which gives the view time to act on the scroll.
    // The timer belongs to the node and is dropped with it.
    QTimer::singleShot(0, m_jumpFocus, &FocusNode::requestFocus);
}

void LibraryScreenState::jumpFocusChanged()
{
    if (!m_jumpAwaited)
        return;
    // The target's card holds the focus: the jump is done, and a page
    // that comes later leaves the focus wherever the user takes it.
    if (m_jumpFocus->hasFocus()) {
        // Focus on a placeholder does not finish the jump; it stays awaited so that the arriving
        // card asks for the focus again.
        if (m_jumpIndex && m_cards.contains(*m_jumpIndex))
            m_jumpAwaited = false;
        return;
    }
    // The focus left the target's cell. A placeholder giving way to its
    // card hands the focus on within the same turn; otherwise the focus
    // went elsewhere (the user moved it), and stays there.
    QTimer::singleShot(0, this, [this, serial = m_jumpSerial] {
        // The jump is given up only if it is still the same one, still awaited, and the node
        // neither has the focus nor has asked for it.
        if (serial == m_jumpSerial && m_jumpAwaited && !m_jumpFocus->hasFocus() && !m_jumpFocus->pending())
            m_jumpAwaited = false;
    });
}
