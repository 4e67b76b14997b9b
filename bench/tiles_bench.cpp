// Media row benchmark (a program, not a test): a row of 500 tiles whose
// posters come from a small server on 127.0.0.1 (a thread of its own, so
// the GUI thread's costs are the client's) through the image provider and
// a fresh artwork cache, scrolled by the focus: Right pressed at a
// remote's key-repeat rate from the first tile to the last (posters
// downloaded), then Left back to the first (posters from the cache).
// Reports the intervals between frames that reached the screen, the
// longest stall of the GUI thread and the time to the last tile. Run it
// with a display (xvfb-run -a) so Qt Quick draws with OpenGL.
//
//   orvelo-tiles-bench [--tiles N] [--interval MS] [--tile-width W] [--wide]
//                      [--screenshot FILE [--fanart] [--palette ID] [--shot-at I]]
//
// Defaults: 500 tiles, a key every 33 ms, tile width 160. --screenshot
// saves the window after the focus rested on tile I (default 12) and
// exits without timing; --fanart puts the row on a fan-art page frame.
#include "window_driver.h"
#include "picture_server.h"
#include "stall_meter.h"
#include "core/net/api.h"
#include "core/artwork/disk_image_cache.h"
#include "core/artwork/image_provider.h"
#include "core/records/media_card.h"
#include "core/nav/page_scope.h"
#include "core/style/palettes.h"
#include "main/app_main.h"
#include "main/fonts.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A picture with a gradient, noise and a number, so that every poster
// weighs like a real one and looks different.
QByteArray pictureJpeg(int index, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Seeding with the index makes the random sequence a function of the picture's number, so a
    // run draws from the same numbers as the one before.
    QRandomGenerator random(quint32(index) + 1);
    // 47 and 360 share no factor, so the hue repeats only after 360 pictures; index 8 gives 376 %
    // 360 = 16.
    const int hue = (index * 47) % 360;
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 160, 230));
    // The wrap keeps the hue below 360, the range fromHsv accepts: 329 for index 7 becomes 29, not
    // 389.
    gradient.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 200, 60));
    painter.fillRect(image.rect(), gradient);
    // Crossing lines in random colours give JPEG fine detail to encode; the gradient alone would
    // shrink to a very small file.
    for (int i = 0; i < 400; ++i) {
        painter.setPen(QColor::fromHsv(int(random.bounded(360)), 90, int(random.bounded(256))));
        painter.drawLine(int(random.bounded(size.width())), int(random.bounded(size.height())),
                         int(random.bounded(size.width())), int(random.bounded(size.height())));
    }
    QFont font;
    font.setPixelSize(size.height() / 5);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index));
    // Painting has to end before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The posters and stills the row asks for: the number in a request's path
// picks one of `pictures` made in advance.
class Pictures
{
public:
    // Draws and encodes both sets up front, so answering a request later is only a look-up and
    // costs no drawing while a pass is timed. `pictures` must be above 0, because pick() takes a
    // remainder by the size of the set.
    explicit Pictures(int pictures)
    {
        for (int i = 0; i < pictures; ++i) {
            m_posters << PictureServer::jpegAnswer(pictureJpeg(i, QSize(300, 450)));
            m_stills << PictureServer::jpegAnswer(pictureJpeg(i, QSize(640, 360)));
        }
    }

    // Returns a reference into the lists, so the answer is valid only as long as this object
    // lives. The lists don't change after the constructor, which lets the server's thread read
    // them without a lock.
    const QByteArray &pick(const QByteArray &head) const
    {
        const QByteArray line = head.left(head.indexOf("\r\n"));
        // Searches backwards from ".jpg", since the request line ends in "HTTP/1.1" and its slash
        // would otherwise be found first.
        const qsizetype slash = line.lastIndexOf('/', line.lastIndexOf(".jpg"));
        // For "GET /p/47.jpg HTTP/1.1" this cuts out "47". Text that is no number reads as 0 and
        // gets the first picture.
        const int n = line.mid(slash + 1, line.lastIndexOf(".jpg") - slash - 1).toInt();
        const auto &set = line.contains("/still/") || line.contains("/hero/") ? m_stills : m_posters;
        // Numbers past the end wrap around: with 40 pictures, 47 gets picture 7. Tiles 7 and 47
        // look alike but ask for different paths.
        return set[n % set.size()];
    }

private:
    QList<QByteArray> m_posters;
    QList<QByteArray> m_stills;
};


// Everything on a card follows from its index, so two runs with the same options show the same
// row.
QList<MediaCard> makeCards(int n, bool wide)
{
    QList<MediaCard> cards;
    cards.reserve(n);
    for (int i = 0; i < n; ++i) {
        MediaCard card = MediaCard::make(QStringLiteral("m%1").arg(i), wide ? QStringLiteral("Episode")
                                                                            : QStringLiteral("Movie"),
                                         QStringLiteral("Title number %1").arg(i));
        card.year = 1980 + i % 45;
        card.poster = QStringLiteral("/p/%1.jpg").arg(i);
        card.still = QStringLiteral("/p/%1.jpg").arg(i);
        if (wide) {
            card.showTitle = QStringLiteral("A Show");
            // Twenty episodes to a season, both counted from 1: card 45 is season 3, episode 6.
            card.season = 1 + i / 20;
            card.episode = 1 + i % 20;
        }
        // The three marks come at strides of 7, 11 and 13, so they mostly fall on different cards
        // but sometimes meet: card 38 has progress 0.8 and is watched too. Card 10 gets a progress
        // of 0, as 10 % 10 is 0.
        if (i % 7 == 3)
            card.progress = 0.1 * (i % 10);
        if (i % 11 == 5)
            card.watched = true;
        // Cards 8, 21, 34 and so on; the even ones get "newEpisode", the odd ones "newSeason".
        if (i % 13 == 8)
            card.upNext = i % 2 ? QStringLiteral("newSeason") : QStringLiteral("newEpisode");
        cards << card;
    }
    return cards;
}

// The window's properties are filled by main() through the engine's initial properties, so their
// names must match the keys there. Both frames load the same pageContent, and autofocusFirst
// provides the focus on the first tile that main() checks before it presses a key.
const char *rowQml = R"QML(
import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

Window {
    id: window
    width: 1600
    height: window.fanart ? 900 : 560
    visible: true
    color: page.Ov.ink
    property var cards: []
    property real tileWidth: 160
    property PageScope pageScope: null
    // The small pieces beside the row (screenshots only).
    property bool showPieces: false
    // The row on a fan-art page frame (screenshots only).
    property bool fanart: false
    property orveloPalette palette

    Item {
        id: page
        anchors.fill: parent
        Ov.palette: window.palette
        ApiScope.scope: window.pageScope
        Component.onCompleted: Kit.FocusNavigator.install(page)

        Loader {
            anchors.fill: parent
            sourceComponent: window.fanart ? framed : plain
        }
    }

    Component {
        id: plain
        Item { Loader { anchors.fill: parent; sourceComponent: pageContent } }
    }

    Component {
        id: framed
        Kit.FanartScaffold {
            fanart: "/b/7.jpg"
            Loader { anchors.fill: parent; sourceComponent: pageContent }
        }
    }

    Component {
        id: pageContent
        Flickable {
            contentHeight: column.height + 400
            contentY: window.fanart ? 120 : 0

            Column {
                id: column
                x: 40
                y: window.fanart ? 360 : 40
                width: page.width - 80
                spacing: 8

                Kit.MediaRow {
                    width: parent.width
                    title: "Benchmark row"
                    items: window.cards
                    tileWidth: window.tileWidth
                    autofocusFirst: true
                }

                Row {
                    visible: window.showPieces
                    spacing: 40
                    Kit.Section {
                        width: 420
                        title: "Small pieces"
                        Row {
                            height: 56
                            spacing: 12
                            leftPadding: 16
                            Kit.ProfileAvatar { name: "Anna"; avatar: 3; size: 36; anchors.verticalCenter: parent.verticalCenter }
                            Kit.ProfileAvatar { name: "\u{1F600} Smiley"; avatar: 13; size: 36; anchors.verticalCenter: parent.verticalCenter }
                            Kit.Label { text: "Kids"; color: Ov.bulb; anchors.verticalCenter: parent.verticalCenter }
                            Kit.Bulbs { count: 9; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                    Kit.OrveloLogo { height: 48; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }
}
)QML";

// The object name of the item with the focus, empty when no item has it. Tiles are named "tile0",
// "tile1" and so on, and main() reads the number back out of the name.
QString focusedName(QQuickWindow *window)
{
    QQuickItem *item = window->activeFocusItem();
    return item ? item->objectName() : QString();
}

struct PassResult
{
    // Milliseconds between one swap and the next, while the row moved.
    Figures frames;
    // Milliseconds from the start of the sync to the swap, one for each frame up to the last one
    // counted.
    Figures costs;
    double seconds = 0;
    // In milliseconds, unlike `seconds`.
    double stall = 0;
    int keys = 0;
    int lost = 0; // presses that moved no focus
    QString endedOn;
};

// Presses `key` `count` times, one every `interval` ms, then waits for the
// scroll to settle. Frames count from the first key to the first frame
// after the row's last move (the busy dots of the page keep drawing
// afterwards, at their own pace).
PassResult runPass(QQuickWindow *window, QQuickItem *list, FrameClock &frames, int key, int count, int interval)
{
    StallMeter stall;
    PassResult result;
    // When the row last moved (polled on the GUI thread).
    qint64 lastMove = 0;
    // Taken before the first key, so the position the row already has doesn't count as a move.
    qreal lastX = list->property("contentX").toReal();
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        const qreal x = list->property("contentX").toReal();
        if (x != lastX) {
            lastX = x;
            // Read from the same clock as the swap times, so the two can be compared below. The
            // poll notices a move up to about 2 ms late.
            lastMove = frames.now();
        }
    });
    // Also drops the times of an earlier pass.
    frames.start();
    stall.start();
    poll.start();
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // Checked before pressing, so the loop ends one interval after the last key, which gives
        // that key the same time as the others. With a count of 0 the first tick ends it.
        if (result.keys == count) {
            timer.stop();
            loop.quit();
            return;
        }
        // sendEvent returns only after the key was handled, so comparing the names before and
        // after shows whether this press moved the focus.
        const QString was = focusedName(window);
        pressKey(window, key);
        ++result.keys;
        if (focusedName(window) == was)
            ++result.lost;
    });
    timer.start();
    loop.exec();
    spin(500); // the last scroll ends
    poll.stop();
    // Stopped after the wait above, so a stall while the last scroll settles counts too.
    result.stall = stall.stopMs();
    const std::vector<qint64> times = frames.stop();
    qint64 first = -1;
    qint64 last = 0;
    // An interval counts when it begins no later than the last move. With swaps at 10, 26, 43 and
    // 60 ms and the last move at 30, the intervals 16 and 17 count, and the frame at 43 is the
    // last. If the row never moved, lastMove is 0 and nothing counts.
    for (size_t i = 1; i < times.size(); ++i) {
        if (times[i - 1] > lastMove)
            break; // the row rests
        result.frames.ms.push_back((times[i] - times[i - 1]) / 1e6);
        if (first < 0)
            first = times[i - 1];
        last = times[i];
    }
    // From the first counted frame to the last, 33 ms in the example above, not from the first
    // key.
    result.seconds = first < 0 ? 0 : (last - first) / 1e9;
    // stop() leaves the recorded costs in place, but the next start() clears them, so they are
    // fetched here. There is one more cost than there are intervals, as the first frame has a cost
    // too.
    result.costs.ms = frames.costs(last);
    result.endedOn = focusedName(window);
    return result;
}

// Takes the result by value because Figures::at() sorts its numbers in place; the caller's order
// stays as it was.
void report(const char *name, PassResult pass)
{
    Figures &f = pass.frames;
    Figures &c = pass.costs;
    // n intervals lie between n + 1 frames, hence the + 1. at() picks a measured value without
    // interpolating: of 10 intervals, p90 is the longest.
    std::printf("%s: %d keys (%d moved no focus), focus ends on %s; row moving for %.2f s: %zu frames, "
                "interval median %.2f ms, p90 %.2f, p99 %.2f, max %.2f; over 16.7 ms: %d, over 33.4 ms: %d; "
                "longest GUI stall %.2f ms\n",
                name, pass.keys, pass.lost, qPrintable(pass.endedOn), pass.seconds, f.ms.size() + 1, f.at(0.5),
                f.at(0.9), f.at(0.99), f.max(), f.above(16.7), f.above(33.4), pass.stall);
    // The cost ends at frameSwapped, so time spent blocked in the swap is part of it.
    std::printf("  frame cost (render thread: sync, render, swap): median %.2f ms, p90 %.2f, p99 %.2f, max %.2f\n",
                c.at(0.5), c.at(0.9), c.at(0.99), c.max());
}

} // namespace

// Sets up an empty cache, the server and the window, then waits for the focus on the first tile.
// From there it either takes the screenshot and exits, or runs the two timed passes, whose order
// matters: the way right fills the cache that the way back reads. Failures in the set-up return 1.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption tilesOption(QStringLiteral("tiles"), QStringLiteral("tiles in the row"), QStringLiteral("n"),
                                   QStringLiteral("500"));
    QCommandLineOption intervalOption(QStringLiteral("interval"), QStringLiteral("ms between key presses"),
                                      QStringLiteral("ms"), QStringLiteral("33"));
    QCommandLineOption widthOption(QStringLiteral("tile-width"), QStringLiteral("tile width"), QStringLiteral("w"),
                                   QStringLiteral("160"));
    QCommandLineOption wideOption(QStringLiteral("wide"), QStringLiteral("episode cards (wide tiles)"));
    QCommandLineOption shotOption(QStringLiteral("screenshot"), QStringLiteral("save the window and exit"),
                                  QStringLiteral("file"));
    QCommandLineOption fanartOption(QStringLiteral("fanart"), QStringLiteral("the row on a fan-art frame (screenshot)"));
    QCommandLineOption paletteOption(QStringLiteral("palette"), QStringLiteral("palette id of the theme file"),
                                     QStringLiteral("id"), QStringLiteral("orvelo"));
    QCommandLineOption shotAtOption(QStringLiteral("shot-at"), QStringLiteral("tile focused for the screenshot"),
                                    QStringLiteral("i"), QStringLiteral("12"));
    parser.addOptions({tilesOption, intervalOption, widthOption, wideOption, shotOption, fanartOption, paletteOption, shotAtOption});
    parser.process(app);
    // Text that is no number reads as 0 and is raised to 2, the shortest row in which the focus
    // can move.
    const int tiles = std::max(2, parser.value(tilesOption).toInt());
    const int interval = std::max(1, parser.value(intervalOption).toInt());

    loadBundledFonts();
    // A new folder for each run, removed at the end, so the first pass can't find posters from an
    // earlier run.
    QTemporaryDir cacheRoot;
    if (!cacheRoot.isValid())
        return 1;
    DiskImageCache::resetForTesting(cacheRoot.path());

    // Declared before the server, whose handler refers to it, and therefore destroyed after it.
    const Pictures pictures(40);
    // The return type is spelled out because a lambda would otherwise return a copy of the picture
    // for each request.
    PictureServer server([&pictures](const QByteArray &head) -> const QByteArray & { return pictures.pick(head); });
    const quint16 port = server.start();
    if (!port)
        return 1;
    const auto api = Api::create(QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("bench-token"));
    // Captures by value, since this static function can outlive the local variable.
    ImageProvider::currentApi = [api] { return api; };

    QQmlApplicationEngine engine;
    registerOrveloQml(&engine);
    // Owned by the application object, which was created before the engine and so is destroyed
    // after it; the scope outlives the QML that uses it.
    auto *scope = new PageScope(api, std::nullopt, &app);
    // Has to come before loadData, so the window's bindings see these values from the start. The
    // fan-art frame needs --screenshot as well, which keeps timed runs on the plain page.
    engine.setInitialProperties({
        {QStringLiteral("pageScope"), QVariant::fromValue(scope)},
        {QStringLiteral("cards"), toVariantList(makeCards(tiles, parser.isSet(wideOption)))},
        {QStringLiteral("tileWidth"), parser.value(widthOption).toDouble()},
        {QStringLiteral("showPieces"), parser.isSet(shotOption)},
        {QStringLiteral("fanart"), parser.isSet(shotOption) && parser.isSet(fanartOption)},
        {QStringLiteral("palette"), QVariant::fromValue(Palettes::load().byId(parser.value(paletteOption)))},
    });
    engine.loadData(QByteArray(rowQml), QUrl(QStringLiteral("qrc:/bench/TilesBench.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    FrameClock frames(window);

    // The first frame, the autofocus and the first posters.
    spin(1500);
    // The passes count their keys from tile 0, so a focus anywhere else would make the figures
    // meaningless.
    if (focusedName(window) != QLatin1String("tile0")) {
        std::fprintf(stderr, "the first tile has no focus (%s)\n", qPrintable(focusedName(window)));
        return 1;
    }

    if (parser.isSet(shotOption)) {
        // Held to the last tile; 0 or less presses no key and shows the first tile.
        const int at = std::min(tiles - 1, parser.value(shotAtOption).toInt());
        for (int i = 0; i < at; ++i) {
            pressKey(window, Qt::Key_Right);
            spin(interval);
        }
        spin(1500);
        const QImage shot = window->grabWindow();
        // The format follows from the file name's suffix; an unknown suffix or an unwritable path
        // ends with 1.
        if (!shot.save(parser.value(shotOption)))
            return 1;
        std::printf("saved %s (focus on %s)\n", qPrintable(parser.value(shotOption)),
                    qPrintable(focusedName(window)));
        return 0;
    }

    // The graphics API is printed as its enum number, which shows whether the run used OpenGL or a
    // software renderer.
    std::printf("row of %d %s tiles, width %s, a key every %d ms; graphics api %d\n", tiles,
                parser.isSet(wideOption) ? "wide" : "poster", qPrintable(parser.value(widthOption)), interval,
                int(window->rendererInterface()->graphicsApi()));
    auto *list = window->findChild<QQuickItem *>(QStringLiteral("rowList"));
    // Posters fetched during the start-up wait are already in this number, so the difference
    // covers the pass alone.
    const int before = server.requests();
    // One press fewer than there are tiles: 499 take the focus from tile 0 to tile 499.
    const PassResult right = runPass(window, list, frames, Qt::Key_Right, tiles - 1, interval);
    const int downloads = server.requests() - before;
    report("right, posters downloaded", right);
    // Blocks until the pool has no task left, so writes from the first pass don't run into the
    // timing of the second.
    DiskImageCache::pool()->waitForDone(); // the cache writes
    const int before2 = server.requests();
    // Starts from the tile the focus really reached: "tile499" without its first four letters
    // gives 499 presses. After lost presses the way back is shorter to match; with no focus it is
    // 0.
    const int back = focusedName(window).mid(4).toInt();
    const PassResult left = runPass(window, list, frames, Qt::Key_Left, back, interval);
    report("left, posters cached", left);
    std::printf("server requests: %d on the way right, %d on the way back\n", downloads,
                server.requests() - before2);
    return 0;
}
