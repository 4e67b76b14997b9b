/*
 * Fills an audiobook page from two independent requests, the overview and the paged grid. start
 * sends both once, so the library must be set before it; setLibrary itself loads nothing. A new
 * sort or author goes through reload, which empties the grid and lets more fetch from offset 0,
 * and scrolling calls more again for the following pages. Texts are worked out when read, so a
 * signal is enough to refresh them.
 */
#include "listen/audiobooks/audiobook_library_screen.h"

#include "core/nav/dialog_service.h"
#include "core/records/media_card.h"
#include "core/session/listen_api.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/item/show_rules.h"
#include "listen/record_list_model.h"
#include "listen/listen_routines.h"
#include "listen/podcast_rules.h"

namespace {

const QString overviewPart = QStringLiteral("overview");

// An unknown key gets the "added" text, the same fallback that setSort uses.
QString sortName(const QString &key)
{
    if (key == QLatin1String("title"))
        return QStringLiteral("booksSortTitle");
    if (key == QLatin1String("author"))
        return QStringLiteral("booksSortAuthor");
    if (key == QLatin1String("year"))
        return QStringLiteral("booksSortYear");
    return QStringLiteral("booksSortAdded");
}

} // namespace

// pickSort turns the chosen row back into a key by its index here, and the first entry is the
// fallback of setSort.
const QStringList AudiobookLibraryScreenState::sortKeys = {QStringLiteral("added"), QStringLiteral("title"),
                                                           QStringLiteral("author"), QStringLiteral("year")};

AudiobookLibraryScreenState::AudiobookLibraryScreenState(QObject *parent)
    : PageState(parent), m_books(new RecordListModel("book", this))
{
    // The texts are not stored, so after a language change the bindings only need to read them
    // again.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &AudiobookLibraryScreenState::shownChanged);
}

void AudiobookLibraryScreenState::setLibrary(const Library &library)
{
    m_library = library;
    Q_EMIT libraryChanged();
}

void AudiobookLibraryScreenState::setLibraryValue(const QVariant &value)
{
    if (const std::optional<Library> library = Library::fromVariant(value))
        setLibrary(*library);
}

QString AudiobookLibraryScreenState::countText() const
{
    const std::optional<qint64> total = m_paging.count();
    if (!total || m_author)
        return QString();
    return countWords(L::of(), *total, QStringLiteral("booksCountOne"), QStringLiteral("booksCountOther"));
}

bool AudiobookLibraryScreenState::empty() const
{
    // An unknown total does not equal 0, so the page is not called empty before the first answer.
    return m_paging.count() == 0 && m_overview.recentlyAdded.isEmpty();
}

QVariantList AudiobookLibraryScreenState::continueListening() const
{
    return toVariantList(m_overview.continueListening);
}

QVariantList AudiobookLibraryScreenState::recentlyAdded() const
{
    return toVariantList(m_overview.recentlyAdded);
}

QString AudiobookLibraryScreenState::sortText() const
{
    return L::of().text(sortName(m_sort));
}

QVariant AudiobookLibraryScreenState::qmlAuthor() const
{
    return m_author ? QVariant(*m_author) : QVariant();
}

QString AudiobookLibraryScreenState::authorText() const
{
    return m_author ? *m_author : L::of().text(QStringLiteral("booksAllAuthors"));
}

void AudiobookLibraryScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    load<BookOverview>(
        overviewPart, ListenApi(api()).bookOverview(m_library.id),
        [this](BookOverview overview) {
            m_overview = std::move(overview);
            Q_EMIT overviewChanged();
            // empty also depends on the overview but is announced by shownChanged, so both signals
            // are needed.
            Q_EMIT shownChanged();
        },
        [this](const QString &code) { setError(code); });
    reload();
}

void AudiobookLibraryScreenState::reload()
{
    begin();
    m_books->clear();
    m_paging.reset();
    // Must be cleared before more, which would return at once if a page of the earlier choice were
    // still on its way.
    m_loading = false;
    Q_EMIT shownChanged();
    more();
}

void AudiobookLibraryScreenState::more()
{
    if (m_loading || !m_paging.more())
        return;
    m_loading = true;
    Q_EMIT shownChanged();
    loadBeside<ResultPage<Book>>(
        ListenApi(api()).books(m_library.id, m_author, int(m_paging.loaded()), m_sort),
        [this](ResultPage<Book> page) {
            m_books->append(m_paging.take(page.items, page.total));
            m_loading = false;
            Q_EMIT shownChanged();
        },
        [this](const QString &code) {
            // The paging is left as it was, so the next scroll can ask for the same page again.
            m_loading = false;
            setError(code);
            Q_EMIT shownChanged();
        });
}

void AudiobookLibraryScreenState::scrolled(double position, double maxExtent)
{
    // With a maxExtent of 2000, more is asked for past 1400. A view too short to scroll has 0 >
    // -600 and asks at once, which fills it up.
    if (m_started && position > maxExtent - nearEndMargin)
        more();
}

void AudiobookLibraryScreenState::setSort(const QString &key)
{
    m_sort = sortKeys.contains(key) ? key : sortKeys.first();
    reload();
}

void AudiobookLibraryScreenState::setAuthor(std::optional<QString> author)
{
    m_author = std::move(author);
    reload();
}

void AudiobookLibraryScreenState::chooseSort()
{
    launch(pickSort());
}

void AudiobookLibraryScreenState::chooseAuthor()
{
    launch(pickAuthor());
}

QCoro::Task<void> AudiobookLibraryScreenState::pickSort()
{
    const Guard page = standing();
    const L &l = L::of();
    QStringList texts;
    for (const QString &key : sortKeys)
        texts.append(l.text(sortName(key)));
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(
        l.text(QStringLiteral("sortLabel")), texts, {}, {}, int(sortKeys.indexOf(m_sort)));
    // The page can be gone after the wait, so the guard is tested before any member is used.
    if (!page || !chosen)
        co_return;
    setSort(sortKeys.value(*chosen));
}

QCoro::Task<void> AudiobookLibraryScreenState::pickAuthor()
{
    const Guard page = standing();
    const L &l = L::of();
    // A copy, because an overview answer can replace the authors while the sheet is open, and the
    // chosen row must still match the names shown.
    const QList<AuthorCount> authors = m_overview.authors;
    QStringList texts{l.text(QStringLiteral("booksAllAuthors"))};
    int current = 0;
    for (const AuthorCount &author : authors) {
        if (m_author && *m_author == author.name)
            current = int(texts.size());
        // One substitution: a name that holds "%1" stays as it is.
        texts.append(l.text(QStringLiteral("booksAuthorEntry")).arg(author.name, QString::number(author.books)));
    }
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(
        l.text(QStringLiteral("booksSortAuthor")), texts, {}, {}, current);
    if (!page || !chosen || *chosen < 0 || *chosen > authors.size())
        co_return;
    // Author rows start at 1, so row 3 is authors.at(2); the check above lets a row equal to
    // authors.size() through, as it is the last author.
    setAuthor(*chosen == 0 ? std::nullopt : std::optional<QString>(authors.at(*chosen - 1).name));
}

void AudiobookLibraryScreenState::open(const QString &bookId)
{
    launch(openBook(this, bookId));
}
