// The live player's state on real libmpv (null outputs) against the fake
// server: zapping and its delay, the live sessions it starts and ends
// (answers that come too late included), its error texts, the keys and the
// recording of the channel on screen.
#include "test_program.h"
#include "core/nav/dialog_service.h"
#include "core/session/listen_player.h"
#include "core/session/session.h"
#include "kit/message_bar.h"
#include "livetv/live_player_screen_state.h"
#include "media.h"
#include "null_engine.h"
#include "page_test_bed.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/video_engine.h"
#include "scripted_dialogs.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Channels "c0", "c1" and so on, without a current or next programme. The entries hold shared
// pointers, so copies of the list still refer to the same channels, which the recording test
// relies on.
QList<ChannelEntry> zapList(int count)
{
    QList<ChannelEntry> list;
    for (int i = 0; i < count; ++i) {
        auto channel = std::make_shared<LiveChannel>();
        channel->id = u"c%1"_s.arg(i);
        channel->name = u"Channel %1"_s.arg(i);
        list.append({channel, std::nullopt, std::nullopt});
    }
    return list;
}

// Answers every watch request with a new session: sessionId n, viewer 3.
fixtures::RouteTable::Handler sessions(std::shared_ptr<int> next, QString url = u"/live/none.mp4"_s, int delayMs = 0)
{
    // Everything is captured by value because the handler outlives this call. The counter is
    // raised before use: one that starts at 0 makes session 1 first, one that starts at 11 makes
    // session 12.
    return [next, url, delayMs](const RecordedRequest &) {
        Reply reply = Reply::json(QJsonObject{{"sessionId", ++*next}, {"viewer", 3}, {"url", url}});
        reply.delay(delayMs);
        return reply;
    };
}

// The paths stay in the order of arrival and repeats are kept, so a session that was ended twice
// shows up twice.
QStringList deleted(fixtures::FakeServer &server)
{
    QStringList paths;
    for (const RecordedRequest &r : server.requests()) {
        if (r.method == u"DELETE")
            paths.append(r.path);
    }
    return paths;
}

QStringList watched(fixtures::FakeServer &server)
{
    QStringList paths;
    for (const RecordedRequest &r : server.requests()) {
        // "/api/live/channels/c2/watch" split at the slashes is "", "api", "live", "channels",
        // "c2", "watch"; section 4 is the channel id.
        if (r.path.endsWith(u"/watch"))
            paths.append(r.path.section(u'/', 4, 4));
    }
    return paths;
}

} // namespace

// Server and session are new for each test. The player states are local to the tests, so they are
// gone, and have sent their last requests, before cleanup takes the server away.
class TestLivePlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void zapping();
    void sessionsEnd();
    void lateAnswers_data();
    void lateAnswers();
    void errors_data();
    void errors();
    void playsTheStream();
    void pausesTheListenPlayer();
    void keys();
    void recording();
    void alreadyPlanned();

private:
    std::unique_ptr<fixtures::SignedInSession> m_session;
    // Usable from init to cleanup; outside of that there is no session to ask.
    fixtures::FakeServer &server() { return m_session->server(); }
    // Gives the state its channels but does not tune; a test does that itself with tune(), start()
    // or a zap.
    std::unique_ptr<LivePlayerScreenState> player(int channels, int index = 0)
    {
        auto state = std::make_unique<LivePlayerScreenState>();
        state->setChannels(zapList(channels), index);
        return state;
    }
};

void TestLivePlayer::initTestCase()
{
    // Has to come before the first player state, which brings its own engine.
    fixtures::useNullEngines();
    // Long enough that the overlay does not hide by itself while a test looks at it.
    LivePlayerScreenState::infoDuration = 5000ms;
}

void TestLivePlayer::init()
{
    m_session = std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached, .instance = true});
    // Short enough to wait for, yet long enough that key presses sent one after the other fall
    // within one delay and lead to one tune.
    LivePlayerScreenState::zapDelay = 100ms;
}

void TestLivePlayer::cleanup()
{
    // A state destroyed at the end of a test may still be sending the end of its session; this
    // gives it time while the server is there.
    fixtures::settle();
    m_session.reset();
}

void TestLivePlayer::zapping()
{
    auto next = std::make_shared<int>(0);
    server().route(u"POST"_s, u"/api/live/channels/*/watch"_s, sessions(next));
    {
        // Five quick steps down from 0 of 3 end at 2: one tune, of c2.
        auto state = player(3);
        // The steps go 1, 2, 0, 1, 2. The first is a fresh press and the others are repeats of a
        // held key; both kinds move on.
        for (int i = 0; i < 5; ++i)
            QVERIFY(state->key(Qt::Key_Down, i > 0));
        // The index follows the keys at once; the tune waits for the zap delay.
        QCOMPARE(state->index(), 2);
        QVERIFY(state->infoVisible());
        QTRY_VERIFY(state->sessionPath().has_value());
        // The channels passed on the way were not asked for, so no session was started for them.
        QCOMPARE(watched(server()), QStringList{u"c2"_s});

        // Both ends wrap.
        state->zapBy(1);
        QCOMPARE(state->index(), 0);
        state->zapBy(-1);
        QCOMPARE(state->index(), 2);
        // Channel Up goes back in the list, like Up on a remote, while Down and an upward swipe go
        // forward.
        QVERIFY(state->key(Qt::Key_ChannelUp, false));
        QCOMPARE(state->index(), 1);
        state->swipe(-300); // upward
        QCOMPARE(state->index(), 2);
    }
    {
        // A list of one: each step tunes the same channel again.
        server().clearRequests();
        auto state = player(1);
        state->zapBy(1);
        // With one channel the step wraps to where it began; the request below shows that it tunes
        // all the same.
        QCOMPARE(state->index(), 0);
        // The first tune has to be at the server before the next step, or both steps would fall
        // within one zap delay and give one request.
        QTRY_COMPARE(watched(server()).size(), 1);
        state->zapBy(-1);
        QTRY_COMPARE(watched(server()).size(), 2);
        QCOMPARE(watched(server()), (QStringList{u"c0"_s, u"c0"_s}));
    }
}

void TestLivePlayer::sessionsEnd()
{
    // Starting at 11 gives the sessions 12 and 13, numbers that cannot be mistaken for the
    // viewer's 3.
    auto next = std::make_shared<int>(11);
    server().route(u"POST"_s, u"/api/live/channels/*/watch"_s, sessions(next));
    server().route(u"DELETE"_s, u"/api/live/sessions/*/*"_s, Reply::empty());
    auto state = player(2);
    fixtures::wait(state->tune());
    // The path is built from both parts of the answer, session 12 and viewer 3, and is what the
    // DELETE is sent to later.
    QCOMPARE(*state->sessionPath(), u"/api/live/sessions/12/3"_s);
    QVERIFY(deleted(server()).isEmpty());

    // The next tune ends the session first.
    fixtures::wait(state->tune());
    QCOMPARE(*state->sessionPath(), u"/api/live/sessions/13/3"_s);
    QTRY_COMPARE(deleted(server()), QStringList{u"/api/live/sessions/12/3"_s});

    // The body: the capabilities and the device name.
    QJsonObject body;
    // The loop runs to the end, so the body is that of the last tune.
    for (const RecordedRequest &r : server().requests()) {
        if (r.path.endsWith(u"/watch"))
            body = r.json().toObject();
    }
    QCOMPARE(body.keys().size(), 2);
    const QJsonObject capabilities = body.value("capabilities").toObject();
    // The exact number of codecs the client names; this line has to change together with that
    // list.
    QCOMPARE(capabilities.value("videoCodecs").toArray().size(), 16);
    // The default of true makes a missing key fail as well: the value must be there and be false.
    QCOMPARE(capabilities.value("pictureSubtitles").toBool(true), false);
    QVERIFY(!capabilities.contains("transcodeMaxHeight"));
    QCOMPARE(body.value("device").toString(), u"pc"_s);

    // Closing ends the last one.
    state.reset();
    // Destroying the state sends the end of session 13; session 12 is not ended a second time.
    QTRY_COMPARE(deleted(server()), (QStringList{u"/api/live/sessions/12/3"_s, u"/api/live/sessions/13/3"_s}));
}

void TestLivePlayer::lateAnswers_data()
{
    QTest::addColumn<QString>("after");
    QTest::newRow("zap away") << u"zap"_s;
    // Back on the first channel the slow answer is for the right channel but from an old tune, so
    // comparing channels would not be enough to reject it.
    QTest::newRow("A, B, A") << u"back"_s;
    QTest::newRow("close") << u"close"_s;
}

void TestLivePlayer::lateAnswers()
{
    QFETCH(QString, after);
    auto next = std::make_shared<int>(0);
    // The first answer is slow; later ones are quick.
    server().route(u"POST"_s, u"/api/live/channels/*/watch"_s, [next](const RecordedRequest &) {
        ++*next;
        // The number is in the URL as well, so the requests show which session's stream was
        // opened.
        Reply reply = Reply::json(
            QJsonObject{{"sessionId", *next}, {"viewer", 3}, {"url", u"/live/%1.mp4"_s.arg(*next)}});
        // 400 ms against a zap delay of 100 ms: the second tune starts and is answered while the
        // first is still waiting.
        reply.delay(*next == 1 ? 400 : 0);
        return reply;
    });
    server().route(u"DELETE"_s, u"/api/live/sessions/*/*"_s, Reply::empty());
    auto state = player(3);
    auto first = fixtures::track(state->tune());
    // The zap or close must happen after the server has received the request, otherwise no session
    // would exist to be ended.
    QTRY_COMPARE(watched(server()).size(), 1);
    if (after == u"zap") {
        state->zapBy(1);
    } else if (after == u"back") {
        // Both steps fall within one zap delay, so they make one tune and the session that stays
        // is 2, not 3.
        state->zapBy(1);
        state->zapBy(-1);
    } else {
        // The state is gone before the answer arrives, yet the session that the answer names must
        // still be ended.
        state.reset();
    }
    // The slow answer's session is ended, and nothing takes it.
    QTRY_VERIFY(deleted(server()).contains(u"/api/live/sessions/1/3"_s));
    if (state) {
        QTRY_VERIFY(state->sessionPath().has_value());
        QCOMPARE(*state->sessionPath(), u"/api/live/sessions/2/3"_s);
        QCOMPARE(watched(server()).last(), state->channels().at(state->index()).channel->id);
    }
    // Ended by the late answer and not again by the newer tune.
    QCOMPARE(deleted(server()).count(u"/api/live/sessions/1/3"_s), 1);
    // The newest tune's stream is opened, the slow one's never.
    if (state)
        QTRY_VERIFY(server().count(u"*"_s, u"/live/2.mp4"_s) >= 1);
    // A count of zero also holds before anything has happened, so a wrong request is given time to
    // appear first.
    fixtures::settle();
    QCOMPARE(server().count(u"*"_s, u"/live/1.mp4"_s), 0);
}

void TestLivePlayer::errors_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    // `code` is what error() returns. An empty `message` means that the wording is not checked,
    // only that there is some text.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    // The session a refused answer still names, ended at once.
    QTest::addColumn<QStringList>("ended");

    QTest::newRow("unavailable") << 503 << QByteArray(R"({"error":"live_unavailable"})") << u"live_unavailable"_s
                                 << u"This channel can't be reached right now."_s << QStringList();
    QTest::newRow("needs transcode") << 503 << QByteArray(R"({"error":"live_needs_transcode"})")
                                     << u"live_needs_transcode"_s
                                     << u"This channel needs conversion, which is off on the server."_s
                                     << QStringList();
    QTest::newRow("other") << 500 << QByteArray(R"({"error":"network"})") << u"network"_s
                           << u"Can't reach the server. Check the address and your network."_s << QStringList();
    // Session and viewer are known although the answer is unusable, so the session can be ended on
    // the server.
    QTest::newRow("no url") << 200 << QByteArray(R"({"sessionId":1,"viewer":2})") << u"invalid_response"_s
                            << QString() << QStringList{u"/api/live/sessions/1/2"_s};
    // A stream address on another host is refused, and the session is ended as above.
    QTest::newRow("url elsewhere") << 200 << QByteArray(R"({"sessionId":7,"viewer":2,"url":"http://x/y"})")
                                   << u"invalid_response"_s << QString()
                                   << QStringList{u"/api/live/sessions/7/2"_s};
    // Without a session id there is no path to end, so nothing is sent.
    QTest::newRow("null session") << 200 << QByteArray(R"({"sessionId":null,"viewer":2,"url":"/y"})")
                                  << u"invalid_response"_s << QString() << QStringList();
    // The viewer is part of the path as well; the session id alone is not enough.
    QTest::newRow("no viewer") << 200 << QByteArray(R"({"sessionId":1,"url":"http://x/y"})")
                               << u"invalid_response"_s << QString() << QStringList();
    QTest::newRow("not an object") << 200 << QByteArray("[]") << u"invalid_response"_s << QString() << QStringList();
}

void TestLivePlayer::errors()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QStringList, ended);
    server().route(u"POST"_s, u"/api/live/channels/*/watch"_s, Reply::rawJson(answer, status));
    // Ending a session fails, which changes nothing.
    server().route(u"DELETE"_s, u"/api/live/sessions/*/*"_s, Reply::json(QJsonObject{{"error", "gone"}}, 404));
    auto state = player(2);
    fixtures::wait(state->tune());
    QCOMPARE(state->error(), code);
    if (!message.isEmpty())
        QCOMPARE(state->errorMessage(), message);
    QVERIFY(!state->errorMessage().isEmpty());
    QVERIFY(!state->sessionPath());
    // For the rows that expect no DELETE this passes at once. The comparison after settling is the
    // one that catches a request too many.
    QTRY_COMPARE(deleted(server()), ended);
    fixtures::settle();
    QCOMPARE(deleted(server()), ended);

    // The next tune clears the message.
    server().route(u"POST"_s, u"/api/live/channels/*/watch"_s, Reply::json(QJsonObject{{"sessionId", 1}, {"viewer", 1}, {"url", "/live/x.mp4"}}, 200).delay(300));
    // Started but not waited for: the answer takes 300 ms, which leaves time to see the cleared
    // error and the buffering.
    auto again = fixtures::track(state->tune());
    QVERIFY(state->error().isEmpty());
    QVERIFY(state->buffering());
    QTRY_VERIFY(state->sessionPath().has_value());
}

void TestLivePlayer::playsTheStream()
{
    const QString clip = fixtures::Media::clip();
    QVERIFY(!clip.isEmpty());
    // The file is served by the same fake server, under the relative path that the watch answer
    // names.
    server().serveFile(u"/live/clip.mp4"_s, clip, "video/mp4");
    auto next = std::make_shared<int>(0);
    server().route(u"POST"_s, u"/api/live/channels/*/watch"_s, sessions(next, u"/live/clip.mp4"_s));
    auto state = player(1);
    fixtures::wait(state->tune());
    // Picked by path: the session's own check of its address runs on its
    // own and may reach the server meanwhile.
    QTRY_VERIFY(server().count(u"GET"_s, u"/live/clip.mp4"_s) > 0);
    // The engine fetches the stream by itself, so this shows that it was given the session's
    // authorization.
    QCOMPARE(server().last(u"GET"_s, u"/live/clip.mp4"_s).header("authorization"), QByteArray("Bearer tok"));
    // The position moves even with null outputs, which proves that the stream is decoded and not
    // merely fetched.
    QTRY_VERIFY(state->engine()->position().count() > 0);
    QVERIFY(state->error().isEmpty());
    // The 3-second clip ends: a live stream that ends lost its channel.
    QTRY_COMPARE(state->error(), u"live_unavailable"_s);
    QCOMPARE(state->errorMessage(), u"This channel can't be reached right now."_s);
}

void TestLivePlayer::pausesTheListenPlayer()
{
    // A listen player with an item that plays.
    class Playing : public ListenPlayer
    {
    public:
        // Sets the fields directly, so that the player counts as playing without an engine or a
        // server behind it.
        Playing()
        {
            m_item = ListenItem();
            m_playing = true;
        }
    };
    auto *listen = new Playing;
    m_session->session().setListen(listen);
    // The tune is refused, so the pause cannot depend on a stream that starts.
    server().route(u"POST"_s, u"/api/live/channels/*/watch"_s, Reply::json(QJsonObject{{"error", "live_unavailable"}}, 503));
    auto state = player(1);
    state->start();
    QTRY_VERIFY(!listen->playing());
    // Paused, not stopped: the item stays and can be resumed.
    QVERIFY(listen->hasItem());
    // start() has also tuned the channel, and was refused.
    QTRY_COMPARE(state->error(), u"live_unavailable"_s);
}

void TestLivePlayer::keys()
{
    // Takes the dialogs from here on, so that they can be counted and answered by the test.
    fixtures::ScriptedDialogs dialogs;
    auto state = player(2);
    // Select with the overlay shown opens the actions; hidden, it only shows
    // the overlay.
    LivePlayerScreenState::infoDuration = 50ms;
    // Shows the overlay and lets it hide after 50 ms, to reach the hidden case.
    state->showInfo();
    QTRY_VERIFY(!state->infoVisible());
    QVERIFY(state->key(Qt::Key_Select, false));
    QVERIFY(state->infoVisible());
    QCOMPARE(dialogs.requests().size(), 0);
    // Set back because the value is a static that the other tests read too.
    LivePlayerScreenState::infoDuration = 5000ms;
    // Return does the same as Select; the overlay is shown now, so the sheet opens.
    QVERIFY(state->key(Qt::Key_Return, false));
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"sheet"_s);
    QCOMPARE(dialogs.last().args.value("options").toStringList(), QStringList{u"Record this channel now"_s});
    // Closes the sheet without a choice, so no recording starts.
    dialogs.finish(QVariant());
    // A repeat only shows the overlay; Context Menu opens the sheet, but not
    // on a repeat.
    QVERIFY(state->key(Qt::Key_Select, true));
    // False leaves the key to whoever handles it next.
    QVERIFY(!state->key(Qt::Key_Menu, true));
    QVERIFY(state->key(Qt::Key_Menu, false));
    QTRY_COMPARE(dialogs.requests().size(), 2);
    dialogs.finish(QVariant());
    // Info is handled but opens no sheet, as the count at the end shows.
    QVERIFY(state->key(Qt::Key_Info, false));
    QVERIFY(!state->key(Qt::Key_Left, false));
    QVERIFY(!state->key(Qt::Key_F11, false));
    // A sheet that opens late would be missed by an immediate count.
    fixtures::settle();
    QCOMPARE(dialogs.requests().size(), 2);
}

void TestLivePlayer::recording()
{
    fixtures::ScriptedDialogs dialogs;
    // The delay keeps the state busy while the key presses below arrive.
    server().route(u"POST"_s, u"/api/live/recordings/now"_s,
                   Reply::json(QJsonObject{{"id", 55}, {"start", "2026-07-10T18:00:00Z"}, {"end", "2026-07-10T19:00:00Z"}})
                       .delay(200));
    server().route(u"POST"_s, u"/api/live/recordings/*/stop"_s, Reply::empty());
    // The list is kept here, unlike in player(), so that the test can look at the channels as the
    // opener of the player would.
    const QList<ChannelEntry> list = zapList(2);
    auto state = std::make_unique<LivePlayerScreenState>();
    state->setChannels(list, 1);

    // The record key held down: one request; presses while busy do nothing.
    QVERIFY(state->key(Qt::Key_MediaRecord, false));
    QVERIFY(state->busy());
    QVERIFY(state->key(Qt::Key_MediaRecord, true));
    QVERIFY(state->key(Qt::Key_MediaRecord, true));
    // A fresh press, not a repeat: it is the busy state that blocks it, as it would otherwise ask
    // for a second recording.
    QVERIFY(state->key(Qt::Key_MediaRecord, false));
    QTRY_VERIFY(!state->busy());
    QCOMPARE(server().count(u"POST"_s, u"/api/live/recordings/now"_s), 1);
    QCOMPARE(server().last(u"POST"_s, u"/api/live/recordings/now"_s).json().toObject().value("channelId").toString(),
             u"c1"_s);
    // The opener's list sees the recording.
    QCOMPARE(*list.at(1).channel->recording, u"55"_s);
    QVERIFY(state->recording());

    // The actions sheet now offers to stop it; choosing it stops.
    dialogs.answerNext(0);
    // The answer 0 is the index of the first option. Waiting for actions() includes the stop
    // request, so the checks below need no retry.
    fixtures::wait(state->actions());
    QCOMPARE(dialogs.last().args.value("options").toStringList(),
             QStringList{u"Stop recording (keep what was recorded)"_s});
    QCOMPARE(server().count(u"POST"_s, u"/api/live/recordings/55/stop"_s), 1);
    // The mark is removed from the shared channel, so the opener's list is up to date again.
    QVERIFY(!list.at(1).channel->recording);
    QVERIFY(!state->recording());
}

void TestLivePlayer::alreadyPlanned()
{
    fixtures::ScriptedDialogs dialogs;
    server().route(u"POST"_s, u"/api/live/recordings/now"_s,
                   Reply::json(QJsonObject{{"error", "already_planned"}}, 409));
    // After the refusal the state asks for the channel and takes the recording named there; the
    // number 9 is kept as text.
    server().route(u"GET"_s, u"/api/live/channels/c0"_s, Reply::json(QJsonObject{{"id", "c0"}, {"recording", 9}}));
    auto state = player(1);
    fixtures::wait(state->toggle());
    QVERIFY(!state->busy());
    // The start was refused, but the channel is being recorded, so the player shows it and the
    // sheet offers to stop it.
    QVERIFY(state->recording());
    QCOMPARE(*state->channels().at(0).channel->recording, u"9"_s);
    dialogs.answerNext(QVariant());
    fixtures::wait(state->actions());
    QCOMPARE(dialogs.last().args.value("options").toStringList(),
             QStringList{u"Stop recording (keep what was recorded)"_s});

    // A malformed answer ends the busy state too and changes nothing.
    state->channels().at(0).channel->recording.reset();
    server().route(u"POST"_s, u"/api/live/recordings/now"_s, Reply::json(QJsonArray()));
    // The mark was removed by hand above, so this toggle starts a recording again and does not
    // stop one.
    fixtures::wait(state->toggle());
    QVERIFY(!state->busy());
    QVERIFY(!state->recording());
}

ORVELO_TEST_MAIN(TestLivePlayer)
#include "test_live_player.moc"
