// The playback requests against the fake server: exact bodies, ids in
// paths, which failures each call lets through, a linked server's
// information and problem reports.
#include "test_program.h"
#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "fake_server.h"
#include "fault_server.h"
#include "playback/engine/playback_api.h"
#include "signed_in_session.h"
#include "task_wait.h"
#include "core/net/json_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// Written out as raw JSON, in order, because the request bodies are compared byte for byte: a
// codec that moves or a key that changes place fails the test. This is the set sent when the
// request rules nothing out.
const QByteArray defaultCapabilities =
    R"({"videoCodecs":["h264","hevc","av1","vp9","vp8","mpeg2video","mpeg1video","mpeg4","vc1","wmv3",)"
    R"("msmpeg4v3","msmpeg4v2","rv40","rv30","cavs","h263"],)"
    R"("audioCodecs":["aac","mp3","mp2","opus","vorbis","flac","alac","ac3","eac3","dts","truehd",)"
    R"("pcm_s16le","pcm_s24le","pcm_bluray","wmav2"],)"
    R"("containers":["mp4","mkv","ts","avi","flv","ogg","asf","mpeg","wav","rm"],)"
    R"("hdr":true,"selectsAudioTrack":true,"levelsVolume":true,"pictureSubtitles":false})";

} // namespace

// One signed-in session serves all tests, and its request log is emptied before each of them. A
// test sets a route, runs one call to its end with fixtures::wait(), which returns the result or
// throws the task's exception, and then compares what the server received. The calls differ in
// what they let through: start(), info() and the subtitle search throw, while progress(), stop(),
// next() and reportProblem() complete in spite of a failure.
class TestPlaybackApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void startBody_data();
    void startBody();
    void startFailures();
    void aRefusedStartEndsTheSessionItNames_data();
    void aRefusedStartEndsTheSessionItNames();
    void progressBody();
    void stop();
    void next_data();
    void next();
    void nextOnBrokenTransfers_data();
    void nextOnBrokenTransfers();
    void info();
    void reportProblem();
    void subtitles();

private:
    // Makes a new object for each call. Used as a temporary, it lives until the end of the full
    // expression and so through the fixtures::wait() around it.
    PlaybackApi playback() { return PlaybackApi(m_session->api(), m_session->session().deviceProfile()); }
    std::unique_ptr<fixtures::SignedInSession> m_session;
};

void TestPlaybackApi::initTestCase()
{
    m_session = std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached});
}

// Runs before each data row as well, so count(), last() and requests() speak of the current row
// alone.
void TestPlaybackApi::init()
{
    m_session->server().clearRequests();
}

void TestPlaybackApi::startBody_data()
{
    QTest::addColumn<StreamRequest>("request");
    QTest::addColumn<QByteArray>("body");

    // Options that are not set are sent as null and not left out, the subtitle key is sent as an
    // empty string, and the start keeps its decimal: 0.0.
    QTest::newRow("bare") << StreamRequest{.itemId = u"i1"_s}
                          << R"({"itemId":"i1","fileId":null,"audioIndex":null,"subtitleKey":"","startSeconds":0.0,)"
                             R"("maxHeight":null,"maxBitrateKbps":null,"capabilities":)"
                                 + defaultCapabilities + R"(,"device":"pc","previousSessionId":null})";
    // `without` thins out the offered codecs: hevc@10 removes hevc and vc1 removes vc1, yet h264
    // stays in the list although it is named too. `format` and `height` do not appear in the body,
    // `pictureSubtitles` turns up among the capabilities, and the quote in the file id is escaped.
    QTest::newRow("full") << StreamRequest{.itemId = u"i1"_s,
                                           .fileId = u"f\"1"_s,
                                           .audioIndex = 2,
                                           .subtitleKey = u"s-nl"_s,
                                           .startSeconds = 61.5,
                                           .maxHeight = 720,
                                           .maxBitrateKbps = 4000,
                                           .previousSessionId = u"old"_s,
                                           .format = u"hevc@10"_s,
                                           .height = 2160,
                                           .pictureSubtitles = true,
                                           .without = {u"hevc@10"_s, u"vc1"_s, u"h264"_s}}
                          << QByteArray(R"({"itemId":"i1","fileId":"f\"1","audioIndex":2,"subtitleKey":"s-nl","startSeconds":61.5,)"
                             R"("maxHeight":720,"maxBitrateKbps":4000,"capabilities":)"
                             R"({"videoCodecs":["h264","av1","vp9","vp8","mpeg2video","mpeg1video","mpeg4","wmv3",)"
                             R"("msmpeg4v3","msmpeg4v2","rv40","rv30","cavs","h263"],)"
                             R"("audioCodecs":["aac","mp3","mp2","opus","vorbis","flac","alac","ac3","eac3","dts","truehd",)"
                             R"("pcm_s16le","pcm_s24le","pcm_bluray","wmav2"],)"
                             R"("containers":["mp4","mkv","ts","avi","flv","ogg","asf","mpeg","wav","rm"],)"
                             R"("hdr":true,"selectsAudioTrack":true,"levelsVolume":true,"pictureSubtitles":true},)"
                             R"("device":"pc","previousSessionId":"old"})");
}

void TestPlaybackApi::startBody()
{
    QFETCH(StreamRequest, request);
    QFETCH(QByteArray, body);
    m_session->server().route("POST", "/api/playback/start",
                              Reply::json(QJsonObject{{u"url"_s, u"/stream/1"_s}, {u"fileId"_s, u"f1"_s},
                                                      {u"sessionId"_s, u"s1"_s}}));
    const StreamStart stream = fixtures::wait(playback().start(request));
    // Compares bytes and not parsed JSON, so the order of the keys and the form of the numbers
    // count as well.
    QCOMPARE(m_session->server().last().body, body);
    QCOMPARE(stream.url, u"/stream/1"_s);
    QCOMPARE(stream.sessionId, u"s1"_s);
    // An answer with no more than an address, a file id and a session id is taken as direct play.
    QVERIFY(stream.direct());
}

// A refusal reaches the caller as ApiException, a stream that points
// elsewhere as a malformed answer.
void TestPlaybackApi::startFailures()
{
    auto &server = m_session->server();
    server.route("POST", "/api/playback/start", Reply::json(QJsonObject{{u"error"_s, u"no_file"_s}}, 409));
    try {
        fixtures::wait(playback().start({.itemId = u"i1"_s}));
        // Reached when no exception came. Without this line a start that wrongly succeeds would
        // pass unnoticed.
        QFAIL("a refused start succeeded");
    } catch (const ApiException &e) {
        QCOMPARE(e.error(), u"no_file"_s);
    }
    // The address begins with a slash like a local path, but two slashes name another host.
    // Looking at the first character alone would let it through.
    server.route("POST", "/api/playback/start",
                 Reply::json(QJsonObject{{u"url"_s, u"//other.host/x"_s}, {u"fileId"_s, u"f1"_s}}));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(playback().start({.itemId = u"i1"_s})));
}

void TestPlaybackApi::aRefusedStartEndsTheSessionItNames_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("ended"); // the DELETE's path; empty: none
    // The rows below are copies of this answer, which is refused for its address. Each copy
    // changes just what its row is about.
    const QJsonObject otherOrigin{{u"url"_s, u"https://elsewhere.example/x.mp4"_s}, {u"sessionId"_s, u"s9"_s},
                                  {u"fileId"_s, u"f1"_s}};
    QTest::newRow("an address on another origin") << otherOrigin << u"/api/playback/sessions/s9"_s;
    QJsonObject noFile = otherOrigin;
    // The address is made valid here, so that the missing file id is the sole reason for the
    // refusal. The session id a/b must then reach the DELETE as one segment, a%2Fb.
    noFile[u"url"_s] = u"/stream/x.mp4"_s;
    noFile.remove(u"fileId"_s);
    noFile[u"sessionId"_s] = u"a/b"_s;
    QTest::newRow("no file id, a session id to encode") << noFile << u"/api/playback/sessions/a%2Fb"_s;
    QJsonObject numeric = otherOrigin;
    // A number is accepted as an id and written out as text, 41 in the path.
    numeric[u"sessionId"_s] = 41;
    QTest::newRow("a numeric session id") << numeric << u"/api/playback/sessions/41"_s;
    QJsonObject none = otherOrigin;
    none.remove(u"sessionId"_s);
    QTest::newRow("no session id") << none << QString();
    QJsonObject unnamable = otherOrigin;
    // Two dots would be read as a step up in the path and so address something other than a
    // session; no DELETE is sent for it.
    unnamable[u"sessionId"_s] = u".."_s;
    QTest::newRow("a session id that cannot stand in a path") << unnamable << QString();
}

void TestPlaybackApi::aRefusedStartEndsTheSessionItNames()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, ended);
    auto &server = m_session->server();
    server.route("POST", "/api/playback/start", Reply::json(answer));
    // The end is not awaited and its failure is ignored.
    server.route("DELETE", "/api/playback/sessions/*", Reply::json(QJsonObject{}, 500).delay(100));
    // The server may have set up a session for the answer that the client turns down. The caller
    // gets the exception, and the session is ended on the side.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(playback().start({.itemId = u"i1"_s})));
    if (ended.isEmpty()) {
        // Gives a DELETE sent by mistake the time to arrive, since nothing else would wait for it.
        QTest::qWait(100);
        QCOMPARE(server.count(u"DELETE"_s, u"/api/playback/sessions/*"_s), 0);
        return;
    }
    // The DELETE is not part of the awaited task, so it may reach the server after the exception
    // has been thrown.
    QTRY_COMPARE(server.count(u"DELETE"_s, u"/api/playback/sessions/*"_s), 1);
    QCOMPARE(server.last().path, ended);
    // Longer than the 100 ms by which the answer is delayed, so the 500 comes in while the test
    // still runs.
    QTest::qWait(200); // its refusal reaches nobody
}

void TestPlaybackApi::progressBody()
{
    auto &server = m_session->server();
    server.route("POST", "/api/progress", Reply::json(QJsonObject{{u"error"_s, u"gone"_s}}, 500));
    // The route answers 500 and the wait still returns normally: a lost progress report must not
    // disturb the playback. An empty quality leaves its key out of the body.
    fixtures::wait(playback().progress(u"i1"_s, u"paused"_s, u"DirectPlay"_s, 12.5, 90, {}));
    QCOMPARE(server.last().body,
             R"({"itemId":"i1","positionSeconds":12.5,"durationSeconds":90.0,"state":"paused",)"
             R"("method":"DirectPlay","device":"pc"})");
    // With a quality the key is added at the end. Whole seconds keep their decimal, so 1 is sent
    // as 1.0 and 90 as 90.0.
    fixtures::wait(playback().progress(u"i1"_s, u"playing"_s, u"Transcode"_s, 1, 90, u"720p"_s));
    QCOMPARE(server.last().body,
             R"({"itemId":"i1","positionSeconds":1.0,"durationSeconds":90.0,"state":"playing",)"
             R"("method":"Transcode","device":"pc","quality":"720p"})");
}

void TestPlaybackApi::stop()
{
    auto &server = m_session->server();
    fixtures::wait(playback().stop(u"gone"_s)); // 404 from the fallback: completes
    QCOMPARE(server.last().method, u"DELETE"_s);
    QCOMPARE(server.last().path, u"/api/playback/sessions/gone"_s);

    // The slash is encoded, or the id would be read as two path segments.
    fixtures::wait(playback().stop(u"a/b"_s));
    QCOMPARE(server.last().path, u"/api/playback/sessions/a%2Fb"_s);

    server.clearRequests();
    // None of these can name a session in a path, so stop() completes without a request. The log
    // is cleared first because the two calls above have already filled it.
    for (const QString &id : {u".."_s, u"."_s, QString(), u"null"_s})
        fixtures::wait(playback().stop(id));
    QCOMPARE(server.requests().size(), 0);
}

void TestPlaybackApi::next_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("expected"); // the next id, "" for none

    // The same card is used inside a list and as part of a list answer below, where it must not be
    // picked up although it is complete.
    const QJsonObject card{{u"id"_s, u"e5"_s}, {u"type"_s, u"Episode"_s}, {u"title"_s, u"Five"_s}};
    QTest::newRow("a card") << Reply::json(QJsonObject{{u"next"_s, card}}) << u"e5"_s;
    QTest::newRow("no key") << Reply::json(QJsonObject{{u"item"_s, QJsonObject{}}}) << QString();
    QTest::newRow("null") << Reply::json(QJsonObject{{u"next"_s, QJsonValue::Null}}) << QString();
    QTest::newRow("a list") << Reply::json(QJsonObject{{u"next"_s, QJsonArray{card}}}) << QString();
    QTest::newRow("a number") << Reply::json(QJsonObject{{u"next"_s, 7}}) << QString();
    // A card is of no use without an id to play, so it counts as no next item.
    QTest::newRow("a card without id")
        << Reply::json(QJsonObject{{u"next"_s, QJsonObject{{u"title"_s, u"Five"_s}}}}) << QString();
    QTest::newRow("answer a list") << Reply::json(QJsonArray{card}) << QString();
    // Failures are treated like an answer without a next item: the end of an episode must not turn
    // into an error.
    QTest::newRow("404") << Reply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404) << QString();
    QTest::newRow("500") << Reply::json(QJsonObject{}, 500) << QString();
}

void TestPlaybackApi::next()
{
    QFETCH(Reply, reply);
    QFETCH(QString, expected);
    m_session->server().route("GET", "/api/items/s%201", reply);
    const std::optional<MediaCard> card = fixtures::wait(playback().next(u"s 1"_s));
    // The blank in "s 1" is sent as %20. The exact count shows that the request went out in each
    // row, the failing ones included, and was not repeated.
    QCOMPARE(m_session->server().count("GET", "/api/items/s%201"), 1);
    // No card is compared as an empty id, which is how the data rows write it.
    QCOMPARE(card ? card->id : QString(), expected);
}

void TestPlaybackApi::nextOnBrokenTransfers_data()
{
    QTest::addColumn<fixtures::FaultServer::Mode>("mode");
    // The two modes break the transfer at different points, before an answer begins and in the
    // middle of its body, so the second has a reply under way when it fails.
    QTest::newRow("reset") << fixtures::FaultServer::Mode::ResetBeforeAnswer;
    QTest::newRow("broken off mid-body") << fixtures::FaultServer::Mode::CloseMidBody;
}

void TestPlaybackApi::nextOnBrokenTransfers()
{
    QFETCH(fixtures::FaultServer::Mode, mode);
    fixtures::FaultServer fault(mode);
    QVERIFY(fault.listen());
    // The session's own Api talks to the fake server, so the broken server needs an Api of its
    // own.
    PlaybackApi broken(Api::create(fault.baseUrl().toString(), u"t"_s), DeviceProfile{});
    QCOMPARE(fixtures::wait(broken.next(u"s1"_s)).has_value(), false);
    // This one goes through the working server: an id that cannot stand in a path also gives no
    // next item instead of an exception.
    QCOMPARE(fixtures::wait(playback().next(u".."_s)).has_value(), false);
}

void TestPlaybackApi::info()
{
    auto &server = m_session->server();
    const QJsonObject answer{{u"title"_s, u"Film"_s}, {u"subtitleSearch"_s, true},
                             {u"files"_s, QJsonArray{QJsonObject{{u"id"_s, u"f1"_s}}}}};
    server.route("GET", "/api/items/m1/playback-info", Reply::json(answer));
    // Both routes give the same answer, so a difference in the results below comes from the client
    // and not from the server.
    server.route("GET", "/api/federation/ls1/api/items/m1/playback-info", Reply::json(answer));

    const PlaybackInfo own = fixtures::wait(playback().info(u"m1"_s));
    QCOMPARE(own.title, u"Film"_s);
    QCOMPARE(own.subtitleSearch, true);
    QCOMPARE(own.files.size(), 1);

    // The linked Api sends the same calls through this server, under /api/federation/ls1.
    PlaybackApi linked(Api::linked(m_session->api(), u"ls1"_s), m_session->session().deviceProfile());
    const PlaybackInfo remote = fixtures::wait(linked.info(u"m1"_s));
    QCOMPARE(server.last().path, u"/api/federation/ls1/api/items/m1/playback-info"_s);
    QCOMPARE(remote.title, u"Film"_s);
    // The answer says true, but for a linked server the subtitle search is switched off on the
    // client's side.
    QCOMPARE(remote.subtitleSearch, false);

    server.clearRequests();
    // Unlike next() and stop(), info() reports an id that cannot stand in a path to its caller. It
    // does so before anything is sent, as the empty log shows.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(playback().info(u".."_s)));
    QCOMPARE(server.requests().size(), 0);
    // A number where the list of files belongs makes the whole answer malformed; it is not read as
    // an empty list.
    server.route("GET", "/api/items/m2/playback-info", Reply::json(QJsonObject{{u"files"_s, 1}}));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(playback().info(u"m2"_s)));
}

void TestPlaybackApi::reportProblem()
{
    auto &server = m_session->server();
    server.route("POST", "/api/playback/problems", Reply::json(QJsonObject{}, 500));
    JsonBody report = JsonBody::object();
    report["kind"] = "black_picture";
    // The report may not choose its own platform: the value is dropped and the client's is written
    // in its place, behind the caller's other keys.
    report["platform"] = "spoofed";
    report["position"] = 12;

    PlaybackApi linked(Api::linked(m_session->api(), u"ls1"_s), m_session->session().deviceProfile());
    // Problems of a linked server are not reported at all. The call completes, and the empty log
    // shows that not even the own server hears of it.
    fixtures::wait(linked.reportProblem(report));
    QCOMPARE(server.requests().size(), 0);

    fixtures::wait(playback().reportProblem(report)); // the 500 is swallowed
    QCOMPARE(server.last().path, u"/api/playback/problems"_s);
    // The position was set as an integer and stays 12, without the decimal that progress() writes
    // for its seconds. The device, the platform and the version follow the keys of the caller.
    QCOMPARE(server.last().body,
             R"({"kind":"black_picture","position":12,"device":"pc","platform":"Linux","appVersion":"1"})");

    // Nothing the transfer does reaches the caller either.
    fixtures::FaultServer fault(fixtures::FaultServer::Mode::CloseMidBody);
    QVERIFY(fault.listen());
    PlaybackApi broken(Api::create(fault.baseUrl().toString(), u"t"_s), DeviceProfile{});
    // Passes by returning: an exception from the broken transfer would leave the test here.
    fixtures::wait(broken.reportProblem(report));
}

void TestPlaybackApi::subtitles()
{
    auto &server = m_session->server();
    server.route("GET", "/api/files/f%2F1/subtitles/search", Reply::json(QJsonValue::Null));
    // A null answer is taken as no hits. The file id is encoded as one segment, f%2F1.
    QCOMPARE(fixtures::wait(playback().searchSubtitles(u"f/1"_s, u"pt br&x"_s)).size(), 0);
    // The language is encoded as a form value: the blank becomes a plus sign, and the ampersand
    // becomes %26, since a bare one would begin a second parameter.
    QCOMPARE(server.last().rawQuery, u"language=pt+br%26x"_s);

    server.route("GET", "/api/files/f1/subtitles/search",
                 Reply::json(QJsonArray{QJsonObject{{u"fileId"_s, 9}, {u"language"_s, u"nl"_s}}}));
    const QList<SubtitleHit> hits = fixtures::wait(playback().searchSubtitles(u"f1"_s, u"nl"_s));
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits[0].fileId, 9);

    // The outer list is right but its element is not an object. That is an error and not a hit to
    // skip, in contrast to the null answer above.
    server.route("GET", "/api/files/f2/subtitles/search", Reply::json(QJsonArray{u"x"_s}));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(playback().searchSubtitles(u"f2"_s, u"nl"_s)));

    server.route("POST", "/api/files/f1/subtitles/download",
                 Reply::json(QJsonObject{{u"key"_s, u"dl-9"_s}, {u"language"_s, u"nl"_s}}));
    // The download sends the chosen hit back to the server. The search answer left these two
    // fields out, so they are filled in here to see them in the body.
    SubtitleHit hit = hits[0];
    hit.release = u"Film.2020"_s;
    hit.hearingImpaired = true;
    const SubtitleInfo info = fixtures::wait(playback().downloadSubtitle(u"f1"_s, hit));
    QCOMPARE(server.last().body, R"({"fileId":9,"language":"nl","hearingImpaired":true,"release":"Film.2020"})");
    // The key is what the server gave to the downloaded subtitle, and it comes back to the caller
    // in the returned information.
    QCOMPARE(info.key, u"dl-9"_s);
}

ORVELO_TEST_MAIN(TestPlaybackApi)
#include "test_playback_api.moc"
