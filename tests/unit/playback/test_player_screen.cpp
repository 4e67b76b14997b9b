// The player page's state on the real engine (null outputs) with generated
// media from the fake server: the start position, the stream start and its
// offsets, overlapping starts, failures, track selection, transport, the
// timeline and closing.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/net/connection_manager.h"
#include "core/session/player_settings.h"
#include "core/session/prefs.h"
#include "core/style/app_window.h"
#include "media.h"
#include "null_engine.h"
#include "player_test_bed.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_api.h"
#include "playback/engine/playback_session.h"
#include "playback/engine/prepared_info.h"
#include "playback/engine/video_engine.h"
#include "playback/engine/video_output.h"
#include "playback/player_screen.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QtTest>

using Bed = fixtures::PlayerTestBed;
using fixtures::Media;
using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;
using fixtures::playerStartTimeout;
using fixtures::waitFor;

namespace {


// The defaults agree with answerJson(): file f1 and 600 seconds in both. No bit depth is given, so
// a test that depends on one has to add the key itself, as softwareDecoding() does.
QJsonObject fileJson(const QString &id = u"f1"_s, double duration = 600)
{
    return QJsonObject{{u"id"_s, id}, {u"duration"_s, duration}, {u"height"_s, 180}, {u"width"_s, 320},
                       {u"videoCodec"_s, u"h264"_s}};
}

// The information the page asks for before it starts a stream. Without a list of files it holds
// the single default file, and the title is the one startPosition() looks for.
QJsonObject infoJson(double resume, const QJsonArray &files = {fileJson()})
{
    return QJsonObject{{u"title"_s, u"Film"_s}, {u"resumeSeconds"_s, resume}, {u"files"_s, files}};
}

// A stream start answer: the method, the session, the stream's offset and
// the item's duration; further keys from `extra`.
QJsonObject answerJson(const QString &method, const QString &session, double offset = 0, double duration = 600,
                       const QJsonObject &extra = {})
{
    // The address and file id are fixed here. A test that needs another stream overwrites the url
    // in the returned object.
    QJsonObject answer{{u"method"_s, method}, {u"url"_s, u"/stream/clip.mp4"_s}, {u"sessionId"_s, session},
                       {u"offsetSeconds"_s, offset}, {u"durationSeconds"_s, duration}, {u"fileId"_s, u"f1"_s}};
    // insert() replaces a key that is already there, so `extra` can override the values above as
    // well as add to them.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}


} // namespace

// Qt Test runs the private slots in the order of declaration, with init() and cleanup() around
// every data row. The tests share one pattern: script the server's replies, open the state, wait
// for the start to end, then compare the state and the engine with the requests the server
// recorded. Replies have to be set before the action that asks for them.
class TestPlayerScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startPosition_data();
    void startPosition();
    void offsets_data();
    void offsets();
    void requestValues();
    void subtitleFile_data();
    void subtitleFile();
    void softwareDecoding_data();
    void softwareDecoding();

    void newestStartWins();
    void closingEndsTheNewSession_data();
    void closingEndsTheNewSession();
    void closingBeforeAnyStreamSendsNothing();

    void infoFailures_data();
    void infoFailures();
    void preparedInfo();
    void failedStartKeepsTheStreamAndRetriesThere();
    void engineErrorDuringStart();

    void picksTheDutchTrack();
    void embeddedTextSubtitleDrawnOnce();
    void trackListThatNeverComes();

    void seekClamps_data();
    void seekClamps();
    void seekWithoutStream();
    void directPlaySeeksTheEngine();
    void nudgesAddUpToOneSeek();
    void pausedStaysPausedAfterBaseUrlChange();
    void volumeAndMute();
    void controlsHideWhilePlaying();

    void oldTimelineDropped();
    void leavingReportsAndRestoresTheWindow();

private:
    // The caller owns the state. As a local of the test it is destroyed when the test function
    // returns, also after a failed check, and so before cleanup() takes the bed away.
    static std::unique_ptr<PlayerScreenState> open(bool fromStart = false) { return Bed::open(u"m1"_s, fromStart); }
    // The start requests recorded so far on this test's server. Tests index them by arrival:
    // first() is the start made by opening the page, last() the newest.
    QList<RecordedRequest> starts() const;

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    // Built anew by init() and dropped by cleanup(), so neither scripted replies nor recorded
    // requests pass from one test or data row to the next.
    std::unique_ptr<Bed> m_bed;
    // The three media paths are filled once in initTestCase() and only read afterwards.
    QString m_clip;
    QString m_tracks;
    QString m_subtitle;
};

void TestPlayerScreen::initTestCase()
{
    m_clip = Media::clip();
    m_tracks = Media::tracks();
    m_subtitle = Media::subtitle();
    // A failure here makes Qt Test skip all the tests, so none of them has to check for missing
    // media itself.
    QVERIFY(!m_clip.isEmpty() && !m_tracks.isEmpty() && !m_subtitle.isEmpty());
    fixtures::usePlayerTestSetup();
    // The nudge test's later wait of 300 ms is sized to be twice this value. Both timings are
    // static and stay in force for the whole run.
    PlayerScreenState::timings.nudgeSettle = std::chrono::milliseconds(150);
    // trackListThatNeverComes() computes its minimum time from these 20 ms, so the two must change
    // together.
    PlaybackSession::timings.trackRetry = std::chrono::milliseconds(20);
}

void TestPlayerScreen::init()
{
    m_bed = std::make_unique<Bed>(m_clip);
    auto &server = m_bed->server();
    // The routes live in the bed's server, which is new for each test, so they are registered here
    // and not once in initTestCase().
    server.serveFile(u"/stream/tracks.mkv"_s, m_tracks, "video/x-matroska");
    server.serveFile(u"/subs/one.srt"_s, m_subtitle, "application/x-subrip");
    // Resume at 0 is the default. Tests that need other information route the same path again
    // before they open the page.
    m_bed->setInfo(infoJson(0));
}

void TestPlayerScreen::cleanup()
{
    // The prepared entries are static and would outlive the test. preparedInfo() makes its entry
    // with the bed's api, so the map is emptied while the bed still exists.
    PlayerScreenState::prepared().clear();
    m_bed.reset();
    fixtures::settle();
}

QList<RecordedRequest> TestPlayerScreen::starts() const
{
    return m_bed->requests(u"POST"_s, u"/api/playback/start"_s);
}

// --- the start ------------------------------------------------------------

void TestPlayerScreen::startPosition_data()
{
    QTest::addColumn<double>("resume");
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<double>("expected");
    // The rows sit on both sides of the limit: a resume point of 29.9 seconds is dropped and 30.0
    // is kept. The last row has a resume point well above the limit, so only the flag can bring it
    // to 0.
    QTest::newRow("29.9 starts at 0") << 29.9 << false << 0.0;
    QTest::newRow("30 resumes") << 30.0 << false << 30.0;
    QTest::newRow("from the start") << 300.0 << true << 0.0;
}

void TestPlayerScreen::startPosition()
{
    QFETCH(double, resume);
    QFETCH(bool, fromStart);
    QFETCH(double, expected);
    // Replaces the information set by init(). It has to come before open(), which asks for it.
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson(resume)));
    auto state = open(fromStart);
    QVERIFY(Bed::startEnded(*state));
    QCOMPARE(state->error(), QString());
    // One start only: the position goes into the first request and is not reached by a second
    // start or a seek afterwards.
    QCOMPARE(starts().size(), 1);
    QCOMPARE(starts().first().json()[u"startSeconds"_s].toDouble(), expected);
    QCOMPARE(state->title(), u"Film"_s);
    QVERIFY(state->hasStream());
}

void TestPlayerScreen::offsets_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("expectedOffset");
    QTest::addColumn<double>("enginePosition"); // where the engine opened
    // For DirectPlay the stream is the whole file, so the answer's 50 is ignored and the engine
    // itself opens at 2: position 0 + 2. The Transcode stream begins at 120, so the engine opens
    // at its beginning: 120 + 0. DirectStream with offset 0 behaves like the first row.
    QTest::newRow("DirectPlay ignores its offset") << u"DirectPlay"_s << 50.0 << 0.0 << 2.0;
    QTest::newRow("Transcode from its offset") << u"Transcode"_s << 120.0 << 120.0 << 0.0;
    QTest::newRow("DirectStream without offset") << u"DirectStream"_s << 0.0 << 0.0 << 2.0;
}

void TestPlayerScreen::offsets()
{
    QFETCH(QString, method);
    QFETCH(double, offset);
    QFETCH(double, expectedOffset);
    QFETCH(double, enginePosition);
    auto state = open(true);
    // The opening start runs on the bed's default answer. The row's answer is set only after it
    // and serves the second start.
    QVERIFY(Bed::startEnded(*state));
    // A start at a position (the seek of a stream the engine cannot seek).
    const double target = expectedOffset > 0 ? expectedOffset : 2.0;
    m_bed->start() = [&](const RecordedRequest &) { return Reply::json(answerJson(method, u"s2"_s, offset)); };
    // start() is called directly because seekTo() on a DirectPlay stream would move the engine
    // without asking the server, and the row's answer would never be used.
    fixtures::wait(state->start(target), playerStartTimeout);
    QCOMPARE(state->error(), QString());
    QCOMPARE(state->offset(), expectedOffset);
    // The current position is the offset plus the engine's position: the
    // engine opened at `enginePosition` of the clip.
    QVERIFY2(waitFor([&] { return state->engine()->positionSeconds() >= enginePosition; }),
             qPrintable(QString::number(state->engine()->positionSeconds())));
    // Read once and kept: the stream plays on, and both checks below should judge the same moment.
    const double engineNow = state->engine()->positionSeconds();
    // In the Transcode row the lower bound of 0 always holds, so this upper bound is what shows
    // that the engine did not also skip ahead by the offset.
    QVERIFY2(engineNow < enginePosition + 2, qPrintable(QString::number(engineNow)));
    // Half a second of tolerance covers the playback between the two reads.
    QVERIFY(std::abs(state->currentPosition() - (expectedOffset + engineNow)) < 0.5);
}

void TestPlayerScreen::requestValues()
{
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    // The body is taken from the first start, made while no session existed yet.
    const QJsonObject body = starts().first().json().toObject();
    QCOMPARE(body[u"itemId"_s].toString(), u"m1"_s);
    QCOMPARE(body[u"fileId"_s].toString(), u"f1"_s);
    // No subtitle chosen: subtitles off.
    QVERIFY(body[u"subtitleKey"_s].isString());
    // toString() gives an empty string for null too, so the isString() check above is what tells
    // "subtitles off" from "no choice sent".
    QCOMPARE(body[u"subtitleKey"_s].toString(), QString());
    // isNull() is false for an absent key. The request must therefore carry these keys with an
    // explicit null, not leave them out.
    QVERIFY(body[u"previousSessionId"_s].isNull());
    QVERIFY(body[u"maxHeight"_s].isNull());
    QCOMPARE(body[u"capabilities"_s][u"pictureSubtitles"_s].toBool(), true);
    QCOMPARE(starts().first().header("authorization"), QByteArray("Bearer tok"));

    // The next start names the playing session as the previous one.
    fixtures::wait(state->start(1), playerStartTimeout);
    // s1 is the session of the stream that the opening start brought.
    QCOMPARE(starts().last().json()[u"previousSessionId"_s].toString(), u"s1"_s);
}

void TestPlayerScreen::subtitleFile_data()
{
    QTest::addColumn<bool>("burned");
    QTest::newRow("a subtitle file") << false;
    QTest::newRow("burned into the picture") << true;
}

void TestPlayerScreen::subtitleFile()
{
    QFETCH(bool, burned);
    // Both rows offer the same subtitle address; only the burned flag differs. A difference in
    // what the page fetches can thus come from the flag alone.
    m_bed->start() = [burned](const RecordedRequest &) {
        return Reply::json(answerJson(u"Transcode"_s, u"s1"_s, 0, 600,
                                      {{u"subtitleUrl"_s, u"/subs/one.srt"_s}, {u"subtitleBurned"_s, burned},
                                       {u"subtitleKey"_s, u"en1"_s}}));
    };
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    QCOMPARE(state->error(), QString());
    // With burned false the file must have been fetched, with burned true it must not: the text is
    // already in the picture and would be shown twice.
    QCOMPARE(m_bed->requests(u"GET"_s, u"/subs/one.srt"_s).isEmpty(), burned);
    // The page opened without a subtitle choice, so this key can only come from the answer. It is
    // taken over in both rows.
    QCOMPARE(state->subtitleKey(), std::optional<QString>(u"en1"_s));
}

void TestPlayerScreen::softwareDecoding_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<bool>("software");
    // The 10 bits belong to the source file. A Transcode stream is the server's own output, so the
    // file's depth does not count and the remembered choice applies. For DirectPlay the engine
    // gets the file itself, and there 8 and 10 bits part ways.
    QTest::newRow("Transcode") << u"Transcode"_s << 10 << true;
    QTest::newRow("h264 file") << u"DirectPlay"_s << 8 << true;
    QTest::newRow("10-bit h264 file") << u"DirectPlay"_s << 10 << false;
}

void TestPlayerScreen::softwareDecoding()
{
    QFETCH(QString, method);
    QFETCH(int, bitDepth);
    QFETCH(bool, software);
    // Has to happen before open(): the test is about the first stream using what was remembered
    // earlier.
    m_bed->session().session().player()->rememberSoftwareCodec();
    QJsonObject file = fileJson();
    file[u"bitDepth"_s] = bitDepth;
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson(0, {file})));
    m_bed->start() = [method](const RecordedRequest &) { return Reply::json(answerJson(method, u"s1"_s)); };
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    QCOMPARE(state->softwareDecoding(), software);
    // The page's first stream already decodes in software.
    const auto values = fixtures::wait(state->engine()->readProperties({u"hwdec"_s}));
    // Without software decoding the stream takes this machine's default.
    QCOMPARE(values.value(u"hwdec"_s), software ? u"no"_s : VideoOutput::from({}).hwdec);
}

// --- overlapping starts and closing -----------------------------------------

void TestPlayerScreen::newestStartWins()
{
    // The first stream must be a Transcode one, since only then does each seek below become a
    // start request that can overtake another.
    m_bed->start() = [](const RecordedRequest &) { return Reply::json(answerJson(u"Transcode"_s, u"s0"_s)); };
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    // Two seeks of a Transcode stream: the first answer comes last, when
    // the test lets it go.
    m_bed->start() = [](const RecordedRequest &request) {
        // The position in the request tells the two seeks apart: the one to 100 gets session sA
        // and is held back, the one to 200 gets sB at once.
        if (request.json()[u"startSeconds"_s].toDouble() == 100)
            return Reply::json(answerJson(u"Transcode"_s, u"sA"_s, 100)).hold();
        return Reply::json(answerJson(u"Transcode"_s, u"sB"_s, 200));
    };
    // Neither seek is waited for here, so the second begins while the first still has no answer.
    auto first = fixtures::track(state->transport()->seekTo(100));
    auto second = fixtures::track(state->transport()->seekTo(200));
    // Three starts are the opening one and both seeks. Waiting for all three makes sure that the
    // held request has arrived before it is released.
    QVERIFY(waitFor([&] { return second->done && starts().size() == 3; }));
    m_bed->server().releaseHeld();
    QVERIFY(waitFor([&] { return first->done; }));
    // The late answer for 100 must change neither the session nor the offset: the page stays with
    // sB at 200.
    QCOMPARE(state->stream()->sessionId, std::optional<QString>(u"sB"_s));
    QCOMPARE(state->offset(), 200.0);
    QVERIFY(state->currentPosition() >= 200 && state->currentPosition() < 202);
    // The server opened sA although nobody plays it, so the page has to end it or it would stay
    // open there. The check after it makes sure that sB, which is playing, is not ended along with
    // it.
    QVERIFY(waitFor([&] { return !m_bed->requests(u"DELETE"_s, u"/api/playback/sessions/sA"_s).isEmpty(); }));
    QVERIFY(m_bed->requests(u"DELETE"_s, u"/api/playback/sessions/sB"_s).isEmpty());
    // Both named the stream that played when they began.
    QCOMPARE(starts().at(1).json()[u"previousSessionId"_s].toString(), u"s0"_s);
    // The second seek names s0 and not sA, because sA never became the playing stream.
    QCOMPARE(starts().at(2).json()[u"previousSessionId"_s].toString(), u"s0"_s);
}

void TestPlayerScreen::closingEndsTheNewSession_data()
{
    QTest::addColumn<bool>("duringOpen");
    // The two moments at which a session can be lost: the server has made it but the page has no
    // answer yet, or the page has the answer and the engine is still opening the stream.
    QTest::newRow("answer pending") << false;
    QTest::newRow("stream opening") << true;
}

void TestPlayerScreen::closingEndsTheNewSession()
{
    QFETCH(bool, duringOpen);
    if (duringOpen) {
        // The stream itself is slow to come.
        m_bed->server().route("GET", "/stream/slow.mp4", Reply::file(m_clip, "video/mp4").delay(3000));
        m_bed->start() = [](const RecordedRequest &) {
            QJsonObject answer = answerJson(u"DirectPlay"_s, u"sN"_s);
            answer[u"url"_s] = u"/stream/slow.mp4"_s;
            return Reply::json(answer);
        };
    } else {
        m_bed->start() = [](const RecordedRequest &) { return Reply::json(answerJson(u"DirectPlay"_s, u"sN"_s)).hold(); };
    }
    auto state = open();
    // For the slow stream the start request alone is not enough. Only the engine's own GET shows
    // that opening has begun, so that dispose() falls into the middle of it.
    QVERIFY(waitFor([&] {
        return starts().size() == 1 && (!duringOpen || !m_bed->requests(u"GET"_s, u"/stream/slow.mp4"_s).isEmpty());
    }));
    // dispose() and not reset(), because the state is still asked about its stream below.
    state->dispose();
    // A start whose answer was held gets it now.
    m_bed->server().releaseHeld();
    // The page learned of sN only while closing or after it, and still has to end it.
    QVERIFY(waitFor([&] { return !m_bed->requests(u"DELETE"_s, u"/api/playback/sessions/sN"_s).isEmpty(); }));
    QVERIFY(!state->hasStream());
    // Nothing played, so nothing was reported.
    QVERIFY(m_bed->requests(u"POST"_s, u"/api/progress"_s).isEmpty());
}

void TestPlayerScreen::closingBeforeAnyStreamSendsNothing()
{
    // The information is held, so the page closes at a point where it knows no file and has asked
    // for no stream.
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson(0)).hold());
    auto state = open();
    // Without this wait releaseHeld() could run before the request arrived and would have nothing
    // to release.
    QVERIFY(waitFor([&] { return !m_bed->requests(u"GET"_s, u"/api/items/m1/playback-info"_s).isEmpty(); }));
    state.reset();
    // The information comes after the page closed.
    m_bed->server().releaseHeld();
    // The checks below expect that nothing was sent, which is true of any moment that comes too
    // early. Only after the late answer has been dealt with do they prove something.
    QVERIFY(m_answers.waitIdle());
    QVERIFY(starts().isEmpty());
    QVERIFY(m_bed->requests(u"POST"_s, u"/api/progress"_s).isEmpty());
    // The star stands for any session id, so no session at all may have been ended.
    QCOMPARE(m_bed->server().count(u"DELETE"_s, u"/api/playback/sessions/*"_s), 0);
}

// --- failures ---------------------------------------------------------------

void TestPlayerScreen::infoFailures_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    const QString general = u"This video can't be played."_s;
    // The code comes from the error in the body, not from the status. The next rows cover an
    // answer that outlasts the time-out, a file list that is a string, and a file without an id;
    // the last two arrive with a good status and fail only when they are read.
    QTest::newRow("500") << Reply::json(QJsonObject{{u"error"_s, u"boom"_s}}, 500) << u"boom"_s << general;
    QTest::newRow("network") << Reply::json(infoJson(0)).delay(60000) << u"network"_s
                             << u"Can't reach the server. Check the address and your network."_s;
    QTest::newRow("malformed") << Reply::json(QJsonObject{{u"files"_s, u"none"_s}}) << u"invalid_response"_s
                               << general;
    QTest::newRow("file without id") << Reply::json(QJsonObject{{u"files"_s, QJsonArray{QJsonObject{}}}})
                                     << u"invalid_response"_s << general;
}

void TestPlayerScreen::infoFailures()
{
    QFETCH(Reply, reply);
    QFETCH(QString, code);
    QFETCH(QString, message);
    // Only the answer that never comes waits for a (short) time-out.
    const auto timeout = Api::requestTimeout;
    // The reply's delay of 60 seconds is far longer than these 300 ms, so the request runs into
    // the time-out.
    if (code == u"network"_s)
        Api::requestTimeout = std::chrono::milliseconds(300);
    m_bed->server().route("GET", "/api/items/m1/playback-info", reply);
    auto state = open();
    // The result is kept rather than checked at once: a failing QVERIFY returns from the function,
    // and the short time-out would then remain for all later tests.
    const bool failed = waitFor([&] { return !state->error().isEmpty(); });
    Api::requestTimeout = timeout;
    QVERIFY(failed);
    QCOMPARE(state->error(), code);
    QCOMPARE(state->errorMessage(), message);
    QVERIFY(!state->busyShown());
    // Without usable information there is no file to start, so the server must not be asked for a
    // stream.
    QVERIFY(starts().isEmpty());
}

void TestPlayerScreen::preparedInfo()
{
    // A prepared request that failed is asked once more; the page takes
    // its entry out.
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(QJsonObject{{u"error"_s, u"busy"_s}}, 503));
    // Built on the bed's session like the page's own requests, so both go to the same server and
    // are counted together below.
    PlaybackApi api(m_bed->session().api(), m_bed->session().session().deviceProfile());
    PlayerScreenState::prepared().insert(u"m1"_s, PreparedInfo::start(api.info(u"m1"_s)));
    // The failure has to be in before the route changes. Otherwise the good answer could reach the
    // prepared request and there would be nothing to ask again.
    QVERIFY(waitFor([] { return PlayerScreenState::prepared().value(u"m1"_s)->done(); }));
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson(45)));
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    QCOMPARE(state->error(), QString());
    QVERIFY(!PlayerScreenState::prepared().contains(u"m1"_s));
    // One request from the preparation and one from the page.
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/m1/playback-info"_s).size(), 2);
    // Only the second reply resumes at 45, so this shows that the page used the new answer and not
    // the prepared one.
    QCOMPARE(starts().first().json()[u"startSeconds"_s].toDouble(), 45.0);
}

void TestPlayerScreen::failedStartKeepsTheStreamAndRetriesThere()
{
    m_bed->start() = [](const RecordedRequest &) { return Reply::json(answerJson(u"Transcode"_s, u"s1"_s)); };
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    m_bed->start() = [](const RecordedRequest &) { return Reply::json(QJsonObject{{u"error"_s, u"busy"_s}}, 500); };
    // A seek in a Transcode stream is a new start, and this one fails.
    fixtures::wait(state->transport()->seekTo(300), playerStartTimeout);
    QCOMPARE(state->error(), u"busy"_s);
    QCOMPARE(state->stream()->sessionId, std::optional<QString>(u"s1"_s));
    // After the failure the state is split on purpose: the old stream s1 stays, but the start
    // counts as unfinished and the position shows the target 300. That target is what retry() goes
    // back to.
    QVERIFY(state->starting());
    QCOMPARE(state->currentPosition(), 300.0);
    QCOMPARE(state->errorMessage(), u"This video can't be played."_s);

    // A malformed answer shows the general message too, and ends nothing.
    m_bed->start() = [](const RecordedRequest &) { return Reply::json(QJsonObject{{u"method"_s, u"Transcode"_s}}); };
    state->retry();
    // The count alone would be reached before the answer is handled, so the wait also asks for the
    // new code in place of "busy".
    QVERIFY(waitFor([&] { return starts().size() == 3 && state->error() == u"invalid_response"_s; }));
    QCOMPARE(starts().last().json()[u"startSeconds"_s].toDouble(), 300.0);

    m_bed->start() = [](const RecordedRequest &) { return Reply::json(answerJson(u"Transcode"_s, u"s2"_s, 300)); };
    state->retry();
    QVERIFY(waitFor([&] { return !state->starting(); }));
    QCOMPARE(starts().last().json()[u"startSeconds"_s].toDouble(), 300.0);
    // Two starts have failed by now, and s1 is still named as previous because it is still the
    // stream the page holds.
    QCOMPARE(starts().last().json()[u"previousSessionId"_s].toString(), u"s1"_s);
    QCOMPARE(state->error(), QString());
    QCOMPARE(state->stream()->sessionId, std::optional<QString>(u"s2"_s));
}

void TestPlayerScreen::engineErrorDuringStart()
{
    // A stream address that is no media.
    m_bed->server().route("GET", "/stream/broken.mp4", Reply::text("not a film at all", 200, "video/mp4"));
    // The start answer itself is valid and the address replies with status 200 and a video type.
    // The fault therefore shows only when the engine tries to open the content.
    m_bed->start() = [](const RecordedRequest &) {
        QJsonObject answer = answerJson(u"DirectPlay"_s, u"s1"_s);
        answer[u"url"_s] = u"/stream/broken.mp4"_s;
        return Reply::json(answer);
    };
    auto state = open();
    QVERIFY(waitFor([&] { return !state->error().isEmpty(); }));
    QCOMPARE(state->errorMessage(), u"This video can't be played."_s);
}

// --- tracks -----------------------------------------------------------------

void TestPlayerScreen::picksTheDutchTrack()
{
    m_bed->start() = [](const RecordedRequest &) {
        // The 6 seconds replace the default duration, and the url is changed to the file that has
        // several tracks.
        QJsonObject answer = answerJson(u"DirectPlay"_s, u"s1"_s, 0, 6, {{u"audioIndex"_s, 2}});
        answer[u"url"_s] = u"/stream/tracks.mkv"_s;
        return Reply::json(answer);
    };
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    QCOMPARE(state->audioIndex(), std::optional<int>(2));
    QVERIFY(fixtures::wait(state->pickAudioTrack(2)));
    // The engine is asked for the language of the playing track. The state's index alone would not
    // show that the right track was selected.
    const auto values = fixtures::wait(state->engine()->readProperties({u"current-tracks/audio/lang"_s}));
    QCOMPARE(values.value(u"current-tracks/audio/lang"_s), u"nld"_s);
    // An index the file does not have changes nothing.
    QVERIFY(!fixtures::wait(state->pickAudioTrack(7)));
    const auto after = fixtures::wait(state->engine()->readProperties({u"current-tracks/audio/lang"_s}));
    QCOMPARE(after.value(u"current-tracks/audio/lang"_s), u"nld"_s);
}

void TestPlayerScreen::embeddedTextSubtitleDrawnOnce()
{
    // The server picks the file's SubRip track: the engine selects it and
    // leaves the drawing to the page.
    m_bed->start() = [](const RecordedRequest &) {
        QJsonObject answer = answerJson(u"DirectPlay"_s, u"s1"_s, 0, 6, {{u"subtitleStreamIndex"_s, 3}});
        answer[u"url"_s] = u"/stream/tracks.mkv"_s;
        return Reply::json(answer);
    };
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    const QStringList names{u"current-tracks/sub/codec"_s, u"sub-visibility"_s};
    QMap<QString, QString> values;
    // The engine may report the selected track only some time after the start has ended, so the
    // properties are read again until a codec appears. Both come from the same read and fit
    // together.
    QVERIFY(QTest::qWaitFor([&] {
        values = fixtures::wait(state->engine()->readProperties(names));
        return !values.value(u"current-tracks/sub/codec"_s).isEmpty();
    }, 20000));
    QCOMPARE(values.value(u"current-tracks/sub/codec"_s), u"subrip"_s);
    // The track stays selected so that its text reaches the page, while the engine's own drawing
    // is off. With both on, each line would be seen twice.
    QCOMPARE(values.value(u"sub-visibility"_s), u"no"_s);
}

void TestPlayerScreen::trackListThatNeverComes()
{
    // An engine that never opened anything has no track list.
    auto state = std::make_unique<PlayerScreenState>();
    QElapsedTimer clock;
    clock.start();
    // The pick gives up and returns false instead of waiting for ever.
    QVERIFY(!fixtures::wait(state->playback()->pickTrack(PlaybackSession::Track::Subtitle, 3)));
    // Fifteen reads, 20 ms apart.
    QVERIFY2(clock.elapsed() >= 14 * 20, qPrintable(QString::number(clock.elapsed())));
    // Giving up must not leave the requested track selected all the same.
    const auto values = fixtures::wait(state->engine()->readProperties({u"sid"_s}));
    QVERIFY(values.value(u"sid"_s) != u"3"_s);
}

// --- transport --------------------------------------------------------------

void TestPlayerScreen::seekClamps_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("expected");
    // The upper limit lies one second before the end, so 5000 in a film of 600 becomes 599. With
    // an unknown duration the limit falls to 0, and the target 50 becomes 0 too.
    QTest::newRow("before the start") << 600.0 << -5.0 << 0.0;
    QTest::newRow("past the end") << 600.0 << 5000.0 << 599.0;
    QTest::newRow("no duration") << 0.0 << 50.0 << 0.0;
}

void TestPlayerScreen::seekClamps()
{
    QFETCH(double, duration);
    QFETCH(double, target);
    QFETCH(double, expected);
    // The same duration goes into the file and into the start answer, so the two cannot contradict
    // each other about the limit.
    QJsonArray files{fileJson(u"f1"_s, duration)};
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson(0, files)));
    m_bed->start() = [duration](const RecordedRequest &) { return Reply::json(answerJson(u"Transcode"_s, u"s1"_s, 0, duration)); };
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    fixtures::wait(state->transport()->seekTo(target), playerStartTimeout);
    // A Transcode stream is negotiated anew at the target, from the stream
    // it replaces.
    QCOMPARE(starts().size(), 2);
    QCOMPARE(starts().last().json()[u"startSeconds"_s].toDouble(), expected);
    QCOMPARE(starts().last().json()[u"previousSessionId"_s].toString(), u"s1"_s);
}

void TestPlayerScreen::seekWithoutStream()
{
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson(0)).hold());
    auto state = open();
    // With no stream the seek must finish by itself; the wait would otherwise run out. Neither it
    // nor the nudge may leave a position behind, which the next check confirms.
    fixtures::wait(state->transport()->seekTo(10));
    state->transport()->nudge(10);
    QCOMPARE(state->currentPosition(), 0.0);
    QVERIFY(waitFor([&] { return !m_bed->requests(u"GET"_s, u"/api/items/m1/playback-info"_s).isEmpty(); }));
    m_bed->server().releaseHeld();
    QVERIFY(Bed::startEnded(*state));
    // The early seek was dropped and not kept for later: the page made its opening start and no
    // other.
    QCOMPARE(starts().size(), 1);
}

void TestPlayerScreen::directPlaySeeksTheEngine()
{
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    fixtures::wait(state->transport()->seekTo(1.5), playerStartTimeout);
    // The engine can seek this stream itself, so the count stays at the opening start.
    QCOMPARE(starts().size(), 1);
    QVERIFY(waitFor([&] { return std::abs(state->currentPosition() - 1.5) < 0.5; }));
}

void TestPlayerScreen::nudgesAddUpToOneSeek()
{
    // Each answer begins where it was asked to, and its session id carries the position, so every
    // start has a session of its own.
    m_bed->start() = [](const RecordedRequest &request) {
        const double at = request.json()[u"startSeconds"_s].toDouble();
        return Reply::json(answerJson(u"Transcode"_s, u"s"_s + QString::number(at), at));
    };
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    const double before = state->currentPosition();
    state->transport()->nudge(10);
    state->transport()->nudge(10);
    state->transport()->nudge(10);
    // Three nudges of 10 show as 30 at once, before any request is sent. Each one adds to the
    // pending position, not to the engine's, which has not moved.
    QVERIFY(std::abs(state->currentPosition() - (before + 30)) < 0.01);
    QVERIFY(state->pendingPosition());
    QVERIFY(waitFor([&] { return starts().size() == 2 && !state->starting(); }));
    // Twice the settle time of 150 ms, so a nudge that led to a seek of its own would have shown
    // up as a third start.
    QTest::qWait(300);
    QCOMPARE(starts().size(), 2);
    QVERIFY(std::abs(starts().last().json()[u"startSeconds"_s].toDouble() - (before + 30)) < 0.01);
}

void TestPlayerScreen::pausedStaysPausedAfterBaseUrlChange()
{
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    // Playing has to be seen first. Otherwise the check for a pause could pass simply because
    // playback had not begun.
    QVERIFY(waitFor([&] { return state->transport()->playing(); }));
    state->transport()->setPlaying(false);
    QVERIFY(waitFor([&] { return !state->transport()->playing(); }));
    // The signal is raised by hand with the address of the same server, so the start that follows
    // can be answered.
    Q_EMIT m_bed->session().session().connection()->urlChanged(m_bed->server().baseUrl().toString());
    QVERIFY(waitFor([&] { return starts().size() == 2 && !state->starting(); }));
    // The new stream gets time to begin playing by mistake. Checked at once, it could look paused
    // only because it was new.
    QTest::qWait(300);
    QVERIFY(!state->transport()->playing());
    QVERIFY(!state->engine()->playing());
}

void TestPlayerScreen::volumeAndMute()
{
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    // The range ends at 100, so 150 is cut to it.
    state->transport()->setVolume(150);
    QCOMPARE(state->transport()->volume(), 100.0);
    state->transport()->setVolume(40);
    state->transport()->toggleMute();
    QVERIFY(state->transport()->muted());
    // The engine takes the value over later than the state does, so its property is polled. Mute
    // reaches it as volume 0, and the 40 has to come back after the second toggle.
    QVERIFY(waitFor([&] {
        return fixtures::wait(state->engine()->readProperties({u"volume"_s})).value(u"volume"_s).toDouble() == 0;
    }));
    state->transport()->toggleMute();
    QVERIFY(waitFor([&] {
        return fixtures::wait(state->engine()->readProperties({u"volume"_s})).value(u"volume"_s).toDouble() == 40;
    }));
    // Muted again so that the next call shows the rule: setting a volume also ends the mute.
    state->transport()->toggleMute();
    state->transport()->setVolume(70);
    QVERIFY(!state->transport()->muted());
}

void TestPlayerScreen::controlsHideWhilePlaying()
{
    auto state = open();
    QVERIFY(Bed::startEnded(*state));
    QVERIFY(waitFor([&] { return state->transport()->playing(); }));
    // The start bumped the controls; playing, they hide after the timer.
    QVERIFY(waitFor([&] { return !state->controlsShown(); }, 3000));
    state->transport()->setPlaying(false);
    // Checked without waiting: a pause brings the controls back at once, even before playing()
    // turns false.
    QVERIFY(state->controlsShown());
    QVERIFY(waitFor([&] { return !state->transport()->playing(); }));
    QTest::qWait(400);
    QVERIFY(state->controlsShown()); // paused: they stay
}

// --- timeline and closing ---------------------------------------------------

void TestPlayerScreen::oldTimelineDropped()
{
    auto &server = m_bed->server();
    // One chapter for fA and two for fB, so the number of chapters at the end tells whose timeline
    // was kept.
    const QJsonObject chapters{{u"chapters"_s, QJsonArray{QJsonObject{{u"start"_s, 0}, {u"end"_s, 5}, {u"title"_s, u"A"_s}}}}};
    QJsonObject two = chapters;
    two[u"chapters"_s] = QJsonArray{QJsonObject{{u"start"_s, 0}, {u"end"_s, 5}}, QJsonObject{{u"start"_s, 5}, {u"end"_s, 9}}};
    server.route("GET", "/api/files/fA/timeline", Reply::json(chapters).hold());
    server.route("GET", "/api/files/fB/timeline", Reply::json(two));
    auto state = std::make_unique<PlayerScreenState>();
    state->initialise();
    // Its answer is held, so it is only tracked here; waiting for it would block the test before
    // fB is asked for.
    auto first = fixtures::track(state->loadTimeline(u"fA"_s));
    fixtures::wait(state->loadTimeline(u"fB"_s));
    // The first file's timeline comes last.
    QVERIFY(waitFor([&] { return server.count("GET", "/api/files/fA/timeline") == 1; }));
    server.releaseHeld();
    QVERIFY(waitFor([&] { return first->done; }));
    // The late timeline must neither replace nor clear the newer one. This check also guards the
    // access in the next line.
    QVERIFY(state->timeline());
    QCOMPARE(state->timeline()->chapters.size(), 2);
}

void TestPlayerScreen::leavingReportsAndRestoresTheWindow()
{
    m_bed->session().session().player()->setPlayerFullscreen(true);
    AppWindow::desktopControls = true;
    // The window must start out of fullscreen, or the two later checks could not show that the
    // page changed it and put it back.
    QVERIFY(!AppWindow::instance().fullscreen());
    QObject opener;
    // This test opens the real page through the navigator, unlike the others, because the window
    // and the closing belong to it. The tracked result is done when the page has closed.
    auto closed = fixtures::track(PlayerScreen::open(&opener, u"m1"_s));
    QQuickItem *page = Navigator::instance()->top();
    QVERIFY(page);
    auto *state = fixtures::screenStateOf(page);
    QVERIFY(state);
    QVERIFY(Bed::startEnded(*state));
    QVERIFY(AppWindow::instance().fullscreen());
    // Leaving earlier would report nothing: progress is sent only for a stream that has played.
    QVERIFY(waitFor([&] { return state->duration() > 0 && state->transport()->playing(); }));

    state->leave();
    QVERIFY(waitFor([&] { return closed->done; }));
    QVERIFY(waitFor([&] { return !m_bed->requests(u"DELETE"_s, u"/api/playback/sessions/s1"_s).isEmpty(); }));
    QVERIFY(waitFor([&] { return !AppWindow::instance().fullscreen(); }));
    // Other progress reports may come before the final one, so the wait looks at the last and not
    // at the first.
    QVERIFY(waitFor([&] {
        const QList<RecordedRequest> reports = m_bed->requests(u"POST"_s, u"/api/progress"_s);
        return !reports.isEmpty() && reports.last().json()[u"state"_s] == u"stopped"_s;
    }));
    const QList<RecordedRequest> reports = m_bed->requests(u"POST"_s, u"/api/progress"_s);
    const QJsonObject last = reports.last().json().toObject();
    QCOMPARE(last[u"state"_s].toString(), u"stopped"_s);
    QCOMPARE(last[u"itemId"_s].toString(), u"m1"_s);
    QCOMPARE(last[u"method"_s].toString(), u"DirectPlay"_s);
    QCOMPARE(last[u"durationSeconds"_s].toDouble(), 600.0);
}

// Supplies main(). The class with Q_OBJECT is declared in this source file and not in a header, so
// its moc output has to be included below it.
ORVELO_TEST_MAIN(TestPlayerScreen)
#include "test_player_screen.moc"
