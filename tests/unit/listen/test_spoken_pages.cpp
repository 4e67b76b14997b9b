// The audiobook and podcast pages against the fake server: the audiobook
// library's requests and lines, the book page by the player's state, the
// podcast library and its add dialog (feed addresses, searches, the
// subscription), the podcast page's loads, buttons, paging and settings,
// and the episode row's menu.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/navigator.h"
#include "core/records/listen_records.h"
#include "core/session/listen_player.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "listen/podcasts/add_podcast_dialog.h"
#include "listen/audiobooks/audiobook_library_screen.h"
#include "listen/audiobooks/book_screen.h"
#include "listen/podcasts/episode_tile.h"
#include "listen/nowplaying/listen_now_state.h"
#include "listen/podcasts/podcast_library_screen.h"
#include "listen/podcast_rules.h"
#include "listen/podcasts/podcast_screen.h"
#include "listen/podcasts/podcast_settings_dialog.h"
#include "listen/record_list_model.h"
#include "core/session/audio_engine.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::Reply;
using fixtures::settle;

namespace {

// Builds the JSON of a book as the fake server would send it. The entries of `more` go in after
// the id and title, and QJsonObject::insert replaces a key that is already there, so a caller can
// add fields such as author or position and could also override the title.
QJsonObject book(const QString &id, const QString &title, const QJsonObject &more = {})
{
    QJsonObject object{{u"id"_s, id}, {u"title"_s, title}};
    for (auto it = more.begin(); it != more.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Builds the JSON of an episode with defaults that fit the podcast the tests serve: it belongs to
// "pc1" and lasts 1800 seconds. As in book(), entries of `more` are inserted last and win over
// these defaults.
QJsonObject episode(const QString &id, const QString &title, const QJsonObject &more = {})
{
    QJsonObject object{{u"id"_s, id}, {u"title"_s, title}, {u"podcastId"_s, u"pc1"_s}, {u"duration"_s, 1800}};
    for (auto it = more.begin(); it != more.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Numbers run from `from` up to but not including `from + count`, so episodes(5, 1) is just "e5"
// and episodes(50, 50) is "e50" to "e99". The id thus tells a test which page or filter a row came
// from. A count of zero or less gives an empty list.
QJsonArray episodes(int from, int count)
{
    QJsonArray list;
    for (int i = from; i < from + count; ++i)
        list.append(episode(u"e%1"_s.arg(i), u"Episode %1"_s.arg(i)));
    return list;
}

// An account whose role and profile are given.
QJsonObject account(bool admin, bool kids)
{
    // The one profile is both the current profile and the whole profile list. A kids profile is
    // not the main one, so the two flags are opposites here.
    const QJsonObject profile{{u"id"_s, u"p0"_s}, {u"isMain"_s, !kids}, {u"isKids"_s, kids}};
    QJsonObject me{{u"id"_s, u"u1"_s}, {u"username"_s, u"anna"_s}, {u"profile"_s, profile},
                   {u"profiles"_s, QJsonArray{profile}}};
    // The role is left out entirely for a plain user instead of being sent with another value, so
    // the screens have to treat a missing role as not being an administrator.
    if (admin)
        me.insert(u"role"_s, u"Admin"_s);
    return me;
}

// Defaults to an administrator on a main profile, which lets the add, keep and settings paths run
// without further setup. Tests about permissions pass their own pair: options(true, true) is an
// administrator whose kids profile must still hide the managing parts.
fixtures::SessionOptions options(bool admin = true, bool kids = false)
{
    fixtures::SessionOptions o{.start = fixtures::SessionStart::Attached, .instance = true};
    o.account = account(admin, kids);
    return o;
}

// The id is what matters, since the request paths are built on it: "lib-b" leads to
// /api/listen/lib-b/books and "lib-p" to /api/listen/lib-p/overview. Name and kind are the same
// for both.
Library library(const QString &id)
{
    Library l;
    l.id = id;
    l.name = u"Stories"_s;
    l.kind = u"Audiobooks"_s;
    return l;
}

// Reads the ids in the order of the model's rows, so a comparison with a list checks the order and
// the number of rows as well as the ids.
QStringList bookIds(const AudiobookLibraryScreenState &state)
{
    QStringList ids;
    for (const Book &b : state.books()->records<Book>())
        ids.append(b.id);
    return ids;
}

// The counterpart of bookIds() for a podcast page. It keeps repeated ids, which the test for
// duplicates depends on.
QStringList episodeIds(const PodcastScreenState &state)
{
    QStringList ids;
    for (const Episode &e : state.episodes()->records<Episode>())
        ids.append(e.id);
    return ids;
}

// An engine that plays at once: an open reports playing from its start,
// pause and play report the change. It writes down every open.
class QuickEngine : public AudioEngine
{
public:
    // The list is shared with the bed and with other engines made by the same opener, so opens can
    // be counted across engines and the list stays alive for as long as one holder is left.
    explicit QuickEngine(std::shared_ptr<QList<AudioStream>> opened) : m_opened(std::move(opened)) {}
    QCoro::Task<bool> open(AudioStream stream) override
    {
        // Written down before the signals go out, so a test that waits for playing to be reported
        // finds the open already in the list and can read its start.
        m_opened->append(stream);
        // The position comes before the playing state, so when playing is reported the start is
        // already known. A stream opened with `paused` set reports not playing. Nothing here
        // suspends, so the open is complete without a turn of the event loop.
        Q_EMIT positionChanged(stream.start);
        Q_EMIT playingChanged(!stream.paused);
        co_return true;
    }
    // Neither play nor pause touches the position or the list of opens. That is how a test tells a
    // pause and resume on the same engine from a new open. The engine does not report buffering or
    // the end by itself; tests emit those signals on it.
    QCoro::Task<void> play() override
    {
        Q_EMIT playingChanged(true);
        co_return;
    }
    QCoro::Task<void> pause() override
    {
        Q_EMIT playingChanged(false);
        co_return;
    }
    // Reports the wanted position at once and leaves the playing state alone, so a seek looks
    // finished to the player as soon as it is awaited.
    QCoro::Task<void> seek(std::chrono::milliseconds position) override
    {
        Q_EMIT positionChanged(position);
        co_return;
    }
    // The speed is taken and ignored, as nothing here checks it.
    QCoro::Task<void> setSpeed(QString) override { co_return; }

private:
    // One entry for each open, oldest first. The bed reads the last one for the start position and
    // the size for the number of opens.
    std::shared_ptr<QList<AudioStream>> m_opened;
};

// A page test bed whose listen player plays on QuickEngines, with the
// progress and finished calls taken.
struct ListenBed
{
    // Declared first, so it is built before the constructor body asks for the session's player,
    // and destroyed last, after `opened`. Moving it below the other members would change both
    // orders.
    fixtures::PageTestBed bed;
    std::shared_ptr<QList<AudioStream>> opened = std::make_shared<QList<AudioStream>>();
    // Belongs to the session, not to this struct, so it may be used only while `bed` lives.
    ListenPlayer *player;

    explicit ListenBed(fixtures::SessionOptions o = options()) : bed(std::move(o))
    {
        player = Session::instance()->listen();
        // The opener captures its own share of the list, not the bed, because the session may
        // still hold the opener and its engines while the bed's members are being destroyed.
        // Ownership of the new engine goes to the caller.
        player->setOpener([opened = opened] { return std::make_unique<QuickEngine>(opened); });
        // The player reports its place on its own during many tests, for whatever item is playing,
        // so these routes use a wildcard for the id. A test that needs another answer adds its own
        // route afterwards, as the refused mark and the resume test do.
        bed.server().route("PUT", "/api/listen/*/progress", Reply::empty());
        bed.server().route("POST", "/api/listen/*/finished", Reply::empty());
    }
    fixtures::FakeServer &server() { return bed.server(); }
    // The start of the last open, in seconds.
    double lastStart() const { return opened->isEmpty() ? -1 : opened->last().start.count() / 1000.0; }
    bool playing() const { return player->playing(); }
    // Gives a copy of the id, or nothing when the player holds no item. Tests use the empty result
    // to see that the player was closed, which differs from being paused with the item still
    // there.
    std::optional<QString> itemId() const
    {
        const auto item = player->item();
        return item ? std::optional<QString>(item->id) : std::nullopt;
    }
};

// Builds a whole book answer of 3600 seconds in one part. Chapters are 600 seconds long and start
// at 0, so three of them cover 0 to 600, 600 to 1200 and 1200 to 1800. Their titles are empty.
QJsonObject bookDetail(const QString &id, bool finished, double position, int chapters)
{
    QJsonArray list;
    for (int i = 0; i < chapters; ++i)
        list.append(QJsonObject{{u"start"_s, i * 600}, {u"end"_s, (i + 1) * 600}, {u"title"_s, QString()}});
    // The single part starts at offset 0 and is as long as the book, so a position in the part's
    // stream equals the position in the book. The test that plays a book to its end relies on this
    // when it emits engine positions directly.
    return QJsonObject{
        {u"book"_s, book(id, u"The Long Road"_s,
                         QJsonObject{{u"author"_s, u"Ada"_s}, {u"duration"_s, 3600}, {u"position"_s, position},
                                     {u"finished"_s, finished}, {u"year"_s, 2020}})},
        {u"parts"_s, QJsonArray{QJsonObject{{u"id"_s, u"part-"_s + id}, {u"duration"_s, 3600}, {u"offset"_s, 0}}}},
        {u"chapters"_s, list},
    };
}

// `total` is how many episodes the podcast has, and `list` is just the page being answered, so the
// two may differ: 50 episodes with a total of 120 means there is more to show. Three genres are
// sent although the page's facts line shows two, which checks that the line is cut.
QJsonObject podcastDetail(const QJsonArray &list, int total, bool feed, const QString &id = u"pc1"_s)
{
    QJsonObject detail{{u"podcast"_s, QJsonObject{{u"id"_s, id}, {u"title"_s, u"Night Desk"_s},
                                                  {u"episodes"_s, total}, {u"unplayed"_s, 2}}},
                       {u"total"_s, total},
                       {u"episodes"_s, list},
                       {u"genres"_s, QJsonArray{u"News"_s, u"Talk"_s, u"Extra"_s}}};
    // The feed block is what makes a podcast manageable for an administrator; without it the
    // managing buttons stay away. Its 7 kept episodes is not one of the standard choices.
    if (feed)
        detail.insert(u"feed"_s, QJsonObject{{u"feedUrl"_s, u"https://h/feed"_s}, {u"keepEpisodes"_s, 7}});
    return detail;
}

// Serves the podcast "pc1" with `all` episodes, paged by skip and take.
void servePodcast(fixtures::FakeServer &server, int all, bool feed, bool holdMore = false)
{
    // The handler runs later, for each request, after this function has returned, so the arguments
    // are captured by value.
    server.route("GET", "/api/listen/podcasts/pc1", [all, feed, holdMore](const fixtures::RecordedRequest &request) {
        const int skip = request.query.queryItemValue(u"skip"_s).toInt();
        const int take = request.query.queryItemValue(u"take"_s).toInt();
        // The unplayed filter is answered as an empty podcast list with a total of 0, whatever
        // `all` is. A test that needs unplayed episodes has to serve its own route.
        const bool unplayed = request.query.queryItemValue(u"filter"_s) == u"unplayed"_s;
        // Cuts the page to what is left. With 120 episodes and a take of 50, skip 0 and 50 give 50
        // each and skip 100 gives 20. A skip past the end would make the difference negative, so
        // it is raised to 0.
        const int count = unplayed ? 0 : std::max(0, std::min(take, all - skip));
        Reply reply = Reply::json(podcastDetail(episodes(skip, count), unplayed ? 0 : all, feed));
        // Holds further pages but answers the first page at once. A test can therefore reload the
        // page (skip 0) while an answer to Show more is still waiting for releaseHeld().
        if (holdMore && skip > 0)
            reply.hold();
        return reply;
    });
}

// The player's item of episode "e1" of `duration` seconds.
ListenItem oneEpisode(double duration)
{
    // Leaves the podcast id and the saved position at their defaults; the caller gives the start
    // to the player directly.
    Episode e;
    e.id = u"e1"_s;
    e.title = u"One"_s;
    e.duration = duration;
    return ListenItem::episode(e);
}

// The positions of the progress reports of `id` that said "finished".
QList<double> finishedReports(fixtures::FakeServer &server, const QString &id)
{
    // Goes through the recorded requests in order, so last() on the result is the newest finishing
    // report. Reports without the flag, or with it false, are ordinary progress and are skipped,
    // as are those of other items, because the path has to match in full.
    QList<double> positions;
    for (const fixtures::RecordedRequest &request : server.requests()) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (request.method == u"PUT"_s && request.path == u"/api/listen/"_s + id + u"/progress"_s
            && body.value(u"finished"_s).toBool())
            positions.append(body.value(u"position"_s).toDouble());
    }
    return positions;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a test once for each row
// that its `_data` twin adds. Each test builds its own bed, so rows do not share a server; a new
// test has to be declared here to run at all.
class TestSpokenPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row. The texts live in one shared
    // instance, and some tests switch it to Dutch, so without this reset the language would leak
    // into the tests that follow.
    void init() { LTexts::instance().setLocale(u"en"_s); }

    // Feed addresses: only absolute http(s) addresses with a host and no
    // blank go to the server, trimmed.
    void feedAddresses_data();
    void feedAddresses();
    void directoryImages_data();
    void directoryImages();
    void rules();

    // The audiobook library.
    void audiobookRequests_data();
    void audiobookRequests();
    void audiobookLateSortAnswerDropped();
    void audiobookFailedPageAskedAgain();

    // The podcast library and the add dialog.
    void podcastLibraryByUser_data();
    void podcastLibraryByUser();
    void blankSearchOrFeedSendsNothing();
    void nothingFoundNotWhileSearching();
    void olderSearchAnswerDropped();
    void subscriptionFailures_data();
    void subscriptionFailures();
    void subscriptionClosesReloadsOpens();

    // The book page.
    void bookPage_data();
    void bookPage();
    void markingPlayingBookClosesPlayer_data();
    void markingPlayingBookClosesPlayer();
    void bookGone_data();
    void bookGone();
    void resumeAfterStopStartsAtReportedPosition();
    void aBookThatPlayedToItsEndStartsAgain();
    void aStallingStreamShowsItWaits();
    void anEndMetWithoutPlayingFinishesNothing();

    // The podcast page and the episode row.
    void podcastReloadTake_data();
    void podcastReloadTake();
    void podcastHeadButtons_data();
    void podcastHeadButtons();
    void podcastFilterChange();
    void podcastKeepChoices();
    void showMoreTwiceOneRequest();
    void tileChangeDuringMoreNoDuplicates();
    void markingCurrentEpisodeClosesPlayer();
    void episodeMenuEntries_data();
    void episodeMenuEntries();

    // The pages as they are laid out.
    void podcastPageView();
    void recordListChangesInPlace_data();
    void recordListChangesInPlace();
    void playingAnEpisodeKeepsItsFocusedRow();
    void pagesKeepAtMostWhatTheyAskFor();
    void bookPageView();
    void libraryPagesView();
};

void TestSpokenPages::feedAddresses_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");  // empty: nothing is sent
    QTest::addColumn<QString>("error"); // the dialog's text when nothing is sent
    const QString feed = u"That feed couldn't be read. Check the address."_s;
    const QString scheme = u"Enter the full address, starting with http:// or https://."_s;
    const QString en = u"en"_s;
    QTest::newRow("https") << en << u"https://example.org/feed.xml"_s << u"https://example.org/feed.xml"_s << QString();
    QTest::newRow("trimmed") << en << u" http://h/rss "_s << u"http://h/rss"_s << QString();
    QTest::newRow("no scheme") << en << u"example.org/rss"_s << QString() << scheme;
    // By the rules of URLs the text before the first colon can be read as a scheme, and
    // "example.org" has the form of one. The row makes sure that having some scheme is not enough:
    // it must be http or https.
    QTest::newRow("a host and a port") << en << u"example.org:8080/rss"_s << QString() << scheme;
    QTest::newRow("no scheme, in Dutch") << u"nl"_s << u"example.org/rss"_s << QString()
                                         << u"Vul het volledige adres in, beginnend met http:// of https://."_s;
    QTest::newRow("file") << en << u"file:///etc/passwd"_s << QString() << scheme;
    QTest::newRow("ftp") << en << u"ftp://h/f"_s << QString() << scheme;
    // The scheme is right here, so the answer is the feed text and not the request for a full
    // address.
    QTest::newRow("no host") << en << u"https://"_s << QString() << feed;
    QTest::newRow("blank inside") << en << u"http://h/a b"_s << QString() << feed;
    QTest::newRow("control inside") << en << u"http://h/a\u0007b"_s << QString() << feed;
}

void TestSpokenPages::feedAddresses()
{
    QFETCH(QString, language);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QFETCH(QString, error);
    LTexts::instance().setLocale(language);
    // feedAddress() gives nothing for an address it refuses. Turning that into an empty string
    // lets one column, `sent`, describe both outcomes.
    QCOMPARE(feedAddress(typed).value_or(QString()), sent);

    // Through the dialog: a valid address is posted trimmed; any other
    // says what is wrong with it (an address without http:// or https://
    // asks for the full address) and sends nothing.
    fixtures::PageTestBed bed(options());
    // Even an accepted address is answered with an error. The test is about what is sent, and this
    // way it needs no podcast to exist afterwards.
    bed.server().route("POST", "/api/listen/lib-p/podcasts", Reply::error(u"http_500"_s, 500));
    AddPodcastState dialog(u"lib-p"_s);
    // With an argument, subscribing() is the task that does the work, and waiting for it makes the
    // request count below final. Without an argument it is the flag that says whether such a task
    // is running.
    fixtures::wait(dialog.subscribing(typed));
    QCOMPARE(bed.server().count("POST", "/api/listen/lib-p/podcasts"), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty()) {
        const QByteArray posted = bed.server().last("POST", "/api/listen/lib-p/podcasts").body;
        const QJsonObject body = QJsonDocument::fromJson(posted).object();
        QCOMPARE(body.value(u"url"_s).toString(), sent);
    } else {
        QCOMPARE(dialog.errorText(), error);
    }
    // The flag has to be down again on both paths, after an address refused on the spot and after
    // a server error, or the dialog would stay busy.
    QVERIFY(!dialog.subscribing());
}

// Artwork in search results comes from a directory outside the server. Absolute http and https
// addresses are kept unchanged; a path on the server, a local file and inline data give an empty
// address, so nothing is loaded for them.
void TestSpokenPages::directoryImages_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("https") << u"https://img.example/a.jpg"_s << u"https://img.example/a.jpg"_s;
    QTest::newRow("http") << u"http://img.example/a.jpg"_s << u"http://img.example/a.jpg"_s;
    QTest::newRow("server path") << u"/api/images/thumb/a.jpg"_s << QString();
    QTest::newRow("file") << u"file:///home/anna/.ssh/id"_s << QString();
    QTest::newRow("data") << u"data:image/png;base64,AAAA"_s << QString();
}

void TestSpokenPages::directoryImages()
{
    QFETCH(QString, image);
    QFETCH(QString, loaded);
    // An empty QUrl turns into an empty string, which is how the rows write "not loaded".
    QCOMPARE(directoryImage(image).toString(), loaded);
}

void TestSpokenPages::rules()
{
    // A reload asks for as many as are shown, 50 to 200.
    QCOMPARE(reloadTake(30), 50);
    QCOMPARE(reloadTake(120), 120);
    QCOMPARE(reloadTake(260), 200);
    // Keep choices: a value of its own comes last.
    QCOMPARE(keepChoices(7), (QList<qint64>{3, 5, 10, 25, 50, 0, 7}));
    // A value that is already among the standard choices is not added a second time, so 0 gives
    // six entries while 7 gives seven.
    QCOMPARE(keepChoices(0), (QList<qint64>{3, 5, 10, 25, 50, 0}));
    const QDateTime day(QDate(2025, 3, 5), QTime(12, 0));
    // The language is an argument of its own: the Dutch form below is produced while the app's
    // texts are still set to English by init(). Both the month's name and the order of day and
    // month depend on it.
    QCOMPARE(mediumDate(day, u"en"_s), u"Mar 5, 2025"_s);
    QCOMPARE(mediumDate(day, u"nl"_s), u"5 mrt 2025"_s);
}

// The rows vary three things at once: the author picker appears with two authors but not with one,
// the count is written in singular or plural, and the page is called empty only under the
// conditions of the last two rows.
void TestSpokenPages::audiobookRequests_data()
{
    QTest::addColumn<QJsonArray>("authors");
    QTest::addColumn<QString>("author"); // chosen; empty for all
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("recent");
    QTest::addColumn<QString>("query"); // of the first page
    QTest::addColumn<bool>("picker");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("empty");

    const QJsonArray one{QJsonObject{{u"name"_s, u"Ada"_s}, {u"books"_s, 3}}};
    const QJsonArray two{QJsonObject{{u"name"_s, u"Ada"_s}, {u"books"_s, 3}},
                         QJsonObject{{u"name"_s, u"Jan de Vries"_s}, {u"books"_s, 1}}};
    QTest::newRow("one author") << one << QString() << 3 << true << u"sort=added&skip=0&take=60"_s << false
                                << u"3 books"_s << false;
    QTest::newRow("two authors") << two << QString() << 1 << true << u"sort=added&skip=0&take=60"_s << true
                                 << u"1 book"_s << false;
    // A name is shown as it is, whatever it holds.
    const QJsonArray placeholder{QJsonObject{{u"name"_s, u"%1 Verlag"_s}, {u"books"_s, 2}},
                                 QJsonObject{{u"name"_s, u"Ada"_s}, {u"books"_s, 3}}};
    QTest::newRow("an author's name holding %1") << placeholder << QString() << 1 << true
                                                 << u"sort=added&skip=0&take=60"_s << true << u"1 book"_s << false;
    // The space in the name is expected as a plus sign in the query. With an author chosen the
    // count text is blank, although the server sends a total of 1.
    QTest::newRow("author with a space")
        << two << u"Jan de Vries"_s << 1 << true << u"sort=added&author=Jan+de+Vries&skip=0&take=60"_s << true
        << QString() << false;
    // This row and the next differ only in whether something was recently added. A total of 0
    // alone does not make the page empty; with a recently added book it still has something to
    // show.
    QTest::newRow("total 0, none added") << one << QString() << 0 << false << u"sort=added&skip=0&take=60"_s
                                         << false << u"0 books"_s << true;
    QTest::newRow("total 0, some added") << one << QString() << 0 << true << u"sort=added&skip=0&take=60"_s
                                         << false << u"0 books"_s << false;
}

// Starts the library page, optionally chooses an author straight away, and then compares the
// requests the server saw with what the page says. The end of the test looks at what happens after
// everything is loaded.
void TestSpokenPages::audiobookRequests()
{
    QFETCH(QJsonArray, authors);
    QFETCH(QString, author);
    QFETCH(int, total);
    QFETCH(bool, recent);
    QFETCH(QString, query);
    QFETCH(bool, picker);
    QFETCH(QString, count);
    QFETCH(bool, empty);

    fixtures::PageTestBed bed(options());
    bed.server().route("GET", "/api/listen/lib-b/overview",
                       Reply::json(QJsonObject{{u"authors"_s, authors},
                                               {u"recentlyAdded"_s, recent ? QJsonArray{book(u"b1"_s, u"One"_s)}
                                                                           : QJsonArray{}}}));
    // The answer has as many items as its total, so the first page is already the whole library.
    // The check that scrolling asks for nothing more depends on that.
    QJsonArray items;
    for (int i = 0; i < total; ++i)
        items.append(book(u"b%1"_s.arg(i), u"Book %1"_s.arg(i)));
    bed.server().route("GET", "/api/listen/lib-b/books",
                       Reply::json(QJsonObject{{u"items"_s, items}, {u"total"_s, total}}));

    AudiobookLibraryScreenState state;
    state.setLibrary(library(u"lib-b"_s));
    state.start();
    // Chosen right after start(), without waiting for the first answers, so the request for all
    // authors may still be under way when the one for the chosen author goes out.
    if (!author.isEmpty())
        state.setAuthor(author);
    // The overview and the books are separate requests that can be answered in either order, so
    // both are waited for before anything is compared.
    QVERIFY(fixtures::until([&] { return state.total().has_value() && !state.overview().authors.isEmpty(); }));
    settle();
    QCOMPARE(bed.server().count("GET", "/api/listen/lib-b/overview"), 1);
    // The page asked for the chosen author's first page (a request made
    // before the choice may reach the server after it).
    QStringList pages;
    // Collects the query of each books request in full encoding. The expected one only has to be
    // among them, because the page may have asked for all authors first.
    for (const auto &request : bed.server().requests()) {
        if (request.path == u"/api/listen/lib-b/books"_s)
            pages.append(request.query.toString(QUrl::FullyEncoded));
    }
    QVERIFY2(pages.contains(query), qPrintable(pages.join(u" | "_s)));
    QCOMPARE(state.authorsShown(), picker);
    if (picker) {
        // The author sheet: every author with their count of books.
        fixtures::ScriptedDialogs dialogs;
        // The scripted dialogs are set up before this call, so they receive the author sheet
        // instead of a real one opening.
        state.chooseAuthor();
        QVERIFY(fixtures::until([&] { return !dialogs.requests().isEmpty(); }));
        // The expected lines are joined with + and not filled in with arg(), as a name may itself
        // hold a placeholder: "%1 Verlag" with 2 books must come out as "%1 Verlag (2)".
        QStringList entries{u"All authors"_s};
        for (const QJsonValue &entry : authors)
            entries.append(entry[u"name"_s].toString() + u" ("_s + QString::number(entry[u"books"_s].toInt()) + u")"_s);
        QCOMPARE(dialogs.last().args.value(u"options"_s).toStringList(), entries);
    }
    QCOMPARE(state.countText(), count);
    QCOMPARE(state.empty(), empty);
    QCOMPARE(state.books()->count(), total);

    // All loaded: coming near the end asks for nothing more.
    const int asked = bed.server().count("GET", "/api/listen/lib-b/books");
    // The page is already settled and its request count was just taken, so a request made by this
    // call would show up as a difference after the settle below.
    state.scrolled(1000, 1000);
    settle();
    QCOMPARE(bed.server().count("GET", "/api/listen/lib-b/books"), asked);
    // All authors again: the count is back once the first page is there.
    if (!author.isEmpty()) {
        // Dropping the author starts the list again. The one row that chooses an author has a
        // total of 1, hence "1 book" as the expected text.
        state.setAuthor(std::nullopt);
        QVERIFY(fixtures::until([&] { return state.total().has_value(); }));
        QCOMPARE(state.countText(), u"1 book"_s);
    }
}

// Changes the sort while the first request is unanswered. The answer for the old sort is delivered
// last and must not replace the books of the new one.
void TestSpokenPages::audiobookLateSortAnswerDropped()
{
    // Before the bed's session: it watches its answers.
    fixtures::AnswerWatch answers;
    fixtures::PageTestBed bed(options());
    bed.server().route("GET", "/api/listen/lib-b/overview", Reply::json(QJsonObject{}));
    bed.server().route("GET", "/api/listen/lib-b/books", [](const fixtures::RecordedRequest &request) {
        // The two sorts return different ids, "late" for the first sort and "t1" for the one
        // chosen afterwards, so the ids in the list show whose answer was used.
        const bool added = request.query.queryItemValue(u"sort"_s) == u"added"_s;
        const QJsonArray items{book(added ? u"late"_s : u"t1"_s, u"A"_s)};
        Reply reply = Reply::json(QJsonObject{{u"items"_s, items}, {u"total"_s, 1}});
        if (added)
            reply.hold();
        return reply;
    });
    AudiobookLibraryScreenState state;
    state.setLibrary(library(u"lib-b"_s));
    state.start();
    state.setSort(u"title"_s);
    QVERIFY(fixtures::until([&] { return state.total().has_value(); }));
    // The first sort's answer comes last.
    QVERIFY(fixtures::until([&] { return bed.server().count("GET", "/api/listen/lib-b/books") == 2; }));
    // Released only once both requests are known to have arrived. If the held one had not reached
    // the server yet, there would be nothing to release.
    bed.server().releaseHeld();
    // Waits until the late answer has been handled. Comparing straight after the release could
    // pass merely because that answer had not come in yet.
    QVERIFY(answers.waitIdle());
    QCOMPARE(bookIds(state), QStringList{u"t1"_s});
}

// A page that failed must not block the list: after the error, a scroll asks for the same books
// again and the answer is used as usual.
void TestSpokenPages::audiobookFailedPageAskedAgain()
{
    fixtures::PageTestBed bed(options());
    bed.server().route("GET", "/api/listen/lib-b/overview", Reply::json(QJsonObject{}));
    bed.server().route("GET", "/api/listen/lib-b/books", Reply::error(u"http_500"_s, 500));
    AudiobookLibraryScreenState state;
    state.setLibrary(library(u"lib-b"_s));
    state.start();
    QVERIFY(fixtures::until([&] { return !state.error().isEmpty(); }));
    QVERIFY(!state.loading());
    // Replaces the failing route, so the next request for the books succeeds.
    bed.server().route("GET", "/api/listen/lib-b/books",
                       Reply::json(QJsonObject{{u"items"_s, QJsonArray{book(u"b1"_s, u"A"_s)}}, {u"total"_s, 1}}));
    // Stands for the user's scrolling; no explicit retry is called, so the new request comes from
    // this alone.
    state.scrolled(500, 800);
    QVERIFY(fixtures::until([&] { return state.total().has_value(); }));
    QCOMPARE(bookIds(state), QStringList{u"b1"_s});
    QCOMPARE(state.error(), u"http_500"_s); // the line stays for the page's life
}

// Who may add podcasts depends on both the role and the profile. The kids administrator gets the
// same text as a plain user, because pointing to a button that is not offered to them would be of
// no use.
void TestSpokenPages::podcastLibraryByUser_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("kids");
    QTest::addColumn<QString>("emptyText");
    const QString asks = u"No podcasts yet. Ask the administrator to add some."_s;
    QTest::newRow("user") << false << false << asks;
    QTest::newRow("kids administrator") << true << true << asks;
    QTest::newRow("administrator") << true << false
                                   << u"No podcasts yet. Use Add podcast to search for one or paste its feed address."_s;
}

void TestSpokenPages::podcastLibraryByUser()
{
    QFETCH(bool, admin);
    QFETCH(bool, kids);
    QFETCH(QString, emptyText);
    fixtures::PageTestBed bed(options(admin, kids));
    // An empty object has no podcasts and no latest episodes, which is what brings up the empty
    // text and a count of 0.
    bed.server().route("GET", "/api/listen/lib-p/overview", Reply::json(QJsonObject{}));
    PodcastLibraryScreenState state;
    state.setLibrary(library(u"lib-p"_s));
    fixtures::wait(state.loading());
    QCOMPARE(state.admin(), admin && !kids);
    QCOMPARE(state.emptyText(), emptyText);
    QCOMPARE(state.countText(), u"0 podcasts"_s);
}

// Input of nothing but blanks counts as no input, for searching and for subscribing alike. That
// differs from a wrong address, which gets an error text.
void TestSpokenPages::blankSearchOrFeedSendsNothing()
{
    fixtures::PageTestBed bed(options());
    AddPodcastState dialog(u"lib-p"_s);
    QSignalSpy changes(&dialog, &AddPodcastState::changed);
    const int before = int(bed.server().requests().size());
    fixtures::wait(dialog.searching(u"   "_s));
    fixtures::wait(dialog.subscribing(u"  \t "_s));
    settle();
    QCOMPARE(int(bed.server().requests().size()), before);
    // No change is announced either, so the dialog does not pass through a busy state on its way
    // to doing nothing.
    QCOMPARE(changes.count(), 0);
    QVERIFY(dialog.errorText().isEmpty());
}

// "Nothing found" is a statement about a finished search. It has to disappear while another search
// runs, even though the earlier one found nothing.
void TestSpokenPages::nothingFoundNotWhileSearching()
{
    fixtures::PageTestBed bed(options());
    bed.server().route("GET", "/api/listen/podcasts/search", Reply::json(QJsonArray{}));
    AddPodcastState dialog(u"lib-p"_s);
    fixtures::wait(dialog.searching(u"quiet"_s));
    QVERIFY(dialog.nothingFound());
    // The delay keeps the second search running long enough to read both flags in between. The
    // search is started with search(), which does not wait, where searching(text) would only
    // return after the answer.
    bed.server().route("GET", "/api/listen/podcasts/search", Reply::json(QJsonArray{}).delay(200));
    dialog.search(u"quieter"_s);
    QVERIFY(dialog.searching());
    QVERIFY(!dialog.nothingFound());
    QVERIFY(fixtures::until([&] { return !dialog.searching(); }));
    QVERIFY(dialog.nothingFound());

    // A failed search keeps the results with the one failure text.
    bed.server().route("GET", "/api/listen/podcasts/search",
                       Reply::json(QJsonArray{QJsonObject{{u"title"_s, u"Hit"_s}, {u"feedUrl"_s, u"https://h/f"_s}}}));
    // One hit is loaded first so that the failure after it has something to keep. The server's
    // code, directory_down, does not appear in the text the user reads.
    fixtures::wait(dialog.searching(u"hit"_s));
    bed.server().route("GET", "/api/listen/podcasts/search", Reply::error(u"directory_down"_s, 502));
    fixtures::wait(dialog.searching(u"hit"_s));
    QCOMPARE(dialog.results().size(), 1);
    QCOMPARE(dialog.errorText(),
             u"Searching didn't work. Check the server's internet connection, or paste the feed address below."_s);
}

// The same race as with the sort of the audiobooks, here between two searches: "old" is held and
// "new" answered, then the held answer is let go.
void TestSpokenPages::olderSearchAnswerDropped()
{
    // Before the bed's session: it watches its answers.
    fixtures::AnswerWatch answers;
    fixtures::PageTestBed bed(options());
    bed.server().route("GET", "/api/listen/podcasts/search", [](const fixtures::RecordedRequest &request) {
        const QString q = request.query.queryItemValue(u"q"_s);
        // The title repeats the search words, so the hit itself shows which search it belongs to.
        Reply reply = Reply::json(QJsonArray{QJsonObject{{u"title"_s, q}, {u"feedUrl"_s, u"https://h/"_s + q}}});
        if (q == u"old"_s)
            reply.hold();
        return reply;
    });
    AddPodcastState dialog(u"lib-p"_s);
    dialog.search(u"old"_s);
    dialog.search(u"new"_s);
    // The flag goes down while the older request is still open, so it follows the newest search
    // and not the number of requests under way.
    QVERIFY(fixtures::until([&] { return !dialog.searching(); }));
    // The older answer comes last.
    QVERIFY(fixtures::until([&] { return bed.server().count("GET", "/api/listen/podcasts/search") == 2; }));
    bed.server().releaseHeld();
    QVERIFY(answers.waitIdle());
    QCOMPARE(dialog.found()->size(), 1);
    QCOMPARE(dialog.found()->first().title, u"new"_s);
    // The late answer must leave the flag alone as well as the results.
    QVERIFY(!dialog.searching());
}

// Two codes that concern the address share one text. Other codes fall through to a general text
// that contains the code, so the user can pass it on.
void TestSpokenPages::subscriptionFailures_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    const QString feed = u"That feed couldn't be read. Check the address."_s;
    QTest::newRow("feedFailed") << u"feedFailed"_s << feed;
    QTest::newRow("invalidUrl") << u"invalidUrl"_s << feed;
    QTest::newRow("http_500") << u"http_500"_s << u"Something went wrong (http_500)."_s;
}

void TestSpokenPages::subscriptionFailures()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    fixtures::PageTestBed bed(options());
    // The row's code is sent with a matching status: 500 for http_500 and 400 for the two codes
    // that say the address is at fault.
    bed.server().route("POST", "/api/listen/lib-p/podcasts", Reply::error(code, code == u"http_500"_s ? 500 : 400));
    AddPodcastState dialog(u"lib-p"_s);
    QSignalSpy finished(&dialog, &AddPodcastState::finished);
    // One subscription at a time: a second Enter while it runs sends
    // nothing more.
    dialog.subscribe(u"https://h/feed"_s);
    dialog.subscribe(u"https://h/feed"_s);
    QVERIFY(fixtures::until([&] { return !dialog.subscribing(); }));
    QCOMPARE(bed.server().count("POST", "/api/listen/lib-p/podcasts"), 1);
    QCOMPARE(dialog.errorText(), text);
    // Without this signal the dialog stays open, which leaves the typed address there to be
    // corrected.
    QCOMPARE(finished.count(), 0);
}

// Follows adding a podcast through three parts: the library page opens the dialog, the dialog's
// model subscribes, and the page then reloads and navigates. The first round cancels the dialog
// and checks that none of the later steps happen.
void TestSpokenPages::subscriptionClosesReloadsOpens()
{
    fixtures::PageTestBed bed(options());
    fixtures::ScriptedDialogs dialogs;
    bed.server().route("GET", "/api/listen/lib-p/overview", Reply::json(QJsonObject{}));
    // The id is sent as a number although the app handles ids as text. The last check expects "42"
    // as a string, so the conversion is covered too.
    bed.server().route("POST", "/api/listen/lib-p/podcasts", Reply::json(QJsonObject{{u"id"_s, 42}}));
    bed.server().route("GET", "/api/listen/podcasts/42", Reply::json(QJsonObject{{u"podcast"_s, QJsonObject{{u"id"_s, 42}}}}));
    PodcastLibraryScreenState state;
    state.setLibrary(library(u"lib-p"_s));
    fixtures::wait(state.loading());
    // The depth is taken as a starting value, and the checks below compare with it instead of
    // assuming how many pages the bed has open.
    const int depth = Navigator::instance()->depth();

    // Closed without a podcast: no reload, no page.
    dialogs.answerNext(QVariant());
    fixtures::wait(state.adding());
    QCOMPARE(bed.server().count("GET", "/api/listen/lib-p/overview"), 1);
    QCOMPARE(Navigator::instance()->depth(), depth);

    // Added: the dialog closes with the id, the library loads again, then
    // the podcast's page opens.
    state.add();
    QVERIFY(fixtures::until([&] { return dialogs.requests().size() == 2; }));
    QCOMPARE(dialogs.last().kind, u"addPodcast"_s);
    // The model that the page handed to its dialog is the real one, so subscribing on it takes the
    // same path as a user pressing the button.
    auto *model = qobject_cast<AddPodcastState *>(dialogs.last().model);
    QVERIFY(model);
    model->subscribe(u"https://h/feed"_s);
    QVERIFY(fixtures::until([&] { return Navigator::instance()->depth() == depth + 1; }));
    // The count is already 2 when the new page is seen, one load from the start and one after the
    // add. It is read at once, so a reload that began only after the navigation would be missed.
    QCOMPARE(bed.server().count("GET", "/api/listen/lib-p/overview"), 2);
    QCOMPARE(Navigator::instance()->top()->property("itemId").toString(), u"42"_s);
}

// Each row is a state of the book on the server, plus whether the player has it. What the player
// does wins over the server's record for the main button and the finished line, while the mark
// button keeps following the record.
void TestSpokenPages::bookPage_data()
{
    QTest::addColumn<bool>("finished");
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("playFirst"); // the book plays before the page looks
    QTest::addColumn<int>("chapters");
    QTest::addColumn<QString>("main");
    QTest::addColumn<bool>("startOver");
    QTest::addColumn<bool>("finishedLine");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("facts");
    QTest::addColumn<double>("mainStarts"); // -1: the main button pauses

    // A finished book starts from the beginning: the saved 500 seconds are ignored, so the button
    // says Play and the stream opens at 0.
    QTest::newRow("finished, not current") << true << 500.0 << false << 3 << u"Play"_s << false << true
                                           << u"Mark as not finished"_s << u"2020 · 1 h 0 min · 3 chapters"_s << 0.0;
    QTest::newRow("started") << false << 600.0 << false << 3 << u"Resume"_s << true << false
                             << u"Mark as finished"_s << u"2020 · 1 h 0 min · 3 chapters"_s << 600.0;
    // The server says finished, yet the book is playing, so the finished line is hidden and the
    // button pauses. The mark still offers "not finished", as the record itself has not changed.
    QTest::newRow("current and playing") << true << 0.0 << true << 3 << u"Pause"_s << true << false
                                         << u"Mark as not finished"_s << u"2020 · 1 h 0 min · 3 chapters"_s << -1.0;
    // A single chapter is no division of the book: it is left out of the facts line and the
    // chapter list stays empty.
    QTest::newRow("one chapter") << false << 0.0 << false << 1 << u"Play"_s << false << false
                                 << u"Mark as finished"_s << u"2020 · 1 h 0 min"_s << 0.0;
}

void TestSpokenPages::bookPage()
{
    QFETCH(bool, finished);
    QFETCH(double, position);
    QFETCH(bool, playFirst);
    QFETCH(int, chapters);
    QFETCH(QString, main);
    QFETCH(bool, startOver);
    QFETCH(bool, finishedLine);
    QFETCH(QString, mark);
    QFETCH(QString, facts);
    QFETCH(double, mainStarts);

    ListenBed bed;
    bed.server().route("GET", "/api/listen/books/bk1", Reply::json(bookDetail(u"bk1"_s, finished, position, chapters)));
    BookScreenState state;
    state.setItemId(u"bk1"_s);
    state.load();
    QVERIFY(fixtures::until([&] { return state.loaded(); }));
    if (playFirst) {
        // Plays from 0 through the page itself, so the page and the player are joined as they
        // would be in use.
        state.startOver();
        QVERIFY(fixtures::until([&] { return bed.playing(); }));
        settle();
    }
    QCOMPARE(state.mainText(), main);
    QCOMPARE(state.started(), startOver);
    QCOMPARE(state.finishedShown(), finishedLine);
    QCOMPARE(state.markText(), mark);
    QCOMPARE(state.facts(), facts);
    QCOMPARE(state.chapters()->count(), chapters >= 2 ? chapters : 0);
    // A current chapter exists only while the player has the book. The "started" row has its
    // position at 600, the start of the second chapter, and still gives -1.
    QCOMPARE(state.currentChapter(), playFirst ? 0 : -1);

    // Pausing must act on the engine that is already open. Comparing the number of opens catches a
    // main button that opens the stream anew instead.
    const int opens = int(bed.opened->size());
    state.play();
    if (mainStarts < 0) {
        QVERIFY(fixtures::until([&] { return !bed.playing(); }));
        QCOMPARE(int(bed.opened->size()), opens);
        QCOMPARE(state.mainText(), u"Resume"_s);
    } else {
        QVERIFY(fixtures::until([&] { return bed.playing(); }));
        QCOMPARE(bed.lastStart(), mainStarts);
        QCOMPARE(state.mainText(), u"Pause"_s);
    }
}

// Both rows expect the same result, as the player is closed before the server's answer is known.
void TestSpokenPages::markingPlayingBookClosesPlayer_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("taken") << false;
    QTest::newRow("refused") << true;
}

// Marking the playing book as finished closes the player first and then sends the mark. Were the
// book left playing, its next progress report could go out after the mark and contradict it.
void TestSpokenPages::markingPlayingBookClosesPlayer()
{
    QFETCH(bool, refused);
    ListenBed bed;
    bed.server().route("GET", "/api/listen/books/bk1", Reply::json(bookDetail(u"bk1"_s, false, 100, 3)));
    if (refused)
        bed.server().route("POST", "/api/listen/bk1/finished", Reply::error(u"http_403"_s, 403));
    BookScreenState state;
    state.setItemId(u"bk1"_s);
    state.load();
    QVERIFY(fixtures::until([&] { return state.loaded(); }));
    state.play();
    QVERIFY(fixtures::until([&] { return bed.playing(); }));
    state.toggleFinished();
    QVERIFY(fixtures::until([&] { return bed.server().count("POST", "/api/listen/bk1/finished") == 1; }));
    // Checked as soon as the server has the mark, so the player must have let go of the book by
    // then and not at some later time.
    QVERIFY(!bed.itemId());
    const QJsonObject body =
        QJsonDocument::fromJson(bed.server().last("POST", "/api/listen/bk1/finished").body).object();
    QCOMPARE(body, (QJsonObject{{u"finished"_s, true}}));
    // The close reported the place before the mark went out.
    QVERIFY(bed.server().count("PUT", "/api/listen/bk1/progress") >= 1);
}

// A negative status means that the answer also carries the code not_found; a positive one is sent
// with an empty body. So 404 and -404 are the same status in two forms, and both must lead to the
// same text.
void TestSpokenPages::bookGone_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("404 without a code") << 404 << u"This book or podcast is no longer here."_s;
    QTest::newRow("404 not_found") << -404 << u"This book or podcast is no longer here."_s;
    QTest::newRow("500") << 500 << u"Something went wrong (http_500)."_s;
}

void TestSpokenPages::bookGone()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    ListenBed bed;
    bed.server().route("GET", "/api/listen/books/gone",
                       status < 0 ? Reply::error(u"not_found"_s, -status) : Reply::text("", status));
    BookScreenState state;
    state.setItemId(u"gone"_s);
    state.load();
    QVERIFY(fixtures::until([&] { return !state.error().isEmpty(); }));
    QCOMPARE(state.errorMessage(), message);
    // The message is made when it is asked for, not stored with the error: switching the language
    // changes it without loading again. One row is enough to show that.
    if (status == 404) {
        LTexts::instance().setLocale(u"nl"_s);
        QCOMPARE(state.errorMessage(), u"Dit boek of deze podcast is er niet meer."_s);
    }
}

// Follows a place all the way round: play at 100, seek to 1500, stop, and play again. The second
// play has to use the place reported on closing, not the one the page loaded at first.
void TestSpokenPages::resumeAfterStopStartsAtReportedPosition()
{
    ListenBed bed;
    // The server keeps the place that the player reports.
    auto saved = std::make_shared<double>(100);
    bed.server().route("GET", "/api/listen/books/bk1", [saved](const fixtures::RecordedRequest &) {
        return Reply::json(bookDetail(u"bk1"_s, false, *saved, 3));
    });
    // Writes the reported position into the value that the book route reads. Both handlers share
    // it through the pointer, so the next load of the book returns what the player last reported.
    bed.server().route("PUT", "/api/listen/bk1/progress", [saved](const fixtures::RecordedRequest &request) {
        *saved = QJsonDocument::fromJson(request.body).object().value(u"position"_s).toDouble();
        return Reply::empty();
    });
    BookScreenState state;
    state.setItemId(u"bk1"_s);
    state.load();
    QVERIFY(fixtures::until([&] { return state.loaded(); }));
    state.play();
    QVERIFY(fixtures::until([&] { return bed.playing(); }));
    QCOMPARE(bed.lastStart(), 100.0);
    fixtures::wait(bed.player->seek(1500));
    // Stop in the bar: the player reports and drops the book.
    fixtures::wait(bed.player->close());
    // The test does not call load() again, so the page has to notice the stop and fetch the book
    // by itself. Playing before that has arrived could start from the old place.
    QVERIFY(fixtures::until([&] { return state.detail() && state.detail()->book.position == 1500; }));
    state.play();
    QVERIFY(fixtures::until([&] { return bed.playing(); }));
    QCOMPARE(bed.lastStart(), 1500.0);
}

void TestSpokenPages::podcastReloadTake_data()
{
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("take");
    QTest::newRow("30") << 30 << 50;
    QTest::newRow("120") << 120 << 120;
    QTest::newRow("260") << 260 << 200;
}

// Loads a podcast completely through Show more, reloads it and looks at what the reload asked for.
// A reload replaces the list from the top, so it has to ask for enough to keep the visible rows,
// within the limits of reloadTake().
void TestSpokenPages::podcastReloadTake()
{
    QFETCH(int, loaded);
    QFETCH(int, take);
    ListenBed bed;
    // A podcast of exactly that many episodes, shown in full through Show
    // more.
    servePodcast(bed.server(), loaded, true);
    PodcastScreenState state;
    state.setItemId(u"pc1"_s);
    fixtures::wait(state.loading());
    // For 120 episodes this adds 50 and then 20 to the first 50. The second condition ends the
    // loop when the page offers nothing more, so a wrong count fails the comparison below instead
    // of looping without end.
    while (state.episodes()->count() < loaded && state.moreShown())
        fixtures::wait(state.moreLoading());
    QCOMPARE(state.episodes()->count(), loaded);
    // On a page that is already loaded this is a reload. With 260 rows shown it asks for 200, the
    // most that one reload may ask for.
    fixtures::wait(state.loading());
    const fixtures::RecordedRequest reload = bed.server().last("GET", "/api/listen/podcasts/pc1");
    QCOMPARE(reload.query.queryItemValue(u"take"_s), QString::number(take));
    QCOMPARE(reload.query.queryItemValue(u"skip"_s), u"0"_s);
}

// Managing needs three things together: the administrator's role, a profile that is not a kids
// one, and a feed. The first three rows each lack one of them.
void TestSpokenPages::podcastHeadButtons_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("kids");
    QTest::addColumn<bool>("feed");
    QTest::addColumn<bool>("manages");
    QTest::newRow("user") << false << false << true << false;
    QTest::newRow("kids administrator") << true << true << true << false;
    QTest::newRow("administrator, no feed") << true << false << false << false;
    QTest::newRow("administrator") << true << false << true << true;
}

void TestSpokenPages::podcastHeadButtons()
{
    QFETCH(bool, admin);
    QFETCH(bool, kids);
    QFETCH(bool, feed);
    QFETCH(bool, manages);
    ListenBed bed(options(admin, kids));
    servePodcast(bed.server(), 3, feed);
    PodcastScreenState state;
    state.setItemId(u"pc1"_s);
    fixtures::wait(state.loading());
    QCOMPARE(state.manages(), manages);
    // The answer has a third genre, "Extra", that must not appear. The unplayed number is written
    // as new episodes.
    QCOMPARE(state.facts(), u"3 episodes · 2 new · News · Talk"_s);
}

// A change of filter empties the list at once, so rows of the old filter are not offered for
// playing while the new ones are on their way.
void TestSpokenPages::podcastFilterChange()
{
    ListenBed bed;
    servePodcast(bed.server(), 3, true);
    // Takes the place of the route set just before, because this test needs an unplayed episode to
    // come back. "e5" is not among "e0" to "e2", so the rows of the two filters cannot be mixed
    // up.
    bed.server().route("GET", "/api/listen/podcasts/pc1",
                       [](const fixtures::RecordedRequest &request) {
                           const bool unplayed = request.query.queryItemValue(u"filter"_s) == u"unplayed"_s;
                           Reply reply = Reply::json(podcastDetail(unplayed ? episodes(5, 1) : episodes(0, 3), 3, true));
                           if (unplayed)
                               reply.delay(200);
                           return reply;
                       });
    PodcastScreenState state;
    state.setItemId(u"pc1"_s);
    fixtures::wait(state.loading());
    state.setFilterIndex(1);
    // Until the answer: "No episodes here." and no "Play latest".
    QCOMPARE(state.episodes()->count(), 0);
    QVERIFY(fixtures::until([&] { return bed.server().count("GET", "/api/listen/podcasts/pc1") == 2; }));
    QCOMPARE(bed.server().last("GET", "/api/listen/podcasts/pc1").query.queryItemValue(u"filter"_s), u"unplayed"_s);
    // Looked at again once the request has reached the server; the delayed answer leaves a moment
    // in which the list must still be empty.
    QCOMPARE(state.episodes()->count(), 0);
    QVERIFY(fixtures::until([&] { return state.episodes()->count() == 1; }));
    QCOMPARE(episodeIds(state), QStringList{u"e5"_s});
    // Play latest follows the filter.
    state.playLatest();
    QVERIFY(fixtures::until([&] { return bed.playing(); }));
    QCOMPARE(bed.itemId(), std::optional<QString>(u"e5"_s));
}

// Checks the choices of the settings dialog first, with no server involved, and then saves twice:
// once refused and once taken.
void TestSpokenPages::podcastKeepChoices()
{
    PodcastFeed feed;
    feed.keepEpisodes = 7;
    PodcastSettingsState dialog(u"pc1"_s, feed);
    QCOMPARE(dialog.keepValues(), (QList<qint64>{3, 5, 10, 25, 50, 0, 7}));
    // The feed's own value, 7, was added after the six standard ones, so its index is 6. Without
    // that entry the dialog could not show the setting as it is.
    QCOMPARE(dialog.keepIndex(), 6);
    QVERIFY(dialog.autoDownload());
    PodcastSettingsState all(u"pc1"_s, PodcastFeed{});
    QCOMPARE(all.keepText(), u"All of them"_s);

    // Saved: the body in order; refused: the dialog stays open.
    ListenBed bed;
    bed.server().route("PUT", "/api/listen/podcasts/pc1/settings", Reply::error(u"http_500"_s, 500));
    QSignalSpy finished(&dialog, &PodcastSettingsState::finished);
    // Index 2 is the value 10 in the list above, which is the number expected in the saved body.
    dialog.setKeepIndex(2);
    fixtures::wait(dialog.saved());
    QCOMPARE(finished.count(), 0);
    QVERIFY(!dialog.saving());
    // The same dialog saves again after the refusal, so a failed save must leave both the choice
    // and the ability to save as they were.
    bed.server().route("PUT", "/api/listen/podcasts/pc1/settings", Reply::empty());
    fixtures::wait(dialog.saved());
    // Picked by path: the session's own check of its address runs on its
    // own and may reach the server after the save.
    QCOMPARE(bed.server().last("PUT", "/api/listen/podcasts/pc1/settings").body,
             QByteArray(R"({"autoDownload":true,"keepEpisodes":10})"));
    // Counted over both saves: the refused one did not finish the dialog, the accepted one did so
    // once.
    QCOMPARE(finished.count(), 1);
}

// A second press of Show more must not fetch the same page again, as that would append the
// episodes from 50 to 99 twice.
void TestSpokenPages::showMoreTwiceOneRequest()
{
    ListenBed bed;
    servePodcast(bed.server(), 120, true, true);
    PodcastScreenState state;
    state.setItemId(u"pc1"_s);
    fixtures::wait(state.loading());
    QCOMPARE(state.episodes()->count(), 50);
    QVERIFY(state.moreShown());
    // Drops the first load from the records, so the counts below are about Show more alone.
    bed.server().clearRequests();
    // The second while the first one's answer is still held.
    state.more();
    QVERIFY(fixtures::until([&] { return bed.server().count("GET", "/api/listen/podcasts/pc1") == 1; }));
    state.more();
    // The second call has been made by now, while the first request was known to be at the server
    // and unanswered.
    bed.server().releaseHeld();
    QVERIFY(fixtures::until([&] { return state.episodes()->count() == 100; }));
    settle();
    // Read after settling, so that a second request set off by the second press would have had
    // time to arrive.
    QCOMPARE(bed.server().count("GET", "/api/listen/podcasts/pc1"), 1);
    QCOMPARE(bed.server().last("GET", "/api/listen/podcasts/pc1").query.queryItemValue(u"skip"_s), u"50"_s);
}

// A reload overtakes a running Show more. The late page belongs to a list that has since been
// replaced, so it is dropped instead of being appended to the new one.
void TestSpokenPages::tileChangeDuringMoreNoDuplicates()
{
    // Before the bed's session: it watches its answers.
    fixtures::AnswerWatch answers;
    ListenBed bed;
    servePodcast(bed.server(), 120, true, true);
    PodcastScreenState state;
    state.setItemId(u"pc1"_s);
    fixtures::wait(state.loading());
    state.more();
    // A row changed on the server: the page loads again meanwhile, and
    // the further page's answer comes after.
    fixtures::wait(state.loading());
    bed.server().releaseHeld();
    QVERIFY(answers.waitIdle());
    settle();
    const QStringList ids = episodeIds(state);
    // A set drops repeated ids, so equal sizes mean that no episode is listed twice.
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
    // Just the reloaded first page is left. Appending the late answer would have given 100 rows.
    QCOMPARE(ids.size(), 50);
}

// Uses an episode row without a page around it. Its changedOnServer signal tells the surroundings
// to load again, so it has to come once for a mark that was taken and not at all for one that was
// refused.
void TestSpokenPages::markingCurrentEpisodeClosesPlayer()
{
    ListenBed bed;
    Episode e;
    e.id = u"e1"_s;
    e.title = u"One"_s;
    e.podcastId = u"pc1"_s;
    e.duration = 1800;
    EpisodeTileState tile;
    tile.setEpisode(e);
    QSignalSpy changed(&tile, &EpisodeTileState::changedOnServer);
    tile.activate();
    QVERIFY(fixtures::until([&] { return bed.playing(); }));
    QVERIFY(tile.current());
    QVERIFY(tile.playing());
    // menu() carries out the chosen entry and is waited for to its end, including the server's
    // answer, so the counts below need no further waiting.
    fixtures::wait(tile.menu(EpisodeTileState::Choice::MarkPlayed));
    QVERIFY(!bed.itemId());
    QCOMPARE(bed.server().count("POST", "/api/listen/e1/finished"), 1);
    QCOMPARE(changed.count(), 1);
    // Refused: the player stays closed, no change is announced.
    bed.server().route("POST", "/api/listen/*/finished", Reply::error(u"http_403"_s, 403));
    fixtures::wait(tile.menu(EpisodeTileState::Choice::MarkPlayed));
    QCOMPARE(changed.count(), 1);
}

void TestSpokenPages::episodeMenuEntries_data()
{
    // Repeats the order of EpisodeTileState::Choice, because the choices are compared as plain
    // numbers. If that enum is reordered or extended, this one has to follow, or the rows will
    // compare the wrong entries.
    enum C { MarkPlayed, Keep, Remove, GoToPodcast };
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<bool>("downloading");
    QTest::addColumn<bool>("showPodcast");
    QTest::addColumn<QList<int>>("choices");
    // Keeping an episode is offered to a plain user too, whereas removing a download is kept for
    // administrators, as the last two rows show.
    QTest::newRow("neither, on its page") << false << false << false << false << QList<int>{MarkPlayed, Keep};
    // While a download runs, neither Keep nor Remove is offered, even to an administrator.
    QTest::newRow("downloading") << true << false << true << false << QList<int>{MarkPlayed};
    QTest::newRow("downloaded, user") << false << true << false << true << QList<int>{MarkPlayed, GoToPodcast};
    // The entry that leads to the podcast follows showPodcast: it makes sense in a mixed list and
    // is left out on the podcast's own page.
    QTest::newRow("downloaded, administrator")
        << true << true << false << true << QList<int>{MarkPlayed, Remove, GoToPodcast};
}

void TestSpokenPages::episodeMenuEntries()
{
    QFETCH(bool, admin);
    QFETCH(bool, downloaded);
    QFETCH(bool, downloading);
    QFETCH(bool, showPodcast);
    QFETCH(QList<int>, choices);
    ListenBed bed(options(admin));
    Episode e;
    e.id = u"e1"_s;
    e.podcastId = u"pc1"_s;
    e.downloaded = downloaded;
    e.downloading = downloading;
    // Finished, and yet with a position halfway, 300 of 600 seconds. The finished state has to
    // win, so no progress may be shown.
    e.finished = true;
    e.duration = 600;
    e.position = 300;
    e.description = u"About it"_s;
    e.podcast = u"Night Desk"_s;
    EpisodeTileState tile;
    tile.setShowPodcast(showPodcast);
    tile.setEpisode(e);
    QList<int> offered;
    for (const EpisodeTileState::Choice choice : tile.choices())
        offered.append(int(choice));
    QCOMPARE(offered, choices);
    // A finished episode that is not current: "Played", no progress.
    QCOMPARE(tile.subtitle(), showPodcast ? u"Night Desk · Played"_s : u"Played"_s);
    QVERIFY(!tile.progressShown());
    // In a list of several podcasts the row names the podcast and leaves out the description; on
    // the podcast's page it is the other way round.
    QCOMPARE(tile.description(), showPodcast ? QString() : u"About it"_s);
}

namespace {

// False both for an item that does not exist and for one that is hidden. isVisible() takes hidden
// parents into account, but says nothing of whether the item is scrolled into view.
bool shown(QQuickItem *root, const char *name)
{
    QQuickItem *item = fixtures::findItem(root, QString::fromLatin1(name));
    return item && item->isVisible();
}

} // namespace

// Loads the real page in a window and checks which parts can be seen before, during and after a
// change of filter. The server holds the filtered answer, so the time in between can be looked at
// without haste.
void TestSpokenPages::podcastPageView()
{
    // Before the bed's session: it watches its answers.
    fixtures::AnswerWatch answers;
    ListenBed bed(options(false));
    bed.server().route("GET", "/api/listen/podcasts/pc1", [](const fixtures::RecordedRequest &request) {
        const bool unplayed = request.query.queryItemValue(u"filter"_s) == u"unplayed"_s;
        Reply reply = Reply::json(podcastDetail(unplayed ? QJsonArray{} : episodes(0, 3), 3, true));
        if (unplayed)
            reply.hold();
        return reply;
    });
    // Declared before the page, so the page is destroyed first and does not outlive the window
    // that shows it.
    std::unique_ptr<QQuickWindow> window;
    auto page = bed.bed.showInWindow(QUrl(u"qrc:/Orvelo/PodcastScreen.qml"_s), {{u"itemId"_s, u"pc1"_s}}, window);
    QVERIFY(page);
    QVERIFY(fixtures::until([&] { return shown(page.get(), "podcastPlayLatest"); }));
    QVERIFY(!shown(page.get(), "podcastNoEpisodes"));
    QVERIFY(!shown(page.get(), "podcastCheck")); // not an administrator
    QVERIFY(fixtures::until([&] { return fixtures::findItem(page.get(), u"episodeRow-2"_s); }));
    QQuickItem *placeholder = fixtures::findItem(page.get(), u"netImagePlaceholder"_s);
    QVERIFY(placeholder && placeholder->parentItem());
    QCOMPARE(placeholder->parentItem()->property("placeholderIcon").toString(), u"podcasts"_s);
    // The state object is created by the page's QML, so the test looks it up among the page's
    // children to change the filter on it.
    auto *state = page->findChild<PodcastScreenState *>();
    QVERIFY(state);
    state->setFilterIndex(1);
    settle();
    // The filtered request has not been answered yet: the empty text appears from the emptied list
    // alone, and with nothing to play the button is gone.
    QVERIFY(shown(page.get(), "podcastNoEpisodes"));
    QVERIFY(!shown(page.get(), "podcastPlayLatest"));
    QVERIFY(fixtures::until([&] { return bed.server().count("GET", "/api/listen/podcasts/pc1") == 2; }));
    bed.server().releaseHeld();
    QVERIFY(answers.waitIdle());
    QVERIFY(shown(page.get(), "podcastNoEpisodes"));
}

void TestSpokenPages::bookPageView()
{
    ListenBed bed;
    bed.server().route("GET", "/api/listen/books/bk1", Reply::json(bookDetail(u"bk1"_s, false, 600, 3)));
    std::unique_ptr<QQuickWindow> window;
    auto page = bed.bed.showInWindow(QUrl(u"qrc:/Orvelo/BookScreen.qml"_s), {{u"itemId"_s, u"bk1"_s}}, window);
    QVERIFY(page);
    QVERIFY(fixtures::until([&] { return shown(page.get(), "bookMain"); }));
    QVERIFY(shown(page.get(), "bookStartOver"));
    QVERIFY(shown(page.get(), "bookChapter-2"));
    QVERIFY(!shown(page.get(), "bookFinishedLine"));
    // 600 of 3600 seconds are played, which leaves 3000 seconds, or 50 minutes.
    QCOMPARE(fixtures::findItem(page.get(), u"bookLeft"_s)->property("text").toString(), u"50 min left"_s);
    // A book without artwork shows a placeholder of its kind, not a film's.
    QQuickItem *placeholder = fixtures::findItem(page.get(), u"netImagePlaceholder"_s);
    QVERIFY(placeholder && placeholder->parentItem());
    QCOMPARE(placeholder->parentItem()->property("placeholderIcon").toString(), u"headphones"_s);

    // Playing, the book's stream waits for data: the main button shows the
    // wait in place of its icon, not Pause over a position that stands
    // still, and still pauses.
    QQuickItem *main = fixtures::findItem(page.get(), u"bookMain"_s);
    // Emits the button's signal directly, so the test does not depend on where the button is laid
    // out.
    QVERIFY(QMetaObject::invokeMethod(main, "clicked"));
    QVERIFY(fixtures::until([&] { return bed.playing(); }));
    QVERIFY(!fixtures::findItem(page.get(), u"iconBusy"_s));
    // The engine of these tests does not stall by itself, so its signal is emitted from here.
    // Buffering and playing are separate states, which is why the text stays Pause while the icon
    // changes.
    Q_EMIT bed.player->engine()->bufferingChanged(true);
    QVERIFY(fixtures::until([&] { return shown(page.get(), "iconBusy"); }));
    QVERIFY(main->isEnabled());
    QCOMPARE(main->property("text").toString(), u"Pause"_s);
    Q_EMIT bed.player->engine()->bufferingChanged(false);
    QVERIFY(fixtures::until([&] { return !shown(page.get(), "iconBusy"); }));
}

// Loads both library pages, one after the other, against small answers and looks for their main
// parts.
void TestSpokenPages::libraryPagesView()
{
    ListenBed bed;
    bed.server().route("GET", "/api/listen/lib-b/overview",
                       Reply::json(QJsonObject{{u"recentlyAdded"_s, QJsonArray{book(u"b1"_s, u"One"_s)}}}));
    bed.server().route("GET", "/api/listen/lib-b/books",
                       Reply::json(QJsonObject{{u"items"_s, QJsonArray{book(u"b1"_s, u"One"_s)}}, {u"total"_s, 1}}));
    bed.server().route("GET", "/api/listen/lib-p/overview",
                       Reply::json(QJsonObject{{u"podcasts"_s, QJsonArray{QJsonObject{{u"id"_s, u"pc1"_s},
                                                                                     {u"title"_s, u"Night Desk"_s},
                                                                                     {u"unplayed"_s, 0}}}},
                                               {u"latest"_s, episodes(0, 2)}}));
    std::unique_ptr<QQuickWindow> window;
    auto books = bed.bed.showInWindow(QUrl(u"qrc:/Orvelo/AudiobookLibraryScreen.qml"_s),
                                      {{u"library"_s, QVariant::fromValue(library(u"lib-b"_s))}}, window);
    QVERIFY(books);
    QVERIFY(fixtures::until([&] { return fixtures::findItem(books.get(), u"bookCell-0"_s); }));
    QVERIFY(fixtures::until([&] { return shown(books.get(), "booksCount"); }));
    // The first page is destroyed before the second is shown, so the focus check below concerns
    // the podcast page alone.
    books.reset();
    std::unique_ptr<QQuickWindow> other;
    auto podcasts = bed.bed.showInWindow(QUrl(u"qrc:/Orvelo/PodcastLibraryScreen.qml"_s),
                                         {{u"library"_s, QVariant::fromValue(library(u"lib-p"_s))}}, other);
    QVERIFY(podcasts);
    QVERIFY(fixtures::until([&] { return shown(podcasts.get(), "podcastTile-0"); }));
    // Nothing to continue: the page opens on its first podcast.
    QVERIFY(fixtures::until([&] { return fixtures::findItem(podcasts.get(), u"podcastTile-0"_s)->hasActiveFocus(); }));
    QVERIFY(shown(podcasts.get(), "podcastAdd"));
    // The podcast was sent with 0 unplayed episodes, and a badge with a zero on it should not
    // appear.
    QVERIFY(!shown(podcasts.get(), "podcastBadge")); // no new episodes
}

// Drives the engine's signals by hand through the last seconds of a book. The route goes on
// answering 3590 and not finished, so the finished state shown at the end can only come from the
// player.
void TestSpokenPages::aBookThatPlayedToItsEndStartsAgain()
{
    ListenBed bed;
    bed.server().route("GET", "/api/listen/books/bk1", Reply::json(bookDetail(u"bk1"_s, false, 3590, 3)));
    BookScreenState state;
    state.setItemId(u"bk1"_s);
    state.load();
    QVERIFY(fixtures::until([&] { return state.loaded(); }));
    state.play();
    QVERIFY(fixtures::until([&] { return bed.playing(); }));
    QCOMPARE(bed.lastStart(), 3590.0);
    // The engine plays on to the end of the book's one part.
    AudioEngine *engine = bed.player->engine();
    // 3599.5 seconds, a little past the start at 3590, so the player has seen the book move before
    // it ends. The end itself is reported as stopped first and completed after that.
    Q_EMIT engine->positionChanged(std::chrono::milliseconds(3599500));
    Q_EMIT engine->playingChanged(false);
    Q_EMIT engine->completedChanged(true);
    QVERIFY(fixtures::until([&] { return bed.player->ended(); }));
    QVERIFY(fixtures::until([&] { return !finishedReports(bed.server(), u"bk1"_s).isEmpty(); }));
    // The finishing report gives the full length of the book, 3600, and not the last position the
    // engine named.
    QCOMPARE(finishedReports(bed.server(), u"bk1"_s).last(), 3600.0);
    // As a finished book: Play from the start, no "0 min left", no Start over.
    QCOMPARE(state.mainText(), u"Play"_s);
    QVERIFY(!state.started());
    QVERIFY(!state.progressShown());
    QCOMPARE(state.leftText(), QString());
    QVERIFY(state.finishedShown());
    const int opens = int(bed.opened->size());
    state.play();
    QVERIFY(fixtures::until([&] { return bed.playing(); }));
    // An ended stream is opened anew instead of being continued, so there is one more open, and it
    // starts at 0.
    QCOMPARE(int(bed.opened->size()), opens + 1);
    QCOMPARE(bed.lastStart(), 0.0);
    QVERIFY(!bed.player->ended());
    QCOMPARE(state.mainText(), u"Pause"_s);
}

// Watches the now playing state directly while the engine's buffering signal goes on and off.
void TestSpokenPages::aStallingStreamShowsItWaits()
{
    ListenBed bed;
    fixtures::wait(bed.player->play(oneEpisode(600), 0));
    // No waiting is needed here: the engine reports playing during the open, which play() has
    // already awaited.
    QVERIFY(bed.playing());
    ListenNowState view;
    QSignalSpy changes(&view, &ListenNowState::changed);
    QVERIFY(!view.buffering());
    // The engine waits for data while it still says it plays: the views
    // show the wait, not Pause over a position that stands still.
    Q_EMIT bed.player->engine()->bufferingChanged(true);
    QVERIFY(view.buffering());
    QVERIFY(view.playing());
    QVERIFY(!changes.isEmpty());
    Q_EMIT bed.player->engine()->bufferingChanged(false);
    QVERIFY(!view.buffering());
    // A stop clears it with the item.
    Q_EMIT bed.player->engine()->bufferingChanged(true);
    fixtures::wait(bed.player->close());
    QVERIFY(!view.buffering());
}

// An end counts as finishing only if the player has moved on since it opened. An engine that gives
// up right after opening would otherwise mark a half-heard episode as played.
void TestSpokenPages::anEndMetWithoutPlayingFinishesNothing()
{
    // The server says the episode lasts 250 hours and was left at hour
    // 125; the file ends as soon as it opens there.
    ListenBed bed;
    fixtures::wait(bed.player->play(oneEpisode(900000), 450000));
    QCOMPARE(bed.lastStart(), 450000.0);
    AudioEngine *engine = bed.player->engine();
    // No position is emitted between the open and this end, which is the difference from the
    // second end further down.
    Q_EMIT engine->playingChanged(false);
    Q_EMIT engine->completedChanged(true);
    // A progress report does go out, just without the finished flag. Waiting for it shows that the
    // player has dealt with the end before the two checks follow.
    QVERIFY(fixtures::until([&] { return bed.server().count("PUT", "/api/listen/e1/progress") > 0; }));
    settle();
    QVERIFY(!bed.player->ended());
    QVERIFY(finishedReports(bed.server(), u"e1"_s).isEmpty());
    // Played on to the end, it finishes.
    fixtures::wait(bed.player->toggle());
    // One second short of the 900000 the episode lasts. The signals go to the engine pointer taken
    // earlier, so toggle() has to go on with that engine and not make a new one.
    Q_EMIT engine->positionChanged(std::chrono::milliseconds(qint64(899999) * 1000));
    Q_EMIT engine->playingChanged(false);
    Q_EMIT engine->completedChanged(true);
    QVERIFY(fixtures::until([&] { return !finishedReports(bed.server(), u"e1"_s).isEmpty(); }));
    QVERIFY(bed.player->ended());
}

// The last column says whether the model may start over. Rows that go, come or stay are handled in
// place; only a changed order of the rows that stay is expected to reset the model.
void TestSpokenPages::recordListChangesInPlace_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("reset");
    QTest::newRow("the same rows") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a"_s, u"b"_s, u"c"_s} << false;
    QTest::newRow("one gone, one new at the end")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a"_s, u"c"_s, u"d"_s} << false;
    QTest::newRow("new ones in front and between")
        << QStringList{u"b"_s, u"d"_s} << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << false;
    // The second "a" has no partner in the new list and is removed as a row, while the first one
    // stays.
    QTest::newRow("a repeated id") << QStringList{u"a"_s, u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s} << false;
    QTest::newRow("from nothing") << QStringList{} << QStringList{u"a"_s, u"b"_s} << false;
    QTest::newRow("to nothing") << QStringList{u"a"_s, u"b"_s} << QStringList{} << false;
    QTest::newRow("a new order") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"c"_s, u"a"_s, u"b"_s} << true;
}

// Replaces the records of a model and checks two sides: the new content is complete, and the views
// were told of it in small steps, so that a row that stays can keep its focus and scroll position.
void TestSpokenPages::recordListChangesInPlace()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, reset);
    // The prefix in the title marks which generation a record is from, so it can be seen that a
    // row that stayed also got its new content.
    const auto list = [](const QStringList &ids, const QString &title) {
        QList<Episode> episodes;
        for (const QString &id : ids) {
            Episode e;
            e.id = id;
            e.title = title + id;
            episodes.append(e);
        }
        return episodes;
    };
    RecordListModel model("episode");
    model.replace(list(before, u"old "_s));
    // Persistent indexes move along with their rows when others are inserted or removed, and
    // become invalid when their own row goes. That makes them a test of whether a row was kept or
    // replaced by a new one.
    QList<QPersistentModelIndex> rows;
    for (int i = 0; i < model.count(); ++i)
        rows.append(QPersistentModelIndex(model.index(i)));
    // Both spies are made after the first replace(), so filling the model is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    model.replace(list(after, u"new "_s));

    QStringList ids;
    for (const Episode &e : model.records<Episode>()) {
        ids.append(e.id);
        QCOMPARE(e.title, u"new "_s + e.id);
    }
    QCOMPARE(ids, after);
    QCOMPARE(resets.count(), reset ? 1 : 0);
    // A reset makes the saved indexes invalid, so the checks on rows that stayed have nothing to
    // work on.
    if (reset)
        return;
    // Every row whose id stayed is the same row, now with the new record.
    int stayed = 0;
    for (const QPersistentModelIndex &row : std::as_const(rows)) {
        if (!row.isValid())
            continue;
        ++stayed;
        QVERIFY(after.contains(row.data(Qt::UserRole).value<Episode>().id));
    }
    // At least as many rows must have stayed as there are ids in both lists. From a, b, c to a, c,
    // d that is 2; for the repeated id, a and b again give 2, since sets count an id once.
    QVERIFY(stayed >= int(QSet<QString>(before.begin(), before.end()).intersect(QSet<QString>(after.begin(), after.end())).size()));
    // One change is expected for each row that stayed, even where the rows are neighbours.
    // Inserted and removed rows have signals of their own and do not count here.
    QCOMPARE(changes.count(), stayed);
}

// Playing or marking an episode reloads the page, and with a remote control the user would lose
// their place if the rows were built again. The test keeps pointers to the row and its button and
// finds the same ones, still focused, after two reloads.
void TestSpokenPages::playingAnEpisodeKeepsItsFocusedRow()
{
    ListenBed bed(options(false));
    servePodcast(bed.server(), 3, false);
    std::unique_ptr<QQuickWindow> window;
    auto page = bed.bed.showInWindow(QUrl(u"qrc:/Orvelo/PodcastScreen.qml"_s), {{u"itemId"_s, u"pc1"_s}}, window);
    QVERIFY(page);
    QVERIFY(fixtures::until([&] { return fixtures::findItem(page.get(), u"episodeRow-1"_s); }));
    auto *state = page->findChild<PodcastScreenState *>();
    QVERIFY(state);
    // The page places its first focus (on Play latest) once it has loaded.
    QVERIFY(fixtures::until([&] {
        const QQuickItem *play = fixtures::findItem(page.get(), u"podcastPlayLatest"_s);
        return play && play->hasActiveFocus();
    }));
    // Set up after the first load, so resets during loading do not matter.
    QSignalSpy resets(state->episodes(), &QAbstractItemModel::modelReset);
    QQuickItem *row = fixtures::findItem(page.get(), u"episodeRow-1"_s);
    QQuickItem *pick = fixtures::findItem(row, u"episodePick"_s);
    QVERIFY(pick);
    // Done only after the page has placed its own first focus, which could otherwise come later
    // and take the focus away from the row.
    pick->forceActiveFocus();
    QVERIFY(pick->hasActiveFocus());
    // A reload of the page has been answered and applied.
    const auto reloaded = [&](int before) {
        return fixtures::until([&] {
            return bed.server().count("GET", "/api/listen/podcasts/pc1") > before && !state->busy();
        });
    };
    // Taken before the action, as the reload may follow at once. The helper above waits for a
    // request beyond this number and for the page to be idle again.
    const int loads = bed.server().count("GET", "/api/listen/podcasts/pc1");
    // OK on the row plays its episode: the page loads again (the server
    // has the player's report now) and keeps the row and its focus.
    QVERIFY(QMetaObject::invokeMethod(row, "activate"));
    QVERIFY(fixtures::until([&] { return bed.playing(); }));
    QVERIFY(reloaded(loads));
    settle();
    QCOMPARE(resets.count(), 0);
    // Compares the item's address: an equal row built anew under the same name would fail here.
    QCOMPARE(fixtures::findItem(page.get(), u"episodeRow-1"_s), row);
    QVERIFY(pick->hasActiveFocus());
    // The same after an episode menu action (marked as played).
    bed.server().route("POST", "/api/listen/e1/finished", Reply::empty());
    auto *tile = row->findChild<EpisodeTileState *>();
    QVERIFY(tile);
    const int before = bed.server().count("GET", "/api/listen/podcasts/pc1");
    fixtures::wait(tile->menu(EpisodeTileState::Choice::MarkPlayed));
    QVERIFY(reloaded(before));
    settle();
    QCOMPARE(resets.count(), 0);
    QCOMPARE(fixtures::findItem(page.get(), u"episodeRow-1"_s), row);
    QVERIFY(pick->hasActiveFocus());
}

// The pages page through long lists on their own count, so a server that ignores `take` must not
// fill them with more rows than they asked for.
void TestSpokenPages::pagesKeepAtMostWhatTheyAskFor()
{
    ListenBed bed;
    // Answers that give far more than was asked for, from where they were
    // asked.
    bed.server().route("GET", "/api/listen/podcasts/pc1", [](const fixtures::RecordedRequest &request) {
        const int skip = request.query.queryItemValue(u"skip"_s).toInt();
        // The first request gets all 500 episodes and the next, with skip 50, gets the 450 that
        // follow. The page keeps 50 of each, which also keeps the next skip right and leaves no
        // gap.
        return Reply::json(podcastDetail(episodes(skip, 500 - skip), 500, false));
    });
    QJsonArray books;
    for (int i = 0; i < 300; ++i)
        books.append(book(u"b%1"_s.arg(i), u"Book %1"_s.arg(i)));
    // Sends 300 books whatever the query says. The library asks for 60 at a time, and 60 is what
    // it must show.
    bed.server().route("GET", "/api/listen/lib-b/books", Reply::json(QJsonObject{{u"items"_s, books}, {u"total"_s, 300}}));
    bed.server().route("GET", "/api/listen/lib-b/overview", Reply::json(QJsonObject{}));
    PodcastScreenState podcast;
    podcast.setItemId(u"pc1"_s);
    fixtures::wait(podcast.loading());
    QCOMPARE(podcast.episodes()->count(), 50);
    fixtures::wait(podcast.moreLoading());
    QCOMPARE(podcast.episodes()->count(), 100);
    AudiobookLibraryScreenState shelf;
    shelf.setLibrary(library(u"lib-b"_s));
    shelf.start();
    QVERIFY(fixtures::until([&] { return shelf.books()->count() > 0; }));
    settle();
    QCOMPARE(shelf.books()->count(), 60);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included below it.
ORVELO_TEST_MAIN(TestSpokenPages)
#include "test_spoken_pages.moc"
