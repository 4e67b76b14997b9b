/*
 * Loads the overview of one podcast library and flattens it into a single list of rows for a list
 * view. loading() stores the answer in m_overview, and rebuildRows() derives the model from it and
 * the column count, so a new width needs no request. setLibrary() only stores the library; load()
 * has to follow it. A change of the player's item also leads to load(), once there is an overview
 * to refresh.
 */
#include "listen/podcasts/podcast_library_screen.h"

#include "core/records/media_card.h"
#include "core/session/listen_api.h"
#include "core/session/listen_player.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/item/show_rules.h"
#include "listen/podcasts/add_podcast_dialog.h"
#include "listen/listen_routines.h"
#include "listen/podcast_rules.h"

#include <QHash>
#include <algorithm>

PodcastLibraryScreenState::PodcastLibraryScreenState(QObject *parent)
    : PageState(parent), m_rows(new RecordListModel("row", this))
{
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &PodcastLibraryScreenState::overviewChanged);
    if (Session *session = this->session()) {
        connect(session, &Session::changed, this, &PodcastLibraryScreenState::adminChanged);
        // emptyText depends on admin() but notifies through overviewChanged, so a session change
        // has to emit both signals.
        connect(session, &Session::changed, this, &PodcastLibraryScreenState::overviewChanged);
        ListenPlayer *listen = session->listen();
        // Starting from the item already loaded keeps the player's next signal about that same
        // item from causing a reload.
        if (listen->item())
            m_playerItem = listen->item()->id;
        connect(listen, &ListenPlayer::changed, this, &PodcastLibraryScreenState::playerChanged);
    }
}

void PodcastLibraryScreenState::setLibrary(const Library &library)
{
    m_library = library;
    Q_EMIT libraryChanged();
}

void PodcastLibraryScreenState::setLibraryValue(const QVariant &value)
{
    if (const std::optional<Library> library = Library::fromVariant(value))
        setLibrary(*library);
}

// ListenPlayer::changed also fires without a new item, so the ids are compared. No item counts as
// a value of its own: both starting from nothing and closing the player reload.
void PodcastLibraryScreenState::playerChanged()
{
    const auto &item = session()->listen()->item();
    const std::optional<QString> id = item ? std::optional<QString>(item->id) : std::nullopt;
    if (id == m_playerItem)
        return;
    m_playerItem = id;
    // Positions of the rows in progress are the server's: it has the
    // player's last report of the item before now.
    if (m_overview)
        load();
}

QString PodcastLibraryScreenState::countText() const
{
    if (!m_overview)
        return QString();
    return countWords(L::of(), m_overview->podcasts.size(), QStringLiteral("podcastCountOne"),
                      QStringLiteral("podcastCountOther"));
}

void PodcastLibraryScreenState::setColumns(int columns)
{
    // At least one column, as rowsOf() divides by this number and steps its loop by it.
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    Q_EMIT columnsChanged();
    rebuildRows();
}

QList<ShelfRow> PodcastLibraryScreenState::rowsOf(const PodcastOverview &overview, int columns)
{
    columns = std::max(1, columns);
    QList<ShelfRow> rows;
    // The 4 covers three headings and a last, partly filled line. With 3 and 10 episodes and 7
    // podcasts at 3 columns it reserves 3 + 10 + 2 + 4 = 19, exactly the rows built.
    rows.reserve(overview.continueListening.size() + overview.latest.size()
                 + overview.podcasts.size() / columns + 4);
    const auto episodes = [&rows](const QString &section, const QList<Episode> &list) {
        if (list.isEmpty())
            return;
        rows.append(ShelfRow{section, QStringLiteral("heading"), section, {}, {}, 0});
        // An id the answer repeats still names one row each.
        QHash<QString, int> seen;
        for (const Episode &episode : list) {
            // A missing key starts at 0, so an id "a" that comes three times in "latest" gives
            // "latest:a", "latest:a#1" and "latest:a#2". The section prefix keeps an episode that
            // is in both sections apart.
            const int repeat = seen[episode.id]++;
            QString id = section + u':' + episode.id;
            if (repeat > 0)
                id += u'#' + QString::number(repeat);
            rows.append(ShelfRow{id, QStringLiteral("episode"), section, QVariant::fromValue(episode), {}, 0});
        }
    };
    episodes(QStringLiteral("continue"), overview.continueListening);
    if (!overview.podcasts.isEmpty()) {
        rows.append(ShelfRow{QStringLiteral("podcasts"), QStringLiteral("heading"), QStringLiteral("podcasts"),
                             {}, {}, 0});
        // Seven podcasts at 3 columns give the lines tiles:0, tiles:1 and tiles:2 with first 0, 3
        // and 6; mid() stops at the end of the list, so the last line holds one podcast.
        for (qsizetype first = 0; first < overview.podcasts.size(); first += columns) {
            ShelfRow line{QStringLiteral("tiles:") + QString::number(first / columns), QStringLiteral("tiles"),
                          QStringLiteral("podcasts"), {}, {}, int(first)};
            line.podcasts = toVariantList(overview.podcasts.mid(first, columns));
            rows.append(std::move(line));
        }
    }
    episodes(QStringLiteral("latest"), overview.latest);
    return rows;
}

void PodcastLibraryScreenState::rebuildRows()
{
    m_rows->replace(m_overview ? rowsOf(*m_overview, m_columns) : QList<ShelfRow>());
}

bool PodcastLibraryScreenState::admin() const
{
    return isAdmin(session());
}

QString PodcastLibraryScreenState::emptyText() const
{
    // Before the first answer the text stays empty, so a page that is still loading does not claim
    // to have no podcasts.
    if (!m_overview || !m_overview->podcasts.isEmpty())
        return QString();
    return L::of().text(admin() ? QStringLiteral("podcastsEmptyAdmin") : QStringLiteral("podcastsEmptyUser"));
}

QCoro::Task<void> PodcastLibraryScreenState::loading()
{
    // A failed reload keeps the overview below its error line.
    return PageState::loading<PodcastOverview>(
        ListenApi(api()).podcastOverview(m_library.id),
        [this](PodcastOverview overview) {
            // rebuildRows() reads m_overview, so it is stored first; the signal comes last, when
            // rows and overview agree.
            m_overview = std::move(overview);
            setError(QString());
            rebuildRows();
            Q_EMIT overviewChanged();
        },
        ErrorRule::Kept);
}

void PodcastLibraryScreenState::load()
{
    launch(loading());
}

QCoro::Task<void> PodcastLibraryScreenState::adding()
{
    const Guard page = standing();
    const std::optional<QString> added = co_await addPodcast(m_library.id);
    if (!page || !added)
        co_return;
    // The reload comes first, so the list can already hold the new podcast when the user returns
    // to it. Each wait is followed by a check that the page still stands.
    co_await loading();
    if (!page)
        co_return;
    co_await openPodcast(this, *added);
}

void PodcastLibraryScreenState::add()
{
    launch(adding());
}

void PodcastLibraryScreenState::open(const QString &podcastId)
{
    launch(openPodcast(this, podcastId));
}
