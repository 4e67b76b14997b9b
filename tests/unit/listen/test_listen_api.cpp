// The podcast and audiobook calls against the fake server: requests and
// bodies as sent, records made of the answers, answers of the wrong shape
// and where the chapter of a position lies.
#include "test_listen_api.h"

#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "core/session/listen_api.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::Reply;

namespace {

// Each value stands for one ListenApi call with its arguments mostly fixed, so that a data row can
// name a call as a plain value. run() has a case for each; a new value needs one too, or its rows
// send nothing.
enum class Call {
    PodcastOverview,
    BookOverview,
    Books,
    BooksByAuthor,
    Book,
    Podcast,
    PodcastPage,
    Search,
    Subscribe,
    Refresh,
    SaveSettings,
    Unfollow,
    UnfollowDeleting,
    Download,
    RemoveDownload,
    SetFinished,
    Progress,
    ProgressFinished,
};

// Makes the call and drops its result: the callers look only at the request the server recorded or
// at the exception that comes out through co_await. The parameters are taken by value, so the
// coroutine frame keeps its own copies while it is suspended.
QCoro::Task<void> run(ListenApi api, Call call, QString value)
{
    switch (call) {
    case Call::PodcastOverview:
        co_await api.podcastOverview(value);
        break;
    case Call::BookOverview:
        co_await api.bookOverview(value);
        break;
    // Here the value is the library and no author is given; in the next case the library is fixed
    // and the value is the author.
    case Call::Books:
        co_await api.books(value, std::nullopt, 0, u"title"_s);
        break;
    case Call::BooksByAuthor:
        co_await api.books(u"lib1"_s, value, 120, u"added"_s);
        break;
    case Call::Book:
        co_await api.book(value);
        break;
    // Leaves skip and take to the defaults of podcast(), which the rows of requests() pin at 0 and
    // 50.
    case Call::Podcast:
        co_await api.podcast(value, u"all"_s);
        break;
    case Call::PodcastPage:
        co_await api.podcast(value, u"unplayed"_s, 50, 20);
        break;
    case Call::Search:
        co_await api.search(value);
        break;
    // The address has a "?" and a "=" of its own, to show that it travels in the JSON body as it
    // is and not percent-encoded.
    case Call::Subscribe:
        co_await api.subscribe(value, u"https://feeds.example/a?b=1"_s);
        break;
    case Call::Refresh:
        co_await api.refresh(value);
        break;
    case Call::SaveSettings:
        co_await api.saveSettings(value, false, 5);
        break;
    case Call::Unfollow:
        co_await api.unfollow(value, false);
        break;
    case Call::UnfollowDeleting:
        co_await api.unfollow(value, true);
        break;
    case Call::Download:
        co_await api.download(value);
        break;
    case Call::RemoveDownload:
        co_await api.removeDownload(value);
        break;
    case Call::SetFinished:
        co_await api.setFinished(value, true);
        break;
    // No finished state is given, which must leave the key out of the body; the whole number 10
    // shows how listened seconds without a fraction are written.
    case Call::Progress:
        co_await api.progress(value, u"pc"_s, std::nullopt, 12.5, 10);
        break;
    case Call::ProgressFinished:
        co_await api.progress(value, u"pc"_s, true, 3600, 0.25);
        break;
    }
}

// Reduces books to their ids, so that one comparison checks the number, the order and the identity
// of the records in a list.
QList<QString> bookIds(const QList<Book> &books)
{
    QList<QString> ids;
    for (const Book &b : books)
        ids << b.id;
    return ids;
}

} // namespace

// Lets a QVariant hold a Call, which is how QtTest keeps the cells of a data table. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)

void TestListenApi::init()
{
    // QtTest runs this before each test function and each data row, so routes set and requests
    // recorded by one row never reach the next.
    m_f = std::make_unique<fixtures::SignedInSession>(fixtures::SessionOptions{.start = fixtures::SessionStart::Attached});
    // Default answers, each with just enough in it for the call to succeed. The wide pattern also
    // matches the book and podcast paths below, which need an answer of their own shape; tests
    // route a path again to replace its answer.
    server().route("GET", "/api/listen/*/*", Reply::json(QJsonObject{}));
    // An answer without "book" is malformed, so an empty object here would make the book row of
    // requests() throw before its request is compared.
    server().route("GET", "/api/listen/books/*", Reply::json(QJsonObject{{"book", QJsonObject{}}}));
    server().route("GET", "/api/listen/podcasts/*", Reply::json(QJsonObject{{"podcast", QJsonObject{}}}));
    // A search answers with a list at the top level; the object that the pattern above gives would
    // be refused.
    server().route("GET", "/api/listen/podcasts/search", Reply::json(QJsonArray{}));
    // Subscribing returns the id from the answer. It is a number here, and otherAnswers() expects
    // it back as the text "1".
    server().route("POST", "/api/listen/*/podcasts", Reply::json(QJsonObject{{"id", 1}}));
    server().route("POST", "/api/listen/*/*", Reply::empty());
    server().route("POST", "/api/listen/*/*/*", Reply::empty());
    server().route("PUT", "/api/listen/*/*", Reply::empty());
    server().route("PUT", "/api/listen/*/*/*", Reply::empty());
    server().route("DELETE", "/api/listen/*/*", Reply::empty());
    server().route("DELETE", "/api/listen/*/*/*", Reply::empty());
}

void TestListenApi::cleanup()
{
    m_f.reset();
}

// Builds a new ListenApi for each use on the Api of the current session, so its requests arrive at
// the server that server() returns. Valid only between init() and cleanup().
ListenApi TestListenApi::api() const
{
    return ListenApi(m_f->api());
}

fixtures::FakeServer &TestListenApi::server()
{
    return m_f->server();
}

// Each row gives a call, the value handed to run(), and the method, path, raw query and body that
// the server must have received.
void TestListenApi::requests_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body"); // empty: none looked at
    QTest::newRow("podcast overview")
        << Call::PodcastOverview << u"lib1"_s << u"GET"_s << u"/api/listen/lib1/overview"_s << QString() << QByteArray();
    // A space in a path segment becomes %20, whereas the query rows below expect a plus sign for
    // it.
    QTest::newRow("book overview")
        << Call::BookOverview << u"lib 2"_s << u"GET"_s << u"/api/listen/lib%202/overview"_s << QString() << QByteArray();
    // Without an author the key is left out altogether, not sent empty. The take of 60 comes from
    // ListenApi itself, as run() passes none.
    QTest::newRow("books without an author")
        << Call::Books << u"lib1"_s << u"GET"_s << u"/api/listen/lib1/books"_s << u"sort=title&skip=0&take=60"_s
        << QByteArray();
    // The ampersand has to become %26: left as it is, it would end the author's value at "Ann Lee
    // " and begin another key.
    QTest::newRow("books of an author with spaces")
        << Call::BooksByAuthor << u"Ann Lee & Co"_s << u"GET"_s << u"/api/listen/lib1/books"_s
        << u"sort=added&author=Ann+Lee+%26+Co&skip=120&take=60"_s << QByteArray();
    // The slash inside the id is sent as %2F. Unescaped, the path would be /api/listen/books/b/1,
    // with one segment too many.
    QTest::newRow("a book, its id one segment")
        << Call::Book << u"b/1"_s << u"GET"_s << u"/api/listen/books/b%2F1"_s << QString() << QByteArray();
    QTest::newRow("a podcast without skip and take")
        << Call::Podcast << u"p1"_s << u"GET"_s << u"/api/listen/podcasts/p1"_s << u"filter=all&skip=0&take=50"_s
        << QByteArray();
    QTest::newRow("a podcast's later page")
        << Call::PodcastPage << u"p1"_s << u"GET"_s << u"/api/listen/podcasts/p1"_s
        << u"filter=unplayed&skip=50&take=20"_s << QByteArray();
    QTest::newRow("search a b&c") << Call::Search << u"a b&c"_s << u"GET"_s << u"/api/listen/podcasts/search"_s
                                  << u"q=a+b%26c"_s << QByteArray();
    QTest::newRow("subscribe") << Call::Subscribe << u"lib1"_s << u"POST"_s << u"/api/listen/lib1/podcasts"_s
                               << QString() << QByteArray(R"({"url":"https://feeds.example/a?b=1"})");
    // The body is an empty JSON object, not an empty body. As the expected text is not empty, it
    // is compared.
    QTest::newRow("refresh") << Call::Refresh << u"p1"_s << u"POST"_s << u"/api/listen/podcasts/p1/refresh"_s
                             << QString() << QByteArray("{}");
    QTest::newRow("feed settings") << Call::SaveSettings << u"p1"_s << u"PUT"_s << u"/api/listen/podcasts/p1/settings"_s
                                   << QString() << QByteArray(R"({"autoDownload":false,"keepEpisodes":5})");
    // Keeping the files is said outright with deleteFiles=false; the parameter is not dropped for
    // the false case.
    QTest::newRow("unfollow keeping files") << Call::Unfollow << u"p1"_s << u"DELETE"_s << u"/api/listen/podcasts/p1"_s
                                            << u"deleteFiles=false"_s << QByteArray();
    QTest::newRow("unfollow deleting files")
        << Call::UnfollowDeleting << u"p1"_s << u"DELETE"_s << u"/api/listen/podcasts/p1"_s << u"deleteFiles=true"_s
        << QByteArray();
    QTest::newRow("download") << Call::Download << u"e1"_s << u"POST"_s << u"/api/listen/episodes/e1/download"_s
                              << QString() << QByteArray("{}");
    QTest::newRow("remove a download") << Call::RemoveDownload << u"e1"_s << u"DELETE"_s
                                       << u"/api/listen/episodes/e1/download"_s << QString() << QByteArray();
    // The path has no "episodes" segment, unlike the download calls: the item's id follows
    // /api/listen/ directly, as it does for progress.
    QTest::newRow("finished") << Call::SetFinished << u"e1"_s << u"POST"_s << u"/api/listen/e1/finished"_s
                              << QString() << QByteArray(R"({"finished":true})");
    // The bodies are compared as bytes, so key order and number format count. The order is
    // position, listened, device, where a QJsonObject would sort the keys by name, and the 10
    // passed by run() is written as 10.0.
    QTest::newRow("progress, three keys in order")
        << Call::Progress << u"e1"_s << u"PUT"_s << u"/api/listen/e1/progress"_s << QString()
        << QByteArray(R"({"position":12.5,"listened":10.0,"device":"pc"})");
    // With a finished state the fourth key comes last; the other three keep their places.
    QTest::newRow("progress finished, four keys")
        << Call::ProgressFinished << u"b1"_s << u"PUT"_s << u"/api/listen/b1/progress"_s << QString()
        << QByteArray(R"({"position":3600.0,"listened":0.25,"device":"pc","finished":true})");
}

void TestListenApi::requests()
{
    QFETCH(Call, call);
    QFETCH(QString, value);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    // Blocks until the coroutine is done, so that last() below is the request of this call.
    fixtures::wait(run(api(), call, value));
    QCOMPARE(server().last().method, method);
    QCOMPARE(server().last().path, path);
    // The query is compared undecoded, since decoding would hide the difference between a plus
    // sign, %20 and a bare "&".
    QCOMPARE(server().last().rawQuery, query);
    if (!body.isEmpty())
        QCOMPARE(server().last().body, body);
}

void TestListenApi::podcastRecords()
{
    // Mixes the forms a field may take: a numeric id, a null author, counts with fractions, an
    // unreadable time and, in the second episode, mostly absent fields.
    server().route("GET", "/api/listen/podcasts/p1", Reply::rawJson(R"({
        "podcast":{"id":7,"title":"Talk","author":null,"episodes":12.9,"unplayed":3},
        "overview":"About","genres":["News"],"total":120,
        "episodes":[
          {"id":"e1","title":"One","podcastId":7,"podcast":"Talk","publishedUtc":"2026-03-01T10:00:00Z",
           "duration":1800.5,"position":60,"finished":false,"downloaded":true},
          {"id":"e2","publishedUtc":"yesterday","downloading":null}],
        "feed":{"feedUrl":"https://f.example/rss","keepEpisodes":2.9,"lastCheckedAtUtc":"2026-03-02T08:30:00Z"}})"));
    const PodcastDetail d = fixtures::wait(api().podcast(u"p1"_s, u"all"_s));
    // The JSON number 7 reads as the text "7"; the podcastId of the first episode is treated
    // alike.
    QCOMPARE(d.podcast.id, u"7"_s);
    QCOMPARE(d.podcast.author, std::nullopt);
    // Fractions are cut off and not rounded: 12.9 gives 12, as 2.9 gives 2 for keepEpisodes below.
    QCOMPARE(d.podcast.episodes, 12);
    QCOMPARE(d.overview, std::optional<QString>(u"About"_s));
    QCOMPARE(d.genres, QStringList{u"News"_s});
    QCOMPARE(d.total, 120);
    QCOMPARE(d.episodes.size(), 2);
    const Episode &one = d.episodes.at(0);
    QCOMPARE(one.podcastId, std::optional<QString>(u"7"_s));
    QCOMPARE(one.duration, 1800.5);
    QCOMPARE(one.position, 60.0);
    // "downloading" is absent from this episode and null in the next; absent must read as false.
    QVERIFY(one.downloaded && !one.downloading && !one.finished);
    QVERIFY(one.publishedUtc);
    // The record holds local time although the answer is in UTC. The next check converts back to
    // UTC, so it holds in whatever time zone the machine runs.
    QCOMPARE(one.publishedUtc->timeSpec(), Qt::LocalTime);
    QCOMPARE(one.publishedUtc->toUTC(), QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    // A publication time that is no date: none, and the episode still reads.
    const Episode &two = d.episodes.at(1);
    QCOMPARE(two.id, u"e2"_s);
    // An absent title is an empty string, whereas an absent or null author, publication time or
    // last error is an empty optional.
    QCOMPARE(two.title, QString());
    QCOMPARE(two.publishedUtc, std::nullopt);
    QCOMPARE(two.duration, 0.0);
    QVERIFY(d.feed);
    QVERIFY(d.feed->autoDownload); // absent: on
    QCOMPARE(d.feed->keepEpisodes, 2);
    QCOMPARE(d.feed->lastError, std::nullopt);
    QCOMPARE(d.feed->lastCheckedAtUtc->toUTC(), QDateTime(QDate(2026, 3, 2), QTime(8, 30), Qt::UTC));

    // Without "feed" there is none; a feed without "keepEpisodes" keeps all.
    server().route("GET", "/api/listen/podcasts/p2", Reply::rawJson(R"({"podcast":{}})"));
    const PodcastDetail bare = fixtures::wait(api().podcast(u"p2"_s, u"all"_s));
    // A missing id reads as the text "null". No request can be made with it:
    // idsThatCannotStandInAPathSendNothing() shows that such an id is refused before sending.
    QCOMPARE(bare.podcast.id, u"null"_s);
    QVERIFY(!bare.feed);
    QVERIFY(bare.episodes.isEmpty());
    // Calls fromJson() directly, because a podcast answer without "feed" makes no PodcastFeed to
    // look at.
    QCOMPARE(PodcastFeed::fromJson(QJsonObject{}).keepEpisodes, 0);
}

void TestListenApi::bookRecords()
{
    // The first part has no offset and the second chapter neither end nor title, to show what each
    // falls back to.
    server().route("GET", "/api/listen/books/b1", Reply::rawJson(R"({
        "book":{"id":"b1","title":"Long","author":"Ann","narrator":"Bo","year":2001.6,"duration":10800,
                "position":5000.5,"finished":null},
        "parts":[{"id":"p1","duration":3600},{"id":"p2","duration":3600,"offset":3600}],
        "chapters":[{"start":0,"end":600,"title":"Opening"},{"start":600}],
        "more":[{"id":"b2"}]})"));
    const BookDetail d = fixtures::wait(api().book(u"b1"_s));
    QCOMPARE(d.book.title, u"Long"_s);
    QCOMPARE(d.book.year, std::optional<qint64>(2001));
    QCOMPARE(d.book.position, 5000.5);
    // A null finished reads as false and is not refused, unlike the text "yes" for an episode in
    // malformed_data().
    QVERIFY(!d.book.finished);
    QCOMPARE(d.overview, std::nullopt);
    // The members are id, duration and offset; the absent offset becomes 0. The outer parentheses
    // keep the macro from splitting its argument at the commas within the braces.
    QCOMPARE(d.parts, (QList<BookPart>{{u"p1"_s, 3600, 0}, {u"p2"_s, 3600, 3600}}));
    // An absent end becomes 0, which therefore stands for an end that was not given and not for a
    // time.
    QCOMPARE(d.chapters, (QList<BookChapter>{{0, 600, u"Opening"_s}, {600, 0, QString()}}));
    QCOMPARE(bookIds(d.more), QList<QString>{u"b2"_s});

    server().route("GET", "/api/listen/lib1/overview", Reply::rawJson(R"({
        "authors":[{"name":"Ann","books":3},{}],"books":40.2,
        "continueListening":[{"id":"b1"}],"recentlyAdded":[{"id":5},{"id":"b6"}]})"));
    const BookOverview o = fixtures::wait(api().bookOverview(u"lib1"_s));
    // An empty object in the list still makes an entry, with an empty name and a count of 0;
    // entries are not skipped.
    QCOMPARE(o.authors, (QList<AuthorCount>{{u"Ann"_s, 3}, {QString(), 0}}));
    QCOMPARE(o.books, 40);
    QCOMPARE(bookIds(o.continueListening), QList<QString>{u"b1"_s});
    QCOMPARE(bookIds(o.recentlyAdded), (QList<QString>{u"5"_s, u"b6"_s}));

    server().route("GET", "/api/listen/lib1/books", Reply::rawJson(R"({"items":[{"id":"b1"}]})"));
    const ResultPage<Book> page = fixtures::wait(api().books(u"lib1"_s, std::nullopt, 0, u"title"_s));
    // Without "total" the page has no total at all. It is neither 0 nor the number of items
    // received.
    QCOMPARE(page.total, std::optional<qint64>());
    QCOMPARE(bookIds(page.items), QList<QString>{u"b1"_s});
}

void TestListenApi::otherAnswers()
{
    server().route("GET", "/api/listen/lib1/overview", Reply::rawJson(R"({
        "continueListening":[{"id":"e1","position":30}],"latest":[{"id":"e2"},{"id":"e3"}],
        "podcasts":[{"id":"p1","title":"Talk","unplayed":2}]})"));
    const PodcastOverview o = fixtures::wait(api().podcastOverview(u"lib1"_s));
    QCOMPARE(o.continueListening.size(), 1);
    QCOMPARE(o.continueListening.first().position, 30.0);
    QCOMPARE(o.latest.size(), 2);
    QCOMPARE(o.podcasts.first().unplayed, 2);

    // A JSON null counts as no hits, while an object in the same place is malformed.
    server().route("GET", "/api/listen/podcasts/search", Reply::rawJson("null"));
    QVERIFY(fixtures::wait(api().search(u"x"_s)).isEmpty());
    server().route("GET", "/api/listen/podcasts/search",
                   Reply::rawJson(R"([{"title":"T","feedUrl":"https://f/rss","image":"https://i/x.jpg"},{}])"));
    const QList<PodcastSearchResult> hits = fixtures::wait(api().search(u"x"_s));
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits.first().image, std::optional<QString>(u"https://i/x.jpg"_s));
    // The empty object is kept as a hit whose optional fields are unset.
    QCOMPARE(hits.last().genre, std::nullopt);

    // Uses the answer set in init(), whose numeric id 1 comes back as text.
    QCOMPARE(fixtures::wait(api().subscribe(u"lib1"_s, u"https://f/rss"_s)), u"1"_s);

    // Refresh: "added" when given, else 0, also for an empty answer.
    server().route("POST", "/api/listen/podcasts/p1/refresh", Reply::rawJson(R"({"added":3})"));
    QCOMPARE(fixtures::wait(api().refresh(u"p1"_s)), 3);
    server().route("POST", "/api/listen/podcasts/p1/refresh", Reply::rawJson("{}"));
    QCOMPARE(fixtures::wait(api().refresh(u"p1"_s)), 0);
    server().route("POST", "/api/listen/podcasts/p1/refresh", Reply::empty(200));
    QCOMPARE(fixtures::wait(api().refresh(u"p1"_s)), 0);
}

// The first column is a fragment of JSON that the test puts into a book, so it must have neither a
// leading nor a trailing comma. The others are the values the record must hold.
void TestListenApi::hostileNumbersAreHeld_data()
{
    QTest::addColumn<QByteArray>("fields"); // of the book
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("duration");
    QTest::addColumn<std::optional<qint64>>("year");
    // A saved position outside the book is none: the book starts over.
    QTest::newRow("a position far below zero") << QByteArray(R"("duration":600,"position":-1e308)") << 0.0 << 600.0
                                               << std::optional<qint64>();
    QTest::newRow("a position past the end") << QByteArray(R"("duration":600,"position":1e308)") << 0.0 << 600.0
                                             << std::optional<qint64>();
    // Together with the next row this fixes the limit: 600 of 600 seconds is kept, while 601
    // becomes 0 and is not cut down to 600.
    QTest::newRow("a position a second past the end")
        << QByteArray(R"("duration":600,"position":601)") << 0.0 << 600.0 << std::optional<qint64>();
    QTest::newRow("a position at the end") << QByteArray(R"("duration":600,"position":600)") << 600.0 << 600.0
                                           << std::optional<qint64>();
    // With no length there is no end to compare with, yet 1e308 is still dropped. The row with a
    // negative length shows that an ordinary position, 20, is kept when the length is 0.
    QTest::newRow("a position of a book of unknown length")
        << QByteArray(R"("position":1e308)") << 0.0 << 0.0 << std::optional<qint64>();
    // QCOMPARE compares doubles relative to their size, so against 0.0 only an exact zero passes:
    // both values must really be read as 0.
    QTest::newRow("a tiny length and position")
        << QByteArray(R"("duration":1e-300,"position":1e-300)") << 0.0 << 0.0 << std::optional<qint64>();
    QTest::newRow("a negative length") << QByteArray(R"("duration":-5,"position":20)") << 20.0 << 0.0
                                       << std::optional<qint64>();
    // This is the lowest value a qint64 can hold; it fits the type and must still read as no year.
    QTest::newRow("the smallest year") << QByteArray(R"("year":-9223372036854775808)") << 0.0 << 0.0
                                       << std::optional<qint64>();
    // Far beyond the range of a qint64. Converting such a double to an integer is undefined in
    // C++, so it has to be ruled out before any cast.
    QTest::newRow("a year of 309 digits") << QByteArray(R"("year":1e308)") << 0.0 << 0.0 << std::optional<qint64>();
    QTest::newRow("a year that fits") << QByteArray(R"("year":1999)") << 0.0 << 0.0 << std::optional<qint64>(1999);
}

void TestListenApi::hostileNumbersAreHeld()
{
    QFETCH(QByteArray, fields);
    QFETCH(double, position);
    QFETCH(double, duration);
    QFETCH(std::optional<qint64>, year);
    // Puts the fragment behind the id: for the last row the book becomes {"id":"b1","year":1999}.
    // The single part with a length of -1 is the same in each row.
    server().route("GET", "/api/listen/books/b1",
                   Reply::rawJson(R"({"book":{"id":"b1",)" + fields + R"(},"parts":[{"id":"p1","duration":-1}]})"));
    const BookDetail d = fixtures::wait(api().book(u"b1"_s));
    QCOMPARE(d.book.position, position);
    QCOMPARE(d.book.duration, duration);
    QCOMPARE(d.book.year, year);
    // A part's length below zero is read as 0, whereas one far too long makes the whole answer
    // malformed.
    QCOMPARE(d.parts.first().duration, 0.0);

    // Counts below zero read as none.
    server().route("GET", "/api/listen/podcasts/x", Reply::rawJson(R"({"podcast":{"episodes":-9,"unplayed":-1e300},
        "total":-3,"episodes":[{"id":"e","duration":100,"position":-1}]})"));
    const PodcastDetail p = fixtures::wait(api().podcast(u"x"_s, u"all"_s));
    QCOMPARE(p.podcast.episodes, 0);
    QCOMPARE(p.podcast.unplayed, 0);
    // A total below zero becomes no total, while the two counts above become 0.
    QCOMPARE(p.total, std::optional<qint64>());
    QCOMPARE(p.episodes.first().position, 0.0);
}

// Each answer has one thing of the wrong kind or size in it, and the call must fail as a whole.
// The routes contain "x" because malformed() passes that as the value.
void TestListenApi::malformed_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("answer");
    const QString book = u"/api/listen/books/x"_s;
    const QString podcast = u"/api/listen/podcasts/x"_s;
    QTest::newRow("a book without \"book\"") << Call::Book << book << u"GET"_s << QByteArray(R"({"parts":[]})");
    QTest::newRow("\"book\" a list") << Call::Book << book << u"GET"_s << QByteArray(R"({"book":[]})");
    QTest::newRow("\"parts\" an object") << Call::Book << book << u"GET"_s << QByteArray(R"({"book":{},"parts":{}})");
    // The first part is acceptable; the number after it still fails the whole answer and is not
    // left out of the list.
    QTest::newRow("a part that is a number")
        << Call::Book << book << u"GET"_s << QByteArray(R"({"book":{},"parts":[{},3]})");
    QTest::newRow("a chapter's start as text")
        << Call::Book << book << u"GET"_s << QByteArray(R"({"book":{},"chapters":[{"start":"0:00"}]})");
    QTest::newRow("a part's length past any recording")
        << Call::Book << book << u"GET"_s << QByteArray(R"({"book":{},"parts":[{"id":"p","duration":1e308}]})");
    // 2e7 seconds are about 231 days, so the limit for an offset lies no higher than that. Unlike
    // a book's saved position, which falls back to 0, a part's time out of range is refused.
    QTest::newRow("a part's offset past any recording")
        << Call::Book << book << u"GET"_s << QByteArray(R"({"book":{},"parts":[{"id":"p","offset":2e7}]})");
    QTest::newRow("a chapter's start past any recording")
        << Call::Book << book << u"GET"_s << QByteArray(R"({"book":{},"chapters":[{"start":1e300}]})");
    QTest::newRow("an episode's length past any recording")
        << Call::Podcast << podcast << u"GET"_s << QByteArray(R"({"podcast":{},"episodes":[{"duration":1e308}]})");
    QTest::newRow("a podcast without \"podcast\"") << Call::Podcast << podcast << u"GET"_s << QByteArray("{}");
    QTest::newRow("\"feed\" as text")
        << Call::Podcast << podcast << u"GET"_s << QByteArray(R"({"podcast":{},"feed":"https://f"})");
    QTest::newRow("an episode finished as text")
        << Call::Podcast << podcast << u"GET"_s << QByteArray(R"({"podcast":{},"episodes":[{"finished":"yes"}]})");
    QTest::newRow("a genre that is a number")
        << Call::Podcast << podcast << u"GET"_s << QByteArray(R"({"podcast":{},"genres":[1]})");
    QTest::newRow("an overview that is a list")
        << Call::PodcastOverview << u"/api/listen/x/overview"_s << u"GET"_s << QByteArray("[]");
    QTest::newRow("an author that is text")
        << Call::BookOverview << u"/api/listen/x/overview"_s << u"GET"_s << QByteArray(R"({"authors":["Ann"]})");
    // Text is not converted to a number even where it would parse, so "3" is refused, as is "2"
    // for the refresh count.
    QTest::newRow("an author's count as text")
        << Call::BookOverview << u"/api/listen/x/overview"_s << u"GET"_s
        << QByteArray(R"({"authors":[{"books":"3"}]})");
    QTest::newRow("a search that is an object")
        << Call::Search << u"/api/listen/podcasts/search"_s << u"GET"_s << QByteArray("{}");
    // A list has no "id" to return. Here the answer to a POST is checked as strictly as that to a
    // GET.
    QTest::newRow("a subscription answer that is a list")
        << Call::Subscribe << u"/api/listen/x/podcasts"_s << u"POST"_s << QByteArray("[]");
    QTest::newRow("a refresh count as text")
        << Call::Refresh << u"/api/listen/podcasts/x/refresh"_s << u"POST"_s << QByteArray(R"({"added":"2"})");
}

void TestListenApi::malformed()
{
    QFETCH(Call, call);
    QFETCH(QString, route);
    QFETCH(QString, method);
    QFETCH(QByteArray, answer);
    server().route(method.toLatin1(), route, Reply::rawJson(answer));
    // The exception passes from the call through run() and wait() to the macro, which accepts
    // MalformedAnswer and types derived from it.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(run(api(), call, u"x"_s)));
}

// Ids that would change the meaning of the path: "." and ".." are relative segments, an empty one
// leaves two slashes in a row, and "null" is what a record without an id holds.
void TestListenApi::idsThatCannotStandInAPathSendNothing_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("id");
    QTest::newRow("a book \"null\"") << Call::Book << u"null"_s;
    QTest::newRow("a podcast \"..\"") << Call::Podcast << u".."_s;
    QTest::newRow("a library \"\"") << Call::BookOverview << QString();
    QTest::newRow("progress of \"null\"") << Call::Progress << u"null"_s;
    QTest::newRow("a download of \".\"") << Call::Download << u"."_s;
}

void TestListenApi::idsThatCannotStandInAPathSendNothing()
{
    QFETCH(Call, call);
    QFETCH(QString, id);
    // The count is taken first and compared afterwards, so requests that the session may have sent
    // by itself do not matter.
    const qsizetype sent = server().requests().size();
    // The routes of init() would answer these paths, so the exception has to come from the check
    // of the id and not from the answer.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(run(api(), call, id)));
    QCOMPARE(server().requests().size(), sent);
}

void TestListenApi::serverFailuresPassUnchanged()
{
    server().route("PUT", "/api/listen/e1/progress", Reply::error(u"not_found"_s, 404));
    // Caught by hand instead of with the macro, because the status and the error code within the
    // exception are compared too.
    try {
        fixtures::wait(api().progress(u"e1"_s, u"pc"_s, std::nullopt, 1, 1));
        // Without this line a call that threw nothing would run past the handler and the test
        // would pass.
        QFAIL("no failure");
    } catch (const ApiException &e) {
        QCOMPARE(e.status(), 404);
        QCOMPARE(e.error(), u"not_found"_s);
    }
}

// The expected value is an index into the starts, or -1 where no chapter has begun at the
// position.
void TestListenApi::theChapterOfAPosition_data()
{
    QTest::addColumn<QList<double>>("starts");
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("chapter");
    const QList<double> three{0, 300, 900};
    // A start belongs to the chapter it opens: 300 gives index 1, while 299.9 below still gives 0.
    QTest::newRow("at a chapter's start") << three << 300.0 << 1;
    QTest::newRow("past the last start") << three << 1200.0 << 2;
    QTest::newRow("just before a start") << three << 299.9 << 0;
    QTest::newRow("no chapters") << QList<double>() << 10.0 << -1;
    // The first chapter begins at 12, so a position of 5 lies in none and must not be given index
    // 0.
    QTest::newRow("before the first chapter") << QList<double>{12, 300} << 5.0 << -1;
}

void TestListenApi::theChapterOfAPosition()
{
    QFETCH(QList<double>, starts);
    QFETCH(double, position);
    QFETCH(int, chapter);
    QList<BookChapter> chapters;
    // Each chapter is made to end one second after its start. With starts 0, 300 and 900 the first
    // ends at 1, yet the position 299.9 must still give chapter 0.
    for (double start : starts)
        chapters.append(BookChapter{start, start + 1, QString()}); // ends play no part
    QCOMPARE(chapterAt(chapters, position), chapter);
}
