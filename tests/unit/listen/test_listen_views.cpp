// The listening views' state and the routines the podcast and audiobook
// pages share: texts, who may manage podcasts, chapter controls, the sleep
// and speed menus, the listen bar, playing an episode and opening pages.
#include "test_listen_views.h"

#include "core/nav/navigator.h"
#include "core/session/clock.h"
#include "core/session/listen_player.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "listen/nowplaying/listen_now_state.h"
#include "listen/listen_routines.h"
#include "null_engine.h"

#include <cmath>
#include "page_test_bed.h"
#include "recording_audio_engine.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A listen player with an item loaded and nothing behind it.
class Loaded : public ListenPlayer
{
public:
    // Writes the item straight into the inherited field instead of going through play(), so no
    // audio engine is opened and the position stays where a new player has it.
    explicit Loaded(ListenItem item) { m_item = std::move(item); }
};

// Builds a book with one part and a chapter of 600 seconds for each title. An empty list gives a
// book without chapters.
ListenItem withChapters(const QStringList &titles)
{
    ListenItem item;
    item.id = u"b1"_s;
    item.title = u"Book"_s;
    item.subtitle = u"Ann"_s;
    item.isBook = true;
    item.parts = {{u"p1"_s, 3000, 0}};
    // Chapters lie end to end: the third title (i = 2) runs from 1200 to 1800 seconds, which is
    // why its start reads 20:00 in the chapter test.
    for (qsizetype i = 0; i < titles.size(); ++i)
        item.chapters.append({double(i) * 600, double(i + 1) * 600, titles.at(i)});
    return item;
}

} // namespace

void TestListenViews::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    // The session's player is shared by the tests that really play. Its engines are noted in
    // m_opened, where a test can read the URL and start position each was opened with.
    Session::instance()->listen()->setOpener(fixtures::RecordingAudioEngine::maker(m_opened));
}

void TestListenViews::cleanupTestCase()
{
    m_bed.reset();
}

// Minutes are rounded before they are split into hours: 5430 s is 90.5 minutes, which becomes 91
// and so 1 h 31 min.
void TestListenViews::hoursMinutes_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("29 min 30 s rounds up") << 1770.0 << u"en"_s << u"30 min"_s;
    QTest::newRow("29 s") << 29.0 << u"en"_s << u"0 min"_s;
    QTest::newRow("an hour") << 3600.0 << u"en"_s << u"1 h 0 min"_s;
    QTest::newRow("an hour in Dutch") << 3600.0 << u"nl"_s << u"1 u 0 min"_s;
    QTest::newRow("1 h 30 min 30 s") << 5430.0 << u"en"_s << u"1 h 31 min"_s;
    // Numbers no length can have read as no length, or the longest.
    QTest::newRow("no number") << std::nan("") << u"en"_s << u"0 min"_s;
    QTest::newRow("below zero") << -1e308 << u"en"_s << u"0 min"_s;
    // 2777 h 47 min is 166667 minutes, the rounded value of ten million seconds.
    QTest::newRow("past any length") << 1e308 << u"en"_s << u"2777 h 47 min"_s;
}

void TestListenViews::hoursMinutes()
{
    QFETCH(double, seconds);
    QFETCH(QString, language);
    QFETCH(QString, text);
    // The leading :: is needed because this test method has the same name as the function it tests
    // and would hide it.
    QCOMPARE(::hoursMinutes(L::lookupL(language), seconds), text);
}

void TestListenViews::isAdmin_data()
{
    QTest::addColumn<QByteArray>("account"); // empty: signed out
    QTest::addColumn<bool>("admin");
    QTest::newRow("an administrator") << QByteArray(R"({"id":"u1","username":"anna","role":"Admin","profile":{"id":"p0"}})") << true;
    // The role is still Admin here; the kids profile alone turns the answer to false.
    QTest::newRow("an administrator on a kids profile")
        << QByteArray(R"({"id":"u1","username":"anna","role":"Admin","profile":{"id":"p1","isKids":true}})") << false;
    QTest::newRow("a user") << QByteArray(R"({"id":"u1","username":"anna","role":"User","profile":{"id":"p0"}})") << false;
    QTest::newRow("signed out") << QByteArray() << false;
}

void TestListenViews::isAdmin()
{
    QFETCH(QByteArray, account);
    QFETCH(bool, admin);
    // Stays empty for the signed-out row, so the function is also tried without any account.
    std::optional<Me> me;
    if (!account.isEmpty())
        me = Me::fromJson(QJsonDocument::fromJson(account).object());
    QCOMPARE(::isAdmin(me), admin);
}

// A single chapter counts as none for the controls. The sleep menu has seven entries without
// chapters and gains an eighth, the end of the chapter, with them. The third title is left empty
// to test the numbered fallback title.
void TestListenViews::chapterControlsNeedTwoChapters_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("controls");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("sleepEntries");
    QTest::newRow("one chapter") << QStringList{u"Only"_s} << false << QString() << 7;
    QTest::newRow("three chapters") << QStringList{u"Opening"_s, u"Middle"_s, QString()} << true << u"Opening"_s << 8;
}

void TestListenViews::chapterControlsNeedTwoChapters()
{
    QFETCH(QStringList, titles);
    QFETCH(bool, controls);
    QFETCH(QString, line);
    QFETCH(int, sleepEntries);
    Loaded player(withChapters(titles));
    ListenNowState state;
    state.setPlayer(&player);
    QCOMPARE(state.hasChapters(), controls);
    QCOMPARE(state.chapterLine(), line);
    // The bar shows the subtitle without a chapter line.
    QCOMPARE(state.barLine(), line.isEmpty() ? u"Ann"_s : line);
    const ChapterRows *rows = state.chapters();
    // With one chapter the rows are empty even though the item itself holds that chapter.
    QCOMPARE(rows->count(), controls ? titles.size() : 0);
    if (controls) {
        const QModelIndex last = rows->index(rows->count() - 1);
        QCOMPARE(last.data(ChapterRows::TitleRole).toString(), u"Chapter 3"_s);
        QCOMPARE(last.data(ChapterRows::StartTextRole).toString(), u"20:00"_s);
        // The player was never moved from its start, so the first chapter is the current one.
        QVERIFY(rows->index(0).data(ChapterRows::CurrentRole).toBool());
        QVERIFY(!last.data(ChapterRows::CurrentRole).toBool());
    }
    fixtures::ScriptedDialogs dialogs;
    state.chooseSleep();
    // The menu request may arrive after chooseSleep() returns, so its arguments are read only once
    // it has been recorded.
    QVERIFY(fixtures::waitFor([&] { return !dialogs.requests().isEmpty(); }));
    const QStringList options = dialogs.last().args.value(u"options"_s).toStringList();
    QCOMPARE(options.size(), sleepEntries);
    QCOMPARE(options.at(1), u"5 minutes"_s);
    QCOMPARE(options.contains(u"End of chapter"_s), controls);
    dialogs.finish(QVariant());
}

void TestListenViews::theSleepChip()
{
    // Time moves only through advance(), so the countdown texts can be compared exactly.
    ManualClock clock;
    Clock::install(&clock);
    Loaded player(withChapters({u"A"_s, u"B"_s}));
    ListenNowState state;
    state.setPlayer(&player);
    QCOMPARE(state.sleepLabel(), u"Sleep timer"_s);
    QVERIFY(!state.sleepSet());
    player.sleepAtChapterEnd();
    QCOMPARE(state.sleepLabel(), u"End of chapter"_s);
    QVERIFY(state.sleepSet());

    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(3); // 15 minutes
    state.chooseSleep();
    // The choice takes effect some time after the call, so the test waits for the player's state
    // and not just for the dialog.
    QVERIFY(fixtures::waitFor([&] { return player.sleepAt().has_value(); }));
    // The menu marked only the choice in force: the end of the chapter.
    QCOMPARE(dialogs.last().args.value(u"current"_s).toInt(), 7);
    // A timed sleep replaces the chapter sleep; the two are not in force together.
    QCOMPARE(player.sleepChapter(), std::nullopt);
    QCOMPARE(state.sleepLabel(), u"15:00"_s);
    clock.advance(1500);
    // 13.5 minutes are not at stake here, only 1.5 seconds: 14:58.5 remains and the half second is
    // dropped.
    QCOMPARE(state.sleepLabel(), u"14:58"_s);
    // Never below zero.
    QCOMPARE(ListenNowState::sleepLabelOf(L::of(), clock.now(), false, clock.now().addSecs(30)), u"0:00"_s);
    dialogs.answerNext(0); // Off
    state.chooseSleep();
    QVERIFY(fixtures::waitFor([&] { return !player.sleepAt(); }));
    // The mark stays on the chosen length although only 14:58 is left of it.
    QCOMPARE(dialogs.last().args.value(u"current"_s).toInt(), 3); // 15 minutes
    QCOMPARE(state.sleepLabel(), u"Sleep timer"_s);
    dialogs.answerNext(QVariant());
    state.chooseSleep();
    // An invalid answer changes nothing in the player that could be waited for, so the third
    // recorded request is the signal instead.
    QVERIFY(fixtures::waitFor([&] { return dialogs.requests().size() == 3; }));
    QCOMPARE(dialogs.last().args.value(u"current"_s).toInt(), 0); // Off
    // The clock is a local variable, so it must be uninstalled before it goes out of scope.
    Clock::install(nullptr);
}

void TestListenViews::theSpeedMenuMarksTheCurrentSpeed()
{
    Loaded player(withChapters({}));
    player.setSpeed(1.1);
    ListenNowState state;
    state.setPlayer(&player);
    QCOMPARE(state.speedLabel(), u"1.1×"_s);
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(3);
    state.chooseSpeed();
    // 1.25 has an exact binary form, so comparing the doubles with == works.
    QVERIFY(fixtures::waitFor([&] { return player.speed() == 1.25; }));
    const QVariantMap args = dialogs.last().args;
    // The arguments date from when the menu opened, so they mark 1.1, at index 2, and not the 1.25
    // picked afterwards.
    QCOMPARE(args.value(u"current"_s).toInt(), 2);
    // A check mark on the current speed only.
    const QStringList icons = args.value(u"icons"_s).toStringList();
    QCOMPARE(icons.size(), ListenNowState::speeds.size());
    for (int i = 0; i < icons.size(); ++i)
        QCOMPARE(icons.at(i) == u"check"_s, i == 2);
    QCOMPARE(args.value(u"options"_s).toStringList(),
             (QStringList{u"0.75×"_s, u"1.0×"_s, u"1.1×"_s, u"1.25×"_s, u"1.5×"_s, u"1.75×"_s, u"2.0×"_s}));
    QCOMPARE(state.speedLabel(), u"1.25×"_s);
}

void TestListenViews::theBarLeavesOnYieldAndReturns()
{
    ListenPlayer *player = Session::instance()->listen();
    ListenNowState state;
    // Without setPlayer() the state follows the session's player.
    QCOMPARE(state.player(), player);
    QVERIFY(!state.barShown());
    QSignalSpy changes(&state, &ListenNowState::changed);
    fixtures::wait(player->play(withChapters({u"A"_s}), 10));
    QVERIFY(state.barShown());
    QVERIFY(!changes.isEmpty());
    fixtures::wait(player->yieldToMusic());
    QVERIFY(!state.barShown());
    // Yielding hides the bar but keeps the item loaded, which lets toggle() bring it back without
    // a new play().
    QVERIFY(state.hasItem());
    fixtures::wait(player->toggle());
    QVERIFY(state.barShown());
    fixtures::wait(player->close());
    QVERIFY(!state.barShown());
}

void TestListenViews::playEpisodeStartsWhereItShould_data()
{
    QTest::addColumn<bool>("finished");
    QTest::addColumn<qint64>("startMs");
    QTest::newRow("unfinished: at its saved position") << false << qint64(42500);
    QTest::newRow("finished: from the start") << true << qint64(0);
}

void TestListenViews::playEpisodeStartsWhereItShould()
{
    QFETCH(bool, finished);
    QFETCH(qint64, startMs);
    ListenPlayer *player = Session::instance()->listen();
    // Engines opened by earlier tests or rows are still listed, and the count below must cover
    // this row alone.
    m_opened->clear();
    Episode e;
    e.id = u"e7"_s;
    e.duration = 600;
    // The position is in seconds and the engine's start in milliseconds, so 42.5 becomes 42500.
    // The finished row keeps this saved position too, and it must be ignored.
    e.position = 42.5;
    e.finished = finished;
    QObject context;
    fixtures::wait(playEpisode(&context, e));
    QCOMPARE(m_opened->size(), 1);
    QCOMPARE(m_opened->first().start.count(), startMs);
    QVERIFY(m_opened->first().url.endsWith(u"/api/listen/stream/e7?original=true"_s));
    QCOMPARE(player->item()->id, u"e7"_s);
    // The loaded episode again: it pauses or resumes, nothing opens.
    fixtures::wait(playEpisode(&context, e));
    QCOMPARE(m_opened->size(), 1);
    // The player outlives the row. If e7 stayed loaded, the next row's first call would only pause
    // or resume it and open nothing.
    fixtures::wait(player->close());
}

void TestListenViews::theBookAndPodcastPagesOpenByName()
{
    QObject context;
    // The task is tracked instead of waited for, because the page has to be inspected while it is
    // open; the task is expected to be done once the page is popped.
    auto book = fixtures::track(openBook(&context, u"b1"_s, u"Long"_s));
    // Read without waiting, so the page must already be on top when openBook() returns.
    QQuickItem *page = Navigator::instance()->top();
    QVERIFY(page);
    QCOMPARE(page->property("pageName").toString(), u"audiobook"_s);
    QCOMPARE(page->property("itemId").toString(), u"b1"_s);
    Navigator::instance()->pop();
    QVERIFY(fixtures::waitFor([&] { return book->done; }));
    auto podcast = fixtures::track(openPodcast(&context, u"p9"_s));
    page = Navigator::instance()->top();
    QCOMPARE(page->property("pageName").toString(), u"podcast"_s);
    QCOMPARE(page->property("itemId").toString(), u"p9"_s);
    Navigator::instance()->pop();
    QVERIFY(fixtures::waitFor([&] { return podcast->done; }));
}
