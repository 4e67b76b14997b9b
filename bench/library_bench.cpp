// Library benchmark (a program, not a test): the real client, signed in,
// opens a films library of 20,000 titles in the poster grid at size step
// 3, moves the focus down row by row from the first title to the last at a
// steady key rate, then jumps by letter to the last letter and back to the
// first. The server runs in a process of its own (this program started
// again with --serve), so the figures of this process are the client's:
//
//   - the peak resident memory of the client;
//   - the frames swapped and the CPU used in 5 seconds at rest, the page
//     loaded and nothing moving;
//   - the intervals between frames swapped while the focus moves (median,
//     p95, worst), each frame's own cost on the render thread, and the
//     GUI thread's time spent handling each key press as it is sent (a
//     press whose next row is not made yet makes it then; rows made
//     during the scroll that follows count in the frames instead);
//   - the item requests: how many, whether a page was asked twice, and
//     whether one was asked far from the focus (or the jump's target);
//   - the same frame figures for a reference in the same run: a bare
//     GridView of as many plain rectangles, scrolled the same way, so a
//     slow machine shows as a slow reference.
//
// Run it with a display at 1440x900 so Qt Quick draws with OpenGL:
//
//   xvfb-run -a -s "-screen 0 1440x900x24 +extension GLX" build/orvelo-library-bench
//
// Options: --titles N (20000), --interval MS between key presses (33).
#include "shell_client.h"
#include "core/nav/navigator.h"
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
#include <deque>
#include <QQmlApplicationEngine>
#include <QSGRendererInterface>
#include <QSet>
#include <QUrlQuery>
#include <cstdio>
#include <functional>

#include <sys/resource.h>

using fixtures::RecordedRequest;
using fixtures::Reply;

namespace {

constexpr int pageSize = 60;

// --- the server (its own process) ------------------------------------------

const char *const syllables[] = {"ber", "cor", "dal", "fen", "gar", "hol", "ker", "lum", "mor", "nel",
                                 "por", "ros", "sel", "tam", "vin", "wen"};
const char *const words[] = {"River", "Harbour", "Signal", "Garden", "Empire", "Summer", "Letters", "Mountain",
                             "Station", "Shadows", "Engine", "Voyage", "Kingdom", "Island", "Promise", "Horizon"};
const char *const genres[] = {"Drama", "Comedy", "Thriller", "Science Fiction", "Adventure", "Animation",
                              "Documentary", "Romance", "Crime", "Fantasy"};

// Title i of n, in title order: the first letters run from A to Z.
QString titleOf(int i, int n)
{
    const QChar letter(char16_t(u'A' + (qint64(i) * 26) / n));
    return QStringLiteral("%1%2 %3 %4")
        .arg(letter)
        .arg(QLatin1String(syllables[i % 16]))
        .arg(QLatin1String(words[(i / 16) % 16]))
        .arg(i + 1);
}

QJsonObject cardOf(int i, int n)
{
    const QString id = QStringLiteral("m%1").arg(i + 1);
    return {{"id", id},
            {"type", "Movie"},
            {"title", titleOf(i, n)},
            {"year", 1950 + (i * 7) % 75},
            {"runtimeMinutes", 80 + i % 70},
            {"genres", QJsonArray{QLatin1String(genres[i % 10]), QLatin1String(genres[(i / 10) % 10])}},
            {"poster", QStringLiteral("/poster/%1.jpg").arg(id)},
            {"watched", i % 11 == 0},
            {"progress", i % 13 == 0 ? 0.4 : 0.0}};
}

// A small poster of its own for every address: a two-colour gradient
// picked from the address.
QByteArray posterFor(const QString &path)
{
    const uint hash = qHash(path);
    QImage image(120, 180, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 120, 180);
    gradient.setColorAt(0, QColor::fromHsv(int(hash % 360), 150, 220));
    gradient.setColorAt(1, QColor::fromHsv(int((hash / 360) % 360), 200, 70));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(0, 120 + int(hash % 40), 120, 8), QColor(255, 255, 255, 90));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

int serve(int total)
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
                                              {"id", "films"}, {"name", "Films"}, {"kind", "Movies"}, {"count", total}}}));
    server.route("GET", "/api/home", Reply::json(QJsonObject{{"sections", QJsonArray{}}}));
    server.route("GET", "/api/modules", Reply::json(QJsonObject{}));
    server.route("GET", "/api/federation/servers", Reply::json(QJsonArray{}));
    server.route("GET", "/api/wrapped", Reply::json(QJsonObject{}));
    server.route("GET", "/api/libraries/films/genres",
                 Reply::json(QJsonArray{"Adventure", "Comedy", "Crime", "Drama", "Thriller"}));
    server.route("GET", "/api/libraries/films/facets", Reply::json(QJsonObject{}));
    server.route("GET", "/api/libraries/films/collections", Reply::json(QJsonArray{}));
    server.route("GET", "/api/libraries/films/recommended", Reply::json(QJsonObject{{"sections", QJsonArray{}}}));
    server.route("GET", "/api/libraries/films/letters", [total](const RecordedRequest &) {
        QJsonArray letters;
        for (int k = 0; k < 26; ++k) {
            const int index = int((qint64(k) * total + 25) / 26);
            if (index < total)
                letters.append(QJsonObject{{"letter", QString(QChar(char16_t(u'A' + k)))}, {"index", index}});
        }
        return Reply::json(letters);
    });
    // Every page asked for is told on standard output, for the client to
    // hold against its focus.
    server.route("GET", "/api/libraries/films/items", [total](const RecordedRequest &request) {
        const QUrlQuery query(request.rawQuery);
        const int skip = std::max(0, query.queryItemValue(QStringLiteral("skip")).toInt());
        const int take = std::clamp(query.queryItemValue(QStringLiteral("take")).toInt(), 0, pageSize);
        std::printf("items %d %d\n", skip, take);
        std::fflush(stdout);
        QJsonArray items;
        for (int i = skip; i < std::min(total, skip + take); ++i)
            items.append(cardOf(i, total));
        return Reply::json(QJsonObject{{"total", total}, {"items", items}});
    });
    server.route("GET", "/api/images/**", [](const RecordedRequest &request) {
        Reply reply;
        reply.body = posterFor(request.path);
        reply.contentType = "image/jpeg";
        return reply;
    });
    std::printf("listening on %s\n", qPrintable(server.baseUrl().toString()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// --- the client --------------------------------------------------------------


// The index of the grid cell that holds the focus; -1 for none.
int focusedCell(QQuickWindow *window)
{
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName().startsWith(QLatin1String("cell-")))
            return item->objectName().mid(5).toInt();
    }
    return -1;
}

// Where the focus stood lately (monotonic ms, index): a page request is
// told by the server a moment after the client asked, when the focus may
// have moved on (a letter jump right after the end of the scroll).
std::deque<std::pair<qint64, int>> recentFocus;
QElapsedTimer sinceStart;

void noteFocus(int index)
{
    if (!sinceStart.isValid())
        sinceStart.start();
    recentFocus.emplace_back(sinceStart.elapsed(), index);
    while (!recentFocus.empty() && recentFocus.front().first < sinceStart.elapsed() - 2000)
        recentFocus.pop_front();
}

// The distance of a page (its middle) from the nearest place the focus
// stood in the last two seconds.
int distanceFromFocus(int middle, int focus)
{
    noteFocus(focus);
    int distance = std::abs(middle - focus);
    for (const auto &[at, index] : recentFocus)
        distance = std::min(distance, std::abs(middle - index));
    return distance;
}

struct Pass
{
    Figures frames;
    Figures costs;
    int keys = 0;
    int lost = 0; // presses that moved nothing
    Figures handling; // GUI-thread time of each press, in ms
    double seconds = 0;
    int reached = -1;
};

// Presses Down every `interval` ms until `position` reaches `last` (or
// no press has moved it for 10 seconds). The frames swapped from the
// first press to the last count.
Pass scrollDown(QQuickWindow *window, FrameClock &clock, int interval, const std::function<int()> &position,
                int last)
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
        if (was >= last || stuck.elapsed() > 10000) {
            loop.quit();
            return;
        }
        const qint64 pressed = clock.now();
        pressKey(window, Qt::Key_Down);
        pass.handling.ms.push_back((clock.now() - pressed) / 1e6);
        noteFocus(position());
        ++pass.keys;
        if (pass.keys % 250 == 0)
            std::fprintf(stderr, "  %d keys, at %d, %.0f s\n", pass.keys, position(), (clock.now() - begin) / 1e9);
        if (position() == was)
            ++pass.lost;
        else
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
    std::printf("%s: %d keys (%d moved nothing) in %.1f s, reached %d; %zu frames\n"
                "  frame interval median %.2f ms, p95 %.2f, worst %.2f; over 16.7 ms: %d\n"
                "  frame cost (render thread: sync, render, swap) median %.2f ms, p95 %.2f, worst %.2f\n"
                "  key handling (GUI thread) median %.2f ms, p95 %.2f, worst %.2f\n",
                name, pass.keys, pass.lost, pass.seconds, pass.reached, f.ms.size() + 1, f.at(0.5), f.at(0.95),
                f.max(), f.above(16.7), c.at(0.5), c.at(0.95), c.max(), h.at(0.5), h.at(0.95), h.max());
}

double cpuSeconds()
{
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec)
           + double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}


// The reference: a bare grid of plain rectangles with the client's cell
// size and columns, its current cell moved by the keys.
const char *referenceQml = R"QML(
import QtQuick
Window {
    id: window
    required property int count
    required property real cellWidth
    required property real cellHeight
    required property int columns
    width: 1440
    height: 900
    visible: true
    color: "#101014"
    GridView {
        objectName: "referenceGrid"
        x: 40
        y: 40
        width: window.columns * window.cellWidth
        height: parent.height - 80
        focus: true
        model: window.count
        cellWidth: window.cellWidth
        cellHeight: window.cellHeight
        delegate: Rectangle {
            required property int index
            width: window.cellWidth - 12
            height: window.cellHeight - 14
            radius: 14
            color: Qt.hsla((index % 36) / 36, 0.5, GridView.isCurrentItem ? 0.7 : 0.4, 1)
        }
    }
}
)QML";

// Item requests told by the server, held against the focus when each came.
struct Requests
{
    QList<int> skips;
    QSet<int> seen;
    int twice = 0;
    int far = 0;
    int farthest = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Library benchmark"));
    parser.addHelpOption();
    const QCommandLineOption titlesOption(QStringLiteral("titles"), QStringLiteral("Titles (default 20000)."),
                                          QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            QStringLiteral("Milliseconds between key presses (default 33)."),
                                            QStringLiteral("MS"), QStringLiteral("33"));
    const QCommandLineOption serveOption(QStringLiteral("serve"), QStringLiteral("Be the server."));
    parser.addOptions({titlesOption, intervalOption, serveOption});
    parser.process(app);
    const int total = std::max(pageSize, parser.value(titlesOption).toInt());
    const int interval = std::max(1, parser.value(intervalOption).toInt());
    if (parser.isSet(serveOption))
        return serve(total);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QProcess server;
    const QString baseUrl =
        startServer(server, {QStringLiteral("--serve"), QStringLiteral("--titles"), QString::number(total)});
    if (baseUrl.isEmpty())
        return 1;

    // The client, as the program starts it, signed in, on the page.
    const auto shellClient = ShellClient::open(baseUrl, QStringLiteral("library"));
    if (!shellClient)
        return 1;
    QQuickWindow *window = shellClient->window();
    QObject *page = nullptr;
    Requests requests;
    int jumped = -1;
    QObject::connect(&server, &QProcess::readyReadStandardOutput, &app, [&] {
        while (server.canReadLine()) {
            const QList<QByteArray> words = server.readLine().trimmed().split(' ');
            if (words.value(0) != "items")
                continue;
            const int skip = words.value(1).toInt();
            requests.skips.append(skip);
            if (requests.seen.contains(skip))
                ++requests.twice;
            requests.seen.insert(skip);
            const int focus = std::max(0, focusedCell(window));
            int distance = distanceFromFocus(skip + pageSize / 2, focus);
            if (jumped >= 0)
                distance = std::min(distance, std::abs(skip + pageSize / 2 - jumped));
            requests.farthest = std::max(requests.farthest, distance);
            // A screen of cells, the cells fetched ahead and a page either side.
            if (distance > 3 * pageSize) {
                ++requests.far;
                if (requests.far <= 5)
                    std::fprintf(stderr, "  far request: titles %d to %d with the focus at %d\n", skip,
                                 skip + pageSize - 1, focus);
            }
        }
    });
    const bool opened = waitFor([&] {
        page = findOfClass(window->contentItem(), "LibraryScreenState");
        return page && page->property("cellCount").toInt() == total && findNamed(window->contentItem(), "cell-0");
    }, 20000);
    if (!opened) {
        std::fprintf(stderr, "the library page did not open\n");
        return 1;
    }
    spin(1000);
    // The first title takes the focus, as a person would give it with a key.
    if (focusedCell(window) != 0) {
        QQuickItem *cell = findNamed(window->contentItem(), "cell-0");
        QQuickItem *tile = cell && !cell->childItems().isEmpty() ? cell->childItems().constFirst() : nullptr;
        for (QQuickItem *item = tile; item && focusedCell(window) != 0;
             item = item->childItems().isEmpty() ? nullptr : item->childItems().constFirst())
            item->forceActiveFocus();
    }
    if (focusedCell(window) != 0) {
        std::fprintf(stderr, "the first title has no focus\n");
        return 1;
    }
    const QVariantMap layout = page->property("layout").toMap();
    const int columns = layout.value(QStringLiteral("columns")).toInt();
    const double stride = layout.value(QStringLiteral("stride")).toDouble();
    QQuickItem *grid = findNamed(window->contentItem(), "titlesGrid");
    const double cellWidth = grid ? grid->property("cellWidth").toDouble() : 148;
    const int lastRowStart = (total - 1) / columns * columns;
    std::printf("library of %d titles, grid at step 3: %d columns, cells %.1f x %.1f; a key every %d ms;"
                " graphics api %d\n",
                total, columns, cellWidth, stride, interval, int(window->rendererInterface()->graphicsApi()));

    // At rest: the shell with the loaded page and the focus on the first
    // title, nothing moving.
    FrameClock clock(window);
    spin(2000);
    clock.start();
    const double cpuBefore = cpuSeconds();
    spin(5000);
    const double restCpu = (cpuSeconds() - cpuBefore) / 5 * 100;
    std::printf("at rest for 5 s: %zu frames swapped, %.1f %% of a core\n", clock.stop().size(), restCpu);

    const Pass client = scrollDown(window, clock, interval, [&] { return focusedCell(window); }, lastRowStart);
    report("client, focus down row by row", client);
    if (client.reached < lastRowStart)
        std::printf("  the focus stopped at %d of %d\n", client.reached, lastRowStart);

    // Letter jumps: to the last letter, then back to the first.
    const QVariantList letters = page->property("letters").toList();
    for (const QVariant &target : {letters.value(letters.size() - 1), letters.value(0)}) {
        const int index = target.toMap().value(QStringLiteral("index")).toInt();
        QElapsedTimer took;
        took.start();
        noteFocus(focusedCell(window));
        jumped = index;
        QMetaObject::invokeMethod(page, "jump", Q_ARG(int, index));
        const bool landed = waitFor([&] { return focusedCell(window) == index; }, 10000);
        std::printf("jump to \"%s\" (index %d): %s in %lld ms\n",
                    qPrintable(target.toMap().value(QStringLiteral("letter")).toString()), index,
                    landed ? "focused" : "NOT focused", took.elapsed());
        spin(500);
    }
    spin(500);
    const long peak = peakResidentKb();
    std::printf("item requests: %lld, pages asked twice: %d, asked far from the focus: %d (farthest %d titles)\n",
                qsizetype(requests.skips.size()), requests.twice, requests.far, requests.farthest);
    std::printf("client peak resident memory: %.1f MB\n", peak / 1024.0);

    // The reference, in the same run, the client's window hidden.
    window->hide();
    QQmlApplicationEngine reference;
    reference.setInitialProperties({{QStringLiteral("count"), total},
                                    {QStringLiteral("cellWidth"), cellWidth},
                                    {QStringLiteral("cellHeight"), stride},
                                    {QStringLiteral("columns"), columns}});
    reference.loadData(QByteArray(referenceQml), QUrl(QStringLiteral("qrc:/bench/Reference.qml")));
    auto *refWindow = reference.rootObjects().isEmpty()
                          ? nullptr
                          : qobject_cast<QQuickWindow *>(reference.rootObjects().constFirst());
    if (!refWindow)
        return 1;
    QQuickItem *refGrid = findNamed(refWindow->contentItem(), "referenceGrid");
    spin(1000);
    refGrid->forceActiveFocus();
    FrameClock refClock(refWindow);
    const Pass bare = scrollDown(refWindow, refClock, interval,
                                 [refGrid] { return refGrid->property("currentIndex").toInt(); }, lastRowStart);
    report("reference, bare GridView of rectangles", bare);
    std::printf("p95 frame interval, client / reference: %.2f\n",
                bare.frames.ms.empty() ? 0.0 : Figures(client.frames).at(0.95) / Figures(bare.frames).at(0.95));

    QObject::disconnect(&server, &QProcess::finished, nullptr, nullptr);
    server.terminate();
    server.waitForFinished(3000);
    return 0;
}
