/*
 * Talks to the server's listen endpoints for podcasts, episodes and audiobooks. Each call builds a
 * path, awaits the shared Api and, where a result is wanted, reads the answer into records. An
 * answer without a value is handed to the readers as JSON null. Calls that only change something
 * on the server wait for the answer but do not look at its content.
 */
#include "core/session/listen_api.h"

#include "core/net/api.h"
#include "core/net/off_thread.h"
#include "core/records/json_reader.h"
#include "core/records/paging.h"
#include "core/records/records_of.h"
#include "core/net/json_body.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// The id goes through Api::segment, but the tail is appended as it is, so it must already be valid
// in an address. The id may be a library's, as for "/overview", or an item's, as for "/progress".
QString listenPath(const QString &id, const char *tail = "")
{
    return QStringLiteral("/api/listen/") + Api::segment(id) + QLatin1String(tail);
}

QString podcastPath(const QString &id, const char *tail = "")
{
    return QStringLiteral("/api/listen/podcasts/") + Api::segment(id) + QLatin1String(tail);
}

QString episodePath(const QString &id, const char *tail)
{
    return QStringLiteral("/api/listen/episodes/") + Api::segment(id) + QLatin1String(tail);
}

} // namespace

ListenApi::ListenApi(std::shared_ptr<Api> api) : m_api(std::move(api)) {}

QCoro::Task<PodcastOverview> ListenApi::podcastOverview(QString libraryId)
{
    // The coroutine holds its own reference, so the Api stays alive even if this object is
    // destroyed while the request is under way. After the co_await no member is touched; the other
    // calls follow the same pattern.
    const std::shared_ptr<Api> api = m_api;
    Api::Answer answer = co_await api->get(listenPath(libraryId, "/overview"));
    // The reader captures nothing and works only on the answer moved into it. Keep it that way
    // when adding fields, since readOffThread is there to run it away from the calling thread.
    co_return co_await readOffThread(std::move(answer), [](const Api::Answer &found) {
        const JsonReader r(found.value_or(QJsonValue()), QStringLiteral("podcast overview"));
        PodcastOverview overview;
        overview.continueListening = recordsOf<Episode>(r, QStringLiteral("continueListening"));
        overview.latest = recordsOf<Episode>(r, QStringLiteral("latest"));
        overview.podcasts = recordsOf<Podcast>(r, QStringLiteral("podcasts"));
        return overview;
    });
}

QCoro::Task<BookOverview> ListenApi::bookOverview(QString libraryId)
{
    const std::shared_ptr<Api> api = m_api;
    const Api::Answer answer = co_await api->get(listenPath(libraryId, "/overview"));
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("audiobook overview"));
    BookOverview overview;
    overview.authors = r.records<AuthorCount>(QStringLiteral("authors"), [](const QJsonObject &object) {
        const JsonReader author(object, QStringLiteral("author"));
        // An author without a name gets an empty one and a missing book count becomes 0, so the
        // entry stays in the list.
        return AuthorCount{author.text(QStringLiteral("name"), QString()), author.count(QStringLiteral("books")).value_or(0)};
    });
    overview.books = r.count(QStringLiteral("books")).value_or(0);
    overview.continueListening = recordsOf<Book>(r, QStringLiteral("continueListening"));
    overview.recentlyAdded = recordsOf<Book>(r, QStringLiteral("recentlyAdded"));
    co_return overview;
}

// With sort "title", no author and skip 50, the path ends in "/books?sort=title&skip=50&take="
// followed by bookPageSize.
QString ListenApi::booksPath(const QString &libraryId, const std::optional<QString> &author, int skip,
                             const QString &sort)
{
    QString path = listenPath(libraryId, "/books?sort=") + Api::queryValue(sort);
    // No author leaves the parameter out, while an empty author is still sent as "&author=".
    if (author)
        path += QStringLiteral("&author=") + Api::queryValue(*author);
    // arg() fills only this last literal, before it is joined to the path. Run over the whole
    // path, it would take the "%2" of an encoded "%2C" in an author's name for a placeholder.
    return path + QStringLiteral("&skip=%1&take=%2").arg(skip).arg(bookPageSize);
}

QCoro::Task<ResultPage<Book>> ListenApi::books(QString libraryId, std::optional<QString> author, int skip,
                                               QString sort)
{
    const std::shared_ptr<Api> api = m_api;
    const Api::Answer answer = co_await api->get(booksPath(libraryId, author, skip, sort));
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("book page"));
    // The size given here must be the one booksPath asked for in `take`, so both use bookPageSize.
    co_return Paging::pageOf<Book>(r, bookPageSize);
}

QCoro::Task<BookDetail> ListenApi::book(QString bookId)
{
    const std::shared_ptr<Api> api = m_api;
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/listen/books/") + Api::segment(bookId));
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("book detail"));
    BookDetail detail;
    detail.book = Book::fromJson(r.requiredObject(QStringLiteral("book")));
    detail.overview = r.text(QStringLiteral("overview"));
    detail.parts = recordsOf<BookPart>(r, QStringLiteral("parts"));
    detail.chapters = recordsOf<BookChapter>(r, QStringLiteral("chapters"));
    detail.more = recordsOf<Book>(r, QStringLiteral("more"));
    co_return detail;
}

QCoro::Task<PodcastDetail> ListenApi::podcast(QString podcastId, QString filter, int skip, int take)
{
    const std::shared_ptr<Api> api = m_api;
    // As in booksPath, the numbers are filled in before the literal is joined, so an encoded
    // filter cannot be mistaken for a placeholder.
    const QString path = podcastPath(podcastId) + QStringLiteral("?filter=") + Api::queryValue(filter)
                         + QStringLiteral("&skip=%1&take=%2").arg(skip).arg(take);
    const Api::Answer answer = co_await api->get(path);
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("podcast detail"));
    PodcastDetail detail;
    detail.podcast = Podcast::fromJson(r.requiredObject(QStringLiteral("podcast")));
    detail.overview = r.text(QStringLiteral("overview"));
    detail.genres = r.texts(QStringLiteral("genres")).value_or(QStringList());
    // The episodes are one page inside the detail, under their own key, and `take` is the size
    // asked for above. The page is then split: the total is copied and the list moved out.
    ResultPage<Episode> episodes = Paging::pageOf<Episode>(r, take, QStringLiteral("episodes"));
    detail.total = episodes.total;
    detail.episodes = std::move(episodes.items);
    // Without a feed object detail.feed keeps its default.
    if (const auto feed = r.objectAt(QStringLiteral("feed")))
        detail.feed = PodcastFeed::fromJson(*feed);
    co_return detail;
}

QCoro::Task<QList<PodcastSearchResult>> ListenApi::search(QString text)
{
    const std::shared_ptr<Api> api = m_api;
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/listen/podcasts/search?q=") + Api::queryValue(text));
    const QJsonValue value = answer.value_or(QJsonValue());
    QList<PodcastSearchResult> results;
    // This test must come before the array test: null is not an array, so an empty answer would
    // otherwise throw and not read as no results.
    if (value.isNull())
        co_return results;
    if (!value.isArray())
        throw MalformedAnswer(QStringLiteral("podcast search: not a JSON array"));
    for (const QJsonValue &element : value.toArray()) {
        // One bad element fails the whole search; it is not skipped, and the results read so far
        // are discarded.
        if (!element.isObject())
            throw MalformedAnswer(QStringLiteral("podcast search: an element is not an object"));
        results.append(PodcastSearchResult::fromJson(element.toObject()));
    }
    co_return results;
}

QCoro::Task<QString> ListenApi::subscribe(QString libraryId, QString feedUrl)
{
    const std::shared_ptr<Api> api = m_api;
    JsonBody body = JsonBody::object();
    body["url"] = feedUrl.toStdString();
    const Api::Answer answer = co_await api->post(listenPath(libraryId, "/podcasts"), std::move(body));
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("subscription"));
    // The new subscription's id; when the answer has none, the text "null" stands in, as in the
    // records' default ids.
    co_return r.anyText(QStringLiteral("id"), JsonReader::Length::Whole).value_or(QStringLiteral("null"));
}

QCoro::Task<qint64> ListenApi::refresh(QString podcastId)
{
    const std::shared_ptr<Api> api = m_api;
    const Api::Answer answer = co_await api->post(podcastPath(podcastId, "/refresh"));
    // An empty or null answer counts as nothing added. The check also has to precede the
    // dereference of the answer below.
    if (!answer || answer->isNull())
        co_return 0;
    co_return JsonReader(*answer, QStringLiteral("refresh")).count(QStringLiteral("added")).value_or(0);
}

QCoro::Task<void> ListenApi::saveSettings(QString podcastId, bool autoDownload, qint64 keepEpisodes)
{
    const std::shared_ptr<Api> api = m_api;
    JsonBody body = JsonBody::object();
    body["autoDownload"] = autoDownload;
    body["keepEpisodes"] = keepEpisodes;
    co_await api->put(podcastPath(podcastId, "/settings"), std::move(body));
}

QCoro::Task<void> ListenApi::unfollow(QString podcastId, bool deleteFiles)
{
    const std::shared_ptr<Api> api = m_api;
    // The choice is sent either way, so the server's own default for deleteFiles never comes into
    // play. The tail here is a query placed straight after the podcast's id.
    co_await api->del(podcastPath(podcastId, deleteFiles ? "?deleteFiles=true" : "?deleteFiles=false"));
}

QCoro::Task<void> ListenApi::download(QString episodeId)
{
    const std::shared_ptr<Api> api = m_api;
    co_await api->post(episodePath(episodeId, "/download"));
}

QCoro::Task<void> ListenApi::removeDownload(QString episodeId)
{
    const std::shared_ptr<Api> api = m_api;
    // The same path as download() uses; only the HTTP method tells starting a download from
    // removing it.
    co_await api->del(episodePath(episodeId, "/download"));
}

QCoro::Task<void> ListenApi::setFinished(QString itemId, bool finished)
{
    const std::shared_ptr<Api> api = m_api;
    JsonBody body = JsonBody::object();
    body["finished"] = finished;
    co_await api->post(listenPath(itemId, "/finished"), std::move(body));
}

QCoro::Task<void> ListenApi::progress(QString itemId, QString device, std::optional<bool> finished, double position,
                                      double listened)
{
    const std::shared_ptr<Api> api = m_api;
    JsonBody body = JsonBody::object();
    body["position"] = position;
    body["listened"] = listened;
    body["device"] = device.toStdString();
    // None leaves the key out of the body, so the server can tell "not stated" from an explicit
    // false.
    if (finished)
        body["finished"] = *finished;
    co_await api->put(listenPath(itemId, "/progress"), std::move(body));
}
