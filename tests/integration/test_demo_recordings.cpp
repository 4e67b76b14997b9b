// The demo server's recordings store as the recordings client reads it:
// every kind of recording in the list, every action changing what the list,
// the guide and the recordings library show, refusals that change nothing,
// and the clock moving recordings on.
#include "test_program.h"
#include "demo_guide.h"
#include "demo_live_channels.h"
#include "demo_playback.h"
#include "demo_recordings.h"
#include "demo_server.h"
#include "kit/error_text.h"
#include "l10n/l_en.h"
#include "livetv/live_records.h"
#include "livetv/recordings/recording_error.h"
#include "livetv/recordings/recordings.h"
#include "playback/engine/playback_api.h"
#include "task_wait.h"
#include "core/net/json_body.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The demo's recordings and guide over a clock the test moves: ten minutes
// into a half-hour slot.
struct Demo
{
    // Sets up the parts in the order they need each other: the clock, the recordings store that
    // reads it, the guide that shares the store, then the listening server and its client.
    Demo()
        : now(std::make_shared<QDateTime>(QDate(2026, 3, 10), QTime(12, 10), Qt::UTC))
    {
        // The lambda shares ownership of the clock and reads it at each call, so assigning to
        // *demo.now in a test moves the server's time without telling it.
        store = fixtures::addDemoRecordings(server, [clock = now] { return *clock; });
        fixtures::addDemoGuide(server, store);
        // A constructor cannot leave the test function as QVERIFY does, so a server that does not
        // listen ends the program.
        if (!server.listen())
            qFatal("the demo server does not listen");
        api = Api::create(server.baseUrl().toString(), u"demo-token"_s);
        rec = std::make_unique<Recordings>(api);
    }

    RecordingList list() { return fixtures::wait(rec->list()); }

    // The guide's programmes of a channel over the next `hours`.
    QList<Programme> guide(const QString &channelId, int hours = 6)
    {
        // The guide is asked for from the test's clock, not the computer's, so the first programme
        // of a channel is the one on air there.
        const QString path = u"/api/live/guide?from=%1&hours=%2"_s.arg(fixtures::demoIso(*now)).arg(hours);
        const QJsonValue answer = fixtures::wait(api->get(path)).value_or(QJsonValue());
        for (const QJsonValue &row : answer[u"channels"_s].toArray()) {
            // Rows of other channels are skipped; a channel missing from the answer gives an empty
            // list below.
            if (row[u"channel"_s][u"id"_s].toString() != channelId)
                continue;
            QList<Programme> programmes;
            for (const QJsonValue &p : row[u"programmes"_s].toArray())
                programmes.append(Programme::fromJson(p.toObject()));
            return programmes;
        }
        return {};
    }

    // The ApiException of an action; a status of 0 when it succeeded.
    static ApiException refusal(QCoro::Task<void> task)
    {
        // The task is awaited inside the try block, so an exception thrown while it runs ends up
        // as a value that the caller can compare.
        try {
            fixtures::wait(std::move(task));
        } catch (const ApiException &e) {
            return e;
        }
        // Zero is no HTTP status, so an action that wrongly succeeds fails the comparison with the
        // expected status.
        return ApiException(0, QString());
    }

    // Members are destroyed from last to first: the client goes before the server it talks to.
    fixtures::DemoServer server;
    std::shared_ptr<QDateTime> now;
    std::shared_ptr<fixtures::DemoRecordings> store;
    std::shared_ptr<Api> api;
    std::unique_ptr<Recordings> rec;
};

// Finds a recording by id, null when there is none, so tests can also check for absence. The
// pointer leads into the given list and is valid as long as that list.
const Recording *findIn(const QList<Recording> &list, const QString &id)
{
    for (const Recording &r : list) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

// Returns the first recording that fits. It ends the program when none does, so a result needs no
// check; where absence is a valid outcome, findIn() is the one to use. The reference leads into
// the given list, so callers that pass a temporary list must copy what they need in the same
// statement.
template<typename Pick>
const Recording &pick(const QList<Recording> &list, Pick pick)
{
    const auto found = std::find_if(list.cbegin(), list.cend(), pick);
    if (found == list.cend())
        qFatal("no such recording in the demo");
    return *found;
}

// Like pick(), for a rule by its title: the result refers into the given list, and a missing title
// ends the program.
const RecordingRule &ruleTitled(const QList<RecordingRule> &rules, const QString &title)
{
    const auto found = std::find_if(rules.cbegin(), rules.cend(),
                                    [&title](const RecordingRule &rule) { return rule.title == title; });
    if (found == rules.cend())
        qFatal("no such rule in the demo");
    return *found;
}

// The actions that answer a recording, as tasks without a result.
QCoro::Task<void> recordProgramme(Recordings rec, QString channelId, QString start)
{
    // A coroutine keeps its own copies of parameters taken by value. With references, the caller's
    // temporaries could be gone by the time it resumes after the co_await.
    co_await rec.programme(channelId, start);
}

QCoro::Task<void> recordNow(Recordings rec, QString channelId)
{
    co_await rec.now(channelId);
}

QCoro::Task<void> patchRule(std::shared_ptr<Api> api, QString id, JsonBody body)
{
    // Sends the body as given instead of going through updateRule(), so that the refusal cases can
    // send values such as a text for a flag.
    co_await api->patch(u"/api/live/recordings/rules/"_s + id, std::move(body));
}

} // namespace

// Every test builds its own Demo, and the refusal test does so for each row. What one changes in
// the store is not seen by the next, so their order does not matter.
class TestDemoRecordings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listHoldsEveryKind();
    void finishedRecordingPlaysFromTheLibrary();
    void actionsChangeTheList();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void rulesFollowTheirSettings();
    void theGuideShowsWhatIsPlanned();
    void timeMovesRecordingsOn();
};

// Checks the store as it is at the start. The other tests look up their recordings by the
// properties shown here, such as the one in conflict or the one that Sam made, so a change to the
// demo's data shows up here first.
void TestDemoRecordings::listHoldsEveryKind()
{
    Demo demo;
    const RecordingList list = demo.list();
    QVERIFY(list.canRecord);
    QCOMPARE(list.libraryId, u"lib-recordings"_s);

    // Planned and running, in the order they begin.
    QVERIFY(std::is_sorted(list.upcoming.cbegin(), list.upcoming.cend(),
                           [](const Recording &a, const Recording &b) { return a.start < b.start; }));
    const Recording &running = pick(list.upcoming, [](const Recording &r) { return r.state == u"recording"; });
    QCOMPARE(running.channelName, u"Orvelo One"_s);
    // The clock stands at 12:10, ten minutes into a slot, so the running recording must be under
    // way: neither at its beginning nor finished.
    QVERIFY(running.progress(demo.now->toLocalTime()) > 0 && running.progress(demo.now->toLocalTime()) < 1);
    // Exactly one conflict; actionsChangeTheList() relies on this when it cancels that recording
    // and expects none to be left.
    QCOMPARE(int(std::count_if(list.upcoming.cbegin(), list.upcoming.cend(),
                               [](const Recording &r) { return r.conflict; })),
             1);
    QVERIFY(pick(list.upcoming, [](const Recording &r) { return r.conflict; }).canManage);
    // The recording that this profile may not manage is Sam's; the refusal test tries to delete
    // such a one.
    const Recording &sams = pick(list.upcoming, [](const Recording &r) { return !r.canManage; });
    QCOMPARE(sams.by, u"Sam"_s);

    // Finished: one in the library, one still being added.
    QCOMPARE(list.recorded.size(), 3);
    QVERIFY(pick(list.recorded, [](const Recording &r) { return !r.itemId; }).size > 0);
    QVERIFY(pick(list.recorded, [](const Recording &r) { return r.itemId && r.keep; }).size > 0);
    qint64 sizes = 0;
    for (const Recording &r : list.recorded)
        sizes += r.size;
    // The space in use is the sum over the finished recordings; the running one in the upcoming
    // list does not count towards it.
    QCOMPARE(list.used, sizes);
    // 20 shifted by 30 bits is 20 GiB, 21474836480 bytes. The cast comes first because the result
    // does not fit an int.
    QCOMPARE(list.limit, qint64(20) << 30);
    QVERIFY(list.used < *list.limit);
    QVERIFY(list.free.has_value());
    QCOMPARE(list.keepDays, 30);

    // Failed ones carry codes the page words.
    QCOMPARE(list.problems.size(), 2);
    for (const Recording &r : list.problems) {
        QVERIFY(r.error);
        // The page's own wording must differ from the general one, which shows that the code is
        // known to recordingError() and did not fall through to the common text.
        QVERIFY(recordingError(LEn::instance(), r.error) != errorText(LEn::instance(), r.error));
    }

    // Series rules count what they planned and recorded.
    QCOMPARE(list.rules.size(), 2);
    QCOMPARE(ruleTitled(list.rules, u"Owl Tales"_s).channelName, std::nullopt);
    for (const RecordingRule &rule : list.rules) {
        const auto ofRule = [&rule](const Recording &r) { return r.ruleId == rule.id; };
        // The counts the server sends are compared with counts made from the lists by rule id. The
        // cast gives QCOMPARE two values of the same type.
        QCOMPARE(rule.planned, qint64(std::count_if(list.upcoming.cbegin(), list.upcoming.cend(), ofRule)));
        QCOMPARE(rule.recorded, qint64(std::count_if(list.recorded.cbegin(), list.recorded.cend(), ofRule)));
        QVERIFY(rule.planned > 0);
        QVERIFY(rule.canManage);
    }
    // A fixed number besides the computed ones: the loop above would also pass with nothing
    // recorded for this rule.
    QCOMPARE(ruleTitled(list.rules, u"Match Day"_s).recorded, 1);
}

// Follows a finished recording from the list into the library and on to playback, using the item
// id that connects the three.
void TestDemoRecordings::finishedRecordingPlaysFromTheLibrary()
{
    Demo demo;
    // Playback is added to a server that is listening already, and on the same server, so it can
    // answer for the recording's item.
    fixtures::addPlayback(demo.server);
    const RecordingList list = demo.list();
    const QString itemId = *pick(list.recorded, [](const Recording &r) { return r.itemId.has_value(); }).itemId;

    // The recordings library holds what was added to it, and nothing else.
    const QJsonValue page =
        fixtures::wait(demo.api->get(u"/api/libraries/"_s + *list.libraryId + u"/items?skip=0&take=60"_s))
            .value_or(QJsonValue());
    // Three recordings are finished, but one has no library item yet, so the library holds 3 - 1 =
    // 2.
    QCOMPARE(page[u"total"_s].toInt(), 2);
    QStringList ids;
    for (const QJsonValue &card : page[u"items"_s].toArray())
        ids.append(card[u"id"_s].toString());
    QVERIFY(ids.contains(itemId));

    // Play: the demo's generated film.
    PlaybackApi playback(demo.api, DeviceProfile{u"demo-pc"_s, u"Linux"_s, u"1"_s, QString()});
    const PlaybackInfo info = fixtures::wait(playback.info(itemId));
    QVERIFY(!info.files.isEmpty());
    // No file, format or height is named here; the item id alone is enough to get a direct stream.
    const StreamStart stream = fixtures::wait(playback.start({.itemId = itemId}));
    QVERIFY(stream.direct());
    QCOMPARE(stream.url, u"/media/demo/film.mkv"_s);
}

// Runs the actions one after another on a single store. The ids come from the list read at the
// start, while the checks read the list again, as an earlier copy does not follow the server.
void TestDemoRecordings::actionsChangeTheList()
{
    Demo demo;
    RecordingList list = demo.list();

    // Keep and allow clean-up again.
    const QString kept = pick(list.recorded, [](const Recording &r) { return r.itemId && !r.keep; }).id;
    fixtures::wait(demo.rec->keep(kept, true));
    // The temporary list lives until the end of the full statement, so the pointer from findIn()
    // may be used here but could not be stored.
    QVERIFY(findIn(demo.list().recorded, kept)->keep);
    fixtures::wait(demo.rec->keep(kept, false));
    QVERIFY(!findIn(demo.list().recorded, kept)->keep);

    // Delete the recording that is still being added: its bytes are freed.
    const Recording adding = pick(list.recorded, [](const Recording &r) { return !r.itemId; });
    fixtures::wait(demo.rec->remove(adding.id));
    RecordingList after = demo.list();
    QVERIFY(!findIn(after.recorded, adding.id));
    // The size was copied before the removal; the space in use must fall by just that amount.
    QCOMPARE(after.used, list.used - adding.size);

    // Stop the running one: it is recorded, with a library item.
    const QString running = pick(list.upcoming, [](const Recording &r) { return r.state == u"recording"; }).id;
    fixtures::wait(demo.rec->stop(running));
    after = demo.list();
    QVERIFY(!findIn(after.upcoming, running));
    QVERIFY(findIn(after.recorded, running));
    // A stopped recording has its library item at once, unlike the one that was still being added.
    QVERIFY(findIn(after.recorded, running)->itemId);
    QVERIFY(findIn(after.recorded, running)->size > 0);

    // Cancelling the conflicting one leaves no conflict.
    const QString conflict = pick(list.upcoming, [](const Recording &r) { return r.conflict; }).id;
    fixtures::wait(demo.rec->remove(conflict));
    after = demo.list();
    QVERIFY(!findIn(after.upcoming, conflict));
    QVERIFY(std::none_of(after.upcoming.cbegin(), after.upcoming.cend(), [](const Recording &r) { return r.conflict; }));

    // A failed one is removed.
    const QString failed = list.problems.first().id;
    fixtures::wait(demo.rec->remove(failed));
    QVERIFY(!findIn(demo.list().problems, failed));

    // Record now: running at once, until the broadcast ends.
    const Recording now = fixtures::wait(demo.rec->now(u"c2"_s));
    QCOMPARE(now.state, u"recording"_s);
    QCOMPARE(now.recordFrom, demo.now->toLocalTime());
    // Compares the whole record, not just the id: the answer to the action and the entry in the
    // list must agree. This works because the test's clock stands still between the two.
    QCOMPARE(*findIn(demo.list().upcoming, now.id), now);
}

// The rows name an action instead of holding one, because the ids it needs exist only once a Demo
// has been built for the row.
void TestDemoRecordings::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::newRow("stop a planned one") << u"stopPlanned"_s << 409 << u"not_recording"_s;
    QTest::newRow("delete Sam's") << u"deleteSams"_s << 403 << u"recording_not_allowed"_s;
    QTest::newRow("keep an unknown one") << u"keepUnknown"_s << 404 << u"not_found"_s;
    QTest::newRow("record what is planned") << u"recordPlanned"_s << 409 << u"already_planned"_s;
    QTest::newRow("record a broadcast that ended") << u"recordEnded"_s << 404 << u"not_found"_s;
    QTest::newRow("record now where it runs") << u"nowRunning"_s << 409 << u"already_planned"_s;
    QTest::newRow("record now off the air") << u"nowOffAir"_s << 503 << u"live_unavailable"_s;
    QTest::newRow("a series again") << u"seriesAgain"_s << 409 << u"already_planned"_s;
    QTest::newRow("keep a negative number") << u"keepLatestNegative"_s << 400 << u"bad_request"_s;
    QTest::newRow("new only as text") << u"newOnlyText"_s << 400 << u"bad_request"_s;
    QTest::newRow("an unknown rule") << u"unknownRule"_s << 404 << u"not_found"_s;
}

// Performs one action that must be refused, checks the status and code, then compares the lists
// before and after it.
void TestDemoRecordings::refusalsChangeNothing()
{
    QFETCH(QString, action);
    QFETCH(int, status);
    QFETCH(QString, code);
    Demo demo;
    const RecordingList before = demo.list();
    // Has to be one that this profile may manage; Sam's would bring the 403 of another row instead
    // of the 409 for not recording.
    const QString planned =
        pick(before.upcoming, [](const Recording &r) { return r.state == u"scheduled" && r.canManage; }).id;
    const QString sams = pick(before.upcoming, [](const Recording &r) { return !r.canManage; }).id;
    // Refers into the list called before, which stays alive to the end of the test.
    const Recording &running = pick(before.upcoming, [](const Recording &r) { return r.state == u"recording"; });
    const QString rule = ruleTitled(before.rules, u"Match Day"_s).id;
    const QString onAir = fixtures::demoIso(running.start);
    // One slot before the start of the broadcast on air, so the time asked for lies in the past.
    const QString ended = fixtures::demoIso(running.start.addSecs(-fixtures::demoSlotSeconds));
    JsonBody negative = JsonBody::object();
    negative["keepLatest"] = -1;
    JsonBody text = JsonBody::object();
    text["newOnly"] = "yes";

    // The lambda is called on the spot and is not a coroutine itself: it only picks the task to
    // return. Its captured references are therefore not needed after the call.
    QCoro::Task<void> task = [&]() -> QCoro::Task<void> {
        if (action == u"stopPlanned")
            return demo.rec->stop(planned);
        if (action == u"deleteSams")
            return demo.rec->remove(sams);
        if (action == u"keepUnknown")
            return demo.rec->keep(u"rec-999"_s, true);
        // The broadcast being recorded now counts as planned too, hence the same 409 as for a
        // second plan.
        if (action == u"recordPlanned")
            return recordProgramme(*demo.rec, u"c1"_s, onAir);
        if (action == u"recordEnded")
            return recordProgramme(*demo.rec, u"c1"_s, ended);
        if (action == u"nowRunning")
            return recordNow(*demo.rec, u"c1"_s);
        if (action == u"nowOffAir")
            return recordNow(*demo.rec, u"c6"_s);
        if (action == u"seriesAgain")
            return demo.rec->series(u"Match Day"_s, u"c4"_s);
        if (action == u"keepLatestNegative")
            return patchRule(demo.api, rule, negative);
        if (action == u"newOnlyText")
            return patchRule(demo.api, rule, text);
        // The unknownRule row has no test of its own and ends up here, as would a misspelt action
        // name.
        return demo.rec->removeRule(u"rule-999"_s);
    }();
    const ApiException refusal = Demo::refusal(std::move(task));
    QCOMPARE(refusal.status(), status);
    QCOMPARE(refusal.error(), code);

    const RecordingList after = demo.list();
    // The lists are compared by value, so a changed field counts as much as an added or missing
    // entry. The clock has not moved, so time cannot account for a difference.
    QCOMPARE(after.upcoming, before.upcoming);
    QCOMPARE(after.recorded, before.recorded);
    QCOMPARE(after.problems, before.problems);
    QCOMPARE(after.rules, before.rules);
}

void TestDemoRecordings::rulesFollowTheirSettings()
{
    Demo demo;
    const RecordingList list = demo.list();
    // A copy, kept as the state at the start; the planned count is compared with it further down.
    const RecordingRule match = ruleTitled(list.rules, u"Match Day"_s);
    QVERIFY(match.newOnly);

    // Each setting alone changes only itself.
    fixtures::wait(demo.rec->updateRule(match.id, std::nullopt, 3));
    // Copied in the same statement, because the reference from ruleTitled() leads into a list that
    // is gone after it.
    RecordingRule changed = ruleTitled(demo.list().rules, u"Match Day"_s);
    QCOMPARE(changed.keepLatest, 3);
    QVERIFY(changed.newOnly);
    fixtures::wait(demo.rec->updateRule(match.id, false, std::nullopt));
    changed = ruleTitled(demo.list().rules, u"Match Day"_s);
    // Still the 3 from the first update: the second one did not put the old number back.
    QCOMPARE(changed.keepLatest, 3);
    QVERIFY(!changed.newOnly);

    // A broadcast of the series that is cancelled is not planned again; a
    // later one takes its place.
    const Recording first = pick(list.upcoming, [&match](const Recording &r) { return r.ruleId == match.id; });
    fixtures::wait(demo.rec->remove(first.id));
    RecordingList after = demo.list();
    // The number planned stays the same: one broadcast is cancelled and one further on is added.
    QCOMPARE(ruleTitled(after.rules, u"Match Day"_s).planned, match.planned);
    // Looks for the channel and start time and not the id, since the same broadcast planned again
    // could come back under a new id.
    QVERIFY(std::none_of(after.upcoming.cbegin(), after.upcoming.cend(), [&first](const Recording &r) {
        return r.channelName == first.channelName && r.start == first.start;
    }));

    // A new series plans its broadcasts, and the guide marks it.
    fixtures::wait(demo.rec->series(u"Journaal"_s, u"c2"_s));
    after = demo.list();
    const RecordingRule journaal = ruleTitled(after.rules, u"Journaal"_s);
    QCOMPARE(journaal.channelName, u"Één Nieuws"_s);
    QVERIFY(journaal.planned > 0);
    // Checks both directions: a programme called Journaal carries the series mark, and other
    // programmes on the channel do not.
    for (const Programme &p : demo.guide(u"c2"_s))
        QCOMPARE(p.series, p.title == u"Journaal");

    // Stopping the series cancels what it planned and keeps what it made.
    fixtures::wait(demo.rec->removeRule(match.id));
    after = demo.list();
    QVERIFY(std::none_of(after.rules.cbegin(), after.rules.cend(),
                         [&match](const RecordingRule &r) { return r.id == match.id; }));
    QVERIFY(std::none_of(after.upcoming.cbegin(), after.upcoming.cend(),
                         [](const Recording &r) { return r.title == u"Match Day"; }));
    // pick() would end the program if the finished recording had gone with the rule. It is still
    // there but no longer points to a rule.
    QCOMPARE(pick(after.recorded, [](const Recording &r) { return r.title == u"Match Day"; }).ruleId, std::nullopt);
    for (const Programme &p : demo.guide(u"c4"_s))
        QVERIFY(!p.series);
}

// Checks that the guide and the recordings list tell the same story, first for the recording
// already running, then for one made and cancelled here.
void TestDemoRecordings::theGuideShowsWhatIsPlanned()
{
    Demo demo;
    // The news on air is marked as recording.
    const QList<Programme> news = demo.guide(u"c1"_s);
    QCOMPARE(news.first().recording, u"recording"_s);

    // Recording a later broadcast from the guide marks it; cancelling clears it.
    const auto at = [&demo](const QDateTime &start) {
        // Reads the guide anew at each call to see the current marks. The result is dereferenced
        // without a check, so the start time must be one that the guide still lists.
        const QList<Programme> guide = demo.guide(u"c3"_s);
        return *std::find_if(guide.cbegin(), guide.cend(), [&start](const Programme &p) { return p.start == start; });
    };
    const QList<Programme> harbour = demo.guide(u"c3"_s);
    // Skips the first programme, which is on air and would be recorded at once, and those already
    // marked, so what is left can be planned and becomes "scheduled".
    const Programme later = *std::find_if(harbour.cbegin() + 1, harbour.cend(),
                                          [](const Programme &p) { return !p.recording; });
    // The start goes back as the raw text from the guide, not as a time written out again.
    const Recording made = fixtures::wait(demo.rec->programme(u"c3"_s, *later.rawStart));
    QCOMPARE(made.state, u"scheduled"_s);
    QCOMPARE(made.start, later.start);
    QCOMPARE(made.title, later.title);
    Programme marked = at(later.start);
    QCOMPARE(marked.recording, u"scheduled"_s);
    QCOMPARE(marked.recordingId, made.id);
    QVERIFY(findIn(demo.list().upcoming, made.id));
    fixtures::wait(demo.rec->remove(made.id));
    marked = at(later.start);
    // After the cancellation both the mark and the id are gone, so the guide does not point to a
    // recording that no longer exists.
    QCOMPARE(marked.recording, std::nullopt);
    QCOMPARE(marked.recordingId, std::nullopt);
}

// Nothing but the clock changes here: the recordings move on when the list is next read at the new
// time.
void TestDemoRecordings::timeMovesRecordingsOn()
{
    Demo demo;
    const RecordingList list = demo.list();
    const Recording running = pick(list.upcoming, [](const Recording &r) { return r.state == u"recording"; });
    // The running recording began first and has index 0, so index 1 is the next one; the check
    // below confirms that it has not begun.
    const Recording next = list.upcoming.at(1);
    QCOMPARE(next.state, u"scheduled"_s);

    // The next one's window opens.
    *demo.now = next.recordFrom->toUTC();
    // The clock stands exactly on the start of the recording window, which belongs to the window
    // already.
    QCOMPARE(findIn(demo.list().upcoming, next.id)->state, u"recording"_s);

    // The first one's window closes: recorded, with a library item.
    *demo.now = running.recordUntil->toUTC();
    const RecordingList later = demo.list();
    // At the exact end the recording is over: the start counts as inside the window and the end
    // does not.
    QVERIFY(!findIn(later.upcoming, running.id));
    const Recording *done = findIn(later.recorded, running.id);
    QVERIFY(done);
    QVERIFY(done->itemId);
    // Grows by the size of this one recording, so no other may have finished by the time the clock
    // was moved to.
    QCOMPARE(later.used, list.used + done->size);
    // The series keep their next broadcasts planned.
    for (const RecordingRule &rule : later.rules)
        QVERIFY(rule.planned >= 2);
}

ORVELO_TEST_GUILESS_MAIN(TestDemoRecordings)
#include "test_demo_recordings.moc"
