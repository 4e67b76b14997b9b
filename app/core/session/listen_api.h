#pragma once

#include "core/records/listen_records.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class Api;

// The server's podcast and audiobook calls over one Api; it keeps no state,
// so pages and the listen player make one whenever they need it. Ids go
// into paths as one encoded segment (an id that cannot stand in a path is
// a malformed answer and sends nothing); query values are form-encoded.
// Server and transport failures are the Api's ApiException, passed on
// unchanged; an answer of the wrong shape is MalformedAnswer, and nothing
// of it is returned.
class ListenApi
{
public:
    // Books per page of books().
    static constexpr int bookPageSize = 60;
    // Episodes per page of podcast() unless asked otherwise.
    static constexpr int episodePageSize = 50;

    explicit ListenApi(std::shared_ptr<Api> api);

    // The two overviews share one path: the library's kind decides which
    // reading to ask for.
    QCoro::Task<PodcastOverview> podcastOverview(QString libraryId);
    QCoro::Task<BookOverview> bookOverview(QString libraryId);
    QCoro::Task<ResultPage<Book>> books(QString libraryId, std::optional<QString> author, int skip, QString sort);
    QCoro::Task<BookDetail> book(QString bookId);
    // `filter` is one of the podcast page's filters, passed on as given.
    QCoro::Task<PodcastDetail> podcast(QString podcastId, QString filter, int skip = 0,
                                       int take = episodePageSize);
    QCoro::Task<QList<PodcastSearchResult>> search(QString text);

    // Follows the feed at `feedUrl`; the new podcast's id.
    QCoro::Task<QString> subscribe(QString libraryId, QString feedUrl);
    // Fetches the feed now; how many episodes were new.
    QCoro::Task<qint64> refresh(QString podcastId);
    QCoro::Task<void> saveSettings(QString podcastId, bool autoDownload, qint64 keepEpisodes);
    QCoro::Task<void> unfollow(QString podcastId, bool deleteFiles);
    QCoro::Task<void> download(QString episodeId);
    QCoro::Task<void> removeDownload(QString episodeId);
    // `itemId` is an episode's or a book's.
    QCoro::Task<void> setFinished(QString itemId, bool finished);
    // Where the listener stands in an item and how many seconds they heard
    // since the last report; "finished" goes only when given.
    QCoro::Task<void> progress(QString itemId, QString device, std::optional<bool> finished, double position,
                               double listened);

    // The request path of books(), as sent.
    static QString booksPath(const QString &libraryId, const std::optional<QString> &author, int skip,
                             const QString &sort);

private:
    std::shared_ptr<Api> m_api;
};
