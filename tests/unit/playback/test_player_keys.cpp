// The player's seek bar and keys: growing steps of a held arrow, the
// bar's pointer rules and marks, where the previews stand, the chapter
// jump, and the page's keys on the real page with the real engine (null
// outputs) playing a generated clip from the fake server.
#include "test_program.h"
#include "core/nav/dialog_service.h"
#include "core/style/app_window.h"
#include "kit/focus/focus_navigator.h"
#include "l10n/l_texts.h"
#include "playback/panels/chapter_picker_model.h"
#include "playback/player_moments.h"
#include "playback/player_panels.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "media.h"
#include "null_engine.h"
#include "keyboard_keys.h"
#include "player_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using fixtures::Media;
using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;
using fixtures::playerStartTimeout;

namespace {


// Exercises seeking, key handling and focus in three layers: pure functions against tables of
// values, a PlayerScreenState without a window, and the QML page in a window that receives key
// events. Before each test a new bed supplies the server's replies and the shared timings are put
// back, since tests stretch or shorten them to hold a timer off or let it run out. Outcomes are
// read from the state, from the item with the focus, and from the playback starts the server has
// counted. Engine, server and focus work asynchronously, so many checks wait for a condition
// first.
QJsonObject infoJson()
{
    // The duration of 600 s is what the positions in the tests rest on: half of a bar 1000 wide is
    // 300 s, and a drag past its right end stops at 600.
    const QJsonObject file{{u"id"_s, u"f1"_s}, {u"duration"_s, 600}, {u"height"_s, 180}, {u"width"_s, 320},
                           {u"videoCodec"_s, u"h264"_s}};
    return {{u"title"_s, u"Film"_s}, {u"resumeSeconds"_s, 0}, {u"files"_s, QJsonArray{file}}};
}

// Builds the reply to a playback start. The offset is 0 whatever position was asked for, so a test
// that needs the stream to begin elsewhere overwrites offsetSeconds in the result.
QJsonObject streamJson(const QString &method)
{
    return {{u"method"_s, method}, {u"url"_s, u"/stream/clip.mp4"_s}, {u"sessionId"_s, u"s1"_s},
            {u"offsetSeconds"_s, 0}, {u"durationSeconds"_s, 600}, {u"fileId"_s, u"f1"_s}};
}

// An empty title leaves the key out altogether, so the chapter arrives without a name instead of
// with an empty one. The end is one second after the start and does not reach the next chapter.
QJsonObject chapterJson(double start, const QString &title = {})
{
    QJsonObject chapter{{u"start"_s, start}, {u"end"_s, start + 1}};
    if (!title.isEmpty())
        chapter.insert(u"title"_s, title);
    return chapter;
}

// The chapters share one title because the rules tested with them look at the starts alone.
QList<Chapter> chapters(const QList<double> &starts)
{
    QList<Chapter> list;
    for (const double start : starts)
        list << Chapter{start, u"c"_s};
    return list;
}

} // namespace

class TestPlayerKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Rules.
    void seekStep_data();
    void seekStep();
    void marks_data();
    void marks();
    void pointerPosition_data();
    void pointerPosition();
    void previewPlacement_data();
    void previewPlacement();
    void chapterJump_data();
    void chapterJump();
    void chapterNames();
    void pickerRows();

    // A playing state.
    void heldArrowGrowsAndRestarts();
    void durationZeroTakesKeysOnly();
    void dragSeeksOnceAtTheEnd();
    void escapeLeavesOnce();
    void pickerSeeksOrKeepsThePosition();

    // The page in a window.
    void pageKeysWhileShown();
    void pageKeysWhileHidden();
    void rowArrowsMoveOnAndKeepTheControls_data();
    void rowArrowsMoveOnAndKeepTheControls();
    void seekBarKeepsTheArrowsWhenTheControlsHideThemselves();
    void heldSeekKeyAsTheKeyboardSendsIt_data();
    void heldSeekKeyAsTheKeyboardSendsIt();
    void tenSecondButtonsSeekAtOnce_data();
    void tenSecondButtonsSeekAtOnce();
    void defaultFocusOnlyWhenNoElementHoldsIt_data();
    void defaultFocusOnlyWhenNoElementHoldsIt();
    void aPickedChapterIsSoughtTo();

private:
    // A state playing "m1" over a stream of `method`, paused.
    std::unique_ptr<PlayerScreenState> playingState(const QString &method = u"DirectPlay"_s);
    QQuickItem *showPage();
    // Belongs to the shown page, so it must not be used after cleanup has let go of that page.
    PlayerScreenState *pageState() const;
    // Shows the page and waits until it plays with the seek bar focused:
    // the seek bar, else null.
    QQuickItem *playingWithTheSeekBarFocused();
    QQuickItem *child(const char *name) const;
    // Counts the starts that have reached the server. Opening the player makes one already, so
    // tests keep the count from before an action and compare with that.
    int starts() const;
    // Where the last stream start asked to begin.
    double lastStartSeconds() const;

    // Filled by showInWindow together with the page it returns. Cleanup drops the page first, then
    // the window, then the bed.
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_page;
    std::unique_ptr<fixtures::PlayerTestBed> m_bed;
    QString m_clip;
    // The baseline for the static timings. A test that sets an hour would otherwise pass that hour
    // on to the tests after it.
    PlayerTimings m_timings;
};

void TestPlayerKeys::initTestCase()
{
    // The clip is generated once and handed to the bed of each test; an empty path means that it
    // could not be made.
    m_clip = Media::clip();
    QVERIFY(!m_clip.isEmpty());
    fixtures::usePlayerTestSetup(std::chrono::milliseconds(400));
    // Copied after the setup call, so init restores the timings as they stand here and not as the
    // program began with them.
    m_timings = PlayerScreenState::timings;
}

void TestPlayerKeys::init()
{
    PlayerScreenState::timings = m_timings;
    m_bed = std::make_unique<fixtures::PlayerTestBed>(m_clip);
    m_bed->setInfo(infoJson());
    // Chapters at 0, 100 and 200 s, with a title for the first alone. The picker tests count on
    // these starts: one answers the dialog with 200, the other picks the second row and expects
    // 100.
    m_bed->server().route("GET", "/api/files/f1/timeline",
                          Reply::json(QJsonObject{{u"chapters"_s, QJsonArray{chapterJson(0, u"Opening"_s),
                                                                             chapterJson(100), chapterJson(200)}}}));
}

void TestPlayerKeys::cleanup()
{
    // The page goes before its window, and both go before the bed, whose engine and server they
    // may still use while they are taken down.
    m_page.reset();
    m_window.reset();
    // Runs the deletions queued with deleteLater now, while the bed still exists, and not at some
    // point during the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The texts are a singleton that outlives the test, and two tests switch them to Dutch. Left
    // so, a later check for an English text such as "Chapters" would fail.
    LTexts::instance().setLocale(u"en"_s);
    m_bed.reset();
    fixtures::settle();
}

// --- rules ---------------------------------------------------------------------

void TestPlayerKeys::seekStep_data()
{
    QTest::addColumn<int>("repeats");
    QTest::addColumn<double>("step");
    // The rows stand on both sides of each change of step: repeat 6 still moves 10 s and 7 moves
    // 30, repeat 20 still moves 30 and 21 moves 60.
    QTest::newRow("press") << 0 << 10.0;
    QTest::newRow("repeat 6") << 6 << 10.0;
    QTest::newRow("repeat 7") << 7 << 30.0;
    QTest::newRow("repeat 20") << 20 << 30.0;
    QTest::newRow("repeat 21") << 21 << 60.0;
    QTest::newRow("repeat 90") << 90 << 60.0;
}

void TestPlayerKeys::seekStep()
{
    QFETCH(int, repeats);
    QFETCH(double, step);
    QCOMPARE(PlayerTransport::seekStep(repeats), step);
}

void TestPlayerKeys::marks_data()
{
    QTest::addColumn<QList<double>>("starts");
    QTest::addColumn<double>("duration");
    QTest::addColumn<QList<double>>("marks");
    QTest::newRow("one chapter") << QList<double>{0} << 600.0 << QList<double>{};
    // A mark is a chapter's start as a share of the duration: 150 of 600 gives 0.25 and 300 gives
    // 0.5. The chapter at 0 gets no mark, which is why three chapters give two marks and a lone
    // one gives none.
    QTest::newRow("three chapters") << QList<double>{0, 150, 300} << 600.0 << QList<double>{0.25, 0.5};
    QTest::newRow("no duration") << QList<double>{0, 150, 300} << 0.0 << QList<double>{};
}

void TestPlayerKeys::marks()
{
    QFETCH(QList<double>, starts);
    QFETCH(double, duration);
    QFETCH(QList<double>, marks);
    Timeline timeline;
    timeline.chapters = chapters(starts);
    QCOMPARE(PlayerTransport::marksOf(timeline, duration), marks);
    // A missing timeline has to give an empty list for each duration in the table, zero included.
    QCOMPARE(PlayerTransport::marksOf(std::nullopt, duration), QList<double>{});
}

void TestPlayerKeys::pointerPosition_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("position");
    // The bar is 1000 wide in these rows, so x 250 is a quarter of 600 s, or 150. Places outside
    // the bar are held to its ends: -40 gives 0 and 1400 gives 600. Without a duration the answer
    // is 0.
    QTest::newRow("middle") << 250.0 << 600.0 << 150.0;
    QTest::newRow("past the left end") << -40.0 << 600.0 << 0.0;
    QTest::newRow("past the right end") << 1400.0 << 600.0 << 600.0;
    QTest::newRow("no duration") << 250.0 << 0.0 << 0.0;
}

void TestPlayerKeys::pointerPosition()
{
    QFETCH(double, x);
    QFETCH(double, duration);
    QFETCH(double, position);
    QCOMPARE(PlayerTransport::positionAt(x, 1000, duration), position);
}

void TestPlayerKeys::previewPlacement_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("barX");
    QTest::addColumn<double>("scrubX");
    // The large preview runs from the left inset 96 to 104 before the
    // right edge.
    QTest::newRow("start") << 0.0 << 1000.0 << 0.0 << 96.0;
    // The small preview is centred on the progress and kept inside the bar: 0.5 * 1000 - 120 =
    // 380, and no further right than 1000 - 240 = 760. The large one follows 96 + progress *
    // (width - 440), here 96 + 0.5 * 560 = 376, so it slides evenly and needs no stop at the end.
    QTest::newRow("middle") << 0.5 << 1000.0 << 380.0 << 376.0;
    QTest::newRow("stops at the right edge") << 0.99 << 1000.0 << 760.0 << 650.4;
    QTest::newRow("end") << 1.0 << 1000.0 << 760.0 << 656.0;
    // A bar narrower than the preview leaves it no room to slide, so the small one stays at 0. The
    // large one keeps to its formula and goes negative: 96 + 0.8 * (200 - 440) = -96.
    QTest::newRow("bar under 240") << 0.8 << 200.0 << 0.0 << 96.0 - 0.8 * 240;
}

void TestPlayerKeys::previewPlacement()
{
    QFETCH(double, progress);
    QFETCH(double, width);
    QFETCH(double, barX);
    QFETCH(double, scrubX);
    QCOMPARE(PlayerTransport::barPreviewX(progress, width), barX);
    // An absolute tolerance, since progress values such as 0.99 and 0.8 have no exact binary form
    // and the products may differ in the last digits.
    QVERIFY(qAbs(PlayerTransport::scrubPreviewX(progress, width) - scrubX) < 1e-9);
}

void TestPlayerKeys::chapterJump_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("target"); // -1: nowhere
    // Chapters at 12, 100 and 200.
    QTest::newRow("next before the first") << 5.0 << 1 << 100.0;
    // A position before the first start counts as inside the first chapter. That is why next from
    // 5 in the row above gives 100 and not 12, and why previous from 5 leads nowhere.
    QTest::newRow("next in the second") << 150.0 << 1 << 200.0;
    QTest::newRow("next in the last") << 250.0 << 1 << -1.0;
    QTest::newRow("previous 2 s into the third") << 202.0 << -1 << 100.0;
    QTest::newRow("previous 3 s into the third") << 203.0 << -1 << 100.0;
    // Previous depends on how far the chapter has run: 2 or 3 s in, it goes to the chapter before,
    // while 10 s in, it goes back to the start of the current one, 200.
    QTest::newRow("previous 10 s into the third") << 210.0 << -1 << 200.0;
    QTest::newRow("previous early in the first") << 14.0 << -1 << -1.0;
    QTest::newRow("previous before the first") << 5.0 << -1 << -1.0;
}

void TestPlayerKeys::chapterJump()
{
    QFETCH(double, position);
    QFETCH(int, direction);
    QFETCH(double, target);
    // The answer is an optional, and no value means there is nowhere to jump. The table writes
    // that as -1, which cannot be mistaken for a chapter's start.
    const std::optional<double> found = PlayerMoments::chapterTarget(chapters({12, 100, 200}), position, direction);
    QCOMPARE(found.value_or(-1), target);
    // Without chapters there is no target, whichever direction is asked for.
    QVERIFY(!PlayerMoments::chapterTarget({}, position, direction));
}

void TestPlayerKeys::chapterNames()
{
    Timeline timeline;
    timeline.chapters = {Chapter{12, u"Opening"_s}, Chapter{100, u"Middle"_s}, Chapter{200, std::nullopt}};
    // Before the first start there is no label, unlike the picker, which marks the first chapter
    // at such a position.
    QCOMPARE(PlayerMoments::chapterLabelAt(timeline, 5), QString());
    QCOMPARE(PlayerMoments::chapterLabelAt(timeline, 12), u"Opening"_s);
    QCOMPARE(PlayerMoments::chapterLabelAt(timeline, 150), u"Middle"_s);
    // A chapter without a title is named by its place in the list, counted from one: the third
    // entry becomes "Chapter 3".
    QCOMPARE(PlayerMoments::chapterLabelAt(timeline, 250), u"Chapter 3"_s);
    LTexts::instance().setLocale(u"nl"_s);
    // The timeline is the same as before, so the name cannot be stored in it; it is made from the
    // current locale when asked for.
    QCOMPARE(PlayerMoments::chapterLabelAt(timeline, 250), u"Hoofdstuk 3"_s);
}

void TestPlayerKeys::pickerRows()
{
    const QList<Chapter> list{Chapter{12, u"Opening"_s}, Chapter{95, std::nullopt}, Chapter{3725, std::nullopt}};
    // Before the first chapter's start the first is marked; exactly at a
    // start, that chapter.
    QCOMPARE(ChapterPickerModel(list, 5, nullptr).current(), 0);
    QCOMPARE(ChapterPickerModel(list, 95, nullptr).current(), 1);
    QCOMPARE(ChapterPickerModel(list, 94.9, nullptr).current(), 0);
    const QVariantList rows = ChapterPickerModel(list, 0, nullptr).rows();
    QCOMPARE(rows.size(), 3);
    // Times under an hour are minutes and seconds, 95 = 1 * 60 + 35. From an hour on, the minutes
    // take two digits: 3725 = 3600 + 2 * 60 + 5 gives 1:02:05.
    QCOMPARE(rows[1].toMap()[u"time"_s].toString(), u"1:35"_s);
    QCOMPARE(rows[2].toMap()[u"time"_s].toString(), u"1:02:05"_s);
    QCOMPARE(rows[2].toMap()[u"title"_s].toString(), u"Chapter 3"_s);
    // The thumbnail's time is one second after the chapter's start, 3725 + 1.
    QCOMPARE(rows[2].toMap()[u"thumbnail"_s].toDouble(), 3726.0);
    LTexts::instance().setLocale(u"nl"_s);
    QCOMPARE(ChapterPickerModel(list, 0, nullptr).rows()[2].toMap()[u"title"_s].toString(), u"Hoofdstuk 3"_s);
}

// --- a playing state -------------------------------------------------------------

std::unique_ptr<PlayerScreenState> TestPlayerKeys::playingState(const QString &method)
{
    // The reply is set before the state opens, because opening it already asks for a stream. The
    // method is captured by value since the handler outlives this call.
    m_bed->start() = [method](const RecordedRequest &) { return Reply::json(streamJson(method)); };
    auto state = fixtures::PlayerTestBed::open(u"m1"_s, false);
    if (!QTest::qWaitFor([&] { return state->hasStream() && state->transport()->playing(); }, playerStartTimeout))
        return nullptr;
    // Pausing keeps the clip from moving the position between two reads, so callers can compare
    // differences to a fraction of a second. On a timeout they get null and have to check for it
    // before using the state.
    state->transport()->setPlaying(false);
    if (!QTest::qWaitFor([&] { return !state->transport()->playing(); }, playerStartTimeout))
        return nullptr;
    return state;
}

int TestPlayerKeys::starts() const
{
    return m_bed->server().count(u"POST"_s, u"/api/playback/start"_s);
}

double TestPlayerKeys::lastStartSeconds() const
{
    const QList<RecordedRequest> posts = m_bed->requests(u"POST"_s, u"/api/playback/start"_s);
    // With no start recorded the answer is -1, which none of the expected positions equals, so a
    // missing request cannot pass for a start at 0.
    return posts.isEmpty() ? -1 : posts.last().json()[u"startSeconds"_s].toDouble();
}

void TestPlayerKeys::heldArrowGrowsAndRestarts()
{
    // No seek while the keys are held.
    PlayerScreenState::timings.nudgeSettle = std::chrono::hours(1);
    auto state = playingState();
    QVERIFY(state);
    const double from = state->currentPosition();
    QList<double> steps;
    // Sends one key and notes how far it moved the position. A failed check in here leaves just
    // the lambda, so its step is then missing from the list and the count of 22 below fails too.
    auto press = [&](int key, bool repeat) {
        const double before = state->currentPosition();
        QVERIFY(state->transport()->onSeekKey(key, repeat));
        steps << state->currentPosition() - before;
    };
    press(Qt::Key_Right, false);
    for (int repeat = 1; repeat <= 21; ++repeat)
        press(Qt::Key_Right, true);
    QList<double> expected;
    // Step i belongs to repeat i, with the first press as 0, so the press and 21 repeats make 22
    // entries.
    for (int i = 0; i <= 21; ++i)
        expected << PlayerTransport::seekStep(i);
    QCOMPARE(steps.size(), 22);
    for (int i = 0; i < steps.size(); ++i)
        QVERIFY2(qAbs(steps[i] - expected[i]) < 1e-6, qPrintable(u"key %1 moved %2"_s.arg(i).arg(steps[i])));
    // The press and repeats 1 to 6 move 10 s each, repeats 7 to 20 move 30 and repeat 21 moves 60:
    // 70 + 420 + 60 = 550 s. That stays inside the 600 s of the film as long as the pause came
    // early, so the end does not cut a step short.
    QVERIFY(qAbs(state->currentPosition() - from - (7 * 10 + 14 * 30 + 60)) < 1e-6);
    QCOMPARE(state->transport()->seekRepeats(), 21);

    // A release starts again at 10 s, backwards too.
    state->transport()->seekKeyReleased();
    steps.clear();
    press(Qt::Key_Left, false);
    press(Qt::Key_Left, true);
    // With the count back at zero, the press and its first repeat move 10 s each. Had it gone on
    // from 21, they would move 60.
    QCOMPARE(steps, (QList<double>{-10, -10}));
    // The keys bring the controls back.
    state->hideControls();
    press(Qt::Key_Right, false);
    QVERIFY(state->controlsShown());
    // Other keys are the page's.
    QVERIFY(!state->transport()->onSeekKey(Qt::Key_Up, false));
    QVERIFY(!state->transport()->onSeekKey(Qt::Key_M, false));
}

void TestPlayerKeys::durationZeroTakesKeysOnly()
{
    // The reply is held back for a minute, far longer than the test takes, so the state has
    // neither a duration nor a stream throughout.
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson()).delay(60000));
    // Made by hand, because playingState waits for a stream that does not come here.
    PlayerScreenState state;
    state.setItemId(u"m1"_s);
    state.initialise();
    QCOMPARE(state.duration(), 0.0);
    // The keys still nudge (which, without a stream, moves nothing).
    QVERIFY(state.transport()->onSeekKey(Qt::Key_Right, false));
    QVERIFY(!state.pendingPosition());
    // Taps and drags do nothing.
    state.transport()->seekDragStart(300, 1000);
    QVERIFY(!state.transport()->dragging());
    QVERIFY(!state.pendingPosition());
    // An end for a drag that was refused must not seek either.
    state.transport()->seekDragEnd();
    state.transport()->seekTap(300, 1000);
    QVERIFY(!state.pendingPosition());
    QCOMPARE(starts(), 0);
}

void TestPlayerKeys::dragSeeksOnceAtTheEnd()
{
    // On a Transcode stream a seek shows up as another request to the start route, so the seeks of
    // a drag can be counted at the server.
    auto state = playingState(u"Transcode"_s);
    QVERIFY(state);
    const int before = starts();
    state->transport()->seekDragStart(100, 1000);
    QVERIFY(state->transport()->dragging());
    QVERIFY(state->transport()->seekEmphasised());
    // The pointer may leave the bar during a drag, and the position is held to its ends: -300
    // gives 0, 5000 gives 600, and 500 of 1000 gives 300.
    state->transport()->seekDragUpdate(-300, 1000);
    QCOMPARE(*state->pendingPosition(), 0.0);
    state->transport()->seekDragUpdate(5000, 1000);
    QCOMPARE(*state->pendingPosition(), 600.0);
    state->transport()->seekDragUpdate(500, 1000);
    QCOMPARE(state->shownPosition(), 300.0);
    // A seek the drag started would have begun by the time a burst of nudges
    // settles, and reached the server once the page stops starting.
    QVERIFY(fixtures::outlast(PlayerScreenState::timings.nudgeSettle));
    QVERIFY(QTest::qWaitFor([&] { return !state->starting(); }, playerStartTimeout));
    QCOMPARE(starts(), before);
    state->transport()->seekDragEnd();
    QVERIFY(!state->transport()->dragging());
    // Both halves are needed: the count shows that the request arrived, and the stream with
    // starting over shows that the player has taken the reply.
    QVERIFY(QTest::qWaitFor([&] { return starts() == before + 1 && state->hasStream() && !state->starting(); },
                            playerStartTimeout));
    // The place where the drag was let go is the one asked for; the two ends it passed on the way
    // left no request.
    QCOMPARE(lastStartSeconds(), 300.0);
    QVERIFY(state->controlsShown());
}

void TestPlayerKeys::escapeLeavesOnce()
{
    auto state = playingState();
    QVERIFY(state);
    // A held Escape's repeats are nobody's: only its press leaves.
    QVERIFY(!state->onKey(Qt::Key_Escape, Qt::NoModifier, true, true));
    state->hideControls();
    // The repeat is refused with the controls hidden just as with them shown, so holding the key
    // down cannot close the player in either case.
    QVERIFY(!state->onKey(Qt::Key_Escape, Qt::NoModifier, true, true));
    QVERIFY(state->shown());
    QVERIFY(state->onKey(Qt::Key_Escape, Qt::NoModifier, false, true));
    QVERIFY(!state->shown());
}

void TestPlayerKeys::pickerSeeksOrKeepsThePosition()
{
    // Stands in for the dialogs and answers from a script, so each answer has to be queued before
    // the picker is opened.
    fixtures::ScriptedDialogs dialogs;
    auto state = playingState(u"Transcode"_s);
    QVERIFY(state);
    // The chapters come from the timeline route, a request of their own, so a playing stream does
    // not yet mean that they are there.
    QVERIFY(QTest::qWaitFor([&] { return state->moments()->hasChapters(); }, playerStartTimeout));
    const int before = starts();

    // Closed without a choice: the position stays, the controls show.
    dialogs.answerNext(QVariant());
    // Hidden on purpose, so that finding the controls shown afterwards proves that the picker
    // brought them back.
    state->hideControls();
    fixtures::wait(state->moments()->chapterPicker());
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests().first().kind, u"chapterPicker"_s);
    QCOMPARE(dialogs.requests().first().args[u"title"_s].toString(), u"Chapters"_s);
    QCOMPARE(starts(), before);
    QVERIFY(state->controlsShown());

    // A chapter on a negotiated stream: a stream start at its start.
    dialogs.answerNext(200.0);
    fixtures::wait(state->moments()->chapterPicker());
    // Compared without a further wait, so this relies on the picker's task ending no sooner than
    // the start has reached the server.
    QCOMPARE(starts(), before + 1);
    QCOMPARE(lastStartSeconds(), 200.0);
}

// --- the page in a window -----------------------------------------------------------

QQuickItem *TestPlayerKeys::showPage()
{
    m_page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/PlayerScreen.qml"_s), {{u"itemId"_s, u"m1"_s}}, m_window);
    if (!m_page)
        return nullptr;
    // The window's arrow and OK keys, as the root view has them.
    FocusNavigator::instance().install(m_window.get());
    // Items get the active focus in an active window alone, and the focus checks of the tests
    // would wait in vain without this.
    m_window->requestActivate();
    return m_page.get();
}

QQuickItem *TestPlayerKeys::playingWithTheSeekBarFocused()
{
    if (!showPage())
        return nullptr;
    PlayerScreenState *state = pageState();
    if (!QTest::qWaitFor([&] { return state->hasStream() && state->transport()->playing(); }, playerStartTimeout))
        return nullptr;
    QQuickItem *seekBar = child("playerSeekBar");
    // The seek bar takes the focus on its own once the page is up, so this waits for it and does
    // not force it. Forcing it would hide a page that starts with the focus elsewhere.
    if (!seekBar || !QTest::qWaitFor([&] { return seekBar->hasActiveFocus(); }, 20000))
        return nullptr;
    return seekBar;
}

PlayerScreenState *TestPlayerKeys::pageState() const
{
    // Looked up anew on each call, so comparing the result with an earlier one shows whether the
    // page still has the same state.
    return fixtures::screenStateOf(m_page.get());
}

QQuickItem *TestPlayerKeys::child(const char *name) const
{
    // Null when the page holds no item of that name. The names have to match those in the QML, so
    // renaming an item there means renaming it here.
    return fixtures::findItem(m_page.get(), QString::fromLatin1(name));
}

void TestPlayerKeys::pageKeysWhileShown()
{
    // The controls stay up while the keys are pressed.
    PlayerScreenState::timings.hideControls = std::chrono::hours(1);
    QVERIFY(showPage());
    PlayerScreenState *state = pageState();
    QVERIFY(QTest::qWaitFor([&] { return state->hasStream() && state->transport()->playing(); }, playerStartTimeout));
    QQuickItem *seekBar = child("playerSeekBar");
    QVERIFY(seekBar);
    QVERIFY(QTest::qWaitFor([&] { return seekBar->hasActiveFocus(); }, 20000));

    // Down goes to the play button, Right along the control row.
    QTest::keyClick(m_window.get(), Qt::Key_Down);
    QVERIFY(QTest::qWaitFor([&] { return child("playerPlayPause")->hasActiveFocus(); }, 20000));
    // Mute is the third stop to the right of the play button. A control added between them changes
    // this count.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_window.get(), Qt::Key_Right);
    QQuickItem *mute = child("playerMute");
    QVERIFY(QTest::qWaitFor([&] { return mute->hasActiveFocus(); }, 20000));

    // Space plays and pauses even here; Enter presses the focused button;
    // M is only the page's while the controls are hidden.
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QVERIFY(QTest::qWaitFor([&] { return !state->transport()->playing(); }, playerStartTimeout));
    // Mute has the focus, so a Space that pressed the focused button would have muted the sound.
    // That it did not shows that the page took the key first.
    QVERIFY(!state->transport()->muted());
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QVERIFY(state->transport()->muted());
    QTest::keyClick(m_window.get(), Qt::Key_M);
    // A second toggle would have switched the sound on again, so still being muted shows that M
    // was not taken.
    QVERIFY(state->transport()->muted());
    QVERIFY(mute->hasActiveFocus());

    // Shift+I opens and closes the statistics.
    QTest::keyClick(m_window.get(), Qt::Key_I, Qt::ShiftModifier);
    QVERIFY(state->panels()->statsShown());
    // Without Shift the key must do nothing, so the statistics opened just before have to stay.
    QTest::keyClick(m_window.get(), Qt::Key_I);
    QVERIFY(state->panels()->statsShown());
    QTest::keyClick(m_window.get(), Qt::Key_I, Qt::ShiftModifier);
    QVERIFY(!state->panels()->statsShown());

    // Back hides the controls and gives the page the focus; again it is
    // not the page's (the application's back leaves).
    QTest::keyClick(m_window.get(), Qt::Key_Back);
    QVERIFY(!state->controlsShown());
    QQuickItem *keys = child("playerKeys");
    QVERIFY(QTest::qWaitFor([&] { return keys->hasActiveFocus(); }, 20000));
    // Asked of the state directly, since the return value is what tells that the key was declined;
    // a key sent to the window would not show it.
    QVERIFY(!state->onKey(Qt::Key_Back, Qt::NoModifier, false, true));
    QVERIFY(state->shown());
}

void TestPlayerKeys::pageKeysWhileHidden()
{
    // Long enough for the three key clicks to fall into one burst, and short enough to let the
    // test wait for the burst to settle.
    PlayerScreenState::timings.nudgeSettle = std::chrono::milliseconds(150);
    // The server cuts the stream at the asked position.
    m_bed->server().route("POST", "/api/playback/start", [](const RecordedRequest &request) {
        QJsonObject stream = streamJson(u"Transcode"_s);
        // Echoes the asked position as the stream's offset, so that after a seek to 100 the
        // position really runs on from about 100.
        stream[u"offsetSeconds"_s] = request.json()[u"startSeconds"_s].toDouble();
        return Reply::json(stream);
    });
    QVERIFY(showPage());
    PlayerScreenState *state = pageState();
    QVERIFY(QTest::qWaitFor([&] { return state->hasStream() && state->transport()->playing(); }, playerStartTimeout));
    state->hideControls();
    QQuickItem *keys = child("playerKeys");
    QVERIFY(QTest::qWaitFor([&] { return keys->hasActiveFocus(); }, 20000));
    const int before = starts();

    // Three Lefts: one start, after the settle time, 30 s back from 100.
    state->transport()->seek(100);
    QVERIFY(QTest::qWaitFor([&] { return starts() == before + 1 && !state->starting(); }, playerStartTimeout));
    // Hidden again before the burst, because the seek may have brought the controls back and the
    // keys are meant to reach the page itself.
    state->hideControls();
    const double from = state->currentPosition();
    QTest::keyClick(m_window.get(), Qt::Key_Left);
    QTest::keyClick(m_window.get(), Qt::Key_Left);
    QTest::keyClick(m_window.get(), Qt::Key_Left);
    QVERIFY(state->pendingPosition());
    // Each click is a press with its release, so the step does not grow and three of them make 3 *
    // 10 = 30 s. The clip plays on after the first read, hence the tolerance of half a second.
    QVERIFY(qAbs(*state->pendingPosition() - (from - 30)) < 0.5);
    QVERIFY(!state->controlsShown());
    // Still the one start of the seek to 100: the burst is pending and nothing has been sent for
    // it yet.
    QCOMPARE(starts(), before + 1);
    QVERIFY(QTest::qWaitFor([&] { return starts() == before + 2; }, playerStartTimeout));
    // Any further start of the burst begins before its settle time has
    // passed again, and has reached the server once the stream plays.
    QVERIFY(fixtures::outlast(PlayerScreenState::timings.nudgeSettle));
    QVERIFY(QTest::qWaitFor([&] { return state->hasStream() && !state->starting() && state->transport()->playing(); },
                            playerStartTimeout));
    QCOMPARE(starts(), before + 2);

    // M mutes; Return plays and pauses.
    state->hideControls();
    QTest::keyClick(m_window.get(), Qt::Key_M);
    QVERIFY(state->transport()->muted());
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return !state->transport()->playing(); }, playerStartTimeout));
    // Return brings the controls back, so the next step has to hide them again before it can test
    // Up.
    QVERIFY(state->controlsShown());

    // Up brings the controls back without seeking, focusing the seek bar.
    state->hideControls();
    // Counted anew, so that a start caused by Up would be noticed after the settle time below.
    const int now = starts();
    QTest::keyClick(m_window.get(), Qt::Key_Up);
    QVERIFY(state->controlsShown());
    QVERIFY(!state->pendingPosition());
    QVERIFY(QTest::qWaitFor([&] { return child("playerSeekBar")->hasActiveFocus(); }, 20000));
    QVERIFY(fixtures::outlast(PlayerScreenState::timings.nudgeSettle));
    QVERIFY(QTest::qWaitFor([&] { return !state->starting(); }, playerStartTimeout));
    QCOMPARE(starts(), now);
}

void TestPlayerKeys::rowArrowsMoveOnAndKeepTheControls_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<double>("volume");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("mute, Right") << u"playerMute"_s << 100.0 << int(Qt::Key_Right) << u"playerVolume"_s;
    // The slider at its end has no use for the arrow past it.
    QTest::newRow("volume at 100, Right") << u"playerVolume"_s << 100.0 << int(Qt::Key_Right) << u"playerTracks"_s;
    QTest::newRow("volume at 0, Left") << u"playerVolume"_s << 0.0 << int(Qt::Key_Left) << u"playerMute"_s;
    // At 50 the slider has room both ways, so finding the volume unchanged afterwards shows that
    // the arrow moved the focus and did not turn the sound up or down.
    QTest::newRow("volume, Up") << u"playerVolume"_s << 50.0 << int(Qt::Key_Up) << u"playerSeekBar"_s;
    QTest::newRow("tracks, Left") << u"playerTracks"_s << 50.0 << int(Qt::Key_Left) << u"playerVolume"_s;
}

void TestPlayerKeys::rowArrowsMoveOnAndKeepTheControls()
{
    QFETCH(QString, from);
    QFETCH(double, volume);
    QFETCH(int, key);
    QFETCH(QString, to);
    PlayerScreenState::timings.hideControls = std::chrono::hours(1);
    QVERIFY(showPage());
    PlayerScreenState *state = pageState();
    QVERIFY(QTest::qWaitFor([&] { return state->hasStream() && state->transport()->playing(); }, playerStartTimeout));
    // Set before the focus is placed, because whether the slider takes the arrow or passes it on
    // depends on its value at that moment.
    state->transport()->setVolume(volume);
    QQuickItem *start = child(qPrintable(from));
    start->forceActiveFocus();
    QVERIFY(QTest::qWaitFor([&] { return start->hasActiveFocus() && state->controlsShown(); }, 20000));

    // The arrow moves the focus and starts the controls' time anew: with
    // a short time from now on, they hide after it.
    // The short time may pass while the key is handled on a busy machine,
    // so the first element the focus went to is what counts.
    PlayerScreenState::timings.hideControls = std::chrono::milliseconds(50);
    // A guarded pointer, which turns null if the item is destroyed before the check. A moment
    // without a focused item leaves it null as well, so the next item to get the focus is the one
    // recorded.
    QPointer<QQuickItem> firstFocus;
    const auto connection = connect(m_window.get(), &QQuickWindow::activeFocusItemChanged, this, [&] {
        if (!firstFocus)
            firstFocus = m_window->activeFocusItem();
    });
    QTest::keyClick(m_window.get(), Qt::Key(key));
    // Cut off right after the key, so later focus changes, such as those when the controls hide,
    // are not recorded.
    disconnect(connection);
    QVERIFY2(firstFocus == child(qPrintable(to)),
             qPrintable(u"the focus went to "_s + (firstFocus ? firstFocus->objectName() : u"nothing"_s)));
    QCOMPARE(state->transport()->volume(), volume);
    // The time set at the start was an hour, so hiding within this wait proves that the arrow
    // started the time anew with the short value.
    QVERIFY(QTest::qWaitFor([&] { return !state->controlsShown(); }, playerStartTimeout));
}

void TestPlayerKeys::seekBarKeepsTheArrowsWhenTheControlsHideThemselves()
{
    // With the settle time this long, the nudges stay pending and can be read at leisure, and no
    // new stream start moves the position meanwhile.
    PlayerScreenState::timings.nudgeSettle = std::chrono::hours(1);
    QQuickItem *seekBar = playingWithTheSeekBarFocused();
    QVERIFY(seekBar);
    PlayerScreenState *state = pageState();
    // The controls hide on their own while the seek bar has the focus.
    QVERIFY(QTest::qWaitFor([&] { return !state->controlsShown(); }, playerStartTimeout));
    const double from = state->currentPosition();

    // Right goes to the seek bar: the controls come back with it focused.
    QTest::keyClick(m_window.get(), Qt::Key_Right);
    QVERIFY(state->controlsShown());
    QVERIFY(state->pendingPosition());
    // The film is still playing, so the position may have moved on a little between the read and
    // the key; hence a tolerance of one second.
    QVERIFY(qAbs(*state->pendingPosition() - (from + 10)) < 1);
    QVERIFY(QTest::qWaitFor([&] { return seekBar->hasActiveFocus(); }, 20000));

    // Hidden by the user, the page nudges and the controls stay away.
    state->hideControls();
    const double pending = *state->pendingPosition();
    QTest::keyClick(m_window.get(), Qt::Key_Left);
    QVERIFY(!state->controlsShown());
    // The Left counts from the position still pending and not from the one playing, so it takes
    // back the 10 s of the Right before it.
    QVERIFY(qAbs(*state->pendingPosition() - (pending - 10)) < 0.5);
}

void TestPlayerKeys::heldSeekKeyAsTheKeyboardSendsIt_data()
{
    QTest::addColumn<QStringList>("repeats");
    // Eight repeats reach past the first change of step. Counted as held they move 10 + 6 * 10 + 2
    // * 30 = 130 s; taken for nine separate presses they would move 90.
    QTest::newRow("marked") << QStringList(8, u"marked"_s);
    QTest::newRow("unmarked") << QStringList(8, u"unmarked"_s);
    QTest::newRow("mixed") << QStringList{u"unmarked"_s, u"marked"_s, u"overtaken"_s, u"unmarked"_s,
                                          u"marked"_s, u"overtaken"_s, u"marked"_s, u"unmarked"_s};
}

void TestPlayerKeys::heldSeekKeyAsTheKeyboardSendsIt()
{
    // Right held on the seek bar, its repeats marked or not as X11 sends
    // them: the steps grow as they do while the key is held, and the
    // release starts them again.
    QFETCH(QStringList, repeats);
    PlayerScreenState::timings.nudgeSettle = std::chrono::hours(1);
    // Set before the page opens, since the hiding time may already run while the stream starts,
    // and the seek bar has to stay shown with the focus.
    PlayerScreenState::timings.hideControls = std::chrono::hours(1);
    QQuickItem *seekBar = playingWithTheSeekBarFocused();
    QVERIFY(seekBar);
    PlayerScreenState *state = pageState();
    const double from = state->currentPosition();

    keyboard_keys::press(m_window.get(), Qt::Key_Right);
    double moved = PlayerTransport::seekStep(0);
    for (int i = 0; i < repeats.size(); ++i) {
        keyboard_keys::repeat(m_window.get(), Qt::Key_Right, keyboard_keys::shapeNamed(repeats[i]));
        // The press was step 0, so repeat i of the list, counted from zero, is step i + 1. The sum
        // thus grows exactly as the player's own count should.
        moved += PlayerTransport::seekStep(i + 1);
    }
    // Equal to the number of repeats when each one was recognised, whatever its shape; one taken
    // for a release and a new press would have set the count back.
    QCOMPARE(state->transport()->seekRepeats(), int(repeats.size()));
    QVERIFY(state->pendingPosition());
    QVERIFY2(qAbs(*state->pendingPosition() - (from + moved)) < 0.5,
             qPrintable(u"moved %1, not %2"_s.arg(*state->pendingPosition() - from).arg(moved)));
    QVERIFY(keyboard_keys::release(m_window.get(), Qt::Key_Right));
    QCOMPARE(state->transport()->seekRepeats(), 0);
    QVERIFY(seekBar->hasActiveFocus());
}

void TestPlayerKeys::tenSecondButtonsSeekAtOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("target");
    // The negotiated stream starts at the resume point, 120.
    QTest::newRow("back 10 s") << u"playerBack10"_s << 110.0;
    QTest::newRow("forward 10 s") << u"playerForward10"_s << 130.0;
}

void TestPlayerKeys::tenSecondButtonsSeekAtOnce()
{
    QFETCH(QString, button);
    QFETCH(double, target);
    // A nudge would wait for ever.
    PlayerScreenState::timings.nudgeSettle = std::chrono::hours(1);
    PlayerScreenState::timings.hideControls = std::chrono::hours(1);
    QJsonObject info = infoJson();
    // The film resumes at 120 so that both directions have room. From 0 the step back would be
    // held at the start and prove nothing.
    info[u"resumeSeconds"_s] = 120;
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(info));
    QJsonObject stream = streamJson(u"Transcode"_s);
    // This reply is fixed, so the stream after the seek claims to begin at 120 too. That does no
    // harm, because the test looks at the position asked for and not at the one reached.
    stream[u"offsetSeconds"_s] = 120;
    m_bed->server().route("POST", "/api/playback/start", Reply::json(stream));
    QVERIFY(showPage());
    PlayerScreenState *state = pageState();
    QVERIFY(QTest::qWaitFor([&] { return state->hasStream() && !state->starting(); }, playerStartTimeout));
    state->transport()->setPlaying(false);
    QVERIFY(QTest::qWaitFor([&] { return !state->transport()->playing(); }, playerStartTimeout));
    const int before = starts();
    // Emits the button's signal by name, which runs its handler without needing the pointer or the
    // focus. The call returns false, and the test fails, when the item has no such signal.
    QVERIFY(QMetaObject::invokeMethod(child(qPrintable(button)), "clicked"));
    // A pending position is allowed if its start is already under way. A nudge would leave one
    // pending with nothing starting, for the whole settle time.
    QVERIFY(!state->pendingPosition() || state->starting());
    QVERIFY(QTest::qWaitFor([&] { return starts() == before + 1; }, 20000));
    // The clip may have played for a moment before the pause, so the target is met to within a
    // second.
    QVERIFY(qAbs(lastStartSeconds() - target) < 1);
}

void TestPlayerKeys::defaultFocusOnlyWhenNoElementHoldsIt_data()
{
    QTest::addColumn<QString>("shown");    // what comes: "upNext" or "error"
    QTest::addColumn<QString>("focusAt");  // where the focus stands: "seek" or "page"
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("up-next, the seek bar focused") << u"upNext"_s << u"seek"_s << u"playerSeekBar"_s;
    // Up-next takes the focus when just the page holds it, and leaves it where it is when the seek
    // bar does.
    QTest::newRow("up-next, nothing focused") << u"upNext"_s << u"page"_s << u"upNextPlay"_s;
    // Under the error pane the controls are inert.
    QTest::newRow("error pane, the seek bar focused") << u"error"_s << u"seek"_s << u"playerRetry"_s;
    QTest::newRow("error pane, nothing focused") << u"error"_s << u"page"_s << u"playerRetry"_s;
}

void TestPlayerKeys::defaultFocusOnlyWhenNoElementHoldsIt()
{
    QFETCH(QString, shown);
    QFETCH(QString, focusAt);
    QFETCH(QString, focusAfter);
    PlayerScreenState::timings.hideControls = std::chrono::hours(1);
    QQuickItem *seekBar = playingWithTheSeekBarFocused();
    QVERIFY(seekBar);
    PlayerScreenState *state = pageState();
    // Paused: the controls stay.
    state->transport()->setPlaying(false);
    QVERIFY(QTest::qWaitFor([&] { return !state->transport()->playing(); }, playerStartTimeout));
    if (focusAt == u"page"_s) {
        state->hideControls();
        // hasActiveFocus is also true for a focus scope when an item inside it has the focus, so
        // the window is asked as well that the focus is on playerKeys itself.
        QVERIFY(QTest::qWaitFor([&] { return child("playerKeys")->hasActiveFocus() && m_window->activeFocusItem()
                                                 == child("playerKeys"); }, 20000));
    }

    if (shown == u"upNext"_s) {
        MediaCard next = MediaCard::make(u"e2"_s, u"Episode"_s, u"Two"_s);
        // Handed to the state directly, so up-next appears without the film having to reach its
        // end.
        state->moments()->setNext(next, std::nullopt);
    } else {
        // Replaced at this point and no sooner, because the page first had to play. The retry then
        // asks for a new stream and gets the 500, which brings up the error pane.
        m_bed->server().route("POST", "/api/playback/start", Reply::json(QJsonObject{{u"error"_s, u"boom"_s}}, 500));
        state->retry();
    }
    QQuickItem *expected = child(qPrintable(focusAfter));
    QVERIFY(expected);
    QVERIFY(QTest::qWaitFor([&] { return expected->hasActiveFocus(); }, playerStartTimeout));
    // The focus stays once the controls' fade has ended (fading out under
    // the error pane, they let go of the seek bar) and the queued work ran.
    QQuickItem *controls = child("playerControls");
    // During the fade the opacity lies between the two values, so an exact 1 or 0 marks its end,
    // whichever way the controls are going.
    QVERIFY(QTest::qWaitFor([&] { return controls->opacity() == (controls->property("shown").toBool() ? 1.0 : 0.0); },
                            20000));
    QVERIFY(fixtures::drain());
    // Checked a second time because the wait above is content with a focus that was there for a
    // moment.
    QVERIFY(expected->hasActiveFocus());

    if (shown == u"upNext"_s && focusAt == u"seek"_s) {
        // OK resumes the paused item: it does not play the next one.
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return state->transport()->playing(); }, playerStartTimeout));
        // The same state and the same item: neither was the page replaced nor did the player move
        // on to e2.
        QCOMPARE(pageState(), state);
        QCOMPARE(state->itemId(), u"m1"_s);
    }
}

void TestPlayerKeys::aPickedChapterIsSoughtTo()
{
    m_bed->server().route("POST", "/api/playback/start", Reply::json(streamJson(u"Transcode"_s)));
    PlayerScreenState::timings.hideControls = std::chrono::hours(1);
    QVERIFY(showPage());
    // Here the picker is really drawn and worked with keys, in place of the scripted answers, and
    // this host is what shows it. It is made with the page's engine.
    QQmlComponent hostComponent(&m_bed->engine(), QUrl(u"qrc:/Orvelo/DialogHost.qml"_s));
    std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem *>(hostComponent.create()));
    QVERIFY2(host, qPrintable(hostComponent.errorString()));
    // The parent item just places the host in the window's scene; the unique_ptr goes on owning
    // it.
    host->setParentItem(m_window->contentItem());
    PlayerScreenState *state = pageState();
    QVERIFY(QTest::qWaitFor([&] { return state->hasStream() && state->moments()->hasChapters(); }, playerStartTimeout));
    // Read after the stream is there, so the start made by opening the page is already in the
    // count.
    const int before = starts();

    // The sheet opens on the chapter that plays (the first); Down and OK
    // pick the second, at 100 s, and the player goes there.
    QMetaObject::invokeMethod(child("playerChapters"), "clicked");
    // The sheet is drawn by the host beside the page and not inside it, so its rows are searched
    // from the window's content item and not with child.
    QQuickItem *root = m_window->contentItem();
    QQuickItem *first = nullptr;
    // The row does not exist until the sheet is built. The search is repeated on each try, and the
    // focus is asked for once a row was found.
    QVERIFY(QTest::qWaitFor([&] { return (first = fixtures::findItem(root, u"chapterRow-0"_s)) && first->hasActiveFocus(); },
                            20000));
    QTest::keyClick(m_window.get(), Qt::Key_Down);
    QVERIFY(QTest::qWaitFor([&] { return fixtures::findItem(root, u"chapterRow-1"_s)->hasActiveFocus(); }, 20000));
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return starts() == before + 1; }, playerStartTimeout));
    QCOMPARE(lastStartSeconds(), 100.0);
    // The rows vanish with the sheet, so not finding the first one any more shows that the choice
    // closed it.
    QVERIFY(QTest::qWaitFor([&] { return !fixtures::findItem(root, u"chapterRow-0"_s); }, 20000));
    QVERIFY(state->controlsShown());
    // Taken down here, while the window it is placed in still exists; cleanup destroys that window
    // later.
    host.reset();
}

ORVELO_TEST_MAIN(TestPlayerKeys)
#include "test_player_keys.moc"
