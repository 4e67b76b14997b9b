/*
 * Turns typed text into search results for the page. setText restarts a delay whose end calls
 * search(), which takes a fresh guard and launches two coroutines under it: runSearch for media,
 * requests and music, and searchLinked for the linked servers. The static fetch functions only
 * gather and check answers; the page's result fields are filled after the guard has been checked,
 * so a slow answer to an older text is dropped. The getters build the QML values from those fields
 * on each read, and resultsChanged tells QML to read again.
 */
#include "library/search_screen.h"

#include "core/nav/launch.h"
#include "core/nav/page_scope.h"
#include "core/net/attempt.h"
#include "core/records/json_reader.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextBoundaryFinder>

namespace {

// The row title of each media group, by the group's key.
QString groupTitle(const QString &key)
{
    const L &l = L::of();
    if (key == QLatin1String("movies"))
        return l.text(QStringLiteral("searchMovies"));
    if (key == QLatin1String("shows"))
        return l.text(QStringLiteral("searchShows"));
    if (key == QLatin1String("episodes"))
        return l.text(QStringLiteral("searchEpisodes"));
    if (key == QLatin1String("musicVideos"))
        return l.text(QStringLiteral("searchMusicVideos"));
    // Albums, and also any key without a branch above: a key added to groupKeys needs its own
    // branch, or its row is titled as albums.
    return l.text(QStringLiteral("searchAlbums"));
}

// A list in an answer: absent or null gives an empty list; anything else
// must be a list of objects.
QJsonArray listOf(const QJsonValue &value, const QString &what)
{
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw MalformedAnswer(QStringLiteral("%1 is not a list").arg(what));
    const QJsonArray list = value.toArray();
    for (const QJsonValue &element : list) {
        if (!element.isObject())
            throw MalformedAnswer(QStringLiteral("an element of %1 is not an object").arg(what));
    }
    return list;
}

QJsonValue valueOf(const Api::Answer &answer)
{
    return answer ? *answer : QJsonValue(QJsonValue::Null);
}

// Plays found tracks without the page waiting: what fails stays with the
// player.
QCoro::Task<void> play(QPointer<MusicPlayer> player, QList<Track> tracks, int start)
{
    if (!player)
        co_return;
    co_await attempt(player->playAll(std::move(tracks), start));
}

} // namespace

const QStringList SearchScreenState::groupKeys = {
    QStringLiteral("movies"), QStringLiteral("shows"), QStringLiteral("episodes"), QStringLiteral("musicVideos"),
    QStringLiteral("albums"),
};

SearchScreenState::SearchScreenState(QObject *parent) : PageState(parent)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(searchDelay);
    QObject::connect(&m_delay, &QTimer::timeout, this, &SearchScreenState::search);
    QObject::connect(&LTexts::instance(), &LTexts::languageChanged, this, &SearchScreenState::resultsChanged);
    // nothingFound is computed from busy, error, the results and the text, so a change of any of
    // them is passed on as its own signal.
    QObject::connect(this, &PageState::busyChanged, this, &SearchScreenState::nothingFoundChanged);
    QObject::connect(this, &PageState::errorChanged, this, &SearchScreenState::nothingFoundChanged);
    QObject::connect(this, &SearchScreenState::resultsChanged, this, &SearchScreenState::nothingFoundChanged);
    QObject::connect(this, &SearchScreenState::textChanged, this, &SearchScreenState::nothingFoundChanged);
}

void SearchScreenState::setRequests(bool requests)
{
    if (m_requests == requests)
        return;
    m_requests = requests;
    Q_EMIT requestsChanged();
}

void SearchScreenState::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    // start() on a running timer begins the wait anew: with 350 ms, changes at 0, 200 and 400 ms
    // give one search at 750 ms.
    m_delay.start();
    Q_EMIT textChanged();
}

int SearchScreenState::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // toNextBoundary gives -1 at the end and for an empty text. An e followed by a combining
    // accent is two QChars but one step, so it counts as 1.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

SearchScreenState::Groups SearchScreenState::readGroups(const QJsonValue &answer)
{
    const JsonReader r(answer, QStringLiteral("search results"));
    Groups groups;
    // Each key gets a pair even when its list is empty, so whether anything was found is a
    // question for isEmpty() and not for the number of groups.
    for (const QString &key : groupKeys)
        groups.append({key, r.records<MediaCard>(key, &MediaCard::fromJson)});
    return groups;
}

bool SearchScreenState::isEmpty(const Groups &groups)
{
    for (const auto &group : groups) {
        if (!group.second.isEmpty())
            return false;
    }
    return true;
}

void SearchScreenState::search()
{
    const QString text = m_text.trimmed();
    // Taken before the length check: shortening the text to one character must also drop the
    // answers still on their way, or they would fill the page just cleared.
    const Guard guard = begin();
    if (characterCount(text) < 2) {
        clearResults();
        // A runSearch whose answer comes in after its guard fell leaves busy alone, so the spinner
        // it began is ended here.
        setBusy(false);
        return;
    }
    Session *session = this->session();
    std::shared_ptr<Api> api = session ? session->api() : nullptr;
    if (!api)
        return;
    setBusy(true);
    // Both run side by side under the same guard. Only runSearch drives the spinner; linked
    // sections appear whenever their answer comes.
    launch(searchLinked(api, text, guard));
    launch(runSearch(api, text, m_requests, guard));
}

struct SearchScreenState::Results
{
    Groups groups;
    QList<RequestCandidate> candidates;
    QList<Artist> artists;
    QList<Album> albums;
    QList<Track> tracks;
};

QCoro::Task<SearchScreenState::Results> SearchScreenState::fetchResults(std::shared_ptr<Api> api, QString text,
                                                                        bool requests)
{
    const QString query = QStringLiteral("?q=") + Api::queryValue(text);
    // Collected here and not in the page, since a later step can still throw; the page then keeps
    // what it showed. The requests go one after another, so a failed media search sends none of
    // the others.
    Results results;
    // A media search that fails fails the whole.
    results.groups = readGroups(valueOf(co_await api->get(QStringLiteral("/api/search") + query)));

    // The request and music searches that fail leave their parts empty.
    if (requests) {
        const std::optional<Api::Answer> answer
            = valueUnlessFailed(co_await attempt(api->get(QStringLiteral("/api/requests/search") + query)));
        // A failed request gives an empty list, but a list of the wrong shape throws and ends the
        // whole fetch.
        const QJsonArray list = answer ? listOf(valueOf(*answer), QStringLiteral("request candidates")) : QJsonArray();
        for (const QJsonValue &element : list) {
            RequestCandidate candidate = RequestCandidate::fromJson(element.toObject());
            // Titles the server already has do not count towards the limit: of 30 candidates with
            // 15 on the server, 15 stay; of 50 with 10 on it, the first 20 of the others stay.
            if (!candidate.onServer && results.candidates.size() < maxCandidates)
                results.candidates.append(std::move(candidate));
        }
    }

    const std::optional<Api::Answer> musicAnswer
        = valueUnlessFailed(co_await attempt(api->get(QStringLiteral("/api/music/search") + query)));
    // The empty object takes the place of a failed search and reads as three empty lists.
    const QJsonValue music = musicAnswer ? valueOf(*musicAnswer) : QJsonValue(QJsonObject());
    const JsonReader r(music, QStringLiteral("music results"));
    results.artists = r.records<Artist>(QStringLiteral("artists"), &Artist::fromJson);
    results.albums = r.records<Album>(QStringLiteral("albums"), &Album::fromJson);
    results.tracks = r.records<Track>(QStringLiteral("tracks"), &Track::fromJson);
    co_return results;
}

QCoro::Task<void> SearchScreenState::runSearch(std::shared_ptr<Api> api, QString text, bool requests, Guard guard)
{
    const Attempt<Results> results = co_await attempt(fetchResults(api, text, requests));
    if (results.failure) {
        if (!isMalformed(results.failure)) {
            // Refused, unreachable or broken off: its message, and the
            // results of the search before stay.
            fail(guard, results.failure);
        } else if (guard) {
            // Nothing of a malformed answer is shown, and no message; what
            // the page showed stays, without the spinner.
            setBusy(false);
        }
        co_return;
    }
    if (!guard)
        co_return;
    m_artists = results.value->artists;
    m_albums = results.value->albums;
    m_tracks = results.value->tracks;
    m_groups = results.value->groups;
    m_candidates = results.value->candidates;
    // Called with the fields already filled, so a nothingFound read during this call sees the new
    // results.
    succeed(guard);
    Q_EMIT resultsChanged();
}

QCoro::Task<QList<SearchScreenState::LinkedResult>> SearchScreenState::fetchLinked(std::shared_ptr<Api> api,
                                                                                   QString text)
{
    QList<LinkedResult> linked;
    // A federation search that fails gives no linked sections.
    const std::optional<Api::Answer> answer = valueUnlessFailed(
        co_await attempt(api->get(QStringLiteral("/api/federation/search?q=") + Api::queryValue(text))));
    const QJsonArray list = listOf(answer ? valueOf(*answer) : QJsonValue(), QStringLiteral("linked results"));
    for (const QJsonValue &element : list) {
        const JsonReader r(element.toObject(), QStringLiteral("linked result"));
        LinkedResult result;
        result.server.id = JsonReader::textForm(r.object().value(QStringLiteral("id")), JsonReader::Length::Whole)
                               .value_or(QStringLiteral("null"));
        result.server.name = r.text(QStringLiteral("name"), QString());
        result.server.online = true;
        const auto results = r.objectAt(QStringLiteral("results"));
        result.results = readGroups(results ? QJsonValue(*results) : QJsonValue(QJsonObject()));
        // Servers without hits are left out, so an empty m_linked means that no linked server
        // found anything, as nothingFound() assumes.
        if (isEmpty(result.results))
            continue;
        result.api = Api::linked(api, result.server.id);
        linked.append(std::move(result));
    }
    co_return linked;
}

QCoro::Task<void> SearchScreenState::searchLinked(std::shared_ptr<Api> api, QString text, Guard guard)
{
    // A malformed answer shows no linked sections and changes nothing.
    const Attempt<QList<LinkedResult>> linked = co_await attempt(fetchLinked(api, text));
    if (!guard || !linked.value)
        co_return;
    setLinked(*linked.value);
}

void SearchScreenState::setLinked(QList<LinkedResult> linked)
{
    // deleteLater keeps the old scopes alive until control is back in the event loop. By then
    // resultsChanged has told QML to read a list that no longer points to them.
    for (const LinkedResult &old : std::as_const(m_linked)) {
        if (old.scope)
            old.scope->deleteLater();
    }
    // Each scope is a child of the page state, so those not replaced before go with it.
    for (LinkedResult &result : linked)
        result.scope = new PageScope(result.api, result.server, this);
    m_linked = std::move(linked);
    Q_EMIT resultsChanged();
}

void SearchScreenState::clearResults()
{
    m_groups.clear();
    m_candidates.clear();
    m_artists.clear();
    m_albums.clear();
    m_tracks.clear();
    // Last, because its resultsChanged announces the clearing of the fields above as well.
    setLinked({});
}

QVariantList SearchScreenState::groupsToVariant(const Groups &groups)
{
    QVariantList list;
    for (const auto &[key, cards] : groups) {
        if (cards.isEmpty())
            continue;
        list.append(QVariantMap{
            {QStringLiteral("key"), key},
            {QStringLiteral("title"), groupTitle(key)},
            {QStringLiteral("cards"), toVariantList(cards)},
        });
    }
    return list;
}

QVariantList SearchScreenState::mediaGroups() const
{
    return groupsToVariant(m_groups);
}

QVariantList SearchScreenState::linkedResults() const
{
    QVariantList list;
    for (const LinkedResult &result : m_linked) {
        list.append(QVariantMap{
            {QStringLiteral("name"), result.server.name},
            {QStringLiteral("groups"), groupsToVariant(result.results)},
            {QStringLiteral("scope"), QVariant::fromValue(static_cast<QObject *>(result.scope))},
        });
    }
    return list;
}

bool SearchScreenState::nothingFound() const
{
    // The same measure and limit as in search(), so a text too short to be searched is not
    // reported as fruitless.
    return characterCount(query()) >= 2 && !busy() && error().isEmpty() && isEmpty(m_groups)
           && m_candidates.isEmpty() && m_artists.isEmpty() && m_albums.isEmpty() && m_tracks.isEmpty()
           && m_linked.isEmpty();
}

void SearchScreenState::open(const QVariant &card, QObject *context)
{
    if (card.metaType() != QMetaType::fromType<MediaCard>())
        return;
    launch(openItem(context ? context : this, card.value<MediaCard>()));
}

void SearchScreenState::playTrack(int index)
{
    Session *session = this->session();
    if (!session || m_tracks.isEmpty())
        return;
    // The coroutine gets its own copy of the tracks, so a later search can replace m_tracks
    // without changing what was handed to the player.
    launch(play(session->music(), m_tracks, index));
}
