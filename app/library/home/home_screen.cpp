/*
 * Loads the profile's home and turns it into what the page shows. A load runs from load() through
 * loadSteps() to apply(), which replaces m_data and rebuilds the rows; then it starts loadLinked()
 * for m_linked and asks for the review year. rebuild() is where both sources meet: the sections of
 * m_data first, the linked servers after them. The guard taken in load() travels with all these
 * steps, so an answer that a newer load has overtaken is dropped.
 */
#include "library/home/home_screen.h"

#include "admin/yearreview/open_wrapped.h"
#include "admin/yearreview/wrapped_years.h"
#include "core/nav/launch.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"
#include "settings/linkedserver/open_linked_server.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// Compared with failureCode() to tell an answer that does not read from a request that failed.
const QString malformedCode = QStringLiteral("invalid_response");

// The cards of the "recent" sections in order, each id once, at most
// `limit` of them.
QList<MediaCard> newestCards(const HomeData &home, int limit)
{
    QList<MediaCard> cards;
    QSet<QString> taken;
    for (const HomeSection &section : home.sections) {
        if (section.kind != QLatin1String("recent"))
            continue;
        for (const MediaCard &card : section.items) {
            // Checked before the duplicate test, and a duplicate adds nothing, so repeats do not
            // use up the limit: ids a, b, a, c with a limit of 3 give a, b, c.
            if (cards.size() >= limit)
                return cards;
            if (taken.contains(card.id))
                continue;
            taken.insert(card.id);
            cards.append(card);
        }
    }
    return cards;
}

// A linked server's Api and its newest cards.
struct LinkedHome
{
    std::shared_ptr<Api> api;
    QList<MediaCard> cards;
};

// The parameters are taken by value because the coroutine goes on after its caller's statement has
// ended; references could dangle after the first co_await.
QCoro::Task<LinkedHome> fetchLinkedHome(std::shared_ptr<Api> main, QString serverId)
{
    LinkedHome home;
    home.api = Api::linked(main, serverId);
    const Api::Answer answer = co_await home.api->get(QStringLiteral("/api/home"));
    // linkedCards() wraps this task in attempt(), so the throw arrives there as a failure and
    // becomes its `malformed` flag.
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("a linked server's home is not an object"));
    home.cards = newestCards(HomeData::fromJson(answer->toObject()), HomeScreenState::linkedLimit);
    co_return home;
}

} // namespace

// One linked server's answer: its Api and newest cards, or a malformed
// answer (which keeps every linked row of that load from being applied).
struct HomeScreenState::LinkedCards
{
    LinkedServer server;
    // Null when the request failed; loadLinked() makes no row then, as the cards are empty too.
    std::shared_ptr<Api> api;
    QList<MediaCard> cards;
    bool malformed = false;
};

// Shows the stored copy before any request is made, then connects the signals and starts the first
// load. The rows model is a child of this object and lives as long as the page's state.
HomeScreenState::HomeScreenState(QObject *parent) : PageState(parent), m_rows(new HomeRows(this))
{
    if (Session *session = this->session()) {
        if (const auto stored = session->cachedHome()) {
            // A copy that does not read is ignored.
            m_data = unlessMalformed([&stored] { return HomeData::fromJson(*stored); });
        }
    }
    // Runs also without a copy; the model then simply stays empty until the first answer.
    rebuild();
    QObject::connect(&Watched::instance(), &Watched::changed, this, &HomeScreenState::reload);
    // Row titles are stored as finished text, so they have to be made again in the new language.
    // The keys hold no translated text, so the rows stay in place and just their titles change.
    // dataChanged makes the view read heroFacts again.
    QObject::connect(&LTexts::instance(), &LTexts::languageChanged, this, [this] {
        rebuild();
        Q_EMIT dataChanged();
    });
    reload();
}

HomeScreenState::~HomeScreenState() = default;

// --- what the page shows ----------------------------------------------------

QString HomeScreenState::sectionTitle(const L &l, const HomeSection &section)
{
    const QString title = section.title.value_or(QString());
    if (section.kind == QLatin1String("continue"))
        return l.text(QStringLiteral("homeContinue"));
    if (section.kind == QLatin1String("watchlist"))
        return l.text(QStringLiteral("homeWatchlist"));
    if (section.kind == QLatin1String("recent"))
        return l.text(QStringLiteral("homeNewIn")).arg(title);
    if (section.kind == QLatin1String("recommendation"))
        return recommendationTitle(l, section.rowType, section.param, section.libraryName.value_or(QString()),
                                   title);
    // A kind not named above shows the server's own title, which is empty when the section has
    // none.
    return title;
}

QString HomeScreenState::facts(const L &l, const MediaCard &card)
{
    QStringList parts;
    if (card.year)
        parts.append(QString::number(*card.year));
    if (card.contentRating)
        parts.append(*card.contentRating);
    if (card.runtimeMinutes)
        parts.append(l.text(QStringLiteral("homeMinutes")).arg(*card.runtimeMinutes));
    // mid() gives what there is when the card has fewer than two genres. A card of 2020 without
    // rating, 95 minutes long, with Drama, Crime and Comedy reads as 2020, 95 minutes, Drama,
    // Crime.
    parts.append(card.genres.mid(0, 2));
    return parts.join(QStringLiteral("  \u00b7  "));
}

double HomeScreenState::heroHeight(double width)
{
    if (width < 600)
        return 470;
    // A width of 1000 gives 420; 600 gives 252, raised to 340; 1400 gives 588, lowered to 560. The
    // height therefore drops from 470 to 340 where the width reaches 600.
    return std::clamp(width * 0.42, 340.0, 560.0);
}

QString HomeScreenState::heroFacts() const
{
    return hasHero() ? facts(L::of(), *m_data->hero) : QString();
}

bool HomeScreenState::empty() const
{
    // Without data the page is still loading or shows an error, which is not the same as empty.
    if (!m_data || m_data->hero)
        return false;
    return std::none_of(m_data->sections.cbegin(), m_data->sections.cend(),
                        [](const HomeSection &section) { return !section.items.isEmpty(); });
}

QVariant HomeScreenState::qmlHero() const
{
    return hasHero() ? QVariant::fromValue(*m_data->hero) : QVariant();
}

QVariant HomeScreenState::qmlYear() const
{
    return optionalToVariant(m_year);
}

// Builds the whole list anew each time and leaves it to HomeRows::setRows to find what really
// changed. That makes it cheap to call after any change of m_data, m_linked or the language.
void HomeScreenState::rebuild()
{
    QList<HomeRow> rows;
    const L &l = L::of();
    if (m_data) {
        for (const HomeSection &section : m_data->sections) {
            // Sections without cards get no row, so a row's index is not the index of its section.
            if (section.items.isEmpty())
                continue;
            // The key is made of what the server sent, not of the translated title, so it survives
            // a change of language. The line break keeps neighbouring parts apart: "ab" and "c" do
            // not give the same key as "a" and "bc".
            const QString key = QStringList{section.kind, section.title.value_or(QString()),
                                            section.rowType.value_or(QString()), section.param.value_or(QString()),
                                            section.libraryName.value_or(QString())}
                                    .join(QLatin1Char('\n'));
            rows.append({key, sectionTitle(l, section), section.items, std::nullopt, nullptr});
        }
    }
    // Each row is a copy: m_linked keeps its rows without a title, and the title is set here in
    // the current language. The server is always present, since loadLinked() fills it in for every
    // row it makes.
    for (HomeRow row : std::as_const(m_linked)) {
        row.title = l.text(QStringLiteral("homeFrom")).arg(row.server->name);
        rows.append(std::move(row));
    }
    m_rows->setRows(std::move(rows));
}

void HomeScreenState::apply(HomeData data)
{
    // rebuild() reads m_data, so the data goes in first. dataChanged comes last, when data, error
    // and rows agree.
    m_data = std::move(data);
    setError(QString());
    rebuild();
    Q_EMIT dataChanged();
}

void HomeScreenState::setYear(std::optional<int> year)
{
    if (m_year == year)
        return;
    m_year = year;
    Q_EMIT yearChanged();
}

void HomeScreenState::setRefreshing(bool refreshing)
{
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

// --- the loads --------------------------------------------------------------

void HomeScreenState::reload()
{
    launch(load());
}

void HomeScreenState::refresh()
{
    // load() calls begin(), which gives the next number, so the number of this pull's load is
    // known beforehand. It has to be set before load() is called, because a task starts when it is
    // made. At generation 4 this stores 5: load 4 ending late leaves the spinner on, while load 5
    // or a later 6 ends it.
    m_refreshFrom = generation() + 1;
    setRefreshing(true);
    launch(load());
}

QCoro::Task<void> HomeScreenState::load()
{
    // Taken before the first co_await and tested before a member is read again, since the page may
    // be gone by then.
    const Guard page = standing();
    const Guard guard = begin();
    // Copied now, because the member moves on as soon as a newer load begins.
    const quint64 generation = this->generation();
    // Without a page to show, the spinner stands while it loads again.
    if (!m_data)
        setError(QString());
    // loadSteps() returns early in several places; ending the refresh after it, here, covers them
    // all.
    co_await loadSteps(guard);
    // A pull to refresh ends with its own load or a newer one.
    if (page && generation >= m_refreshFrom)
        setRefreshing(false);
}

// Asks for the home, applies it, then starts the linked rows and the review year. It goes on to
// those two even when the home request failed, but not after a malformed answer.
QCoro::Task<void> HomeScreenState::loadSteps(Guard guard)
{
    Session *session = this->session();
    const std::shared_ptr<Api> api = session ? session->api() : nullptr;
    if (!api)
        co_return;

    const Attempt<Api::Answer> home = co_await attempt(api->get(QStringLiteral("/api/home")));
    // A newer load has begun or the page is gone, so neither the answer nor the failure may be
    // shown.
    if (!guard)
        co_return;

    if (home.failure) {
        const QString code = failureCode(home.failure);
        // A malformed answer is not the page's to show: the load ends.
        if (code == malformedCode)
            co_return;
        // With a page shown, a failure changes nothing.
        if (!m_data)
            setError(code);
    } else {
        const Api::Answer &answer = *home.value;
        // An answer without a body or of another JSON type is treated like a malformed one: the
        // page stays as it was.
        if (!answer || !answer->isObject())
            co_return;
        const QJsonObject object = answer->toObject();
        // Read completely before anything is applied, so a bad answer cannot replace part of a
        // page.
        std::optional<HomeData> read = unlessMalformed([&object] { return HomeData::fromJson(object); });
        if (!read)
            co_return;
        apply(std::move(*read));
        // The raw object is stored, and only after it has been read, so a malformed answer never
        // overwrites the stored copy.
        session->setCachedHome(object);
    }

    // Launched and not awaited: the linked servers and the review year load side by side, and a
    // pull to refresh does not wait for slow linked servers.
    launch(loadLinked(guard, api));

    // Years that cannot be had leave the entry as it was.
    const Attempt<WrappedYears> years = co_await attempt(loadWrappedYears(this->api()));
    if (guard && years.value)
        setYear(years.value->shownYear());
}

// Asks the linked servers for their newest cards and swaps m_linked as a whole. A server whose
// request fails this time therefore loses its row until a later load gets its cards.
QCoro::Task<void> HomeScreenState::loadLinked(Guard guard, std::shared_ptr<Api> api)
{
    // A list that cannot be had: the rows shown before stay.
    const Attempt<QList<LinkedServer>> listed = co_await attempt(LinkedServer::load(api));
    if (!listed.value)
        co_return;
    const QList<LinkedServer> servers = *listed.value;

    // Every kept server is asked at once (a task starts when it is made).
    std::vector<QCoro::Task<LinkedCards>> asked;
    for (const LinkedServer &server : std::as_const(servers)) {
        if (server.online && !server.browsable().isEmpty())
            asked.push_back(linkedCards(api, server));
    }
    QList<HomeRow> rows;
    bool malformed = false;
    // Awaited in the order of the server list, so the rows keep that order whichever server
    // answers first. The loop goes on after a malformed answer, so every task that was started is
    // also awaited.
    for (auto &task : asked) {
        LinkedCards answer = co_await std::move(task);
        malformed = malformed || answer.malformed;
        if (!answer.cards.isEmpty()) {
            // The title stays empty; rebuild() fills it in. The key depends on the server's id
            // alone, so new cards update the row in place and it keeps its scope.
            rows.append({QStringLiteral("linked\n") + answer.server.id, QString(), std::move(answer.cards),
                         answer.server, answer.api});
        }
    }
    // One test at the end is enough, as nothing of the page is touched before it.
    if (!guard || malformed)
        co_return;
    m_linked = std::move(rows);
    rebuild();
}

// Static and without a guard: it works on its own copies and reports every failure in the result,
// so loadLinked() can await all servers in one plain loop.
QCoro::Task<HomeScreenState::LinkedCards> HomeScreenState::linkedCards(std::shared_ptr<Api> main,
                                                                       LinkedServer server)
{
    LinkedCards result;
    result.server = server;
    const Attempt<LinkedHome> home = co_await attempt(fetchLinkedHome(main, server.id));
    if (home.value) {
        result.api = home.value->api;
        result.cards = home.value->cards;
    } else {
        // A failed request gives no cards; a malformed answer stops the
        // whole load's linked rows.
        result.malformed = failureCode(home.failure) == malformedCode;
    }
    co_return result;
}

// --- actions ------------------------------------------------------------------

void HomeScreenState::open(const QVariant &card, QObject *from)
{
    // A variant that holds no card is ignored. Without a view to ask from, the page itself is the
    // origin, here and in the actions below.
    if (card.canConvert<MediaCard>())
        launch(openItem(from ? from : this, card.value<MediaCard>()));
}

void HomeScreenState::openHero(QObject *from)
{
    if (hasHero())
        launch(openItem(from ? from : this, *m_data->hero));
}

void HomeScreenState::openYear(QObject *from)
{
    if (m_year)
        launch(openWrapped(from ? from : this, *m_year));
}

void HomeScreenState::openLinkedServer(int row, QObject *from)
{
    // The index comes from the view and may be older than the present rows.
    if (row < 0 || row >= m_rows->count())
        return;
    const HomeRow &entry = m_rows->rows().at(row);
    // A section's row has no server and opens nothing. The leading :: picks the free function;
    // without it the name would mean this method.
    if (entry.server)
        launch(::openLinkedServer(from ? from : this, *entry.server));
}
