// Start-up benchmark (a program, not a test): the time from process start
// to the first frame swapped, for the program (build/orvelo) with a fresh,
// empty configuration (no saved server) and for a minimal Qt Quick program
// of one window of the same size and one rectangle (this program started
// with --minimal). The two run in turn, 10 times each; the medians are
// reported with their ratio, and for each the resident memory and the
// shared libraries mapped at its first frame, and the resident memory 1.5 s
// later, when the program shows its first screen (the one that asks for a
// server). For the program alone, the time to that screen is reported too:
// the first frame swapped after text was first drawn.
//
// Two rounds: "warm", where the caches (XDG_CACHE_HOME: Mesa's and Qt's
// compiled shaders) are kept between runs as on a machine that has run
// both programs before (one untimed run of each fills them), and "cold",
// where every run also starts with empty caches, as the very first start
// after installing. The configuration is fresh in every run of both.
//
// Both programs tell their frames through Qt's own render-loop timing
// category, stamped with the monotonic clock, so neither carries any hook
// of this benchmark. Run it with a display and a session bus:
//
//   xvfb-run -a -s "-screen 0 1440x900x24 +extension GLX" dbus-run-session -- build/orvelo-start-bench
//
// Options: --runs N (10), --program PATH (the orvelo beside this program).
#include "window_driver.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The minimal program: one window, one rectangle.
int minimal(QGuiApplication &app)
{
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nRectangle { color: \"#101014\" }\n", QUrl(QStringLiteral("qrc:/Minimal.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root)
        return 1;
    view.setContent(QUrl(QStringLiteral("qrc:/Minimal.qml")), &component, root);
    view.setGeometry(10, 10, 1440, 900);
    view.show();
    return app.exec();
}

struct Run
{
    double ms = -1; // from the start to the first frame swapped
    double residentMb = 0;
    int libraries = 0;
    // From the start to the first frame swapped after the first text was
    // prepared (the first screen past the splash); -1 when none came.
    double screenMs = -1;
    // Resident memory 1.5 s after the first frame, the first screen shown.
    double settledMb = 0;
};

// The milliseconds of the monotonic clock as Qt's "%{time boot}" writes them.
uint bootMs()
{
    return uint(QDeadlineTimer::current().deadline());
}

const QRegularExpression &frameLine()
{
    static const QRegularExpression pattern(QStringLiteral("rendered.* render=(\\d+), swap=(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Resident memory and shared libraries of a running process.
void measure(qint64 pid, Run &run)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                run.residentMb = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (maps.open(QIODevice::ReadOnly)) {
        QSet<QByteArray> files;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const qsizetype slash = line.indexOf('/');
            if (slash >= 0 && line.contains(".so"))
                files.insert(line.mid(slash));
        }
        run.libraries = int(files.size());
    }
}

// Starts `program` with a fresh configuration and waits for its first frame.
// The caches are in `caches`, or fresh too when it is empty.
Run startOnce(const QString &program, const QStringList &arguments, const QString &caches)
{
    Run run;
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        const bool kept = !caches.isEmpty() && qstrcmp(name, "XDG_CACHE_HOME") == 0;
        const QString path = kept ? caches : home.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        environment.insert(QString::fromLatin1(name), path);
    }
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop.debug=true\nqt.scenegraph.time.glyph.debug=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time boot} %{category}: %{message}"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    const uint started = bootMs();
    process.start(program, arguments);
    QElapsedTimer limit;
    limit.start();
    QByteArray pending;
    // Qt's timing lines: "... frame rendered in 4ms, sync=0, render=1,
    // swap=3" for each frame (one that neither drew nor swapped was
    // skipped) and "distancefield: 15 glyphs prepared ..." when text is
    // first drawn.
    bool text = false;
    QElapsedTimer settled;
    while (limit.elapsed() < 20000 && process.state() != QProcess::NotRunning &&
           !(settled.isValid() && settled.elapsed() >= 1500)) {
        process.waitForReadyRead(50);
        pending += process.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            const double stamp = line.left(line.indexOf(' ')).toDouble(); // seconds.milliseconds
            const double at = double(uint(qint64(stamp * 1000 + 0.5)) - started);
            if (run.ms >= 0 && line.contains("glyphs prepared"))
                text = true;
            const QRegularExpressionMatch frame = frameLine().match(QString::fromUtf8(line));
            if (!frame.hasMatch() || frame.captured(1).toInt() + frame.captured(2).toInt() == 0)
                continue;
            if (run.ms < 0) {
                run.ms = at;
                measure(process.processId(), run);
                settled.start();
            } else if (text && run.screenMs < 0) {
                run.screenMs = at;
            }
        }
    }
    if (settled.isValid()) {
        Run later;
        measure(process.processId(), later);
        run.settledMb = later.residentMb;
    }
    process.kill();
    process.waitForFinished(5000);
    return run;
}

QString rendererName()
{
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface))
        return QStringLiteral("(no OpenGL)");
    return QString::fromLatin1(reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER)));
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Start-up benchmark"));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each (default 10)."),
                                       QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption programOption(QStringLiteral("program"), QStringLiteral("The program to start."),
                                           QStringLiteral("PATH"),
                                           QCoreApplication::applicationDirPath() + QStringLiteral("/orvelo"));
    const QCommandLineOption minimalOption(QStringLiteral("minimal"), QStringLiteral("Be the minimal program."));
    parser.addOptions({runsOption, programOption, minimalOption});
    parser.process(app);
    if (parser.isSet(minimalOption))
        return minimal(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const QString program = parser.value(programOption);

    std::printf("%d cores; renderer %s\n", QThread::idealThreadCount(), qPrintable(rendererName()));
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList minimalArguments{QStringLiteral("--minimal")};
    QTemporaryDir keptCaches;
    startOnce(program, {}, keptCaches.path());
    startOnce(self, minimalArguments, keptCaches.path());
    for (const bool warm : {true, false}) {
        const QString caches = warm ? keptCaches.path() : QString();
        const char *round = warm ? "warm" : "cold";
        std::vector<Run> own;
        std::vector<Run> bare;
        for (int i = 0; i < runs; ++i) {
            own.push_back(startOnce(program, {}, caches));
            bare.push_back(startOnce(self, minimalArguments, caches));
            std::printf("%s run %2d: orvelo %.0f ms (%.0f MB, %d libraries), minimal %.0f ms (%.0f MB, %d "
                        "libraries)\n",
                        round, i + 1, own.back().ms, own.back().residentMb, own.back().libraries, bare.back().ms,
                        bare.back().residentMb, bare.back().libraries);
            std::fflush(stdout);
            if (own.back().ms < 0 || bare.back().ms < 0) {
                std::fprintf(stderr, "no first frame was seen\n");
                return 1;
            }
        }
        const auto medianOf = [](const std::vector<Run> &list, auto field) {
            std::vector<double> values;
            for (const Run &r : list)
                values.push_back(double(r.*field));
            return median(values);
        };
        const double ownMs = medianOf(own, &Run::ms);
        const double bareMs = medianOf(bare, &Run::ms);
        std::printf("%s: start to first frame, median of %d: orvelo %.0f ms, minimal %.0f ms, ratio %.2f\n", round,
                    runs, ownMs, bareMs, bareMs > 0 ? ownMs / bareMs : 0.0);
        std::printf("%s: at the first frame, median: orvelo %.0f MB resident, %.0f libraries; minimal %.0f MB, %.0f "
                    "libraries\n",
                    round, medianOf(own, &Run::residentMb), medianOf(own, &Run::libraries),
                    medianOf(bare, &Run::residentMb), medianOf(bare, &Run::libraries));
        const double ownSettled = medianOf(own, &Run::settledMb);
        const double bareSettled = medianOf(bare, &Run::settledMb);
        std::printf("%s: 1.5 s after the first frame, median: orvelo %.0f MB resident, minimal %.0f MB, ratio %.2f; "
                    "orvelo's first screen past the splash at %.0f ms\n",
                    round, ownSettled, bareSettled, bareSettled > 0 ? ownSettled / bareSettled : 0.0,
                    medianOf(own, &Run::screenMs));
    }
    return 0;
}
