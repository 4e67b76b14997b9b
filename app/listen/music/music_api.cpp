/*
 * Reads the music catalogue from the server and turns its JSON into the structs of
 * music_answers.h. Each read builds a path, waits for the answer and fills its result through a
 * JsonReader or, for shuffle(), by walking the array itself. Ids and free text are encoded as they
 * enter the path. Fields that may be missing get defaults, while an answer of the wrong shape can
 * end the task with an exception.
 */
#include "listen/music/music_api.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "core/records/paging.h"
#include "core/records/records_of.h"

#include <QJsonArray>

namespace {

QString libraryPath(const QString &libraryId, const char *tail)
{
    // Only the id is encoded. The tail is added as it stands, so it may already open the query, as
    // the one for albums does.
    return QStringLiteral("/api/music/") + Api::segment(libraryId) + QLatin1String(tail);
}

template<typename Record>
ResultPage<Record> pageOf(const Api::Answer &answer, const QString &what)
{
    // An answer without a value is read as JSON null, so the reader deals with that case as well.
    return Paging::pageOf<Record>(JsonReader(answer.value_or(QJsonValue()), what), MusicApi::pageSize);
}

} // namespace

MusicApi::MusicApi(std::shared_ptr<Api> api) : m_api(std::move(api)) {}

QCoro::Task<MusicOverview> MusicApi::overview(QString libraryId)
{
    // The coroutine keeps the Api alive by its own copy. Callers make a MusicApi just for one
    // call, as the album page does, so this object may be gone once the answer arrives and m_api
    // must not be used after the wait. The ids are taken by value for the same reason.
    const std::shared_ptr<Api> api = m_api;
    const Api::Answer answer = co_await api->get(libraryPath(libraryId, "/overview"));
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("music overview"));
    MusicOverview overview;
    overview.recentlyAdded = recordsOf<Album>(r, QStringLiteral("recentlyAdded"));
    overview.recentlyPlayed = recordsOf<Album>(r, QStringLiteral("recentlyPlayed"));
    // Missing genres become an empty list and missing counts 0, so a sparse answer still makes an
    // overview.
    overview.genres = r.texts(QStringLiteral("genres")).value_or(QStringList());
    overview.albums = r.count(QStringLiteral("albums")).value_or(0);
    overview.artists = r.count(QStringLiteral("artists")).value_or(0);
    overview.tracks = r.count(QStringLiteral("tracks")).value_or(0);
    co_return overview;
}

QString MusicApi::albumsPath(const QString &libraryId, const QString &sort, const std::optional<QString> &genre,
                             int skip)
{
    QString path = libraryPath(libraryId, "/albums?sort=") + Api::queryValue(sort);
    // Without a genre the parameter is left out altogether rather than sent empty.
    if (genre)
        path += QStringLiteral("&genre=") + Api::queryValue(*genre);
    // The numbers are filled into this last piece alone. Run over the whole path, arg() could take
    // a percent sign from an encoded id or genre, such as %20, for a place to fill. With a skip of
    // 100 the path ends in &skip=100&take= and the page size.
    return path + QStringLiteral("&skip=%1&take=%2").arg(skip).arg(pageSize);
}

QCoro::Task<ResultPage<Album>> MusicApi::albums(QString libraryId, QString sort, std::optional<QString> genre, int skip)
{
    const std::shared_ptr<Api> api = m_api;
    const Api::Answer answer = co_await api->get(albumsPath(libraryId, sort, genre, skip));
    co_return pageOf<Album>(answer, QStringLiteral("album page"));
}

QCoro::Task<ResultPage<Artist>> MusicApi::artists(QString libraryId, int skip)
{
    const std::shared_ptr<Api> api = m_api;
    // Here too the numbers go in before the pieces are joined, which keeps arg() away from the
    // encoded id.
    const QString path = libraryPath(libraryId, "/artists") + QStringLiteral("?skip=%1&take=%2").arg(skip).arg(pageSize);
    const Api::Answer answer = co_await api->get(path);
    co_return pageOf<Artist>(answer, QStringLiteral("artist page"));
}

QCoro::Task<AlbumDetail> MusicApi::album(QString albumId)
{
    const std::shared_ptr<Api> api = m_api;
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/music/albums/") + Api::segment(albumId));
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("album detail"));
    AlbumDetail detail;
    // The album has to be in the answer, but the artist may be missing: it then stays unset, and
    // the album page shows no artist name and no further albums.
    detail.album = Album::fromJson(r.requiredObject(QStringLiteral("album")));
    if (const auto artist = r.objectAt(QStringLiteral("artist")))
        detail.artist = Artist::fromJson(*artist);
    detail.tracks = recordsOf<Track>(r, QStringLiteral("tracks"));
    // The total comes from the answer and is not summed from the tracks; it is 0 when missing.
    detail.duration = r.seconds(QStringLiteral("duration")).value_or(0);
    detail.more = recordsOf<Album>(r, QStringLiteral("more"));
    co_return detail;
}

QCoro::Task<ArtistDetail> MusicApi::artist(QString artistId)
{
    const std::shared_ptr<Api> api = m_api;
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/music/artists/") + Api::segment(artistId));
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("artist detail"));
    ArtistDetail detail;
    // As with an album, the page's own record is required, while the lists below are read from the
    // same object by name.
    detail.artist = Artist::fromJson(r.requiredObject(QStringLiteral("artist")));
    detail.libraryId = r.anyText(QStringLiteral("libraryId"), JsonReader::Length::Whole);
    detail.albums = recordsOf<Album>(r, QStringLiteral("albums"));
    detail.popular = recordsOf<Track>(r, QStringLiteral("popular"));
    co_return detail;
}

QString MusicApi::shufflePath(const QString &libraryId, const std::optional<QString> &artistId,
                              const std::optional<QString> &genre)
{
    QStringList parts;
    if (artistId)
        parts << QStringLiteral("artistId=") + Api::queryValue(*artistId);
    if (genre)
        parts << QStringLiteral("genre=") + Api::queryValue(*genre);
    // The size is always sent, so the query is never empty and the join needs no special case.
    // With both filters it reads artistId=, genre= and take=, joined by &; with neither it is
    // take= alone.
    parts << QStringLiteral("take=%1").arg(shuffleSize);
    return libraryPath(libraryId, "/shuffle?") + parts.join(QLatin1Char('&'));
}

QCoro::Task<QList<Track>> MusicApi::shuffle(QString libraryId, std::optional<QString> artistId,
                                            std::optional<QString> genre)
{
    const std::shared_ptr<Api> api = m_api;
    const Api::Answer answer = co_await api->get(shufflePath(libraryId, artistId, genre));
    const QJsonValue value = answer.value_or(QJsonValue());
    QList<Track> tracks;
    // Null, which also stands in for an answer without a value, means no tracks and is not an
    // error. Any other value that is not an array is refused below.
    if (value.isNull())
        co_return tracks;
    if (!value.isArray())
        throw MalformedAnswer(QStringLiteral("shuffle: not a JSON array"));
    for (const QJsonValue &element : value.toArray()) {
        // One bad element fails the whole read: the exception leaves through the task to whoever
        // awaits it, and the tracks read so far are dropped.
        if (!element.isObject())
            throw MalformedAnswer(QStringLiteral("shuffle: an element is not an object"));
        tracks.append(Track::fromJson(element.toObject()));
    }
    co_return tracks;
}
