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
    try {
        co_await player->playAll(std::move(tracks), start);
    } catch (const ApiException &) {
    } catch (const MalformedAnswer &) {
    }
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
    m_delay.start();
    Q_EMIT textChanged();
}

int SearchScreenState::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

SearchScreenState::Groups SearchScreenState::readGroups(const QJsonValue &answer)
{
    const JsonReader r(answer, QStringLiteral("search results"));
    Groups groups;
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
    const Guard guard = begin();
    if (characterCount(text) < 2) {
        clearResults();
        setBusy(false);
        return;
    }
    Session *session = Session::instance();
    std::shared_ptr<Api> api = session ? session->api() : nullptr;
    if (!api)
        return;
    setBusy(true);
    launch(searchLinked(api, text, guard));
    launch(runSearch(api, text, m_requests, guard));
}

QCoro::Task<void> SearchScreenState::runSearch(std::shared_ptr<Api> api, QString text, bool requests, Guard guard)
{
    const QString query = QStringLiteral("?q=") + Api::queryValue(text);
    try {
        const Attempt<Api::Answer> media = co_await attempt(api->get(QStringLiteral("/api/search") + query));
        // Refused, unreachable or broken off: its message, and the results
        // of the search before stay.
        if (media.failure && !isMalformed(media.failure)) {
            fail(guard, media.failure);
            co_return;
        }
        const Groups groups = readGroups(valueOf(*valueUnlessFailed(media)));

        // The request and music searches that fail leave their parts empty.
        QList<RequestCandidate> candidates;
        if (requests) {
            const std::optional<Api::Answer> answer
                = valueUnlessFailed(co_await attempt(api->get(QStringLiteral("/api/requests/search") + query)));
            const QJsonArray list = answer ? listOf(valueOf(*answer), QStringLiteral("request candidates")) : QJsonArray();
            for (const QJsonValue &element : list) {
                RequestCandidate candidate = RequestCandidate::fromJson(element.toObject());
                if (!candidate.onServer && candidates.size() < maxCandidates)
                    candidates.append(std::move(candidate));
            }
        }

        const std::optional<Api::Answer> musicAnswer
            = valueUnlessFailed(co_await attempt(api->get(QStringLiteral("/api/music/search") + query)));
        const QJsonValue music = musicAnswer ? valueOf(*musicAnswer) : QJsonValue(QJsonObject());
        const JsonReader r(music, QStringLiteral("music results"));
        QList<Artist> artists = r.records<Artist>(QStringLiteral("artists"), &Artist::fromJson);
        QList<Album> albums = r.records<Album>(QStringLiteral("albums"), &Album::fromJson);
        QList<Track> tracks = r.records<Track>(QStringLiteral("tracks"), &Track::fromJson);

        if (!guard)
            co_return;
        m_artists = std::move(artists);
        m_albums = std::move(albums);
        m_tracks = std::move(tracks);
        m_groups = groups;
        m_candidates = std::move(candidates);
        succeed(guard);
        Q_EMIT resultsChanged();
    } catch (const MalformedAnswer &) {
        // Nothing of a malformed answer is shown, and no message; what the
        // page showed stays, without the spinner.
        if (guard)
            setBusy(false);
    }
}

QCoro::Task<void> SearchScreenState::searchLinked(std::shared_ptr<Api> api, QString text, Guard guard)
{
    QList<LinkedResult> linked;
    try {
        // A federation search that fails gives no linked sections.
        const std::optional<Api::Answer> answer = valueUnlessFailed(
            co_await attempt(api->get(QStringLiteral("/api/federation/search?q=") + Api::queryValue(text))));
        const QJsonArray list = listOf(answer ? valueOf(*answer) : QJsonValue(), QStringLiteral("linked results"));
        for (const QJsonValue &element : list) {
            const JsonReader r(element.toObject(), QStringLiteral("linked result"));
            LinkedResult result;
            result.server.id = JsonReader::textForm(r.object().value(QStringLiteral("id"))).value_or(QStringLiteral("null"));
            result.server.name = r.text(QStringLiteral("name"), QString());
            result.server.online = true;
            const auto results = r.objectAt(QStringLiteral("results"));
            result.results = readGroups(results ? QJsonValue(*results) : QJsonValue(QJsonObject()));
            if (isEmpty(result.results))
                continue;
            result.api = Api::linked(api, result.server.id);
            linked.append(std::move(result));
        }
    } catch (const MalformedAnswer &) {
        co_return;
    }
    if (!guard)
        co_return;
    setLinked(std::move(linked));
}

void SearchScreenState::setLinked(QList<LinkedResult> linked)
{
    for (const LinkedResult &old : std::as_const(m_linked)) {
        if (old.scope)
            old.scope->deleteLater();
    }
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
    Session *session = Session::instance();
    if (!session || m_tracks.isEmpty())
        return;
    launch(play(session->music(), m_tracks, index));
}
