// The screen-time poller against a fake server on loopback: reading the
// status, the minutes of the warning, polling on and off, overlapping
// fetches, extra time and the server's refusal hook.
#include "test_program.h"
#include "answer_watch.h"
#include "core/net/api.h"
#include "core/session/clock.h"
#include "core/session/screen_time.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QtTest>
#include <optional>

using fixtures::FakeServer;
using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// Runs ScreenTime against a loopback server that answers from a queue, so a test decides what each
// fetch brings and, with held replies, in which order the answers arrive. StatusServer supplies
// the queue and the Api getter a poller is built with; a test typically starts the poller, waits
// for the first status and then provokes another fetch. A manual clock fixes the time that
// warnings are reckoned from, while the polling timer runs in real time. The last test uses a
// signed-in session and its own poller. Times are sent in UTC with milliseconds, so a stop half a
// second ahead keeps its fraction.
QString iso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A fake server whose status answers are set per request: each answer in
// `answers` once, in order, the last one for good.
struct StatusServer
{
    StatusServer()
    {
        server.listen();
        // The handler captures this, so a StatusServer has to stay where it was constructed.
        server.route("GET", "/api/screen-time", [this](const RecordedRequest &) {
            // With answers A and B queued, the first fetch takes A and every later one gets B,
            // since the last entry is read without being removed. An empty queue answers with an
            // empty object, which is a valid status.
            const Reply reply = answers.size() > 1 ? answers.takeFirst() : answers.value(0, Reply::json(QJsonObject{}));
            return reply;
        });
        api = Api::create(server.baseUrl().toString(), u"tok"_s);
    }
    // Looks the Api up at each call, so a test can reset api under a running poller. It refers to
    // this object, which is why tests declare the server before the poller.
    std::function<std::shared_ptr<Api>()> getter()
    {
        return [this] { return api; };
    }
    // Counts status fetches only; the POST that gives extra time has another path and is not
    // included.
    int fetches() const { return server.count("GET", "/api/screen-time"); }

    FakeServer server;
    std::shared_ptr<Api> api;
    QList<Reply> answers;
};

} // namespace

class TestScreenTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void readsTheStatus_data();
    void readsTheStatus();
    void warnMinutes_data();
    void warnMinutes();
    void pollsOnceAtStartAndThenOnTheTimer();
    void stoppingDropsTheStatusAndLateAnswers();
    void anOlderAnswerArrivingLastIsDropped();
    void aFailedFetchKeepsTheStatus_data();
    void aFailedFetchKeepsTheStatus();
    void extraTime_data();
    void extraTime();
    void refusedExtraTimePropagatesWithoutAFetch();
    void aRefusalOfTheServerFetchesAtOnce();

private:
    // A member, since Clock::install takes a pointer to it that must stay valid until cleanup
    // takes the clock out again.
    ManualClock m_clock;
};

void TestScreenTime::init()
{
    m_clock.setNow(QDateTime(QDate(2026, 5, 4), QTime(18, 30)));
    Clock::install(&m_clock);
}

void TestScreenTime::cleanup()
{
    Clock::install(nullptr);
}

void TestScreenTime::readsTheStatus_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<std::optional<int>>("remaining");
    QTest::addColumn<std::optional<QDateTime>>("allowedAgain");
    QTest::addColumn<std::optional<QDateTime>>("stopsAt");

    const QDateTime utc(QDate(2026, 5, 5), QTime(5, 0), Qt::UTC);
    QTest::newRow("empty") << QByteArray("{}") << false << std::optional<int>() << std::optional<QDateTime>()
                           << std::optional<QDateTime>();
    // Minutes are cut, not rounded: 2.9 is read as 2. Both times name the same instant, as 07:00
    // at +02:00 is 05:00 UTC.
    QTest::newRow("all, fraction cut") << QByteArray(R"({"blocked":true,"remainingMinutes":2.9,)"
                                                     R"("allowedAgain":"2026-05-05T05:00:00Z",)"
                                                     R"("stopsAt":"2026-05-05T07:00:00+02:00"})")
                                       << true << std::optional<int>(2) << std::optional<QDateTime>(utc)
                                       << std::optional<QDateTime>(utc);
    // An unusable time counts as absent and the rest of the answer is still accepted. A blocked of
    // the wrong type is treated differently, see aFailedFetchKeepsTheStatus_data.
    QTest::newRow("times that are not times") << QByteArray(R"({"allowedAgain":"tomorrow","stopsAt":17})") << false
                                              << std::optional<int>() << std::optional<QDateTime>()
                                              << std::optional<QDateTime>();
    // An explicit null reads like a missing field, also for blocked, which then is false.
    QTest::newRow("nulls") << QByteArray(R"({"blocked":null,"remainingMinutes":null,"stopsAt":null})") << false
                           << std::optional<int>() << std::optional<QDateTime>() << std::optional<QDateTime>();
}

void TestScreenTime::readsTheStatus()
{
    QFETCH(QByteArray, answer);
    StatusServer s;
    s.answers = {Reply::rawJson(answer)};
    ScreenTime poller(s.getter());
    poller.start();
    QTRY_VERIFY(poller.status());
    const ScreenTimeStatus status = *poller.status();
    QTEST(status.blocked, "blocked");
    QTEST(status.remainingMinutes, "remaining");
    // QDateTime compares instants whatever the time zone, so a local time equals the UTC one of
    // the row. That is why the time spec is checked separately afterwards.
    QTEST(status.allowedAgain, "allowedAgain");
    QTEST(status.stopsAt, "stopsAt");
    // Times are local.
    if (status.stopsAt)
        QCOMPARE(status.stopsAt->timeSpec(), Qt::LocalTime);
}

// Minutes are rounded up and only the last five count: 250 s is 4.17 minutes and gives 5, half a
// second gives 1. Exactly 300 s still warns, 301 s does not. There is no warning for a stop that
// has passed or when the profile is blocked already.
void TestScreenTime::warnMinutes_data()
{
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<std::optional<int>>("aheadMs");
    QTest::addColumn<std::optional<int>>("minutes");

    QTest::newRow("4 min 10 s") << false << std::optional<int>(250'000) << std::optional<int>(5);
    QTest::newRow("59 s") << false << std::optional<int>(59'000) << std::optional<int>(1);
    QTest::newRow("half a second") << false << std::optional<int>(500) << std::optional<int>(1);
    QTest::newRow("exactly 300 s") << false << std::optional<int>(300'000) << std::optional<int>(5);
    QTest::newRow("301 s") << false << std::optional<int>(301'000) << std::optional<int>();
    QTest::newRow("past") << false << std::optional<int>(-1'000) << std::optional<int>();
    QTest::newRow("no stop") << false << std::optional<int>() << std::optional<int>();
    QTest::newRow("blocked") << true << std::optional<int>(120'000) << std::optional<int>();
}

void TestScreenTime::warnMinutes()
{
    QFETCH(bool, blocked);
    QFETCH(std::optional<int>, aheadMs);
    StatusServer s;
    QJsonObject answer{{"blocked", blocked}};
    if (aheadMs)
        answer.insert("stopsAt", iso(m_clock.now().addMSecs(*aheadMs)));
    s.answers = {Reply::json(answer)};
    ScreenTime poller(s.getter());
    // Before the first answer there is no status to reckon from, and asking for the warning must
    // cope with that.
    QCOMPARE(poller.warnMinutes(), std::optional<int>());
    poller.start();
    QTRY_VERIFY(poller.status());
    // The manual clock stands still during the fetch, so the 301 s row cannot slip into the
    // five-minute window on a slow machine.
    QTEST(poller.warnMinutes(), "minutes");
}

void TestScreenTime::pollsOnceAtStartAndThenOnTheTimer()
{
    StatusServer s;
    ScreenTime poller(s.getter());
    QSignalSpy changes(&poller, &ScreenTime::changed);
    // A start asks at once; a second start asks nothing more.
    poller.interval = std::chrono::hours(1);
    // With an interval of an hour the timer cannot contribute, so a second fetch could only come
    // from the second start.
    poller.start();
    poller.start();
    QVERIFY(poller.polling());
    QTRY_VERIFY(poller.status());
    QCOMPARE(s.fetches(), 1);
    // Then one timer asks about once per interval. A busy machine takes
    // longer for the next fetches, so the bound follows the time that passed.
    poller.stop();
    // Changed while the poller is stopped, so that the next start sets its timer with the new
    // value.
    poller.interval = std::chrono::milliseconds(150);
    QElapsedTimer waited;
    waited.start();
    poller.start();
    // One fetch came from the first start and one comes from this one, so reaching four takes at
    // least two from the timer.
    QTRY_VERIFY(s.fetches() >= 4);
    // Two fetches from the starts, one for each full interval passed, and one to spare. After 460
    // ms that is 2 + 3 + 1 = 6, where a single timer would have made 5; a second timer left
    // running would soon exceed it.
    const int allowed = 2 + int(waited.elapsed() / 150) + 1;
    QVERIFY2(s.fetches() <= allowed,
             qPrintable(QStringLiteral("%1 fetches in %2 ms").arg(s.fetches()).arg(waited.elapsed())));
    // The last fetch may be counted by the server before its answer is in. The signal from stop
    // makes up for it: four fetches with three answers in still give four signals.
    QVERIFY(changes.count() >= s.fetches());

    // Without an Api nothing is asked.
    s.api.reset();
    // The timer is still running, but the getter now returns null, so neither the timer nor this
    // refresh can reach the server.
    const int before = s.fetches();
    fixtures::wait(poller.refresh());
    QCOMPARE(s.fetches(), before);
}

void TestScreenTime::stoppingDropsTheStatusAndLateAnswers()
{
    // Before the poller's Api: it watches its answers.
    fixtures::AnswerWatch answers;
    StatusServer s;
    // The first answer (for the profile before the switch) comes late, the
    // one asked for after the restart later still.
    s.answers = {Reply::json(QJsonObject{{"blocked", true}}).hold(),
                 Reply::json(QJsonObject{{"blocked", false}}).hold()};
    ScreenTime poller(s.getter());
    poller.start();
    QTRY_COMPARE(s.fetches(), 1);
    poller.stop();
    QVERIFY(!poller.polling());
    poller.start();
    // Both requests must be waiting at the server before one is released, or it would not be
    // certain which answer goes out.
    QTRY_COMPARE(s.fetches(), 2);
    // The first answer arrives meanwhile and is dropped.
    s.server.releaseHeld(1);
    // Waits until the client has received the first answer. Without this the next check would pass
    // simply because nothing had arrived yet.
    QVERIFY(answers.waitFor(u"/api/screen-time"_s));
    QVERIFY(!poller.status());
    s.server.releaseHeld();
    QTRY_VERIFY(poller.status());
    // The dropped answer said blocked, the current one says not blocked, so the value shows which
    // of them was taken.
    QVERIFY(!poller.status()->blocked);

    // Stopping drops the status; a stopped poller fetches nothing.
    QSignalSpy changes(&poller, &ScreenTime::changed);
    poller.stop();
    QCOMPARE(changes.count(), 1);
    QVERIFY(!poller.status());
    const int before = s.fetches();
    fixtures::wait(poller.refresh());
    poller.refused();
    // Gives a request wrongly sent by refresh or refused the time to finish before the fetches are
    // counted.
    QVERIFY(answers.waitIdle());
    QCOMPARE(s.fetches(), before);
    QVERIFY(!poller.status());
}

void TestScreenTime::anOlderAnswerArrivingLastIsDropped()
{
    StatusServer s;
    const QDateTime stop = m_clock.now().addSecs(240);
    // The held second answer is the only one that says blocked, so it would be noticed if it
    // replaced the newer third one.
    s.answers = {Reply::json(QJsonObject{{"blocked", false}, {"stopsAt", iso(stop)}}),
                 Reply::json(QJsonObject{{"blocked", true}}).hold(),
                 Reply::json(QJsonObject{{"blocked", false}, {"remainingMinutes", 30}})};
    ScreenTime poller(s.getter());
    poller.start();
    QTRY_VERIFY(poller.status());
    // A fetch that waits long, then extra time's fetch that answers first.
    auto older = fixtures::track(poller.refresh());
    // The answers are handed out in order of arrival. The older fetch has to take the held one
    // before the next refresh is sent, or the two would be swapped.
    QTRY_COMPARE(s.fetches(), 2);
    fixtures::wait(poller.refresh());
    QCOMPARE(poller.status()->remainingMinutes, std::optional<int>(30));
    s.server.releaseHeld();
    // The older refresh completes normally although its result is thrown away; only after that do
    // the checks below mean anything.
    QTRY_VERIFY(older->done);
    QVERIFY(!poller.status()->blocked);
    QCOMPARE(poller.status()->remainingMinutes, std::optional<int>(30));
}

void TestScreenTime::aFailedFetchKeepsTheStatus_data()
{
    QTest::addColumn<Reply>("failure");
    QTest::newRow("refused") << Reply::json(QJsonObject{{"error", "http_500"}}, 500);
    QTest::newRow("not an object") << Reply::rawJson("[1]");
    // A wrong type in blocked spoils the whole answer, which is then handled like a failed
    // request.
    QTest::newRow("wrong type") << Reply::rawJson(R"({"blocked":"yes"})");
}

void TestScreenTime::aFailedFetchKeepsTheStatus()
{
    QFETCH(Reply, failure);
    StatusServer s;
    // Zero minutes is a real value and must not be lost or taken for an absent one when the old
    // status is kept.
    s.answers = {Reply::json(QJsonObject{{"blocked", true}, {"remainingMinutes", 0}}), failure};
    ScreenTime poller(s.getter());
    poller.start();
    QTRY_VERIFY(poller.status());
    // wait lets an exception through, as the refused extra time below relies on, so returning here
    // also shows that refresh keeps the failure to itself.
    fixtures::wait(poller.refresh());
    QCOMPARE(s.fetches(), 2);
    QVERIFY(poller.status()->blocked);
    QCOMPARE(poller.status()->remainingMinutes, std::optional<int>(0));
}

// Only the field that applies is sent, with no null minutes and no false bedtime beside it. The
// PIN goes as a string, since a number would lose the leading zeros of 0042. The bodies are
// compared byte for byte, with the keys in the sorted order QJsonObject writes.
void TestScreenTime::extraTime_data()
{
    QTest::addColumn<std::optional<int>>("minutes");
    QTest::addColumn<bool>("bedtime");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("minutes") << std::optional<int>(30) << false << QByteArray(R"({"minutes":30,"pin":"0042"})");
    QTest::newRow("bedtime") << std::optional<int>() << true << QByteArray(R"({"bedtime":true,"pin":"0042"})");
}

void TestScreenTime::extraTime()
{
    QFETCH(std::optional<int>, minutes);
    QFETCH(bool, bedtime);
    StatusServer s;
    s.answers = {Reply::json(QJsonObject{{"blocked", true}}), Reply::json(QJsonObject{{"blocked", false}})};
    s.server.route("POST", "/api/screen-time/extra", Reply::empty());
    ScreenTime poller(s.getter());
    poller.start();
    QTRY_VERIFY(poller.status());
    fixtures::wait(poller.giveExtra(minutes, bedtime, u"0042"_s));
    const QList<RecordedRequest> requests = s.server.requests();
    // Request 0 is the poller's first fetch, so the POST is at 1 and the renewed fetch comes after
    // it.
    QCOMPARE(requests.at(1).path, u"/api/screen-time/extra"_s);
    QTEST(requests.at(1).body, "body");
    // The status is fetched again before extra time completes.
    QCOMPARE(s.fetches(), 2);
    QVERIFY(!poller.status()->blocked);
}

// The error reaches the caller, who needs the code to tell a wrong PIN from other failures.
// Nothing was granted, so the status stays as it was and is not fetched again.
void TestScreenTime::refusedExtraTimePropagatesWithoutAFetch()
{
    StatusServer s;
    s.answers = {Reply::json(QJsonObject{{"blocked", true}})};
    s.server.route("POST", "/api/screen-time/extra", Reply::json(QJsonObject{{"error", "invalid_pin"}}, 403));
    ScreenTime poller(s.getter());
    poller.start();
    QTRY_VERIFY(poller.status());
    try {
        fixtures::wait(poller.giveExtra(15, false, u"1111"_s));
        QFAIL("extra time was not refused");
    } catch (const ApiException &e) {
        QCOMPARE(e.error(), u"invalid_pin"_s);
    }
    QCOMPARE(s.fetches(), 1);
    QVERIFY(poller.status()->blocked);
}

void TestScreenTime::aRefusalOfTheServerFetchesAtOnce()
{
    // Signed in on a profile other than the main one: the session polls.
    QJsonObject account = fixtures::defaultAccount();
    account.insert("profile", QJsonObject{{"id", "p1"}, {"isMain", false}});
    fixtures::SignedInSession f(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached, .account = account});
    f.server().route("GET", "/api/screen-time", Reply::json(QJsonObject{{"blocked", false}}));
    f.server().route("GET", "/api/items", Reply::json(QJsonObject{{"error", "screen_time"}}, 403));
    ScreenTime *poller = f.session().screenTime();
    QVERIFY(poller->polling());
    // The fetch from the start has to be counted before the refusal is provoked, or the second
    // count could not be put down to it.
    QTRY_COMPARE(f.server().count("GET", "/api/screen-time"), 1);
    // An ordinary request refused with the code "screen_time" is enough: the test never calls
    // refused itself, the session passes the refusal on to its poller.
    QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(f.api()->get(u"/api/items"_s)));
    QTRY_COMPARE(f.server().count("GET", "/api/screen-time"), 2);
}

ORVELO_TEST_MAIN(TestScreenTime)
#include "test_screen_time.moc"
