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
#include "test_program.h"
#include "admin/dashboard/admin_dashboard_state.h"
#include "admin/requests/discover_row.h"
#include "admin/requests/requests_screen.h"
#include "core/nav/keyed_rows.h"
#include "core/net/api.h"
#include "core/net/off_thread.h"
#include "core/records/library.h"
#include "library/item/item_screen_state.h"
#include "library/item/season_view_state.h"
#include "library/search_screen.h"
#include "listen/podcasts/podcast_library_screen.h"
#include "listen/podcasts/podcast_screen.h"
#include "listen/record_list_model.h"
#include "settings/account/devices_screen.h"
#include "fault_server.h"
#include "loop_watch.h"
#include "page_test_bed.h"
#include "task_wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickWindow>
#include <QSemaphore>
#include <QtTest>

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

qint64 residentBytes()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
}

int builtItems(QQuickItem *root, const QString &prefix)
{
    int count = root->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += builtItems(child, prefix);
    return count;
}

QJsonArray titles(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{u"tmdbId"_s, i + 1}, {u"title"_s, u"Title %1"_s.arg(i)},
                                {u"mediaType"_s, u"movie"_s}, {u"year"_s, 2000 + i % 25}});
    }
    return list;
}

QJsonArray numbered(int count, const std::function<QJsonObject(int)> &make)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(make(i));
    return list;
}

} // namespace

class TestBrokenAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void aBodyThatBreaksOffShowsTheNetworkMessage_data();
    void aBodyThatBreaksOffShowsTheNetworkMessage();
    void aLongAnswerIsReadWhileTheWindowGoesOn_data();
    void aLongAnswerIsReadWhileTheWindowGoesOn();

private:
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
        QTest::qWait(100);
    } else {
        SeasonViewState season;
        season.setSeasonId(u"se1"_s);
        season.start();
        QTRY_COMPARE(season.error(), u"network"_s);
        QVERIFY(!season.loaded());
    }
}

void TestBrokenAnswers::aLongAnswerIsReadWhileTheWindowGoesOn_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("entries");
    QTest::newRow("trending titles") << u"requests"_s << u"/api/requests/search"_s << 100000;
    QTest::newRow("a discover page") << u"requests"_s << u"/api/requests/discover/c1"_s << 100000;
    QTest::newRow("own requests") << u"requests"_s << u"/api/requests"_s << 100000;
    QTest::newRow("dashboard viewers") << u"dashboard"_s << u"/api/admin/stats/live"_s << 200000;
    QTest::newRow("podcast overview") << u"podcasts"_s << u"/api/listen/lib-p/overview"_s << 100000;
    QTest::newRow("a podcast's episodes") << u"podcast"_s << u"/api/listen/podcasts/pc1"_s << 100000;
    QTest::newRow("devices") << u"devices"_s << u"/api/devices"_s << 100000;
}

void TestBrokenAnswers::aLongAnswerIsReadWhileTheWindowGoesOn()
{
    QFETCH(QString, page);
    QFETCH(QString, path);
    QFETCH(int, entries);
    fixtures::FakeServer &server = m_bed->server();
    const auto episode = [](int i) {
        return QJsonObject{{u"id"_s, u"e%1"_s.arg(i)}, {u"title"_s, u"Episode %1"_s.arg(i)},
                           {u"podcastId"_s, u"pc1"_s}, {u"duration"_s, 1800}};
    };
    // Every page's other requests answer small.
    server.route("GET", "/api/requests/search", Reply::json(QJsonArray{}));
    server.route("GET", "/api/requests", Reply::json(QJsonArray{}));
    server.route("GET", "/api/requests/discover", Reply::json(QJsonArray{}));
    server.route("GET", "/api/admin/info", Reply::json(QJsonObject{{u"version"_s, u"1"_s}}));
    server.route("GET", "/api/admin/users", Reply::json(QJsonArray{}));
    server.route("GET", "/api/admin/backup/runs", Reply::json(QJsonObject{}));
    server.route("GET", "/api/admin/updates/progress", Reply::json(QJsonObject{{u"phase"_s, u"Idle"_s}}));
    QJsonValue big;
    if (path == u"/api/requests/search"_s) {
        big = titles(entries);
    } else if (path == u"/api/requests/discover/c1"_s) {
        server.route("GET", "/api/requests/discover",
                     Reply::json(QJsonArray{QJsonObject{{u"id"_s, u"c1"_s}, {u"name"_s, u"Popular"_s}}}));
        big = QJsonObject{{u"items"_s, titles(entries)}, {u"next"_s, 2}};
    } else if (path == u"/api/requests"_s) {
        big = numbered(entries, [](int i) {
            return QJsonObject{{u"id"_s, u"r%1"_s.arg(i)}, {u"title"_s, u"Title %1"_s.arg(i)},
                               {u"status"_s, i % 2 ? u"Pending"_s : u"Available"_s}, {u"year"_s, 2001}};
        });
    } else if (page == u"dashboard"_s) {
        big = QJsonObject{{u"streams"_s, entries},
                          {u"viewers"_s, numbered(entries, [](int i) {
                               return QJsonObject{{u"title"_s, u"Film %1"_s.arg(i)}, {u"username"_s, u"anna"_s},
                                                  {u"device"_s, u"TV"_s}, {u"position"_s, i % 100},
                                                  {u"duration"_s, 100}};
                           })}};
    } else if (page == u"podcasts"_s) {
        big = QJsonObject{{u"latest"_s, numbered(20, episode)},
                          {u"podcasts"_s, numbered(entries, [](int i) {
                               return QJsonObject{{u"id"_s, u"pc%1"_s.arg(i)}, {u"title"_s, u"Show %1"_s.arg(i)}};
                           })}};
    } else if (page == u"podcast"_s) {
        big = QJsonObject{{u"podcast"_s, QJsonObject{{u"id"_s, u"pc1"_s}, {u"title"_s, u"Night Desk"_s}}},
                          {u"total"_s, entries},
                          {u"episodes"_s, numbered(entries, episode)}};
    } else {
        big = numbered(entries, [](int i) {
            return QJsonObject{{u"id"_s, u"d%1"_s.arg(i)}, {u"name"_s, u"Device %1"_s.arg(i)},
                               {u"platform"_s, u"linux"_s}, {u"lastSeenAtUtc"_s, u"2025-03-05T09:07:00Z"_s}};
        });
    }
    server.route("GET", path.toUtf8(), Reply::json(big));
    big = QJsonValue();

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
    const qint64 before = residentBytes();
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
    QVERIFY(fixtures::until([&] { return filled() == entries; }, 120000));
    if (!built.isEmpty() && view) {
        QVERIFY(fixtures::until([&] { return builtItems(view.get(), built) > 0; }));
        const int lines = builtItems(view.get(), built);
        QVERIFY2(lines < 400, qPrintable(QString::number(lines)));
    }
    qInfo("%s: longest stall %lld ms, %lld MB more resident", QTest::currentDataTag(), watch.longestStall(),
          (residentBytes() - before) / (1024 * 1024));
    state.reset();
    view.reset();
    window.reset();
    fixtures::settle();
}

ORVELO_TEST_MAIN(TestBrokenAnswers)
#include "test_broken_answers.moc"
