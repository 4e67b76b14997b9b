// Player benchmark (a program, not a test): the CPU that the player
// engine and its view take to play a video in a 1920x1080 window, against
// the mpv command line playing the same file in a window of the same size
// on the same display. It runs both sides itself, in turn, and prints the
// user and system CPU and the wall time of each and their ratio. Run it
// under an X server with OpenGL:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" build/orvelo-player-bench
//
// Options: FILE plays that file (default: the 20 s 1080p test clip, made
// once); --runs N pairs (default 3); --seconds N stops each side after N
// seconds of media; --ao NAME picks the audio output (default "null", as
// no sound device is assumed); --clip makes the test clip and prints its
// path. --play FILE is one run of the engine's side alone; it exits with
// 1 when the file cannot be played.
//
// Both sides draw every frame (libmpv's "framedrop" is "no"), so that they
// do the same work: on a slow machine the mpv program otherwise drops
// about half the frames of the 1080p clip and the engine none, and the CPU
// figures compare different work. --drop keeps the default dropping on
// both sides. The engine's side writes how many frames it dropped (none
// without --drop).
#include "core/nav/launch.h"
#include "main/app_main.h"
#include "media.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/video_view.h"
#include "window_driver.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// Opens the file; a failure ends the program with 1.
QCoro::Task<void> openOrQuit(QPointer<MpvEngine> engine, QString url)
{
    try {
        co_await engine->open(url, {});
    } catch (...) {
        QCoreApplication::exit(1);
    }
}

// Writes how many frames the engine dropped (to standard error) and ends
// the program.
QCoro::Task<void> reportDropsAndQuit(QPointer<MpvEngine> engine)
{
    static bool ending = false;
    if (ending)
        co_return;
    ending = true;
    QStringList names{QStringLiteral("frame-drop-count")};
    try {
        const QMap<QString, QString> values = co_await engine->readProperties(names);
        std::fprintf(stderr, "engine: %s frames dropped\n", qPrintable(values.value(names[0], QStringLiteral("?"))));
    } catch (...) {
        std::fprintf(stderr, "engine: dropped frames unknown\n");
    }
    QCoreApplication::quit();
}

// One run of the engine's side: the engine and its view in a window.
int play(QGuiApplication &app, const QString &file, MpvSettings settings, double limit)
{
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "no such file: %s\n", qPrintable(file));
        return 1;
    }
    MpvEngine engine(settings);
    QQuickView window;
    registerOrveloQml(window.engine());
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    const QUrl qml(QStringLiteral("qrc:/bench/Bench.qml"));
    auto *component = new QQmlComponent(window.engine(), &window);
    component->setData(QByteArrayLiteral("import Orvelo\nVideoView {}\n"), qml);
    QObject *root = component->createWithInitialProperties(
        {{QStringLiteral("engine"), QVariant::fromValue(&engine)}});
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component->errorString()));
        return 1;
    }
    window.setContent(qml, component, root);
    window.setGeometry(0, 0, 1920, 1080);
    window.show();

    // Any error the engine reports (a file it cannot open among them) ends
    // the run at once.
    QObject::connect(&engine, &MpvEngine::error, &app, [](const QString &text) {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
        QCoreApplication::exit(1);
    });
    QObject::connect(&engine, &MpvEngine::completedChanged, &app, [&engine] {
        if (engine.completed())
            launch(reportDropsAndQuit(&engine));
    });
    if (limit > 0) {
        QObject::connect(&engine, &MpvEngine::positionChanged, &app, [&engine, limit] {
            if (engine.positionSeconds() >= limit)
                launch(reportDropsAndQuit(&engine));
        });
    }
    // A file that never starts playing ends the run too.
    QTimer::singleShot(std::chrono::seconds(20), &app, [&engine] {
        if (engine.positionSeconds() <= 0) {
            std::fprintf(stderr, "error: the file did not start playing\n");
            QCoreApplication::exit(1);
        }
    });
    // Nothing may keep the program from ending.
    QTimer::singleShot(std::chrono::minutes(5), &app, [] { QCoreApplication::exit(3); });

    const QString url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString();
    QTimer::singleShot(0, &app, [&engine, url] { launch(openOrQuit(&engine, url)); });
    return app.exec();
}

struct Usage
{
    double cpu = -1; // user + system, seconds
    double wall = 0;
    int code = -1;
};

// Runs a program to its end and reads the CPU it used.
Usage runChild(const QStringList &command)
{
    std::vector<QByteArray> words;
    for (const QString &word : command)
        words.push_back(word.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    timespec begin{};
    clock_gettime(CLOCK_MONOTONIC, &begin);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    Usage usage;
    if (pid < 0)
        return usage;
    int status = 0;
    rusage used{};
    if (::wait4(pid, &status, 0, &used) != pid)
        return usage;
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    usage.wall = double(end.tv_sec - begin.tv_sec) + double(end.tv_nsec - begin.tv_nsec) / 1e9;
    usage.cpu = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec)
                + double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    usage.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return usage;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.contains(QStringLiteral("--clip"))) {
        const QString clip = fixtures::Media::clip1080p();
        if (clip.isEmpty())
            return 1;
        std::printf("%s\n", qPrintable(clip));
        return 0;
    }
    MpvSettings settings;
    settings.audioOutput = QStringLiteral("null");
    double limit = 0;
    int runs = 3;
    bool playOnly = false;
    bool drop = false;
    QString file;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ao") && i + 1 < args.size())
            settings.audioOutput = args[++i];
        else if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            limit = args[++i].toDouble();
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--play"))
            playOnly = true;
        else if (args[i] == QLatin1String("--drop"))
            drop = true;
        else if (args[i].startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "usage: orvelo-player-bench [--runs N] [--seconds N] [--ao NAME] [--drop] [--play] [FILE]"
                                 " | --clip\n");
            return 2;
        } else
            file = args[i];
    }
    if (!drop)
        settings.extraOptions.append({QByteArrayLiteral("framedrop"), QByteArrayLiteral("no")});
    if (playOnly)
        return play(app, file, settings, limit);

    if (file.isEmpty())
        file = fixtures::Media::clip1080p();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        std::fprintf(stderr, "no such file: %s\n", qPrintable(file));
        return 1;
    }
    file = QFileInfo(file).absoluteFilePath();
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    QStringList own{QCoreApplication::applicationFilePath(), QStringLiteral("--play"), QStringLiteral("--ao"),
                    settings.audioOutput};
    if (drop)
        own << QStringLiteral("--drop");
    QStringList bare{mpv, QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
                     QStringLiteral("--gpu-context=x11egl"), QStringLiteral("--ao=") + settings.audioOutput,
                     QStringLiteral("--osc=no"), QStringLiteral("--geometry=1920x1080+0+0"),
                     QStringLiteral("--really-quiet"), QStringLiteral("--framedrop=") + (drop ? "vo" : "no")};
    if (limit > 0) {
        own << QStringLiteral("--seconds") << QString::number(limit);
        bare << QStringLiteral("--end=") + QString::number(limit);
    }
    own << file;
    bare << file;
    if (mpv.isEmpty())
        std::printf("no mpv program on this machine: the engine's side alone\n");
    std::printf("%s, %d runs of each side in turn\n", qPrintable(QFileInfo(file).fileName()), runs);
    std::vector<double> ownCpu, bareCpu, ownWall, bareWall, ratios;
    for (int i = 0; i < runs; ++i) {
        const Usage a = runChild(own);
        if (a.code != 0) {
            std::fprintf(stderr, "the engine's side failed (exit %d)\n", a.code);
            return 1;
        }
        ownCpu.push_back(a.cpu);
        ownWall.push_back(a.wall);
        std::printf("run %d: engine %.2f s CPU in %.2f s", i + 1, a.cpu, a.wall);
        if (!mpv.isEmpty()) {
            const Usage b = runChild(bare);
            if (b.code != 0) {
                std::fprintf(stderr, "\nmpv failed (exit %d)\n", b.code);
                return 1;
            }
            bareCpu.push_back(b.cpu);
            bareWall.push_back(b.wall);
            ratios.push_back(a.cpu / b.cpu);
            std::printf(", mpv %.2f s CPU in %.2f s, ratio %.2f", b.cpu, b.wall, ratios.back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("median CPU: engine %.2f s (wall %.2f s)", median(ownCpu), median(ownWall));
    if (!mpv.isEmpty())
        std::printf(", mpv %.2f s (wall %.2f s), ratio %.2f (pairs: median)", median(bareCpu), median(bareWall),
                    median(ratios));
    std::printf("\n");
    return 0;
}
