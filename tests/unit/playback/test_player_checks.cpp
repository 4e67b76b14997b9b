// The player's watch over its stream on the real engine (null outputs) with
// generated media from the fake server: the remedies for a failing picture
// in their order, the engine's errors, the problem reports and the adaptive
// quality cap applied to the stream.
#include "test_program.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "core/records/linked_server.h"
#include "core/session/clock.h"
#include "core/session/player_settings.h"
#include "fault_server.h"
#include "kit/message_bar.h"
#include "media.h"
#include "null_engine.h"
#include "player_test_bed.h"
#include "playback/auto_quality.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_session.h"
#include "playback/engine/video_engine.h"
#include "playback/engine/video_output.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using Bed = fixtures::PlayerTestBed;
using fixtures::FaultServer;
using fixtures::Media;
using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;
using fixtures::playerStartTimeout;
using fixtures::waitFor;

// The fallbacks table has a column of this type, and QTest keeps its cells as meta types. The
// macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(ProblemKind)

namespace {


// The description need not match the clip that is served: a height of 2160 only changes what the
// player believes about the file, since the stream's address stays the same.
QJsonObject fileJson(const QString &codec, int bitDepth = 8, int height = 180)
{
    return QJsonObject{{u"id"_s, u"f1"_s}, {u"duration"_s, 600}, {u"height"_s, height}, {u"width"_s, 320},
                       {u"videoCodec"_s, codec}, {u"bitDepth"_s, bitDepth}};
}

QJsonObject infoJson(const QJsonObject &file, bool qualityReduction = false)
{
    return QJsonObject{{u"title"_s, u"Film"_s}, {u"files"_s, QJsonArray{file}},
                       {u"qualityReduction"_s, qualityReduction}};
}

// The answer points at the good clip unless a test says otherwise.
QJsonObject answerJson(const QString &method, const QString &session, const QJsonObject &extra = {})
{
    QJsonObject answer{{u"method"_s, method}, {u"url"_s, u"/stream/clip.mp4"_s}, {u"sessionId"_s, session},
                       {u"durationSeconds"_s, 600}, {u"fileId"_s, u"f1"_s}};
    // The extra fields go in last, so one with the same key replaces the standard value.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}

// 40 of 120 frames dropped by a hardware decoder.
ProblemFacts dropping()
{
    // The frame rate stays unset; fallbacks() fills it in for the rows that need one.
    ProblemFacts facts;
    facts.decoder = u"vaapi"_s;
    facts.dropped = 40;
    facts.frames = 120;
    return facts;
}


QStringList sorted(QSet<QString> set)
{
    // A QSet has no fixed order, so its entries are sorted before they are compared with a list.
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

} // namespace

// Each test describes a file with setInfo(), sets the server's answer through m_bed->start(),
// opens a page and then provokes a problem or a change of quality. The outcome is read mostly from
// what the fake server recorded: starts() shows which capabilities and cap were sent, problems()
// what was reported. File description, start answer, engine settings and remembered codecs must be
// in place before the page opens, because the first start already uses them.
class TestPlayerChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fallbacks_data();
    void fallbacks();
    void undecodableVideoRestartsWithoutItsFormat();
    void soundAndSubtitleFailuresStillPlay_data();
    void soundAndSubtitleFailuresStillPlay();
    void resetMidStreamReportsAndRechecks();
    void failedRestartShowsTheErrorPane();
    void floodOfOneTextReportsOnce();
    void reportBody();
    void noReportsForALinkedServer();
    void badPicture();

    void rememberedCapIsSent_data();
    void rememberedCapIsSent();
    void stepApplied_data();
    void stepApplied();
    void calmRaisesTheCap();
    void aSeekEndsARunningStall_data();
    void aSeekEndsARunningStall();
    void qualityLabelInProgress_data();
    void qualityLabelInProgress();

private:
    bool playing(PlayerScreenState &state, double seconds = 1.2);
    // The start made by opening the page is counted too, so one restart makes two entries.
    QList<RecordedRequest> starts() const { return m_bed->requests(u"POST"_s, u"/api/playback/start"_s); }
    QList<QJsonObject> problems() const;
    void setInfo(const QJsonObject &file, bool qualityReduction = false);
    PlayerSettings &settings() { return m_bed->settings(); }

    // Built anew for each test in init(), so recorded requests do not carry over.
    std::unique_ptr<Bed> m_bed;
    QString m_clip;
    QString m_undecodable;
    QObject m_messageHost;
    // A member and not a local, because the installed pointer must stay valid after the test's
    // body has returned, until cleanup() takes the clock out.
    ManualClock m_clock; // installed by the tests that drive time
};

// The timings are static and hold for every page of the run. An hour means that a timer does not
// fire within a test.
void TestPlayerChecks::initTestCase()
{
    m_clip = Media::clip();
    m_undecodable = Media::undecodableVideo();
    // Without the generated media no test can mean anything; a failure here makes QTest skip them
    // all.
    QVERIFY(!m_clip.isEmpty() && !m_undecodable.isEmpty());
    PlayerScreenState::timings.progress = std::chrono::hours(1);
    PlaybackSession::timings.trackRetry = std::chrono::milliseconds(20);
    // The timed checks run only when a test asks.
    PlayerScreenState::timings.pictureCheck = std::chrono::hours(1);
    PlayerScreenState::timings.framesCheck = std::chrono::hours(1);
    // calmRaisesTheCap() shortens this one for its own page and then puts it back.
    PlayerScreenState::timings.qualityTick = std::chrono::hours(1);
    // A quality step's message stands until the test has read it, however
    // long the restart takes.
    PlayerScreenState::timings.qualityMessage = std::chrono::hours(1);
    MessageBar::instance().addHost(&m_messageHost);
}

// Runs before each row as well as each plain test, so every row starts from the same server,
// codecs and cap.
void TestPlayerChecks::init()
{
    // Also undoes the engine settings of tests that installed their own, such as the missing audio
    // output or the proxy.
    fixtures::useNullEngines();
    m_bed = std::make_unique<Bed>(m_clip);
    auto &server = m_bed->server();
    // Only reached when a test's start answer names this path; the standard answer uses the clip.
    server.serveFile(u"/stream/bad.nut"_s, m_undecodable, "video/x-nut");
    server.route("GET", "/stream/missing.mp4", Reply::empty(404));
    server.route("GET", "/subs/missing.srt", Reply::empty(404));
    setInfo(fileJson(u"h264"_s));
    server.route("POST", "/api/playback/problems", Reply::empty());
    // A codec left in this list would be missing from the capabilities of the first start and
    // change what the remedies do.
    settings().clearBadCodecs();
    // The cap is remembered outside any page, so it would otherwise pass from one test to the
    // next.
    AutoQuality::remember(std::nullopt);
}

void TestPlayerChecks::cleanup()
{
    // The bed goes first and pending work is settled while the test's clock is still installed;
    // the clock is taken out last.
    m_bed.reset();
    fixtures::settle();
    AutoQuality::remember(std::nullopt);
    Clock::install(nullptr);
}

void TestPlayerChecks::setInfo(const QJsonObject &file, bool qualityReduction)
{
    m_bed->setInfo(infoJson(file, qualityReduction));
}

// Waits for the engine's position and not just for the end of the start, which shows that the
// stream really runs. False means that the wait ran out, so callers wrap it in QVERIFY.
bool TestPlayerChecks::playing(PlayerScreenState &state, double seconds)
{
    return waitFor([&] { return state.engine()->positionSeconds() >= seconds; });
}

QList<QJsonObject> TestPlayerChecks::problems() const
{
    // The bodies are in order of arrival, so an index is also the report's place in the sequence.
    QList<QJsonObject> found;
    for (const auto &request : m_bed->requests(u"POST"_s, u"/api/playback/problems"_s))
        found << request.json().toObject();
    return found;
}

// --- remedies ---------------------------------------------------------------

void TestPlayerChecks::fallbacks_data()
{
    QTest::addColumn<QJsonObject>("file");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QStringList>("stored");    // bad codecs before the page opens
    QTest::addColumn<bool>("duringStart");
    QTest::addColumn<ProblemKind>("kind");
    QTest::addColumn<double>("fps");            // 0: unknown
    // The length of this list is the number of times videoFallback() is called.
    QTest::addColumn<QList<bool>>("applied");   // each call in turn
    QTest::addColumn<QStringList>("actions");   // reported
    // This list and the next have one entry for each start, the opening one included, so their
    // length is also the expected number of starts.
    QTest::addColumn<QList<bool>>("pictureSubtitles"); // of each start
    QTest::addColumn<QList<bool>>("codecListed");      // the file's codec, in each start
    QTest::addColumn<QStringList>("badCodecs");
    QTest::addColumn<bool>("software");

    const QJsonObject hevc10 = fileJson(u"hevc"_s, 10);
    const QJsonObject direct = answerJson(u"DirectPlay"_s, u"s1"_s);
    // The chosen subtitle stream is what makes burning in possible as a remedy; the plain answer
    // has none.
    const QJsonObject withSubtitles = answerJson(u"DirectPlay"_s, u"s1"_s, {{u"subtitleStreamIndex"_s, 2}});

    // The first call restarts without picture subtitles and keeps hevc. The second restarts
    // without hevc as well and stores hevc@10. That makes three starts: true, false, false for the
    // subtitles and true, true, false for the codec.
    QTest::newRow("picture subtitles burnt, then the format left out")
        << hevc10 << withSubtitles << QStringList() << false << ProblemKind::NoPicture << 0.0
        << QList<bool>{true, true} << QStringList{u"burn-subtitle"_s, u"transcode"_s}
        << QList<bool>{true, false, false} << QList<bool>{true, true, false} << QStringList{u"hevc@10"_s} << false;
    // Software decoding is switched on in the running engine, so there is still only one start.
    // The second call finds no remedy left and returns false.
    QTest::newRow("h264 to software, then nothing")
        << fileJson(u"H264"_s) << direct << QStringList() << false << ProblemKind::DroppedFrames << 25.0
        << QList<bool>{true, false} << QStringList{u"software"_s} << QList<bool>{true} << QList<bool>{true}
        << QStringList() << true;
    // Without picture subtitles in the answer the burning step is skipped and the first call
    // already leaves the format out.
    QTest::newRow("hevc@10 without picture: restarted without hevc, stored")
        << hevc10 << direct << QStringList() << false << ProblemKind::NoPicture << 0.0 << QList<bool>{true, false}
        << QStringList{u"transcode"_s} << QList<bool>{true, true} << QList<bool>{true, false}
        << QStringList{u"hevc@10"_s} << false;
    // The codec is missing from the second start, yet the stored list stays empty, so other files
    // in this format keep playing directly.
    QTest::newRow("4K 60 fps dropping frames: restarted, not stored")
        << fileJson(u"hevc"_s, 8, 2160) << direct << QStringList() << false << ProblemKind::DroppedFrames << 60.0
        << QList<bool>{true, false} << QStringList{u"transcode"_s} << QList<bool>{true, true}
        << QList<bool>{true, false} << QStringList() << false;
    // A transcoded stream has already had the last remedy, so nothing is restarted or reported.
    QTest::newRow("Transcode: nothing")
        << hevc10 << answerJson(u"Transcode"_s, u"s1"_s) << QStringList() << false << ProblemKind::NoPicture << 0.0
        << QList<bool>{false} << QStringList() << QList<bool>{true} << QList<bool>{true} << QStringList() << false;
    // The two starts are the opening one and the one the test makes itself; the refused fallback
    // adds none.
    QTest::newRow("a start in progress: nothing")
        << hevc10 << direct << QStringList() << true << ProblemKind::Error << 0.0 << QList<bool>{false}
        << QStringList() << QList<bool>{true, true} << QList<bool>{true, true} << QStringList() << false;
    // The codec is already missing from the first start, so leaving it out again would change
    // nothing.
    QTest::newRow("a format already out: nothing")
        << hevc10 << direct << QStringList{u"hevc@10"_s} << false << ProblemKind::NoPicture << 0.0
        << QList<bool>{false} << QStringList() << QList<bool>{true} << QList<bool>{false}
        << QStringList{u"hevc@10"_s} << false;
}

void TestPlayerChecks::fallbacks()
{
    QFETCH(QJsonObject, file);
    QFETCH(QJsonObject, answer);
    QFETCH(QStringList, stored);
    QFETCH(bool, duringStart);
    QFETCH(ProblemKind, kind);
    QFETCH(double, fps);
    QFETCH(QList<bool>, applied);
    QFETCH(QStringList, actions);
    QFETCH(QList<bool>, pictureSubtitles);
    QFETCH(QList<bool>, codecListed);
    QFETCH(QStringList, badCodecs);
    QFETCH(bool, software);

    // Stored before the page opens, because the opening start already has to leave these formats
    // out.
    for (const QString &format : stored)
        settings().rememberBadCodec(format);
    setInfo(file);
    // Every start gets the same answer, whatever its capabilities. A second call that returns
    // false therefore rests on what the player remembers, not on a changed method.
    m_bed->start() = [answer](const RecordedRequest &) { return Reply::json(answer); };
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));

    ProblemFacts facts = dropping();
    // A zero in the table leaves the frame rate unset, which is not the same as a rate of zero.
    if (fps > 0)
        facts.fps = fps;
    for (const bool expected : applied) {
        // Declared outside the branch so that the tracked start is kept until the end of this
        // round.
        std::shared_ptr<fixtures::Outcome> restart;
        // The start is not waited for, so the fallback below meets it while it is still under way.
        if (duringStart)
            restart = fixtures::track(state->start(0));
        QCOMPARE(state->videoFallback(kind, facts), expected);
        // A restart runs to its end before the next problem.
        QVERIFY(Bed::started(*state));
    }
    // Reports are sent without the caller waiting for them, so the test waits for their number.
    QVERIFY(waitFor([&] { return problems().size() == actions.size(); }));
    // Leaves time for a report too many, which the comparison of the actions would then show.
    QTest::qWait(100);
    QStringList reported;
    for (const QJsonObject &report : problems()) {
        reported << report[u"action"_s].toString();
        QCOMPARE(report[u"kind"_s].toString(), problemKindName(kind));
    }
    QCOMPARE(reported, actions);

    // Checked before the loop, which indexes both lists by the number of the start.
    QCOMPARE(starts().size(), pictureSubtitles.size());
    // The capabilities name codecs in small letters, while one row describes its file as "H264".
    const QString codec = file[u"videoCodec"_s].toString().toLower();
    for (int i = 0; i < starts().size(); ++i) {
        const QJsonObject capabilities = starts().at(i).json()[u"capabilities"_s].toObject();
        QCOMPARE(capabilities[u"pictureSubtitles"_s].toBool(), pictureSubtitles.at(i));
        QCOMPARE(capabilities[u"videoCodecs"_s].toArray().contains(codec), codecListed.at(i));
    }
    QCOMPARE(sorted(settings().badCodecs()), badCodecs);
    QCOMPARE(settings().softwareCodecs().contains(u"h264"_s), software);
    QCOMPARE(state->softwareDecoding(), software);
    // Asks the engine itself, since the page's flag alone would not prove that the decoder was
    // switched.
    const auto hwdec = fixtures::wait(state->engine()->readProperties({u"hwdec"_s}));
    // Without software decoding the stream takes this machine's default.
    QCOMPARE(hwdec.value(u"hwdec"_s), software ? u"no"_s : VideoOutput::from({}).hwdec);
}

// --- engine errors ----------------------------------------------------------

void TestPlayerChecks::undecodableVideoRestartsWithoutItsFormat()
{
    // The described codec is what gets left out and stored; the restart does not depend on what
    // the broken stream really contains.
    setInfo(fileJson(u"mpeg4"_s));
    m_bed->start() = [](const RecordedRequest &request) {
        // The server sends another form once the format is left out.
        const bool out = !request.json()[u"capabilities"_s][u"videoCodecs"_s].toArray().contains(u"mpeg4"_s);
        QJsonObject answer = answerJson(out ? u"Transcode"_s : u"DirectPlay"_s, out ? u"s2"_s : u"s1"_s);
        // Only the first answer points at the undecodable stream; the second keeps the good clip,
        // so playback can recover.
        if (!out)
            answer[u"url"_s] = u"/stream/bad.nut"_s;
        return Reply::json(answer);
    };
    auto state = Bed::open();
    // Waits for the restart that the player makes on its own; the test calls no remedy here.
    QVERIFY(waitFor([&] { return starts().size() == 2 && !state->starting(); }));
    QCOMPARE(state->error(), QString());
    QCOMPARE(state->stream()->sessionId, std::optional<QString>(u"s2"_s));
    // A depth of 8 adds no suffix, so the format is stored as plain mpeg4.
    QCOMPARE(sorted(settings().badCodecs()), QStringList{u"mpeg4"_s});
    // The engine may report more than one error, so this is a lower bound. The first must be the
    // bare error without a remedy, the second the restart.
    QVERIFY(waitFor([&] { return problems().size() >= 2; }));
    const QJsonObject error = problems().first();
    QCOMPARE(error[u"kind"_s].toString(), u"error"_s);
    QCOMPARE(error[u"action"_s].toString(), u"none"_s);
    QVERIFY(error[u"detail"_s].toString().contains(u"decoder"_s));
    QCOMPARE(problems().at(1)[u"action"_s].toString(), u"transcode"_s);
    QVERIFY(playing(*state));
}

void TestPlayerChecks::soundAndSubtitleFailuresStillPlay_data()
{
    // Each row breaks one side of playback and leaves the other sound: an unknown audio output
    // without subtitles, or a missing subtitle file with working audio.
    QTest::addColumn<QString>("audioOutput");
    QTest::addColumn<QString>("subtitleUrl");
    QTest::newRow("no audio device") << u"nosuchoutput"_s << QString();
    QTest::newRow("subtitle answers 404") << u"null"_s << u"/subs/missing.srt"_s;
}

void TestPlayerChecks::soundAndSubtitleFailuresStillPlay()
{
    QFETCH(QString, audioOutput);
    QFETCH(QString, subtitleUrl);
    MpvSettings engine;
    engine.audioOutput = audioOutput;
    // Replaces the engines set in init(), and must come before the page opens and makes its
    // engine.
    fixtures::useNullEngines(engine);
    // This format could be stored as bad, so the empty list checked below shows that the errors
    // were not blamed on the picture.
    setInfo(fileJson(u"hevc"_s, 10));
    m_bed->start() = [subtitleUrl](const RecordedRequest &) {
        QJsonObject extra;
        // The key is left out when there is no subtitle, because an empty path would make the
        // whole answer malformed.
        if (!subtitleUrl.isEmpty())
            extra.insert(u"subtitleUrl"_s, subtitleUrl);
        return Reply::json(answerJson(u"DirectPlay"_s, u"s1"_s, extra));
    };
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));
    QVERIFY(playing(*state, 1.5));
    QVERIFY(waitFor([&] { return !problems().isEmpty(); }));
    // Gives a wrong restart or a late error pane time to show before the checks.
    QTest::qWait(300);
    QCOMPARE(state->error(), QString());
    QCOMPARE(starts().size(), 1);
    QVERIFY(settings().badCodecs().isEmpty());
    for (const QJsonObject &report : problems()) {
        QCOMPARE(report[u"kind"_s].toString(), u"error"_s);
        QCOMPARE(report[u"action"_s].toString(), u"none"_s);
    }
}

void TestPlayerChecks::resetMidStreamReportsAndRechecks()
{
    // The stream's connection goes through the fault server (as the
    // engine's proxy): 70 % of the clip, then a reset, and no second chance.
    FaultServer fault(FaultServer::Mode::ResetMidBody);
    QVERIFY(fault.listen());
    QFile clip(m_clip);
    QVERIFY(clip.open(QIODevice::ReadOnly));
    const QByteArray bytes = clip.readAll();
    // The whole clip is held in memory so that the reset can be placed at an exact byte.
    fault.setBody(bytes, "video/mp4");
    // Multiplied before dividing, because 7 / 10 in whole numbers is 0. A clip of 1,000,000 bytes
    // breaks off after 700,000.
    fault.setResetAfter(bytes.size() * 7 / 10);
    // The mode changes as soon as a connection is accepted, so an attempt to reconnect is reset
    // before it gets an answer.
    connect(&fault, &FaultServer::connectionAccepted, &fault,
            [&fault] { fault.setMode(FaultServer::Mode::ResetBeforeAnswer); });
    const QByteArray proxy = fault.baseUrl().toEncoded();
    MpvSettings engine;
    // The option has to be set before the page opens, since the engine makes its connection during
    // the start.
    engine.extraOptions = {{"http-proxy", proxy}};
    fixtures::useNullEngines(engine);
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));
    QVERIFY(playing(*state, 1.2));
    // The connection checks' clock, well past the session's own check.
    m_clock = ManualClock();
    ManualClock &clock = m_clock;
    // Sets the manual clock to the real time plus a minute. If the real clock reads 500,000 ms and
    // the manual one 0, it advances by 560,000. Times the page has already taken from the real
    // clock then lie in the past.
    clock.advance(Clock().monotonicMs() + 60'000 - clock.monotonicMs());
    Clock::install(&clock);

    // What the engine says of the lost connection (libmpv 0.35 itself
    // only stalls at the end of what arrived).
    const int probes = m_bed->requests(u"GET"_s, u"/api/info"_s).size();
    const qsizetype reported = problems().size();
    // The signal is emitted by hand, which makes the moment and the text exact.
    Q_EMIT state->engine()->error(u"tcp: Connection reset by peer"_s, u"ffmpeg"_s);
    // A connection check shows up as a request for /api/info.
    QVERIFY(waitFor([&] { return m_bed->requests(u"GET"_s, u"/api/info"_s).size() == probes + 1; }));
    QVERIFY(waitFor([&] { return problems().size() == reported + 1; }));
    QCOMPARE(problems().last()[u"detail"_s].toString(), u"tcp: Connection reset by peer"_s);
    QCOMPARE(problems().last()[u"action"_s].toString(), u"none"_s);
    // Within 5 seconds: reported, no second check; after them, a check.
    clock.advance(4999);
    // The texts differ each time because a repeated text is reported only once for a stream.
    Q_EMIT state->engine()->error(u"Failed to open the stream."_s, u"stream"_s);
    QVERIFY(waitFor([&] { return problems().size() == reported + 2; }));
    // A second check would come a little later, so an equal count means something only after a
    // wait.
    QTest::qWait(200);
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/info"_s).size(), probes + 1);
    // 4999 + 1 makes 5000 ms since the first check, and at exactly that age the next one is
    // allowed.
    clock.advance(1);
    Q_EMIT state->engine()->error(u"Failed to open the stream again."_s, u"stream"_s);
    QVERIFY(waitFor([&] { return m_bed->requests(u"GET"_s, u"/api/info"_s).size() == probes + 2; }));
    // No remedy for the network.
    QCOMPARE(starts().size(), 1);
    QCOMPARE(state->error(), QString());
    QVERIFY(settings().badCodecs().isEmpty());
}

void TestPlayerChecks::failedRestartShowsTheErrorPane()
{
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));
    QVERIFY(playing(*state, 1.2));
    // Changed only after the first stream plays, so it is the restart alone that meets the missing
    // file.
    m_bed->start() = [](const RecordedRequest &) {
        QJsonObject answer = answerJson(u"DirectPlay"_s, u"s2"_s);
        answer[u"url"_s] = u"/stream/missing.mp4"_s;
        return Reply::json(answer);
    };
    fixtures::wait(state->start(state->currentPosition()), playerStartTimeout);
    QVERIFY(!state->error().isEmpty());
    // The failed start leaves this flag set, so the error has to be checked apart from it; waiting
    // for the flag to clear would not end.
    QVERIFY(state->starting());
    QCOMPARE(state->errorMessage(), u"This video can't be played."_s);
}

void TestPlayerChecks::floodOfOneTextReportsOnce()
{
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));
    QVERIFY(playing(*state, 1.1));
    // All forty arrive before the event loop runs again, and together they may give one report.
    for (int i = 0; i < 40; ++i)
        Q_EMIT state->engine()->error(u"Error decoding audio."_s, u"ad"_s);
    // A different text is not held back, which makes two reports in all.
    Q_EMIT state->engine()->error(u"Another text."_s, u"ad"_s);
    QVERIFY(waitFor([&] { return problems().size() == 2; }));
    QTest::qWait(300);
    QCOMPARE(problems().size(), 2);
    // A new stream reports it again.
    fixtures::wait(state->start(0), playerStartTimeout);
    // The same text as in the flood: starting a stream has to clear the list of texts already
    // reported.
    Q_EMIT state->engine()->error(u"Error decoding audio."_s, u"ad"_s);
    QVERIFY(waitFor([&] { return problems().size() == 3; }));
}

// --- reports ----------------------------------------------------------------

void TestPlayerChecks::reportBody()
{
    // Capitals and depth 10 are chosen to show that the report carries the normalised format,
    // hevc@10.
    setInfo(fileJson(u"HEVC"_s, 10, 2160));
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));
    // Reports directly, without trying a remedy, so the action is simply the one passed in.
    state->problem(ProblemKind::DroppedFrames, ProblemAction::Transcode, dropping());
    QVERIFY(waitFor([&] { return problems().size() == 1; }));
    // The raw bytes are compared because parsing would lose the order of the keys. An unknown
    // detail must also be sent as null and not left out.
    QCOMPARE(m_bed->requests(u"POST"_s, u"/api/playback/problems"_s).first().body,
             QByteArray(R"({"itemId":"m1","fileId":"f1","title":"Film","kind":"dropped-frames",)"
                        R"("method":"DirectPlay","videoCodec":"hevc@10","width":320,"height":2160,)"
                        R"("decoder":"vaapi","droppedFrames":40,"totalFrames":120,"action":"transcode",)"
                        R"("detail":null,"device":"pc","platform":"Linux","appVersion":"1"})"));
}

void TestPlayerChecks::noReportsForALinkedServer()
{
    // Owns both the scope and the page, so the page ends with it at the close of the test.
    QObject context;
    LinkedServer server;
    server.id = u"ls1"_s;
    // The scope must be set before the page is made, since the page finds its server through its
    // context. That is why this test does not use Bed::open().
    ApiScope::set(&context, new PageScope(Api::linked(m_bed->session().api(), server.id), server, &context));
    m_bed->server().route("GET", "/api/federation/ls1/api/items/m1/playback-info",
                          Reply::json(infoJson(fileJson(u"hevc"_s, 10))));
    // Passes the request to the bed's usual start answer, read at the time of the call.
    m_bed->server().route("POST", "/api/federation/ls1/api/playback/start",
                          [this](const RecordedRequest &request) { return m_bed->start()(request); });
    auto *state = new PlayerScreenState(&context);
    state->setItemId(u"m1"_s);
    state->setFromStart(true);
    state->initialise();
    QVERIFY(Bed::started(*state));
    // The remedy still works for a linked server; only the report is left out.
    QVERIFY(state->videoFallback(ProblemKind::NoPicture));
    Q_EMIT state->engine()->error(u"Error decoding audio."_s, u"ad"_s);
    QVERIFY(Bed::started(*state));
    QTest::qWait(300);
    // Looks for the word in every path, so a report sent to the linked server fails the test just
    // like one sent to the home server.
    for (const RecordedRequest &request : m_bed->server().requests())
        QVERIFY2(!request.path.contains(u"problems"_s), qPrintable(request.path));
}

void TestPlayerChecks::badPicture()
{
    setInfo(fileJson(u"hevc"_s, 10));
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));
    // No facts are passed in, so the decoder in the report comes from the running engine.
    state->badPicture();
    QVERIFY(waitFor([&] { return starts().size() == 2 && !state->starting(); }));
    QVERIFY(waitFor([&] { return problems().size() == 1; }));
    const QJsonObject report = problems().first();
    QCOMPARE(report[u"kind"_s].toString(), u"bad-picture"_s);
    QCOMPARE(report[u"action"_s].toString(), u"transcode"_s);
    // The null output decodes in software.
    QCOMPARE(report[u"decoder"_s].toString(), u"no"_s);
}

// --- adaptive quality -------------------------------------------------------

void TestPlayerChecks::rememberedCapIsSent_data()
{
    QTest::addColumn<bool>("qualityReduction");
    QTest::newRow("the server allows it") << true;
    QTest::newRow("the server does not") << false;
}

void TestPlayerChecks::rememberedCapIsSent()
{
    QFETCH(bool, qualityReduction);
    // Remembered before the page opens, because the opening start must already carry the cap.
    AutoQuality::remember(4000);
    setInfo(fileJson(u"h264"_s), qualityReduction);
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));
    // Without permission the key must be present and null: a missing key gives an undefined value,
    // for which isNull() is false.
    const QJsonValue cap = starts().first().json()[u"maxBitrateKbps"_s];
    if (qualityReduction)
        QCOMPARE(cap.toInt(), 4000);
    else
        QVERIFY(cap.isNull());
}

void TestPlayerChecks::stepApplied_data()
{
    QTest::addColumn<bool>("qualityReduction");
    QTest::addColumn<bool>("paused");
    QTest::newRow("playing") << true << false;
    QTest::newRow("paused: restarts paused") << true << true;
    QTest::newRow("no quality reduction: nothing") << false << false;
}

void TestPlayerChecks::stepApplied()
{
    QFETCH(bool, qualityReduction);
    QFETCH(bool, paused);
    m_clock = ManualClock();
    ManualClock &clock = m_clock;
    Clock::install(&clock);
    // The notice stands until the test has read it.
    MessageBar::instance().setDuration(std::chrono::hours(1));
    // A guard, because a failed check returns early and would leave the long duration to later
    // tests.
    const auto restore = qScopeGuard([] { MessageBar::instance().setDuration(std::chrono::seconds(4)); });
    setInfo(fileJson(u"h264"_s), qualityReduction);
    m_bed->start() = [](const RecordedRequest &) {
        // The bitrate is in bits per second, while the caps are in kbit/s: 30,000,000 here is
        // 30,000 there.
        return Reply::json(answerJson(u"DirectPlay"_s, u"s1"_s, {{u"bitrate"_s, 30'000'000}}));
    };
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));
    QVERIFY(playing(*state, 0.3));
    if (paused) {
        state->transport()->setPlaying(false);
        // The pause has to take effect before the step, so that the restart finds a paused player.
        QVERIFY(waitFor([&] { return !state->transport()->playing(); }));
    }
    // A 7-second stall of the 30 Mbit/s stream.
    AutoQuality &quality = state->quality();
    // The first end of buffering marks that playback has been seen; only what follows counts as a
    // stall.
    quality.stallEnded();
    clock.advance(3000);
    quality.stallBegan();
    clock.advance(7000);
    const auto step = quality.stallEnded();
    // From 30,000 kbit/s the step goes down to 20,000. It is also proposed when the server allows
    // no reduction; the page is what turns it down then.
    QCOMPARE(step, (std::optional<AutoStep>(AutoStep{20000, false})));
    // Waits for the restart to finish, so the requests can be counted straight away.
    fixtures::wait(state->autoDecided(step), playerStartTimeout);

    if (!qualityReduction) {
        QCOMPARE(starts().size(), 1);
        // A step that was not applied must not be remembered either, or later pages would send it.
        QCOMPARE(AutoQuality::remembered(), std::nullopt);
        return;
    }
    QCOMPARE(starts().size(), 2);
    QCOMPARE(starts().last().json()[u"maxBitrateKbps"_s].toInt(), 20000);
    QCOMPARE(AutoQuality::remembered(), 20000);
    QCOMPARE(MessageBar::instance().text(), u"The connection can't keep up: switched to a lighter quality"_s);
    QVERIFY(MessageBar::instance().shown());
    QVERIFY(Bed::started(*state));
    if (paused) {
        // Time for an unwanted resume to show after the restart.
        QTest::qWait(300);
        QVERIFY(!state->transport()->playing());
        // The engine is asked as well, since the transport could show a pause while the stream
        // runs.
        QVERIFY(!state->engine()->playing());
    } else {
        QVERIFY(waitFor([&] { return state->transport()->playing(); }));
    }
}

void TestPlayerChecks::calmRaisesTheCap()
{
    m_clock = ManualClock();
    ManualClock &clock = m_clock;
    Clock::install(&clock);
    AutoQuality::remember(4000);
    setInfo(fileJson(u"h264"_s), true);
    // In force only while the page opens and sets up its timer. It goes back to an hour right
    // after, so pages of later tests are not affected.
    PlayerScreenState::timings.qualityTick = std::chrono::milliseconds(50);
    auto state = Bed::open();
    PlayerScreenState::timings.qualityTick = std::chrono::hours(1);
    QVERIFY(Bed::started(*state));
    QCOMPARE(starts().first().json()[u"maxBitrateKbps"_s].toInt(), 4000);
    // Playback seen: buffering ended once.
    QVERIFY(waitFor([&] { return state->transport()->playing() && !state->buffering(); }));
    // Starts the calm period at the manual clock's present time.
    state->quality().stallEnded();
    clock.advance(599'000);
    // About four ticks of 50 ms pass, each of which sees 599 seconds of calm and must leave the
    // cap alone.
    QTest::qWait(200);
    QCOMPARE(starts().size(), 1);
    // 599 + 1 makes 600 seconds, the length of calm at which the next tick raises the cap, from
    // 4000 to 8000.
    clock.advance(1000);
    QVERIFY(waitFor([&] { return starts().size() == 2; }));
    QCOMPARE(starts().last().json()[u"maxBitrateKbps"_s].toInt(), 8000);
    QCOMPARE(MessageBar::instance().text(), u"The connection is fast again: better quality"_s);
}

void TestPlayerChecks::aSeekEndsARunningStall_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("sought in the engine") << u"DirectPlay"_s;
    QTest::newRow("a stream restarted at the target") << u"Transcode"_s;
}

void TestPlayerChecks::aSeekEndsARunningStall()
{
    QFETCH(QString, method);
    m_clock = ManualClock();
    ManualClock &clock = m_clock;
    Clock::install(&clock);
    setInfo(fileJson(u"h264"_s), true);
    // The same bitrate and the same 7 seconds as in stepApplied(), where they lower the cap to
    // 20,000. Without the seek this stall would do so too.
    m_bed->start() = [method](const RecordedRequest &) {
        return Reply::json(answerJson(method, u"s1"_s, {{u"bitrate"_s, 30'000'000}}));
    };
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));
    // Watching, with a stall of 7 seconds still running.
    AutoQuality &quality = state->quality();
    quality.stallEnded();
    clock.advance(3000);
    quality.stallBegan();
    clock.advance(7000);
    // The seek ends it: neither the next tick nor the end of the
    // buffering after the seek lowers the cap.
    state->transport()->seek(1);
    // A running stall could be judged at two moments, by the tick and at its end, so both must
    // return nothing.
    QCOMPARE(quality.tick(true), std::nullopt);
    QCOMPARE(quality.stallEnded(), std::nullopt);
    QCOMPARE(quality.cap(), std::nullopt);
    QVERIFY(Bed::started(*state));
    // A transcoded stream is asked for again from the target, which makes a second start; a direct
    // one is sought in the engine and keeps its single start.
    QCOMPARE(starts().size(), method == u"Transcode"_s ? 2 : 1);
}

void TestPlayerChecks::qualityLabelInProgress_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("label"); // empty: none sent
    QTest::newRow("transcode with a height") << answerJson(u"Transcode"_s, u"s1"_s, {{u"height"_s, 720}})
                                             << u"Auto · 720p"_s;
    // Without a height the label falls back on the cap: 4000 kbit/s reads "4 Mbit/s".
    QTest::newRow("transcode without") << answerJson(u"Transcode"_s, u"s1"_s) << u"Auto · 4 Mbit/s"_s;
    // The remembered cap is sent here too, but a direct stream is not reduced and gets no label.
    QTest::newRow("direct play") << answerJson(u"DirectPlay"_s, u"s1"_s) << QString();
}

void TestPlayerChecks::qualityLabelInProgress()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, label);
    AutoQuality::remember(4000);
    setInfo(fileJson(u"h264"_s), true);
    m_bed->start() = [answer](const RecordedRequest &) { return Reply::json(answer); };
    auto state = Bed::open();
    QVERIFY(Bed::started(*state));
    QCOMPARE(state->qualityLabel().value_or(QString()), label);
    // Pausing makes the player send its progress; the regular report is set to an hour and would
    // not come.
    state->transport()->setPlaying(false);
    QVERIFY(waitFor([&] { return !m_bed->requests(u"POST"_s, u"/api/progress"_s).isEmpty(); }));
    const QJsonObject progress = m_bed->requests(u"POST"_s, u"/api/progress"_s).last().json().toObject();
    // Without a label the key has to be left out altogether, not sent empty.
    QCOMPARE(progress.contains(u"quality"_s), !label.isEmpty());
    QCOMPARE(progress[u"quality"_s].toString(), label);
}

ORVELO_TEST_MAIN(TestPlayerChecks)
#include "test_player_checks.moc"
