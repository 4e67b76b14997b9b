// The video view on real OpenGL (under Xvfb): libmpv's picture drawn into the
// Qt Quick item through the render API (straight into the window when the
// view covers it, copied into its place otherwise) under what stands above
// it, the display kept awake while it plays, and teardown of engine, view
// and window in any order.
#include "test_program.h"
#include "core/session/engine_link.h"
#include "engine/engine_context.h"
#include "fake_server.h"
#include "main/app_main.h"
#include "media.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/mpv/mpv_handle.h"
#include "playback/engine/video_view.h"
#include "task_wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::FakeServer;
using fixtures::Media;
using namespace std::chrono_literals;

namespace {

// Stands in for the engine layer: records what goes to the plug-ins.
class RecordingContext : public orvelo::EngineContext
{
public:
    QQuickView *view() override { return nullptr; }
    void send(const QString &channel, const QString &method, const QVariant &arguments,
              orvelo::ChannelReplyHandler reply) override
    {
        calls.append({channel, method, arguments.toMap()});
        reply(orvelo::ChannelReply{});
    }

    struct Call
    {
        QString channel;
        QString method;
        QVariantMap arguments;
    };
    QList<Call> calls;

    std::optional<bool> lastAwake() const
    {
        for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
            if (it->method == QLatin1String("KeepAwake"))
                return it->arguments.value(QStringLiteral("awake")).toBool();
        }
        return std::nullopt;
    }
};

MpvSettings quiet()
{
    MpvSettings settings;
    settings.audioOutput = QStringLiteral("null");
    return settings;
}

bool isBlack(const QColor &c)
{
    return c.red() < 16 && c.green() < 16 && c.blue() < 16;
}

bool isRed(const QColor &c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

bool isBlue(const QColor &c)
{
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

// A grab that holds nothing (the window could not draw) is neither black nor
// a picture.
bool allBlack(const QImage &image)
{
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            if (!isBlack(image.pixelColor(x, y)))
                return false;
        }
    }
    return true;
}

bool showsPicture(const QImage &image)
{
    return !image.isNull() && !allBlack(image);
}

// What the player was doing when a check of the test failed, so that a
// failure on a machine nobody watches explains itself: the engine's reports
// and the test's steps in order, what libmpv says of its video then, and the
// end of libmpv's log. Reads nothing while the test passes.
class Postmortem
{
public:
    Postmortem(const std::unique_ptr<MpvEngine> &engine, const std::unique_ptr<QQuickView> &window,
               const FakeServer &server, QString log)
        : m_engine(engine), m_window(window), m_server(server), m_log(std::move(log))
    {
        m_clock.start();
        MpvEngine *watched = engine.get();
        const auto report = [this](const char *what) { return [this, what] { note(QString::fromLatin1(what)); }; };
        QObject::connect(watched, &MpvEngine::renderHandleChanged, &m_context, report("render handle changed"));
        QObject::connect(watched, &MpvEngine::renderFreed, &m_context, report("render context freed"));
        QObject::connect(watched, &MpvEngine::videoOutputChanged, &m_context, report("video output made"));
        QObject::connect(watched, &MpvEngine::completedChanged, &m_context, [this, watched] {
            note(QStringLiteral("completed %1").arg(watched->completed()));
        });
        QObject::connect(watched, &MpvEngine::playingChanged, &m_context, [this, watched] {
            note(QStringLiteral("playing %1").arg(watched->playing()));
        });
    }
    Postmortem(const Postmortem &) = delete;
    Postmortem &operator=(const Postmortem &) = delete;

    ~Postmortem()
    {
        if (QTest::currentTestFailed())
            tell();
    }

    void note(const QString &what)
    {
        m_steps.append(QStringLiteral("%1 ms: %2").arg(m_clock.elapsed(), 6).arg(what));
    }

private:
    void tell()
    {
        qWarning().noquote() << "The test's steps and the engine's reports:\n " + m_steps.join(QStringLiteral("\n "));
        if (QQuickView *window = m_window.get()) {
            const QImage image = window->grabWindow();
            const QPoint middle(image.width() / 2, image.height() / 2);
            qWarning().noquote() << QStringLiteral("The window: exposed %1, grabbed %2 x %3, %4 in the middle")
                                        .arg(window->isExposed())
                                        .arg(image.width())
                                        .arg(image.height())
                                        .arg(image.isNull() ? QStringLiteral("nothing")
                                                            : image.pixelColor(middle).name());
        }
        if (MpvEngine *engine = m_engine.get()) {
            qWarning().noquote() << QStringLiteral("The engine: position %1 s, playing %2, completed %3, video output %4")
                                        .arg(engine->positionSeconds())
                                        .arg(engine->playing())
                                        .arg(engine->completed())
                                        .arg(engine->hasVideoOutput());
            if (!engine->disposed())
                tellPlayer(*engine);
        }
        // Whether the clip's requests were answered, and how far.
        const QStringList served = m_server.history().mid(m_serverFrom);
        qWarning().noquote() << "The server's part since the test began:\n " + served.join(QStringLiteral("\n "));
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "No libmpv log at" << m_log;
            return;
        }
        // The end of the log (the old view's going, the new one's coming),
        // without the renderer's debug lines: its shaders and format tables.
        QList<QByteArray> lines;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.contains("][d][libmpv_render]") && !line.contains("][t]["))
                lines.append(line);
        }
        const qsizetype tail = 120;
        qWarning().noquote() << QStringLiteral("The end of libmpv's log without its renderer's debug lines:");
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - tail); i < lines.size(); ++i)
            qWarning().noquote() << QString::fromUtf8(lines[i]);
    }

    static void tellPlayer(MpvEngine &engine)
    {
        const QStringList names{QStringLiteral("vid"),          QStringLiteral("current-vo"),
                                QStringLiteral("vo-configured"), QStringLiteral("pause"),
                                QStringLiteral("core-idle"),     QStringLiteral("eof-reached"),
                                QStringLiteral("time-pos"),      QStringLiteral("audio-display"),
                                QStringLiteral("video-params"),  QStringLiteral("track-list"),
                                QStringLiteral("demuxer-cache-state")};
        try {
            // Each of the engine's operations waits its turn: no answer
            // means one holds it still.
            const auto values = fixtures::wait(engine.readProperties(names), 10000);
            for (const QString &name : names)
                qWarning().noquote() << "libmpv" << name << "=" << values.value(name, QStringLiteral("(none)"));
        } catch (const std::exception &e) {
            qWarning() << "libmpv's state unread:" << e.what() << "(a turn of the engine still held?)";
        }
    }

    const std::unique_ptr<MpvEngine> &m_engine;
    const std::unique_ptr<QQuickView> &m_window;
    const FakeServer &m_server;
    const qsizetype m_serverFrom = m_server.history().size();
    QString m_log;
    QObject m_context; // the connections go with the report
    QElapsedTimer m_clock;
    QStringList m_steps;
};

} // namespace

class TestVideoView : public QObject
{
    Q_OBJECT

public:
    // As the engine layer does at start-up: the video view draws with OpenGL.
    static void initMain() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void blackBeforeTheFirstOpen();
    void drawsThePictureFittedAndLetterboxed();
    void drawsInItsPlaceInTheScene();
    void keepsTheDisplayAwakeWhilePlaying();
    void teardownInAnyOrder_data();
    void teardownInAnyOrder();

private:
    std::unique_ptr<QQuickView> makeWindow(MpvEngine *engine);
    static VideoView *videoView(QQuickView &window);
    void openHalves(MpvEngine &engine);

    // libmpv's logs of the players of a test, read when a check fails.
    QTemporaryDir m_logs;
    FakeServer m_server;
    QString m_halves;
    QString m_clip;
};

void TestVideoView::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server with OpenGL (scripts/test runs the suite under xvfb-run)");
    QVERIFY(QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL);
    m_halves = Media::halves();
    m_clip = Media::clip();
    QVERIFY(!m_halves.isEmpty());
    QVERIFY(!m_clip.isEmpty());
    QVERIFY(m_server.listen());
    m_server.serveFile(QStringLiteral("/media/halves.mp4"), m_halves, "video/mp4");
    m_server.serveFile(QStringLiteral("/media/clip.mp4"), m_clip, "video/mp4");
}

void TestVideoView::cleanup()
{
    setEngineContext(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(MpvHandle::windingDown(), 0, 20000);
}

std::unique_ptr<QQuickView> TestVideoView::makeWindow(MpvEngine *engine)
{
    auto window = std::make_unique<QQuickView>();
    registerOrveloQml(window->engine());
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    const QUrl url(QStringLiteral("qrc:/tests/VideoViewTest.qml"));
    auto *component = new QQmlComponent(window->engine(), window.get());
    component->setData(QByteArrayLiteral("import Orvelo\n"
                                         "VideoView { width: 400; height: 400 }\n"),
                       url);
    QObject *root = component->createWithInitialProperties(
        {{QStringLiteral("engine"), QVariant::fromValue(engine)}});
    if (!qobject_cast<VideoView *>(root)) {
        qWarning() << component->errors();
        return nullptr;
    }
    window->setContent(url, component, root);
    window->resize(400, 400);
    window->show();
    return window;
}

VideoView *TestVideoView::videoView(QQuickView &window)
{
    return qobject_cast<VideoView *>(window.rootObject());
}

void TestVideoView::openHalves(MpvEngine &engine)
{
    fixtures::wait(engine.open(m_server.url("/media/halves.mp4").toString(), {}));
}

void TestVideoView::blackBeforeTheFirstOpen()
{
    MpvEngine engine(quiet());
    auto window = makeWindow(&engine);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 20000));
    QCOMPARE(videoView(*window)->size(), QSizeF(400, 400));
    const QImage image = window->grabWindow();
    QCOMPARE(image.size(), QSize(400, 400) * window->devicePixelRatio());
    QVERIFY(allBlack(image));
}

void TestVideoView::drawsThePictureFittedAndLetterboxed()
{
    MpvEngine engine(quiet());
    auto window = makeWindow(&engine);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 20000));
    openHalves(engine);
    QVERIFY(engine.hasVideoOutput());
    QTRY_VERIFY_WITH_TIMEOUT(engine.positionSeconds() > 0.3, 20000);

    // The 16:9 picture fills the width of the square view, centred, with
    // black above and below; red on top, blue below, as in the file.
    QImage image;
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(image = window->grabWindow()), 20000);
    const qreal dpr = window->devicePixelRatio();
    auto at = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * dpr); };
    QVERIFY2(isRed(at(200, 150)), qPrintable(at(200, 150).name()));
    QVERIFY2(isBlue(at(200, 250)), qPrintable(at(200, 250).name()));
    QVERIFY2(isRed(at(5, 100)), qPrintable(at(5, 100).name()));
    QVERIFY2(isBlack(at(200, 40)), qPrintable(at(200, 40).name()));
    QVERIFY2(isBlack(at(200, 360)), qPrintable(at(200, 360).name()));
}

void TestVideoView::drawsInItsPlaceInTheScene()
{
    // A view inside a green page with a white square above it: the picture
    // stays inside the view and under the square, both while the view is
    // smaller than its window and once it covers the window.
    MpvEngine engine(quiet());
    QQuickView window;
    registerOrveloQml(window.engine());
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    const QUrl url(QStringLiteral("qrc:/tests/VideoViewPlaceTest.qml"));
    auto *component = new QQmlComponent(window.engine(), &window);
    component->setData(QByteArrayLiteral("import QtQuick\nimport Orvelo\n"
                                         "Rectangle {\n"
                                         "    color: \"#00ff00\"\n"
                                         "    VideoView { objectName: \"video\"; x: 100; y: 100; width: 200; height: 200 }\n"
                                         "    Rectangle { x: 180; y: 180; width: 40; height: 40; color: \"white\" }\n"
                                         "}\n"),
                       url);
    auto *root = qobject_cast<QQuickItem *>(component->create());
    QVERIFY2(root, qPrintable(component->errorString()));
    window.setContent(url, component, root);
    window.resize(400, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    auto *view = root->findChild<VideoView *>(QStringLiteral("video"));
    QVERIFY(view);
    view->setEngine(&engine);
    openHalves(engine);
    fixtures::wait(engine.setProperties({{QStringLiteral("loop-file"), QStringLiteral("inf")}}));
    QTRY_VERIFY_WITH_TIMEOUT(engine.positionSeconds() > 0.3, 20000);

    const auto isGreen = [](const QColor &c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; };
    const auto isWhite = [](const QColor &c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; };
    QImage image;
    const qreal dpr = window.devicePixelRatio();
    auto at = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * dpr); };

    // In a 200 x 200 view the 16:9 picture is 112.5 high, from y 143.75.
    QTRY_VERIFY_WITH_TIMEOUT(isRed((image = window.grabWindow()).pixelColor(QPoint(150, 160) * dpr)), 20000);
    QVERIFY2(isBlue(at(150, 240)), qPrintable(at(150, 240).name()));
    QVERIFY2(isBlack(at(150, 120)), qPrintable(at(150, 120).name()));
    QVERIFY2(isGreen(at(50, 50)), qPrintable(at(50, 50).name()));
    QVERIFY2(isGreen(at(350, 350)), qPrintable(at(350, 350).name()));
    QVERIFY2(isWhite(at(200, 200)), qPrintable(at(200, 200).name()));

    // Covering the window: the picture fills it, the square still on top.
    view->setPosition(QPointF(0, 0));
    view->setSize(QSizeF(400, 400));
    QTRY_VERIFY_WITH_TIMEOUT(isBlue((image = window.grabWindow()).pixelColor(QPoint(100, 250) * dpr)), 20000);
    QVERIFY2(isRed(at(100, 150)), qPrintable(at(100, 150).name()));
    QVERIFY2(isBlack(at(100, 40)), qPrintable(at(100, 40).name()));
    QVERIFY2(isWhite(at(200, 200)), qPrintable(at(200, 200).name()));

    // And back into the page.
    view->setPosition(QPointF(100, 100));
    view->setSize(QSizeF(200, 200));
    QTRY_VERIFY_WITH_TIMEOUT(isGreen((image = window.grabWindow()).pixelColor(QPoint(50, 50) * dpr)), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(isRed((image = window.grabWindow()).pixelColor(QPoint(150, 160) * dpr)), 20000);
    QVERIFY2(isWhite(at(200, 200)), qPrintable(at(200, 200).name()));
}

void TestVideoView::keepsTheDisplayAwakeWhilePlaying()
{
    RecordingContext context;
    setEngineContext(&context);
    MpvEngine engine(quiet());
    auto window = makeWindow(&engine);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 20000));
    VideoView *view = videoView(*window);
    QVERIFY(!view->keepsDisplayAwake());

    openHalves(engine);
    QVERIFY(view->keepsDisplayAwake());
    QCOMPARE(context.lastAwake(), std::optional<bool>(true));
    QCOMPARE(context.calls.last().channel, QStringLiteral("orvelo/video_output"));
    const QString holder = context.calls.last().arguments.value(QStringLiteral("holder")).toString();
    QVERIFY(!holder.isEmpty());

    fixtures::wait(engine.pause());
    QVERIFY(!view->keepsDisplayAwake());
    QCOMPARE(context.lastAwake(), std::optional<bool>(false));

    fixtures::wait(engine.play());
    QCOMPARE(context.lastAwake(), std::optional<bool>(true));
    // The end of the file pauses: the display may sleep again.
    QTRY_VERIFY_WITH_TIMEOUT(engine.completed(), 20000);
    QCOMPARE(context.lastAwake(), std::optional<bool>(false));

    fixtures::wait(engine.play());
    QCOMPARE(context.lastAwake(), std::optional<bool>(true));
    window.reset(); // a view that goes lets the display sleep
    QCOMPARE(context.lastAwake(), std::optional<bool>(false));
    for (const auto &call : std::as_const(context.calls))
        QCOMPARE(call.arguments.value(QStringLiteral("holder")).toString(), holder);
}

void TestVideoView::teardownInAnyOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("dispose the engine while drawn") << QStringLiteral("dispose");
    QTest::newRow("delete the engine while drawn") << QStringLiteral("delete engine");
    QTest::newRow("delete the view while drawn") << QStringLiteral("delete view");
    QTest::newRow("close the window while drawn") << QStringLiteral("delete window");
    QTest::newRow("a new view takes over") << QStringLiteral("new view");
    QTest::newRow("a new view takes over, paused") << QStringLiteral("new view paused");
    QTest::newRow("a new view takes over, ended") << QStringLiteral("new view ended");
    // The new view's first frames come while the old one still draws the
    // player: it draws once the old one lets go, without a new frame.
    QTest::newRow("a new view waits for the old one, paused") << QStringLiteral("new view waits paused");
}

void TestVideoView::teardownInAnyOrder()
{
    QFETCH(QString, order);
    // libmpv's log, verbose, for the account of a failed check.
    const QString log = m_logs.filePath(QStringLiteral("%1.log").arg(QTest::currentDataTag()));
    QFile::remove(log);
    MpvSettings settings = quiet();
    settings.extraOptions.append({QByteArrayLiteral("log-file"), QFile::encodeName(log)});
    auto engine = std::make_unique<MpvEngine>(settings);
    std::unique_ptr<QQuickView> window;
    // Told while the window still shows the player.
    Postmortem postmortem(engine, window, m_server, log);
    window = makeWindow(engine.get());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 20000));
    // A clip with sound, which plays on when the picture has nowhere to go.
    fixtures::wait(engine->open(m_server.url("/media/clip.mp4").toString(), {}));
    postmortem.note(QStringLiteral("opened"));
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(window->grabWindow()), 20000);
    postmortem.note(QStringLiteral("drawn in the first view"));

    if (order == QLatin1String("dispose")) {
        engine->dispose();
        QTRY_COMPARE_WITH_TIMEOUT(MpvHandle::windingDown(), 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(allBlack(window->grabWindow()), 20000);
        engine.reset();
    } else if (order == QLatin1String("delete engine")) {
        engine.reset();
        QVERIFY(videoView(*window)->engine() == nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(MpvHandle::windingDown(), 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(allBlack(window->grabWindow()), 20000);
    } else if (order == QLatin1String("delete view")) {
        delete window->rootObject();
        window->grabWindow(); // a frame, in which the view's node goes
        const double at = engine->positionSeconds();
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionSeconds() > at + 0.5, 20000); // plays on
        engine.reset();
    } else if (order == QLatin1String("delete window")) {
        window.reset();
        const double at = engine->positionSeconds();
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionSeconds() > at + 0.5, 20000); // plays on
        engine.reset();
    } else if (order.startsWith(QLatin1String("new view"))) {
        if (order.endsWith(QLatin1String("paused"))) {
            fixtures::wait(engine->pause());
            postmortem.note(QStringLiteral("paused"));
        }
        if (order.endsWith(QLatin1String("ended")))
            QTRY_VERIFY(engine->completed());
        if (order.contains(QLatin1String("waits"))) {
            auto next = makeWindow(engine.get());
            QVERIFY(next);
            QVERIFY(QTest::qWaitForWindowExposed(next.get(), 20000));
            QVERIFY(allBlack(next->grabWindow())); // the old view still draws it
            // Nothing else asks the new window for a frame: the old view's
            // going must.
            const QSignalSpy drawn(next.get(), &QQuickWindow::frameSwapped);
            window = std::move(next);
            postmortem.note(QStringLiteral("old window gone"));
            QTRY_VERIFY_WITH_TIMEOUT(!drawn.isEmpty(), 20000);
        } else {
            window.reset();
            postmortem.note(QStringLiteral("old window gone"));
            window = makeWindow(engine.get());
            QVERIFY(window);
            QVERIFY(QTest::qWaitForWindowExposed(window.get(), 20000));
        }
        postmortem.note(QStringLiteral("new window shown"));
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(window->grabWindow()), 20000);
        engine.reset();
    }
    window.reset();
    QTRY_COMPARE_WITH_TIMEOUT(MpvHandle::windingDown(), 0, 20000);
}

ORVELO_TEST_RUN(TestVideoView, QGuiApplication app(argc, argv);)

#include "test_video_view.moc"
