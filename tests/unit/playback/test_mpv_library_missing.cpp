// A process whose player library cannot be opened (its file name points
// nowhere): the opening starts only once the window has shown its first
// frame, and a player then reports that the library could not be started,
// without blocking the event loop.
#include "test_program.h"
#include "loop_watch.h"
#include "null_engine.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/mpv/mpv_library.h"
#include "task_wait.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using fixtures::LoopWatch;

class TestMpvLibraryMissing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensAfterTheFirstFrame();
    void playerReportsTheMissingLibrary();
};

void TestMpvLibraryMissing::initTestCase()
{
    MpvLibrary::setFileNames({QStringLiteral("libmpv-not-installed.so.0")});
}

void TestMpvLibraryMissing::opensAfterTheFirstFrame()
{
    QQuickWindow window;
    window.resize(200, 100);
    MpvLibrary::preloadAfterFirstFrame(&window);
    QTest::qWait(50);
    QVERIFY(!MpvLibrary::requested());
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.show();
    QTRY_VERIFY(!swapped.isEmpty());
    QTRY_VERIFY(MpvLibrary::settled());
    QVERIFY(!MpvLibrary::available());
}

void TestMpvLibraryMissing::playerReportsTheMissingLibrary()
{
    LoopWatch watch;
    MpvEngine engine(fixtures::nullOutputs());
    QSignalSpy errors(&engine, &MpvEngine::error);
    QVERIFY(!fixtures::wait(engine.open(QStringLiteral("http://127.0.0.1:9/clip.mp4"), {}), 10000));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("The player library could not be started."));
    // A freeze the user would see: a busy machine alone stalls the loop for
    // a few hundred milliseconds now and then.
    QVERIFY2(watch.longestStall() < 2000, qPrintable(QString::number(watch.longestStall())));
}

ORVELO_TEST_MAIN(TestMpvLibraryMissing)
#include "test_mpv_library_missing.moc"
