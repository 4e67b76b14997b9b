#pragma once

#include "listen/music/music_answers.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class Api;

// The music catalogue's reads over one Api; it keeps no state, so a page
// makes one whenever it needs it. Ids go into paths as one encoded segment
// (an id that cannot stand in a path is a malformed answer and sends
// nothing); query values are form-encoded. Server and transport failures
// are the Api's ApiException; an answer of the wrong shape is
// MalformedAnswer, and nothing of it is returned.
class MusicApi
{
public:
    // Entries per page of albums() and artists(), and tracks per shuffle().
    static constexpr int pageSize = 60;
    static constexpr int shuffleSize = 100;

    explicit MusicApi(std::shared_ptr<Api> api);

    QCoro::Task<MusicOverview> overview(QString libraryId);
    // `sort` is one of the library page's keys ("added", "title",
    // "artist", "year").
    QCoro::Task<ResultPage<Album>> albums(QString libraryId, QString sort, std::optional<QString> genre, int skip);
    QCoro::Task<ResultPage<Artist>> artists(QString libraryId, int skip);
    QCoro::Task<AlbumDetail> album(QString albumId);
    QCoro::Task<ArtistDetail> artist(QString artistId);
    // Up to shuffleSize tracks of the library in random order, of one
    // artist and of one genre when given.
    QCoro::Task<QList<Track>> shuffle(QString libraryId, std::optional<QString> artistId = std::nullopt,
                                      std::optional<QString> genre = std::nullopt);

    // The request paths, as sent.
    static QString albumsPath(const QString &libraryId, const QString &sort, const std::optional<QString> &genre,
                              int skip);
    static QString shufflePath(const QString &libraryId, const std::optional<QString> &artistId,
                               const std::optional<QString> &genre);

private:
    std::shared_ptr<Api> m_api;
};
