// Music library benchmark (a program, not a test): the real client, signed
// in, opens a music library of 50,000 tracks on 4,000 albums (each with a
// generated cover) by 1,000 artists. The server runs in a process of its own
// (this program started again with --serve), so the figures of this
// process are the client's. The focus moves down the album grid row by
// row to the last album and back up to the first, then down the artists;
// then the same album pass once more. Printed:
//
//   - for each pass, the intervals between frames swapped (median, p95,
//     worst), each frame's cost on the render thread and the GUI thread's
//     time spent handling each key press;
//   - the same frame figures for a reference in the same run: a bare
//     GridView of plain rectangles with the page's cells, moved the same
//     way, so a slow machine shows as a slow reference;
//   - the peak resident memory after the first album pass, after the
//     second over the same albums (nothing new loaded: it must not raise
//     the peak) and after the albums behind the artists;
//   - the pages asked for, and any page of one view asked twice;
//   - the now playing page with 2,000 queued tracks: frames at rest and
//     while the focus walks down the queue.
//
// Run it with a display at 1440x900 so Qt Quick draws with OpenGL:
//
//   xvfb-run -a -s "-screen 0 1440x900x24 +extension GLX" build/orvelo-music-library-bench
//
// Options: --albums N (4000), --interval MS between key presses (33).
#include "shell_client.h"
#include "core/nav/navigator.h"
#include "core/records/music_records.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "fake_server.h"
#include "reply.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QSGRendererInterface>
#include <QSet>
#include <QUrlQuery>
#include <cstdio>
#include <functional>

using fixtures::RecordedRequest;
using fixtures::Reply;

namespace {

constexpr int pageSize = 60;
constexpr int tracksPerLibrary = 50000;

// --- the server (its own process) ------------------------------------------

const char *const words[] = {"River", "Harbour", "Signal", "Garden", "Empire", "Summer", "Letters", "Mountain",
                             "Station", "Shadows", "Engine", "Voyage", "Kingdom", "Island", "Promise", "Horizon"};

QJsonObject albumOf(int i, int artists)
{
    return {{"id", QStringLiteral("al%1").arg(i)},
            {"title", QStringLiteral("%1 %2 %3").arg(QLatin1String(words[i % 16]), QLatin1String(words[(i / 16) % 16]))
                          .arg(i + 1)},
            {"artist", QStringLiteral("Artist %1").arg(i % artists + 1)},
            {"year", 1960 + i % 64},
            {"poster", QStringLiteral("/poster/al%1.jpg").arg(i)}};
}

QJsonObject artistOf(int i)
{
    return {{"id", QStringLiteral("ar%1").arg(i)},
            {"name", QStringLiteral("Artist %1").arg(i + 1)},
            {"poster", QStringLiteral("/person/ar%1.jpg").arg(i)}};
}

// A small square cover of its own for every address.
QByteArray coverFor(const QString &path)
{
    const uint hash = qHash(path);
    QImage image(160, 160, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 160, 160);
    gradient.setColorAt(0, QColor::fromHsv(int(hash % 360), 160, 220));
    gradient.setColorAt(1, QColor::fromHsv(int((hash / 360) % 360), 200, 60));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

QJsonObject pageOf(const RecordedRequest &request, int total, const std::function<QJsonObject(int)> &entry,
                   const char *name)
{
    const QUrlQuery query(request.rawQuery);
    const int skip = std::max(0, query.queryItemValue(QStringLiteral("skip")).toInt());
    const int take = std::clamp(query.queryItemValue(QStringLiteral("take")).toInt(), 0, pageSize);
    std::printf("%s %d\n", name, skip);
    std::fflush(stdout);
    QJsonArray items;
    for (int i = skip; i < std::min(total, skip + take); ++i)
        items.append(entry(i));
    return {{"items", items}, {"total", total}};
}

int serve(int albums, int artists)
{
    fixtures::FakeServer server;
    if (!server.listen())
        return 1;
    const QJsonObject profile{{"id", "p0"}, {"isMain", true}};
    server.route("GET", "/api/info", Reply::json(QJsonObject{{"version", "1"}, {"id", "bench"}}));
    server.route("GET", "/api/auth/me", Reply::json(QJsonObject{{"id", "u1"}, {"username", "anna"},
                                                                {"profile", profile}, {"profiles", QJsonArray{profile}}}));
    server.route("GET", "/api/clients/config", Reply::json(QJsonObject{}));
    server.route("GET", "/api/libraries", Reply::json(QJsonArray{QJsonObject{
                                              {"id", "music"}, {"name", "Music"}, {"kind", "Music"}, {"count", albums}}}));
    server.route("GET", "/api/home", Reply::json(QJsonObject{{"sections", QJsonArray{}}}));
    server.route("GET", "/api/modules", Reply::json(QJsonObject{}));
    server.route("GET", "/api/federation/servers", Reply::json(QJsonArray{}));
    server.route("GET", "/api/wrapped", Reply::json(QJsonObject{}));
    QJsonArray recent;
    for (int i = 0; i < 12; ++i)
        recent.append(albumOf(albums - 1 - i, artists));
    server.route("GET", "/api/music/music/overview",
                 Reply::json(QJsonObject{{"albums", albums}, {"artists", artists}, {"tracks", tracksPerLibrary},
                                         {"genres", QJsonArray{"Ambient", "Jazz", "Rock"}},
                                         {"recentlyAdded", recent}, {"recentlyPlayed", recent}}));
    server.route("GET", "/api/music/music/albums", [albums, artists](const RecordedRequest &request) {
        return Reply::json(pageOf(request, albums, [artists](int i) { return albumOf(i, artists); }, "albums"));
    });
    server.route("GET", "/api/music/music/artists", [artists](const RecordedRequest &request) {
        return Reply::json(pageOf(request, artists, &artistOf, "artists"));
    });
    server.route("GET", "/api/images/**", [](const RecordedRequest &request) {
        Reply reply;
        reply.body = coverFor(request.path);
        reply.contentType = "image/jpeg";
        return reply;
    });
    std::printf("listening on %s\n", qPrintable(server.baseUrl().toString()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// --- the client --------------------------------------------------------------


// The index after `prefix` in the object name of the focused item or one
// around it; -1 for none.
int focusedIndex(QQuickWindow *window, const QString &prefix)
{
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName().startsWith(prefix))
            return item->objectName().mid(prefix.size()).toInt();
    }
    return -1;
}

// Gives the focus to the first focusable item inside the named one.
bool focusInside(QQuickWindow *window, const QString &name, const QString &prefix, int index)
{
    QQuickItem *cell = findNamed(window->contentItem(), name);
    for (QQuickItem *item = cell; item && focusedIndex(window, prefix) != index;
         item = item->childItems().isEmpty() ? nullptr : item->childItems().constFirst())
        item->forceActiveFocus();
    return focusedIndex(window, prefix) == index;
}

struct Pass
{
    Figures frames;
    Figures costs;
    Figures handling; // GUI-thread time of each press, in ms
    int keys = 0;
    double seconds = 0;
    int reached = -1;
};

// Presses `key` every `interval` ms until `position` reaches `target` (or
// no press has moved it for 10 seconds).
Pass walk(QQuickWindow *window, FrameClock &clock, int interval, int key, const std::function<int()> &position,
          int target)
{
    Pass pass;
    QElapsedTimer stuck;
    stuck.start();
    clock.start();
    const qint64 begin = clock.now();
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        const int was = position();
        if (was == target || stuck.elapsed() > 10000) {
            loop.quit();
            return;
        }
        const qint64 pressed = clock.now();
        pressKey(window, key);
        pass.handling.ms.push_back((clock.now() - pressed) / 1e6);
        ++pass.keys;
        if (position() != was)
            stuck.restart();
    });
    timer.start();
    loop.exec();
    const qint64 end = clock.now();
    pass.frames.ms = gapsMs(clock.stop());
    pass.costs.ms = clock.costs(end);
    pass.seconds = (end - begin) / 1e9;
    pass.reached = position();
    return pass;
}

void report(const char *name, Pass pass)
{
    Figures &f = pass.frames;
    Figures &c = pass.costs;
    Figures &h = pass.handling;
    std::printf("%s: %d keys in %.1f s, reached %d; %zu frames\n"
                "  frame interval median %.2f ms, p95 %.2f, worst %.2f; over 16.7 ms: %d\n"
                "  frame cost (render thread) median %.2f ms, p95 %.2f, worst %.2f\n"
                "  key handling (GUI thread) median %.2f ms, p95 %.2f, worst %.2f\n",
                name, pass.keys, pass.seconds, pass.reached, f.ms.size() + 1, f.at(0.5), f.at(0.95), f.max(),
                f.above(16.7), c.at(0.5), c.at(0.95), c.max(), h.at(0.5), h.at(0.95), h.max());
}


const char *referenceQml = R"QML(
import QtQuick
Window {
    id: window
    required property int count
    required property real cellWidth
    required property real cellHeight
    width: 1440
    height: 900
    visible: true
    color: "#101014"
    GridView {
        objectName: "referenceGrid"
        x: 24
        width: parent.width - 48
        height: parent.height
        focus: true
        model: window.count
        cellWidth: window.cellWidth
        cellHeight: window.cellHeight
        delegate: Rectangle {
            required property int index
            width: 140
            height: 190
            radius: 10
            color: Qt.hsla((index % 36) / 36, 0.5, GridView.isCurrentItem ? 0.7 : 0.4, 1)
        }
    }
}
)QML";

// The pages the server told of, per view; a page asked again within one
// view's pass counts twice.
struct Requests
{
    QSet<QString> seen;
    int asked = 0;
    int twice = 0;
    void startView() { seen.clear(); }
};

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Music library benchmark"));
    parser.addHelpOption();
    const QCommandLineOption albumsOption(QStringLiteral("albums"), QStringLiteral("Albums (default 4000)."),
                                          QStringLiteral("N"), QStringLiteral("4000"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            QStringLiteral("Milliseconds between key presses (default 33)."),
                                            QStringLiteral("MS"), QStringLiteral("33"));
    const QCommandLineOption serveOption(QStringLiteral("serve"), QStringLiteral("Be the server."));
    parser.addOptions({albumsOption, intervalOption, serveOption});
    parser.process(app);
    const int albums = std::max(pageSize, parser.value(albumsOption).toInt());
    const int artists = std::max(1, albums / 4);
    const int interval = std::max(1, parser.value(intervalOption).toInt());
    if (parser.isSet(serveOption))
        return serve(albums, artists);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QProcess server;
    const QString baseUrl =
        startServer(server, {QStringLiteral("--serve"), QStringLiteral("--albums"), QString::number(albums)});
    if (baseUrl.isEmpty())
        return 1;
    Requests requests;
    QObject::connect(&server, &QProcess::readyReadStandardOutput, &app, [&] {
        while (server.canReadLine()) {
            const QByteArray line = server.readLine().trimmed();
            if (!line.startsWith("albums ") && !line.startsWith("artists "))
                continue;
            ++requests.asked;
            if (requests.seen.contains(QString::fromUtf8(line)))
                ++requests.twice;
            requests.seen.insert(QString::fromUtf8(line));
        }
    });

    // The client, as the program starts it, signed in, on the page.
    const auto client = ShellClient::open(baseUrl, QStringLiteral("musicLibrary"));
    if (!client)
        return 1;
    QQuickWindow *window = client->window();
    QObject *page = nullptr;
    const QString cell = QStringLiteral("musicCell-");
    const auto shown = [&] {
        page = findOfClass(window->contentItem(), "MusicLibraryScreenState");
        return page && findNamed(window->contentItem(), cell + u'0');
    };
    if (!waitFor(shown, 20000)) {
        std::fprintf(stderr, "the music library did not open\n");
        return 1;
    }
    spin(1000);
    QQuickItem *grid = findNamed(window->contentItem(), QStringLiteral("musicGrid"));
    const double cellWidth = grid->property("cellWidth").toDouble();
    const double cellHeight = grid->property("cellHeight").toDouble();
    const int columns = int(std::lround(grid->width() / cellWidth));
    std::printf("music library of %d albums, %d artists, %d tracks: %d columns, cells %.1f x %.1f;"
                " a key every %d ms\n",
                albums, artists, tracksPerLibrary, columns, cellWidth, cellHeight, interval);
    FrameClock clock(window);
    const auto position = [&] { return focusedIndex(window, cell); };
    const auto walkView = [&](const char *name, int count) {
        if (!focusInside(window, cell + u'0', cell, 0)) {
            std::fprintf(stderr, "no focus on the first tile\n");
            return Pass{};
        }
        const int last = (count - 1) / columns * columns;
        const Pass down = walk(window, clock, interval, Qt::Key_Down, position, last);
        report((QByteArray(name) + ", down").constData(), down);
        const Pass up = walk(window, clock, interval, Qt::Key_Up, position, 0);
        report((QByteArray(name) + ", up").constData(), up);
        return down;
    };
    const Pass first = walkView("albums", albums);
    const long afterFirst = peakResidentKb();
    // The same albums again, nothing new to load: the peak must stay.
    walkView("albums again", albums);
    const long afterSecond = peakResidentKb();

    requests.startView();
    page->setProperty("view", 1);
    waitFor(shown, 10000);
    spin(500);
    walkView("artists", artists);

    requests.startView();
    page->setProperty("view", 0);
    waitFor(shown, 10000);
    spin(500);
    walkView("albums after the artists", albums);
    const long afterArtists = peakResidentKb();
    std::printf("list pages asked: %d, asked twice within a view: %d\n", requests.asked, requests.twice);
    std::printf("client peak resident memory: %.1f MB after the first album pass, %.1f MB after the second,"
                " %.1f MB after the artists and the albums loaded again\n",
                afterFirst / 1024.0, afterSecond / 1024.0, afterArtists / 1024.0);

    // Now playing with 2,000 queued tracks (nothing opens: the player has
    // no engine here).
    QList<Track> queue;
    for (int i = 0; i < 2000; ++i) {
        Track track;
        track.id = QStringLiteral("t%1").arg(i);
        track.title = QStringLiteral("Track %1").arg(i + 1);
        track.artist = QStringLiteral("Artist %1").arg(i % 50 + 1);
        track.duration = 180 + i % 120;
        queue.append(track);
    }
    QCoro::waitFor(client->session().music()->playAll(queue, 0));
    Navigator::instance()->pushUnscopedPage(QStringLiteral("nowPlaying"));
    const QString row = QStringLiteral("queueRow-");
    if (!waitFor([&] { return findNamed(window->contentItem(), row + u'0'); }, 10000)
        || !focusInside(window, row + u'0', row, 0)) {
        std::fprintf(stderr, "the queue did not show\n");
        return 1;
    }
    spin(500);
    clock.start();
    spin(3000);
    std::printf("now playing, 2000 queued, at rest for 3 s: %zu frames\n", clock.stop().size());
    report("now playing, focus down the queue",
           walk(window, clock, interval, Qt::Key_Down, [&] { return focusedIndex(window, row); }, 300));

    // The reference, in the same run, the client's window hidden.
    window->hide();
    QQmlApplicationEngine reference;
    reference.setInitialProperties({{QStringLiteral("count"), albums},
                                    {QStringLiteral("cellWidth"), cellWidth},
                                    {QStringLiteral("cellHeight"), cellHeight}});
    reference.loadData(QByteArray(referenceQml), QUrl(QStringLiteral("qrc:/bench/Reference.qml")));
    auto *refWindow = reference.rootObjects().isEmpty()
                          ? nullptr
                          : qobject_cast<QQuickWindow *>(reference.rootObjects().constFirst());
    if (!refWindow)
        return 1;
    QQuickItem *refGrid = findNamed(refWindow->contentItem(), QStringLiteral("referenceGrid"));
    spin(1000);
    refGrid->forceActiveFocus();
    FrameClock refClock(refWindow);
    const Pass bare = walk(refWindow, refClock, interval, Qt::Key_Down,
                           [refGrid] { return refGrid->property("currentIndex").toInt(); },
                           (albums - 1) / columns * columns);
    report("reference, bare GridView of rectangles, down", bare);
    std::printf("p95 frame interval, client albums down / reference: %.2f\n",
                bare.frames.ms.empty() ? 0.0 : Figures(first.frames).at(0.95) / Figures(bare.frames).at(0.95));

    QObject::disconnect(&server, &QProcess::finished, nullptr, nullptr);
    server.terminate();
    server.waitForFinished(3000);
    return 0;
}
