// The music catalogue's reads against the fake server: the requests as
// sent, the records made of the answers, and answers of the wrong shape.
#include "test_program.h"
#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "listen/music/music_api.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::Reply;

namespace {

// Names the read that run() makes, so that a table row can carry it as plain data. The three
// shuffle values reach the same method and differ only in the filters they pass.
enum class Call { Overview, Albums, AlbumsByGenre, Artists, Album, Artist, Shuffle, ShuffleArtist, ShuffleBoth };

// Runs one read, dropping its answer.
QCoro::Task<void> run(MusicApi api, Call call, QString value)
{
    // What `value` means depends on the call: the library id for Overview, Albums, Artists and
    // Shuffle, the genre for AlbumsByGenre, the record's own id for Album and Artist, and the
    // artist id for the two filtered shuffles. `api` and `value` are taken by value, so the
    // coroutine frame owns them across the co_await.
    switch (call) {
    case Call::Overview:
        co_await api.overview(value);
        break;
    case Call::Albums:
        // std::nullopt stands for no genre; requests() expects the genre parameter to be absent
        // from the query then, not sent empty.
        co_await api.albums(value, u"added"_s, std::nullopt, 0);
        break;
    case Call::AlbumsByGenre:
        // The library is fixed here because `value` carries the genre. A skip of 60 asks for the
        // second page, as a page takes 60.
        co_await api.albums(u"lib1"_s, u"title"_s, value, 60);
        break;
    case Call::Artists:
        co_await api.artists(value, 120);
        break;
    case Call::Album:
        co_await api.album(value);
        break;
    case Call::Artist:
        co_await api.artist(value);
        break;
    case Call::Shuffle:
        co_await api.shuffle(value);
        break;
    case Call::ShuffleArtist:
        co_await api.shuffle(u"lib1"_s, value);
        break;
    case Call::ShuffleBoth:
        // The space in the fixed genre shows the query's encoding: it is expected as
        // genre=Jazz+Funk.
        co_await api.shuffle(u"lib1"_s, value, u"Jazz Funk"_s);
        break;
    }
}

// A literal that is not valid JSON gives a null document and so an empty object, without any
// error: a typing mistake in a test's JSON shows up as missing fields.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Lets QVariant hold a Call, which addColumn and QFETCH rely on. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Call)

class TestMusicApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void anOverview_data();
    void anOverview();
    void pagesAndDetails();
    void hostileNumbersAreNone_data();
    void hostileNumbersAreNone();
    void shuffleAnswers();
    void malformed_data();
    void malformed();
    void serverFailuresPassUnchanged();

private:
    // Made anew by init() and released by cleanup(); api() and server() go through it, so they may
    // be called only between the two.
    std::unique_ptr<fixtures::SignedInSession> m_f;
    MusicApi api() const { return MusicApi(m_f->api()); }
    fixtures::FakeServer &server() { return m_f->server(); }
};

// Qt Test calls this before each row of a table, so every row starts from a new session. The
// session must exist before the routes are set, because server() reads m_f.
void TestMusicApi::init()
{
    m_f = std::make_unique<fixtures::SignedInSession>(fixtures::SessionOptions{.start = fixtures::SessionStart::Attached});
    // The broad route answers {}, which is enough for an overview or a page of a list. The three
    // routes after it overlap with it and give the shape their reads insist on: a list for
    // shuffle, a wrapping "album" or "artist" object for the details. With a bare {} those reads
    // would throw MalformedAnswer, as malformed() checks.
    server().route("GET", "/api/music/*/*", Reply::json(QJsonObject{}));
    server().route("GET", "/api/music/*/shuffle", Reply::json(QJsonArray{}));
    server().route("GET", "/api/music/albums/*", Reply::json(QJsonObject{{"album", QJsonObject{}}}));
    server().route("GET", "/api/music/artists/*", Reply::json(QJsonObject{{"artist", QJsonObject{}}}));
}

void TestMusicApi::cleanup()
{
    m_f.reset();
}

// The path and query columns hold the text as sent, still percent-encoded, so a row pins down the
// encoding and the order of the parameters as well as their values.
void TestMusicApi::requests_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::newRow("overview") << Call::Overview << u"lib1"_s << u"/api/music/lib1/overview"_s << QString();
    QTest::newRow("albums without a genre")
        << Call::Albums << u"lib1"_s << u"/api/music/lib1/albums"_s << u"sort=added&skip=0&take=60"_s;
    // The ampersand must become %26, or it would end the genre and start a new parameter; in the
    // query the spaces become plus signs.
    QTest::newRow("albums of a genre with spaces and an ampersand")
        << Call::AlbumsByGenre << u"Rock & Roll"_s << u"/api/music/lib1/albums"_s
        << u"sort=title&genre=Rock+%26+Roll&skip=60&take=60"_s;
    QTest::newRow("artists") << Call::Artists << u"lib1"_s << u"/api/music/lib1/artists"_s << u"skip=120&take=60"_s;
    // A slash inside the id must become %2F; sent as it is, it would split the id into two path
    // segments and name another resource.
    QTest::newRow("an album, its id one segment")
        << Call::Album << u"a/1"_s << u"/api/music/albums/a%2F1"_s << QString();
    // In a path a space is %20, unlike the plus sign that the query rows expect.
    QTest::newRow("an artist") << Call::Artist << u"ar 9"_s << u"/api/music/artists/ar%209"_s << QString();
    // The caller passes no count, so take=100 is the client's own and belongs in each shuffle row.
    QTest::newRow("shuffle without filters") << Call::Shuffle << u"lib1"_s << u"/api/music/lib1/shuffle"_s << u"take=100"_s;
    QTest::newRow("shuffle of an artist")
        << Call::ShuffleArtist << u"ar1"_s << u"/api/music/lib1/shuffle"_s << u"artistId=ar1&take=100"_s;
    QTest::newRow("shuffle of an artist and a genre")
        << Call::ShuffleBoth << u"ar1"_s << u"/api/music/lib1/shuffle"_s << u"artistId=ar1&genre=Jazz+Funk&take=100"_s;
    QTest::newRow("shuffle of the artist a&b")
        << Call::ShuffleArtist << u"a&b"_s << u"/api/music/lib1/shuffle"_s << u"artistId=a%26b&take=100"_s;
}

void TestMusicApi::requests()
{
    QFETCH(Call, call);
    QFETCH(QString, value);
    QFETCH(QString, path);
    QFETCH(QString, query);
    // Only the request matters here: run() drops the answer, and init()'s default routes supply
    // one that the read accepts. The wait ends once the read is done, so last() is its request.
    fixtures::wait(run(api(), call, value));
    QCOMPARE(server().last().method, u"GET"_s);
    QCOMPARE(server().last().path, path);
    QCOMPARE(server().last().rawQuery, query);
}

void TestMusicApi::anOverview_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<qint64>>("counts"); // albums, artists, tracks
    QTest::addColumn<QStringList>("genres");
    QTest::addColumn<QStringList>("added"); // album ids
    QTest::addColumn<QStringList>("played");
    // Absent counts read as 0 and absent lists as empty; neither is an error.
    QTest::newRow("empty") << QByteArray("{}") << QList<qint64>{0, 0, 0} << QStringList() << QStringList()
                           << QStringList();
    // Loose numbers are accepted: 4.9 artists become 4, the numeric id 1 becomes the text "1", and
    // the year 1999.7 is cut to 1999, which anOverview() compares.
    QTest::newRow("full") << QByteArray(R"({"albums":12,"artists":4.9,"tracks":140,"genres":["Rock","Jazz"],
        "recentlyAdded":[{"id":1},{"id":"b"}],"recentlyPlayed":[{"id":"c","year":1999.7}]})")
                          << QList<qint64>{12, 4, 140} << QStringList{u"Rock"_s, u"Jazz"_s}
                          << QStringList{u"1"_s, u"b"_s} << QStringList{u"c"_s};
    // A negative count, or one beyond the 64-bit range such as 1e308, reads as 0 instead of
    // wrapping round or failing the whole overview.
    QTest::newRow("hostile counts are none")
        << QByteArray(R"({"albums":-5,"artists":1e308,"tracks":-9223372036854775808})") << QList<qint64>{0, 0, 0}
        << QStringList() << QStringList() << QStringList();
}

void TestMusicApi::anOverview()
{
    QFETCH(QByteArray, answer);
    QFETCH(QList<qint64>, counts);
    QFETCH(QStringList, genres);
    QFETCH(QStringList, added);
    QFETCH(QStringList, played);
    server().route("GET", "/api/music/lib1/overview", Reply::rawJson(answer));
    const MusicOverview o = fixtures::wait(api().overview(u"lib1"_s));
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas into further macro arguments.
    QCOMPARE((QList<qint64>{o.albums, o.artists, o.tracks}), counts);
    QCOMPARE(o.genres, genres);
    QStringList ids;
    for (const Album &a : o.recentlyAdded)
        ids << a.id;
    QCOMPARE(ids, added);
    ids.clear();
    for (const Album &a : o.recentlyPlayed)
        ids << a.id;
    QCOMPARE(ids, played);
    // Only the "full" row has a played album, and first() must not be called on an empty list.
    if (!o.recentlyPlayed.isEmpty())
        QCOMPARE(o.recentlyPlayed.first().year, std::optional<qint64>(1999));
}

void TestMusicApi::pagesAndDetails()
{
    // A page without "total" leaves it unknown and keeps its items.
    server().route("GET", "/api/music/lib1/artists", Reply::rawJson(R"({"items":[{"id":"x","name":"X"}]})"));
    const ResultPage<Artist> artists = fixtures::wait(api().artists(u"lib1"_s, 0));
    QCOMPARE(artists.total, std::optional<qint64>());
    QCOMPARE(artists.items.size(), 1);
    QCOMPARE(artists.items.first().name, u"X"_s);

    // An album without an artist still reads; durations as given, 0 when absent.
    server().route("GET", "/api/music/albums/a1", Reply::rawJson(R"({"album":{"id":"a1","title":"A"},
        "tracks":[{"id":"t1","duration":215.5},{"id":"t2"}],"duration":3000.25,"more":[{"id":"a2"}]})"));
    const AlbumDetail album = fixtures::wait(api().album(u"a1"_s));
    QCOMPARE(album.album.title, u"A"_s);
    QVERIFY(!album.artist);
    QCOMPARE(album.tracks.size(), 2);
    QCOMPARE(album.tracks.at(0).duration, 215.5);
    QCOMPARE(album.tracks.at(1).duration, 0.0);
    QCOMPARE(album.duration, 3000.25);
    QCOMPARE(album.more.first().id, u"a2"_s);

    server().route("GET", "/api/music/artists/ar1", Reply::json(parse(R"({"artist":{"id":"ar1","name":"N"},
        "libraryId":7,"albums":[{"id":"a1"}],"popular":[{"id":"t9","number":3}]})")));
    const ArtistDetail artist = fixtures::wait(api().artist(u"ar1"_s));
    QCOMPARE(artist.artist.name, u"N"_s);
    // The answer holds the number 7, while the record keeps ids as text, so "7" is expected.
    QCOMPARE(artist.libraryId, std::optional<QString>(u"7"_s));
    QCOMPARE(artist.albums.size(), 1);
    QCOMPARE(artist.popular.first().number, std::optional<qint64>(3));
}

// The album and track columns are fragments of JSON, not whole objects; the test splices them into
// an answer. In the first three rows each number is to be dropped, and the last row shows that
// ordinary values still pass.
void TestMusicApi::hostileNumbersAreNone_data()
{
    QTest::addColumn<QByteArray>("album");  // fields of the album
    QTest::addColumn<QByteArray>("track");  // fields of its track
    QTest::addColumn<std::optional<qint64>>("year");
    QTest::addColumn<std::optional<qint64>>("number");
    QTest::addColumn<double>("duration"); // of the track, and of the album
    QTest::newRow("the 64-bit extremes")
        << QByteArray(R"("year":-9223372036854775808)")
        << QByteArray(R"("number":9223372036854775807,"duration":-9223372036854775808)")
        << std::optional<qint64>() << std::optional<qint64>() << 0.0;
    QTest::newRow("numbers of 309 digits") << QByteArray(R"("year":1e308)")
                                           << QByteArray(R"("number":1e308,"duration":1e308)")
                                           << std::optional<qint64>() << std::optional<qint64>() << 0.0;
    // A length too small for a millisecond is none: the track is not
    // reported as played at once.
    QTest::newRow("tiny numbers") << QByteArray(R"("year":1e-300)") << QByteArray(R"("number":-1,"duration":1e-300)")
                                  << std::optional<qint64>() << std::optional<qint64>() << 0.0;
    QTest::newRow("numbers that fit") << QByteArray(R"("year":1999)") << QByteArray(R"("number":12,"duration":215.5)")
                                      << std::optional<qint64>(1999) << std::optional<qint64>(12) << 215.5;
}

void TestMusicApi::hostileNumbersAreNone()
{
    QFETCH(QByteArray, album);
    QFETCH(QByteArray, track);
    QFETCH(std::optional<qint64>, year);
    QFETCH(std::optional<qint64>, number);
    QFETCH(double, duration);
    // Cuts the track's fragment from its duration to the end, to reuse it as the album's own
    // duration. From "number":12,"duration":215.5 it takes "duration":215.5, so each row must name
    // the duration, and name it last.
    const QByteArray trackDuration = track.mid(track.indexOf("\"duration\""));
    // For the last row this builds
    // {"album":{"id":"a1","year":1999},"tracks":[{"id":"t1","number":12,"duration":215.5}],"duration":215.5},
    // so that one row tests the track's and the album's duration alike.
    server().route("GET", "/api/music/albums/a1",
                   Reply::rawJson(R"({"album":{"id":"a1",)" + album + R"(},"tracks":[{"id":"t1",)" + track + "}],"
                                  + trackDuration + "}"));
    const AlbumDetail detail = fixtures::wait(api().album(u"a1"_s));
    QCOMPARE(detail.album.year, year);
    QCOMPARE(detail.tracks.first().number, number);
    QCOMPARE(detail.tracks.first().duration, duration);
    QCOMPARE(detail.duration, duration);
}

void TestMusicApi::shuffleAnswers()
{
    // A null answer counts as no tracks, whereas an object in its place is malformed, as the table
    // of malformed() has it.
    server().route("GET", "/api/music/lib1/shuffle", Reply::rawJson("null"));
    QVERIFY(fixtures::wait(api().shuffle(u"lib1"_s)).isEmpty());
    server().route("GET", "/api/music/lib1/shuffle", Reply::rawJson(R"([{"id":"t2"},{"id":"t1"}])"));
    const QList<Track> tracks = fixtures::wait(api().shuffle(u"lib1"_s));
    QCOMPARE(tracks.size(), 2);
    // The server has already shuffled, so its order must be kept: t2 stays ahead of t1.
    QCOMPARE(tracks.first().id, u"t2"_s);
}

// Each route contains the id x, because malformed() passes "x" as the value; the two must agree or
// the read would get a default answer from init().
void TestMusicApi::malformed_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("an album without \"album\"") << Call::Album << u"/api/music/albums/x"_s << QByteArray(R"({"tracks":[]})");
    QTest::newRow("\"album\" not an object") << Call::Album << u"/api/music/albums/x"_s << QByteArray(R"({"album":[]})");
    // An empty "album" object is accepted by itself, so the text in "artist" is what must fail
    // this answer.
    QTest::newRow("\"artist\" of an album not an object")
        << Call::Album << u"/api/music/albums/x"_s << QByteArray(R"({"album":{},"artist":"N"})");
    QTest::newRow("an artist without \"artist\"") << Call::Artist << u"/api/music/artists/x"_s << QByteArray("{}");
    QTest::newRow("\"items\" an object") << Call::Artists << u"/api/music/x/artists"_s << QByteArray(R"({"items":{}})");
    // The first element is valid. One bad element fails the whole page; it is not skipped.
    QTest::newRow("an element 5") << Call::Albums << u"/api/music/x/albums"_s << QByteArray(R"({"items":[{},5]})");
    QTest::newRow("\"title\" 3") << Call::Albums << u"/api/music/x/albums"_s << QByteArray(R"({"items":[{"title":3}]})");
    QTest::newRow("a track's duration as text")
        << Call::Album << u"/api/music/albums/x"_s << QByteArray(R"({"album":{},"tracks":[{"duration":"3:20"}]})");
    QTest::newRow("an overview that is a list") << Call::Overview << u"/api/music/x/overview"_s << QByteArray("[]");
    // An empty byte array is the sign for a reply with status 200 and no body at all.
    QTest::newRow("an empty answer") << Call::Overview << u"/api/music/x/overview"_s << QByteArray();
    QTest::newRow("a genre that is a number")
        << Call::Overview << u"/api/music/x/overview"_s << QByteArray(R"({"genres":["Rock",5]})");
    QTest::newRow("a shuffle that is an object") << Call::Shuffle << u"/api/music/x/shuffle"_s << QByteArray("{}");
    QTest::newRow("a shuffled element 5") << Call::Shuffle << u"/api/music/x/shuffle"_s << QByteArray("[5]");
}

void TestMusicApi::malformed()
{
    QFETCH(Call, call);
    QFETCH(QString, route);
    QFETCH(QByteArray, answer);
    server().route("GET", route, answer.isEmpty() ? Reply::empty(200) : Reply::rawJson(answer));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(run(api(), call, u"x"_s)));

    // An id that cannot stand in a path sends nothing.
    const qsizetype sent = server().requests().size();
    // The calls in the table all put the value into the path, so "null" must be refused for each
    // of them. The refusal comes before sending, which is why the count of requests stays as it
    // was.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(run(api(), call, u"null"_s)));
    QCOMPARE(server().requests().size(), sent);
}

// An error the server reports must arrive as ApiException with its status and code, not as the
// MalformedAnswer used for answers of the wrong shape.
void TestMusicApi::serverFailuresPassUnchanged()
{
    server().route("GET", "/api/music/lib1/overview", Reply::error(u"library_locked"_s, 403));
    try {
        fixtures::wait(api().overview(u"lib1"_s));
        // Reached only when the read returned normally, so a failure that got lost does not pass
        // as success.
        QFAIL("no failure");
    } catch (const ApiException &e) {
        QCOMPARE(e.status(), 403);
        QCOMPARE(e.error(), u"library_locked"_s);
    }
}

ORVELO_TEST_MAIN(TestMusicApi)
#include "test_music_api.moc"
