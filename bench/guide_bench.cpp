// Programme guide benchmark (a program, not a test). Two cases, each in a
// process of its own, with the guide's server in a further process, so
// that the figures are the client's alone:
//
//   - plain: 500 channels whose server answers a whole week of programmes
//     (about 110,000 broadcasts, 20 to 90 minutes long, with descriptions);
//   - crowded: the same with a first row of 20,000 programmes in the
//     guide's eight hours (1.44 seconds each, titles and times only).
//
// Each case reports the longest stall of the GUI thread while the answer is
// read and shown, then moves the focus at a remote's key-repeat rate: along
// the first row by Right and back by Left, then down all rows by Down and
// back by Up, twice. For each pass: the intervals between frames that
// reached the screen (a first row that ends sooner stops the focus, and
// nothing is drawn until it turns back) and the GUI thread's time handling
// each key press as it is sent (a tile made for the press counts in it;
// tiles made during the scroll that follows count in the frames). Then the same walk down a list
// of plain rectangles, the reference for the machine. Last, how much the
// client's peak resident memory grew from before the guide was made.
// Without --case the program runs both cases and compares them.
//
// Run it with a display so Qt Quick draws with OpenGL:
//
//   xvfb-run -a -s "-screen 0 1440x900x24 +extension GLX" build/orvelo-guide-bench
//
//   orvelo-guide-bench [--case plain|crowded] [--interval MS]
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/session/session.h"
#include "livetv/guide/guide_grid.h"
#include "main/app_main.h"
#include "main/fonts.h"
#include "picture_server.h"
#include "signed_in_session.h"
#include "stall_meter.h"
#include "window_driver.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Case
{
    int channels = 500;
    int days = 7;
    int crowded = 0; // programmes in the first row's window
};

Case caseNamed(const QString &name)
{
    if (name == QLatin1String("crowded"))
        return {500, 7, 20000};
    return {};
}

const QStringList cases{QStringLiteral("plain"), QStringLiteral("crowded")};

QByteArray isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toLatin1();
}

// The guide answer, written out directly (building a JSON document of a
// week would weigh more than the answer): broadcasts from a day before now
// for `days` days, 20 to 90 minutes long, with a description; with
// `crowded`, a first row of that many equal broadcasts, titles and times
// only, over the eight hours from the guide's window start.
QByteArray guideAnswer(const Case &c)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime first = now.addDays(-1);
    const int lengths[] = {30, 45, 60, 20, 90, 60, 30, 50};
    QByteArray body = "{\"channels\":[";
    const auto programme = [&body](int i, const QByteArray &channel, const QDateTime &start, const QDateTime &end,
                                   bool full) {
        if (i > 0)
            body += ',';
        body += "{\"title\":\"Programme " + QByteArray::number(i) + " of channel " + channel + "\",\"start\":\""
            + isoTime(start) + "\",\"end\":\"" + isoTime(end) + '"';
        if (full)
            body += ",\"category\":\"Documentary\",\"description\":\"A description of a few sentences, as a real "
                    "guide gives for most of its broadcasts, long enough to weigh what a real one weighs.\",\"series\":"
                + QByteArray(i % 5 == 0 ? "true" : "false");
        body += '}';
    };
    const auto channel = [&body](int number) {
        const QByteArray n = QByteArray::number(number);
        body += "{\"channel\":{\"id\":\"" + n + "\",\"name\":\"Channel " + n + "\",\"number\":" + n
            + "},\"programmes\":[";
    };
    int number = 0;
    if (c.crowded > 0) {
        channel(++number);
        const QDateTime from = GuideGrid::windowStart(now.toLocalTime());
        const qint64 step = qint64(GuideGrid::windowMinutes) * 60'000 / c.crowded;
        for (int i = 0; i < c.crowded; ++i)
            programme(i, "1", from.addMSecs(i * step), from.addMSecs((i + 1) * step), false);
        body += "]}";
    }
    for (int row = 0; row < c.channels; ++row) {
        if (number > 0)
            body += ',';
        channel(++number);
        QDateTime start = first.addSecs(-(row % 7) * 300);
        const QDateTime end = first.addDays(c.days);
        for (int i = 0; start < end; ++i) {
            const QDateTime stop = start.addSecs(lengths[(row + i) % 8] * 60);
            programme(i, QByteArray::number(number), start, stop, true);
            start = stop;
        }
        body += "]}";
    }
    body += "]}";
    return body;
}

// The peak resident memory of this process, in MiB.
double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

struct Pass
{
    Figures frames;
    Figures handling;
};

QString report(Pass pass)
{
    if (pass.frames.ms.empty())
        return QStringLiteral("no frames");
    Figures &f = pass.frames;
    Figures &h = pass.handling;
    return QStringLiteral("%1 frames, interval median %2 ms, p95 %3, worst %4, %5 over 33 ms; key handling (GUI "
                          "thread) median %6 ms, p95 %7, worst %8")
        .arg(f.ms.size() + 1)
        .arg(f.at(0.5), 0, 'f', 1)
        .arg(f.at(0.95), 0, 'f', 1)
        .arg(f.max(), 0, 'f', 1)
        .arg(f.above(33.4))
        .arg(h.at(0.5), 0, 'f', 2)
        .arg(h.at(0.95), 0, 'f', 2)
        .arg(h.max(), 0, 'f', 2);
}

const char *windowQml = R"QML(
import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

Window {
    id: window
    width: 1440
    height: 900
    visible: true
    color: Ov.ink
    property bool reference: false
    property int rows: 500
    readonly property var guide: loader.item && !window.reference ? loader.item.guideState : null

    Item {
        id: page
        anchors.fill: parent
        Component.onCompleted: Kit.FocusNavigator.install(page)
        Loader {
            id: loader
            anchors.fill: parent
            anchors.margins: 16
            sourceComponent: window.reference ? plain : guideView
        }
    }
    Component {
        id: guideView
        GuideView {}
    }
    // The reference: plain rectangles in a list of the same extent.
    Component {
        id: plain
        ListView {
            model: window.rows
            clip: true
            delegate: Rectangle {
                required property int index
                width: ListView.view.width
                height: 64
                color: activeFocus ? Ov.raised : Ov.surface
                border.color: Ov.line
                activeFocusOnTab: true
                Component.onCompleted: if (index === 0) forceActiveFocus()
            }
        }
    }
}
)QML";

// Serves the guide answer of a case until killed; prints the port.
int serve(const Case &c)
{
    const QByteArray body = guideAnswer(c);
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    PictureServer server([&answer](const QByteArray &) -> const QByteArray & { return answer; });
    std::printf("port %d %.1f\n", server.start(), body.size() / 1e6);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int runCase(const QString &name, int interval)
{
    const Case c = caseNamed(name);
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), QStringLiteral("--case"), name});
    while (!server.canReadLine()) {
        if (!server.waitForReadyRead(120000)) {
            std::fprintf(stderr, "the guide server did not start\n");
            return 1;
        }
    }
    const QList<QByteArray> started = server.readLine().trimmed().split(' ');
    const int port = started.value(1).toInt();
    std::printf("== %s: %d channels, %d days%s; answer %s MB\n", qPrintable(name), c.channels, c.days,
                c.crowded ? qPrintable(QStringLiteral(", a first row of %1 programmes").arg(c.crowded)) : "",
                started.value(2).constData());

    loadBundledFonts();
    fixtures::SignedInSession fixture({.start = fixtures::SessionStart::Attached, .instance = true});
    fixture.session().attach(Api::create(QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("tok")));
    QQmlApplicationEngine engine;
    registerOrveloQml(&engine);
    Navigator::instance()->setEngine(&engine);
    const double before = peakMemoryMiB();
    engine.loadData(QByteArray(windowQml), QUrl(QStringLiteral("qrc:/bench/GuideBench.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    const int rows = c.channels + (c.crowded ? 1 : 0);
    window->setProperty("rows", rows);
    FrameClock frames(window);

    // Loading: the longest stall of the GUI thread until the grid shows.
    StallMeter stall;
    stall.start();
    QElapsedTimer loading;
    loading.start();
    QObject *guide = nullptr;
    const bool loaded = waitFor([&] {
        guide = window->property("guide").value<QObject *>();
        return guide && guide->property("loaded").toBool();
    }, 120000);
    spin(300); // the first frames of the grid
    const double stallMs = stall.stopMs();
    if (!loaded) {
        std::fprintf(stderr, "the guide never loaded\n");
        return 1;
    }
    std::printf("answer read and shown after %lld ms; longest stall %.1f ms\n", loading.elapsed(), stallMs);
    spin(500);

    Figures allKeys;
    const auto walk = [&](const char *label, std::initializer_list<std::pair<int, int>> moves, bool counted = true) {
        Pass pass;
        frames.start();
        for (const auto &[key, count] : moves) {
            for (int i = 0; i < count; ++i) {
                const qint64 pressed = frames.now();
                pressKey(window, key);
                pass.handling.ms.push_back((frames.now() - pressed) / 1e6);
                spin(interval);
            }
        }
        spin(300);
        pass.frames.ms = gapsMs(frames.stop());
        if (counted)
            allKeys.ms.insert(allKeys.ms.end(), pass.handling.ms.begin(), pass.handling.ms.end());
        std::printf("%s: %s\n", label, qPrintable(report(pass)));
    };
    walk("first row, Right 200 and Left 200", {{Qt::Key_Right, 200}, {Qt::Key_Left, 200}});
    walk("all rows down and up, pass 1", {{Qt::Key_Down, rows - 1}, {Qt::Key_Up, rows - 1}});
    walk("all rows down and up, pass 2", {{Qt::Key_Down, rows - 1}, {Qt::Key_Up, rows - 1}});
    const double grown = peakMemoryMiB() - before;

    window->setProperty("reference", true);
    spin(500);
    walk("plain rectangles, down and up", {{Qt::Key_Down, rows - 1}, {Qt::Key_Up, rows - 1}}, false);
    std::printf("peak memory grew %.0f MiB (%.0f MiB before the guide)\n", grown, before);
    std::printf("summary %s %.1f %.2f %.2f %.2f %.1f\n", qPrintable(name), grown, allKeys.at(0.5), allKeys.at(0.95),
                allKeys.max(), stallMs);
    server.kill();
    server.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Programme guide benchmark"));
    parser.addHelpOption();
    const QCommandLineOption caseOption(QStringLiteral("case"), QStringLiteral("plain or crowded (both)."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"), QStringLiteral("Key interval (33 ms)."),
                                            QStringLiteral("MS"), QStringLiteral("33"));
    const QCommandLineOption serveOption(QStringLiteral("serve"), QStringLiteral("Serve a case's answer."));
    parser.addOption(caseOption);
    parser.addOption(intervalOption);
    parser.addOption(serveOption);
    parser.process(app);
    const int interval = std::max(1, parser.value(intervalOption).toInt());
    if (parser.isSet(serveOption))
        return serve(caseNamed(parser.value(caseOption)));
    if (parser.isSet(caseOption))
        return runCase(parser.value(caseOption), interval);

    // Every case in a process of its own; then the comparison.
    QMap<QString, QList<QByteArray>> summaries;
    for (const QString &name : cases) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--case"), name, QStringLiteral("--interval"), QString::number(interval)});
        run.waitForFinished(-1);
        for (const QByteArray &line : run.readAllStandardOutput().split('\n')) {
            if (line.startsWith("summary "))
                summaries.insert(name, line.split(' ').mid(2));
            else if (!line.isEmpty())
                std::printf("%s\n", line.constData());
        }
        std::fflush(stdout);
    }
    const auto value = [&summaries](const QString &name, int i) { return summaries.value(name).value(i).toDouble(); };
    std::printf("== comparison with plain (memory growth, key handling median / p95 / worst, load stall)\n");
    for (const QString &name : cases) {
        if (!summaries.contains(name)) {
            std::printf("%s: did not finish\n", qPrintable(name));
            continue;
        }
        std::printf("%-8s memory %+.0f MiB (%+.0f vs plain); keys %.2f / %.2f / %.2f ms; load stall %.0f ms\n",
                    qPrintable(name), value(name, 0), value(name, 0) - value(QStringLiteral("plain"), 0),
                    value(name, 1), value(name, 2), value(name, 3), value(name, 4));
    }
    return 0;
}
