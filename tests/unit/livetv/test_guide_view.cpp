// The programme guide's state and its details dialog against the fake
// server: which answer is applied, what a failure shows, the minute tick,
// the dialog's actions and marks, and the live player's channel list.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/dialog_service.h"
#include "core/nav/navigator.h"
#include "core/session/clock.h"
#include "l10n/l_texts.h"
#include "livetv/guide/guide_row_tiles.h"
#include "livetv/guide/guide_view_state.h"
#include "livetv/guide/programme_details.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>
#include <ctime>

using namespace Qt::StringLiterals;
using fixtures::Reply;

namespace {

// The texts passed in end in "Z", so the result is in UTC; a text that is not ISO 8601 gives an
// invalid QDateTime.
QDateTime guideTime(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

// A broadcast on 13 December 2026 from `start` to `end` (UTC hours and
// minutes, "20:30"), with further fields.
QJsonObject programme(const QString &title, const QString &start, const QString &end, QJsonObject more = {})
{
    // `more` is taken by value, so the caller's object stays as it was; a title, start or end
    // already in it is replaced here.
    more.insert(u"title"_s, title);
    // "20:30" becomes "2026-12-13T20:30:00Z". The date is fixed, so a programme running past
    // midnight cannot be made with this helper.
    more.insert(u"start"_s, u"2026-12-13T%1:00Z"_s.arg(start));
    more.insert(u"end"_s, u"2026-12-13T%1:00Z"_s.arg(end));
    return more;
}

QJsonObject row(const QString &id, const QString &name, QJsonArray programmes)
{
    // The id is used as the channel number too, since no test here looks at the number.
    return QJsonObject{{u"channel"_s, QJsonObject{{u"id"_s, id}, {u"name"_s, name}, {u"number"_s, id}}},
                       {u"programmes"_s, programmes}};
}

QJsonObject guide(QJsonArray rows)
{
    return QJsonObject{{u"channels"_s, rows}};
}

// Two channels: "1" with news, a film on the air and news again; "2" with
// a series twice and a quiz.
QJsonObject twoChannels()
{
    // The clock stands at 20:10 in most tests, so the window starts at 20:00 and the first news,
    // which ends exactly then, is dropped by the guide. Row 0 therefore shows Film and News, and
    // index 0 of that row is the film.
    return guide({row(u"1"_s, u"One"_s,
                      {programme(u"News"_s, u"19:30"_s, u"20:00"_s), programme(u"Film"_s, u"20:00"_s, u"22:00"_s),
                       programme(u"News"_s, u"22:00"_s, u"22:30"_s)}),
                  row(u"2"_s, u"Two"_s,
                      {programme(u"Show"_s, u"20:00"_s, u"20:30"_s), programme(u"Quiz"_s, u"20:30"_s, u"21:00"_s),
                       programme(u"Show"_s, u"21:00"_s, u"21:30"_s)})});
}

// What the tiles of a row show, left to right, with the whole row in view.
QVariantList blocks(GuideViewState &state, int row)
{
    // New tiles are built on every call, so the result reflects the state at that moment. The list
    // holds copies of the block data and may outlive the tiles.
    GuideRowTiles tiles;
    tiles.setRows(state.rows());
    tiles.setRow(row);
    tiles.setViewRight(GuideGrid::width);
    QVariantList list;
    for (int i = 0; i < tiles.rowCount(); ++i)
        list.append(tiles.data(tiles.index(i), GuideRowTiles::BlockRole));
    return list;
}

QStringList titles(const QVariantList &list)
{
    // A block without a title adds an empty string, so the result keeps one entry for each block
    // and a stray block still fails a comparison.
    QStringList result;
    for (const QVariant &block : list)
        result.append(block.toMap().value(u"title"_s).toString());
    return result;
}

} // namespace

// The bed with its fake server and the clock serve all tests of the class, while the guide state
// is made anew by each test. Whatever a test changes on the server or the clock is therefore still
// there for the next one, unless init sets it back.
class TestGuideView : public QObject
{
    Q_OBJECT

public:
    // The dialog's heading shows local times, and the tests compare it with the hours in the UTC
    // text of the answer. The two agree only while the local zone is UTC.
    static void initMain() { fixtures::useTimeZone("UTC"); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loadsTheWindowOfItsGroupOnce();
    void onlyTheNewestPickIsApplied();
    void aFailureShowsOnlyItsMessage_data();
    void aFailureShowsOnlyItsMessage();
    void aChannelWithoutIdIsLeftOut();
    void theMinuteTickRedrawsWithoutLoading();
    void zapListTakesProgrammesOnTheAirAndNext();

    void dialogOffersTheProgrammesActions_data();
    void dialogOffersTheProgrammesActions();
    void recordMarksTheBlockAtOnce_data();
    void recordMarksTheBlockAtOnce();
    void recordSeriesMarksTheSameTitleInItsRow();
    void cancelClearsTheMarks();
    void aRefusedActionShowsItsMessage();
    void anActionEndingAfterTheDialogClosedStillMarksTheGuide();
    void closingReloadsAndWatchOpensThePlayer_data();
    void closingReloadsAndWatchOpensThePlayer();

private:
    GuideViewState *loadedGuide(const QJsonObject &answer);

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    ManualClock m_clock;
    // Owned here so that loadedGuide can hand out a plain pointer. Declared last, it is destroyed
    // before the clock and the bed it works with.
    std::unique_ptr<GuideViewState> m_state;
};

void TestGuideView::initTestCase()
{
    // Built once for the class: its requests add up over the tests, which is why init clears them.
    m_bed = std::make_unique<fixtures::PageTestBed>();
    // Some tests compare whole English sentences, such as the one for a refused recording.
    LTexts::instance().setLocale(u"en"_s);
    // Installed before the first guide state is made, so that the window and the now line follow
    // the test's time.
    Clock::install(&m_clock);
}

void TestGuideView::init()
{
    // 20:10 is ten minutes into the window and within the film and the first show. toLocalTime
    // changes how the time is expressed, not the instant.
    m_clock.setNow(guideTime(u"2026-12-13T20:10:00Z"_s).toLocalTime());
    // Lets the tests compare request counts with fixed numbers; the first load of a guide is
    // request 1.
    m_bed->server().clearRequests();
}

void TestGuideView::cleanup()
{
    // The state goes before the dialogs, because a living guide loads again when its details
    // dialog closes.
    m_state.reset();
    DialogService::instance()->dismissAll();
    m_bed->popAll();
    fixtures::settle();
}

// Answers the guide route with `answer` and returns the state once it has loaded, or null after 20
// seconds. The pointer belongs to m_state and is valid until cleanup or the next call. The route
// stays in place, so a later reload gets the same answer unless the test sets another.
GuideViewState *TestGuideView::loadedGuide(const QJsonObject &answer)
{
    m_bed->server().route("GET", "/api/live/guide", Reply::json(answer));
    m_state = std::make_unique<GuideViewState>();
    // No QML engine creates the object here, so the test makes this call itself; it starts the
    // first load.
    m_state->componentComplete();
    // QVERIFY returns without a value and cannot be used in this function, so a timeout is passed
    // on as null and the callers verify the pointer.
    if (!QTest::qWaitFor([this] { return m_state->loaded(); }, 20000))
        return nullptr;
    return m_state.get();
}

void TestGuideView::loadsTheWindowOfItsGroupOnce()
{
    // One second before the next half hour: the request must still say 20:00, which shows that the
    // start is rounded down, not to the nearest half hour.
    m_clock.setNow(guideTime(u"2026-12-13T20:29:59Z"_s).toLocalTime());
    m_bed->server().route("GET", "/api/live/guide", Reply::json(twoChannels()));
    GuideViewState state;
    // Set before componentComplete, this must not load by itself. That is why the test does not
    // use loadedGuide, which completes the state at once.
    state.setGroup(u"Sport & News"_s);
    state.componentComplete();
    QTRY_VERIFY(state.loaded());
    const auto sent = m_bed->server().requests();
    QCOMPARE(sent.size(), 1);
    // The ampersand in the group has to arrive as %26; sent as it is, it would end the value after
    // "Sport " and begin another parameter.
    QCOMPARE(sent.first().rawQuery, u"hours=8&from=2026-12-13T20%3A00%3A00.000Z&group=Sport+%26+News"_s);
    // The same group does not load again; another one does, once; none
    // sends no group.
    state.setGroup(u"Sport & News"_s);
    state.setGroup(std::nullopt);
    // Reaching two is not enough, as a third request could still follow. The count is compared
    // again once the answers have come to rest.
    QTRY_COMPARE(m_bed->server().requests().size(), 2);
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(m_bed->server().requests().size(), 2);
    QCOMPARE(m_bed->server().requests().last().rawQuery, u"hours=8&from=2026-12-13T20%3A00%3A00.000Z"_s);
    QCOMPARE(state.rows()->count(), 2);
    // The 19:30 news ended at the window start and is gone; the 22:00 news lies inside the eight
    // hours and stays.
    QCOMPARE(titles(blocks(state, 0)), (QStringList{u"Film"_s, u"News"_s}));
}

void TestGuideView::onlyTheNewestPickIsApplied()
{
    // Channel and programme are named after the group asked for, so the id in the rows tells which
    // answer was applied.
    m_bed->server().route("GET", "/api/live/guide", [](const fixtures::RecordedRequest &request) {
        const QString group = request.query.queryItemValue(u"group"_s);
        const QJsonArray rows{row(group, group, {programme(group, u"20:00"_s, u"21:00"_s)})};
        // The first pick answers last, when the test lets it go.
        Reply reply = Reply::json(guide(rows));
        if (group == u"A"_s)
            reply.hold();
        return reply;
    });
    GuideViewState state;
    state.setGroup(u"A"_s);
    state.componentComplete();
    // The request for A has to be at the server before B is picked, otherwise there would be no
    // older answer to come late.
    QTRY_COMPARE(m_bed->server().requests().size(), 1);
    state.setGroup(u"B"_s);
    // A is still held, so it is the answer for B that makes the state loaded.
    QTRY_VERIFY(state.loaded());
    // Now the older answer arrives last. If the state took whatever came in, the row would change
    // from B to A.
    m_bed->server().releaseHeld();
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(m_bed->server().requests().size(), 2);
    QCOMPARE(state.rows()->rows().first().channel.id, u"B"_s);
}

void TestGuideView::aFailureShowsOnlyItsMessage_data()
{
    // The columns are the HTTP status, the body sent with it and the code expected in error(). A
    // server error passes on the server's own code, while a 200 that cannot be read becomes
    // "invalid_response".
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("server error") << 500 << R"({"error":"guide_down"})"_ba << u"guide_down"_s;
    QTest::newRow("not an object") << 200 << "[1]"_ba << u"invalid_response"_s;
    // The channel has an id, so its programmes count: one without a start makes the whole answer
    // invalid. Under a channel without an id the same fault is ignored, see
    // aChannelWithoutIdIsLeftOut.
    QTest::newRow("programme without start") << 200
                                             << R"({"channels":[{"channel":{"id":1},"programmes":[{"end":"2026-12-13T21:00:00Z"}]}]})"_ba
                                             << u"invalid_response"_s;
    QTest::newRow("channel entry not an object") << 200 << R"({"channels":[7]})"_ba << u"invalid_response"_s;
}

void TestGuideView::aFailureShowsOnlyItsMessage()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    // A first load that succeeds is needed, so that there are two rows which the failure could
    // wrongly remove.
    GuideViewState *state = loadedGuide(twoChannels());
    QVERIFY(state);
    m_bed->server().route("GET", "/api/live/guide", Reply::rawJson(body, status));
    state->setGroup(u"Films"_s);
    QTRY_COMPARE(state->error(), error);
    QVERIFY(!state->busy());
    // The rows stay for the next success, which clears the message; while
    // it loads the message stays (the rows may be of another group).
    QCOMPARE(state->rows()->count(), 2);
    // An empty guide, so that the row count changes from 2 to 0 exactly when the answer is
    // applied. It is held to give the test time to look at the state while loading.
    m_bed->server().route("GET", "/api/live/guide", Reply::json(guide({})).hold());
    // Two loads have been sent by now; counting from here keeps the check below free of that
    // number.
    const int asked = m_bed->server().count("GET", "/api/live/guide");
    state->setGroup(std::nullopt);
    QVERIFY(state->busy());
    QCOMPARE(state->error(), error);
    // Checked once more when the request has reached the server, as the message could also be lost
    // between the pick and the sending.
    QTRY_COMPARE(m_bed->server().count("GET", "/api/live/guide"), asked + 1);
    QCOMPARE(state->error(), error);
    m_bed->server().releaseHeld();
    QTRY_COMPARE(state->rows()->count(), 0);
    QCOMPARE(state->error(), QString());
}

void TestGuideView::aChannelWithoutIdIsLeftOut()
{
    // Its programmes go with it, even unreadable ones; the rest stays.
    QJsonObject answer = twoChannels();
    // Qt's JSON values are copied on access, so the changed array has to be put back into the
    // answer afterwards.
    QJsonArray rows = answer.value(u"channels"_s).toArray();
    // Placed between the two good channels: if it were kept, row 1 would be this one and not
    // channel "2".
    rows.insert(1, QJsonObject{{u"channel"_s, QJsonObject{{u"name"_s, u"No id"_s}}},
                               {u"programmes"_s, QJsonArray{QJsonObject{{u"title"_s, u"No times"_s}}}}});
    // An id that is null counts as missing, and a missing programme list does no harm here.
    rows.append(QJsonObject{{u"channel"_s, QJsonObject{{u"id"_s, QJsonValue::Null}}}});
    answer.insert(u"channels"_s, rows);
    GuideViewState *state = loadedGuide(answer);
    QVERIFY(state);
    QCOMPARE(state->error(), QString());
    QCOMPARE(state->rows()->count(), 2);
    QCOMPARE(state->rows()->rows().at(1).channel.id, u"2"_s);
    QCOMPARE(titles(blocks(*state, 1)), (QStringList{u"Show"_s, u"Quiz"_s, u"Show"_s}));
}

void TestGuideView::theMinuteTickRedrawsWithoutLoading()
{
    // The interval is a static shared by all guide states. It is 20 ms while this state is made
    // and loaded, then set back before the QVERIFY, which could leave the test early and pass the
    // short interval on to later tests.
    const auto interval = GuideViewState::tickInterval;
    GuideViewState::tickInterval = std::chrono::milliseconds(20);
    GuideViewState *state = loadedGuide(twoChannels());
    GuideViewState::tickInterval = interval;
    QVERIFY(state);
    // 20:10 is ten minutes after the window start and lies at 50, so a minute is 5 wide; 20:30
    // below gives 30 * 5 = 150.
    QCOMPARE(state->nowX(), 50.0);
    // Asks for the blocks again on each call; a map kept from before the tick would still show the
    // old marks.
    auto show = [state] { return blocks(*state, 1).first().toMap(); };
    QVERIFY(show().value(u"airing"_s).toBool());
    QSignalSpy redrawn(state->rows(), &GuideRows::blocksChanged);
    // Exactly the end of the first show. The end is not part of the programme: at 20:30 it is no
    // longer airing and already ended.
    m_clock.setNow(guideTime(u"2026-12-13T20:30:00Z"_s));
    QTRY_COMPARE(state->nowX(), 150.0);
    QVERIFY(redrawn.count() > 0);
    QVERIFY(!show().value(u"airing"_s).toBool());
    QVERIFY(show().value(u"ended"_s).toBool());
    // Eight hours on the now line is gone; the window stays.
    m_clock.setNow(guideTime(u"2026-12-14T04:00:00Z"_s));
    // 04:00 is 20:00 plus eight hours, the first moment outside the window, where -1 stands for no
    // now line.
    QTRY_COMPARE(state->nowX(), -1.0);
    QCOMPARE(state->from(), guideTime(u"2026-12-13T20:00:00Z"_s));
    // Still the first load: neither the ticks nor the time leaving the window asks the server
    // again.
    QCOMPARE(m_bed->server().count("GET", "/api/live/guide"), 1);
}

void TestGuideView::zapListTakesProgrammesOnTheAirAndNext()
{
    // Three cases at 20:10: a channel whose programmes all lie ahead, one whose last programme is
    // running, and one without programmes.
    GuideViewState *state = loadedGuide(guide({
        row(u"1"_s, u"Later"_s, {programme(u"A"_s, u"21:00"_s, u"22:00"_s), programme(u"B"_s, u"22:00"_s, u"23:00"_s)}),
        row(u"2"_s, u"Last"_s, {programme(u"C"_s, u"19:00"_s, u"20:30"_s)}),
        row(u"3"_s, u"Empty"_s, {}),
    }));
    QVERIFY(state);
    const QList<ChannelEntry> list = state->zapList(guideTime(u"2026-12-13T20:10:00Z"_s));
    // The channel without programmes keeps its place, so it can still be zapped to.
    QCOMPARE(list.size(), 3);
    // A starts at 21:00. It is the next programme but not the one on the air, and B after it is
    // not used.
    QVERIFY(!list.at(0).now);
    QCOMPARE(list.at(0).next->title, u"A"_s);
    // C began before the window start but ends at 20:30, so the guide has kept it.
    QCOMPARE(list.at(1).now->title, u"C"_s);
    QVERIFY(!list.at(1).next);
    QVERIFY(!list.at(2).now && !list.at(2).next);
    QCOMPARE(list.at(1).channel->name, u"Last"_s);
}

void TestGuideView::dialogOffersTheProgrammesActions_data()
{
    // The action names are those the test below builds from the dialog's can... values, in the
    // order cancel or stop, record, series.
    QTest::addColumn<QJsonObject>("programme");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("airing");
    // The mark and the id belong together: the id is what a cancel needs to name the recording.
    const QJsonObject planned{{u"recording"_s, u"scheduled"_s}, {u"recordingId"_s, 5}};
    const QJsonObject running{{u"recording"_s, u"recording"_s}, {u"recordingId"_s, 6}};
    const QJsonObject raw{{u"x"_s, 0}};
    QTest::newRow("on the air") << programme(u"P"_s, u"20:00"_s, u"21:00"_s) << QStringList{u"record"_s, u"series"_s}
                                << true;
    QTest::newRow("later") << programme(u"P"_s, u"21:00"_s, u"22:00"_s) << QStringList{u"record"_s, u"series"_s}
                           << false;
    // Ended five minutes before the clock's 20:10, but after the window start, so the guide still
    // has a block to open.
    QTest::newRow("ended") << programme(u"P"_s, u"19:00"_s, u"20:05"_s) << QStringList{} << false;
    // A recording that is still marked can be cancelled after the end; recording the programme or
    // its series is no longer offered.
    QTest::newRow("ended, still planned") << programme(u"P"_s, u"19:00"_s, u"20:05"_s, planned)
                                          << QStringList{u"cancel"_s} << false;
    QTest::newRow("planned") << programme(u"P"_s, u"21:00"_s, u"22:00"_s, planned)
                             << QStringList{u"cancel"_s, u"series"_s} << false;
    // "recording" turns the cancel into a stop, because part of the programme is already recorded.
    QTest::newRow("recording") << programme(u"P"_s, u"20:00"_s, u"21:00"_s, running)
                               << QStringList{u"stop"_s, u"series"_s} << true;
    // Without an id there is nothing to cancel, so the programme is offered as if it had no mark.
    QTest::newRow("a mark without its id") << programme(u"P"_s, u"21:00"_s, u"22:00"_s, {{u"recording"_s, u"scheduled"_s}})
                                           << QStringList{u"record"_s, u"series"_s} << false;
    // The series is already recorded, so that action goes, while this single programme can still
    // be recorded.
    QTest::newRow("series") << programme(u"P"_s, u"21:00"_s, u"22:00"_s, {{u"series"_s, true}})
                            << QStringList{u"record"_s} << false;
}

void TestGuideView::dialogOffersTheProgrammesActions()
{
    // From here `programme` is the fetched object and hides the helper function of the same name.
    QFETCH(QJsonObject, programme);
    QFETCH(QStringList, actions);
    QFETCH(bool, airing);
    fixtures::ScriptedDialogs dialogs;
    GuideViewState *state = loadedGuide(guide({row(u"1"_s, u"One"_s, {programme})}));
    QVERIFY(state);
    state->details(0, 0);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"programme"_s);
    auto *details = qobject_cast<ProgrammeDetails *>(dialogs.last().model);
    QVERIFY(details);
    QStringList shown;
    // canCancel covers both actions; cancelStops picks which of the two the dialog shows.
    if (details->canCancel())
        shown.append(details->cancelStops() ? u"stop"_s : u"cancel"_s);
    if (details->canRecord())
        shown.append(u"record"_s);
    if (details->canRecordSeries())
        shown.append(u"series"_s);
    QCOMPARE(shown, actions);
    QCOMPARE(details->airing(), airing);
    // Characters 11 to 15 of "2026-12-13T20:00:00Z" are "20:00", so the expected heading reads
    // "One · 20:00 – 21:00".
    QCOMPARE(details->heading(), u"One · %1 – %2"_s.arg(programme.value(u"start"_s).toString().mid(11, 5),
                                                        programme.value(u"end"_s).toString().mid(11, 5)));
}

void TestGuideView::recordMarksTheBlockAtOnce_data()
{
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QString>("mark");
    QTest::newRow("recording") << u"recording"_s << u"recording"_s;
    QTest::newRow("scheduled") << u"scheduled"_s << u"scheduled"_s;
    // The state "queued" has no mark of its own here: the programme counts as scheduled.
    QTest::newRow("another state") << u"queued"_s << u"scheduled"_s;
}

void TestGuideView::recordMarksTheBlockAtOnce()
{
    QFETCH(QString, answered);
    QFETCH(QString, mark);
    fixtures::ScriptedDialogs dialogs;
    GuideViewState *state = loadedGuide(twoChannels());
    QVERIFY(state);
    // The delay keeps the action running long enough to see busy() and to try a second action
    // meanwhile.
    m_bed->server().route("POST", "/api/live/recordings",
                          Reply::json(QJsonObject{{u"id"_s, 41}, {u"state"_s, answered},
                                                  {u"start"_s, u"2026-12-13T20:00:00Z"_s},
                                                  {u"end"_s, u"2026-12-13T22:00:00Z"_s}})
                              .delay(50));
    // The news that ended at the window start is not kept: the film is
    // the row's first programme.
    state->details(0, 0);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    auto *details = qobject_cast<ProgrammeDetails *>(dialogs.last().model);
    details->recordProgramme();
    // Set within the call itself, before the server has answered.
    QCOMPARE(details->busy(), u"record"_s);
    // One action at a time.
    details->recordSeries();
    QTRY_COMPARE(details->busy(), QString());
    QCOMPARE(m_bed->server().count("POST", "/api/live/recordings"), 1);
    // Checked after the first action has ended: the series call made meanwhile was dropped.
    QCOMPARE(m_bed->server().count("POST", "/api/live/recordings/rules"), 0);
    // The programme is named by its channel and its start, in UTC and without the milliseconds
    // that the guide request carries.
    QCOMPARE(m_bed->server().last().body, R"({"channelId":"1","start":"2026-12-13T20:00:00Z"})"_ba);
    QCOMPARE(details->recordingValue().toString(), mark);
    QVERIFY(details->canCancel());
    QVERIFY(!details->canRecord());
    // The dialog is still open and the guide route still answers without marks, so the mark can
    // only come from the recording's answer.
    const QVariantMap film = blocks(*state, 0).at(0).toMap();
    QCOMPARE(film.value(u"title"_s).toString(), u"Film"_s);
    QCOMPARE(film.value(u"recording"_s).toString(), mark);
    // The server sent the number 41; the guide keeps ids as text.
    QCOMPARE(state->rows()->rows().at(0).programmes.at(0).recordingId, std::optional<QString>(u"41"_s));
}

void TestGuideView::recordSeriesMarksTheSameTitleInItsRow()
{
    fixtures::ScriptedDialogs dialogs;
    QJsonObject answer = twoChannels();
    QJsonArray rows = answer.value(u"channels"_s).toArray();
    // The same title on another channel, which the rule for channel "2" must not mark.
    rows.append(row(u"3"_s, u"Three"_s, {programme(u"Show"_s, u"20:00"_s, u"21:00"_s)}));
    answer.insert(u"channels"_s, rows);
    GuideViewState *state = loadedGuide(answer);
    QVERIFY(state);
    m_bed->server().route("POST", "/api/live/recordings/rules", Reply::json(QJsonObject{{u"id"_s, 3}}));
    state->details(1, 0);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    auto *details = qobject_cast<ProgrammeDetails *>(dialogs.last().model);
    details->recordSeries();
    // The mark is set when the server has accepted the rule, so it has to be waited for.
    QTRY_VERIFY(details->series());
    QVERIFY(!details->canRecordSeries());
    QCOMPARE(m_bed->server().last().body,
             R"({"title":"Show","channelId":"2","newOnly":true,"keepLatest":0})"_ba);
    QList<bool> marks;
    for (const QVariant &block : blocks(*state, 1))
        marks.append(block.toMap().value(u"series"_s).toBool());
    // Show, Quiz, Show: both broadcasts of the title are marked, though the dialog was opened on
    // the first one.
    QCOMPARE(marks, (QList<bool>{true, false, true}));
    QVERIFY(!blocks(*state, 2).first().toMap().value(u"series"_s).toBool());
}

void TestGuideView::cancelClearsTheMarks()
{
    fixtures::ScriptedDialogs dialogs;
    // The id contains a slash on purpose, to show how it is put into the request path.
    GuideViewState *state = loadedGuide(guide({row(
        u"1"_s, u"One"_s,
        {programme(u"P"_s, u"20:00"_s, u"21:00"_s, {{u"recording"_s, u"recording"_s}, {u"recordingId"_s, u"r/9"_s}})})}));
    QVERIFY(state);
    m_bed->server().route("DELETE", "/api/live/recordings/*", Reply::empty());
    state->details(0, 0);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    auto *details = qobject_cast<ProgrammeDetails *>(dialogs.last().model);
    QVERIFY(details->cancelStops());
    details->cancelRecording();
    QTRY_VERIFY(!details->canCancel());
    // The slash is encoded, so the id remains one path segment; a plain slash would address
    // something else.
    QCOMPARE(m_bed->server().last().path,
             u"/api/live/recordings/r%2F9"_s);
    QVERIFY(details->canRecord());
    // The key is gone from the block, not just empty.
    QVERIFY(!blocks(*state, 0).first().toMap().contains(u"recording"_s));
}

void TestGuideView::aRefusedActionShowsItsMessage()
{
    fixtures::ScriptedDialogs dialogs;
    GuideViewState *state = loadedGuide(twoChannels());
    QVERIFY(state);
    // The server's code is looked up as a sentence for the user; the dialog does not show the code
    // itself.
    m_bed->server().route("POST", "/api/live/recordings",
                          Reply::json(QJsonObject{{u"error"_s, u"recording_not_allowed"_s}}, 403));
    state->details(0, 0);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    auto *details = qobject_cast<ProgrammeDetails *>(dialogs.last().model);
    details->recordProgramme();
    QTRY_COMPARE(details->error(), u"Only admins can record on this server."_s);
    QCOMPARE(details->busy(), QString());
    // Nothing was recorded, so the user may try again from the same dialog.
    QVERIFY(details->canRecord());
    QVERIFY(!blocks(*state, 0).at(0).toMap().contains(u"recording"_s));
    // A malformed answer ends the action too; the next action clears the
    // message when it starts.
    m_bed->server().route("POST", "/api/live/recordings", Reply::json(QJsonObject{{u"id"_s, 1}}).delay(50));
    details->recordProgramme();
    QCOMPARE(details->error(), QString());
    QTRY_COMPARE(details->busy(), QString());
    // Which text a malformed answer shows is left open here; it must be some text.
    QVERIFY(!details->error().isEmpty());
    QVERIFY(details->canRecord());
}

void TestGuideView::anActionEndingAfterTheDialogClosedStillMarksTheGuide()
{
    fixtures::ScriptedDialogs dialogs;
    GuideViewState *state = loadedGuide(twoChannels());
    QVERIFY(state);
    // The server takes the recording only after it answered the reload at
    // the close: only a later load shows it.
    auto loads = std::make_shared<int>(1);
    // The counter starts at 1 because loadedGuide has made the first load. The reload at the close
    // is number 2 and gets no mark; number 3 gets it. The counter is shared because the handler
    // stays with the server after this function has returned.
    m_bed->server().route("GET", "/api/live/guide", [loads](const fixtures::RecordedRequest &) {
        QJsonObject answer = twoChannels();
        if (++*loads > 2) {
            QJsonArray rows = answer.value(u"channels"_s).toArray();
            rows.replace(0, row(u"1"_s, u"One"_s,
                                {programme(u"Film"_s, u"20:00"_s, u"22:00"_s,
                                           {{u"recording"_s, u"scheduled"_s}, {u"recordingId"_s, 41}})}));
            answer.insert(u"channels"_s, rows);
        }
        return Reply::json(answer);
    });
    // 300 ms leave time for the close and its reload to be over before the recording is answered.
    m_bed->server().route("POST", "/api/live/recordings",
                          Reply::json(QJsonObject{{u"id"_s, 41}, {u"state"_s, u"scheduled"_s},
                                                  {u"start"_s, u"2026-12-13T20:00:00Z"_s},
                                                  {u"end"_s, u"2026-12-13T22:00:00Z"_s}})
                              .delay(300));
    state->details(0, 0);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    qobject_cast<ProgrammeDetails *>(dialogs.last().model)->recordProgramme();
    // Closes the dialog without an answer while the recording request is still running.
    dialogs.finish(QVariant());
    QTRY_COMPARE(m_bed->server().count("GET", "/api/live/guide"), 2);
    // Request 2 belongs to the close, request 3 to the end of the action. Without the third load
    // the guide would go on showing the film without its mark.
    QTRY_COMPARE(m_bed->server().count("GET", "/api/live/guide"), 3);
    QTRY_COMPARE(blocks(*state, 0).at(0).toMap().value(u"recording"_s).toString(), u"scheduled"_s);
    QCOMPARE(state->rows()->rows().at(0).programmes.at(0).recordingId, std::optional<QString>(u"41"_s));
}

void TestGuideView::closingReloadsAndWatchOpensThePlayer_data()
{
    // What the dialog is closed with: nothing when dismissed, false when closed, true to watch.
    // All three reload the guide, and true also opens the player.
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<bool>("player");
    QTest::newRow("dismissed") << QVariant() << false;
    QTest::newRow("closed") << QVariant(false) << false;
    QTest::newRow("watch") << QVariant(true) << true;
}

void TestGuideView::closingReloadsAndWatchOpensThePlayer()
{
    QFETCH(QVariant, answer);
    QFETCH(bool, player);
    fixtures::ScriptedDialogs dialogs;
    GuideViewState *state = loadedGuide(twoChannels());
    QVERIFY(state);
    // Set before the dialog is opened, so it is answered without a further call from the test.
    dialogs.answerNext(answer);
    state->details(1, 2);
    QTRY_COMPARE(m_bed->server().count("GET", "/api/live/guide"), 2);
    // The player is one page on the navigator; cleanup takes it off again.
    QCOMPARE(Navigator::instance()->depth(), player ? 1 : 0);
}

ORVELO_TEST_RUN(TestGuideView, QGuiApplication app(argc, argv);)

#include "test_guide_view.moc"
