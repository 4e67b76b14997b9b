// The first player of a process, made before libmpv has been opened: the
// library opens on a worker thread while the event loop keeps running, and
// the player then opens and plays as usual (null outputs, a generated clip
// from the fake server). A player made afterwards starts at once.
#include "test_program.h"
#include "fake_server.h"
#include "media.h"
#include "null_engine.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/mpv/mpv_handle.h"
#include "playback/engine/mpv/mpv_library.h"
#include "task_wait.h"

#include <QTimer>
#include <QtTest>
#include <memory>

using fixtures::FakeServer;
using fixtures::Media;
using fixtures::nullOutputs;

namespace {

bool opens(MpvEngine &engine, const QString &url)
{
    try {
        return fixtures::wait(engine.open(url, {}), 30000);
    } catch (const std::exception &e) {
        qWarning("open failed: %s", e.what());
        return false;
    }
}

} // namespace

class TestMpvLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstPlayerWaitsForTheLibraryWithoutBlocking();
};

void TestMpvLibrary::firstPlayerWaitsForTheLibraryWithoutBlocking()
{
    const QString clip = Media::clip();
    QVERIFY(!clip.isEmpty());
    FakeServer server;
    QVERIFY(server.listen());
    server.serveFile(QStringLiteral("/media/clip.mp4"), clip, "video/mp4");
    QVERIFY2(!MpvLibrary::requested(), "the library was opened before the first player: the test shows nothing");

    // The turns of the event loop while the library opens.
    int turns = 0;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, &turn, [&turns] {
        if (!MpvLibrary::settled())
            ++turns;
    });
    turn.start(0);
    auto engine = std::make_unique<MpvEngine>(nullOutputs());
    QVERIFY(MpvLibrary::requested());
    // The player did not wait for the library.
    const bool waited = !MpvLibrary::settled();
    QVERIFY(opens(*engine, server.url("/media/clip.mp4").toString()));
    QVERIFY(MpvLibrary::available());
    QTRY_VERIFY(engine->positionSeconds() > 0.2);
    QVERIFY2(waited, "the library opened at once: the test shows nothing");
    // Opening libmpv loads some two hundred libraries; the loop went on
    // meanwhile, however long it took.
    QVERIFY2(turns >= 3, qPrintable(QString::number(turns)));
    turn.stop();

    // A later player finds the library open.
    MpvEngine second(nullOutputs());
    QVERIFY(opens(second, server.url("/media/clip.mp4").toString()));
    QTRY_VERIFY(second.positionSeconds() > 0.2);
    engine.reset();
}

ORVELO_TEST_GUILESS_MAIN(TestMpvLibrary)
#include "test_mpv_library.moc"
