// Music benchmark (a program, not a test): the gap between two tracks of
// the music player's queue, as a listener hears it. The player plays a
// queue of generated 25-second tones on a real audio engine (libmpv with
// the null audio output) from a server in a process of its own (this
// program started again with --serve), which streams them with Range and
// takes the play reports. Each track is moved to a second before its end
// once it plays; the program times each end of a track (the engine's
// end-of-file report) to the next track's first position report and
// prints the median and the worst gap, and how many play reports reached
// the server.
//
//   build/orvelo-music-bench [--tracks N]   (default 12)
#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/session/music_player.h"
#include "fake_server.h"
#include "media.h"
#include "playback/engine/audio_opener.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "reply.h"
#include "window_driver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

using namespace std::chrono;
using fixtures::Reply;

namespace {

constexpr int toneSeconds = 25;

QString streamPath(int i)
{
    return QStringLiteral("/api/music/tracks/t%1/stream").arg(i + 1);
}

// The server: the tones and the play reports; every report is told on
// standard output.
int serve(int tracks)
{
    const QString tone = fixtures::Media::tone(toneSeconds);
    if (tone.isEmpty())
        return 1;
    fixtures::FakeServer server;
    if (!server.listen())
        return 1;
    for (int i = 0; i < tracks; ++i)
        server.serveFile(streamPath(i), tone, "audio/wav");
    server.route("POST", "/api/music/tracks/*/played", [](const fixtures::RecordedRequest &) {
        std::printf("report\n");
        std::fflush(stdout);
        return Reply::empty();
    });
    std::printf("listening on %s\n", qPrintable(server.baseUrl().toString()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption tracksOption(QStringLiteral("tracks"), QStringLiteral("Tracks in the queue."),
                                          QStringLiteral("n"), QStringLiteral("12"));
    const QCommandLineOption serveOption(QStringLiteral("serve"), QStringLiteral("Be the server."));
    parser.addOptions({tracksOption, serveOption});
    parser.process(app);
    const int tracks = std::max(2, parser.value(tracksOption).toInt());
    if (parser.isSet(serveOption))
        return serve(tracks);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--serve"), QStringLiteral("--tracks"), QString::number(tracks)});
    QString baseUrl;
    int reports = 0;
    const auto readServer = [&] {
        while (server.canReadLine()) {
            const QByteArray line = server.readLine().trimmed();
            if (line.startsWith("listening on "))
                baseUrl = QString::fromUtf8(line.mid(13));
            else if (line == "report")
                ++reports;
        }
    };
    if (!waitFor([&] {
            readServer();
            return !baseUrl.isEmpty() || server.state() == QProcess::NotRunning;
        }, 60000) || baseUrl.isEmpty()) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    QObject::connect(&server, &QProcess::readyReadStandardOutput, &app, readServer);

    // The client: the player as the application makes it, on an engine
    // without a sound device.
    std::setlocale(LC_NUMERIC, "C");
    MpvSettings settings = AudioOpener::audioOnly();
    settings.audioOutput = QStringLiteral("null");
    AudioOpener::factory = [settings] { return std::make_unique<MpvEngine>(settings); };
    const std::shared_ptr<Api> api = Api::create(baseUrl, QStringLiteral("tok"));
    MusicPlayer player([api] { return api; }, [] { return QStringLiteral("bench"); });
    AudioOpener *engine = nullptr;
    player.setOpener([&engine] {
        auto made = std::make_unique<AudioOpener>();
        engine = made.get();
        return made;
    });

    QList<Track> queue;
    for (int i = 0; i < tracks; ++i) {
        Track track;
        track.id = QStringLiteral("t%1").arg(i + 1);
        track.duration = toneSeconds;
        queue.append(track);
    }

    QElapsedTimer clock;
    clock.start();
    std::vector<double> gaps; // milliseconds
    std::optional<qint64> endedAt;
    int movedIndex = -1;
    bool done = false;
    const auto watch = [&] {
        QObject::connect(engine, &AudioEngine::completedChanged, &app, [&](bool completed) {
            if (completed && !endedAt)
                endedAt = clock.nsecsElapsed();
            if (completed && player.index() == tracks - 1)
                done = true;
        });
        QObject::connect(engine, &AudioEngine::positionChanged, &app, [&](milliseconds position) {
            if (endedAt && position < 1s) {
                gaps.push_back(double(clock.nsecsElapsed() - *endedAt) / 1e6);
                endedAt.reset();
            }
            // Near the end of each track once it plays.
            if (position < 1s && player.index() != movedIndex) {
                movedIndex = player.index();
                QTimer::singleShot(0, &app, [&] {
                    launch(engine->seek(milliseconds((toneSeconds - 1) * 1000)));
                });
            }
        });
    };
    QTimer::singleShot(0, &app, [&] {
        launch([](MusicPlayer *p, QList<Track> q) -> QCoro::Task<void> { co_await p->playAll(std::move(q)); }(&player, queue));
    });
    if (!waitFor([&] { return engine != nullptr; }, 30000)) {
        std::fprintf(stderr, "the player made no engine\n");
        return 1;
    }
    watch();
    if (!waitFor([&] { return done; }, 60000 + tracks * 10000)) {
        std::fprintf(stderr, "the queue did not play to its end (%zu gaps)\n", gaps.size());
        return 1;
    }
    waitFor([&] { return reports >= 2 * tracks; }, 3000);

    const double worst = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    std::printf("tracks %d, gaps %zu\n", tracks, gaps.size());
    std::printf("gap between tracks: median %.1f ms, worst %.1f ms\n", median(gaps), worst);
    std::printf("gaps (ms):");
    for (double gap : gaps)
        std::printf(" %.1f", gap);
    std::printf("\nplay reports received: %d (of %d)\n", reports, 2 * tracks);
    server.kill();
    server.waitForFinished(3000);
    return 0;
}
