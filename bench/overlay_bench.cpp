// Player overlay benchmark (a program, not a test): the player page plays
// the 20 s 1080p test clip from a local server for a stretch with nothing
// over the picture (the reference), a stretch with the controls fading in
// and out and the subtitle text changing, and a stretch with the
// statistics panel shown (polling every second: eleven libmpv properties
// and a statistics request). It prints for each the frame times of the
// window and the frames libmpv dropped. The overlays must cost no video
// frames. Run it with a display that has OpenGL:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" orvelo-overlay-bench [--seconds N]
#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "main/app_main.h"
#include "media.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/video_engine.h"
#include "playback/player_panels.h"
#include "playback/player_screen.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "signed_in_session.h"
#include "task_wait.h"
#include "window_driver.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using fixtures::Reply;

namespace {


// Adds two running totals, the frames libmpv dropped at output and those its decoder dropped, so 3
// and 2 give 5. As the totals cover the playback so far, a stretch's own drops are the difference
// of two readings. A value that is missing or not a number counts as 0.
int dropped(MpvEngine *engine)
{
    const QStringList names{QStringLiteral("frame-drop-count"), QStringLiteral("decoder-frame-drop-count")};
    const QMap<QString, QString> values = fixtures::wait(engine->readProperties(names));
    int total = 0;
    for (const QString &value : values)
        total += value.toInt();
    return total;
}

// One measured stretch: the gaps between successive frame swaps in ms, and the rise in the drop
// total over the same time.
struct Stretch
{
    std::vector<double> frames;
    int dropped = 0;

    void print(const char *what) const
    {
        // Without this return, sorted.size() - 1 would wrap around and sorted.back() would have
        // nothing to read.
        if (frames.empty()) {
            std::printf("%-16s no frames\n", what);
            return;
        }
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        // Takes an existing sample and rounds the index down, without interpolating: of 480 gaps,
        // the 99th percentile is sorted[474] (0.99 * 479 = 474.21) and the median is sorted[239].
        const auto at = [&](double q) { return sorted[size_t(q * double(sorted.size() - 1))]; };
        const long late = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 50; });
        std::printf("%-16s %zu frames: median %5.1f ms, 99th %5.1f ms, worst %5.1f ms, over 50 ms %ld; "
                    "libmpv dropped %d\n",
                    what, sorted.size(), at(0.5), at(0.99), sorted.back(), late, dropped);
    }
};

} // namespace

// Measures the stretches one after another in the same window and the same playback, so that their
// figures can be compared. A missing clip, window or playback returns 1; the figures themselves do
// not affect the exit code.
int main(int argc, char *argv[])
{
    // Has to come before the first Qt Quick window is created, because the graphics API cannot be
    // changed after that.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Player overlay benchmark"));
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Length of each stretch (default 8)."),
                                           QStringLiteral("N"), QStringLiteral("8"));
    parser.addOption(secondsOption);
    parser.process(app);
    // Text that is not a number reads as 0 and so becomes 2 s; 30 becomes 9 s.
    const int seconds = std::clamp(parser.value(secondsOption).toInt(), 2, 9);

    const QString clip = fixtures::Media::clip1080p();
    if (clip.isEmpty())
        return 1;
    const QJsonObject file{{"id", "f1"}, {"duration", 20}, {"height", 1080}, {"width", 1920}, {"videoCodec", "h264"}};
    fixtures::SignedInSession fixture({.start = fixtures::SessionStart::Attached, .instance = true});
    fixtures::FakeServer &server = fixture.server();
    server.serveFile(QStringLiteral("/stream/film.mp4"), clip, "video/mp4");
    server.route("GET", "/api/items/m1/playback-info",
                 Reply::json(QJsonObject{{"title", "Film"}, {"files", QJsonArray{file}}}));
    server.route("POST", "/api/progress", Reply::empty());
    server.route("DELETE", "/api/playback/sessions/*", Reply::empty());
    server.route("GET", "/api/files/*/timeline", Reply::json(QJsonObject{}, 404));
    server.route("GET", "/api/playback/stats",
                 Reply::json(QJsonObject{{"server", QJsonObject{{"cpu", 12}, {"ram", 40}}}}).delay(20));
    // The url must be the path given to serveFile above, and the fileId the id of the one file in
    // the playback info.
    server.route("POST", "/api/playback/start", Reply::json(QJsonObject{{"method", "DirectPlay"},
                                                                          {"url", "/stream/film.mp4"},
                                                                          {"sessionId", "s1"},
                                                                          {"durationSeconds", 20},
                                                                          {"fileId", "f1"}}));
    fixture.session().player()->setPlayerFullscreen(false);
    MpvSettings settings;
    settings.audioOutput = QStringLiteral("null");
    // Set before the page opens, so that an engine built through the factory gets the null audio
    // output and needs no sound device. The lambda holds its own copy of the settings.
    VideoEngine::factory = [settings] { return std::make_unique<MpvEngine>(settings); };

    QQmlApplicationEngine engine;
    registerOrveloQml(&engine);
    Navigator::instance()->setEngine(&engine);
    engine.loadData(QByteArray(playerWindowQml), QUrl(QStringLiteral("qrc:/bench/OverlayBench.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QElapsedTimer clock;
    clock.start();
    std::vector<double> *target = nullptr;
    qint64 last = -1;
    // The direct connection reads the clock as the signal is emitted; a queued call would add the
    // GUI thread's own delays to the gaps.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const qint64 now = clock.nsecsElapsed();
        // Gaps are kept only while a stretch has set target. The first swap after last was reset
        // to -1 has no predecessor and only sets the starting point, so 481 swaps give 480 gaps.
        if (target && last >= 0)
            target->push_back(double(now - last) / 1e6);
        last = now;
    }, Qt::DirectConnection);

    QObject opener;
    launch(PlayerScreen::open(&opener, QStringLiteral("m1")));
    PlayerScreenState *state = nullptr;
    QElapsedTimer limit;
    limit.start();
    // Opening the page needs this thread's event loop, so the wait handles events itself, for at
    // most 20 s. The state is looked up again on each turn, since the top page may not exist yet
    // or may change.
    while (limit.elapsed() < 20000 && !(state && state->transport()->playing() && state->hasStream())) {
        QQuickItem *top = Navigator::instance()->top();
        state = top ? top->property("screenState").value<PlayerScreenState *>() : nullptr;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (!state || !state->transport()->playing()) {
        std::fprintf(stderr, "the player page did not play\n");
        return 1;
    }
    // The half second outlasts the 220 ms fade, so the reference stretch starts with the controls
    // gone.
    state->hideControls();
    spin(500);

    Stretch hidden, busy, shown;
    // Both drop readings are taken while target is null, so the time spent asking libmpv for them
    // adds no gaps. Resetting last keeps the pause between two stretches from counting as one long
    // frame.
    const auto run = [&](Stretch &stretch) {
        const int before = dropped(state->engine());
        last = -1;
        target = &stretch.frames;
        spin(seconds * 1000);
        target = nullptr;
        stretch.dropped = dropped(state->engine()) - before;
    };
    run(hidden);

    // Controls shown and hidden every 700 ms (each fade takes 220 ms), a
    // new two-line cue every 400 ms.
    QQuickItem *page = Navigator::instance()->top();
    // If the page has no item of this name the pointer stays null, and the busy stretch then runs
    // with the controls alone.
    QQuickItem *subtitles = page ? page->findChild<QQuickItem *>(QStringLiteral("playerSubtitles")) : nullptr;
    QTimer controls;
    QObject::connect(&controls, &QTimer::timeout, state, [state] {
        if (state->controlsShown())
            state->hideControls();
        else
            state->bumpControls();
    });
    // Counting up makes each cue's text differ from the one before; setting an equal text would
    // change nothing.
    int cue = 0;
    QTimer cues;
    QObject::connect(&cues, &QTimer::timeout, state, [subtitles, &cue] {
        if (subtitles)
            subtitles->setProperty("text", QStringLiteral("Line %1 of the <i>film</i>\nand its second line").arg(++cue));
    });
    // In a stretch of 8 s this gives about 11 switches of the controls and 20 cues. Each fade ends
    // well before the next switch, 220 ms against 700.
    controls.start(700);
    cues.start(400);
    run(busy);
    controls.stop();
    cues.stop();
    // Controls and cue text are cleared, and the fade is given time to end, so that the last
    // stretch has only the panel over the picture.
    state->hideControls();
    if (subtitles)
        subtitles->setProperty("text", QString());
    spin(300);

    // The panel is opened ahead of the stretch, so that the cost of first showing it stays out of
    // the figures.
    state->panels()->setNerdStatsShown(true);
    spin(300);
    run(shown);
    std::printf("1080p film, %d s each:\n", seconds);
    hidden.print("nothing over it");
    busy.print("controls, cues");
    shown.print("stats panel");
    // Running the event loop after the pop lets the page's closing work proceed while the server
    // and the QML engine still exist.
    Navigator::instance()->pop();
    spin(300);
    return 0;
}
