// The demo server's playback as the client reads it: every answer decodes
// into the playback records, the stream it names plays in libmpv, and the
// reports move the resume point.
#include "test_program.h"
#include "demo_playback.h"
#include "demo_server.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_api.h"
#include "task_wait.h"
#include "core/net/json_body.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The tests share one server and its resume points, so their order counts: Qt Test runs the slots
// as declared. offers() expects demo-film-1 at 48 seconds, which streamPlaysAndReportsStick()
// later moves to 61 and then to 0.
class TestDemoPlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void offers_data();
    void offers();
    void streamPlaysAndReportsStick();

private:
    // Declared before the client, so the server is destroyed after it.
    std::unique_ptr<fixtures::DemoServer> m_server;
    std::unique_ptr<PlaybackApi> m_playback;
};

// Runs once before the tests. If the server cannot listen, the QVERIFY fails and Qt Test skips the
// others, which would have no client to use.
void TestDemoPlayback::initTestCase()
{
    m_server = std::make_unique<fixtures::DemoServer>();
    fixtures::addPlayback(*m_server);
    QVERIFY(m_server->listen());
    m_playback = std::make_unique<PlaybackApi>(Api::create(m_server->baseUrl().toString(), u"demo-token"_s),
                                               DeviceProfile{u"demo-pc"_s, u"Linux"_s, u"1"_s, QString()});
}

// In these rows -1 files means that the server must refuse the title; the resume and intro columns
// are then not looked at.
void TestDemoPlayback::offers_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("files");
    QTest::addColumn<double>("resume");
    QTest::addColumn<bool>("intro");
    QTest::newRow("the film") << u"demo-film-1"_s << 2 << 48.0 << false;
    QTest::newRow("an episode under way") << u"demo-show-1-s2e4"_s << 1 << 54.0 << true;
    QTest::newRow("a library title") << u"f17"_s << 1 << 0.0 << false;
    QTest::newRow("a home page film") << u"m3"_s << 1 << 0.0 << false;
    QTest::newRow("the series itself") << u"demo-show-1"_s << -1 << 0.0 << false;
    QTest::newRow("the film that cannot be played") << u"m2"_s << -1 << 0.0 << false;
}

void TestDemoPlayback::offers()
{
    QFETCH(QString, id);
    QFETCH(int, files);
    QFETCH(double, resume);
    QFETCH(bool, intro);
    // The refusal rows end here, since there is no answer to compare.
    if (files < 0) {
        QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(m_playback->info(id)));
        return;
    }
    const PlaybackInfo info = fixtures::wait(m_playback->info(id));
    QCOMPARE(info.files.size(), files);
    QCOMPARE(info.resumeSeconds, resume);
    QCOMPARE(info.files.first().audio.size(), 2);
    QCOMPARE(info.files.first().segment(u"intro"_s).has_value(), intro);
    QVERIFY(!info.files.first().label.isEmpty());
    // Home page films keep their card's title in the player.
    if (id == u"m3")
        QCOMPARE(info.title, u"Paper Lanterns"_s);
}

void TestDemoPlayback::streamPlaysAndReportsStick()
{
    const PlaybackInfo info = fixtures::wait(m_playback->info(u"demo-film-1"_s));
    // A reference into info, which therefore has to stay alive to the end of the test.
    const PlayableFile &file = info.files.first();
    // The format and height are the file's own, so nothing has to be converted and the stream
    // comes back as direct.
    const StreamStart stream = fixtures::wait(m_playback->start({.itemId = u"demo-film-1"_s,
                                                                 .fileId = file.id,
                                                                 .subtitleKey = u"ext-nl"_s,
                                                                 .format = file.videoFormat(),
                                                                 .height = file.height}));
    QVERIFY(stream.direct());
    QCOMPARE(stream.fileId, file.id);
    // Both optionals are checked before they are dereferenced further down, for the subtitle
    // address and for ending the session.
    QVERIFY(stream.sessionId);
    QVERIFY(stream.subtitleUrl);

    MpvSettings outputs;
    // mpv's null outputs play without a sound device or a window, so the test can run on a machine
    // that has neither.
    outputs.audioOutput = u"null"_s;
    outputs.videoOutput = u"null"_s;
    MpvEngine engine(outputs);
    MpvOpenOptions options;
    options.subtitleUrl = m_server->baseUrl().toString() + *stream.subtitleUrl;
    fixtures::wait(engine.open(m_server->baseUrl().toString() + stream.url, {}, options));
    // Retries while the event loop runs, until the position has moved: that shows the stream being
    // played and not just opened.
    QTRY_VERIFY(engine.positionSeconds() > 0.2);
    const auto values = fixtures::wait(engine.readProperties({u"duration"_s}));
    // Both durations are rounded to whole seconds, since the container and the server may differ
    // by a fraction.
    QCOMPARE(qRound(values.value(u"duration"_s).toDouble()), qRound(file.duration));
    engine.dispose();

    // A pause at 61 seconds makes 61 the resume point; the stop at 119 seconds clears it to 0
    // instead of storing 119.
    fixtures::wait(m_playback->progress(u"demo-film-1"_s, u"paused"_s, stream.method, 61, file.duration));
    QCOMPARE(fixtures::wait(m_playback->info(u"demo-film-1"_s)).resumeSeconds, 61.0);
    fixtures::wait(m_playback->progress(u"demo-film-1"_s, u"stopped"_s, stream.method, 119, file.duration));
    QCOMPARE(fixtures::wait(m_playback->info(u"demo-film-1"_s)).resumeSeconds, 0.0);
    fixtures::wait(m_playback->stop(*stream.sessionId));
    // Looks at the latest request the server received, so no other request may come between the
    // stop and this check.
    QCOMPARE(m_server->server().last().path, u"/api/playback/sessions/"_s + *stream.sessionId);

    JsonBody report = JsonBody::object();
    report["kind"] = "black_picture";
    fixtures::wait(m_playback->reportProblem(report));
    QCOMPARE(m_server->server().last().path, u"/api/playback/problems"_s);

    // The sequel is transcoded from where it was asked for.
    const StreamStart cut = fixtures::wait(m_playback->start({.itemId = u"demo-film-2"_s, .startSeconds = 30}));
    // Unlike the first film this one is not direct, and the 30 seconds asked for come back as the
    // stream's offset.
    QVERIFY(!cut.direct());
    QCOMPARE(cut.method, u"Transcode"_s);
    QCOMPARE(cut.offsetSeconds, 30.0);
}

ORVELO_TEST_GUILESS_MAIN(TestDemoPlayback)
#include "test_demo_playback.moc"
