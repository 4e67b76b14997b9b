// Scrubbing benchmark (a program, not a test): the player page plays a
// 1080p film that the server calls two hours long, with chapters and
// trickplay sheets; a held Right key on the seek bar moves the shown
// position in growing steps across the whole timeline while the film
// plays. Prints the frame times of the window during the hold, the longest
// the GUI thread was kept from its event loop, and the sheet requests (each
// sheet should be asked for once). Run it with a display that has OpenGL:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" orvelo-scrub-bench [--seconds N]
#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "main/app_main.h"
#include "media.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/video_engine.h"
#include "playback/player_moments.h"
#include "playback/player_screen.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "signed_in_session.h"
#include "stall_meter.h"
#include "window_driver.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using fixtures::RecordedRequest;
using fixtures::Reply;

namespace {


// The length the server claims in the playback information, the start reply and the timeline; the
// clip it streams is far shorter, so the two must not be confused.
constexpr double filmSeconds = 7200;
constexpr int tileWidth = 320;
constexpr int tileHeight = 180;
constexpr int grid = 10;
// One thumbnail per 7200 / 720 = 10 s of film. At 10 x 10 tiles a sheet that makes eight sheets,
// with only 20 tiles of the last one in use.
constexpr int thumbnails = 720;

// Paints one sheet of 3200 x 1800 pixels in flat tiles and returns it as JPEG bytes.
QByteArray sheetJpeg(int sheet)
{
    QImage image(tileWidth * grid, tileHeight * grid, QImage::Format_RGB32);
    QPainter painter(&image);
    // The hue follows the tile's number in the whole film, so neighbours differ by 29 degrees:
    // tile 0 of sheet 1 is number 100, and 2900 % 360 gives hue 20. The factor 100 is grid * grid
    // and has to change with it.
    for (int j = 0; j < grid * grid; ++j)
        painter.fillRect(QRect((j % grid) * tileWidth, (j / grid) * tileHeight, tileWidth, tileHeight),
                         QColor::fromHsv(((sheet * 100 + j) * 29) % 360, 180, 220));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Takes its own copy because it sorts. The index is share * size cut to a whole number and capped
// at the last value: of 10 values, 0.5 picks index 5, and 1.0 gives 10, capped to 9, the largest.
double percentile(std::vector<double> values, double share)
{
    // Without this, size() - 1 would wrap around for an empty list.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

} // namespace

int main(int argc, char *argv[])
{
    // The graphics API has to be chosen before the first QQuickWindow is constructed.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Scrubbing benchmark"));
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("How long Right is held (default 5)."),
                                           QStringLiteral("N"), QStringLiteral("5"));
    parser.addOption(secondsOption);
    parser.process(app);
    // Text that is not a number reads as 0, which is raised to 1, so the hold lasts at least 1000
    // ms.
    const int holdMs = std::max(1, parser.value(secondsOption).toInt()) * 1000;

    const QString clip = fixtures::Media::clip1080p();
    if (clip.isEmpty())
        return 1;
    const QJsonObject file{{"id", "f1"}, {"duration", filmSeconds}, {"height", 1080}, {"width", 1920},
                           {"videoCodec", "h264"}};
    fixtures::SignedInSession fixture({.start = fixtures::SessionStart::Attached, .instance = true});
    fixtures::FakeServer &server = fixture.server();
    server.serveFile(QStringLiteral("/stream/film.mp4"), clip, "video/mp4");
    server.route("GET", "/api/items/m1/playback-info",
                 Reply::json(QJsonObject{{"title", "Film"}, {"resumeSeconds", 0}, {"files", QJsonArray{file}}}));
    server.route("POST", "/api/progress", Reply::empty());
    server.route("DELETE", "/api/playback/sessions/*", Reply::empty());
    server.route("POST", "/api/playback/start",
                 Reply::json(QJsonObject{{"method", "DirectPlay"}, {"url", "/stream/film.mp4"}, {"sessionId", "s1"},
                                         {"offsetSeconds", 0}, {"durationSeconds", filmSeconds}, {"fileId", "f1"}}));
    // Twelve chapters of 600 s fill the 7200 s exactly.
    QJsonArray chapters;
    for (int i = 0; i < 12; ++i)
        chapters.append(QJsonObject{{"start", i * 600}, {"end", (i + 1) * 600}});
    const QJsonObject trickplay{{"interval", filmSeconds / thumbnails}, {"width", tileWidth}, {"height", tileHeight},
                                {"columns", grid}, {"rows", grid}, {"count", thumbnails}};
    server.route("GET", "/api/files/f1/timeline",
                 Reply::json(QJsonObject{{"chapters", chapters}, {"trickplay", trickplay}}));
    // All sheets are encoded before the page opens, so that painting them costs nothing during the
    // measured hold.
    QList<QByteArray> sheets;
    for (int sheet = 0; sheet * grid * grid < thumbnails; ++sheet)
        sheets << sheetJpeg(sheet);
    // Every request in order, repeats included; the count at the end depends on the repeats being
    // kept.
    QList<int> asked;
    server.route("GET", "/api/files/f1/trickplay/*", [&sheets, &asked](const RecordedRequest &request) {
        // Section 5 of "/api/files/f1/trickplay/3.jpg" is "3.jpg", as section 0 is the empty text
        // before the first slash; the part before the dot gives 3.
        const int sheet = request.path.section(QLatin1Char('/'), 5, 5).section(QLatin1Char('.'), 0, 0).toInt();
        asked << sheet;
        if (sheet < 0 || sheet >= sheets.size())
            return Reply::text("no such sheet", 404);
        return Reply::text(sheets[sheet], 200, "image/jpeg");
    });
    fixture.session().player()->setPlayerFullscreen(false);
    MpvSettings settings;
    settings.audioOutput = QStringLiteral("null");
    // Set before the page opens, so that the page's engine is made with these settings.
    VideoEngine::factory = [settings] { return std::make_unique<MpvEngine>(settings); };
    QQmlApplicationEngine engine;
    registerOrveloQml(&engine);
    Navigator::instance()->setEngine(&engine);
    engine.loadData(QByteArray(playerWindowQml), QUrl(QStringLiteral("qrc:/bench/ScrubBench.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    spin(500);

    QObject opener;
    launch(PlayerScreen::open(&opener, QStringLiteral("m1")));
    // Looked up anew on each call: it gives null until the page on top has a screenState.
    auto page = [] {
        QQuickItem *top = Navigator::instance()->top();
        return top ? top->property("screenState").value<PlayerScreenState *>() : nullptr;
    };
    QElapsedTimer wait;
    wait.start();
    // Waiting for the chapters too means the timeline reply has arrived before the hold begins.
    // The limit of 20 s keeps a failed start from hanging the program.
    while (!(page() && page()->hasStream() && page()->transport()->playing() && page()->moments()->hasChapters()) && wait.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    PlayerScreenState *state = page();
    if (!state || !state->transport()->playing()) {
        std::fprintf(stderr, "the film did not play\n");
        return 1;
    }
    spin(1000);
    state->bumpControls();
    spin(300);

    std::vector<double> frameMs;
    QElapsedTimer clock;
    clock.start();
    // Negative until the first swap, which has no earlier one to measure from: n swaps give n - 1
    // frame times.
    qint64 lastSwap = -1;
    // A direct connection takes the time in the thread that swaps, so a busy GUI thread cannot
    // delay the reading.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastSwap >= 0)
            frameMs.push_back((now - lastSwap) / 1e6);
        lastSwap = now;
    }, Qt::DirectConnection);

    // Started just before the first press and stopped after the release, so that opening the page
    // and the later waits stay out of the figure.
    StallMeter stalls;
    stalls.start();
    const double from = state->shownPosition();
    int repeats = 0;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QElapsedTimer hold;
    hold.start();
    // A repeat about every 33 ms, some 150 in 5 s. The wait runs the event loop, so frames,
    // playback and sheet replies go on between keys.
    while (hold.elapsed() < holdMs) {
        spin(33);
        // The last argument marks the event as an auto-repeat, which tells a held key from
        // separate presses.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(window, &repeat);
        ++repeats;
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    // sendEvent returns once the release is handled, so this reads the position before the event
    // loop runs again.
    const double to = state->shownPosition();
    const double stall = stalls.stopMs();
    // Ends the recording, so that frames from the wait below do not enter the figures.
    QObject::disconnect(window, &QQuickWindow::frameSwapped, window, nullptr);
    // Leaves time for sheet requests still under way to reach the server and be counted.
    spin(1500);

    // The set drops repeats: nine requests for eight distinct sheets would mean that one was asked
    // for twice.
    const QSet<int> distinct(asked.begin(), asked.end());
    std::printf("Right held %.1f s (%d repeats) over a %.0f s film: the shown position went from %.0f s to %.0f s\n",
                holdMs / 1000.0, repeats, filmSeconds, from, to);
    std::printf("frames: %zu, median %.1f ms, 95th percentile %.1f ms, worst %.1f ms\n", frameMs.size(),
                percentile(frameMs, 0.5), percentile(frameMs, 0.95), percentile(frameMs, 1.0));
    std::printf("GUI thread held at most %.1f ms\n", stall);
    std::printf("sheet requests: %lld for %lld distinct sheets\n", qlonglong(asked.size()), qlonglong(distinct.size()));
    // The page is closed and given time to finish while the server and the session still exist.
    Navigator::instance()->pop();
    spin(500);
    return 0;
}
