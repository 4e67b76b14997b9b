// The music player on a real engine (libmpv with null outputs) playing
// generated tones that the fake server streams with Range: when plays are
// reported and with what body, what the end of a track does, Previous and
// seeking near their limits, opens that overlap, and what the session asks
// of the player (a route change, stop, a stream that is not there).
#include "test_program.h"
#include "core/net/api.h"
#include "core/nav/launch.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "fault_server.h"
#include "media.h"
#include "null_engine.h"
#include "playback/engine/audio_opener.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "recording_audio_engine.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono;
using fixtures::Media;
using fixtures::RecordedRequest;
using fixtures::Reply;

namespace {

Track track(const QString &id, double duration)
{
    Track t;
    t.id = id;
    t.title = id;
    t.duration = duration;
    return t;
}

QString streamPath(const QString &id)
{
    return u"/api/music/tracks/"_s + id + u"/stream"_s;
}

QString reportPath(const QString &id)
{
    return u"/api/music/tracks/"_s + id + u"/played"_s;
}

// Whether a report's body is, byte for byte, {"seconds":<s>,"completed":
// <completed>,"device":"pc"} with <s> in [from, to).
bool bodyIs(const QByteArray &body, bool completed, double from, double to)
{
    static const QRegularExpression shape(
        uR"(^\{"seconds":([0-9]+(?:\.[0-9]+)?),"completed":(true|false),"device":"pc"\}$)"_s);
    const auto match = shape.match(QString::fromUtf8(body));
    if (!match.hasMatch()) {
        qWarning("report body: %s", body.constData());
        return false;
    }
    const double seconds = match.captured(1).toDouble();
    const bool ok = match.captured(2) == (completed ? u"true"_s : u"false"_s) && seconds >= from && seconds < to;
    if (!ok)
        qWarning("report body: %s, wanted completed %d in [%f, %f)", body.constData(), completed, from, to);
    return ok;
}

// How far past a point of the track the player may first hear of it: on a
// busy machine the engine's positions reach it late, and then a while
// apart.
constexpr double heardLate = 1.5;

// A session with its music player on a real audio engine.
struct Bed
{
    fixtures::SignedInSession f{{.start = fixtures::SessionStart::Attached}};
    MusicPlayer *player = f.session().music();
    // Runs on the engine as it is made, before the player listens to it.
    std::function<void(AudioOpener *)> onMade;

    Bed()
    {
        f.server().route("POST", "/api/music/tracks/*/played", Reply::empty());
        f.server().route("GET", "/api/ping", Reply::empty());
        player->setOpener([this] {
            auto engine = std::make_unique<AudioOpener>();
            if (onMade)
                onMade(engine.get());
            return engine;
        });
    }

    // Serves a tone of `seconds` as the stream of `id`, `delayMs` late.
    bool serve(const QString &id, int seconds = 25, int delayMs = 0)
    {
        const QString tone = Media::tone(seconds);
        if (tone.isEmpty())
            return false;
        if (delayMs)
            f.server().route("GET", streamPath(id), Reply::file(tone, "audio/wav").delay(delayMs));
        else
            f.server().serveFile(streamPath(id), tone, "audio/wav");
        return true;
    }

    QList<RecordedRequest> requests(const QString &method, const QString &path)
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : f.server().requests()) {
            if (request.method == method && request.path == path)
                found << request;
        }
        return found;
    }
    QList<RecordedRequest> reports(const QString &id) { return requests(u"POST"_s, reportPath(id)); }
    int streams(const QString &id) { return int(requests(u"GET"_s, streamPath(id)).size()); }
    QList<RecordedRequest> allReports()
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : f.server().requests()) {
            if (request.method == u"POST"_s && request.path.endsWith(u"/played"_s))
                found << request;
        }
        return found;
    }

    AudioOpener *engine() const { return qobject_cast<AudioOpener *>(player->engine()); }
    // Moves playback as a listener would get there, past the player's own
    // limits.
    void moveTo(double seconds) { fixtures::wait(engine()->seek(milliseconds(qRound64(seconds * 1000)))); }
    bool playingFrom(double seconds = 0.1)
    {
        return fixtures::waitFor([this, seconds] { return player->playing() && player->position() > seconds; });
    }
    // Where the engine says playback stands: at `seconds`, or a little before
    // it. The position is what is heard, so after a seek the audio output's
    // delay can hold it back (on a busy machine, a tenth of a second and
    // more); it is never past the target.
    bool positionIs(double seconds)
    {
        const auto near = [this, seconds] {
            const double position = player->position();
            return position > seconds - 0.25 && position < seconds + 0.002;
        };
        if (fixtures::waitFor(near))
            return true;
        qWarning("position %.4f s, wanted %.4f s", player->position(), seconds);
        return false;
    }
};

} // namespace

class TestMusicPlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reportsAtTheThreshold_data();
    void reportsAtTheThreshold();
    void theEndToldFirstReportsTheLastPosition();
    void aBrokenOffTrackStopsWhereItBrokeOff();
    void repeatOneReplaysAndReportsAgain();
    void previousNearTheStart_data();
    void previousNearTheStart();
    void seekIsHeldInsideTheTrack_data();
    void seekIsHeldInsideTheTrack();
    void aFailedReportChangesNothing_data();
    void aFailedReportChangesNothing();
    void aFailedReportGoesAgainWithTheNext_data();
    void aFailedReportGoesAgainWithTheNext();
    void anEndThatLandsAfterNextSkipsNothing();
    void threeQuickNextsPlayTheThird();
    void aRouteChangeReopensPausedWhereItWas();
    void toggleAfterStopPlaysNothing();
    void stopForgetsWhatItCouldNotSend();
    void aMissingStreamLeavesPlayingFalse();
    void aStallingStreamShowsBuffering();
};

void TestMusicPlayback::initTestCase()
{
    AudioOpener::factory = [] {
        return std::make_unique<MpvEngine>(fixtures::nullOutputs(AudioOpener::audioOnly()));
    };
    QVERIFY(!Media::tone(25).isEmpty());
    QVERIFY(!Media::tone(35).isEmpty());
    QVERIFY(!Media::tone(40).isEmpty());
}

void TestMusicPlayback::reportsAtTheThreshold_data()
{
    QTest::addColumn<double>("declared"); // the track's duration as the server gives it
    QTest::addColumn<int>("length");      // the stream's real length
    QTest::addColumn<double>("threshold"); // none: -1
    QTest::addColumn<bool>("played");      // the end is the real one, reported completed
    QTest::newRow("half of a 40-second track") << 40.0 << 40 << 20.0 << true;
    QTest::newRow("30 s without a duration") << 0.0 << 35 << 30.0 << true;
    QTest::newRow("30 s from a minute on") << 60.0 << 60 << 30.0 << true;
    QTest::newRow("25 s that declare no duration: only the end") << 0.0 << 25 << -1.0 << true;
    // Hostile: a length of next to nothing is no length, not a report after
    // a fraction of a second.
    QTest::newRow("a length of 1e-300: 30 s") << 1e-300 << 35 << 30.0 << true;
    // Hostile: the stream ends 15 s before the track's declared end (it
    // broke off): played past half, but not to its end.
    QTest::newRow("cut off 15 s before its end: not played out") << 40.0 << 25 << 20.0 << false;
}

void TestMusicPlayback::reportsAtTheThreshold()
{
    QFETCH(double, declared);
    QFETCH(int, length);
    QFETCH(double, threshold);
    QFETCH(bool, played);
    Bed b;
    QVERIFY(b.serve(u"t1"_s, length));
    QSignalSpy failures(b.player, &MusicPlayer::failed);
    fixtures::wait(b.player->playAll({track(u"t1"_s, declared)}), fixtures::playerStartTimeout);
    QVERIFY(b.playingFrom());
    int expected = 0;
    if (threshold > 0) {
        b.moveTo(threshold - 0.4);
        QVERIFY(fixtures::waitFor([&] { return b.reports(u"t1"_s).size() == 1; }));
        QVERIFY(b.player->position() >= threshold);
        QVERIFY(bodyIs(b.reports(u"t1"_s).first().body, false, threshold, threshold + heardLate));
        expected = 1;
    }
    b.moveTo(length - 0.5);
    if (played) {
        // Played to its end: one more report, completed; the queue ran
        // out, so the track stays current, paused.
        QVERIFY(fixtures::waitFor([&] { return b.reports(u"t1"_s).size() == expected + 1; }));
        QVERIFY(bodyIs(b.reports(u"t1"_s).last().body, true, length - 0.6, length + 0.1));
        expected += 1;
    } else {
        // A failure that the window shows, and no report of an end: the
        // server's record holds every request sent before the one after.
        QVERIFY(failures.wait(fixtures::playerStartTimeout) || !failures.isEmpty());
        QCOMPARE(failures.first().first().value<AudioEngine::Failure>(), AudioEngine::Failure::BrokenOff);
        QVERIFY(!b.player->playing());
        fixtures::wait(b.f.api()->get(u"/api/ping"_s));
    }
    QTRY_VERIFY(!b.player->playing());
    QVERIFY(b.player->active());
    QCOMPARE(b.player->index(), 0);
    QCOMPARE(b.reports(u"t1"_s).size(), expected);
    // A user's Next there does nothing.
    fixtures::wait(b.player->next());
    QCOMPARE(b.streams(u"t1"_s) >= 1, true);
    QVERIFY(!b.player->playing());
    QCOMPARE(b.player->index(), 0);
    if (!played) {
        // Play opens the track again where it broke off.
        const int asked = b.streams(u"t1"_s);
        fixtures::wait(b.player->toggle(), fixtures::playerStartTimeout);
        QVERIFY(b.streams(u"t1"_s) > asked);
        QVERIFY2(b.player->position() > length - 2, qPrintable(QString::number(b.player->position())));
    }
}

// libmpv may tell of a track's end before the last position of the same
// moment: the end's report carries that position, not the one before it.
void TestMusicPlayback::theEndToldFirstReportsTheLastPosition()
{
    fixtures::SignedInSession f({.start = fixtures::SessionStart::Attached});
    f.server().route("POST", "/api/music/tracks/*/played", Reply::empty());
    MusicPlayer player([&f] { return f.api(); }, [] { return u"pc"_s; });
    player.setOpener(fixtures::RecordingAudioEngine::maker(std::make_shared<QList<AudioStream>>()));
    fixtures::wait(player.playAll({track(u"t1"_s, 0)}));
    AudioEngine *engine = player.engine();
    QVERIFY(engine);
    Q_EMIT engine->positionChanged(20400ms);
    Q_EMIT engine->completedChanged(true);
    Q_EMIT engine->positionChanged(24980ms);
    QVERIFY(fixtures::waitFor([&] { return f.server().count(u"POST"_s, reportPath(u"t1"_s)) == 1; }));
    QByteArray body;
    for (const RecordedRequest &request : f.server().requests()) {
        if (request.path == reportPath(u"t1"_s))
            body = request.body;
    }
    QVERIFY(bodyIs(body, true, 24.9, 25));
}

// A track that broke off stops there whatever its engine still says: the
// bar shows Play at once, and Play opens the track again where it broke
// off (the engine holds nothing to resume).
void TestMusicPlayback::aBrokenOffTrackStopsWhereItBrokeOff()
{
    fixtures::SignedInSession f({.start = fixtures::SessionStart::Attached});
    auto opened = std::make_shared<QList<AudioStream>>();
    MusicPlayer player([&f] { return f.api(); }, [] { return u"pc"_s; });
    player.setOpener(fixtures::RecordingAudioEngine::maker(opened));
    QSignalSpy failures(&player, &MusicPlayer::failed);
    fixtures::wait(player.playAll({track(u"t1"_s, 40)}));
    AudioEngine *engine = player.engine();
    QVERIFY(engine);
    Q_EMIT engine->playingChanged(true);
    Q_EMIT engine->positionChanged(12500ms);
    Q_EMIT engine->completedChanged(true);
    QVERIFY(fixtures::waitFor([&] { return !failures.isEmpty(); }));
    QCOMPARE(failures.first().first().value<AudioEngine::Failure>(), AudioEngine::Failure::BrokenOff);
    QVERIFY(!player.playing());
    QCOMPARE(player.index(), 0);

    fixtures::wait(player.toggle());
    QCOMPARE(opened->size(), 2);
    QCOMPARE(opened->last().start, 12500ms);
    QVERIFY(!opened->last().paused);
}

void TestMusicPlayback::repeatOneReplaysAndReportsAgain()
{
    Bed b;
    QVERIFY(b.serve(u"t1"_s, 40));
    QVERIFY(b.serve(u"t2"_s, 40));
    fixtures::wait(b.player->playAll({track(u"t1"_s, 40), track(u"t2"_s, 40)}), fixtures::playerStartTimeout);
    b.player->cycleRepeat();
    b.player->cycleRepeat();
    QCOMPARE(b.player->repeat(), MusicPlayer::RepeatMode::One);
    QVERIFY(b.playingFrom());
    b.moveTo(19.6);
    QVERIFY(fixtures::waitFor([&] { return b.reports(u"t1"_s).size() == 1; }));
    b.moveTo(39.5);
    QVERIFY(fixtures::waitFor([&] { return b.reports(u"t1"_s).size() == 2; }));
    QVERIFY(bodyIs(b.reports(u"t1"_s).at(1).body, true, 39.4, 40.1));
    // The same track again from its start, reported again at its threshold.
    QVERIFY(fixtures::waitFor([&] {
        return b.streams(u"t1"_s) >= 2 && b.player->playing() && b.player->position() > 0.2 && b.player->position() < 5;
    }));
    QCOMPARE(b.player->index(), 0);
    b.moveTo(19.6);
    QVERIFY(fixtures::waitFor([&] { return b.reports(u"t1"_s).size() == 3; }));
    QVERIFY(bodyIs(b.reports(u"t1"_s).at(2).body, false, 20, 20 + heardLate));

    // Without repeat the end moves on to the next track.
    b.player->cycleRepeat();
    b.moveTo(39.5);
    QVERIFY(fixtures::waitFor([&] { return b.player->index() == 1 && b.player->playing(); }));
    QVERIFY(fixtures::waitFor([&] { return b.reports(u"t1"_s).size() == 4; }));
    QVERIFY(bodyIs(b.reports(u"t1"_s).at(3).body, true, 39.4, 40.1));
    QVERIFY(b.reports(u"t2"_s).isEmpty());
}

void TestMusicPlayback::previousNearTheStart_data()
{
    QTest::addColumn<double>("at");
    QTest::addColumn<int>("index");
    QTest::newRow("4.0 s in: the track before") << 4.0 << 0;
    QTest::newRow("4.5 s in: the same track from its start") << 4.5 << 1;
}

void TestMusicPlayback::previousNearTheStart()
{
    QFETCH(double, at);
    QFETCH(int, index);
    Bed b;
    QVERIFY(b.serve(u"t1"_s));
    QVERIFY(b.serve(u"t2"_s));
    fixtures::wait(b.player->playAll({track(u"t1"_s, 25), track(u"t2"_s, 25)}, 1), fixtures::playerStartTimeout);
    QVERIFY(b.playingFrom());
    fixtures::wait(b.player->toggle());
    QTRY_VERIFY(!b.player->playing());
    fixtures::wait(b.player->seek(at));
    QVERIFY(b.positionIs(at));

    fixtures::wait(b.player->previous(), fixtures::playerStartTimeout);
    QCOMPARE(b.player->index(), index);
    QCOMPARE(b.streams(u"t1"_s) > 0, index == 0);
    QVERIFY(fixtures::waitFor([&] { return b.player->position() < 0.5; }));
}

void TestMusicPlayback::seekIsHeldInsideTheTrack_data()
{
    QTest::addColumn<double>("declared");
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("lands");
    QTest::newRow("past the end: a second before it") << 20.0 << 500.0 << 19.0;
    QTest::newRow("before the start") << 20.0 << -3.0 << 0.0;
    QTest::newRow("no duration: the start") << 0.0 << 10.0 << 0.0;
    QTest::newRow("inside") << 20.0 << 12.5 << 12.5;
}

void TestMusicPlayback::seekIsHeldInsideTheTrack()
{
    QFETCH(double, declared);
    QFETCH(double, asked);
    QFETCH(double, lands);
    Bed b;
    QVERIFY(b.serve(u"t1"_s));
    fixtures::wait(b.player->playAll({track(u"t1"_s, declared)}), fixtures::playerStartTimeout);
    QVERIFY(b.playingFrom());
    fixtures::wait(b.player->toggle());
    QTRY_VERIFY(!b.player->playing());
    b.moveTo(5);
    QVERIFY(b.positionIs(5));
    fixtures::wait(b.player->seek(asked));
    QVERIFY(b.positionIs(lands));
}

void TestMusicPlayback::aFailedReportChangesNothing_data()
{
    QTest::addColumn<bool>("reset"); // else a 500
    QTest::newRow("a server error") << false;
    QTest::newRow("a reset connection") << true;
}

void TestMusicPlayback::aFailedReportChangesNothing()
{
    QFETCH(bool, reset);
    fixtures::SignedInSession f({.start = fixtures::SessionStart::Attached});
    fixtures::FaultServer fault(fixtures::FaultServer::Mode::ResetBeforeAnswer);
    QVERIFY(fault.listen());
    f.server().route("POST", "/api/music/tracks/*/played", Reply::error(u"boom"_s, 500));
    f.server().serveFile(streamPath(u"t1"_s), Media::tone(40), "audio/wav");
    // The stream comes from the fake server; the reports go where `to` says.
    std::shared_ptr<Api> to = f.api();
    MusicPlayer player([&to] { return to; }, [] { return u"pc"_s; });
    player.setOpener([] { return std::make_unique<AudioOpener>(); });
    fixtures::wait(player.playAll({track(u"t1"_s, 40)}), fixtures::playerStartTimeout);
    QVERIFY(fixtures::waitFor([&] { return player.playing() && player.position() > 0.1; }));
    if (reset)
        to = Api::create(fault.baseUrl().toString(), u"tok"_s);

    auto attempts = [&] { return reset ? fault.connectionCount() : f.server().count(u"POST"_s, reportPath(u"t1"_s)); };
    fixtures::wait(player.engine()->seek(19600ms));
    QVERIFY(fixtures::waitFor([&] { return attempts() >= 1; }));
    const auto playOn = [&] {
        const double at = player.position();
        return fixtures::waitFor([&] { return player.position() > at + 0.5; });
    };
    QVERIFY(playOn());
    // The track plays on and is not reported again.
    const int sent = attempts();
    QVERIFY(playOn());
    QVERIFY(player.playing());
    QVERIFY(player.active());
    QCOMPARE(player.index(), 0);
    QCOMPARE(attempts(), sent);
}

namespace {

enum class ReportFault { ServerError, Reset, Refusal, Stall };

} // namespace

void TestMusicPlayback::aFailedReportGoesAgainWithTheNext_data()
{
    QTest::addColumn<ReportFault>("fault");
    // The reports the server takes, "<track> <completed>", in any order.
    QTest::addColumn<QStringList>("taken");
    QTest::newRow("a server error goes again")
        << ReportFault::ServerError << QStringList{u"t1 false"_s, u"t1 false"_s, u"t1 true"_s, u"t2 false"_s};
    QTest::newRow("a reset connection goes again")
        << ReportFault::Reset << QStringList{u"t1 false"_s, u"t1 true"_s, u"t2 false"_s};
    QTest::newRow("a refusal is dropped")
        << ReportFault::Refusal << QStringList{u"t1 false"_s, u"t1 true"_s, u"t2 false"_s};
    // Still on its way: never sent twice, and the next ones go meanwhile.
    QTest::newRow("a stalled report holds nothing up")
        << ReportFault::Stall << QStringList{u"t1 true"_s, u"t2 false"_s};
}

// A play that the server did not take is not lost: the report goes again
// with the next one, once, and a report still waiting for its answer holds
// up nothing.
void TestMusicPlayback::aFailedReportGoesAgainWithTheNext()
{
    QFETCH(ReportFault, fault);
    QFETCH(QStringList, taken);
    fixtures::SignedInSession f({.start = fixtures::SessionStart::Attached});
    const bool elsewhere = fault == ReportFault::Reset || fault == ReportFault::Stall;
    fixtures::FaultServer faulty(fault == ReportFault::Reset ? fixtures::FaultServer::Mode::ResetBeforeAnswer
                                                             : fixtures::FaultServer::Mode::Hang);
    QVERIFY(faulty.listen());
    int posts = 0;
    f.server().route("POST", "/api/music/tracks/*/played", [&](const RecordedRequest &) {
        ++posts;
        if (posts == 1 && fault == ReportFault::ServerError)
            return Reply::error(u"boom"_s, 503);
        if (posts == 1 && fault == ReportFault::Refusal)
            return Reply::error(u"not_found"_s, 404);
        return Reply::empty();
    });
    f.server().route("GET", "/api/ping", Reply::empty());
    for (const QString &id : {u"t1"_s, u"t2"_s})
        f.server().serveFile(streamPath(id), Media::tone(40), "audio/wav");
    std::shared_ptr<Api> to = f.api();
    MusicPlayer player([&to] { return to; }, [] { return u"pc"_s; });
    player.setOpener([] { return std::make_unique<AudioOpener>(); });
    const auto playingFrom = [&] { return fixtures::waitFor([&] { return player.playing() && player.position() > 0.1; }); };
    const auto moveTo = [&](double seconds) { fixtures::wait(player.engine()->seek(milliseconds(qRound64(seconds * 1000)))); };

    fixtures::wait(player.playAll({track(u"t1"_s, 40)}), fixtures::playerStartTimeout);
    QVERIFY(playingFrom());
    // The first report, at half the track, meets the fault.
    if (elsewhere)
        to = Api::create(faulty.baseUrl().toString(), u"tok"_s);
    moveTo(19.6);
    QVERIFY(fixtures::waitFor([&] { return elsewhere ? faulty.connectionCount() >= 1 : posts >= 1; }));
    to = f.api();
    // The end of the track, then half of the next one: two more reports.
    moveTo(39.5);
    QVERIFY(fixtures::waitFor([&] { return !player.playing(); }));
    fixtures::wait(player.playAll({track(u"t2"_s, 40)}), fixtures::playerStartTimeout);
    QVERIFY(playingFrom());
    moveTo(19.6);

    const auto takenNow = [&] {
        QStringList seen;
        for (const RecordedRequest &request : f.server().requests()) {
            if (request.method != u"POST"_s || !request.path.endsWith(u"/played"_s))
                continue;
            const bool completed = request.body.contains("\"completed\":true");
            seen << request.path.section(u'/', 4, 4) + (completed ? u" true"_s : u" false"_s);
        }
        seen.sort();
        return seen;
    };
    QVERIFY(fixtures::waitFor([&] { return takenNow() == taken; }));
    // Stopping sends what is kept once more and forgets it; nothing the
    // server took or refused goes again.
    fixtures::wait(player.stop());
    fixtures::wait(f.api()->get(u"/api/ping"_s));
    QCOMPARE(takenNow(), taken);
    if (fault == ReportFault::Stall)
        QCOMPARE(faulty.connectionCount(), 1);
}

void TestMusicPlayback::anEndThatLandsAfterNextSkipsNothing()
{
    Bed b;
    QVERIFY(b.serve(u"t1"_s));
    QVERIFY(b.serve(u"t2"_s, 25, 1500)); // the next stream answers late
    QVERIFY(b.serve(u"t3"_s));
    // The user presses Next just as the first track reaches its end: the
    // end reaches the player after the Next, while the second track is
    // still opening.
    bool armed = false;
    b.onMade = [&](AudioOpener *engine) {
        QObject::connect(engine, &AudioEngine::completedChanged, engine, [&](bool completed) {
            if (completed && std::exchange(armed, false))
                launch(b.player->next());
        });
    };
    fixtures::wait(b.player->playAll({track(u"t1"_s, 25), track(u"t2"_s, 25), track(u"t3"_s, 25)}),
                   fixtures::playerStartTimeout);
    QVERIFY(b.playingFrom());
    armed = true;
    b.moveTo(24.5);
    QVERIFY(fixtures::waitFor([&] { return !armed; }));
    QCOMPARE(b.player->index(), 1);
    // The second track opens, plays from its start and is neither reported
    // nor skipped.
    QVERIFY(b.playingFrom(0.5));
    QVERIFY(b.player->position() < 5);
    QCOMPARE(b.player->index(), 1);
    QVERIFY(b.reports(u"t2"_s).isEmpty());
    QCOMPARE(b.streams(u"t3"_s), 0);
}

void TestMusicPlayback::threeQuickNextsPlayTheThird()
{
    Bed b;
    for (const QString &id : {u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s})
        QVERIFY(b.serve(id));
    fixtures::wait(b.player->playAll({track(u"t1"_s, 25), track(u"t2"_s, 25), track(u"t3"_s, 25), track(u"t4"_s, 25)}),
                   fixtures::playerStartTimeout);
    QVERIFY(b.playingFrom());
    b.moveTo(10);
    launch(b.player->next());
    launch(b.player->next());
    launch(b.player->next());
    QCOMPARE(b.player->index(), 3);
    QVERIFY(fixtures::waitFor([&] { return b.streams(u"t4"_s) >= 1; }));
    QVERIFY(b.playingFrom(0.5));
    // The fourth plays from its start: no position of another stream.
    QVERIFY(b.player->position() < 5);
    QCOMPARE(b.player->current()->id, u"t4"_s);
    QCOMPARE(b.engine()->engine()->positionSeconds() < 5, true);
    QVERIFY(b.allReports().isEmpty());
}

void TestMusicPlayback::aRouteChangeReopensPausedWhereItWas()
{
    // A spoken-audio item loaded and paused, not yielded.
    class Loaded : public ListenPlayer
    {
    public:
        Loaded() { m_item = ListenItem(); }
    };
    Bed b;
    QVERIFY(b.serve(u"t1"_s));
    fixtures::wait(b.player->playAll({track(u"t1"_s, 25)}), fixtures::playerStartTimeout);
    QVERIFY(b.playingFrom());
    fixtures::wait(b.player->toggle());
    QTRY_VERIFY(!b.player->playing());
    auto *listen = new Loaded;
    b.f.session().setListen(listen);
    fixtures::wait(b.player->seek(20));
    QVERIFY(b.positionIs(20));

    bool everPlaying = false;
    QObject::connect(b.player, &MusicPlayer::changed, b.player, [&] { everPlaying |= b.player->playing(); });
    MpvEngine *mpv = b.engine()->engine();
    QObject::connect(mpv, &MpvEngine::playingChanged, mpv, [&] { everPlaying |= mpv->playing(); });
    const int streams = b.streams(u"t1"_s);
    // A paused file reports the asked time or the start of the packet that
    // holds it (about 0.17 s before), and may change between the two. The
    // player stood at either, and the file opened there may again stand a
    // packet before that.
    const double before = b.player->position();
    const auto near = [](double seconds) { return seconds > 19.5 && seconds < 20.05; };
    QStringList trail;
    QObject::connect(mpv, &MpvEngine::positionChanged, mpv,
                     [&] { trail << QString::number(mpv->positionSeconds()); });
    Q_EMIT b.f.session().connection()->urlChanged(b.f.api()->baseUrl());
    QVERIFY(fixtures::waitFor([&] { return b.streams(u"t1"_s) > streams; }));
    // Opened again there and held there: a file that played would move on
    // by the whole wait.
    QVERIFY(fixtures::waitFor([&] { return near(mpv->positionSeconds()); }));
    const double at = mpv->positionSeconds();
    // A question to the player is answered after whatever it did before.
    const auto held = fixtures::wait(mpv->readProperties({u"core-idle"_s}));
    QCOMPARE(held.value(u"core-idle"_s), u"yes"_s);
    const QString seen = u"from %1: %2 (%3)"_s.arg(before).arg(mpv->positionSeconds()).arg(trail.join(u' '));
    QVERIFY2(mpv->positionSeconds() - at < 0.2, qPrintable(seen));
    QVERIFY2(near(mpv->positionSeconds()), qPrintable(seen));
    QVERIFY2(near(b.player->position()), qPrintable(QString::number(b.player->position())));
    QVERIFY(!everPlaying);
    QVERIFY(!b.player->playing());
    QVERIFY(!listen->yielded());
}

void TestMusicPlayback::toggleAfterStopPlaysNothing()
{
    Bed b;
    QVERIFY(b.serve(u"t1"_s));
    fixtures::wait(b.player->playAll({track(u"t1"_s, 25)}), fixtures::playerStartTimeout);
    QVERIFY(b.playingFrom());
    fixtures::wait(b.player->stop());
    QVERIFY(!b.player->active());
    QVERIFY(!b.player->playing());
    MpvEngine *mpv = b.engine()->engine();
    QTRY_VERIFY(!mpv->playing());

    fixtures::wait(b.player->toggle());
    const double at = mpv->positionSeconds();
    const auto idle = fixtures::wait(mpv->readProperties({u"core-idle"_s}));
    QCOMPARE(idle.value(u"core-idle"_s), u"yes"_s);
    QVERIFY(!mpv->playing());
    QVERIFY(mpv->positionSeconds() - at < 0.05);
    QVERIFY(!b.player->playing());
}

// A play reported while no server was there waits for the next report;
// a stop forgets it (the next profile never sends it).
void TestMusicPlayback::stopForgetsWhatItCouldNotSend()
{
    fixtures::SignedInSession f({.start = fixtures::SessionStart::Attached});
    f.server().route("POST", "/api/music/tracks/*/played", Reply::empty());
    f.server().route("GET", "/api/ping", Reply::empty());
    for (const QString &id : {u"t1"_s, u"t2"_s})
        f.server().serveFile(streamPath(id), Media::tone(40), "audio/wav");
    bool online = true;
    MusicPlayer player(
        [&] {
            if (!online)
                throw std::runtime_error("no server");
            return f.api();
        },
        [] { return u"pc"_s; });
    player.setOpener([] { return std::make_unique<AudioOpener>(); });
    const auto playingFrom = [&] { return fixtures::waitFor([&] { return player.playing() && player.position() > 0.1; }); };
    const auto halfway = [&] {
        fixtures::wait(player.engine()->seek(19600ms));
        return fixtures::waitFor([&] { return player.position() >= 20; });
    };
    const auto reports = [&](const QString &id) { return f.server().count(u"POST"_s, reportPath(id)); };

    fixtures::wait(player.playAll({track(u"t1"_s, 40)}), fixtures::playerStartTimeout);
    QVERIFY(playingFrom());
    online = false;
    QVERIFY(halfway());
    fixtures::wait(player.stop());
    online = true;
    fixtures::wait(player.playAll({track(u"t2"_s, 40)}), fixtures::playerStartTimeout);
    QVERIFY(playingFrom());
    QVERIFY(halfway());
    QVERIFY(fixtures::waitFor([&] { return reports(u"t2"_s) == 1; }));
    fixtures::wait(f.api()->get(u"/api/ping"_s));
    QCOMPARE(reports(u"t1"_s), 0);
}

void TestMusicPlayback::aMissingStreamLeavesPlayingFalse()
{
    Bed b; // no stream is served: 404
    fixtures::wait(b.player->playAll({track(u"t1"_s, 25)}), fixtures::playerStartTimeout);
    QVERIFY(!b.player->playing());
    QVERIFY(b.player->active());
    QTRY_VERIFY(!b.engine()->engine()->playing());
    QVERIFY(!b.player->playing());
}

// A stream whose data comes slower than it plays: the track plays, then
// waits for data, and the player says so while the position stands still
// (the user's play state stays); when data comes it plays on.
void TestMusicPlayback::aStallingStreamShowsBuffering()
{
    QFile tone(Media::tone(25));
    QVERIFY(tone.open(QIODevice::ReadOnly));
    const QByteArray wav = tone.readAll();
    fixtures::FaultServer slow(fixtures::FaultServer::Mode::Trickle);
    slow.setBody(wav, "audio/wav");
    // A second of sound every second and a half.
    slow.setTrickle(int(wav.size() / 25), 1500ms);
    QVERIFY(slow.listen());
    fixtures::SignedInSession f({.start = fixtures::SessionStart::Attached});
    f.server().route("POST", "/api/music/tracks/*/played", Reply::empty());
    const std::shared_ptr<Api> api = Api::create(slow.baseUrl().toString(), u"tok"_s);
    MusicPlayer player([api] { return api; }, [] { return u"pc"_s; });
    player.setOpener([] { return std::make_unique<AudioOpener>(); });
    fixtures::wait(player.playAll({track(u"t1"_s, 25)}), fixtures::playerStartTimeout);
    QVERIFY(fixtures::waitFor([&] { return player.playing() && !player.buffering() && player.position() > 0.2; },
                              fixtures::playerStartTimeout));
    // Seen as it comes: a starved test may run the event loop only after the
    // next second of sound has ended the wait.
    std::optional<double> stalledAt;
    bool playingWhileStalled = false;
    QObject::connect(&player, &MusicPlayer::changed, &player, [&] {
        if (player.buffering() && !stalledAt) {
            stalledAt = player.position();
            playingWhileStalled = player.playing();
        }
    });
    QVERIFY(fixtures::waitFor([&] { return stalledAt.has_value(); }, fixtures::playerStartTimeout));
    QVERIFY(playingWhileStalled);
    QVERIFY(fixtures::waitFor([&] { return !player.buffering() && player.position() > *stalledAt + 0.2; },
                              fixtures::playerStartTimeout));
}

ORVELO_TEST_MAIN(TestMusicPlayback)
#include "test_music_playback.moc"
