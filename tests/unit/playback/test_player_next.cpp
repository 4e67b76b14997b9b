// The player's moments and end of play on the real engine (null outputs)
// with generated media from the fake server: the intro skip, the look-up
// and the offer at the credits, the countdown, the end of the file with a
// queue or the server's next item, the still-watching question, the
// playback information asked for ahead of time and the window's full screen
// across replaced pages.
//
// Positions far into a title are reached as a server reaches them: the
// stream start answers "Transcode" from the asked position on (its offset),
// and the short clip plays from there.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/navigator.h"
#include "core/session/player_settings.h"
#include "core/style/app_window.h"
#include "media.h"
#include "null_engine.h"
#include "player_test_bed.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/prepared_info.h"
#include "playback/player_moments.h"
#include "playback/player_screen.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QtTest>

using fixtures::Media;
using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;
using fixtures::playerStartTimeout;
using fixtures::waitFor;

namespace {



// Start and end are seconds in the title, the same scale as an Item's resume and duration, so a
// segment from 30 to 90 covers a stream offset of 40.
QJsonObject segment(const QString &kind, double start, double end)
{
    return QJsonObject{{u"kind"_s, kind}, {u"start"_s, start}, {u"end"_s, end}};
}

// Season 1, episode 2 is the same for every id; the expected card title "S1 E2 · Title e2" in
// moments() depends on these numbers.
QJsonObject card(const QString &id)
{
    return QJsonObject{{u"id"_s, id}, {u"type"_s, u"Episode"_s}, {u"title"_s, u"Title "_s + id},
                       {u"season"_s, 1}, {u"episode"_s, 2}};
}

// One item as the fake server knows it.
struct Item
{
    // This is only what the server claims. The file played is the same short clip for each item,
    // so an item of 600 s that starts at 580 ends when the clip runs out, not at 600.
    double duration = 3;       // the file's and the stream's duration
    double resume = 0;         // the resume point (used from 30 s on)
    QJsonArray segments;
    // When true, the start answer gives the asked position as the stream's offset, so the player's
    // position is that offset plus the time played in the clip. When false the offset is 0 and the
    // clip plays as the whole file.
    bool transcode = false;    // the stream begins at the asked position
    QJsonObject extra;         // further keys of the playback information
    QString next;              // the server's next item, or none
};

// Playback information that some other page prepared.
QCoro::Task<PlaybackInfo> noInfo()
{
    // Finishes at once with an empty value. The entries built from it only need to take up room in
    // the map of prepared information.
    co_return PlaybackInfo();
}

} // namespace

class TestPlayerNext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void moments_data();
    void moments();
    void introSkip_data();
    void introSkip();
    void introSkippedOncePerPage();
    void seekWithdrawsTheOffer_data();
    void seekWithdrawsTheOffer();

    void countdownPlaysTheNextItem();
    void withoutAutoplayNoCountdown();
    void dismissedCardStillPlaysAtTheEnd();
    void playNowResetsTheCount();

    void queuePlaysInOrder();
    void nothingFollowsClosesThePlayer_data();
    void nothingFollowsClosesThePlayer();
    void finishedOnceAndNotDuringAStart();
    void lateLookUpChangesNothing();

    void stillWatching_data();
    void stillWatching();
    void stillWatchingAnswers_data();
    void stillWatchingAnswers();
    void goNext_data();
    void goNext();

    void failedPreparedRequestAskedAgain();
    void atMostFourPreparedForTheServersNext_data();
    void atMostFourPreparedForTheServersNext();
    void closedPageLeavesNoEntry();
    void fullScreenAcrossReplacements();

private:
    void serve(const QString &id, const Item &item);
    // Opens the player page for `id` through the navigator (as the item
    // pages do), or pushes one with `autoPlays` as a replaced page has.
    PlayerScreenState *openPage(const QString &id, const QStringList &queue = {}, int autoPlays = 0);
    static PlayerScreenState *top();
    bool started(PlayerScreenState *state);
    // Waits until the page of `id` is the top one and its stream started.
    PlayerScreenState *pageOf(const QString &id);
    QList<RecordedRequest> startsOf(const QString &id) const;
    int stoppedReports() const;

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    // Made anew for each test function and data row, so the recorded requests start from none and
    // can be compared with exact counts.
    std::unique_ptr<fixtures::PlayerTestBed> m_bed;
    QString m_clip;
    QHash<QString, Item> m_items;
    // The outcome of the latest openPage(). Tests wait for its `done` to learn that the player
    // closed, so a second openPage() in one test replaces what they would be waiting for.
    std::shared_ptr<fixtures::Outcome> m_opened;
    // Passed as the opener for each page; as a member of the test object it outlives the pages of
    // a single test.
    QObject m_opener;
};

void TestPlayerNext::initTestCase()
{
    m_clip = Media::clip();
    QVERIFY(!m_clip.isEmpty());
    fixtures::usePlayerTestSetup(std::chrono::milliseconds(60000));
    // The player looks at its position and reports at this interval. The fixed waits below count
    // on it: 400 ms hold about eight looks, enough for an unwanted skip or request to show.
    PlayerScreenState::timings.progress = std::chrono::milliseconds(50);
    // A countdown runs from 10, so at 20 ms a tick it is over in about 200 ms, before the short
    // clip has to end.
    PlayerScreenState::timings.countdownTick = std::chrono::milliseconds(20);
    AppWindow::desktopControls = true;
}

void TestPlayerNext::init()
{
    m_bed = std::make_unique<fixtures::PlayerTestBed>(m_clip);
    m_items.clear();
    // Answers each stream start from what serve() stored under the id in the request body. The
    // lambda reads m_items at the time of the request, so items may be served after this point,
    // and an id that was not served gets the defaults of Item.
    m_bed->start() = [this](const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        const QString id = body[u"itemId"_s].toString();
        const Item item = m_items.value(id);
        const double at = body[u"startSeconds"_s].toDouble();
        // Static, so that session ids go on counting across all tests of the run; a DELETE for
        // "s7" can then belong to one start only.
        static int sessions = 0;
        return Reply::json(QJsonObject{{u"method"_s, item.transcode ? u"Transcode"_s : u"DirectPlay"_s},
                                       {u"url"_s, u"/stream/clip.mp4"_s},
                                       {u"sessionId"_s, u"s"_s + QString::number(++sessions)},
                                       {u"offsetSeconds"_s, item.transcode ? at : 0.0},
                                       {u"durationSeconds"_s, item.duration},
                                       {u"fileId"_s, u"f-"_s + id}});
    };
    // The timings are static and some tests set a tick of seconds or an hour. Without this reset
    // the next test's countdown would hardly move.
    PlayerScreenState::timings.countdownTick = std::chrono::milliseconds(20);
}

void TestPlayerNext::cleanup()
{
    // The pages go first, while the bed and its server are still there to take their last reports
    // and the closing of their sessions.
    fixtures::PageTestBed::popAll();
    // The map is static and outlives pages and bed. An entry left here would spare the next test a
    // request that it counts, or use up one of the places that
    // atMostFourPreparedForTheServersNext() measures.
    PlayerScreenState::prepared().clear();
    m_bed.reset();
    m_opened.reset();
    fixtures::settle();
}

// Sets up both halves of an item: the record that the start handler in init() reads, and the two
// GET routes for playback information and item detail. Serving an id again replaces the former
// answers, which closedPageLeavesNoEntry() uses to move a resume point. A test that needs a late,
// held or failing answer routes the same path again after this call.
void TestPlayerNext::serve(const QString &id, const Item &item)
{
    m_items.insert(id, item);
    QJsonObject file{{u"id"_s, u"f-"_s + id}, {u"duration"_s, item.duration}, {u"height"_s, 180},
                     {u"videoCodec"_s, u"h264"_s}, {u"segments"_s, item.segments}};
    QJsonObject info{{u"title"_s, u"Title "_s + id}, {u"resumeSeconds"_s, item.resume},
                     {u"files"_s, QJsonArray{file}}};
    // Inserted last, so a key in `extra` replaces a standard one of the same name.
    for (auto it = item.extra.begin(); it != item.extra.end(); ++it)
        info.insert(it.key(), it.value());
    auto &server = m_bed->server();
    server.route("GET", "/api/items/" + id + "/playback-info", Reply::json(info));
    // Without a next item the "next" key is left out altogether, not sent as null or as an empty
    // card.
    QJsonObject detail{{u"item"_s, card(id)}};
    if (!item.next.isEmpty())
        detail.insert(u"next"_s, card(item.next));
    server.route("GET", "/api/items/" + id, Reply::json(detail));
}

// Returns the page's state once its stream plays, or null when the start failed, timed out or the
// page went away, so callers check it before use. The pointer belongs to the page: after a
// replacement or a close it must not be used, which is why tests go on with the result of
// pageOf().
PlayerScreenState *TestPlayerNext::openPage(const QString &id, const QStringList &queue, int autoPlays)
{
    // Options are given a queue but no count here, so a page that should begin with earlier
    // automatic plays is pushed by name with its properties instead.
    if (autoPlays == 0) {
        PlayerScreen::Options options;
        options.queue = queue;
        m_opened = fixtures::track(PlayerScreen::open(&m_opener, id, options));
    } else {
        const QVariantMap properties{{u"itemId"_s, id}, {u"autoPlays"_s, autoPlays}, {u"queue"_s, queue}};
        m_opened = fixtures::track(
            Navigator::instance()->push(Navigator::Page::named(u"player"_s, properties), &m_opener));
    }
    // Read straight after the call without a wait, so this relies on the page being on the stack
    // by the time the opening task first suspends.
    PlayerScreenState *state = top();
    return state && started(state) ? state : nullptr;
}

// Null when no page is open, which is an ordinary state during the waits and after the player
// closed.
PlayerScreenState *TestPlayerNext::top()
{
    QQuickItem *page = Navigator::instance()->top();
    return fixtures::screenStateOf(page);
}

bool TestPlayerNext::started(PlayerScreenState *state)
{
    // waitFor() lets events run, and the page may be replaced or closed meanwhile. The guard turns
    // null then, which ends the wait at once and makes the result false instead of reading a
    // deleted state.
    QPointer<PlayerScreenState> guard(state);
    // The wait ends on a gone page, a finished start or an error; only a finished start without an
    // error gives true. A time-out leaves the page starting and gives false through the failed
    // wait.
    return waitFor([&] { return !guard || !guard->starting() || !guard->error().isEmpty(); }) && guard
        && guard->error().isEmpty();
}

PlayerScreenState *TestPlayerNext::pageOf(const QString &id)
{
    // top() is asked again on each try, since the page on top changes while waiting and may be
    // missing for a moment between two pages.
    if (!waitFor([&] { return top() && top()->itemId() == id; }))
        return nullptr;
    PlayerScreenState *state = top();
    return started(state) ? state : nullptr;
}

QList<RecordedRequest> TestPlayerNext::startsOf(const QString &id) const
{
    // Keeps the order of the recorded requests, so first() is the page's opening start and last()
    // the one after the latest seek or skip.
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_bed->requests(u"POST"_s, u"/api/playback/start"_s)) {
        if (request.json()[u"itemId"_s].toString() == id)
            found << request;
    }
    return found;
}

int TestPlayerNext::stoppedReports() const
{
    // Adds up over all items, since the reports are not filtered by id. Tests that expect exactly
    // 1 must therefore play a single item.
    int stopped = 0;
    for (const RecordedRequest &report : m_bed->requests(u"POST"_s, u"/api/progress"_s))
        stopped += report.json()[u"state"_s].toString() == u"stopped"_s;
    return stopped;
}

// --- moments ------------------------------------------------------------------

void TestPlayerNext::moments_data()
{
    QTest::addColumn<double>("duration");
    // The credits moment is the segment's start if there is one. Otherwise it lies before the end
    // by 25 s or a tenth of the duration, whichever is less: 25 s of 6000 give 5975, 18 s of 180
    // give 162. The look-up comes 60 s before the moment.
    QTest::addColumn<double>("credits"); // a credits segment's start, or -1
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("lookUp");
    QTest::addColumn<bool>("offer");
    // 100 minutes without credits: the moment is 99:35, the look-up 98:35.
    QTest::newRow("100 min at 98:25") << 6000.0 << -1.0 << 5905.0 << false << false;
    // One second past the look-up at 6000 - 25 - 60 = 5915, and 59 s short of the offer at 5975.
    // The row before it, at 5905, is 10 s short of the look-up, more than the test's wait can
    // play.
    QTest::newRow("100 min at 98:36") << 6000.0 << -1.0 << 5916.0 << true << false;
    QTest::newRow("100 min at 99:36") << 6000.0 << -1.0 << 5976.0 << true << true;
    // 3 minutes: a tenth, 2:42; the look-up at 1:42.
    QTest::newRow("3 min at 1:36") << 180.0 << -1.0 << 96.0 << false << false;
    // 180 - 18 = 162 is the moment and 102 the look-up, so 103 asks for the next item without
    // offering it.
    QTest::newRow("3 min at 1:43") << 180.0 << -1.0 << 103.0 << true << false;
    QTest::newRow("3 min at 2:43") << 180.0 << -1.0 << 163.0 << true << true;
    // A credits segment at 88 minutes, whatever the duration.
    QTest::newRow("segment: 86:55") << 6000.0 << 5280.0 << 5215.0 << false << false;
    // The segment starts at 5280, so the look-up is at 5220. By the duration alone it would come
    // at 5915, and this row would find nothing asked.
    QTest::newRow("segment: 87:01") << 6000.0 << 5280.0 << 5221.0 << true << false;
    QTest::newRow("segment: 88:01") << 6000.0 << 5280.0 << 5281.0 << true << true;
}

void TestPlayerNext::moments()
{
    QFETCH(double, duration);
    QFETCH(double, credits);
    QFETCH(double, position);
    QFETCH(bool, lookUp);
    QFETCH(bool, offer);
    // A tick this long keeps the countdown at its first value, 10, while the test reads it; at 20
    // ms it would have run out and replaced the page.
    PlayerScreenState::timings.countdownTick = std::chrono::seconds(5);
    // The resume point sets where the stream starts, and transcoding makes the server begin there,
    // so the page opens right at the row's position.
    Item item{.duration = duration, .resume = position, .transcode = true, .next = u"e2"_s};
    if (credits >= 0)
        item.segments = QJsonArray{segment(u"Credits"_s, credits, credits + 60)};
    serve(u"m1"_s, item);
    serve(u"e2"_s, Item{});
    PlayerScreenState *state = openPage(u"m1"_s);
    QVERIFY(state);
    // Holds only if the stream's offset is added to the clip's own time, which begins near 0.
    QVERIFY(state->currentPosition() >= position);

    if (lookUp) {
        // The next item and, ahead of time, its playback information.
        QVERIFY(waitFor([&] { return PlayerScreenState::prepared().contains(u"e2"_s); }));
        // Also 1 in the rows with an offer: the look-up and the offer share one request for the
        // item.
        QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/m1"_s).size(), 1);
        QVERIFY(waitFor([&] { return m_bed->requests(u"GET"_s, u"/api/items/e2/playback-info"_s).size() == 1; }));
    }
    if (offer) {
        QVERIFY(waitFor([&] { return state->moments()->upNextShown(); }));
        QCOMPARE(state->moments()->next()->id, u"e2"_s);
        QCOMPARE(state->moments()->upNextTitle(), u"S1 E2 \u00B7 Title e2"_s);
        // The fallback of -1 makes a missing countdown fail the comparison instead of being read
        // as a number.
        QCOMPARE(state->moments()->countdown().value_or(-1), 10);
    }
    QTest::qWait(500); // ten ticks
    // By now some ten looks at the position have passed the look-up point, and still only the
    // first may have sent a request.
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/m1"_s).size(), lookUp ? 1 : 0);
    if (!offer) {
        // In the rows with a look-up but no offer the item has already been requested, yet both
        // stay unset. They belong to the offer, so they do not tell whether the look-up took
        // place.
        QVERIFY(!state->moments()->next());
        QVERIFY(!state->moments()->nextAsked());
    }
}

void TestPlayerNext::introSkip_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<bool>("skipped");
    // The intro runs from 30 to 90. Its first second counts as inside, so a stream that begins
    // exactly at 30 is skipped.
    QTest::newRow("at its start") << 30.0 << true << true;
    // (Two seconds: the stream plays on a little before the first look at
    // its position, longer on a busy machine.)
    QTest::newRow("two seconds left") << 88.0 << true << true;
    // With 0.5 s of the intro left, a skip would start a new stream to gain almost nothing, so the
    // intro is left to play out.
    QTest::newRow("half a second too late") << 89.5 << true << false;
    // The position is well inside the intro, so the only thing that holds the skip back is the
    // server's autoSkipIntro being false.
    QTest::newRow("server does not ask") << 40.0 << false << false;
}

void TestPlayerNext::introSkip()
{
    QFETCH(double, position);
    QFETCH(bool, autoSkip);
    QFETCH(bool, skipped);
    serve(u"m1"_s, Item{.duration = 600, .resume = position,
                        .segments = QJsonArray{segment(u"Intro"_s, 30, 90)}, .transcode = true,
                        .extra = QJsonObject{{u"autoSkipIntro"_s, autoSkip}}});
    PlayerScreenState *state = openPage(u"m1"_s);
    QVERIFY(state);
    if (skipped) {
        // A transcoded stream starts anew at the intro's end.
        QVERIFY(waitFor([&] { return startsOf(u"m1"_s).size() == 2; }));
        // The target is the segment's end, 90, for each skipped row, no matter whether the page
        // began at 30 or at 88.
        QCOMPARE(startsOf(u"m1"_s).last().json()[u"startSeconds"_s].toDouble(), 90.0);
        QVERIFY(state->moments()->introSkipped());
    } else {
        // Nothing signals that a skip did not happen, so the test gives the player about eight
        // looks at its position before it counts the starts.
        QTest::qWait(400);
        QCOMPARE(startsOf(u"m1"_s).size(), 1);
        QVERIFY(!state->moments()->introSkipped());
    }
}

// The automatic skip is used up by its first use on a page, so a viewer who seeks back into the
// intro may watch it.
void TestPlayerNext::introSkippedOncePerPage()
{
    serve(u"m1"_s, Item{.duration = 600, .resume = 31, .segments = QJsonArray{segment(u"Intro"_s, 30, 90)},
                        .transcode = true, .extra = QJsonObject{{u"autoSkipIntro"_s, true}}});
    PlayerScreenState *state = openPage(u"m1"_s);
    QVERIFY(state);
    // Start 1 is at 31, and the skip makes start 2 at 90. The test also waits for that start to
    // finish, so that the seek below acts on the new stream.
    QVERIFY(waitFor([&] { return startsOf(u"m1"_s).size() == 2 && !state->starting(); }));
    fixtures::wait(state->transport()->seekTo(40));
    QVERIFY(waitFor([&] { return !state->starting(); }));
    QTest::qWait(400);
    // Start 3 is the seek to 40, which is inside the intro again. A second skip would have added a
    // fourth start at 90.
    QCOMPARE(startsOf(u"m1"_s).size(), 3);
    QCOMPARE(startsOf(u"m1"_s).last().json()[u"startSeconds"_s].toDouble(), 40.0);
}

void TestPlayerNext::seekWithdrawsTheOffer_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<bool>("withdrawn");
    // The offer appears at 5975 but is withdrawn only by a seek to before 5970, 30 s from the end.
    // The gap of 5 s keeps a small step back from taking the card away.
    QTest::newRow("back to the middle") << 3000.0 << true;
    // (Far enough out that the clip has not played back into the last
    // 30 s before the checks, however slow the machine.)
    QTest::newRow("35 s before the end") << 5965.0 << true;
    QTest::newRow("within the last 30 s") << 5975.0 << false;
}

void TestPlayerNext::seekWithdrawsTheOffer()
{
    QFETCH(double, target);
    QFETCH(bool, withdrawn);
    PlayerScreenState::timings.countdownTick = std::chrono::seconds(5);
    // 5976 is one second past the moment at 5975, so the offer and its countdown come up as soon
    // as the page plays.
    serve(u"m1"_s, Item{.duration = 6000, .resume = 5976, .transcode = true, .next = u"e2"_s});
    serve(u"e2"_s, Item{});
    PlayerScreenState *state = openPage(u"m1"_s);
    QVERIFY(state);
    QVERIFY(waitFor([&] { return state->moments()->countdown().has_value(); }));
    // Runs the seek until its task is done. The comparisons below do not wait, so the offer has to
    // be withdrawn, or kept, by the time the seek returns.
    fixtures::wait(state->transport()->seekTo(target));
    QCOMPARE(state->moments()->upNextShown(), !withdrawn);
    QCOMPARE(state->moments()->countdown().has_value(), !withdrawn);
    // Reset together with the offer, so that reaching the credits again can offer the item anew,
    // as dismissedCardStillPlaysAtTheEnd() does.
    QCOMPARE(state->moments()->nextAsked(), !withdrawn);
    if (withdrawn) {
        // The countdown stopped with it: nothing replaces the page.
        QTest::qWait(400);
        QCOMPARE(top(), state);
        QVERIFY(!state->moments()->next());
    }
}

// --- the countdown and the card ----------------------------------------------------

void TestPlayerNext::countdownPlaysTheNextItem()
{
    // For 600 s the moment is 600 - 25 = 575 and the look-up 515. The items here that resume at
    // 580 or 590 get the offer at once, those at 560 only the look-up.
    serve(u"m1"_s, Item{.duration = 600, .resume = 580, .transcode = true, .next = u"e2"_s});
    serve(u"e2"_s, Item{});
    PlayerScreenState *state = openPage(u"m1"_s);
    QVERIFY(state);
    // Read now because the page and its state are gone once the next item has replaced it.
    const QString session = state->stream()->sessionId.value_or(QString());
    QVERIFY(waitFor([&] { return state->moments()->countdown().has_value(); }));
    QVERIFY(state->moments()->upNextLabel().startsWith(u"Next episode in "_s));
    PlayerScreenState *next = pageOf(u"e2"_s);
    QVERIFY(next);
    // The countdown ran out without the viewer doing anything, so the new page counts one
    // automatic play more than the old one's 0.
    QCOMPARE(next->autoPlays(), 1);
    QVERIFY(next->fromStart());
    QCOMPARE(startsOf(u"e2"_s).first().json()[u"startSeconds"_s].toDouble(), 0.0);
    // The replaced page reported its end and closed its session.
    QVERIFY(waitFor([&] { return !m_bed->requests(u"DELETE"_s, u"/api/playback/sessions/"_s + session).isEmpty(); }));
    // The new page took the prepared information: no request of its own.
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/e2/playback-info"_s).size(), 1);
    // Taking the information also removes it from the map; an entry left behind would be stale for
    // a later page of the same item.
    QVERIFY(PlayerScreenState::prepared().isEmpty());
}

void TestPlayerNext::withoutAutoplayNoCountdown()
{
    // The other items do not send autoplayNext at all and do count down, so a missing key means on
    // and only an explicit false turns the countdown off.
    serve(u"m1"_s, Item{.duration = 600, .resume = 590, .transcode = true,
                        .extra = QJsonObject{{u"autoplayNext"_s, false}}, .next = u"e2"_s});
    serve(u"e2"_s, Item{});
    PlayerScreenState *state = openPage(u"m1"_s);
    QVERIFY(state);
    QVERIFY(waitFor([&] { return state->moments()->upNextShown(); }));
    QVERIFY(!state->moments()->countdown());
    QCOMPARE(state->moments()->upNextLabel(), u"Up next"_s);
    // The end of the file still plays it.
    QVERIFY(pageOf(u"e2"_s));
}

void TestPlayerNext::dismissedCardStillPlaysAtTheEnd()
{
    // The count would take 50 s, so it cannot be what brings up the next page in this test; that
    // leaves the end of the file.
    PlayerScreenState::timings.countdownTick = std::chrono::seconds(5);
    serve(u"m1"_s, Item{.duration = 600, .resume = 580, .transcode = true, .next = u"e2"_s});
    serve(u"e2"_s, Item{});
    PlayerScreenState *state = openPage(u"m1"_s);
    QVERIFY(state);
    QVERIFY(waitFor([&] { return state->moments()->countdown().has_value(); }));
    state->moments()->dismissUpNext();
    QVERIFY(!state->moments()->upNextShown());
    // Seeking back and reaching the credits again offers it without a
    // countdown.
    fixtures::wait(state->transport()->seekTo(300));
    // 300 is far before the last 30 s, so the seek withdraws the item itself, not just the card
    // that was already dismissed.
    QVERIFY(!state->moments()->next());
    fixtures::wait(state->transport()->seekTo(585));
    // 585 is past the moment at 575, so the item is set again. It has to be, even without a card,
    // for the end of the file to have something to play.
    QVERIFY(waitFor([&] { return state->moments()->next().has_value(); }));
    QTest::qWait(300);
    QVERIFY(!state->moments()->countdown());
    QVERIFY(!state->moments()->upNextShown());
    PlayerScreenState *next = pageOf(u"e2"_s);
    QVERIFY(next);
    // Reaching the end counts as an automatic play like a countdown that ran out; dismissing the
    // card earlier does not reset the count.
    QCOMPARE(next->autoPlays(), 1);
}

// Starting the next item by hand shows that somebody is there, so the count goes from 2 to 0. An
// automatic change would have asked the still-watching question at this count.
void TestPlayerNext::playNowResetsTheCount()
{
    serve(u"m1"_s, Item{.duration = 600, .resume = 580, .transcode = true, .next = u"e2"_s});
    serve(u"e2"_s, Item{});
    PlayerScreenState *state = openPage(u"m1"_s, {}, 2);
    QVERIFY(state);
    QVERIFY(waitFor([&] { return state->moments()->upNextShown(); }));
    state->moments()->playNext();
    PlayerScreenState *next = pageOf(u"e2"_s);
    QVERIFY(next);
    QCOMPARE(next->autoPlays(), 0);
}

// --- end of play ------------------------------------------------------------------

void TestPlayerNext::queuePlaysInOrder()
{
    // These items have a next one on the server, "x", that is not served. It is there to be
    // ignored: while a queue remains, its head comes first.
    for (const QString &id : {u"m1"_s, u"q1"_s, u"q2"_s})
        serve(id, Item{.next = u"x"_s});
    serve(u"q3"_s, Item{});
    PlayerScreenState *state = openPage(u"m1"_s, {u"q1"_s, u"q2"_s, u"q3"_s});
    QVERIFY(state);
    // What the page of q1 should still hold. The loop drops one entry a page: q2 and q3 for q1, q3
    // for q2, nothing for q3.
    QStringList rest{u"q2"_s, u"q3"_s};
    for (const QString &id : {u"q1"_s, u"q2"_s, u"q3"_s}) {
        PlayerScreenState *page = pageOf(id);
        QVERIFY2(page, qPrintable(id));
        QCOMPARE(page->queue(), rest);
        // Moving on in a queue the viewer chose does not count towards the still-watching
        // question, however many items it plays.
        QCOMPARE(page->autoPlays(), 0);
        QVERIFY(!page->moments()->upNextShown());
        if (!rest.isEmpty())
            rest.removeFirst();
    }
    // No next item asked for before the last page, which asks for its own;
    // nothing follows it, so the player closes.
    QVERIFY(waitFor([&] { return !Navigator::instance()->top(); }));
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/m1"_s).size(), 0);
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/q1"_s).size(), 0);
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/q2"_s).size(), 0);
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/q3"_s).size(), 1);
    for (const QString &id : {u"m1"_s, u"q1"_s, u"q2"_s, u"q3"_s}) {
        // A second start would mean that the end of a file was handled twice or that a page was
        // opened again.
        QCOMPARE(startsOf(id).size(), 1);
        QCOMPARE(startsOf(id).first().json()[u"startSeconds"_s].toDouble(), 0.0);
        // Each queued page took what its predecessor asked for ahead.
        QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/"_s + id + u"/playback-info"_s).size(), 1);
    }
}

void TestPlayerNext::nothingFollowsClosesThePlayer_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("no next item") << 200;
    QTest::newRow("failed look-up") << 500;
}

void TestPlayerNext::nothingFollowsClosesThePlayer()
{
    QFETCH(int, status);
    serve(u"m1"_s, Item{});
    // Replaces the route that serve() has just set. A look-up that fails must lead to the same end
    // as one without a next item: the player closes and does not wait.
    if (status != 200)
        m_bed->server().route("GET", "/api/items/m1", Reply::json(QJsonObject{{u"error"_s, u"boom"_s}}, status));
    QVERIFY(openPage(u"m1"_s));
    // Done when the page has closed by itself; nothing in the test calls leave().
    QVERIFY(waitFor([&] { return m_opened->done; }));
    QVERIFY(!Navigator::instance()->top());
    // "stopped" at the end of the file, not once more at closing.
    QVERIFY(waitFor([&] { return stoppedReports() == 1; }));
    // Closing the page could send its own "stopped" a little after the first, so the count is read
    // once more after a pause.
    QTest::qWait(200);
    QCOMPARE(stoppedReports(), 1);
}

void TestPlayerNext::finishedOnceAndNotDuringAStart()
{
    serve(u"m1"_s, Item{.duration = 600});
    // The delay keeps the look-up open while finished() is called a second time below; with an
    // immediate answer the repeated call would be harder to tell apart.
    m_bed->server().route("GET", "/api/items/m1", Reply::json(QJsonObject{{u"item"_s, card(u"m1"_s)}}).delay(300));
    // Used without a page or the navigator, so the test owns the state and can call finished() at
    // chosen times.
    auto state = std::make_unique<PlayerScreenState>();
    state->setItemId(u"m1"_s);
    state->initialise();
    // During the first start the end of a file means nothing.
    QVERIFY(waitFor([&] { return !m_bed->requests(u"POST"_s, u"/api/playback/start"_s).isEmpty(); }));
    // Makes sure that the call below really falls into the start; had the start been over already,
    // the test would check nothing.
    QVERIFY(state->starting());
    state->moments()->finished();
    QVERIFY(!state->moments()->nextAsked());
    QVERIFY(started(state.get()));
    // The first call asks for the next item and reports "stopped"; the second comes while that
    // answer is still on its way and must do neither.
    state->moments()->finished();
    state->moments()->finished();
    QVERIFY(state->moments()->nextAsked());
    QVERIFY(waitFor([&] { return stoppedReports() == 1; }));
    // Longer than the 300 ms delay, so the answer has arrived and been acted on before the
    // requests and reports are counted.
    QTest::qWait(500);
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/m1"_s).size(), 1);
    QCOMPARE(stoppedReports(), 1);
}

void TestPlayerNext::lateLookUpChangesNothing()
{
    serve(u"m1"_s, Item{.duration = 600, .resume = 560, .transcode = true});
    serve(u"e2"_s, Item{});
    QJsonObject detail{{u"item"_s, card(u"m1"_s)}, {u"next"_s, card(u"e2"_s)}};
    // The answer is held until releaseHeld(). It names e2 as the next item, so handling it after
    // the close would leave visible traces: an entry in the map and a request for e2.
    m_bed->server().route("GET", "/api/items/m1", Reply::json(detail).hold());
    PlayerScreenState *state = openPage(u"m1"_s);
    QVERIFY(state);
    // Leaving before the request went out would leave no late answer to test.
    QVERIFY(waitFor([&] { return !m_bed->requests(u"GET"_s, u"/api/items/m1"_s).isEmpty(); }));
    state->leave();
    QVERIFY(waitFor([&] { return m_opened->done; }));
    // The item's answer comes after the page left.
    m_bed->server().releaseHeld();
    // Without this wait the checks below could pass simply because the released answer had not
    // been handled yet.
    QVERIFY(m_answers.waitIdle());
    QVERIFY(!Navigator::instance()->top());
    QVERIFY(PlayerScreenState::prepared().isEmpty());
    QVERIFY(m_bed->requests(u"GET"_s, u"/api/items/e2/playback-info"_s).isEmpty());
}

// --- the still-watching question ------------------------------------------------------

void TestPlayerNext::stillWatching_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("autoPlays");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("nextAutoPlays");
    // With 3: the opened page and two automatic ones play on, then it asks.
    QTest::newRow("3, first automatic") << 3 << 0 << false << 1;
    QTest::newRow("3, second automatic") << 3 << 1 << false << 2;
    // The page about to open would be the third automatic one, 2 + 1 = 3, which reaches the limit.
    // Agreeing to go on sets the count back, so the next page has 0, not 3.
    QTest::newRow("3, before the third") << 3 << 2 << true << 0;
    // A limit of 0 turns the question off, while the count goes on from 7 to 8.
    QTest::newRow("0 never asks") << 0 << 7 << false << 8;
}

void TestPlayerNext::stillWatching()
{
    QFETCH(int, limit);
    QFETCH(int, autoPlays);
    QFETCH(bool, asked);
    QFETCH(int, nextAutoPlays);
    fixtures::ScriptedDialogs dialogs;
    // The answer is laid down before the page opens, so the question is accepted as soon as it
    // appears. Rows that do not ask leave it unused.
    dialogs.answerNext(true);
    serve(u"m1"_s, Item{.extra = QJsonObject{{u"stillWatchingAfter"_s, limit}}, .next = u"e2"_s});
    serve(u"e2"_s, Item{});
    PlayerScreenState *state = openPage(u"m1"_s, {}, autoPlays);
    QVERIFY(state);
    PlayerScreenState *next = pageOf(u"e2"_s);
    QVERIFY(next);
    QCOMPARE(next->autoPlays(), nextAutoPlays);
    QCOMPARE(dialogs.requests().size(), asked ? 1 : 0);
    if (asked) {
        const QVariantMap args = dialogs.last().args;
        QCOMPARE(dialogs.last().kind, u"question"_s);
        QCOMPARE(args[u"title"_s].toString(), u"Are you still watching?"_s);
        QCOMPARE(args[u"text"_s].toString(), u"Playback paused after a few episodes in a row."_s);
        QCOMPARE(args[u"accept"_s].toString(), u"Continue watching"_s);
        QCOMPARE(args[u"decline"_s].toString(), u"Stop"_s);
        QVERIFY(args[u"acceptFirst"_s].toBool());
    }
}

void TestPlayerNext::stillWatchingAnswers_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("continue watching") << QVariant(true) << true;
    QTest::newRow("stop") << QVariant(false) << false;
    // An invalid value stands for a dialog that closed without a choice. It counts as "Stop", so
    // playback goes on only after a clear yes.
    QTest::newRow("closed otherwise") << QVariant() << false;
}

void TestPlayerNext::stillWatchingAnswers()
{
    QFETCH(QVariant, answer);
    QFETCH(bool, goesOn);
    fixtures::ScriptedDialogs dialogs;
    // No stillWatchingAfter is sent, yet the question comes after two automatic plays: without the
    // key the limit is 3.
    serve(u"m1"_s, Item{.next = u"e2"_s});
    serve(u"e2"_s, Item{});
    PlayerScreenState *state = openPage(u"m1"_s, {}, 2);
    QVERIFY(state);
    // No answer was scripted, so the question stays open until finish() is called below.
    QVERIFY(waitFor([&] { return !dialogs.requests().isEmpty(); }));
    // The question pauses the player, and the back keys leave it alone.
    QVERIFY(waitFor([&] { return !state->transport()->playing(); }));
    state->leave();
    // Gives a close that leave() might have set off the time to happen before the page is looked
    // for.
    fixtures::settle();
    QCOMPARE(top(), state);
    dialogs.finish(answer);
    if (goesOn) {
        PlayerScreenState *next = pageOf(u"e2"_s);
        QVERIFY(next);
        QCOMPARE(next->autoPlays(), 0);
    } else {
        QVERIFY(waitFor([&] { return m_opened->done; }));
        QVERIFY(!Navigator::instance()->top());
    }
}

void TestPlayerNext::goNext_data()
{
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("rest");
    QTest::newRow("queue's head keeps the rest") << QStringList{u"q1"_s, u"q2"_s} << false << u"q1"_s
                                                 << QStringList{u"q2"_s};
    QTest::newRow("offered item drops the queue") << QStringList{u"q1"_s, u"q2"_s} << true << u"e2"_s
                                                  << QStringList{};
    // Without a queue the offered item is the only one that can follow; with neither of the two,
    // goNext() is not tried here.
    QTest::newRow("offered item") << QStringList{} << true << u"e2"_s << QStringList{};
}

void TestPlayerNext::goNext()
{
    QFETCH(QStringList, queue);
    QFETCH(bool, offered);
    QFETCH(QString, expected);
    QFETCH(QStringList, rest);
    for (const QString &id : {u"m1"_s, u"q1"_s, u"q2"_s, u"e2"_s})
        serve(id, Item{.duration = 600});
    // Begins with a count of 2, so that the 0 expected at the end shows a reset by hand and not
    // merely an untouched default.
    PlayerScreenState *state = openPage(u"m1"_s, queue, 2);
    QVERIFY(state);
    // Sets the offer directly instead of playing to the credits. The empty second argument means
    // no countdown, so only goNext() moves on.
    if (offered)
        state->moments()->setNext(MediaCard::fromJson(card(u"e2"_s)), std::nullopt);
    state->moments()->goNext();
    PlayerScreenState *next = pageOf(expected);
    QVERIFY(next);
    QCOMPARE(next->queue(), rest);
    QCOMPARE(next->autoPlays(), 0);
    QVERIFY(next->fromStart());
}

// --- playback information ahead of time ------------------------------------------------

void TestPlayerNext::failedPreparedRequestAskedAgain()
{
    serve(u"m1"_s, Item{.next = u"e2"_s});
    serve(u"e2"_s, Item{});
    int asked = 0;
    const QJsonObject info{{u"title"_s, u"Title e2"_s},
                           {u"files"_s, QJsonArray{QJsonObject{{u"id"_s, u"f-e2"_s}, {u"duration"_s, 3}}}}};
    // Replaces the route from serve(): the first request, made ahead of time, gets a 503, and each
    // later one gets the information.
    m_bed->server().route("GET", "/api/items/e2/playback-info", [&asked, info](const RecordedRequest &) {
        return ++asked == 1 ? Reply::json(QJsonObject{{u"error"_s, u"busy"_s}}, 503) : Reply::json(info);
    });
    QVERIFY(openPage(u"m1"_s));
    PlayerScreenState *next = pageOf(u"e2"_s);
    QVERIFY(next);
    // One request ahead of time and one by the page itself. A count of 1 would mean the failure
    // was not met, and 3 that the page tried more than once.
    QCOMPARE(asked, 2);
    QCOMPARE(next->title(), u"Title e2"_s);
}

void TestPlayerNext::atMostFourPreparedForTheServersNext_data()
{
    QTest::addColumn<int>("held");     // entries other pages left in the map
    QTest::addColumn<bool>("queue");   // the page plays a queue whose head is e2
    QTest::addColumn<bool>("prepared");
    // The limit is checked before adding: with three entries the next item becomes the fourth,
    // with four it stays out. The head of a queue is added even as the fifth.
    QTest::newRow("three held: the next is prepared") << 3 << false << true;
    QTest::newRow("four held: not") << 4 << false << false;
    QTest::newRow("four held, a queue's head: no limit") << 4 << true << true;
}

void TestPlayerNext::atMostFourPreparedForTheServersNext()
{
    QFETCH(int, held);
    QFETCH(bool, queue);
    QFETCH(bool, prepared);
    // The offer stays on screen: no countdown ends it.
    PlayerScreenState::timings.countdownTick = std::chrono::hours(1);
    // 560 lies between the look-up at 515 and the moment at 575, so preparing starts as soon as
    // the page plays.
    serve(u"m1"_s, Item{.duration = 600, .resume = 560, .transcode = true, .next = u"e2"_s});
    serve(u"e2"_s, Item{});
    // The ids other0, other1 and so on differ from e2, so they take up room without being mistaken
    // for the item under test.
    for (int i = 0; i < held; ++i)
        PlayerScreenState::prepared().insert(u"other"_s + QString::number(i), PreparedInfo::start(noInfo()));
    PlayerScreenState *state = openPage(u"m1"_s, queue ? QStringList{u"e2"_s} : QStringList());
    QVERIFY(state);
    if (prepared) {
        QVERIFY(waitFor([&] { return PlayerScreenState::prepared().contains(u"e2"_s); }));
        QVERIFY(waitFor([&] { return m_bed->requests(u"GET"_s, u"/api/items/e2/playback-info"_s).size() == 1; }));
        return;
    }
    // The server's next item is asked for, without its playback
    // information ahead of time. Paused, the short clip does not end.
    QVERIFY(waitFor([&] { return m_bed->requests(u"GET"_s, u"/api/items/m1"_s).size() == 1; }));
    state->transport()->setPlaying(false);
    QTest::qWait(200);
    QCOMPARE(top(), state);
    QVERIFY(!PlayerScreenState::prepared().contains(u"e2"_s));
    // Also shows that the page did not make room by dropping entries that other pages left.
    QCOMPARE(PlayerScreenState::prepared().size(), held);
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/e2/playback-info"_s).size(), 0);
}

// Prepared information holds a resume point, which goes out of date. A page that closes therefore
// takes its unused entry with it.
void TestPlayerNext::closedPageLeavesNoEntry()
{
    serve(u"m1"_s, Item{.duration = 600, .resume = 560, .transcode = true, .next = u"e2"_s});
    serve(u"e2"_s, Item{.resume = 0});
    PlayerScreenState *state = openPage(u"m1"_s);
    QVERIFY(state);
    QVERIFY(waitFor([&] { return PlayerScreenState::prepared().contains(u"e2"_s); }));
    state->leave();
    QVERIFY(waitFor([&] { return m_opened->done; }));
    QVERIFY(PlayerScreenState::prepared().isEmpty());
    // Opened later, the item asks the server again: its resume point now.
    serve(u"e2"_s, Item{.duration = 600, .resume = 200});
    PlayerScreenState *later = openPage(u"e2"_s);
    QVERIFY(later);
    // One request ahead of time for the closed page and one by the page opened later.
    QCOMPARE(m_bed->requests(u"GET"_s, u"/api/items/e2/playback-info"_s).size(), 2);
    QCOMPARE(startsOf(u"e2"_s).first().json()[u"startSeconds"_s].toDouble(), 200.0);
}

// --- the window ---------------------------------------------------------------------------

void TestPlayerNext::fullScreenAcrossReplacements()
{
    // Only the saved setting changes here. The window itself goes full screen when the player page
    // opens, as the checks before and after show.
    m_bed->session().session().player()->setPlayerFullscreen(true);
    QVERIFY(!AppWindow::instance().fullscreen());
    for (const QString &id : {u"m1"_s, u"q1"_s, u"q2"_s})
        serve(id, Item{.duration = 600});
    PlayerScreenState *state = openPage(u"m1"_s, {u"q1"_s, u"q2"_s});
    QVERIFY(state);
    QVERIFY(waitFor([&] { return AppWindow::instance().fullscreen(); }));
    // Called by hand so that the replacement does not depend on the clip ending; the queue's head
    // follows each time.
    state->moments()->goNext();
    PlayerScreenState *second = pageOf(u"q1"_s);
    QVERIFY(second);
    second->moments()->goNext();
    PlayerScreenState *third = pageOf(u"q2"_s);
    QVERIFY(third);
    QVERIFY(AppWindow::instance().fullscreen());
    // The state from before the first page is handed on through the replacements. If the third
    // page took the window as it found it, this would be true and leaving would keep the full
    // screen.
    QVERIFY(!third->wasFullscreen());
    third->leave();
    QVERIFY(waitFor([&] { return !Navigator::instance()->top(); }));
    // Waited for separately, since the window may change back a little after the page has left the
    // stack.
    QVERIFY(waitFor([&] { return !AppWindow::instance().fullscreen(); }));
}

ORVELO_TEST_MAIN(TestPlayerNext)
#include "test_player_next.moc"
