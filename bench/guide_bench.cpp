// Programme guide benchmark (a program, not a test): a guide of 500
// channels whose server answers a whole week of programmes (about 110,000
// broadcasts), from a server on its own thread. Reports the longest stall
// of the GUI thread while the answer is read, then moves the focus by Down
// at a remote's key-repeat rate from the first row to the last and back
// by Up, twice, with the intervals between frames that reached the
// screen; the same run over a list of plain rectangles is the reference.
// Peak memory is read after each pass: the second must not raise it. Run
// it with a display (xvfb-run -a) so Qt Quick draws with OpenGL.
//
//   orvelo-guide-bench [--channels N] [--days D] [--interval MS]
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/session/session.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The guide answer: `days` days of broadcasts from a day before now, 20 to
// 90 minutes long, with a description.
QByteArray guideAnswer(int channels, int days)
{
    const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-1);
    const int lengths[] = {30, 45, 60, 20, 90, 60, 30, 50};
    QJsonArray rows;
    for (int c = 0; c < channels; ++c) {
        QJsonArray programmes;
        QDateTime start = first.addSecs(-(c % 7) * 300);
        const QDateTime end = first.addDays(days);
        for (int i = 0; start < end; ++i) {
            const QDateTime stop = start.addSecs(lengths[(c + i) % 8] * 60);
            programmes.append(QJsonObject{
                {"title", QStringLiteral("Programme %1 of channel %2").arg(i).arg(c)},
                {"start", start.toString(Qt::ISODate)},
                {"end", stop.toString(Qt::ISODate)},
                {"category", "Documentary"},
                {"description", "A description of a few sentences, as a real guide gives for most of its "
                                "broadcasts, long enough to weigh what a real one weighs."},
                {"series", i % 5 == 0}});
            start = stop;
        }
        rows.append(QJsonObject{{"channel", QJsonObject{{"id", QString::number(c + 1)},
                                                        {"name", QStringLiteral("Channel %1").arg(c + 1)},
                                                        {"number", c + 1}}},
                                {"programmes", programmes}});
    }
    const QByteArray body = QJsonDocument(QJsonObject{{"channels", rows}}).toJson(QJsonDocument::Compact);
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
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

QString report(std::vector<double> gaps)
{
    if (gaps.empty())
        return QStringLiteral("no frames");
    std::sort(gaps.begin(), gaps.end());
    const auto at = [&gaps](double q) { return gaps[std::min(gaps.size() - 1, size_t(q * double(gaps.size())))]; };
    const auto slow = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 33.4; });
    return QStringLiteral("%1 frames, median %2 ms, 95%% %3 ms, 99%% %4 ms, worst %5 ms, %6 over 33 ms")
        .arg(gaps.size() + 1)
        .arg(at(0.5), 0, 'f', 1)
        .arg(at(0.95), 0, 'f', 1)
        .arg(at(0.99), 0, 'f', 1)
        .arg(gaps.back(), 0, 'f', 1)
        .arg(slow);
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

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Programme guide benchmark"));
    parser.addHelpOption();
    const QCommandLineOption channelsOption(QStringLiteral("channels"), QStringLiteral("Channels (500)."),
                                            QStringLiteral("N"), QStringLiteral("500"));
    const QCommandLineOption daysOption(QStringLiteral("days"), QStringLiteral("Days of programmes (7)."),
                                        QStringLiteral("D"), QStringLiteral("7"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"), QStringLiteral("Key interval (33 ms)."),
                                            QStringLiteral("MS"), QStringLiteral("33"));
    parser.addOption(channelsOption);
    parser.addOption(daysOption);
    parser.addOption(intervalOption);
    parser.process(app);
    const int channels = std::max(1, parser.value(channelsOption).toInt());
    const int days = std::max(1, parser.value(daysOption).toInt());
    const int interval = std::max(1, parser.value(intervalOption).toInt());

    loadBundledFonts();
    const QByteArray answer = guideAnswer(channels, days);
    std::printf("guide answer: %d channels, %d days, %.1f MB\n", channels, days, answer.size() / 1e6);
    PictureServer server([&answer](const QByteArray &) -> const QByteArray & { return answer; });
    const quint16 port = server.start();

    fixtures::SignedInSession fixture({.start = fixtures::SessionStart::Attached, .instance = true});
    fixture.session().attach(Api::create(QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("tok")));
    const double before = peakMemoryMiB();

    QQmlApplicationEngine engine;
    registerOrveloQml(&engine);
    Navigator::instance()->setEngine(&engine);
    engine.loadData(QByteArray(windowQml), QUrl(QStringLiteral("qrc:/bench/GuideBench.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    window->setProperty("rows", channels);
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
    }, 60000);
    const double stallMs = stall.stopMs();
    if (!loaded) {
        std::fprintf(stderr, "the guide never loaded\n");
        return 1;
    }
    std::printf("answer read and shown after %lld ms; longest stall %.1f ms; memory %.0f MiB before, %.0f MiB "
                "after\n",
                loading.elapsed(), stallMs, before, peakMemoryMiB());
    spin(500);

    const auto pass = [&](const char *name) {
        frames.start();
        for (int i = 1; i < channels; ++i) {
            pressKey(window, Qt::Key_Down);
            spin(interval);
        }
        for (int i = 1; i < channels; ++i) {
            pressKey(window, Qt::Key_Up);
            spin(interval);
        }
        spin(300);
        std::printf("%s: %s; peak memory %.0f MiB\n", name, qPrintable(report(gapsMs(frames.stop()))), peakMemoryMiB());
    };
    pass("guide, pass 1");
    pass("guide, pass 2");

    window->setProperty("reference", true);
    spin(500);
    pass("plain rectangles");
    return 0;
}
