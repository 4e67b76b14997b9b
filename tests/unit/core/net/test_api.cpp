// The server client against fake servers on loopback: headers, decoding,
// error codes, hooks, the one retry after a re-route, the probe, the
// address helpers, and the reading of long answers on a worker.
#include "test_program.h"
#include "core/net/api.h"
#include "fake_server.h"
#include "fault_server.h"
#include "task_wait.h"
#include "core/net/json_body.h"
#include "core/net/off_thread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

using fixtures::FakeServer;
using fixtures::FaultServer;
using fixtures::Reply;
using namespace std::chrono_literals;

namespace {

// Holds how one call ended: either the decoded answer, or the ApiException it threw. An empty
// `value` alone does not mean failure, since a 204 also leaves it empty, so the tests look at
// `error` first.
struct Outcome
{
    Api::Answer value;
    std::optional<ApiException> error;
};

// Waits for the task and turns a thrown ApiException into a plain value, so that a test can
// compare status and code without its own try block. Exceptions of unrelated types pass through to
// the caller; tests that expect those wait on the task directly.
Outcome run(QCoro::Task<Api::Answer> task)
{
    try {
        return {fixtures::wait(std::move(task)), std::nullopt};
    } catch (const ApiException &e) {
        return {std::nullopt, e};
    }
}

// Finds a port that refuses connections: listening without naming a port lets the system pick a
// free one, and the destructor gives it up again. The number is read into the return value before
// that happens.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when `probe` goes
}

} // namespace

class TestApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void decodesAnswers_data();
    void decodesAnswers();
    void errorCodes_data();
    void errorCodes();
    void transportFailures_data();
    void transportFailures();
    void bodyAfterTheHeaders_data();
    void bodyAfterTheHeaders();
    void answersPastTheCapAreMalformed_data();
    void answersPastTheCapAreMalformed();
    void dotSegmentPathSendsNothing_data();
    void dotSegmentPathSendsNothing();
    void headersPerMethod();
    void bodiesKeepKeyOrder();
    void serverHooks();
    void networkHint();
    void retriesOnceOnlyAfterTheBaseMoved();
    void probe_data();
    void probe();
    void normalizeAddress_data();
    void normalizeAddress();
    void isHomeAddress_data();
    void isHomeAddress();
    void pathsAndOrigins();
    void longAnswersAreReadOnAWorker();
};

// Api keeps its hooks and limits in static members, so they outlive a test. QtTest calls this
// after each data row, also after a failed one. Hooks left in place would refer to local variables
// of a finished test, and a cap of 1000 bytes or a time-out of an hour would carry over into the
// next one.
void TestApi::cleanup()
{
    Api::onScreenTime = nullptr;
    Api::onStoppedByAdmin = nullptr;
    Api::onNetworkError = nullptr;
    Api::onNetworkHint = nullptr;
    Api::requestTimeout = 20s;
    Api::transferIdleTimeout = 20s;
    Api::maxAnswerBytes = 32 * 1024 * 1024;
}

// A body that is one whole JSON value decodes to that value, scalars included; other text becomes
// a JSON string. `hasValue` tells a JSON null, which is an answer, from no answer at all.
void TestApi::decodesAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<QJsonValue>("expected");

    QTest::newRow("object") << 200 << QByteArray(R"({"a":[1,2]})") << QByteArray("application/json") << true
                            << QJsonValue(QJsonObject{{"a", QJsonArray{1, 2}}});
    QTest::newRow("top-level string") << 200 << QByteArray(R"("x")") << QByteArray("application/json") << true
                                      << QJsonValue("x");
    // The result has to be the number 42, not the text "42", although the body is no object or
    // list.
    QTest::newRow("top-level number") << 200 << QByteArray("42") << QByteArray("application/json") << true
                                      << QJsonValue(42);
    QTest::newRow("top-level boolean") << 200 << QByteArray("true") << QByteArray("application/json") << true
                                       << QJsonValue(true);
    QTest::newRow("null") << 200 << QByteArray("null") << QByteArray("application/json") << true
                          << QJsonValue(QJsonValue::Null);
    // Not valid JSON, so the body itself becomes the string. The quoted "x" above loses its quotes
    // because it does parse.
    QTest::newRow("plain text") << 200 << QByteArray("OK then") << QByteArray("text/plain") << true
                                << QJsonValue("OK then");
    // Guards against reading scalars by putting brackets around the body: that would make [1,2], a
    // valid list, out of text that is not one JSON value.
    QTest::newRow("two values are text") << 200 << QByteArray("1,2") << QByteArray("text/plain") << true
                                         << QJsonValue("1,2");
    // With no body there is no value, and the last column is not compared.
    QTest::newRow("204 empty") << 204 << QByteArray() << QByteArray() << false << QJsonValue();
}

void TestApi::decodesAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, hasValue);
    QFETCH(QJsonValue, expected);

    FakeServer server;
    QVERIFY(server.listen());
    server.route("GET", "/api/x", Reply::text(body, status, contentType));

    const auto api = Api::create(server.baseUrl().toString(), QStringLiteral("secret-token"));
    const Outcome outcome = run(api->get(QStringLiteral("/api/x")));
    // Has to come before the look at the value: a failed call leaves the value empty too, and
    // would pass for the 204 row.
    QVERIFY(!outcome.error);
    QCOMPARE(outcome.value.has_value(), hasValue);
    if (hasValue)
        QCOMPARE(*outcome.value, expected);
}

// The code is the body's "error" when the body is an object and "error" is a string; otherwise it
// is "http_" and the status. So 403 with "invalid_pin" gives invalid_pin, while 400 with the
// number 5 gives http_400.
void TestApi::errorCodes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");

    QTest::newRow("server code") << 403 << QByteArray(R"({"error":"invalid_pin"})") << "invalid_pin";
    QTest::newRow("html page") << 502 << QByteArray("<html><body>Bad gateway</body></html>") << "http_502";
    QTest::newRow("error is a number") << 400 << QByteArray(R"({"error":5})") << "http_400";
    // The word "error" inside a list is no error field: only an object can name a code.
    QTest::newRow("error list") << 500 << QByteArray(R"(["error"])") << "http_500";
    QTest::newRow("empty 404") << 404 << QByteArray() << "http_404";
    QTest::newRow("401 with code") << 401 << QByteArray(R"({"error":"unauthorized","message":"x"})")
                                   << "unauthorized";
    // A redirect is never followed, nor taken for a success.
    QTest::newRow("302, not followed") << 302 << QByteArray() << "http_302";
    // For a redirect the code in the body does not count: "done" is ignored and the result stays
    // http_307.
    QTest::newRow("307 with a code, not followed") << 307 << QByteArray(R"({"error":"done"})") << "http_307";
}

// Sends the same request as GET and as POST, since both have to report errors alike.
void TestApi::errorCodes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, code);

    FakeServer server;
    QVERIFY(server.listen());
    // The target of the redirect rows. It would answer with success, so a client that followed the
    // redirect would return no error and leave a request recorded here.
    FakeServer elsewhere;
    QVERIFY(elsewhere.listen());
    elsewhere.route("*", "/api/x", Reply::json(QJsonObject{}));
    Reply reply = Reply::text(body, status, "application/json");
    // Integer division keeps the hundreds: 302 and 307 both give 3, and only those rows get a
    // Location header.
    if (status / 100 == 3)
        reply.header("Location", elsewhere.url("/api/x").toEncoded());
    server.route("*", "/api/x", reply);
    const auto api = Api::create(server.baseUrl().toString(), QStringLiteral("secret-token"));
    // 0 stands for GET and 1 for POST; the route's "*" accepts both.
    for (const auto &task : {0, 1}) {
        const Outcome outcome = run(task == 0 ? api->get(QStringLiteral("/api/x"))
                                              : api->post(QStringLiteral("/api/x")));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->status(), status);
        QCOMPARE(outcome.error->error(), code);
        // The text form for logs, for instance "ApiException(403, invalid_pin)".
        QCOMPARE(outcome.error->toString(), QStringLiteral("ApiException(%1, %2)").arg(status).arg(code));
    }
    // Checked after both methods, so neither may have gone to the redirect's target.
    QCOMPARE(elsewhere.requests().size(), 0);
}

// Failures before any HTTP status arrives. They share the code "network", except a failed TLS
// handshake, which callers can tell apart as "tls".
void TestApi::transportFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::newRow("refused port") << "refused" << "network";
    QTest::newRow("no answer in time") << "hang" << "network";
    QTest::newRow("reset before the answer") << "reset" << "network";
    QTest::newRow("failed TLS handshake") << "tls" << "tls";
}

void TestApi::transportFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);

    // Only a server that never answers waits for the time-out; the others
    // fail at once, however long the time-out (an hour here).
    Api::requestTimeout = kind == "hang" ? 300ms : 1h;
    // The servers are all constructed, but just the one that the row names starts listening.
    FakeServer tls;
    FaultServer hang(FaultServer::Mode::Hang);
    FaultServer reset(FaultServer::Mode::ResetBeforeAnswer);
    QString base;
    if (kind == "refused") {
        base = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    } else if (kind == "hang") {
        QVERIFY(hang.listen());
        base = hang.baseUrl().toString();
    } else if (kind == "reset") {
        QVERIFY(reset.listen());
        base = reset.baseUrl().toString();
    } else {
        QVERIFY(tls.listenTls());
        base = tls.baseUrl().toString();
    }
    const auto api = Api::create(base, QStringLiteral("t"));
    QElapsedTimer timer;
    timer.start();
    const Outcome outcome = run(api->get(QStringLiteral("/api/x")));
    QVERIFY(outcome.error);
    // No HTTP answer came, so there is no status to report; 0 marks that.
    QCOMPARE(outcome.error->status(), 0);
    QCOMPARE(outcome.error->error(), code);
    // 15 s lies below the 20 s that cleanup() restores, so falling back on the default time-out
    // would show here, as would waiting for the hour set above.
    QVERIFY2(timer.elapsed() < 15000, "a failure is reported without waiting for the default time-out");
}

void TestApi::bodyAfterTheHeaders_data()
{
    QTest::addColumn<FaultServer::Mode>("mode");
    QTest::addColumn<bool>("broken");
    QTest::newRow("broken off midway") << FaultServer::Mode::CloseMidBody << true;
    QTest::newRow("stalls after the headers") << FaultServer::Mode::StallAfterHeaders << true;
    // Slower in all than the idle limit, but never still for that long.
    QTest::newRow("slow but moving") << FaultServer::Mode::Trickle << false;
}

// The wait for the status and headers is over once they are in; a transfer
// that breaks, or stops moving, afterwards is a broken transfer, no
// "network" error.
void TestApi::bodyAfterTheHeaders()
{
    QFETCH(FaultServer::Mode, mode);
    QFETCH(bool, broken);

    // Short enough to make the stalled row quick. It limits the time without progress, not the
    // length of the whole transfer.
    Api::transferIdleTimeout = 500ms;
    FaultServer server(mode);
    // The 100 ms step is a fifth of the idle limit. The slow row needs pauses that stay well under
    // 500 ms while the transfer as a whole takes longer than that.
    server.setTrickle(3, 100ms);
    QVERIFY(server.listen());
    const auto api = Api::create(server.baseUrl().toString(), std::nullopt);
    bool networkHookAsked = false;
    Api::onNetworkError = [&]() -> QCoro::Task<bool> {
        networkHookAsked = true;
        // The outer lambda is a plain function, so it uses its captures at once. The coroutine is
        // a separate lambda without captures, because captures live in the closure object, which
        // is gone after this statement, and not in the coroutine's frame.
        return []() -> QCoro::Task<bool> { co_return false; }();
    };
    QElapsedTimer timer;
    timer.start();
    if (broken) {
        QVERIFY_THROWS_EXCEPTION(TransferFailed, fixtures::wait(api->get(QStringLiteral("/api/x"))));
        // Shows that the failure came from waiting out the idle limit and not at once; 400 leaves
        // room for a timer that fires a little early. A connection broken midway needs no such
        // wait, so that row is not timed.
        if (mode == FaultServer::Mode::StallAfterHeaders)
            QVERIFY(timer.elapsed() >= 400);
    } else {
        const Api::Answer answer = fixtures::wait(api->get(QStringLiteral("/api/x")));
        QCOMPARE(answer, Api::Answer(QJsonDocument::fromJson(FaultServer::noContentLengthBody()).object()));
        // The transfer outlasted the 500 ms limit and still succeeded, which proves that progress
        // starts the limit anew.
        QVERIFY(timer.elapsed() > 500);
    }
    // Holds for the successful row as well: once the headers are in, no re-route is asked for.
    QVERIFY(!networkHookAsked);
}

// The cap is inclusive: a body of exactly that size is read, one byte more is refused. It has to
// hold both for a length announced in the headers and for a body whose size shows only as it
// arrives.
void TestApi::answersPastTheCapAreMalformed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<bool>("malformed");

    // Taken from the server's own body, so that the two streamed rows sit exactly at the cap and
    // one byte past it, whatever that body is.
    const qint64 streamed = FaultServer::noContentLengthBody().size();
    QTest::newRow("announced length past the cap") << "announced" << qint64(1000) << true;
    QTest::newRow("announced length at the cap") << "announced" << qint64(2000) << false;
    QTest::newRow("no length, streamed past the cap") << "streamed" << streamed - 1 << true;
    QTest::newRow("no length, at the cap") << "streamed" << streamed << false;
    // The size limit goes before the error code: an oversized 500 is a MalformedAnswer and not
    // http_500.
    QTest::newRow("error answer past the cap") << "error" << qint64(1000) << true;
}

void TestApi::answersPastTheCapAreMalformed()
{
    QFETCH(QString, kind);
    QFETCH(qint64, cap);
    QFETCH(bool, malformed);

    Api::maxAnswerBytes = cap;
    FakeServer fake;
    QVERIFY(fake.listen());
    // 2000 bytes of JSON.
    const QByteArray big = "[\"" + QByteArray(1996, 'x') + "\"]";
    // The brackets and quotes add four characters to the 1996, which makes the 2000 that the row
    // at the cap has to meet exactly.
    fake.route("GET", "/api/x", Reply::rawJson(big, kind == "error" ? 500 : 200));
    FaultServer streaming(FaultServer::Mode::NoContentLength);
    QVERIFY(streaming.listen());
    const QUrl base = kind == "streamed" ? streaming.baseUrl() : fake.baseUrl();
    const auto api = Api::create(base.toString(), std::nullopt);
    if (malformed) {
        // The exception is not an outcome that run() reports, so the task is waited for directly.
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(api->get(QStringLiteral("/api/x"))));
        return;
    }
    const Api::Answer answer = fixtures::wait(api->get(QStringLiteral("/api/x")));
    QVERIFY(answer);
    // The two servers send different JSON: the fake one a list, the streaming one an object.
    QVERIFY(answer->isArray() || answer->isObject());
}

// Normalising a URL folds dot segments away, so "/api/items/../../admin" would end up as "/admin".
// A percent-encoded dot means the same as a plain one, in either letter case, so mixed spellings
// like ".%2E" have to be caught as well.
void TestApi::dotSegmentPathSendsNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("parent segments") << "/api/items/../../admin";
    QTest::newRow("current segment") << "/api/./items";
    QTest::newRow("trailing parent") << "/api/items/..";
    QTest::newRow("encoded parent") << "/api/items/%2e%2e/%2E%2E/admin";
    QTest::newRow("half encoded") << "/api/items/.%2E/admin";
    QTest::newRow("encoded current") << "/api/%2e/items";
}

void TestApi::dotSegmentPathSendsNothing()
{
    QFETCH(QString, path);
    FakeServer server;
    QVERIFY(server.listen());
    // Answers whatever path arrives with success. A request that slipped out would therefore
    // complete normally and be counted, instead of looking like some other failure.
    server.setFallback([](const fixtures::RecordedRequest &) { return Reply::json(QJsonObject{}); });
    const auto api = Api::create(server.baseUrl().toString(), QStringLiteral("secret-token"));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, api->url(path));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(api->get(path)));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(api->post(path)));
    // A client made from another one through linked() has to apply the same check.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(Api::linked(api, QStringLiteral("s1"))->get(path)));
    // The refusal must come before anything goes out, so an exception after sending would not be
    // enough.
    QCOMPARE(server.requests().size(), 0);
}

void TestApi::headersPerMethod()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.route("*", "/api/x", Reply::json(QJsonObject{}));
    const auto api = Api::create(server.baseUrl().toString(), QStringLiteral("abc"));

    run(api->get(QStringLiteral("/api/x")));
    auto r = server.last();
    QCOMPARE(r.method, "GET");
    QCOMPARE(r.header("accept"), "application/json");
    QCOMPARE(r.header("authorization"), "Bearer abc");
    // The extra request header belongs to calls that change something: the POST and DELETE below
    // carry it, a GET does not.
    QVERIFY(!r.hasHeader("x-kestrin-request"));
    QVERIFY(!r.hasHeader("content-type"));

    run(api->post(QStringLiteral("/api/x")));
    r = server.last();
    QCOMPARE(r.method, "POST");
    // A POST without a body still sends an empty JSON object, which is why it has a content type
    // while the DELETE below has none.
    QCOMPARE(r.body, "{}");
    QCOMPARE(r.header("content-type"), "application/json");
    QCOMPARE(r.header("x-kestrin-request"), "1");

    run(api->del(QStringLiteral("/api/x")));
    r = server.last();
    QCOMPARE(r.method, "DELETE");
    QCOMPARE(r.header("x-kestrin-request"), "1");
    QVERIFY(!r.hasHeader("content-type"));
    QVERIFY(r.body.isEmpty());

    run(api->patch(QStringLiteral("/api/x"), JsonBody{{"a", 1}}));
    QCOMPARE(server.last().method, "PATCH");
    run(api->put(QStringLiteral("/api/x"), JsonBody{{"a", 1}}));
    QCOMPARE(server.last().method, "PUT");

    // Changes the token of the live client: the next request already goes out without the
    // authorization header.
    api->setToken(std::nullopt);
    run(api->get(QStringLiteral("/api/x")));
    QVERIFY(!server.last().hasHeader("authorization"));
}

// QJsonObject sorts its keys and would send device, password, username. JsonBody keeps the order
// of insertion, so the comparison is made on the exact bytes.
void TestApi::bodiesKeepKeyOrder()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.route("POST", "/api/x", Reply::empty());
    const auto api = Api::create(server.baseUrl().toString(), std::nullopt);
    JsonBody body = JsonBody::object();
    body["username"] = "anna";
    // The quote and the line break must arrive escaped, or the body would not be valid JSON.
    body["password"] = "p\"w\n";
    body["device"] = JsonBody{{"name", "den"}, {"appVersion", "1"}};
    run(api->post(QStringLiteral("/api/x"), body));
    QCOMPARE(server.last().body,
             QByteArray("{\"username\":\"anna\",\"password\":\"p\\\"w\\n\",\"device\":{\"name\":\"den\",\"appVersion\":\"1\"}}"));
}

// Two error codes call a hook in addition to failing the request: the caller still gets its
// ApiException.
void TestApi::serverHooks()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.route("GET", "/api/stop", Reply::rawJson(R"({"error":"stopped_by_admin","message":"Bedtime"})", 403));
    // Without a message the hook still runs and receives an empty optional, which differs from an
    // empty string.
    server.route("GET", "/api/stop-quiet", Reply::rawJson(R"({"error":"stopped_by_admin"})", 403));
    server.route("GET", "/api/time", Reply::rawJson(R"({"error":"screen_time"})", 403));
    const auto api = Api::create(server.baseUrl().toString(), std::nullopt);

    QList<std::optional<QString>> stops;
    int screenTime = 0;
    Api::onStoppedByAdmin = [&](std::optional<QString> message) { stops.append(message); };
    Api::onScreenTime = [&] { ++screenTime; };

    QCOMPARE(run(api->get(QStringLiteral("/api/stop"))).error->error(), "stopped_by_admin");
    QCOMPARE(run(api->get(QStringLiteral("/api/stop-quiet"))).error->status(), 403);
    QCOMPARE(run(api->get(QStringLiteral("/api/time"))).error->error(), "screen_time");
    // Two and not three: the screen_time answer calls its own hook and leaves this one alone.
    QCOMPARE(stops.size(), 2);
    QCOMPARE(stops[0], std::optional<QString>(QStringLiteral("Bedtime")));
    QCOMPARE(stops[1], std::nullopt);
    QCOMPARE(screenTime, 1);
}

void TestApi::networkHint()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.route("GET", "/api/home", Reply::json(1).header("x-orvelo-network", "home").header("x-orvelo-route", "proxy"));
    // An error answer carries the hint too. With no route header, the proxy flag is false.
    server.route("GET", "/api/away", Reply::json(1, 500).header("x-orvelo-network", "away"));
    // The route header alone says nothing about home or away, so no hint is given.
    server.route("GET", "/api/none", Reply::json(1).header("x-orvelo-route", "proxy"));
    const auto api = Api::create(server.baseUrl().toString(), std::nullopt);
    QList<QPair<bool, bool>> hints;
    Api::onNetworkHint = [&](bool home, bool proxy) { hints.append({home, proxy}); };
    run(api->get(QStringLiteral("/api/home")));
    run(api->get(QStringLiteral("/api/away")));
    run(api->get(QStringLiteral("/api/none")));
    // Two hints from three requests, in the order of the answers.
    QCOMPARE(hints, (QList<QPair<bool, bool>>{{true, true}, {false, false}}));
}

void TestApi::retriesOnceOnlyAfterTheBaseMoved()
{
    FakeServer good;
    QVERIFY(good.listen());
    good.route("POST", "/api/x", Reply::json(QJsonObject{{"ok", true}}));
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());

    // The hook moves the base: the request is sent once more, there.
    auto api = Api::create(dead, std::nullopt);
    int asked = 0;
    Api::onNetworkError = [&]() -> QCoro::Task<bool> {
        ++asked;
        // The base moves before the hook's task is even returned, so the client finds the new
        // address when it compares afterwards.
        api->setBase(good.baseUrl().toString());
        return []() -> QCoro::Task<bool> { co_return true; }();
    };
    Outcome outcome = run(api->post(QStringLiteral("/api/x"), JsonBody{{"n", 1}}));
    QVERIFY(!outcome.error);
    QCOMPARE(asked, 1);
    // Together with `asked` this shows one resend and no more. The body has to survive it, which
    // the next line checks.
    QCOMPARE(good.count("POST", "/api/x"), 1);
    QCOMPARE(good.last().body, "{\"n\":1}");

    // The hook says it moved but the base is the same: no second request.
    // (A server that never answers: the HTTP client itself resends a
    // request once after a reset, which would blur the count.)
    Api::requestTimeout = 200ms;
    // A fresh client, since the first one now points at the working server. The hook that refers
    // to `api` is replaced below before the next request.
    api = Api::create(dead, std::nullopt);
    FaultServer counter(FaultServer::Mode::Hang);
    QVERIFY(counter.listen());
    api->setBase(counter.baseUrl().toString());
    asked = 0;
    Api::onNetworkError = [&]() -> QCoro::Task<bool> {
        ++asked;
        return []() -> QCoro::Task<bool> { co_return true; }();
    };
    outcome = run(api->get(QStringLiteral("/api/x")));
    // The caller sees the failure of the first attempt, although the hook answered true.
    QCOMPARE(outcome.error->error(), "network");
    // The hook is asked once per request, not again and again while it claims success.
    QCOMPARE(asked, 1);
    // The server may take the connection in after the time-out ended it.
    QTRY_COMPARE(counter.connectionCount(), 1);

    // A server error is no reason to re-route (its answer, however slow,
    // comes within the time-out).
    Api::requestTimeout = 1h;
    asked = 0;
    // The counting hook from the previous step is still installed, so `asked` staying 0 proves
    // that it was not called.
    good.route("GET", "/api/bad", Reply::json(QJsonObject{}, 500));
    api->setBase(good.baseUrl().toString());
    QCOMPARE(run(api->get(QStringLiteral("/api/bad"))).error->error(), "http_500");
    QCOMPARE(asked, 0);
}

// A server is found when a 200 answer is a JSON object with a version. The id is optional and
// comes back in lower case, "AB12" as "ab12"; a missing name becomes "Orvelo".
void TestApi::probe_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");

    QTest::newRow("full answer") << 200 << QByteArray(R"({"id":"AB12","name":"Den","version":"2.1"})") << true
                                 << "ab12" << "Den";
    QTest::newRow("defaults") << 200 << QByteArray(R"({"version":"2"})") << true << QString() << "Orvelo";
    QTest::newRow("no version") << 200 << QByteArray(R"({"id":"x","name":"n"})") << false << "" << "";
    QTest::newRow("null version") << 200 << QByteArray(R"({"version":null})") << false << "" << "";
    // A wrong type spoils the whole answer; the id is not merely dropped.
    QTest::newRow("id of another type") << 200 << QByteArray(R"({"version":"1","id":5})") << false << "" << "";
    QTest::newRow("not json") << 200 << QByteArray("hello") << false << "" << "";
    QTest::newRow("a list") << 200 << QByteArray(R"([{"version":"1"}])") << false << "" << "";
    QTest::newRow("server error") << 500 << QByteArray(R"({"version":"1"})") << false << "" << "";
    // As with normal requests, a redirect counts as a failure.
    QTest::newRow("redirect") << 301 << QByteArray() << false << "" << "";
}

void TestApi::probe()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, found);
    QFETCH(QString, id);
    QFETCH(QString, name);

    FakeServer server;
    QVERIFY(server.listen());
    Reply reply = Reply::rawJson(body, status);
    if (status == 301)
        reply.header("Location", "http://127.0.0.1:1/api/info");
    server.route("GET", "/api/info", reply);
    const auto info = fixtures::wait(Api::probe(server.baseUrl().toString()));
    QCOMPARE(info.has_value(), found);
    // Checked for the failing rows too: a probe may go to an address not yet known to be the right
    // server, so it carries no token.
    const auto r = server.last();
    QCOMPARE(r.header("accept"), "application/json");
    QVERIFY(!r.hasHeader("authorization"));
    QVERIFY(!r.hasHeader("x-kestrin-request"));
    if (!found)
        return;
    // The row without an id expects a null QString, which compares equal to the empty one used
    // here.
    QCOMPARE(info->id.value_or(QString()), id);
    QCOMPARE(info->name, name);
    QCOMPARE(info->defaultLanguage, "en");
}

// Spaces around the text and slashes at its end go first. A given scheme is kept. An IPv4 address
// or "localhost" gets http and port 8080 unless it has a port; any other name gets https and no
// port.
void TestApi::normalizeAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("spaces and slashes") << "  ///  " << "";
    QTest::newRow("ip") << "192.168.1.10" << "http://192.168.1.10:8080";
    QTest::newRow("ip with port and slash") << " 10.0.0.2:9000/ " << "http://10.0.0.2:9000";
    // The default port goes between host and path, not at the end of the text.
    QTest::newRow("ip with path") << "10.0.0.2/media" << "http://10.0.0.2:8080/media";
    QTest::newRow("localhost") << "localhost" << "http://localhost:8080";
    QTest::newRow("localhost with port") << "localhost:7000" << "http://localhost:7000";
    // The comparison with "localhost" heeds letter case, so this one is treated as an ordinary
    // name.
    QTest::newRow("capital localhost is a name") << "LOCALHOST" << "https://LOCALHOST";
    QTest::newRow("name with path") << "media/orvelo" << "https://media/orvelo";
    QTest::newRow("scheme kept") << "  http://den.lan:81/x// " << "http://den.lan:81/x";
    QTest::newRow("five groups is a name") << "1.2.3.4.5" << "https://1.2.3.4.5";
}

void TestApi::normalizeAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(Api::normalizeAddress(typed), expected);
}

// Decides by the text of the host alone. The private 172 block runs from 172.16 to 172.31, hence
// the rows just below and just above it.
void TestApi::isHomeAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("home");
    QTest::newRow("10/8") << "http://10.1.2.3:8080" << true;
    QTest::newRow("172.20") << "https://172.20.0.4" << true;
    QTest::newRow("172.32 is outside") << "http://172.32.0.1" << false;
    QTest::newRow("172.15 is outside") << "http://172.15.0.1" << false;
    QTest::newRow("192.168") << "http://192.168.0.9/x" << true;
    QTest::newRow("loopback") << "http://127.0.0.1:9" << true;
    QTest::newRow(".lan") << "https://den.lan" << true;
    QTest::newRow(".local") << "http://nas.local:8080" << true;
    QTest::newRow("localhost") << "http://localhost:8080" << true;
    QTest::newRow("one word") << "https://nas" << false;
    QTest::newRow("public") << "https://media.example.org" << false;
    // IPv6 hosts do not count as home here, not even unique-local ones.
    QTest::newRow("ipv6") << "http://[fd00::1]:8080" << false;
    QTest::newRow("not an address") << "no scheme here" << false;
    // The host has to be taken from the parsed address; the part before the @ is not it.
    QTest::newRow("user part") << "http://u@10.0.0.1" << true;
}

void TestApi::isHomeAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, home);
    QCOMPARE(Api::isHomeAddress(address), home);
}

void TestApi::pathsAndOrigins()
{
    const auto api = Api::create(QStringLiteral("https://media.example.org:8443/orvelo"), QStringLiteral("t"));
    QCOMPARE(api->url(QStringLiteral("/api/items")), "https://media.example.org:8443/orvelo/api/items");
    // A path has to begin with exactly one slash. Two would make it a reference that names another
    // host. Both are errors of the caller, hence invalid_argument and not MalformedAnswer.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, api->url(QStringLiteral("api/items")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, api->url(QStringLiteral("//evil.example/x")));

    // An origin is scheme, host and port. The base's "/orvelo" path is not part of it, so an image
    // outside that path still counts.
    QVERIFY(api->isOwnOrigin(QUrl("https://media.example.org:8443/img/1.jpg")));
    QVERIFY(!api->isOwnOrigin(QUrl("https://media.example.org/img/1.jpg")));
    QVERIFY(!api->isOwnOrigin(QUrl("http://media.example.org:8443/img/1.jpg")));
    QVERIFY(!api->isOwnOrigin(QUrl("https://cdn.example.org:8443/img/1.jpg")));
    const auto plain = Api::create(QStringLiteral("https://media.example.org"), std::nullopt);
    // For https a missing port and :443 are the same, so they must compare equal.
    QVERIFY(plain->isOwnOrigin(QUrl("https://media.example.org:443/x")));

    // The slash and the question mark are encoded, so that a value cannot add a segment or start a
    // query.
    QCOMPARE(Api::segment(QStringLiteral("a/b c?")), "a%2Fb%20c%3F");
    // These values would give an empty segment or a dot segment; the literal text "null" is
    // refused along with them.
    for (const char *bad : {"", ".", "..", "null"})
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, Api::segment(QString::fromLatin1(bad)));

    // Dots inside a segment, or in the query, are no dot segments.
    QCOMPARE(api->url(QStringLiteral("/api/a..b/.x/..y?up=../..")),
             "https://media.example.org:8443/orvelo/api/a..b/.x/..y?up=../..");
}

// A page's reading of a long answer runs on one of the answer readers, not
// on the window's thread; its result, and what it throws, come back to the
// code that awaits it.
void TestApi::longAnswersAreReadOnAWorker()
{
    const Api::Answer answer = QJsonValue(QJsonArray{1, 2, 3});
    // Written on the worker and read here. That works without a lock because the wait returns only
    // after the reading is done.
    QThread *readOn = nullptr;
    const auto count = fixtures::wait(readOffThread(answer, [&readOn](const Api::Answer &read) {
        readOn = QThread::currentThread();
        return read->toArray().size();
    }));
    QCOMPARE(count, 3);
    QVERIFY(readOn);
    // The waiting thread is the test's own, so a different pointer shows that the reading took
    // place elsewhere.
    QVERIFY(readOn != QThread::currentThread());

    // The return type is spelled out because a body that only throws would be deduced as void.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, fixtures::wait(readOffThread(answer, [](const Api::Answer &) -> int {
                                 throw MalformedAnswer(QStringLiteral("no list"));
                             })));
}

// The moc output has to be included below, because the class with Q_OBJECT is defined in this
// source file and not in a header.
ORVELO_TEST_GUILESS_MAIN(TestApi)
#include "test_api.moc"
