// Pages whose content comes in one answer, against a server that
// misbehaves:
// - an answer that breaks off in the middle of its body: each page ends its
//   spinner and shows the network message, and nothing escapes into the
//   event loop (the strict launch handler fails the test on anything that
//   does);
// - an answer of 100,000 entries (200,000 viewers): it is read while the
//   window goes on (the reading waits for a worker that the test holds, and
//   the window's event loop keeps turning meanwhile), the page's list gets
//   them all, and only the lines near the view are built. Each row prints
//   the longest stall of the event loop and the memory the page took.
// - paged lists whose pages tell a total that cannot be believed (1e308,
//   2^63 - 1, negative, text, none) or one that lies, and that come again
//   and again: the same page, empty pages while the total says more remain,
//   or full pages for ever. Each list shows what its pages brought, stops
//   asking once a page brings nothing new, asks no page the user did not
//   ask for, and shows no count it cannot stand by; the library's grid
//   makes only the cells near its view.
#include "test_program.h"
#include "answer_watch.h"
#include "admin/dashboard/admin_dashboard_state.h"
#include "admin/requests/discover_row.h"
#include "admin/requests/requests_screen.h"
#include "core/nav/keyed_rows.h"
#include "core/net/api.h"
#include "core/net/off_thread.h"
#include "core/records/library.h"
#include "core/session/listen_api.h"
#include "library/collection/collection_screen.h"
#include "library/item/item_screen_state.h"
#include "library/item/season_view_state.h"
#include "library/library_screen.h"
#include "library/library_titles.h"
#include "library/search_screen.h"
#include "listen/audiobooks/audiobook_library_screen.h"
#include "listen/music/music_api.h"
#include "listen/music/music_library_screen.h"
#include "listen/podcasts/podcast_library_screen.h"
#include "listen/podcasts/podcast_screen.h"
#include "listen/record_list_model.h"
#include "settings/account/devices_screen.h"
#include "settings/account/history_screen.h"
#include "fault_server.h"
#include "loop_watch.h"
#include "page_test_bed.h"
#include "resident_memory.h"
#include "task_wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickWindow>
#include <QSemaphore>
#include <QtTest>
#include <cstdio>

using fixtures::FaultServer;
using fixtures::Reply;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Holds every worker that reads answers until released, so a reading that
// waits for one shows that it does not run on the window's thread.
class ReadersHeld
{
public:
    ReadersHeld() : m_count(answerReaders()->maxThreadCount())
    {
        // The workers may still be leaving acquire() when this is gone.
        for (int i = 0; i < m_count; ++i) {
            answerReaders()->start([started = m_started, gate = m_gate] {
                started->release();
                gate->acquire();
            });
        }
        m_started->acquire(m_count);
    }
    ~ReadersHeld() { release(); }
    void release()
    {
        m_gate->release(m_count);
        m_count = 0;
    }

private:
    int m_count;
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
};

int builtItems(QQuickItem *root, const QString &prefix)
{
    int count = root->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += builtItems(child, prefix);
    return count;
}

// The JSON text of a list of `count` entries: `entry` writes entry i into
// a line of `size` bytes and gives its length, as snprintf does.
using EntryText = int (*)(char *line, std::size_t size, int i);
QByteArray listText(int count, EntryText entry)
{
    QByteArray list;
    list.reserve(qsizetype(count) * 100);
    list += '[';
    char line[256];
    for (int i = 0; i < count; ++i) {
        const int length = entry(line, sizeof line, i);
        if (i > 0)
            list += ',';
        list.append(line, length);
    }
    list += ']';
    return list;
}

QByteArray titlesText(int count)
{
    return listText(count, [](char *line, std::size_t size, int i) {
        return std::snprintf(line, size, R"({"tmdbId":%d,"title":"Title %d","mediaType":"movie","year":%d})", i + 1,
                             i, 2000 + i % 25);
    });
}

int episodeText(char *line, std::size_t size, int i)
{
    return std::snprintf(line, size, R"({"id":"e%d","title":"Episode %d","podcastId":"pc1","duration":1800})", i, i);
}

QJsonArray numbered(int count, const std::function<QJsonObject(int)> &make, int from = 0)
{
    QJsonArray list;
    for (int i = from; i < from + count; ++i)
        list.append(make(i));
    return list;
}

// How a server answers the pages of a list past the first.
enum class Pages {
    Again,   // the first page again and again
    Empty,   // nothing
    Endless, // full pages of new entries, for ever
};

// A list's pages as such a server answers them: `take` entries (made by
// `entry`) from where they were asked for (skip, or the page number of a
// list paged by number), under `key`, beside the raw `total` (left out
// when empty) and the fields of `extra`.
fixtures::FakeServer::Handler hostilePages(Pages pages, QByteArray total, QString key,
                                           std::function<QJsonObject(int)> entry, QJsonObject extra = {})
{
    return [=](const fixtures::RecordedRequest &request) {
        const bool byNumber = request.query.hasQueryItem(u"page"_s);
        const int take = byNumber ? 20 : request.query.queryItemValue(u"take"_s).toInt();
        const int from = byNumber ? (request.query.queryItemValue(u"page"_s).toInt() - 1) * take
                                  : request.query.queryItemValue(u"skip"_s).toInt();
        const int first = pages == Pages::Again ? 0 : from;
        const int count = pages == Pages::Empty && from > 0 ? 0 : take;
        QJsonObject answer = extra;
        answer.insert(key, numbered(count, entry, first));
        if (byNumber)
            answer.insert(u"next"_s, request.query.queryItemValue(u"page"_s).toInt() + 1);
        QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
        if (!total.isEmpty())
            body.insert(1, "\"total\":" + total + ",");
        return Reply::rawJson(body);
    };
}

} // namespace

Q_DECLARE_METATYPE(Pages)

class TestBrokenAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void aBodyThatBreaksOffShowsTheNetworkMessage_data();
    void aBodyThatBreaksOffShowsTheNetworkMessage();
    // The long answers, a few pages each: a row takes a minute or more in a
    // sanitized build on a busy machine, and the test's parts share out
    // functions, not rows.
    void aLongListOfTitlesIsReadWhileTheWindowGoesOn_data() { longAnswerRows(LongShare::Titles); }
    void aLongListOfTitlesIsReadWhileTheWindowGoesOn() { readLongAnswer(); }
    void aLongListOfRequestsOrDevicesIsReadWhileTheWindowGoesOn_data() { longAnswerRows(LongShare::RequestsOrDevices); }
    void aLongListOfRequestsOrDevicesIsReadWhileTheWindowGoesOn() { readLongAnswer(); }
    void aLongListOfViewersIsReadWhileTheWindowGoesOn_data() { longAnswerRows(LongShare::Viewers); }
    void aLongListOfViewersIsReadWhileTheWindowGoesOn() { readLongAnswer(); }
    void aLongListOfShowsOrEpisodesIsReadWhileTheWindowGoesOn_data() { longAnswerRows(LongShare::ShowsOrEpisodes); }
    void aLongListOfShowsOrEpisodesIsReadWhileTheWindowGoesOn() { readLongAnswer(); }
    void aHostileCountEndsThePaging_data();
    void aHostileCountEndsThePaging();

private:
    enum class LongShare { Titles, RequestsOrDevices, Viewers, ShowsOrEpisodes };
    static void longAnswerRows(LongShare share);
    void readLongAnswer();

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    QString m_base;
};

void TestBrokenAnswers::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    m_base = m_bed->session().api()->base();
}

void TestBrokenAnswers::cleanup()
{
    m_bed->session().api()->setBase(m_base);
    fixtures::PageTestBed::popAll();
}

void TestBrokenAnswers::aBodyThatBreaksOffShowsTheNetworkMessage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<FaultServer::Mode>("mode");
    for (const QString &page : {u"search"_s, u"item without a hero card"_s, u"season view"_s}) {
        QTest::addRow("%s, closed mid-body", qPrintable(page)) << page << FaultServer::Mode::CloseMidBody;
        QTest::addRow("%s, reset mid-body", qPrintable(page)) << page << FaultServer::Mode::ResetMidBody;
    }
}

void TestBrokenAnswers::aBodyThatBreaksOffShowsTheNetworkMessage()
{
    QFETCH(QString, page);
    QFETCH(FaultServer::Mode, mode);
    FaultServer server(mode);
    server.setResetAfter(8);
    QVERIFY(server.listen());
    m_bed->session().api()->setBase(server.baseUrl().toString());

    if (page == u"search"_s) {
        SearchScreenState search;
        search.setSearchDelay(1h);
        search.setText(u"heat"_s);
        search.submit();
        QVERIFY(search.busy());
        QTRY_VERIFY(!search.busy());
        QCOMPARE(search.error(), u"network"_s);
    } else if (page == u"item without a hero card"_s) {
        ItemScreenState item;
        item.setItemId(u"m1"_s);
        item.start();
        QCOMPARE(item.body(), u"busy"_s);
        QTRY_COMPARE(item.body(), u"error"_s);
        QCOMPARE(item.error(), u"network"_s);
        QCOMPARE(item.errorMessage(), u"Can't reach the server. Check the address and your network."_s);
        // The rows' requests broke off too: they stay out, silently.
        QTRY_VERIFY(server.connectionCount() >= 3);
        QVERIFY(m_answers.waitIdle());
    } else {
        SeasonViewState season;
        season.setSeasonId(u"se1"_s);
        season.start();
        QTRY_COMPARE(season.error(), u"network"_s);
        QVERIFY(!season.loaded());
    }
}

void TestBrokenAnswers::longAnswerRows(LongShare share)
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("entries");
    struct Row
    {
        LongShare share;
        const char *tag;
        QString page;
        QString path;
        int entries;
    };
    const Row rows[] = {
        {LongShare::Titles, "trending titles", u"requests"_s, u"/api/requests/search"_s, 100000},
        {LongShare::Titles, "a discover page", u"requests"_s, u"/api/requests/discover/c1"_s, 100000},
        {LongShare::RequestsOrDevices, "own requests", u"requests"_s, u"/api/requests"_s, 100000},
        {LongShare::RequestsOrDevices, "devices", u"devices"_s, u"/api/devices"_s, 100000},
        {LongShare::Viewers, "dashboard viewers", u"dashboard"_s, u"/api/admin/stats/live"_s, 200000},
        {LongShare::ShowsOrEpisodes, "podcast overview", u"podcasts"_s, u"/api/listen/lib-p/overview"_s, 100000},
        {LongShare::ShowsOrEpisodes, "a podcast's episodes", u"podcast"_s, u"/api/listen/podcasts/pc1"_s, 100000},
    };
    for (const Row &row : rows) {
        if (row.share == share)
            QTest::newRow(row.tag) << row.page << row.path << row.entries;
    }
}

void TestBrokenAnswers::readLongAnswer()
{
    QFETCH(QString, page);
    QFETCH(QString, path);
    QFETCH(int, entries);
    fixtures::FakeServer &server = m_bed->server();
    // Every page's other requests answer small.
    server.route("GET", "/api/requests/search", Reply::json(QJsonArray{}));
    server.route("GET", "/api/requests", Reply::json(QJsonArray{}));
    server.route("GET", "/api/requests/discover", Reply::json(QJsonArray{}));
    server.route("GET", "/api/admin/info", Reply::json(QJsonObject{{u"version"_s, u"1"_s}}));
    server.route("GET", "/api/admin/users", Reply::json(QJsonArray{}));
    server.route("GET", "/api/admin/backup/runs", Reply::json(QJsonObject{}));
    server.route("GET", "/api/admin/updates/progress", Reply::json(QJsonObject{{u"phase"_s, u"Idle"_s}}));
    // The long list is written as text: made as JSON objects, entry by
    // entry, it took minutes of the row in a sanitized build on a busy
    // machine, longer than the client took to read it.
    QByteArray big;
    if (path == u"/api/requests/search"_s) {
        big = titlesText(entries);
    } else if (path == u"/api/requests/discover/c1"_s) {
        server.route("GET", "/api/requests/discover",
                     Reply::json(QJsonArray{QJsonObject{{u"id"_s, u"c1"_s}, {u"name"_s, u"Popular"_s}}}));
        big = "{\"items\":" + titlesText(entries) + ",\"next\":2}";
    } else if (path == u"/api/requests"_s) {
        big = listText(entries, [](char *line, std::size_t size, int i) {
            return std::snprintf(line, size, R"({"id":"r%d","title":"Title %d","status":"%s","year":2001})", i, i,
                                 i % 2 ? "Pending" : "Available");
        });
    } else if (page == u"dashboard"_s) {
        big = "{\"streams\":" + QByteArray::number(entries) + ",\"viewers\":"
              + listText(entries, [](char *line, std::size_t size, int i) {
                    return std::snprintf(
                        line, size,
                        R"({"title":"Film %d","username":"anna","device":"TV","position":%d,"duration":100})", i,
                        i % 100);
                })
              + "}";
    } else if (page == u"podcasts"_s) {
        big = "{\"latest\":" + listText(20, episodeText) + ",\"podcasts\":"
              + listText(entries, [](char *line, std::size_t size, int i) {
                    return std::snprintf(line, size, R"({"id":"pc%d","title":"Show %d"})", i, i);
                })
              + "}";
    } else if (page == u"podcast"_s) {
        big = R"({"podcast":{"id":"pc1","title":"Night Desk"},"total":)" + QByteArray::number(entries)
              + ",\"episodes\":" + listText(entries, episodeText) + "}";
    } else {
        big = listText(entries, [](char *line, std::size_t size, int i) {
            return std::snprintf(
                line, size,
                R"({"id":"d%d","name":"Device %d","platform":"linux","lastSeenAtUtc":"2025-03-05T09:07:00Z"})", i,
                i);
        });
    }
    server.route("GET", path.toUtf8(), Reply::rawJson(big));
    big = QByteArray();

    // The event loop's turns, and the one at which the long answer was in;
    // the readers are held from the moment the server has the request.
    int beats = 0;
    std::optional<int> answeredAt;
    std::unique_ptr<ReadersHeld> held;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject watching; // its connections go before what they touch
    connect(&heartbeat, &QTimer::timeout, &watching, [&beats] { ++beats; });
    heartbeat.start();
    QNetworkAccessManager *client = m_bed->session().api()->client().get();
    connect(client, &QNetworkAccessManager::finished, &watching, [&](QNetworkReply *reply) {
        if (reply->url().path() == path)
            answeredAt = beats;
    });
    connect(&server, &fixtures::FakeServer::requestReceived, &watching, [&](const fixtures::RecordedRequest &request) {
        if (request.path == path && !held)
            held = std::make_unique<ReadersHeld>();
    });
    const qint64 before = fixtures::residentBytes();
    fixtures::LoopWatch watch;

    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> view;
    std::unique_ptr<PageState> state;
    std::function<int()> filled;
    QString built;
    if (page == u"requests"_s) {
        view = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/RequestsScreen.qml"_s), {}, window);
        QVERIFY(view);
        auto *requests = qobject_cast<RequestsScreenState *>(view->property("requestsState").value<QObject *>());
        QVERIFY(requests);
        if (path == u"/api/requests"_s) {
            filled = [requests] { return requests->mineRows()->count(); };
            built = u"mine"_s;
        } else if (path == u"/api/requests/search"_s) {
            filled = [requests] { return requests->candidateRows()->count(); };
            built = u"result"_s;
        } else {
            filled = [requests] {
                return requests->rowList().isEmpty() ? 0 : requests->rowList().first()->itemRows()->count();
            };
        }
    } else if (page == u"dashboard"_s) {
        view = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/AdminDashboardScreen.qml"_s), {}, window);
        QVERIFY(view);
        auto *dashboard = qobject_cast<AdminDashboardState *>(view->property("dashboardState").value<QObject *>());
        QVERIFY(dashboard);
        filled = [dashboard] { return dashboard->viewerRows()->count(); };
        built = u"viewer-"_s;
    } else if (page == u"podcasts"_s) {
        auto podcasts = std::make_unique<PodcastLibraryScreenState>();
        Library library;
        library.id = u"lib-p"_s;
        library.name = u"Shows"_s;
        library.kind = u"Podcasts"_s;
        podcasts->setLibrary(library);
        podcasts->load();
        filled = [podcasts = podcasts.get()] { return podcasts->loaded() ? 1 : 0; };
        entries = 1;
        state = std::move(podcasts);
    } else if (page == u"podcast"_s) {
        auto podcast = std::make_unique<PodcastScreenState>();
        podcast->setItemId(u"pc1"_s);
        podcast->load();
        filled = [podcast = podcast.get()] { return podcast->loaded() ? 1 : 0; };
        entries = 1;
        state = std::move(podcast);
    } else {
        auto devices = std::make_unique<DevicesScreenState>();
        devices->load();
        filled = [devices = devices.get()] { return int(devices->rows()->count()); };
        state = std::move(devices);
    }

    // The whole answer is in; the window turns on while it waits to be read.
    QVERIFY(fixtures::until([&] { return answeredAt && beats > *answeredAt + 20; }, 60000));
    QVERIFY(held);
    QCOMPARE(filled(), 0);
    held->release();
    // Reading 200,000 viewers took up to two minutes in a sanitized build on a
    // busy machine.
    QVERIFY(fixtures::until([&] { return filled() == entries; }, 300000));
    if (!built.isEmpty() && view) {
        QVERIFY(fixtures::until([&] { return builtItems(view.get(), built) > 0; }));
        const int lines = builtItems(view.get(), built);
        QVERIFY2(lines < 400, qPrintable(QString::number(lines)));
    }
    qInfo("%s: longest stall %lld ms, %lld MB more resident", QTest::currentDataTag(), watch.longestStall(),
          (fixtures::residentBytes() - before) / (1024 * 1024));
    state.reset();
    view.reset();
    window.reset();
    fixtures::settle();
}

void TestBrokenAnswers::aHostileCountEndsThePaging_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QByteArray>("total");
    QTest::addColumn<Pages>("pages");
    // Totals that cannot be believed, taken in turn ("" leaves it out), and
    // one that lies.
    const QList<QByteArray> hostile{"1e308", "9223372036854775807", "-5", "\"lots\"", ""};
    const QStringList lists{u"library"_s,    u"collection"_s, u"albums"_s,  u"artists"_s,
                            u"audiobooks"_s, u"episodes"_s,   u"history"_s, u"discover"_s};
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const QString &list = lists.at(i);
        const QByteArray again = hostile.at(i % hostile.size());
        const QByteArray endless = hostile.at((i + 2) % hostile.size());
        // The discover row is paged by number and tells no total.
        const auto told = [&list](const QByteArray &total) {
            return list == u"discover"_s ? QByteArray() : ", total " + (total.isEmpty() ? "none" : total);
        };
        QTest::addRow("%s%s, the first page again", qPrintable(list), told(again).constData())
            << list << again << Pages::Again;
        QTest::addRow("%s%s, empty pages", qPrintable(list), told("1000").constData())
            << list << QByteArray("1000") << Pages::Empty;
        QTest::addRow("%s%s, full pages for ever", qPrintable(list), told(endless).constData())
            << list << endless << Pages::Endless;
    }
}

void TestBrokenAnswers::aHostileCountEndsThePaging()
{
    QFETCH(QString, list);
    QFETCH(QByteArray, total);
    QFETCH(Pages, pages);
    fixtures::FakeServer &server = m_bed->server();
    const auto titled = [](QString prefix) {
        return [prefix](int i) {
            return QJsonObject{{u"id"_s, prefix + QString::number(i)}, {u"title"_s, u"Title %1"_s.arg(i)},
                               {u"name"_s, u"Name %1"_s.arg(i)}};
        };
    };
    const auto library = [](const QString &id, const QString &kind) {
        Library l;
        l.id = id;
        l.name = u"Shelf"_s;
        l.kind = kind;
        return l;
    };

    // What the test reads of the list, and how a user asks for more.
    QString path;
    int take = 0;
    std::function<void()> ask;
    std::function<bool()> busy = [] { return false; };
    std::function<int()> rows;
    // The count the list shows (none while unknown), or whether it offers
    // more, for the lists that show one.
    std::function<std::optional<qint64>()> count;
    std::function<bool()> offersMore;

    fixtures::LoopWatch watch;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> view;
    std::unique_ptr<QObject> state;
    if (list == u"library"_s) {
        path = u"/api/libraries/L1/items"_s;
        take = LibraryScreenState::pageSize;
        server.route("GET", path, hostilePages(pages, total, u"items"_s, titled(u"t"_s)));
        view = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/LibraryScreen.qml"_s),
                                   {{u"library"_s, QVariant::fromValue(library(u"L1"_s, u"Movies"_s))}}, window);
        QVERIFY(view);
        auto *page = qobject_cast<LibraryScreenState *>(view->property("pageState").value<QObject *>());
        QVERIFY(page);
        // As the cells past the titles loaded do when the user scrolls to
        // them.
        ask = [page] {
            page->loadPage(page->cards().isEmpty() ? 0 : (page->cards().lastKey() + 1) / LibraryScreenState::pageSize);
        };
        busy = [page] { return !page->loading().isEmpty(); };
        rows = [page] { return page->titles()->rowCount(); };
        count = [page] { return page->total() ? std::optional<qint64>(*page->total()) : std::nullopt; };
    } else if (list == u"collection"_s) {
        path = u"/api/collections/c1"_s;
        take = CollectionScreenState::pageSize;
        server.route("GET", path,
                     hostilePages(pages, total, u"items"_s, titled(u"t"_s), QJsonObject{{u"name"_s, u"Set"_s}}));
        auto page = std::make_unique<CollectionScreenState>();
        page->setCollectionId(u"c1"_s);
        ask = [page = page.get()] { page->more(); };
        busy = [page = page.get()] { return page->busy(); };
        rows = [page = page.get()] { return page->titles()->rowCount(); };
        count = [page = page.get()] { return page->total(); };
        state = std::move(page);
    } else if (list == u"albums"_s || list == u"artists"_s) {
        const bool albums = list == u"albums"_s;
        path = albums ? u"/api/music/lib-m/albums"_s : u"/api/music/lib-m/artists"_s;
        take = MusicApi::pageSize;
        server.route("GET", "/api/music/lib-m/overview", Reply::json(QJsonObject{}));
        server.route("GET", path, hostilePages(pages, total, u"items"_s, titled(albums ? u"a"_s : u"r"_s)));
        auto page = std::make_unique<MusicLibraryScreenState>();
        page->setLibrary(QVariant::fromValue(library(u"lib-m"_s, u"Music"_s)));
        if (!albums)
            page->setView(MusicLibraryScreenState::View::Artists);
        ask = [page = page.get()] { page->more(); };
        busy = [page = page.get()] { return page->busy(); };
        rows = [page = page.get()] { return page->entries()->rowCount(); };
        count = [page = page.get()] { return page->total(); };
        state = std::move(page);
    } else if (list == u"audiobooks"_s) {
        path = u"/api/listen/lib-b/books"_s;
        take = ListenApi::bookPageSize;
        server.route("GET", "/api/listen/lib-b/overview", Reply::json(QJsonObject{}));
        server.route("GET", path, hostilePages(pages, total, u"items"_s, titled(u"b"_s)));
        auto page = std::make_unique<AudiobookLibraryScreenState>();
        page->setLibrary(library(u"lib-b"_s, u"Audiobooks"_s));
        ask = [page = page.get()] { page->more(); };
        busy = [page = page.get()] { return page->loading(); };
        rows = [page = page.get()] { return page->books()->count(); };
        count = [page = page.get()] { return page->total(); };
        state = std::move(page);
    } else if (list == u"episodes"_s) {
        path = u"/api/listen/podcasts/pc1"_s;
        take = ListenApi::episodePageSize;
        server.route("GET", path,
                     hostilePages(pages, total, u"episodes"_s, titled(u"e"_s),
                                  QJsonObject{{u"podcast"_s, QJsonObject{{u"id"_s, u"pc1"_s}, {u"title"_s, u"Desk"_s}}}}));
        auto page = std::make_unique<PodcastScreenState>();
        page->setItemId(u"pc1"_s);
        // "Show more", and its answer.
        ask = [page = page.get()] { fixtures::wait(page->moreLoading()); };
        rows = [page = page.get()] { return page->episodes()->count(); };
        offersMore = [page = page.get()] { return page->moreShown(); };
        state = std::move(page);
    } else if (list == u"history"_s) {
        path = u"/api/history"_s;
        take = HistoryScreenState::pageSize;
        server.route("GET", path, hostilePages(pages, total, u"items"_s, [](int i) {
                         return QJsonObject{{u"itemId"_s, u"m%1"_s.arg(i)}, {u"title"_s, u"Film %1"_s.arg(i)},
                                            {u"available"_s, true}, {u"lastSeenUtc"_s, u"2025-03-05T09:07:00Z"_s}};
                     }));
        auto page = std::make_unique<HistoryScreenState>();
        ask = [page = page.get()] { page->more(); };
        busy = [page = page.get()] { return page->busy(); };
        rows = [page = page.get()] { return page->rows()->count(); };
        offersMore = [page = page.get()] { return !page->complete(); };
        state = std::move(page);
    } else {
        path = u"/api/requests/discover/c1"_s;
        take = 20;
        server.route("GET", path, hostilePages(pages, total, u"items"_s, [](int i) {
                         return QJsonObject{{u"tmdbId"_s, i + 1}, {u"title"_s, u"Title %1"_s.arg(i)},
                                            {u"mediaType"_s, u"movie"_s}};
                     }));
        auto row = std::make_unique<DiscoverRowState>(DiscoverCategory{u"c1"_s, u"Popular"_s, std::nullopt});
        ask = [row = row.get()] { row->more(); };
        busy = [row = row.get()] { return row->busy(); };
        rows = [row = row.get()] { return row->itemRows()->count(); };
        offersMore = [row = row.get()] { return row->hasMore(); };
        state = std::move(row);
    }
    server.clearRequests();

    // The first page, as the page opens; then three times as far as the
    // user scrolls. A list asks while it is busy with its last page at
    // most: once it is idle every page it asked for is in.
    if (list == u"episodes"_s)
        fixtures::wait(qobject_cast<PodcastScreenState *>(state.get())->loading());
    else if (auto *music = qobject_cast<MusicLibraryScreenState *>(state.get()))
        music->start();
    else if (auto *books = qobject_cast<AudiobookLibraryScreenState *>(state.get()))
        books->start();
    else if (list != u"library"_s)
        ask();
    QVERIFY(fixtures::until([&] { return server.count("GET", path) > 0 && !busy(); }));
    constexpr int asks = 3;
    for (int i = 0; i < asks; ++i) {
        ask();
        QVERIFY(fixtures::until([&] { return !busy(); }));
    }

    if (pages == Pages::Endless) {
        // A page for each time the user asked, shown whole; no count.
        QCOMPARE(server.count("GET", path), asks + 1);
        QCOMPARE(rows(), (asks + 1) * take);
        if (count)
            QCOMPARE(count(), std::optional<qint64>());
        if (offersMore)
            QVERIFY(offersMore());
    } else {
        // The second page brought nothing new: the list ends with the first.
        QCOMPARE(server.count("GET", path), 2);
        QCOMPARE(rows(), take);
        if (count)
            QCOMPARE(count(), std::optional<qint64>(take));
        if (offersMore)
            QVERIFY(!offersMore());
    }
    if (view) {
        QVERIFY(fixtures::until([&] { return builtItems(view.get(), u"cell-"_s) > 0; }));
        const int cells = builtItems(view.get(), u"cell-"_s);
        QVERIFY2(cells < 400, qPrintable(QString::number(cells)));
    }
    qInfo("%s: longest stall %lld ms", QTest::currentDataTag(), watch.longestStall());
    state.reset();
    view.reset();
    window.reset();
    fixtures::settle();
}

ORVELO_TEST_MAIN(TestBrokenAnswers)
#include "test_broken_answers.moc"
