// Player page benchmark (a program, not a test): the time from
// PlayerScreen::open to the first frame of the film on screen, and from a
// seek of a transcoded stream (a new stream start) to the first frame at
// the new place, beside the bare engine and its view opening the same
// address of the same local server. Also the longest the GUI thread was
// kept from its event loop during each measure: the page must never wait
// there for libmpv or the network. Run it with a display that has OpenGL:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" orvelo-player-page-bench [--runs N]
//
// The film is the 20 s 1080p test clip, served with Range by the fake
// server; the server answers the playback information and the stream
// starts at once. A frame counts when the engine reported a position of
// the new stream and the window then swapped a frame.
#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "main/app_main.h"
#include "media.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/video_engine.h"
#include "playback/player_screen.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "signed_in_session.h"
#include "stall_meter.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <vector>

using fixtures::RecordedRequest;
using fixtures::Reply;

namespace {

const char *windowQml = R"QML(
import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core

Window {
    width: 1920
    height: 1080
    visible: true
    color: "black"
    property alias bare: bareView
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
        Component.onCompleted: Navigator.attach(stack, stack.currentItem)
        Connections {
            target: Navigator
            function onPushed(page) { stack.push(page, {}, StackView.Immediate) }
            function onPoppedTo(page) { stack.pop(page, StackView.Immediate) }
        }
    }
    VideoView {
        id: bareView
        anchors.fill: parent
        visible: engine !== null
    }
}
)QML";

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures
{
    std::vector<double> ms;
    std::vector<double> stalls;

    void print(const char *what) const
    {
        if (ms.empty())
            return;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double stall = *std::max_element(stalls.begin(), stalls.end());
        std::printf("%-44s median %7.1f ms, best %7.1f ms, worst %7.1f ms; GUI thread held at most %.1f ms\n",
                    what, sorted[sorted.size() / 2], sorted.front(), sorted.back(), stall);
    }
};

// Times `act` until the engine that `engine` gives reports a position
// while `ready` holds, and the window swaps a frame after that.
class FrameClock
{
public:
    explicit FrameClock(QQuickWindow *window) : m_window(window)
    {
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            if (m_armed && m_seen && m_swappedAt < 0)
                m_swappedAt = m_clock.nsecsElapsed();
        }, Qt::DirectConnection);
        m_clock.start();
    }

    // False when no frame came within 20 seconds.
    bool measure(const std::function<MpvEngine *()> &engine, const std::function<bool()> &ready,
                 const std::function<void()> &act, Figures &figures)
    {
        m_seen = false;
        m_swappedAt = -1;
        QMetaObject::Connection watch;
        QPointer<MpvEngine> watched;
        StallMeter stalls;
        stalls.start();
        m_armed = true;
        const qint64 start = m_clock.nsecsElapsed();
        act();
        QElapsedTimer limit;
        limit.start();
        while (m_swappedAt < 0 && limit.elapsed() < 20000) {
            MpvEngine *current = engine();
            if (current && current != watched) {
                QObject::disconnect(watch);
                watched = current;
                watch = QObject::connect(current, &MpvEngine::positionChanged, current, [this, ready] {
                    if (ready())
                        m_seen = true;
                });
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        m_armed = false;
        QObject::disconnect(watch);
        const double stall = stalls.stopMs();
        if (m_swappedAt < 0)
            return false;
        figures.ms.push_back((m_swappedAt - start) / 1e6);
        figures.stalls.push_back(stall);
        return true;
    }

private:
    QQuickWindow *m_window;
    QElapsedTimer m_clock;
    bool m_armed = false;
    bool m_seen = false;
    std::atomic<qint64> m_swappedAt{-1};
};

} // namespace

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Player page benchmark"));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs (default 7)."),
                                        QStringLiteral("N"), QStringLiteral("7"));
    parser.addOption(runsOption);
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    const QString clip = fixtures::Media::clip1080p();
    if (clip.isEmpty())
        return 1;
    const QJsonObject file{{"id", "f1"}, {"duration", 20}, {"height", 1080}, {"width", 1920}, {"videoCodec", "h264"}};
    fixtures::SignedInSession fixture({.start = fixtures::SessionStart::Attached, .instance = true});
    fixtures::FakeServer &server = fixture.server();
    server.serveFile(QStringLiteral("/stream/film.mp4"), clip, "video/mp4");
    server.route("GET", "/api/items/m1/playback-info",
                 Reply::json(QJsonObject{{"title", "Film"}, {"resumeSeconds", 0}, {"files", QJsonArray{file}}}));
    server.route("POST", "/api/progress", Reply::empty());
    server.route("DELETE", "/api/playback/sessions/*", Reply::empty());
    server.route("GET", "/api/files/*/timeline", Reply::json(QJsonObject{}, 404));
    // A transcoded stream: the server cuts the film at the asked position,
    // so the stream begins at that offset (here the same file stands in).
    int sessions = 0;
    server.route("POST", "/api/playback/start", [&sessions](const RecordedRequest &request) {
        const double at = request.json()[QStringLiteral("startSeconds")].toDouble();
        return Reply::json(QJsonObject{{"method", "Transcode"},
                                       {"url", "/stream/film.mp4"},
                                       {"sessionId", QStringLiteral("s%1").arg(++sessions)},
                                       {"offsetSeconds", at},
                                       {"durationSeconds", 20},
                                       {"fileId", "f1"}});
    });
    fixture.session().player()->setPlayerFullscreen(false);
    MpvSettings settings;
    settings.audioOutput = QStringLiteral("null");
    VideoEngine::factory = [settings] { return std::make_unique<MpvEngine>(settings); };

    QQmlApplicationEngine engine;
    registerOrveloQml(&engine);
    Navigator::instance()->setEngine(&engine);
    engine.loadData(QByteArray(windowQml), QUrl(QStringLiteral("qrc:/bench/PlayerPageBench.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    auto *bareView = window->property("bare").value<QQuickItem *>();
    FrameClock frames(window);
    spin(1000);

    Figures bare, opening, seeking;
    const QString url = server.url(QStringLiteral("/stream/film.mp4")).toString();
    for (int run = 0; run < runs; ++run) {
        // The bare engine and its view on the same address.
        auto plain = std::make_unique<MpvEngine>(settings);
        bareView->setProperty("engine", QVariant::fromValue(plain.get()));
        MpvEngine *plainEngine = plain.get();
        if (!frames.measure([plainEngine] { return plainEngine; }, [] { return true; },
                            [&] { launch(plain->open(url, {})); }, bare)) {
            std::fprintf(stderr, "run %d: the bare engine showed no frame\n", run + 1);
            return 1;
        }
        bareView->setProperty("engine", QVariant::fromValue<MpvEngine *>(nullptr));
        plain->dispose();
        spin(300);

        // The player page: open, then a seek that starts a new stream.
        QObject opener;
        auto page = [] {
            QQuickItem *top = Navigator::instance()->top();
            return top ? top->property("screenState").value<PlayerScreenState *>() : nullptr;
        };
        auto pageEngine = [&page] { return page() ? page()->engine() : nullptr; };
        auto streaming = [&page] { return page() && page()->hasStream() && !page()->starting(); };
        if (!frames.measure(pageEngine, streaming,
                            [&] { launch(PlayerScreen::open(&opener, QStringLiteral("m1"))); }, opening)) {
            std::fprintf(stderr, "run %d: the player page showed no frame\n", run + 1);
            return 1;
        }
        spin(500);
        if (!frames.measure(pageEngine, streaming, [&] { launch(page()->transport()->seekTo(10)); }, seeking)) {
            std::fprintf(stderr, "run %d: the seek showed no frame\n", run + 1);
            return 1;
        }
        std::printf("run %d: bare %.1f ms, page %.1f ms, seek %.1f ms\n", run + 1, bare.ms.back(),
                    opening.ms.back(), seeking.ms.back());
        Navigator::instance()->pop();
        spin(500);
    }
    std::printf("1080p film from a local server, %d runs, time to the first frame:\n", runs);
    bare.print("bare engine and view, open");
    opening.print("PlayerScreen::open");
    seeking.print("Transcode seek (new stream start)");
    return 0;
}
