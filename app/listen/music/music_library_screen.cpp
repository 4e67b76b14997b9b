/*
 * Drives the page of one music library, with two independent requests. start() loads the overview
 * once and the first page of the list; after that, each change of view, sort or genre goes through
 * reload(), which drops the request under way, empties the list and asks for page one. more() is
 * the one place that asks for entries, and show() the one place that adds them. m_entries holds
 * what is shown and m_paging how far the loading has come, so the two are cleared together.
 */
#include "listen/music/music_library_screen.h"

#include "core/nav/dialog_service.h"
#include "core/records/library.h"
#include "core/records/media_card.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "listen/music/music_api.h"

const QStringList MusicLibraryScreenState::sortKeys = {QStringLiteral("added"), QStringLiteral("title"),
                                                       QStringLiteral("artist"), QStringLiteral("year")};

MusicLibraryScreenState::MusicLibraryScreenState(QObject *parent) : PageState(parent), m_entries(this)
{
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &MusicLibraryScreenState::textsChanged);
    // The genre labels begin with a translated entry but notify through overviewChanged, so a new
    // language has to raise that signal too.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &MusicLibraryScreenState::overviewChanged);
}

void MusicLibraryScreenState::setLibrary(const QVariant &library)
{
    m_library = library;
    if (library.metaType() == QMetaType::fromType<Library>()) {
        const Library value = library.value<Library>();
        m_libraryId = value.id;
        m_name = value.name;
    }
    Q_EMIT libraryChanged();
}

void MusicLibraryScreenState::setView(View view)
{
    if (m_view == view)
        return;
    m_view = view;
    // The list empties before the tiles change their kind.
    reload();
    Q_EMIT choiceChanged();
}

void MusicLibraryScreenState::setSort(const QString &sort)
{
    // An unknown key falls back to "added", so m_sort is always one of sortKeys and sortIndex()
    // finds it.
    const QString key = sortKeys.contains(sort) ? sort : sortKeys.first();
    if (m_sort == key)
        return;
    m_sort = key;
    Q_EMIT choiceChanged();
    reload();
}

void MusicLibraryScreenState::setGenre(const QString &genre)
{
    // An empty genre means no filter and is kept as nullopt, so clearing a filter that is not set
    // counts as no change.
    const std::optional<QString> filter = genre.isEmpty() ? std::nullopt : std::optional(genre);
    if (m_genre == filter)
        return;
    m_genre = filter;
    Q_EMIT choiceChanged();
    reload();
}

int MusicLibraryScreenState::genreIndex() const
{
    // Place 0 is the entry for all genres, so the first genre stands at 1. A chosen genre that the
    // overview does not list gives -1 + 1 = 0 as well.
    return m_genre ? int(m_overview.genres.indexOf(*m_genre)) + 1 : 0;
}

void MusicLibraryScreenState::chooseSort(int index)
{
    // value() gives an empty string for an index out of range, which setSort() turns into the
    // first key.
    setSort(sortKeys.value(index));
}

void MusicLibraryScreenState::chooseGenre(int index)
{
    setGenre(index > 0 ? m_overview.genres.value(index - 1) : QString());
}

void MusicLibraryScreenState::pickSort()
{
    launch(pick(QString(), sortLabels(), sortIndex(), true));
}

void MusicLibraryScreenState::pickGenre()
{
    launch(pick(QString(), genreLabels(), genreIndex(), false));
}

QCoro::Task<void> MusicLibraryScreenState::pick(QString title, QStringList labels, int current, bool sort)
{
    // Taken before the wait and tested first after it, ahead of any use of the page's members,
    // since the sheet can stay open for any length of time.
    const Guard stands = standing();
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(title, labels, QStringList(), QStringList(), current);
    if (!stands || !chosen)
        co_return;
    if (sort)
        chooseSort(*chosen);
    else
        chooseGenre(*chosen);
}

QStringList MusicLibraryScreenState::sortLabels() const
{
    const L &l = L::of();
    return {l.text(QStringLiteral("musicSortAdded")), l.text(QStringLiteral("musicSortTitle")),
            l.text(QStringLiteral("musicSortArtist")), l.text(QStringLiteral("musicSortYear"))};
}

QStringList MusicLibraryScreenState::genreLabels() const
{
    return QStringList{L::of().text(QStringLiteral("musicAllGenres"))} + m_overview.genres;
}

QVariantList MusicLibraryScreenState::recentlyAdded() const
{
    return toVariantList(m_overview.recentlyAdded);
}

QVariantList MusicLibraryScreenState::recentlyPlayed() const
{
    return toVariantList(m_overview.recentlyPlayed);
}

bool MusicLibraryScreenState::empty() const
{
    // The count is not known before the first page arrives, and an unknown count does not equal 0,
    // so the page is not called empty while it is still loading.
    return m_paging.count() == 0 && m_overview.recentlyAdded.isEmpty();
}

void MusicLibraryScreenState::show(const QVariantList &entries)
{
    m_entries.append(entries);
    Q_EMIT emptyChanged();
}

void MusicLibraryScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    // The overview is a part of its own: a new choice of the list leaves
    // it be.
    load<MusicOverview>(
        QStringLiteral("overview"), MusicApi(api()).overview(m_libraryId),
        [this](MusicOverview overview) {
            m_overview = std::move(overview);
            Q_EMIT overviewChanged();
            Q_EMIT choiceChanged(); // the genre's place in the picker
            Q_EMIT emptyChanged();
        },
        [this](const QString &code) { setError(code); });
    reload();
}

void MusicLibraryScreenState::reload()
{
    // What is under way belongs to the earlier choice: its answer is
    // dropped.
    begin();
    // more() returns while the page is busy. The flag of the dropped request is cleared here, or
    // the request for the new choice would not go out.
    setBusy(false);
    m_entries.clear();
    m_paging.reset();
    Q_EMIT emptyChanged();
    // Before start() this does nothing, so a view, sort or genre set early costs no request and is
    // simply part of the first one.
    more();
}

void MusicLibraryScreenState::more()
{
    if (!m_started || busy() || !m_paging.more())
        return;
    // The next page begins after the entries already loaded. The sort and the genre go only with
    // the request for albums; artists are asked for by library and offset alone.
    const int skip = int(m_paging.loaded());
    // A failed page clears the loading flag and keeps what is shown: the
    // next scroll asks for it again. The error stays until the page goes.
    if (m_view == View::Artists) {
        launch(loading<ResultPage<Artist>>(
            MusicApi(api()).artists(m_libraryId, skip),
            [this](ResultPage<Artist> page) { show(toVariantList(m_paging.take(page.items, page.total))); },
            ErrorRule::Kept));
    } else {
        launch(loading<ResultPage<Album>>(
            MusicApi(api()).albums(m_libraryId, m_sort, m_genre, skip),
            [this](ResultPage<Album> page) { show(toVariantList(m_paging.take(page.items, page.total))); },
            ErrorRule::Kept));
    }
}

void MusicLibraryScreenState::scrolled(double position, double maxExtent)
{
    // With a maxExtent of 2000 this asks from just past 1400. A page that fits the window has
    // position 0 and extent 0, and 0 > -600 asks as well.
    if (position > maxExtent - loadAhead)
        more();
}

int MusicLibraryScreenState::rowStep(int index, int rows, int columns) const
{
    const int count = m_entries.rowCount();
    if (columns < 1 || index < 0 || index >= count || rows == 0)
        return -1;
    // Worked out in 64 bits so that a large row count cannot overflow. With 4 columns, index 2 and
    // one row up the target is -2, which is above the first row.
    const qint64 target = qint64(index) + qint64(rows) * columns;
    if (target < 0)
        return -1;
    if (target < count)
        return int(target);
    // A short last row: its last entry, if it lies below at all.
    return rows > 0 && (count - 1) / columns > index / columns ? count - 1 : -1;
}

void MusicLibraryScreenState::shuffle()
{
    act<QList<Track>>(MusicApi(api()).shuffle(m_libraryId, std::nullopt, m_genre), [this](QList<Track> tracks) {
        // The session is looked up when the tracks arrive, not when they are asked for, and an
        // empty answer starts nothing.
        if (Session *session = this->session(); session && !tracks.isEmpty())
            act(session->music()->playAll(std::move(tracks), 0));
    });
}
