// The screen-time gate and the block page over a signed-in session on a
// profile with limits: the banner, entering the block, the administrator's
// notice, the block page's forms and dates, the extra-time flow, and a
// window in which nothing below the block takes a key or a click.
#include "test_program.h"
#include "core/nav/dialog_service.h"
#include "core/nav/navigator.h"
#include "core/session/clock.h"
#include "core/session/music_player.h"
#include "core/session/screen_time.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "l10n/l_texts.h"
#include "main/app_main.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "shell/profiles/profiles_screen.h"
#include "shell/screentime/block_page.h"
#include "shell/screentime/screen_time_gate.h"
#include "signed_in_session.h"
#include "task_wait.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <ctime>
#include <memory>

using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The zone of the input doesn't matter: 07:00 on 5 May 2026 in Amsterdam goes out as
// 2026-05-05T05:00:00.000Z, so the status names one instant and the block page has to turn it back
// into local time.
QString iso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QJsonObject profile(const QString &id, bool isMain)
{
    return {{"id", id}, {"name", id.toUpper()}, {"isMain", isMain}};
}

// Signed in on Kim's profile; the account's main profile is p0 (unless
// the account has none).
QJsonObject account(bool withMain = true)
{
    // Kim's profile is never the main one, so an account made with withMain false holds no main
    // profile at all.
    QJsonArray profiles{profile(u"p-kim"_s, false)};
    if (withMain)
        profiles.prepend(profile(u"p0"_s, true));
    return {{"id", "u1"}, {"username", "anna"}, {"profile", profile(u"p-kim"_s, false)}, {"profiles", profiles}};
}

// A sheet that a page opened.
QCoro::Task<void> openSheet(QString title, QStringList options)
{
    // Title and options are taken by value because a coroutine keeps its own copies across the
    // suspension. References to the caller's temporaries would dangle while the sheet is open. The
    // task ends when the sheet does, which lets a test see the closing through its done flag.
    co_await DialogService::instance()->sheet(std::move(title), std::move(options));
}

} // namespace

// All test functions share one signed-in session, one fake server and one engine. A test drives
// the gate by changing the status the server gives and having the poller fetch it. init() puts
// clock, language, status and request log back, but not the other routes or the account, so a test
// that changes the account must restore it itself.
class TestScreenTimeGate : public QObject
{
    Q_OBJECT

public:
    // The dates of the block page are read in one fixed time zone.
    static void initMain() { fixtures::useTimeZone("Europe/Amsterdam"); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void theBannerShowsOncePerStopTime();
    void warningTexts_data();
    void warningTexts();
    void enteringTheBlockClearsTheApplicationOnce();
    void adminNotice_data();
    void adminNotice();
    void anAdminStopBeforeTheNavigatorIsIgnored();
    void anAdminStopDuringTheBlockWaitsUnderIt();
    void blockPageForms_data();
    void blockPageForms();
    void when_data();
    void when();
    void extraTimeAsksTheMainProfilesPin();
    void nothingBelowTheBlockTakesKeysOrClicks();
    void extraTimeFromTheKeys();

private:
    // Returns only after the poller's fetch has finished, so callers can check the gate on the
    // next line without waiting.
    void setStatus(const QJsonObject &status);
    ScreenTime *poller() { return m_session->session().screenTime(); }

    std::unique_ptr<fixtures::SignedInSession> m_session;
    // One engine makes every page and window: pages outlive a test
    // function until their deferred deletion.
    std::unique_ptr<QQmlEngine> m_engine;
    // The server's current answer to a screen-time request. It is read at the moment of each
    // request, and the extra-time route rewrites it as well as setStatus().
    QJsonObject m_status;
    // Installed by address in init() and taken out again in cleanup(), so the global clock points
    // here only while a test function runs.
    ManualClock m_clock;
};

void TestScreenTimeGate::initTestCase()
{
    m_session = std::make_unique<fixtures::SignedInSession>(fixtures::SessionOptions{
        .start = fixtures::SessionStart::Attached, .account = account(), .instance = true});
    // The handler captures this and reads m_status per request, so a new status needs no new
    // route.
    m_session->server().route("GET", "/api/screen-time",
                              [this](const RecordedRequest &) { return Reply::json(m_status); });
    // Plays the server's part in giving extra time: a wrong or missing PIN is refused with 403 and
    // leaves the status as it was, while 1234 lifts the block.
    m_session->server().route("POST", "/api/screen-time/extra", [this](const RecordedRequest &request) {
        if (request.json().toObject().value("pin").toString() != u"1234"_s)
            return Reply::json(QJsonObject{{"error", "invalid_pin"}}, 403);
        // Changed before the answer goes out, so a status fetched right after the reply already
        // reads unblocked.
        m_status = QJsonObject{{"blocked", false}, {"remainingMinutes", 60}};
        return Reply::empty();
    });
    // Attaching the session must have started the poller by itself; the tests only refresh it.
    QVERIFY(poller()->polling());
    m_engine = std::make_unique<QQmlEngine>();
    // Has to come before the window tests load their QML, which imports the Orvelo modules from
    // this engine.
    registerOrveloQml(m_engine.get());
    Navigator::instance()->setEngine(m_engine.get());
}

void TestScreenTimeGate::init()
{
    // Local time, so 18:30 in Amsterdam. The "tomorrow" of the block page rows is counted from
    // this date.
    m_clock.setNow(QDateTime(QDate(2026, 5, 4), QTime(18, 30)));
    Clock::install(&m_clock);
    LTexts::instance().setLocale(u"en"_s);
    // The session outlives each test, so a block left by the previous one would otherwise still
    // stand when the next gate is made.
    setStatus(QJsonObject{{"blocked", false}});
    // Last on purpose: the fetch made by setStatus() above must not show up in the request counts
    // of the test.
    m_session->server().clearRequests();
}

void TestScreenTimeGate::cleanup()
{
    Clock::install(nullptr);
    LTexts::instance().setLocale(u"en"_s);
    // Pages and dialogs belong to singletons that live on after the test function, so they are
    // closed here and not by leaving a scope.
    Navigator::instance()->popToFirst();
    DialogService::instance()->dismissAll();
    // Closed pages are deleted through deferred events, which plain event processing may leave
    // waiting. Sending them here, for every receiver, keeps old pages out of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestScreenTimeGate::cleanupTestCase()
{
    // The remaining deferred deletions must run while the engine that made those objects still
    // exists. After that the engine goes before the session, the reverse of how they were made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_engine.reset();
    m_session.reset();
}

void TestScreenTimeGate::setStatus(const QJsonObject &status)
{
    // The order matters: the route answers from m_status, so a refresh started first could still
    // bring back the old status.
    m_status = status;
    fixtures::wait(poller()->refresh());
}

void TestScreenTimeGate::theBannerShowsOncePerStopTime()
{
    // Every new stop time within the warning range starts the banner anew, and the same stop time
    // never does twice. The test records the minutes at each change signal instead of only looking
    // afterwards, when a 50 ms banner may be over.
    ScreenTimeGateState gate;
    // The minutes the banner told at each change, 0 while it stood down:
    // a short banner may have ended again by the time the status's fetch
    // returns on a busy machine.
    QList<int> told;
    QObject::connect(&gate, &ScreenTimeGateState::changed, &gate,
                     [&] { told.append(gate.warning() ? gate.warnMinutes() : 0); });
    gate.warningFor = 50ms;
    QVERIFY(!gate.warning());

    // 240 seconds on the manual clock, which stands still during the fetch, so the banner must say
    // exactly 4 minutes.
    const QJsonObject fourMinutes{{"blocked", false}, {"stopsAt", iso(m_clock.now().addSecs(240))}};
    setStatus(fourMinutes);
    // value(0) gives 0 on an empty list, so a banner that never showed fails the comparison
    // instead of stopping the program.
    QCOMPARE(told.value(0), 4);
    QCOMPARE(gate.warningText(), u"4 minutes of watch time left"_s);
    QTRY_VERIFY(!gate.warning());

    // The next poll with the same stop shows nothing.
    told.clear();
    setStatus(fourMinutes);
    QVERIFY(!gate.warning());
    // Changes may still be signalled, but each one must have been recorded with the banner down.
    QCOMPARE(told.count(0), told.size());

    // A new stop time while the banner stands shows it for its full time
    // from then on: the first banner would stand for an hour, the second
    // ends at its own time.
    gate.warningFor = 1h;
    setStatus(QJsonObject{{"blocked", false}, {"stopsAt", iso(m_clock.now().addSecs(200))}});
    QVERIFY(gate.warning());
    // Shortened only after the first banner began with its hour. If the new stop did not restart
    // the timing, the wait below would run out.
    gate.warningFor = 50ms;
    told.clear();
    setStatus(QJsonObject{{"blocked", false}, {"stopsAt", iso(m_clock.now().addSecs(180))}});
    QCOMPARE(told.value(0), 3);
    QTRY_VERIFY(!gate.warning());

    // A stop further ahead, or a blocked status, shows none.
    setStatus(QJsonObject{{"blocked", false}, {"stopsAt", iso(m_clock.now().addSecs(600))}});
    // Ten minutes ahead is too early for a banner.
    QVERIFY(!gate.warning());
    // One minute ahead would show the banner on an open profile, so only the blocked flag can hold
    // it back here.
    setStatus(QJsonObject{{"blocked", true}, {"stopsAt", iso(m_clock.now().addSecs(60))}});
    QVERIFY(!gate.warning());
}

void TestScreenTimeGate::warningTexts_data()
{
    // Minutes are rounded up: 50 seconds read as 1, 100 as 2 and 290 as 5. The rows with 1 also
    // check the singular in both languages.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("en, one") << "en" << 50 << "1 minute of watch time left";
    QTest::newRow("en, five") << "en" << 290 << "5 minutes of watch time left";
    QTest::newRow("nl, one") << "nl" << 50 << "Nog 1 minuut kijktijd";
    QTest::newRow("nl, two") << "nl" << 100 << "Nog 2 minuten kijktijd";
}

void TestScreenTimeGate::warningTexts()
{
    QFETCH(QString, locale);
    QFETCH(int, seconds);
    LTexts::instance().setLocale(locale);
    ScreenTimeGateState gate;
    setStatus(QJsonObject{{"blocked", false}, {"stopsAt", iso(m_clock.now().addSecs(seconds))}});
    QTEST(gate.warningText(), "text");
}

void TestScreenTimeGate::enteringTheBlockClearsTheApplicationOnce()
{
    Navigator &navigator = *Navigator::instance();
    // An empty item is page enough, as only the depth of the navigator is checked.
    QQmlComponent page(m_engine.get());
    page.setData("import QtQuick\nItem {}", QUrl(u"qrc:/test/Page.qml"_s));
    fixtures::track(navigator.push(Navigator::Page(&page), nullptr));
    fixtures::track(navigator.push(Navigator::Page(&page), nullptr));
    QCOMPARE(navigator.depth(), 2);
    // No answer is queued, so the sheet opened below stays open until the gate closes it.
    fixtures::ScriptedDialogs dialogs;
    auto sheet = fixtures::track(openSheet(u"Menu"_s, {u"A"_s}));

    ScreenTimeGateState gate;
    // Nothing is playing; the number of change signals tells how often the gate has reached the
    // music player.
    QSignalSpy music(m_session->session().music(), &MusicPlayer::changed);
    setStatus(QJsonObject{{"blocked", true}, {"remainingMinutes", 0}});
    QVERIFY(gate.blocked());
    QCOMPARE(navigator.depth(), 0);
    QCOMPARE(music.count(), 1);
    // The dialog of a closed page does not stand over the block.
    QTRY_VERIFY(sheet->done);

    // Staying blocked does nothing more.
    fixtures::track(navigator.push(Navigator::Page(&page), nullptr));
    // The gate acts on the step from open to blocked, not on each blocked status. A page pushed
    // during the block therefore survives the next poll.
    setStatus(QJsonObject{{"blocked", true}, {"remainingMinutes", 0}});
    QCOMPARE(navigator.depth(), 1);
    QCOMPARE(music.count(), 1);

    // Leaving the block lifts it; the next block clears again.
    setStatus(QJsonObject{{"blocked", false}, {"remainingMinutes", 15}});
    QVERIFY(!gate.blocked());
    // Lifting the block closes nothing; the page goes only when the next block begins.
    QCOMPARE(navigator.depth(), 1);
    setStatus(QJsonObject{{"blocked", true}});
    QCOMPARE(navigator.depth(), 0);
    QCOMPARE(music.count(), 2);

    // The poller stopped (another stage) lifts the block too.
    poller()->stop();
    // Without a poller there is no status, and no status counts as not blocked, even though the
    // server's last word was a block.
    QVERIFY(!gate.blocked());
    // The session is shared, so the poller is started again and its first status awaited before
    // the next test uses it.
    poller()->start();
    QTRY_VERIFY(poller()->status());
}

void TestScreenTimeGate::adminNotice_data()
{
    // A message is shown between curly quotes. An empty, absent or null one gives the standard
    // sentence, so no row may end in a pair of empty quotes.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("message") << "en" << QByteArray(R"({"error":"stopped_by_admin","message":"Dinner is ready"})")
                             << "Stopped by the admin" << u"\u201CDinner is ready\u201D"_s;
    QTest::newRow("empty message") << "en" << QByteArray(R"({"error":"stopped_by_admin","message":""})")
                                   << "Stopped by the admin" << "The admin stopped this video.";
    QTest::newRow("no message") << "en" << QByteArray(R"({"error":"stopped_by_admin"})") << "Stopped by the admin"
                                << "The admin stopped this video.";
    QTest::newRow("nl") << "nl" << QByteArray(R"({"error":"stopped_by_admin","message":null})")
                        << "Gestopt door de beheerder" << "De beheerder heeft deze video gestopt.";
}

void TestScreenTimeGate::adminNotice()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, answer);
    LTexts::instance().setLocale(locale);
    Navigator &navigator = *Navigator::instance();
    QQuickItem view;
    QQuickItem first;
    // The gate shows the notice only when the navigator has a view; two bare items are enough for
    // that.
    navigator.attach(&view, &first);
    QQmlComponent page(m_engine.get());
    page.setData("import QtQuick\nItem {}", QUrl(u"qrc:/test/Page.qml"_s));
    fixtures::track(navigator.push(Navigator::Page(&page), nullptr));
    QSignalSpy music(m_session->session().music(), &MusicPlayer::changed);

    ScreenTimeGateState gate;
    fixtures::ScriptedDialogs dialogs;
    m_session->server().route("GET", "/api/sessions/playing", Reply::rawJson(answer, 403));
    // The stop arrives as a 403 on an ordinary request. The caller still gets its exception, while
    // the gate reacts on its own through the session.
    QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(m_session->api()->get(u"/api/sessions/playing"_s)));
    // Unlike a block, which takes the depth to 0, an administrator's stop leaves the page in place
    // and only touches the music.
    QCOMPARE(navigator.depth(), 1);
    QCOMPARE(music.count(), 1);
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"notice"_s);
    QTEST(dialogs.last().args.value(u"title"_s).toString(), "title");
    QTEST(dialogs.last().args.value(u"text"_s).toString(), "text");
    QCOMPARE(dialogs.last().args.value(u"button"_s).toString(), u"OK"_s);
    // The two items live on this function's stack, so the navigator must let go of them before
    // they are destroyed. The next test also counts on there being no view.
    navigator.attach(nullptr, nullptr);
}

void TestScreenTimeGate::anAdminStopBeforeTheNavigatorIsIgnored()
{
    // The precondition of this test: an earlier one that left its view attached would make the
    // result meaningless.
    QVERIFY(!Navigator::instance()->view());
    ScreenTimeGateState gate;
    fixtures::ScriptedDialogs dialogs;
    m_session->server().route("GET", "/api/sessions/playing",
                              Reply::json(QJsonObject{{"error", "stopped_by_admin"}}, 403));
    QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(m_session->api()->get(u"/api/sessions/playing"_s)));
    // The session does record the stop; it is the gate that shows nothing without a view.
    QVERIFY(m_session->session().adminStop());
    QCOMPARE(dialogs.requests().size(), 0);
}

void TestScreenTimeGate::anAdminStopDuringTheBlockWaitsUnderIt()
{
    Navigator &navigator = *Navigator::instance();
    QQuickItem view;
    QQuickItem first;
    navigator.attach(&view, &first);
    ScreenTimeGateState gate;
    fixtures::ScriptedDialogs dialogs;
    setStatus(QJsonObject{{"blocked", true}, {"remainingMinutes", 0}});
    QVERIFY(gate.blocked());
    // The block page's own sheet is open when the administrator stops.
    BlockPageState page;
    // With no scripted answer the flow stays suspended at its first sheet, which is the one
    // request counted below.
    auto flow = fixtures::track(page.extra());
    QCOMPARE(dialogs.requests().size(), 1);
    // Made after the block has begun, so the single change counted below comes from the
    // administrator's stop alone.
    QSignalSpy music(m_session->session().music(), &MusicPlayer::changed);
    m_session->server().route("GET", "/api/sessions/playing",
                              Reply::json(QJsonObject{{"error", "stopped_by_admin"}, {"message", "Bedtime"}}, 403));
    QVERIFY_THROWS_EXCEPTION(ApiException, fixtures::wait(m_session->api()->get(u"/api/sessions/playing"_s)));
    QCOMPARE(music.count(), 1);
    // The notice stands under the block page: nothing over it, and the
    // block page's sheet stays.
    QCOMPARE(dialogs.requests().size(), 1);
    QVERIFY(!flow->done);

    // Lifted: the notice shows.
    setStatus(QJsonObject{{"blocked", false}, {"remainingMinutes", 30}});
    QVERIFY(!gate.blocked());
    // The notice held back during the block is the second request, after the extra-time sheet.
    QCOMPARE(dialogs.requests().size(), 2);
    QCOMPARE(dialogs.last().kind, u"notice"_s);
    QCOMPARE(dialogs.last().args.value(u"text"_s).toString(), u"\u201CBedtime\u201D"_s);
    // Once.
    setStatus(QJsonObject{{"blocked", false}, {"remainingMinutes", 29}});
    QCOMPARE(dialogs.requests().size(), 2);
    navigator.attach(nullptr, nullptr);
}

void TestScreenTimeGate::blockPageForms_data()
{
    // The form follows from remainingMinutes: 0 means the time is used up, while a block with
    // minutes left, or with no such field, is bedtime. Bedtime adds a fourth choice to the sheet,
    // and an account without a main profile gets no extra time at all.
    QTest::addColumn<QJsonObject>("status");
    QTest::addColumn<bool>("withMain");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("when");
    QTest::addColumn<QStringList>("options");

    // The day after the date set in init(). It is sent as 05:00 UTC and must be shown as 07:00.
    const QString tomorrow = iso(QDateTime(QDate(2026, 5, 5), QTime(7, 0)));
    const QStringList minutes{"15 minutes", "30 minutes", "60 minutes"};
    QTest::newRow("time's up") << QJsonObject{{"blocked", true}, {"remainingMinutes", 0}, {"allowedAgain", tomorrow}}
                               << true << "Time's up for today" << "The watch time for this profile is used up."
                               << "hourglass_empty" << "Again tomorrow at 07:00" << minutes;
    QTest::newRow("bedtime") << QJsonObject{{"blocked", true}, {"allowedAgain", tomorrow}} << true << "Bedtime"
                             << "It's bedtime for this profile. Sleep well!" << "bedtime" << "Again tomorrow at 07:00"
                             << (minutes + QStringList{"No bedtime tonight"});
    QTest::newRow("bedtime with minutes left, no date")
        << QJsonObject{{"blocked", true}, {"remainingMinutes", 20}} << true << "Bedtime"
        << "It's bedtime for this profile. Sleep well!" << "bedtime" << "" << (minutes + QStringList{"No bedtime tonight"});
    QTest::newRow("no main profile") << QJsonObject{{"blocked", true}, {"remainingMinutes", 0}} << false
                                     << "Time's up for today" << "The watch time for this profile is used up."
                                     << "hourglass_empty" << "" << QStringList();
}

void TestScreenTimeGate::blockPageForms()
{
    QFETCH(QJsonObject, status);
    QFETCH(bool, withMain);
    QFETCH(QStringList, options);
    m_session->server().route("GET", "/api/auth/me", Reply::json(account(withMain)));
    // The session keeps the account it read earlier, so the changed route has no effect until it
    // is read again.
    fixtures::wait(m_session->session().refreshMe());
    setStatus(status);

    BlockPageState page;
    QVERIFY(page.hasStatus());
    QTEST(page.title(), "title");
    QTEST(page.text(), "text");
    QTEST(page.icon(), "icon");
    QTEST(page.whenText(), "when");
    QCOMPARE(page.canGiveExtra(), withMain);

    // The extra-time choices; closing the sheet ends the flow.
    if (withMain) {
        fixtures::ScriptedDialogs dialogs;
        // An empty answer stands for closing the sheet without a choice. The flow must then end
        // after one request, before any PIN is asked.
        dialogs.answerNext(QVariant());
        fixtures::wait(page.extra());
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Extra time"_s);
        QCOMPARE(dialogs.last().args.value(u"options"_s).toStringList(), options);
    }
    // The account is shared with the later tests, which need the main profile p0 for its PIN.
    m_session->server().route("GET", "/api/auth/me", Reply::json(account()));
    fixtures::wait(m_session->session().refreshMe());
}

void TestScreenTimeGate::when_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("again");
    QTest::addColumn<QString>("text");

    // This test runs in Europe/Amsterdam: the clocks go forward in the
    // night to Sunday 29 March 2026, so that Saturday has 23 hours.
    const QDateTime saturdayEvening(QDate(2026, 3, 28), QTime(20, 0));
    const QDateTime saturdayNoon(QDate(2026, 3, 28), QTime(12, 0));
    const QDateTime sundayMorning(QDate(2026, 3, 29), QTime(7, 0));
    const QDateTime tuesdayMorning(QDate(2026, 3, 31), QTime(7, 0));
    QTest::newRow("today") << "en" << saturdayNoon << QDateTime(QDate(2026, 3, 28), QTime(18, 30))
                           << "Again today at 18:30";
    // Saturday 20:00 is 19:00 UTC and Sunday 07:00 is 05:00 UTC, 10 hours apart although the wall
    // clock moves 11. The wording must come from the calendar dates, not from a number of hours.
    QTest::newRow("tomorrow across the clock change") << "en" << saturdayEvening << sundayMorning
                                                      << "Again tomorrow at 07:00";
    // The same instant given in UTC, as the server sends it: 05:00 UTC has to read 07:00.
    QTest::newRow("tomorrow, from UTC") << "en" << saturdayNoon << sundayMorning.toUTC() << "Again tomorrow at 07:00";
    QTest::newRow("in three days") << "en" << saturdayEvening << tuesdayMorning << "Again on Tue, Mar 31 at 07:00";
    // 09:05 is already past at noon, yet it falls on the same date and so still reads as today. It
    // also checks the leading zeros.
    QTest::newRow("nl today") << "nl" << saturdayNoon << QDateTime(QDate(2026, 3, 28), QTime(9, 5))
                              << "Vandaag weer om 09:05";
    QTest::newRow("nl tomorrow") << "nl" << saturdayEvening << sundayMorning << "Morgen weer om 07:00";
    QTest::newRow("nl in three days") << "nl" << saturdayEvening << tuesdayMorning << "Weer op di 31 mrt. om 07:00";
}

void TestScreenTimeGate::when()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, again);
    // The cast gives both branches the common type L. Without it the conditional would have two
    // unrelated class types and not compile.
    const L &l = locale == u"nl"_s ? static_cast<const L &>(LNl::instance()) : LEn::instance();
    // Time and texts are passed in, so neither the installed clock nor the chosen language plays a
    // part here.
    QTEST(BlockPageState::when(again, now, l), "text");
}

void TestScreenTimeGate::extraTimeAsksTheMainProfilesPin()
{
    ScreenTimeGateState gate;
    // No remainingMinutes, so this is the bedtime form, the one whose sheet has the choice at
    // index 3.
    setStatus(QJsonObject{{"blocked", true}});
    QVERIFY(gate.blocked());
    BlockPageState page;
    QVERIFY(page.bedtime());

    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(3); // No bedtime tonight
    auto flow = fixtures::track(page.extra());
    QTRY_COMPARE(dialogs.requests().size(), 2);
    const auto pin = dialogs.last();
    QCOMPARE(pin.kind, u"profilePin"_s);
    // The PIN asked is that of p0, the main profile, not that of Kim's profile which is signed in.
    QCOMPARE(pin.args.value(u"profileId"_s).toString(), u"p0"_s);
    auto *pinState = qobject_cast<PinDialogState *>(pin.model);
    QVERIFY(pinState);
    QCOMPARE(pinState->titleText(), u"Code of the main profile"_s);

    // A wrong PIN: the dialog shows the refusal and stays; the block stays.
    for (const int digit : {1, 1, 1, 1})
        pinState->entry()->add(digit);
    QTRY_COMPARE(pinState->entry()->error(), u"invalid_pin"_s);
    QVERIFY(!flow->done);
    QVERIFY(gate.blocked());
    // The one fetch is that of setStatus() above: a refused PIN must not read the status again.
    QCOMPARE(m_session->server().count("GET", "/api/screen-time"), 1);

    // Typed straight after the refusal, so the pad must have dropped the four wrong digits by
    // itself.
    for (const int digit : {1, 2, 3, 4})
        pinState->entry()->add(digit);
    QTRY_VERIFY(flow->done);
    // After the accepted POST the flow fetches the status at once, which is what lifts the block
    // without waiting for the next poll.
    QCOMPARE(m_session->server().requests().last().path, u"/api/screen-time"_s);
    const QList<RecordedRequest> posts = [this] {
        QList<RecordedRequest> found;
        for (const RecordedRequest &r : m_session->server().requests())
            if (r.method == u"POST"_s)
                found.append(r);
        return found;
    }();
    // The refused attempt and the accepted one; no further POST is sent.
    QCOMPARE(posts.size(), 2);
    // The bedtime choice sends a bedtime flag in place of minutes.
    QCOMPARE(posts.last().body, QByteArray(R"({"bedtime":true,"pin":"1234"})"));
    QVERIFY(!gate.blocked());
}

void TestScreenTimeGate::nothingBelowTheBlockTakesKeysOrClicks()
{
    // The page under the gate counts the clicks and keys it gets. Both counters must work before
    // the block, stay still during it, and the clicks must count again afterwards.
    QQmlComponent component(m_engine.get());
    component.setData(R"(
import QtQuick
import QtQuick.Window
import Orvelo
import Orvelo.Kit as Kit

Window {
    id: window
    width: 900
    height: 700
    visible: true
    property int clicks: 0
    property int keys: 0
    Component.onCompleted: Kit.FocusNavigator.install(window.contentItem)

    ScreenTimeGate {
        objectName: "gate"
        anchors.fill: parent
        focus: true
        FocusScope {
            anchors.fill: parent
            focus: true
            MouseArea {
                anchors.fill: parent
                onClicked: window.clicks++
            }
            Rectangle {
                objectName: "below"
                width: 100
                height: 100
                focus: true
                activeFocusOnTab: true
                Keys.onPressed: (event) => { window.keys++; event.accepted = true }
            }
        }
    }
}
)",
                      QUrl(u"qrc:/test/GateWindow.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
    // An item has active focus only in an active window, so the focus checks below depend on this.
    window->requestActivate();
    auto *below = root->findChild<QQuickItem *>(u"below"_s);
    QTRY_VERIFY(below->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_A);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(450, 350));
    // The starting point: one key and one click do reach the page, so unchanged counts during the
    // block mean they were held back.
    QCOMPARE(root->property("keys").toInt(), 1);
    QCOMPARE(root->property("clicks").toInt(), 1);

    setStatus(QJsonObject{{"blocked", true}, {"remainingMinutes", 0}});
    auto *extra = root->findChild<QQuickItem *>(u"extraTimeButton"_s);
    QVERIFY(extra);
    QTRY_VERIFY(extra->hasActiveFocus());
    QVERIFY(!below->hasActiveFocus());
    // Tries each way out of the block page: tabbing both ways, the arrows and Escape. Focus may
    // move between its two buttons but must not leave them.
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down,
                              Qt::Key_Right, Qt::Key_Escape, Qt::Key_Backtab})
        QTest::keyClick(window, key);
    QVERIFY(!below->hasActiveFocus());
    auto *other = root->findChild<QQuickItem *>(u"switchProfileButton"_s);
    QVERIFY(extra->hasActiveFocus() || other->hasActiveFocus());
    // The first point lies over the small rectangle of the page below, the second near the
    // opposite corner, away from the middle of the block page.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(880, 680));
    QCOMPARE(root->property("keys").toInt(), 1);
    QCOMPARE(root->property("clicks").toInt(), 1);
    auto *title = root->findChild<QQuickItem *>(u"blockTitle"_s);
    QCOMPARE(title->property("text").toString(), u"Time's up for today"_s);

    // Lifted: the page below takes keys and clicks again.
    setStatus(QJsonObject{{"blocked", false}, {"remainingMinutes", 30}});
    QTRY_VERIFY(!root->findChild<QQuickItem *>(u"screenTimeOverlay"_s)->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(450, 350));
    QCOMPARE(root->property("clicks").toInt(), 2);
}

void TestScreenTimeGate::extraTimeFromTheKeys()
{
    // The same flow as above, but with real dialogs in a DialogHost and driven by the keyboard
    // alone, so it also checks that focus passes from button to sheet to PIN pad.
    QQmlComponent component(m_engine.get());
    component.setData(R"(
import QtQuick
import QtQuick.Window
import Orvelo
import Orvelo.Kit as Kit

Window {
    id: window
    width: 900
    height: 700
    visible: true
    Component.onCompleted: Kit.FocusNavigator.install(window.contentItem)

    ScreenTimeGate {
        anchors.fill: parent
        focus: true
        Item { anchors.fill: parent }
    }
    DialogHost {}
}
)",
                      QUrl(u"qrc:/test/GateWithDialogs.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    QVERIFY(QTest::qWaitForWindowExposed(window, 20000));
    window->requestActivate();
    // Searches anew on each call, because the sheet and the PIN pad come and go; a kept pointer
    // could outlive its item. The checks below test for null first for the same reason.
    const auto find = [&](const QString &name) { return fixtures::findItem(window->contentItem(), name); };

    setStatus(QJsonObject{{"blocked", true}, {"remainingMinutes", 0}});
    QTRY_VERIFY(find(u"extraTimeButton"_s) && find(u"extraTimeButton"_s)->hasActiveFocus());
    // OK on "A parent can give extra time", OK on "15 minutes": the main
    // profile's PIN pad takes the keys.
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(find(u"sheetOption-0"_s) && find(u"sheetOption-0"_s)->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(find(u"pinKey-1"_s) && find(u"pinKey-1"_s)->hasActiveFocus());
    QTRY_VERIFY(!find(u"sheetOption-0"_s));
    // Checked again once the sheet is gone, since its closing could have pulled the focus back and
    // the digits would then miss the pad.
    QVERIFY(find(u"pinKey-1"_s)->hasActiveFocus());
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4})
        QTest::keyClick(window, key);
    QTRY_VERIFY(!root->findChild<QQuickItem *>(u"screenTimeOverlay"_s)->isVisible());
    // Gives an empty record when nothing was posted, so the comparison below fails with a readable
    // message.
    const RecordedRequest sent = [this] {
        for (const RecordedRequest &r : m_session->server().requests())
            if (r.method == u"POST"_s)
                return r;
        return RecordedRequest();
    }();
    // The first choice, "15 minutes", becomes the number 15, with no bedtime field beside it.
    QCOMPARE(sent.body, QByteArray(R"({"minutes":15,"pin":"1234"})"));
}

// Quick items and windows need a QGuiApplication, which must exist before the first of them is
// made.
ORVELO_TEST_RUN(TestScreenTimeGate, QGuiApplication app(argc, argv);)

#include "test_screen_time_gate.moc"
