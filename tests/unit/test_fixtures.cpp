// The test fixtures themselves: fake server, fault server, media generator
// and demo server, driven by a real QNetworkAccessManager.

#include "demo_server.h"
#include "fake_server.h"
#include "fault_server.h"
#include "media.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslError>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <memory>

using namespace fixtures;

// Lets a Reply travel in a QVariant, which the "reply" column of replies_data() and its QFETCH
// need. The macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(fixtures::Reply)

namespace {

using ReplyPtr = std::unique_ptr<QNetworkReply>;

// A reply that has already finished emits no second signal, so without the first check the spy
// would wait for the whole timeout and report a failure. The wait runs the event loop, which the
// servers living in this thread need in order to answer at all. False means the time ran out with
// the reply still open.
bool waitFinished(QNetworkReply *reply, int timeoutMs = 5000)
{
    if (reply->isFinished())
        return true;
    QSignalSpy finished(reply, &QNetworkReply::finished);
    return finished.wait(timeoutMs);
}

// Gives 0 when no HTTP status was received, as after a failed connection, because an invalid
// QVariant converts to 0.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Byte i is i % 251, so byte 250 is 250, byte 251 is 0 again and byte 1000 is 247. As 251 is
// prime, the pattern does not line up with chunk sizes that are powers of two, and a chunk sent
// twice or from the wrong offset gives different bytes.
QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// Asks the ffprobe program for the duration and the streams of a media file. Any failure gives an
// empty object, so the caller finds no streams and its comparison fails; the reason is in the
// warning.
QJsonObject ffprobe(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration:stream=codec_type,codec_name,width,height"),
                 QStringLiteral("-of"), QStringLiteral("json"), path});
    // waitForFinished() also returns false if the program could not be started, so a missing
    // ffprobe ends up here as well as one that takes more than 30 seconds.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        qWarning() << "ffprobe failed:" << probe.errorString() << probe.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

} // namespace

// Each test sets up its own server on a free port and talks to it through the shared network
// manager. Except for the program started by demoServerProgram(), the servers run in the test's
// own thread: they answer only while the event loop runs, so a test must wait with waitFinished(),
// a spy or a QTRY macro and never block in between.
class TestFixtures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void recordsRequests();
    void routeMatching_data();
    void routeMatching();
    void replies_data();
    void replies();
    void delayedReplyDoesNotHoldUpOthers();
    void rangeRequests_data();
    void rangeRequests();
    void tlsServerFailsVerifyingClients();
    void webSocketOnRegisteredPath();
    void webSocketOnOtherPathIsClosed();

    void faultServer_data();
    void faultServer();

    void media_data();
    void media();

    void demoServerAnswersFromDataFiles();
    void demoServerCppRoutesWinOverFileRoutes();
    void demoServerProgram();

private:
    QNetworkReply *get(const QUrl &url, const QByteArray &range = {});

    // A reply is a child object of the manager that made it. As a member the manager outlives the
    // tests' local ReplyPtr objects, so each reply is deleted once, by its pointer.
    QNetworkAccessManager m_nam;
};

void TestFixtures::initTestCase()
{
    // Loopback only, whatever proxy the environment names.
    m_nam.setProxy(QNetworkProxy::NoProxy);
}

// The caller owns the returned reply and normally puts it into a ReplyPtr. An empty range sends no
// Range header at all, which is a different request from one with an empty header.
QNetworkReply *TestFixtures::get(const QUrl &url, const QByteArray &range)
{
    QNetworkRequest request(url);
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    return m_nam.get(request);
}

// Sends one request with awkward encodings, headers and a body, checks every part of its record,
// and then adds an unmatched one to see how the list, the counts and the clearing behave.
void TestFixtures::recordsRequests()
{
    FakeServer server;
    QVERIFY(server.listen());
    QCOMPARE(server.baseUrl(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())));
    server.route(QStringLiteral("POST"), QStringLiteral("/api/things/*"),
                 Reply::json(QJsonObject{{QStringLiteral("ok"), true}}, 201));
    QSignalSpy received(&server, &FakeServer::requestReceived);

    // Each part tests a decoding trap: an encoded slash inside a segment, an encoded space, an
    // encoded plus sign, and a query item without a value.
    QNetworkRequest request(
        server.url(QStringLiteral("/api/things/a%2Fb?name=two%20words&plus=a%2Bb&flag")));
    request.setRawHeader("X-Custom", "Value 1");
    request.setRawHeader("Authorization", "Token abc");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // The keys are deliberately not in alphabetical order: the body is compared byte for byte
    // below, and parsing and writing it again would sort them.
    ReplyPtr reply(m_nam.post(request, QByteArray(R"({"b":[1,2],"a":"x"})")));
    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(statusOf(reply.get()), 201);
    QCOMPARE(reply->readAll(), QByteArray(R"({"ok":true})"));

    QCOMPARE(server.requests().size(), 1);
    const RecordedRequest recorded = server.last();
    QCOMPARE(recorded.method, QStringLiteral("POST"));
    QCOMPARE(recorded.path, QStringLiteral("/api/things/a%2Fb")); // the encoded "/" stays one segment
    QCOMPARE(recorded.query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded),
             QStringLiteral("two words"));
    // FullyDecoded is what turns %2B into "+".
    QCOMPARE(recorded.query.queryItemValue(QStringLiteral("plus"), QUrl::FullyDecoded),
             QStringLiteral("a+b"));
    QVERIFY(recorded.query.hasQueryItem(QStringLiteral("flag")));
    // The raw query keeps the text as it was sent, next to the parsed form.
    QCOMPARE(recorded.rawQuery, QStringLiteral("name=two%20words&plus=a%2Bb&flag"));
    // Header names are matched without regard to case; the values keep theirs.
    QCOMPARE(recorded.header("x-custom"), QByteArray("Value 1"));
    QCOMPARE(recorded.header("AUTHORIZATION"), QByteArray("Token abc"));
    QVERIFY(recorded.hasHeader("Content-Type"));
    QVERIFY(!recorded.hasHeader("X-Missing"));
    // A missing header reads as empty, so only hasHeader() can tell it from one that was sent
    // empty.
    QVERIFY(recorded.header("X-Missing").isEmpty());
    QCOMPARE(recorded.body, QByteArray(R"({"b":[1,2],"a":"x"})"));
    // json() parses the recorded body; element 1 of [1,2] is 2.
    QCOMPARE(recorded.json()[QStringLiteral("b")][1].toInt(), 2);

    QCOMPARE(received.size(), 1);
    // The signal carries the record itself, so a listener need not look it up in requests().
    QCOMPARE(received.first().first().value<RecordedRequest>().path, recorded.path);

    // Unmatched requests are answered 404 and recorded as well.
    ReplyPtr missing(get(server.url(QStringLiteral("/api/nothing"))));
    QVERIFY(waitFinished(missing.get()));
    QCOMPARE(statusOf(missing.get()), 404);
    QCOMPARE(QJsonDocument::fromJson(missing->readAll()).object(),
             QJsonObject({{QStringLiteral("error"), QStringLiteral("not_found")}}));
    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(server.requests().first().path, recorded.path);
    // count() takes the same patterns as route(). The two requests are a POST below /api/things
    // and a GET of /api/nothing, so the wildcards count both, while a GET below /api/things
    // matches neither.
    QCOMPARE(server.count(QStringLiteral("POST"), QStringLiteral("/api/things/*")), 1);
    QCOMPARE(server.count(QStringLiteral("*"), QStringLiteral("/api/**")), 2);
    QCOMPARE(server.count(QStringLiteral("GET"), QStringLiteral("/api/things/*")), 0);

    server.clearRequests();
    QVERIFY(server.requests().isEmpty());
    // With nothing recorded, last() returns an empty record, so it can be called without checking
    // first.
    QVERIFY(server.last().method.isEmpty());
}

// Each row is one request against the fixed set of routes in routeMatching(), and the third column
// names the route that has to win.
void TestFixtures::routeMatching_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("route"); // the route that answers; empty: 404

    QTest::newRow("exact") << "GET" << "/api/info" << "exact";
    QTest::newRow("exact is no prefix") << "GET" << "/api/info/more" << "";
    QTest::newRow("trailing slash differs") << "GET" << "/api/info/" << "";
    QTest::newRow("other method") << "POST" << "/api/info" << "";
    // HEAD finds the GET route although none is registered for HEAD.
    QTest::newRow("GET route answers HEAD") << "HEAD" << "/api/info" << "exact";
    QTest::newRow("star is one segment") << "GET" << "/Users/u9/Items" << "one star";
    // Segments are split before they are decoded, so "a%2Fb" remains one segment, whereas "a/b"
    // two rows further on makes two and fits no route.
    QTest::newRow("star is one encoded segment") << "GET" << "/Users/a%2Fb/Items" << "one star";
    QTest::newRow("star is not empty") << "GET" << "/Users//Items" << "";
    QTest::newRow("star is not two segments") << "GET" << "/Users/a/b/Items" << "";
    QTest::newRow("more literal segments win") << "GET" << "/Users/u1/Items/i5" << "more literal";
    QTest::newRow("two stars") << "GET" << "/Users/u2/Items/i5" << "two stars";
    QTest::newRow("rest: no segment") << "GET" << "/media" << "rest";
    QTest::newRow("rest: several segments") << "GET" << "/media/a/b/c.mp4" << "rest";
    QTest::newRow("no rest beats rest") << "GET" << "/media/special" << "special";
    QTest::newRow("any method") << "DELETE" << "/any/thing" << "any method";
    // Both the POST route and the any-method route have this very path, so here the method alone
    // decides.
    QTest::newRow("specific method before any") << "POST" << "/any/thing" << "post";
    QTest::newRow("later route replaces") << "GET" << "/replaced" << "second";
    // The route is written with a plain space and the request with %20: literal segments are
    // compared after decoding.
    QTest::newRow("literal matches decoded") << "GET" << "/Items/a%20b" << "decoded";
}

// Registers the same routes for every row, sends one request and reads from the answer which route
// was chosen.
void TestFixtures::routeMatching()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, route);

    FakeServer server;
    QVERIFY(server.listen());
    // The name goes into a header as well as the body, because an answer to HEAD has no body to
    // read it from.
    auto named = [](const char *name) { return Reply::text(name).header("X-Route", name); };
    server.route(QStringLiteral("GET"), QStringLiteral("/api/info"), named("exact"));
    server.route(QStringLiteral("GET"), QStringLiteral("/Users/*/Items"), named("one star"));
    server.route(QStringLiteral("GET"), QStringLiteral("/Users/u1/Items/*"), named("more literal"));
    server.route(QStringLiteral("GET"), QStringLiteral("/Users/*/Items/*"), named("two stars"));
    server.route(QStringLiteral("GET"), QStringLiteral("/media/special"), named("special"));
    server.route(QStringLiteral("GET"), QStringLiteral("/media/**"), named("rest"));
    server.route(QStringLiteral("POST"), QStringLiteral("/any/thing"), named("post"));
    // Registered after the POST route for the same path without replacing it: only a route with
    // the same method and the same pattern does that, as the two "/replaced" routes below show.
    server.route(QStringLiteral("*"), QStringLiteral("/any/thing"), named("any method"));
    server.route(QStringLiteral("GET"), QStringLiteral("/replaced"), named("first"));
    server.route(QStringLiteral("GET"), QStringLiteral("/replaced"), named("second"));
    server.route(QStringLiteral("GET"), QStringLiteral("/Items/a b"), named("decoded"));

    // QNetworkAccessManager expects no body only from head().
    QNetworkRequest request(server.url(path));
    ReplyPtr reply(method == u"HEAD" ? m_nam.head(request)
                                     : m_nam.sendCustomRequest(request, method.toLatin1()));
    QVERIFY(waitFinished(reply.get()));
    // The record keeps the path in its encoded form, whatever the matching decoded.
    QCOMPARE(server.last().path, path);
    QCOMPARE(statusOf(reply.get()), route.isEmpty() ? 404 : 200);
    // A 404 has no X-Route header and reads as empty, which is just what those rows have in
    // `route`.
    QCOMPARE(QString::fromUtf8(reply->rawHeader("X-Route")), route);
    const QByteArray body = reply->readAll();
    if (method == u"HEAD")
        QVERIFY(body.isEmpty());
    else if (!route.isEmpty())
        QCOMPARE(QString::fromUtf8(body), route);
}

// The rows go through the ways to build a Reply, with the status, the body and the content type
// that must reach the client.
void TestFixtures::replies_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    QTest::newRow("json object")
        << Reply::json(QJsonObject{{QStringLiteral("name"), QStringLiteral("x")}})
        << 200 << QByteArray(R"({"name":"x"})") << QByteArray("application/json");
    // A whole number is written without a fraction, "42" and not "42.0".
    QTest::newRow("json integer") << Reply::json(42) << 200 << QByteArray("42")
                                  << QByteArray("application/json");
    QTest::newRow("json fraction") << Reply::json(2.5) << 200 << QByteArray("2.5")
                                   << QByteArray("application/json");
    QTest::newRow("json string") << Reply::json(QStringLiteral("a \"b\""), 202) << 202
                                 << QByteArray(R"("a \"b\"")") << QByteArray("application/json");
    QTest::newRow("json false") << Reply::json(false) << 200 << QByteArray("false")
                                << QByteArray("application/json");
    // A null value is still a JSON body, "null" with status 200, and not an empty answer.
    QTest::newRow("json null") << Reply::json(QJsonValue()) << 200 << QByteArray("null")
                               << QByteArray("application/json");
    // A QJsonObject sorts its keys and would send "a" first; rawJson() passes the text through
    // untouched.
    QTest::newRow("raw json keeps key order")
        << Reply::rawJson(R"({"z":1,"a":2})", 400) << 400 << QByteArray(R"({"z":1,"a":2})")
        << QByteArray("application/json");
    QTest::newRow("text") << Reply::text("<p>hi</p>", 500, "text/html") << 500
                          << QByteArray("<p>hi</p>") << QByteArray("text/html");
    // No content, so neither a body nor a content type is sent.
    QTest::newRow("empty") << Reply::empty() << 204 << QByteArray() << QByteArray();
    // Setting Content-Type by hand replaces the type text() had chosen; a second header next to it
    // would show up in the comparison.
    QTest::newRow("custom content type header")
        << Reply::text("x").header("Content-Type", "image/png") << 200 << QByteArray("x")
        << QByteArray("image/png");
}

// Sends the row's reply through a real server and client, so the comparison covers what goes over
// the wire and not just the fields of the Reply.
void TestFixtures::replies()
{
    QFETCH(Reply, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);

    FakeServer server;
    QVERIFY(server.listen());
    // The comma in the extra header must survive: the value comes back as one piece.
    server.route(QStringLiteral("GET"), QStringLiteral("/r"), reply.header("X-Extra", "1, 2"));
    ReplyPtr answer(get(server.url(QStringLiteral("/r"))));
    QVERIFY(waitFinished(answer.get()));
    QCOMPARE(statusOf(answer.get()), status);
    QCOMPARE(answer->readAll(), body);
    QCOMPARE(answer->rawHeader("Content-Type"), contentType);
    QCOMPARE(answer->rawHeader("X-Extra"), QByteArray("1, 2"));
}

// First shows that a pending answer holds up neither an immediate one nor one with a shorter
// delay, then destroys the server with two answers still pending.
void TestFixtures::delayedReplyDoesNotHoldUpOthers()
{
    // On the heap, so that it can be destroyed in the middle of the test while the client's
    // replies live on.
    auto server = std::make_unique<FakeServer>();
    QVERIFY(server->listen());
    // The delay is longer than all the waits in this test, so this answer stays pending until the
    // server goes.
    server->route(QStringLiteral("GET"), QStringLiteral("/slow"), Reply::text("slow").delay(60000));
    server->route(QStringLiteral("GET"), QStringLiteral("/short"), Reply::text("short").delay(150));
    server->route(QStringLiteral("GET"), QStringLiteral("/fast"), Reply::text("fast"));

    ReplyPtr slow(get(server->url(QStringLiteral("/slow"))));
    // Makes sure that the slow request has arrived and is waiting before the next one is sent;
    // otherwise the fast one might simply have been first.
    QTRY_COMPARE(server->count(QStringLiteral("GET"), QStringLiteral("/slow")), 1);

    QElapsedTimer clock;
    clock.start();
    ReplyPtr fast(get(server->url(QStringLiteral("/fast"))));
    QVERIFY(waitFinished(fast.get(), 2000));
    QCOMPARE(fast->readAll(), QByteArray("fast"));
    QVERIFY(clock.elapsed() < 1000);

    clock.restart();
    ReplyPtr delayed(get(server->url(QStringLiteral("/short"))));
    QVERIFY(waitFinished(delayed.get(), 2000));
    // The answer may not come early either. The limit is 10 ms below the delay because timers can
    // fire slightly ahead of time.
    QVERIFY2(clock.elapsed() >= 140, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(delayed->readAll(), QByteArray("short"));
    QVERIFY(!slow->isFinished());

    // Destroying the server drops pending answers, also one due right after:
    // the clients see an error and nothing fires later.
    server->route(QStringLiteral("GET"), QStringLiteral("/soon"), Reply::text("soon").delay(100));
    ReplyPtr soon(get(server->url(QStringLiteral("/soon"))));
    // The request has to be at the server before the reset, or no answer would be pending to drop.
    QTRY_COMPARE(server->count(QStringLiteral("GET"), QStringLiteral("/soon")), 1);
    server.reset();
    QVERIFY(waitFinished(slow.get(), 2000));
    QVERIFY(waitFinished(soon.get(), 2000));
    // Waits beyond the 100 ms after which "soon" was due, so a timer that had survived the server
    // would fire now, within the test.
    QTest::qWait(150);
    // Both clients must have noticed the lost connection: an error and no bytes, not an empty
    // success.
    for (QNetworkReply *reply : {slow.get(), soon.get()}) {
        QVERIFY(reply->error() != QNetworkReply::NoError);
        QVERIFY(reply->readAll().isEmpty());
    }
}

// `first` and `last` are the offsets of the expected bytes, both included, as in the Range header.
// An answer without a body is written as 0 and -1, which gives a length of -1 - 0 + 1 = 0.
void TestFixtures::rangeRequests_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<QByteArray>("contentRange");

    // A 300000-byte file: several chunks of the streaming sender.
    QTest::newRow("no range") << QByteArray() << 200 << 0LL << 299999LL << QByteArray();
    QTest::newRow("first bytes") << QByteArray("bytes=0-9") << 206 << 0LL << 9LL
                                 << QByteArray("bytes 0-9/300000");
    // 250000 - 1000 + 1 = 249001 bytes, starting and ending in the middle of the pattern.
    QTest::newRow("across chunks") << QByteArray("bytes=1000-250000") << 206 << 1000LL
                                   << 250000LL << QByteArray("bytes 1000-250000/300000");
    QTest::newRow("open end") << QByteArray("bytes=299990-") << 206 << 299990LL << 299999LL
                              << QByteArray("bytes 299990-299999/300000");
    // An end beyond the file is cut to the last byte, 299999, and is not an error.
    QTest::newRow("end past the file") << QByteArray("bytes=299990-400000") << 206 << 299990LL
                                       << 299999LL << QByteArray("bytes 299990-299999/300000");
    // Without a start the number counts from the end: 300000 - 5 = 299995.
    QTest::newRow("last bytes") << QByteArray("bytes=-5") << 206 << 299995LL << 299999LL
                                << QByteArray("bytes 299995-299999/300000");
    QTest::newRow("last byte alone") << QByteArray("bytes=299999-299999") << 206 << 299999LL
                                     << 299999LL << QByteArray("bytes 299999-299999/300000");
    // The last byte is 299999, so a start of 300000 has nothing to send. The answer is 416, and
    // its Content-Range gives only the size.
    QTest::newRow("start at the end") << QByteArray("bytes=300000-") << 416 << 0LL << -1LL
                                      << QByteArray("bytes */300000");
    // A unit other than bytes is ignored, and the whole file is sent with status 200.
    QTest::newRow("other unit") << QByteArray("items=0-9") << 200 << 0LL << 299999LL
                                << QByteArray();
}

// Serves a file with a known pattern and compares status, headers and bytes with the row. The
// bytes show whether the right part was sent, which the length alone would not.
void TestFixtures::rangeRequests()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(QByteArray, contentRange);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray content = patternBytes(300000);
    const QString path = dir.filePath(QStringLiteral("media.bin"));
    {
        // The inner block closes the file and so writes out its buffer before the server reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    FakeServer server;
    QVERIFY(server.listen());
    server.serveFile(QStringLiteral("/media/file.bin"), path, "video/mp4");

    ReplyPtr reply(get(server.url(QStringLiteral("/media/file.bin")), range));
    QVERIFY(waitFinished(reply.get()));
    // Qt has no error code of its own for 416 and reports it as UnknownContentError.
    QCOMPARE(reply->error(), status == 416 ? QNetworkReply::UnknownContentError
                                           : QNetworkReply::NoError);
    QCOMPARE(statusOf(reply.get()), status);
    QCOMPARE(reply->rawHeader("Content-Range"), contentRange);
    // Sent with every kind of answer here, also with 200 and 416, so a client can learn from the
    // first one that it may seek.
    QCOMPARE(reply->rawHeader("Accept-Ranges"), QByteArray("bytes"));
    const QByteArray body = reply->readAll();
    // For "bytes=0-9" this is mid(0, 10); for the 416 row it is mid(0, 0), an empty body.
    const QByteArray expected = content.mid(first, last - first + 1);
    // The sizes are compared first, so a wrong length is reported in numbers and not just as a
    // failed condition.
    QCOMPARE(body.size(), expected.size());
    QVERIFY(body == expected);
    // The length is that of the part sent, not of the whole file.
    QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(),
             qint64(expected.size()));
}

// Asks the same server twice, once with the default settings and once with a client that has its
// certificate among the trusted ones. Only the pair shows that it is the check of the certificate
// that refuses the connection.
void TestFixtures::tlsServerFailsVerifyingClients()
{
    FakeServer server;
    QVERIFY(server.listenTls());
    QCOMPARE(server.baseUrl().scheme(), QStringLiteral("https"));
    server.route(QStringLiteral("GET"), QStringLiteral("/secure"), Reply::text("secret"));

    // A client with the default (verifying) configuration refuses the
    // self-signed certificate.
    QSignalSpy sslErrors(&m_nam, &QNetworkAccessManager::sslErrors);
    ReplyPtr refused(get(server.url(QStringLiteral("/secure"))));
    QVERIFY(waitFinished(refused.get()));
    QCOMPARE(refused->error(), QNetworkReply::SslHandshakeFailedError);
    QCOMPARE(sslErrors.size(), 1);
    // The signal's arguments are the reply and the list of errors, hence index 1.
    const auto errors = sslErrors.first().at(1).value<QList<QSslError>>();
    // Other errors may be reported beside it, so the list is searched and not compared as a whole.
    QVERIFY(std::any_of(errors.cbegin(), errors.cend(), [](const QSslError &error) {
        return error.error() == QSslError::SelfSignedCertificate;
    }));
    // The handshake failed, so no HTTP request got through to be recorded.
    QCOMPARE(server.requests().size(), 0);

    // The same server answers a client that trusts its certificate: it is
    // verification that failed, not the server.
    QNetworkAccessManager trusting;
    // The proxy setting of initTestCase() applies to m_nam only; this manager needs its own.
    trusting.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(server.url(QStringLiteral("/secure")));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replaces the list of trusted authorities with the server's own certificate. Verification
    // stays switched on and now succeeds, which ignoring the errors would not prove.
    configuration.setCaCertificates({FakeServer::tlsCertificate()});
    request.setSslConfiguration(configuration);
    // Declared after its manager and therefore destroyed before it; the other way round the
    // manager would delete the reply first, and the pointer once more.
    ReplyPtr accepted(trusting.get(request));
    QVERIFY(waitFinished(accepted.get()));
    QCOMPARE(accepted->error(), QNetworkReply::NoError);
    QCOMPARE(accepted->readAll(), QByteArray("secret"));
}

// Follows one connection from the upgrade request through a message in each direction to the
// close. The server's signals and sockets() must all give the same socket object, as tests use it
// to talk to the client.
void TestFixtures::webSocketOnRegisteredPath()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.webSocket(QStringLiteral("/socket"));
    // The server's spies exist before the client opens, so that neither the connection nor the
    // first message can be missed.
    QSignalSpy connected(&server, &FakeServer::socketConnected);
    QSignalSpy messages(&server, &FakeServer::socketMessage);

    QWebSocket client;
    QSignalSpy clientConnected(&client, &QWebSocket::connected);
    QSignalSpy clientMessages(&client, &QWebSocket::textMessageReceived);
    // Opened with a request and not a plain URL, because the header has to travel with the
    // upgrade.
    QNetworkRequest request(
        QUrl(QStringLiteral("ws://127.0.0.1:%1/socket?device=d1").arg(server.port())));
    request.setRawHeader("X-Token", "abc");
    client.open(request);
    QVERIFY(connected.wait(5000));
    QCOMPARE(server.sockets().size(), 1);
    QWebSocket *serverSide = server.sockets().first();
    QCOMPARE(connected.first().first().value<QWebSocket *>(), serverSide);

    // The upgrade is an ordinary recorded request, so its path, query and headers can be checked
    // like any other.
    const RecordedRequest upgrade = server.last();
    QCOMPARE(upgrade.method, QStringLiteral("GET"));
    QCOMPARE(upgrade.path, QStringLiteral("/socket"));
    QCOMPARE(upgrade.query.queryItemValue(QStringLiteral("device")), QStringLiteral("d1"));
    QCOMPARE(upgrade.header("x-token"), QByteArray("abc"));
    QCOMPARE(upgrade.header("upgrade").toLower(), QByteArray("websocket"));

    // The client's signal may come before or after the server's. Comparing the count works for
    // both orders, while wait() would miss a signal that has already been emitted.
    QTRY_COMPARE(clientConnected.size(), 1);
    client.sendTextMessage(QStringLiteral("hello"));
    QVERIFY(messages.wait(5000));
    // The message signal gives the socket first and the text second, so messages of several
    // clients can be told apart.
    QCOMPARE(messages.first().at(0).value<QWebSocket *>(), serverSide);
    QCOMPARE(messages.first().at(1).toString(), QStringLiteral("hello"));

    serverSide->sendTextMessage(QStringLiteral("welcome"));
    QVERIFY(clientMessages.wait(5000));
    QCOMPARE(clientMessages.first().first().toString(), QStringLiteral("welcome"));

    client.close();
    // The server learns of the close through the event loop and only then takes the socket off its
    // list.
    QTRY_VERIFY(server.sockets().isEmpty());
}

// A socket on a path that was not registered gets a close code, which tells the client more than a
// dropped connection would. The server announces no socket for it, but the request is still
// recorded.
void TestFixtures::webSocketOnOtherPathIsClosed()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.webSocket(QStringLiteral("/socket"));
    QSignalSpy connected(&server, &FakeServer::socketConnected);

    QWebSocket client;
    QSignalSpy disconnected(&client, &QWebSocket::disconnected);
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/elsewhere").arg(server.port())));
    // The close code is valid only after the disconnect, so the test waits for this before reading
    // it.
    QVERIFY(disconnected.wait(5000));
    QCOMPARE(client.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(connected.size(), 0);
    QVERIFY(server.sockets().isEmpty());
    QCOMPARE(server.count(QStringLiteral("GET"), QStringLiteral("/elsewhere")), 1);
}

// `body` is compared only in rows without an error; the other rows leave it empty.
void TestFixtures::faultServer_data()
{
    QTest::addColumn<FaultServer::Mode>("mode");
    QTest::addColumn<int>("error"); // QNetworkReply::NetworkError
    QTest::addColumn<QByteArray>("body");

    // The server never answers, so the client's own transfer timeout ends the request, and Qt
    // reports that as a cancelled operation.
    QTest::newRow("hang") << FaultServer::Mode::Hang
                          << int(QNetworkReply::OperationCanceledError) << QByteArray();
    QTest::newRow("close mid body") << FaultServer::Mode::CloseMidBody
                                    << int(QNetworkReply::RemoteHostClosedError) << QByteArray();
    // Without a length the end of the connection marks the end of the body, so here the close is a
    // success and not an error.
    QTest::newRow("no content length") << FaultServer::Mode::NoContentLength
                                       << int(QNetworkReply::NoError)
                                       << FaultServer::noContentLengthBody();
    QTest::newRow("reset before answer") << FaultServer::Mode::ResetBeforeAnswer
                                         << int(QNetworkReply::RemoteHostClosedError)
                                         << QByteArray();
}

// Sends one request to a server that misbehaves in the given way and checks which error the client
// reports.
void TestFixtures::faultServer()
{
    QFETCH(FaultServer::Mode, mode);
    QFETCH(int, error);
    QFETCH(QByteArray, body);

    FaultServer server(mode);
    QVERIFY(server.listen());
    QCOMPARE(server.baseUrl().host(), QStringLiteral("127.0.0.1"));

    constexpr int transferTimeoutMs = 300;
    QNetworkRequest request(server.baseUrl().resolved(QUrl(QStringLiteral("/api/info"))));
    // Far below the 5 seconds waitFinished() allows, so that a hanging server ends the request
    // through this timeout and not through the test's.
    request.setTransferTimeout(transferTimeoutMs);
    QElapsedTimer clock;
    clock.start();
    ReplyPtr reply(m_nam.get(request));
    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(int(reply->error()), error);
    // Not exactly one: the network manager may connect again by itself when a connection is lost
    // before the answer.
    QVERIFY(server.connectionCount() >= 1);
    // An error that came earlier than about 300 ms would have some other cause than the timeout;
    // 20 ms are allowed for the timer.
    if (mode == FaultServer::Mode::Hang)
        QVERIFY2(clock.elapsed() >= transferTimeoutMs - 20, qPrintable(QString::number(clock.elapsed())));
    if (error == QNetworkReply::NoError) {
        QCOMPARE(statusOf(reply.get()), 200);
        QCOMPARE(reply->readAll(), body);
    }
}

// A negative duration marks a file without a playing time to measure; media() then checks its text
// instead.
void TestFixtures::media_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("duration");
    QTest::addColumn<QStringList>("streams"); // "type:codec[:WxH]"

    QTest::newRow("clip") << "clip" << 3.0
                          << QStringList{QStringLiteral("video:h264:320x180"),
                                         QStringLiteral("audio:aac")};
    QTest::newRow("wav") << "wav" << 2.0 << QStringList{QStringLiteral("audio:pcm_s16le")};
    QTest::newRow("subtitle") << "subtitle" << -1.0
                              << QStringList{QStringLiteral("subtitle:subrip")};
}

// Generates the file of the row, lets ffprobe describe it, and then asks for it again to see that
// the existing file is used.
void TestFixtures::media()
{
    QFETCH(QString, kind);
    QFETCH(double, duration);
    QFETCH(QStringList, streams);

    // Kept as a function because it is called twice: once for the file and once for the check of
    // the reuse.
    auto make = [&] {
        return kind == u"clip" ? Media::clip() : kind == u"wav" ? Media::wav() : Media::subtitle();
    };
    const QString path = make();
    QVERIFY(!path.isEmpty());
    QVERIFY(path.startsWith(Media::directory()));

    const QJsonObject probe = ffprobe(path);
    QStringList found;
    for (const QJsonValue &stream : probe.value(QStringLiteral("streams")).toArray()) {
        QString description = stream[QStringLiteral("codec_type")].toString() + u':'
                            + stream[QStringLiteral("codec_name")].toString();
        // Only the video stream has a size, so the clip gives "video:h264:320x180" and
        // "audio:aac".
        if (stream[QStringLiteral("width")].isDouble())
            description += QStringLiteral(":%1x%2").arg(stream[QStringLiteral("width")].toInt())
                                                   .arg(stream[QStringLiteral("height")].toInt());
        found.append(description);
    }
    QCOMPARE(found, streams);
    if (duration > 0) {
        const double probed =
            probe[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
        // For the clip of 3.0 seconds anything between 2.85 and 3.15 passes, as encoded streams
        // end on whole frames.
        QVERIFY2(qAbs(probed - duration) < 0.15, qPrintable(QString::number(probed)));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("First cue"));
        // Checks the comma before the milliseconds, as SubRip writes times, and that the text
        // follows on the next line.
        QVERIFY(text.contains("00:00:01,800 --> 00:00:02,800\nSecond cue"));
    }

    // Made once: a second call reuses the file.
    const QDateTime modified = QFileInfo(path).lastModified();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(make(), path);
    // Little time spent and an unchanged modification time together show that nothing was
    // generated again.
    QVERIFY(clock.elapsed() < 200);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    // This process left no temporary files behind (other test processes may
    // be writing theirs).
    const QString ours = QStringLiteral(".*.%1-*.part").arg(QCoreApplication::applicationPid());
    // The names begin with a dot. Without QDir::Hidden the listing would leave them out and be
    // empty whether files were left or not.
    QCOMPARE(QDir(Media::directory()).entryList({ours}, QDir::Files | QDir::Hidden),
             QStringList());
}

// Uses the data files that come with the demo server and compares its answers with the same files
// read from disk.
void TestFixtures::demoServerAnswersFromDataFiles()
{
    DemoServer demo;
    QVERIFY(demo.listen());
    QCOMPARE(demo.baseUrl().host(), QStringLiteral("127.0.0.1"));

    ReplyPtr info(get(demo.baseUrl().resolved(QUrl(QStringLiteral("/api/info")))));
    QVERIFY(waitFinished(info.get()));
    QCOMPARE(statusOf(info.get()), 200);
    QCOMPARE(info->rawHeader("Content-Type"), QByteArray("application/json"));
    const QByteArray body = info->readAll();
    QFile file(QDir(DemoServer::defaultDataDir()).filePath(QStringLiteral("info.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(body, file.readAll()); // sent as written, key order included
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    // The id must be 32 hexadecimal digits in lower case, without dashes.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                .match(object[QStringLiteral("id")].toString())
                .hasMatch());
    QCOMPARE(object[QStringLiteral("name")].toString(), QStringLiteral("Orvelo Demo"));
    QCOMPARE(object[QStringLiteral("version")].toString(), QStringLiteral("1.0.0"));
    QCOMPARE(object[QStringLiteral("defaultLanguage")].toString(), QStringLiteral("en"));
    QCOMPARE(object[QStringLiteral("defaultTheme")].toString(), QStringLiteral("orvelo"));

    // Asks for the bytes 4 to 99, which are 99 - 4 + 1 = 96.
    ReplyPtr clip(get(demo.baseUrl().resolved(QUrl(QStringLiteral("/media/clip.mp4"))),
                      "bytes=4-99"));
    QVERIFY(waitFinished(clip.get()));
    QCOMPARE(statusOf(clip.get()), 206);
    QCOMPARE(clip->rawHeader("Content-Type"), QByteArray("video/mp4"));
    QFile media(Media::clip());
    QVERIFY(media.open(QIODevice::ReadOnly));
    const QByteArray whole = media.readAll();
    // The total after the slash is taken from the file on disk, since the size of a generated clip
    // is not fixed here.
    QCOMPARE(clip->rawHeader("Content-Range"),
             "bytes 4-99/" + QByteArray::number(whole.size()));
    const QByteArray part = clip->readAll();
    QCOMPARE(part, whole.mid(4, 96));
    // An MP4 file begins with the four-byte size of its first box, followed by the type "ftyp", so
    // the range starts right at the type.
    QVERIFY(part.startsWith("ftyp"));

    ReplyPtr missing(get(demo.baseUrl().resolved(QUrl(QStringLiteral("/api/none")))));
    QVERIFY(waitFinished(missing.get()));
    QCOMPARE(statusOf(missing.get()), 404);
}

// Writes its own small data directory, so the file routes are known exactly, and then lays a C++
// route over one of them.
void TestFixtures::demoServerCppRoutesWinOverFileRoutes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // True only if all bytes were written. The file is closed on return, so the server can read it
    // right after.
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // The entries show what may be left out: without a method the route answers GET, and without a
    // status it sends 200. A body is given in place or in a file of the same directory.
    QVERIFY(write(QStringLiteral("routes.json"), R"([
        {"path": "/api/info", "body": {"from": "file"}},
        {"path": "/api/count", "body": 42, "headers": {"X-Demo": "yes"}},
        {"method": "POST", "path": "/api/notes", "status": 201, "file": "note.txt"}
    ])"));
    QVERIFY(write(QStringLiteral("note.txt"), "a note"));

    DemoServer demo(dir.path());
    QVERIFY(demo.listen());
    // Waits for the answer before returning, so the caller can read it at once. The pointer passes
    // the ownership on.
    auto fetch = [&](const QByteArray &method, const QString &path) {
        ReplyPtr reply(m_nam.sendCustomRequest(
            QNetworkRequest(demo.baseUrl().resolved(QUrl(path))), method));
        waitFinished(reply.get());
        return reply;
    };

    ReplyPtr count = fetch("GET", QStringLiteral("/api/count"));
    QCOMPARE(count->readAll(), QByteArray("42"));
    QCOMPARE(count->rawHeader("X-Demo"), QByteArray("yes"));
    ReplyPtr note = fetch("POST", QStringLiteral("/api/notes"));
    QCOMPARE(statusOf(note.get()), 201);
    // The content type follows from the file's name, note.txt, since the route gives none.
    QCOMPARE(note->rawHeader("Content-Type"), QByteArray("text/plain"));
    QCOMPARE(note->readAll(), QByteArray("a note"));

    // A C++ route answers before any file route, even a more specific one.
    demo.handle(QStringLiteral("GET"), QStringLiteral("/api/*"), [](const RecordedRequest &r) {
        // The answer repeats the path, which shows that the handler received the actual request
        // and not its own pattern.
        return Reply::json(QJsonObject{{QStringLiteral("from"), QStringLiteral("cpp")},
                                       {QStringLiteral("path"), r.path}});
    });
    ReplyPtr info = fetch("GET", QStringLiteral("/api/info"));
    QCOMPARE(info->readAll(), QByteArray(R"({"from":"cpp","path":"/api/info"})"));
    // The C++ route is for GET only, so this POST still reaches the file route.
    note = fetch("POST", QStringLiteral("/api/notes"));
    QCOMPARE(note->readAll(), QByteArray("a note"));

    // A route naming a missing file is a load error that names it.
    QVERIFY(write(QStringLiteral("routes.json"),
                  R"([{"path": "/x", "file": "missing.json"}])"));
    // `demo` has loaded its routes already; only a new server reads the changed file.
    DemoServer broken(dir.path());
    QString error;
    QVERIFY(!broken.load(&error));
    QVERIFY2(error.contains(QStringLiteral("missing.json")), qPrintable(error));
    // A server whose routes do not load must not start listening either, or it would run without
    // them.
    QVERIFY(!broken.listen());
}

// Runs the finished program as a separate process and checks what a caller of it relies on: the
// one line with the address, the answers, and an orderly end.
void TestFixtures::demoServerProgram()
{
    // The program is looked for beside the test's own binary, so both have to be built into the
    // same directory.
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvelo-demo-server"));
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));

    QProcess demo;
    // Port 0 lets the system choose a free one, so the test does not collide with another server.
    // The actual port is known only from the program's output.
    demo.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(demo.waitForStarted());
    // The first run may generate the clip.
    QVERIFY(demo.waitForReadyRead(60000));
    const QString line = QString::fromUtf8(demo.readLine());
    // The whole line is matched, line break included, so any further text in it fails the test.
    // The group captures the port.
    const auto match =
        QRegularExpression(QStringLiteral("^listening on http://127\\.0\\.0\\.1:(\\d+)\\n$"))
            .match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(match.captured(1)));

    ReplyPtr info(get(base.resolved(QUrl(QStringLiteral("/api/info")))));
    QVERIFY(waitFinished(info.get()));
    QCOMPARE(statusOf(info.get()), 200);
    QCOMPARE(QJsonDocument::fromJson(info->readAll())[QStringLiteral("name")].toString(),
             QStringLiteral("Orvelo Demo"));

    demo.terminate(); // SIGTERM
    QVERIFY(demo.waitForFinished(5000));
    // The program has to catch the signal and leave its event loop: one that was simply killed by
    // it would be reported as a crash, without the exit code 0.
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(demo.exitCode(), 0);
    // The first line has been read above, so the address must have been all that was written to
    // the standard output.
    QCOMPARE(demo.readAllStandardOutput(), QByteArray());
}

// Creates a QCoreApplication, which is enough for sockets and processes, so the tests run without
// a display.
QTEST_GUILESS_MAIN(TestFixtures)
#include "test_fixtures.moc"
