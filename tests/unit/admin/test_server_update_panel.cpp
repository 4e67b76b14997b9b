// The server update panel: its step list, what it shows for each kind of
// progress answer, a whole update through the server's restart on a
// manual clock, and that it never piles up requests or outlives its view.
#include "test_program.h"
#include "answer_watch.h"
#include "admin/dashboard/server_update_panel.h"
#include "admin/dashboard/update_steps.h"
#include "core/session/clock.h"
#include "kit/focus/focus_navigator.h"
#include "l10n/l_texts.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::Reply;
using fixtures::settle;

namespace {

// Bytes in one MB as the figures count it: 1024 * 1024, so 50 * MB has to read "50.0 MB". The
// 64-bit type keeps the products whole in JSON.
constexpr qint64 MB = 1048576;

// Joins the state of each row in order, so a single string compare checks the number of steps,
// their order and their states together.
QString statesOf(const UpdateSteps &steps)
{
    QStringList states;
    for (const QVariant &row : steps.rows())
        states.append(row.toMap().value(u"state"_s).toString());
    return states.join(u',');
}

// Reads the text through the property system, so it works for whatever QML type carries the name.
// A missing item gives "(missing)", which makes a compare fail with a readable message instead of
// a null pointer.
QString textOf(QQuickItem *root, const char *name)
{
    QQuickItem *item = fixtures::findItem(root, QString::fromLatin1(name));
    return item ? item->property("text").toString() : u"(missing)"_s;
}

// isVisible() also takes hidden parents into account, so a part inside a hidden box counts as not
// shown. An item that was not created gives the same false as a hidden one.
bool shows(QQuickItem *root, const char *name)
{
    QQuickItem *item = fixtures::findItem(root, QString::fromLatin1(name));
    return item && item->isVisible();
}

// A progress route whose answer the test changes as the update moves on.
struct ScriptedProgress
{
    // A new script says that no update runs, so a panel that loads with it follows nothing until
    // the test changes the answer.
    QJsonObject answer{{u"phase"_s, u"Idle"_s}};
    // With a status other than 200 the route sends an error and leaves the answer above unused.
    int status = 200;
    // Answers wait until the test lets them go (FakeServer::releaseHeld).
    bool held = false;
};

} // namespace

// Qt Test calls initTestCase once, and init and cleanup around each test function and each of its
// data rows. The functions ending in _data supply those rows.
class TestServerUpdatePanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void steps_data();
    void steps();
    void panelShowsTheProgress_data();
    void panelShowsTheProgress();
    void aWholeUpdate();
    void theBoxHandsTheFocusOnWhenTheUpdateEnds();
    void anOldVersionEndsTheRestartAfter120Seconds();
    void cancelAndFailedChecks();
    void neverTwoTicksAtOnce();
    void closingStopsEveryRequest();

private:
    void routeProgress();

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    // One bed serves all tests, so its routes and recorded requests outlast a single test. Each
    // test therefore starts from what init clears and routes anew.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // Shared with the handler of the progress route: a test writes the next answer here and the
    // handler reads it at the next request.
    std::shared_ptr<ScriptedProgress> m_progress;
    // Moves when a test advances it and is not set back between tests, so the tests count spans
    // from their own start, not absolute times.
    ManualClock m_clock;
};

void TestServerUpdatePanel::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    Clock::install(&m_clock);
    // Ticks run in real time, while the limits of 120 s and 600 s are read from the manual clock.
    // With 10 ms ticks a test sees many of them quickly without coming near a limit.
    ServerUpdatePanelState::tickInterval = std::chrono::milliseconds(10);
}

void TestServerUpdatePanel::init()
{
    // The tests compare English texts such as "Check for updates", so the language must not depend
    // on the machine.
    LTexts::instance().setLocale(u"en"_s);
    // Requests and answers left from the test before would otherwise be counted in this one.
    m_bed->server().clearRequests();
    m_answers.clear();
    // The new script must exist before routeProgress, which hands the handler the pointer it finds
    // at that moment.
    m_progress = std::make_shared<ScriptedProgress>();
    routeProgress();
}

void TestServerUpdatePanel::cleanup()
{
    fixtures::PageTestBed::popAll();
}

void TestServerUpdatePanel::routeProgress()
{
    // The handler captures this copy and not the test object, so it keeps its own script alive
    // even after the next init has put another one in m_progress.
    std::shared_ptr<ScriptedProgress> progress = m_progress;
    m_bed->server().route("GET", "/api/admin/updates/progress", [progress](const fixtures::RecordedRequest &) {
        // Built anew for each request, so a change of the script takes effect with the next tick
        // without routing again.
        Reply reply = progress->status == 200 ? Reply::json(progress->answer)
                                              : Reply::error(u"down"_s, progress->status);
        // A held request is still recorded by the server, which lets a test count it while its
        // answer waits. The body is the one the script had when the request came.
        if (progress->held)
            reply.hold();
        return reply;
    });
}

void TestServerUpdatePanel::steps_data()
{
    QTest::addColumn<QJsonObject>("progress");
    // Restarting is not a phase the server reports. The panel finds it out itself, so it goes into
    // UpdateSteps::of beside the progress.
    QTest::addColumn<bool>("restarting");
    QTest::addColumn<QString>("states");
    QTest::addColumn<bool>("download");
    QTest::addColumn<QString>("figures");
    QTest::addColumn<double>("fraction"); // -1: indeterminate

    // Downloading is the second of seven steps: the one before it is past and the five after it
    // are still to come.
    const QString laterFromDownload = u"past,current,later,later,later,later,later"_s;
    // BackingUp is the fourth step, so three are past, it has failed and three are later. Without
    // a download the figures stay at "0.0 MB" and the bar has no fraction.
    QTest::newRow("failed at backing up")
        << QJsonObject{{u"phase"_s, u"Failed"_s}, {u"failedAt"_s, u"BackingUp"_s}, {u"error"_s, u"disk full"_s}}
        << false << u"past,past,past,failed,later,later,later"_s << false << u"0.0 MB"_s << -1.0;
    // A failedAt that names no known step puts the failure on the first one, so a failure is still
    // visible in the list.
    QTest::newRow("failed at an unknown phase")
        << QJsonObject{{u"phase"_s, u"Failed"_s}, {u"failedAt"_s, u"Unpacking"_s}} << false
        << u"failed,later,later,later,later,later,later"_s << false << u"0.0 MB"_s << -1.0;
    // 50 MB of 100 MB gives the fraction 0.5 and the text "50%".
    QTest::newRow("half of 100 MB")
        << QJsonObject{{u"phase"_s, u"Downloading"_s}, {u"bytesDone"_s, 50 * MB}, {u"bytesTotal"_s, 100 * MB}}
        << false << laterFromDownload << true << u"50.0 MB / 100.0 MB \u00B7 50%"_s << 0.5;
    // Without a total there is nothing to divide by: the text shows just the bytes done and the
    // bar is indeterminate.
    QTest::newRow("no total")
        << QJsonObject{{u"phase"_s, u"Downloading"_s}, {u"bytesDone"_s, 50 * MB}} << false << laterFromDownload
        << true << u"50.0 MB"_s << -1.0;
    // A total of 0 is treated like a missing one, which avoids a division by zero.
    QTest::newRow("total of 0")
        << QJsonObject{{u"phase"_s, u"Downloading"_s}, {u"bytesDone"_s, 50 * MB}, {u"bytesTotal"_s, 0}} << false
        << laterFromDownload << true << u"50.0 MB"_s << -1.0;
    // 12.5 % rounds away from zero; fractions of a byte are cut.
    QTest::newRow("half percent up")
        << QJsonObject{{u"phase"_s, u"Downloading"_s}, {u"bytesDone"_s, 1.9}, {u"bytesTotal"_s, 8}} << false
        << laterFromDownload << true << u"0.0 MB / 0.0 MB \u00B7 13%"_s << 0.125;
    // More than the total: the percent says so, the bar stays full.
    QTest::newRow("past the total")
        << QJsonObject{{u"phase"_s, u"Downloading"_s}, {u"bytesDone"_s, 3 * MB}, {u"bytesTotal"_s, 2 * MB}} << false
        << laterFromDownload << true << u"3.0 MB / 2.0 MB \u00B7 150%"_s << 1.0;
    // Installing alone would be the fifth step. The restarting flag moves the current step on to
    // the sixth and counts Installing as past.
    QTest::newRow("restarting")
        << QJsonObject{{u"phase"_s, u"Installing"_s}} << true << u"past,past,past,past,past,current,later"_s
        << false << u"0.0 MB"_s << -1.0;
    // A phase the list does not know falls back to the first step, as current and not as failed.
    QTest::newRow("unknown phase") << QJsonObject{{u"phase"_s, u"Warming"_s}} << false
                                   << u"current,later,later,later,later,later,later"_s << false << u"0.0 MB"_s
                                   << -1.0;
}

// Checks the pure mapping from a progress answer to the step list, with neither a panel nor a
// server request involved.
void TestServerUpdatePanel::steps()
{
    QFETCH(QJsonObject, progress);
    QFETCH(bool, restarting);
    QFETCH(QString, states);
    QFETCH(bool, download);
    QFETCH(QString, figures);
    QFETCH(double, fraction);

    const UpdateSteps shown = UpdateSteps::of(progress, restarting);
    QCOMPARE(statesOf(shown), states);
    QCOMPARE(shown.showsDownload, download);
    QCOMPARE(shown.figures, figures);
    // A negative fraction in the row stands for an indeterminate bar, and then the fraction itself
    // is not compared. In the row "half percent up", 1.9 bytes are cut to 1, and 1 / 8 gives
    // 0.125, shown as 13%.
    QCOMPARE(shown.indeterminate, fraction < 0);
    if (fraction >= 0)
        QCOMPARE(shown.fraction, fraction);
}

void TestServerUpdatePanel::panelShowsTheProgress_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("progress");
    // Shown parts: h heading, o outcome, s steps, b buttons, l log.
    QTest::addColumn<QString>("parts");
    // An empty button or stepError means that the text is not compared. Whether the button shows
    // is decided by the letter b.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stepError");

    const QJsonObject last{{u"succeeded"_s, true}, {u"fromVersion"_s, u"2.3.9"_s}, {u"toVersion"_s, u"2.4.0"_s},
                           {u"finishedAtUtc"_s, u"2026-01-01T10:00:00Z"_s}};
    // A copy with its own contents: the inserts below replace "succeeded" and add the log here,
    // while the rows that use "last" keep the successful outcome.
    QJsonObject failedLast = last;
    failedLast.insert(u"succeeded"_s, false);
    failedLast.insert(u"logTail"_s, QJsonArray{u"step 1"_s, u"exit 3"_s});

    // A 404 means that the server has no such route. The whole panel hides, so none of the parts
    // may show.
    QTest::newRow("no update feature") << 404 << QJsonObject() << u""_s << u""_s << u""_s;
    QTest::newRow("idle with an outcome") << 200 << QJsonObject{{u"phase"_s, u"Idle"_s}, {u"last"_s, last}}
                                          << u"hob"_s << u"Check for updates"_s << u""_s;
    // The log tail belongs to an outcome that did not succeed. It takes the place of the link to
    // what is new, which the test checks as well.
    QTest::newRow("unfinished with its log") << 200
                                             << QJsonObject{{u"phase"_s, u"Idle"_s}, {u"last"_s, failedLast}}
                                             << u"hobl"_s << u"Check for updates"_s << u""_s;
    // The steps stay on view after a failure, with the error at the step that failed, and the
    // check button offers another try.
    QTest::newRow("failed at backing up")
        << 200
        << QJsonObject{{u"phase"_s, u"Failed"_s}, {u"failedAt"_s, u"BackingUp"_s}, {u"error"_s, u"Disk full"_s}}
        << u"hsb"_s << u"Try again"_s << u"Disk full"_s;
    // While an update runs there is no button, so a second one cannot be started from here.
    QTest::newRow("downloading") << 200 << QJsonObject{{u"phase"_s, u"Downloading"_s}} << u"hs"_s << u""_s
                                 << u""_s;
    // An answer of another shape is ignored: the panel shows what it had.
    QTest::newRow("malformed") << 200 << QJsonObject{{u"phase"_s, 3}} << u"hb"_s << u"Check for updates"_s
                               << u""_s;
}

void TestServerUpdatePanel::panelShowsTheProgress()
{
    QFETCH(int, status);
    QFETCH(QJsonObject, progress);
    QFETCH(QString, parts);
    QFETCH(QString, button);
    QFETCH(QString, stepError);

    m_progress->status = status;
    m_progress->answer = progress;
    // Declared before the panel, so it is destroyed after it.
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> panel
        = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/ServerUpdatePanel.qml"_s), {}, window, {900, 900});
    QVERIFY(panel);
    auto *state = panel->findChild<ServerUpdatePanelState *>();
    QVERIFY(state);
    // An answer of another shape leaves nothing to wait for.
    if (status == 404 || progress.value(u"phase"_s).isString())
        QTRY_VERIFY(state->hidden() || state->hasProgress());
    else
        QTRY_VERIFY(m_bed->server().count("GET", "/api/admin/updates/progress") >= 1);
    // For the malformed row the wait above proves just that the request reached the server. This
    // gives the panel time to take in the answer before its parts are checked.
    settle();
    QCOMPARE(state->hidden(), status == 404);

    // Each part is compared both ways: a letter missing from the row means that the part must be
    // hidden, not that it goes unchecked.
    QCOMPARE(shows(panel.get(), "serverUpdateHeading"), parts.contains(u'h'));
    QCOMPARE(shows(panel.get(), "updateOutcome"), parts.contains(u'o'));
    QCOMPARE(shows(panel.get(), "updateSteps"), parts.contains(u's'));
    QCOMPARE(shows(panel.get(), "updateCheck"), parts.contains(u'b'));
    QCOMPARE(shows(panel.get(), "outcomeLog"), parts.contains(u'l'));
    if (parts.contains(u'o'))
        QCOMPARE(shows(panel.get(), "outcomeWhatsNew"), !parts.contains(u'l'));
    if (!button.isEmpty())
        QCOMPARE(textOf(panel.get(), "updateCheck"), button);
    // Each step has its own "stepError" and "stepMark", so the search starts at the item of one
    // step. Failed at BackingUp, the step before it must carry the check mark and the one after it
    // must be dimmed to 0.5.
    if (!stepError.isEmpty()) {
        QQuickItem *failed = fixtures::findItem(panel.get(), u"step_backingUp"_s);
        QVERIFY(failed);
        QCOMPARE(textOf(failed, "stepError"), stepError);
        QCOMPARE(textOf(failed, "stepMark"), u"cancel"_s);
        QCOMPARE(textOf(fixtures::findItem(panel.get(), u"step_verifying"_s), "stepMark"), u"check_circle"_s);
        QCOMPARE(fixtures::findItem(panel.get(), u"step_installing"_s)->opacity(), 0.5);
    }
    // Only a running update is followed.
    QCOMPARE(state->following(), progress.value(u"phase"_s) == u"Downloading"_s);
}

// Drives the state object without a view, in the order of a real update: load, check, confirm,
// phases, outage, old version, new version. Each stage leaves the state that the next one starts
// from.
void TestServerUpdatePanel::aWholeUpdate()
{
    fixtures::ScriptedDialogs dialogs;
    fixtures::FakeServer &server = m_bed->server();
    // Nothing newer is available, yet the release can be installed as a downgrade. So the check
    // reads "current" while canInstall() is true.
    server.route("POST", "/api/admin/updates/check",
                 Reply::json(QJsonObject{{u"updateAvailable"_s, false},
                                         {u"isDowngrade"_s, true},
                                         {u"latest"_s, QJsonObject{{u"version"_s, u"2.4.0"_s}}}}));
    // The wanted release is second in the list, so the confirmation passes only if the entry is
    // found by its version and not taken from the top.
    server.route("GET", "/api/changelog",
                 Reply::json(QJsonObject{{u"entries"_s, QJsonArray{QJsonObject{{u"version"_s, u"2.5.0"_s}},
                                                                   QJsonObject{{u"version"_s, u"2.4.0"_s}}}}}));
    server.route("POST", "/api/admin/updates/apply", Reply::empty());
    // The route stays with the server after this test returns, so the handler must own these
    // values instead of referring to locals. The part after the plus sign does not count for the
    // restart: "2.4.0+311" later matches the target "2.4.0".
    std::shared_ptr<QString> health = std::make_shared<QString>(u"2.3.9+300"_s);
    std::shared_ptr<int> healthStatus = std::make_shared<int>(503);
    server.route("GET", "/healthz", [health, healthStatus](const fixtures::RecordedRequest &) {
        return *healthStatus == 200 ? Reply::json(QJsonObject{{u"version"_s, *health}})
                                    : Reply::error(u"starting"_s, *healthStatus);
    });

    ServerUpdatePanelState panel;
    fixtures::wait(panel.loading());
    QVERIFY(!panel.following());

    // A downgrade offered: its line, the Install button, and the card of
    // that release in the confirmation.
    fixtures::wait(panel.checking());
    QCOMPARE(panel.checkState(), u"current"_s);
    QVERIFY(panel.canInstall());
    QCOMPARE(panel.latestVersion(), u"2.4.0"_s);
    // The reply has to be in place before installing() opens the dialog.
    dialogs.answerNext(true);
    // Set before the install because the panel reads the progress right after the apply. It must
    // then find a running update to follow.
    m_progress->answer = QJsonObject{{u"phase"_s, u"Checking"_s}, {u"fromVersion"_s, u"2.3.9"_s},
                                     {u"toVersion"_s, u"2.4.0"_s}};
    fixtures::wait(panel.installing());
    const fixtures::ScriptedDialogs::Request asked = dialogs.last();
    QCOMPARE(asked.args.value(u"title"_s).toString(), u"Update the server to 2.4.0?"_s);
    QCOMPARE(asked.args.value(u"accept"_s).toString(), u"Install"_s);
    QCOMPARE(asked.args.value(u"acceptFirst"_s).toBool(), true);
    QCOMPARE(asked.args.value(u"contentProperties"_s).toMap().value(u"entry"_s).toMap().value(u"version"_s),
             QVariant(u"2.4.0"_s));
    QCOMPARE(server.count("POST", "/api/admin/updates/apply"), 1);
    // The last request is the progress read that follows the apply, so following() can be checked
    // below without waiting for a tick.
    QCOMPARE(server.requests().last().method, u"GET"_s);
    const QList<fixtures::RecordedRequest> sent = server.requests();
    for (const fixtures::RecordedRequest &request : sent) {
        if (request.path == u"/api/admin/updates/apply"_s)
            QCOMPARE(request.json(), QJsonValue(QJsonObject{{u"allowDowngrade"_s, true}}));
    }
    QVERIFY(panel.following());
    QVERIFY(panel.active());

    // The phases, ticked through.
    for (const char *phase : {"Downloading", "Verifying", "BackingUp", "Installing"}) {
        // Replaces the phase alone and keeps both versions in the answer. Each phase is awaited
        // before the next is set, so none can be skipped between two ticks.
        m_progress->answer.insert(u"phase"_s, QLatin1String(phase));
        QTRY_COMPARE(panel.phase(), QString::fromLatin1(phase));
    }
    // The server stops answering while it installs: it restarts, and the
    // panel asks "/healthz" instead.
    m_progress->status = 502;
    QTRY_VERIFY(panel.restarting());
    // Cleared once the restart is noticed, so the progress request that got the 502 does not count
    // against the check below.
    server.clearRequests();
    // More than one request shows that the panel keeps asking although "/healthz" still answers
    // 503.
    QTRY_VERIFY(server.count("GET", "/healthz") >= 2);
    QCOMPARE(server.count("GET", "/api/admin/updates/progress"), 0);

    // Back with the old version: still restarting until 120 s have passed.
    *healthStatus = 200;
    // The progress route is ready again as well, but the panel must not ask it before the restart
    // has ended.
    m_progress->status = 200;
    m_progress->answer = QJsonObject{
        {u"phase"_s, u"Idle"_s},
        {u"last"_s, QJsonObject{{u"succeeded"_s, true}, {u"fromVersion"_s, u"2.3.9"_s}, {u"toVersion"_s, u"2.4.0"_s}}}};
    server.clearRequests();
    // Several polls give the panel the chance to read the old version before its state is checked.
    // The clock stands still here, so the 120 s cannot run out.
    QTRY_VERIFY(server.count("GET", "/healthz") >= 3);
    QVERIFY(panel.restarting());
    QCOMPARE(server.count("GET", "/api/admin/updates/progress"), 0);

    // The new version ends the restart: the outcome, without the check.
    *health = u"2.4.0+311"_s;
    // Two waits, because the restart ends with the version from "/healthz" and following ends with
    // the progress read after it, which says Idle.
    QTRY_VERIFY(!panel.restarting());
    QTRY_VERIFY(!panel.following());
    QCOMPARE(panel.outcome().value(u"succeeded"_s).toBool(), true);
    // The check from before the update is dropped, and with it the offer to install 2.4.0 again.
    QCOMPARE(panel.checkState(), QString());
    QVERIFY(!panel.canInstall());
    QVERIFY(!panel.slow());

    // Nothing is followed any more: no further request.
    settle();
    server.clearRequests();
    QVERIFY(fixtures::outlast(ServerUpdatePanelState::tickInterval * 5));
    QCOMPARE(server.requests().size(), 0);
}

// The box holds the focus while the update runs (no button shows); when
// the update ends, the focus goes on to the check button, every button is
// in reach of the arrows, and Right from the last button of its row finds
// nothing (the outcome's close button above it is not that way).
void TestServerUpdatePanel::theBoxHandsTheFocusOnWhenTheUpdateEnds()
{
    // Turns a Qt warning that names this property into a failure of the test, even if the focus
    // ends up in the right place.
    QTest::failOnWarning(QRegularExpression(u"activeFocusOnTab"_s));
    m_bed->server().route("POST", "/api/admin/updates/check",
                          Reply::json(QJsonObject{{u"updateAvailable"_s, true},
                                                  {u"latest"_s, QJsonObject{{u"version"_s, u"2.5.0"_s}}}}));
    m_progress->answer = QJsonObject{{u"phase"_s, u"Downloading"_s}, {u"fromVersion"_s, u"2.3.9"_s},
                                     {u"toVersion"_s, u"2.4.0"_s}};
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> view
        = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/ServerUpdatePanel.qml"_s), {}, window, {900, 900});
    QVERIFY(view);
    FocusNavigator::instance().install(window.get());
    auto *state = view->findChild<ServerUpdatePanelState *>();
    QVERIFY(state);
    QTRY_VERIFY(state->active());
    QQuickItem *box = fixtures::findItem(view.get(), u"serverUpdateBox"_s);
    QVERIFY(box);
    // The focus is put on the box by hand and verified, so that its later move to the check button
    // can come only from the end of the update.
    box->forceActiveFocus();
    QVERIFY(box->hasActiveFocus());

    m_progress->answer = QJsonObject{
        {u"phase"_s, u"Idle"_s},
        {u"last"_s, QJsonObject{{u"succeeded"_s, true}, {u"fromVersion"_s, u"2.3.9"_s}, {u"toVersion"_s, u"2.4.0"_s}}}};
    QTRY_VERIFY(!state->active());
    QQuickItem *check = fixtures::findItem(view.get(), u"updateCheck"_s);
    QTRY_VERIFY(check->hasActiveFocus());
    // With the update over the box must leave the tab order, or it would remain a stop beside the
    // buttons.
    QVERIFY(!box->activeFocusOnTab());

    QTest::keyClick(window.get(), Qt::Key_Up);
    QTRY_COMPARE(window->activeFocusItem()->objectName(), u"outcomeWhatsNew"_s);
    QTest::keyClick(window.get(), Qt::Key_Up);
    QTRY_COMPARE(window->activeFocusItem()->objectName(), u"outcomeClose"_s);
    // Two steps down retrace the two steps up, so the way between the outcome and the buttons
    // works in both directions.
    QTest::keyClick(window.get(), Qt::Key_Down);
    QTest::keyClick(window.get(), Qt::Key_Down);
    QTRY_VERIFY(check->hasActiveFocus());

    // Return presses the check button. The check finds 2.5.0, the install button appears and takes
    // the focus.
    QTest::keyClick(window.get(), Qt::Key_Return);
    QQuickItem *install = fixtures::findItem(view.get(), u"updateInstall"_s);
    QTRY_VERIFY(install->hasActiveFocus());
    // Install is the last button of its row, so Right must leave the focus where it is, while Left
    // leads back to the check.
    QTest::keyClick(window.get(), Qt::Key_Right);
    QCOMPARE(window->activeFocusItem(), install);
    QTest::keyClick(window.get(), Qt::Key_Left);
    QCOMPARE(window->activeFocusItem(), check);
}

void TestServerUpdatePanel::anOldVersionEndsTheRestartAfter120Seconds()
{
    m_bed->server().route("GET", "/healthz", Reply::json(QJsonObject{{u"version"_s, u"2.3.9+300"_s}}));
    // The update is already installing when the panel loads: it follows one it did not start
    // itself.
    m_progress->answer = QJsonObject{{u"phase"_s, u"Installing"_s}, {u"toVersion"_s, u"2.4.0"_s}};
    ServerUpdatePanelState panel;
    fixtures::wait(panel.loading());
    // An error while installing starts the restart, and the span of 120 s counts from here on the
    // manual clock.
    m_progress->status = 503;
    QTRY_VERIFY(panel.restarting());
    m_progress->status = 200;
    m_progress->answer = QJsonObject{{u"phase"_s, u"Idle"_s}};

    // 119 s and the 1 s below make exactly 120 s, so the test pins the limit itself: one second
    // earlier the panel still waits, at 120 s it gives up.
    m_clock.advance(119'000);
    // Cleared after the clock has moved, so the polls counted next were made at 119 s and not
    // before.
    m_bed->server().clearRequests();
    QTRY_VERIFY(m_bed->server().count("GET", "/healthz") >= 3);
    QVERIFY(panel.restarting());
    m_clock.advance(1'000);
    QTRY_VERIFY(!panel.restarting());
    // Once the restart is given up, the progress is read again. It says Idle, which ends the
    // following too.
    QTRY_VERIFY(!panel.following());
}

void TestServerUpdatePanel::cancelAndFailedChecks()
{
    fixtures::ScriptedDialogs dialogs;
    fixtures::FakeServer &server = m_bed->server();
    server.route("POST", "/api/admin/updates/check",
                 Reply::json(QJsonObject{{u"updateAvailable"_s, true},
                                         {u"latest"_s, QJsonObject{{u"version"_s, u"3.0.0"_s}}}}));
    // The changelog fails: the check stands all the same, without a card.
    server.route("GET", "/api/changelog", Reply::error(u"boom"_s, 500));

    ServerUpdatePanelState panel;
    fixtures::wait(panel.loading());
    fixtures::wait(panel.checking());
    QCOMPARE(panel.checkState(), u"available"_s);

    // Declining ends installing() without an apply. The failed changelog left no entry, so the
    // dialog was asked without any content.
    dialogs.answerNext(false);
    fixtures::wait(panel.installing());
    QVERIFY(!dialogs.last().args.contains(u"content"_s));
    QCOMPARE(server.count("POST", "/api/admin/updates/apply"), 0);

    // A refused apply shows its code; one not refused sends "false".
    server.route("POST", "/api/admin/updates/apply", Reply::error(u"update_running"_s, 409));
    dialogs.answerNext(true);
    fixtures::wait(panel.installing());
    QCOMPARE(panel.error(), u"update_running"_s);
    // The apply is the last request, so no progress read follows a refused one. The check did not
    // speak of a downgrade, hence "false".
    QCOMPARE(server.last().json(), QJsonValue(QJsonObject{{u"allowDowngrade"_s, false}}));

    // A failed check keeps the last answer, with its code below it; a
    // check of another shape is a failed check.
    server.route("POST", "/api/admin/updates/check", Reply::error(u"no_network"_s, 502));
    fixtures::wait(panel.checking());
    QCOMPARE(panel.error(), u"no_network"_s);
    QCOMPARE(panel.checkState(), u"available"_s);
    QVERIFY(panel.canInstall());
    // A failure must end the busy state as well, or the panel would stay blocked after it.
    QVERIFY(!panel.busy());
    // A string where a boolean belongs makes the answer malformed. The server sent no error code,
    // so the panel supplies its own.
    server.route("POST", "/api/admin/updates/check", Reply::json(QJsonObject{{u"updateAvailable"_s, u"yes"_s}}));
    fixtures::wait(panel.checking());
    QCOMPARE(panel.error(), u"invalid_response"_s);

    // The server's own reason for a failed check is its line.
    server.route("POST", "/api/admin/updates/check",
                 Reply::json(QJsonObject{{u"updateAvailable"_s, false}, {u"error"_s, u"Channel unreachable"_s}}));
    fixtures::wait(panel.checking());
    // The request itself succeeded, so the code of the failure before is cleared. The reason in
    // the body becomes the check's state, replaces "available" and takes the install offer away.
    QCOMPARE(panel.error(), QString());
    QCOMPARE(panel.checkState(), u"error"_s);
    QCOMPARE(panel.checkError(), u"Channel unreachable"_s);
    QVERIFY(!panel.canInstall());
}

void TestServerUpdatePanel::neverTwoTicksAtOnce()
{
    m_progress->answer = QJsonObject{{u"phase"_s, u"Downloading"_s}};
    ServerUpdatePanelState panel;
    fixtures::wait(panel.loading());
    QVERIFY(panel.following());

    // An answer takes many ticks' time: the ticks meanwhile are skipped,
    // and its arrival lets the next tick ask.
    m_progress->held = true;
    m_bed->server().clearRequests();
    QTRY_COMPARE(m_bed->server().count("GET", "/api/admin/updates/progress"), 1);
    // Twenty intervals are about 200 ms of real time. The count must still be 1 after them, the
    // one request that waits for its answer.
    QVERIFY(fixtures::outlast(ServerUpdatePanelState::tickInterval * 20));
    QCOMPARE(m_bed->server().count("GET", "/api/admin/updates/progress"), 1);
    // The flag is lowered before the release, so the requests that follow are answered at once
    // instead of being held again.
    m_progress->held = false;
    m_bed->server().releaseHeld();
    QTRY_VERIFY(m_bed->server().count("GET", "/api/admin/updates/progress") >= 2);

    // Past 600 s of following the note shows.
    QVERIFY(!panel.slow());
    // Just the clock jumps, by 601 s and so past the 600 s. A tick after the jump has to notice
    // it, hence the wait.
    m_clock.advance(601'000);
    QTRY_VERIFY(panel.slow());
}

void TestServerUpdatePanel::closingStopsEveryRequest()
{
    m_progress->answer = QJsonObject{{u"phase"_s, u"Installing"_s}};
    // Held by pointer so that the test can destroy the panel while one of its requests is still
    // open.
    auto panel = std::make_unique<ServerUpdatePanelState>();
    fixtures::wait(panel->loading());
    QVERIFY(panel->following());
    m_progress->held = true;
    m_bed->server().clearRequests();
    QTRY_COMPARE(m_bed->server().count("GET", "/api/admin/updates/progress"), 1);

    // Closed while a tick waits: its answer reaches nobody, and no tick
    // follows.
    panel.reset();
    settle();
    // Counted after the panel is gone and before the release, so that one more answer can be told
    // apart from the earlier ones.
    const int answered = m_answers.count(u"/api/admin/updates/progress"_s);
    m_bed->server().clearRequests();
    m_progress->held = false;
    m_bed->server().releaseHeld();
    // Waits until the held answer has really arrived. Without this the silence checked below could
    // just mean that it was still on its way.
    QVERIFY(m_answers.waitFor(u"/api/admin/updates/progress"_s, answered + 1));
    QVERIFY(fixtures::outlast(ServerUpdatePanelState::tickInterval * 5));
    QCOMPARE(m_bed->server().requests().size(), 0);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included at the end, after the class.
ORVELO_TEST_MAIN(TestServerUpdatePanel)
#include "test_server_update_panel.moc"
