// Casting to a TV through the server: the records and texts, the device
// picker, the start (castTo) with a scripted picker, and the remote's
// status poll, reports, commands and its one ending, against the fake
// server.
#include "test_program.h"
#include "answer_watch.h"
#include "core/net/json_body.h"
#include "core/nav/navigator.h"
#include "core/session/clock.h"
#include "kit/message_bar.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "playback/cast/cast_records.h"
#include "playback/cast/cast_remote_state.h"
#include "playback/cast/cast_to.h"
#include "playback/cast/device_picker_state.h"
#include "bar_host.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// audioIndex is left unset on purpose, so the body shows how a missing value is written. The title
// is not part of the body; it serves as the fallback when the server's answer has none.
CastRequest request()
{
    CastRequest r;
    r.itemId = u"m1"_s;
    r.fileId = u"f1"_s;
    r.subtitleKey = u"s1"_s;
    r.startSeconds = 12.5;
    r.title = u"Film"_s;
    return r;
}

// Matches the path exactly, unlike server.count(), which the tests also call with "*" patterns.
// The order of recording is kept, so first() and last() mean the earliest and latest request. Both
// need a non-empty list, so callers wait for the request beforehand.
QList<RecordedRequest> requests(fixtures::FakeServer &server, const QString &method, const QString &path)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &r : server.requests()) {
        if (r.method == method && r.path == path)
            found << r;
    }
    return found;
}

} // namespace

// Each test talks to its own fake server through the session of a fresh page bed. Most of the
// remote's tests turn its timer off in effect and poll by hand, which makes the number of requests
// predictable.
class TestCast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startBodyKeepsItsOrder();
    void startAnswer_data();
    void startAnswer();
    void texts_data();
    void texts();
    void device();

    void pickerLoads();
    void pickerNewestLoadWins();
    void pickerDialogShowsTheFailure();

    void cancelledPickerSendsNothing();
    void startReplacesWithTheRemote();
    void refusedStartShowsItsMessage_data();
    void refusedStartShowsItsMessage();

    void statusWithoutFields();
    void endedCastKeepsPolling();
    void stoppedNearTheEnd();
    void stopCastingTwice();
    void reportsFollowTheClock();
    void seekClamps_data();
    void seekClamps();
    void playAndPause_data();
    void playAndPause();

private:
    // The duration is what the start of the cast reported; std::nullopt stands for a renderer
    // whose length is unknown.
    std::unique_ptr<CastRemoteState> remote(std::optional<double> duration = 600);

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    std::unique_ptr<fixtures::PageTestBed> m_bed;
};

void TestCast::init()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    auto &server = m_bed->server();
    // A remote sends reports, commands and its ending by itself, so these are accepted by default.
    // Status and device routes are set by the tests that need them.
    server.route("POST", "/api/progress", Reply::empty());
    server.route("DELETE", "/api/cast/*", Reply::empty());
    server.route("POST", "/api/cast/*/control", Reply::empty());
    // An hour means no timed poll happens during a test. The value is static, so it is set again
    // before each test in case endedCastKeepsPolling() shortened it.
    CastRemoteState::pollInterval = std::chrono::hours(1);
    // reportsFollowTheClock() relies on these ten seconds for its 9'900 + 100 ms steps.
    CastRemoteState::reportEvery = std::chrono::seconds(10);
}

void TestCast::cleanup()
{
    // A test's ManualClock is a local that no longer exists by now, so the pointer to it is
    // dropped before the bed is taken down. Doing this here also covers a test that ended early on
    // a failed check.
    Clock::install(nullptr);
    m_bed.reset();
    fixtures::settle();
}

std::unique_ptr<CastRemoteState> TestCast::remote(std::optional<double> duration)
{
    auto state = std::make_unique<CastRemoteState>();
    // The slash is deliberate: it has to reach the server as c%2F1, or the id would split into two
    // path segments.
    state->setCastId(u"c/1"_s);
    state->setItemId(u"m1"_s);
    state->setTitle(u"Film"_s);
    state->setDeviceName(u"Lounge"_s);
    // The remote shows this position until a status brings another one.
    state->setStartSeconds(20);
    state->setDurationSeconds(duration);
    // Comes last, because the remote starts working with the values set above.
    state->initialise();
    return state;
}

// --- records and texts ----------------------------------------------------------

void TestCast::startBodyKeepsItsOrder()
{
    // Comparing the dumped text rather than an object also checks the order of the keys. The unset
    // audioIndex is written as null instead of being left out.
    QCOMPARE(QString::fromStdString(request().body(u"d1"_s).dump()),
             u"{\"itemId\":\"m1\",\"fileId\":\"f1\",\"audioIndex\":null,\"subtitleKey\":\"s1\","
             "\"startSeconds\":12.5,\"target\":\"dlna\",\"deviceId\":\"d1\"}"_s);
}

void TestCast::startAnswer_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("castId"); // empty: malformed
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("method");
    QTest::addColumn<double>("duration"); // -1: none
    // With just an id, the title comes from the request, the method is DirectPlay and the duration
    // stays unknown.
    QTest::newRow("bare") << QJsonObject{{u"castId"_s, u"c1"_s}} << u"c1"_s << u"Film"_s << u"DirectPlay"_s << -1.0;
    // A numeric id is accepted and kept as text: 42 becomes "42".
    QTest::newRow("full") << QJsonObject{{u"castId"_s, 42}, {u"title"_s, u"Other"_s},
                                         {u"method"_s, u"Transcode"_s}, {u"durationSeconds"_s, 90}}
                          << u"42"_s << u"Other"_s << u"Transcode"_s << 90.0;
    // Fields of the wrong type count as missing and do not spoil the answer: the title 3 gives way
    // to the request's "Film", and the text "9" is not read as a duration.
    QTest::newRow("wrong types") << QJsonObject{{u"castId"_s, u"c1"_s}, {u"title"_s, 3}, {u"durationSeconds"_s, u"9"_s}}
                                 << u"c1"_s << u"Film"_s << u"DirectPlay"_s << -1.0;
    QTest::newRow("no cast id") << QJsonObject{{u"title"_s, u"x"_s}} << QString() << QString() << QString() << -1.0;
    QTest::newRow("null cast id") << QJsonObject{{u"castId"_s, QJsonValue::Null}} << QString() << QString()
                                  << QString() << -1.0;
    // The word null as text is refused just like a real null.
    QTest::newRow("cast id null text") << QJsonObject{{u"castId"_s, u"null"_s}} << QString() << QString()
                                       << QString() << -1.0;
    // The id becomes a segment of the request path, where ".." would mean the parent instead of a
    // cast.
    QTest::newRow("cast id dots") << QJsonObject{{u"castId"_s, u".."_s}} << QString() << QString() << QString()
                                  << -1.0;
}

void TestCast::startAnswer()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, castId);
    QFETCH(QString, title);
    QFETCH(QString, method);
    QFETCH(double, duration);
    const Api::Answer value(answer);
    // These rows expect an exception and thus have no result to compare, so the test ends here.
    if (castId.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, CastStart::fromAnswer(value, request()));
        return;
    }
    const CastStart start = CastStart::fromAnswer(value, request());
    QCOMPARE(start.castId, castId);
    QCOMPARE(start.title, title);
    QCOMPARE(start.method, method);
    // The column cannot hold a missing value; -1 stands for it on both sides.
    QCOMPARE(start.durationSeconds.value_or(-1), duration);
}

void TestCast::texts_data()
{
    // The part before the colon selects the function under test, the part after it is the input.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("nl");
    QTest::newRow("not found") << u"error:device_not_found"_s << u"That device can no longer be found."_s
                               << u"Dat apparaat is niet meer te vinden."_s;
    QTest::newRow("cannot play") << u"error:device_cannot_play"_s << u"That device cannot play this video."_s
                                 << u"Dat apparaat kan deze video niet afspelen."_s;
    // An unknown error code is not hidden but put into the general message.
    QTest::newRow("other") << u"error:weird"_s << u"Something went wrong (weird)."_s
                           << u"Er ging iets mis (weird)."_s;
    // Seconds are rounded before they are split into minutes: 59.6 becomes 60 and shows as 1:00,
    // not 0:60.
    QTest::newRow("59.6 s") << u"time:59.6"_s << u"1:00"_s << u"1:00"_s;
    // Rounds down to 3599 seconds, which is 59 x 60 + 59, the last value shown without hours.
    QTest::newRow("59:59") << u"time:3599.4"_s << u"59:59"_s << u"59:59"_s;
    QTest::newRow("an hour") << u"time:3600"_s << u"1:00:00"_s << u"1:00:00"_s;
    // 3725 is 3600 + 2 x 60 + 5. Once there are hours, the minutes are padded to two digits.
    QTest::newRow("1:02:05") << u"time:3725"_s << u"1:02:05"_s << u"1:02:05"_s;
}

void TestCast::texts()
{
    QFETCH(QString, what);
    QFETCH(QString, en);
    QFETCH(QString, nl);
    // Takes everything after the first colon.
    const QString value = what.section(u':', 1);
    if (what.startsWith("error:"_L1)) {
        QCOMPARE(castError(LEn::instance(), value), en);
        QCOMPARE(castError(LNl::instance(), value), nl);
    } else {
        // castTime() takes no language, so one column is enough here; the rows repeat the same
        // text in the other.
        QCOMPARE(castTime(value.toDouble()), en);
    }
}

void TestCast::device()
{
    // A numeric id is turned into text, but a numeric model is ignored. The line then holds the
    // manufacturer alone, without a separator.
    const CastDevice a = CastDevice::fromJson(
        QJsonObject{{u"id"_s, 7}, {u"manufacturer"_s, u"Acme"_s}, {u"model"_s, 5}});
    QCOMPARE(a.id, u"7"_s);
    QCOMPARE(a.name, QString());
    QCOMPARE(a.line, u"Acme"_s);
    const CastDevice b = CastDevice::fromJson(QJsonObject{
        {u"id"_s, u"uuid:1"_s}, {u"name"_s, u"<b>TV</b>"_s}, {u"manufacturer"_s, u"Acme"_s}, {u"model"_s, u"X1"_s}});
    // The name is kept letter for letter, markup included; it is neither stripped nor escaped at
    // this stage.
    QCOMPARE(b.name, u"<b>TV</b>"_s);
    QCOMPARE(b.line, u"Acme \u00B7 X1"_s);
}

// --- the picker -------------------------------------------------------------------

void TestCast::pickerLoads()
{
    auto &server = m_bed->server();
    // A refresh fails, while a plain load succeeds with an answer that lacks the device list.
    server.route("GET", "/api/cast/devices", [](const RecordedRequest &r) {
        if (r.query.queryItemValue(u"refresh"_s) == "true"_L1)
            return Reply::json(QJsonObject{{u"error"_s, u"discovery_failed"_s}}, 503);
        return Reply::json(QJsonObject{{u"other"_s, 1}});
    });
    DevicePickerState picker(m_bed->session().api());
    picker.load();
    // load() sets loading before it returns, so the waits below cannot pass on the state of an
    // earlier load.
    QVERIFY(picker.loading());
    // No devices are known yet, but while loading that does not count as an empty result.
    QVERIFY(!picker.empty());
    QTRY_VERIFY(!picker.loading());
    // An answer without a device list means nothing was found; it is not an error.
    QVERIFY(picker.empty());
    QVERIFY(picker.error().isEmpty());
    picker.load(true);
    QTRY_VERIFY(!picker.loading());
    QCOMPARE(server.last().rawQuery, u"refresh=true"_s);
    QCOMPARE(picker.error(), u"discovery_failed"_s);
    // After a failure the picker reports the error and not "empty", so the view does not show
    // both.
    QVERIFY(!picker.empty());
    QCOMPARE(picker.errorMessage(), u"Something went wrong (discovery_failed)."_s);
}

void TestCast::pickerNewestLoadWins()
{
    auto &server = m_bed->server();
    server.route("GET", "/api/cast/devices", [](const RecordedRequest &r) {
        const bool refresh = r.query.hasQueryItem(u"refresh"_s);
        // The id reveals which load an entry came from. The plain load's reply is held back on the
        // server, so the answers arrive in the opposite order of the calls.
        const QJsonArray list{QJsonObject{{u"id"_s, refresh ? u"new"_s : u"old"_s}, {u"name"_s, u"TV"_s}}};
        Reply reply = Reply::json(QJsonObject{{u"dlna"_s, list}});
        return refresh ? reply : reply.hold();
    });
    DevicePickerState picker(m_bed->session().api());
    QSignalSpy answered(&picker, &DevicePickerState::finished);
    picker.load();
    picker.load(true);
    // Loading ends with the second answer, even though the first request is still open.
    QTRY_VERIFY(!picker.loading());
    // The first load's answer comes last.
    QTRY_COMPARE(server.count("GET", "/api/cast/devices"), 2);
    server.releaseHeld();
    // The late answer has to be fully handled before the list is checked; otherwise the test would
    // pass without the old answer ever having arrived.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(picker.devices().size(), 1);
    QCOMPARE(picker.devices().first().id, u"new"_s);
    // Choosing emits finished with a map of id and name, the same shape the scripted dialogs hand
    // to castTo() below.
    picker.choose(0);
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.first().first().toMap().value(u"id"_s).toString(), u"new"_s);
    QCOMPARE(answered.first().first().toMap().value(u"name"_s).toString(), u"TV"_s);
}

// The dialog over the picker: the rows, then after a failed search the
// failure's message and no "nothing found" line.
void TestCast::pickerDialogShowsTheFailure()
{
    m_bed->server().route("GET", "/api/cast/devices", [](const RecordedRequest &r) {
        if (r.query.hasQueryItem(u"refresh"_s))
            return Reply::json(QJsonObject{{u"error"_s, u"discovery_failed"_s}}, 503);
        return Reply::json(QJsonObject{{u"dlna"_s, QJsonArray{QJsonObject{{u"id"_s, u"tv1"_s}, {u"name"_s, u"TV"_s}}}}});
    });
    // Declared before the dialog, so the dialog is destroyed first, while the window's content
    // item it sits in still exists.
    QQuickWindow window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    // Has no parent at first; it is handed to the dialog once that has been created, and is
    // deleted along with it.
    auto *picker = new DevicePickerState(m_bed->session().api());
    QQmlComponent view(&m_bed->engine(), QUrl(u"qrc:/Orvelo/DevicePickerDialog.qml"_s));
    // Model and parent are passed as initial properties so that they are in place when the
    // dialog's bindings are first evaluated.
    std::unique_ptr<QObject> dialog(view.createWithInitialProperties(
        {{u"model"_s, QVariant::fromValue(picker)}, {u"parent"_s, QVariant::fromValue(window.contentItem())}}));
    QVERIFY2(dialog, qPrintable(view.errorString()));
    picker->setParent(dialog.get());
    QMetaObject::invokeMethod(dialog.get(), "open");
    picker->load();
    QTRY_VERIFY(!picker->loading());
    auto *content = dialog->property("contentItem").value<QQuickItem *>();
    QQuickItem *error = fixtures::findItem(content, u"castPickerError"_s);
    QQuickItem *empty = fixtures::findItem(content, u"castPickerEmpty"_s);
    QVERIFY(error && empty);
    // With one device listed, neither the error nor the "nothing found" line may show.
    QTRY_VERIFY(!error->isVisible() && !empty->isVisible());
    picker->load(true);
    QTRY_VERIFY(!picker->loading());
    QTRY_COMPARE(error->property("text").toString(), u"Something went wrong (discovery_failed)."_s);
    QVERIFY(error->isVisible());
    QVERIFY(!empty->isVisible());
}

// --- castTo -----------------------------------------------------------------------

void TestCast::cancelledPickerSendsNothing()
{
    m_bed->server().route("GET", "/api/cast/devices", Reply::json(QJsonObject{}));
    fixtures::ScriptedDialogs dialogs;
    // An invalid QVariant is how the scripted picker reports that it was cancelled.
    dialogs.answerNext(QVariant());
    QObject context;
    QVERIFY(!fixtures::wait(castTo(&context, request())));
    // The picker was opened exactly once, so the result stems from the cancellation and not from a
    // dialog that failed to open.
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"castDevices"_s);
    QCOMPARE(m_bed->server().count("POST", "/api/cast/start"), 0);
    // No remote page was pushed either.
    QCOMPARE(Navigator::instance()->depth(), 0);
}

void TestCast::startReplacesWithTheRemote()
{
    auto &server = m_bed->server();
    server.route("GET", "/api/cast/devices", Reply::json(QJsonObject{}));
    server.route("POST", "/api/cast/start", Reply::json(QJsonObject{{u"castId"_s, u"c1"_s}}));
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(QVariantMap{{u"id"_s, u"d1"_s}, {u"name"_s, u"Lounge"_s}});
    QObject context;
    QVERIFY(fixtures::wait(castTo(&context, request())));
    QCOMPARE(server.count("POST", "/api/cast/start"), 1);
    // The body is the request with the chosen device's id added; the device's name is not sent.
    QCOMPARE(requests(server, u"POST"_s, u"/api/cast/start"_s).first().body,
             QByteArray("{\"itemId\":\"m1\",\"fileId\":\"f1\",\"audioIndex\":null,\"subtitleKey\":\"s1\","
                        "\"startSeconds\":12.5,\"target\":\"dlna\",\"deviceId\":\"d1\"}"));
    QTRY_VERIFY(Navigator::instance()->top());
    QQuickItem *page = Navigator::instance()->top();
    auto *remote = page->property("remote").value<CastRemoteState *>();
    QVERIFY(remote);
    QCOMPARE(remote->castId(), u"c1"_s);
    // The start's answer held just a cast id, so title and method show the fallbacks of CastStart.
    QCOMPARE(remote->title(), u"Film"_s);
    QCOMPARE(remote->method(), u"DirectPlay"_s);
    // An unknown duration reads as 0, and its text is empty rather than 0:00.
    QCOMPARE(remote->duration(), 0.0);
    QCOMPARE(remote->durationText(), QString());
    // No status has set a position yet, so this is the start position of the request.
    QCOMPARE(remote->position(), 12.5);
    QCOMPARE(remote->statusText(), u"Starting on the TV\u2026"_s);
    // Leaving the remote ends the cast on the server, once.
    Navigator::instance()->pop();
    QTRY_COMPARE(server.count("DELETE", "/api/cast/c1"), 1);
    // Gives a second DELETE time to show up. The wildcard in the next check would also count one
    // sent under another id.
    QTest::qWait(50);
    QCOMPARE(server.count("DELETE", "/api/cast/*"), 1);
    // Without a duration no report goes out.
    QCOMPARE(server.count("POST", "/api/progress"), 0);
}

void TestCast::refusedStartShowsItsMessage_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("device gone") << QByteArray(R"({"error":"device_not_found"})") << 404
                                 << u"That device can no longer be found."_s;
    // The server accepts the start with status 200, but without an id there is no cast to control.
    // CastStart throws, and the user sees it as an invalid response.
    QTest::newRow("no cast id") << QByteArray(R"({"title":"x"})") << 200
                                << u"Something went wrong (invalid_response)."_s;
}

void TestCast::refusedStartShowsItsMessage()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(QString, message);
    fixtures::BarHost bar;
    auto &server = m_bed->server();
    server.route("GET", "/api/cast/devices", Reply::json(QJsonObject{}));
    server.route("POST", "/api/cast/start", Reply::rawJson(answer, status));
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(QVariantMap{{u"id"_s, u"d1"_s}, {u"name"_s, u"Lounge"_s}});
    QObject context;
    QVERIFY(!fixtures::wait(castTo(&context, request())));
    QCOMPARE(MessageBar::instance().text(), message);
    // A refused start must leave the navigation as it was, without a remote for a cast that does
    // not exist.
    QCOMPARE(Navigator::instance()->depth(), 0);
}

// --- the remote ---------------------------------------------------------------------

void TestCast::statusWithoutFields()
{
    auto &server = m_bed->server();
    server.route("GET", "/api/cast/*/status", Reply::json(QJsonObject{}));
    auto state = remote(std::nullopt);
    state->pollStatus();
    QTRY_VERIFY(!state->statusPending());
    // Exactly one request, with the id's slash encoded.
    QCOMPARE(requests(server, u"GET"_s, u"/api/cast/c%2F1/status"_s).size(), 1);
    QCOMPARE(state->state(), u"unknown"_s);
    QVERIFY(!state->playing());
    // A status without a position leaves the start position of 20 in place.
    QCOMPARE(state->position(), 20.0);
    QCOMPARE(state->duration(), 0.0);
    QCOMPARE(state->statusText(), QString());
    // Without a duration, rewinding from under 30 s goes to 0.
    fixtures::wait(state->seek(state->position() - 30));
    // 20 - 30 gives -10, which is raised to 0 both in the display and in the command sent.
    QCOMPARE(state->position(), 0.0);
    QCOMPARE(requests(server, u"POST"_s, u"/api/cast/c%2F1/control"_s).last().json().toObject(),
             (QJsonObject{{u"action"_s, u"seek"_s}, {u"position"_s, 0}}));
}

void TestCast::endedCastKeepsPolling()
{
    auto &server = m_bed->server();
    // The route outlives this function (the page may still poll while the
    // bed closes it): it shares the switch instead of pointing at a local.
    const auto gone = std::make_shared<bool>(true);
    server.route("GET", "/api/cast/*/status", [gone](const RecordedRequest &) {
        return *gone ? Reply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404)
                    : Reply::json(QJsonObject{{u"state"_s, u"playing"_s}, {u"position"_s, 42}});
    });
    // Has to be set before the remote is created. This test never polls by hand, so the requests
    // come from the remote's own timer.
    CastRemoteState::pollInterval = std::chrono::milliseconds(30);
    auto state = remote();
    // A 404 for the status is shown as the cast having ended, not as the server's own error code.
    QTRY_COMPARE(state->error(), u"cast_ended"_s);
    QCOMPARE(state->statusText(), u"Casting has ended."_s);
    // A failed poll leaves the last known position alone.
    QCOMPARE(state->position(), 20.0);
    // Three requests show that the error does not stop the timer, which makes the recovery below
    // possible.
    QTRY_VERIFY(server.count("GET", "/api/cast/*/status") >= 3);
    *gone = false;
    // The next good status updates the position and clears the error.
    QTRY_COMPARE(state->position(), 42.0);
    QCOMPARE(state->error(), QString());
    QVERIFY(state->playing());
    QVERIFY(!state->stopped());
}

void TestCast::stoppedNearTheEnd()
{
    auto &server = m_bed->server();
    server.route("GET", "/api/cast/*/status",
                 Reply::json(QJsonObject{{u"state"_s, u"stopped"_s}, {u"position"_s, 575}, {u"duration"_s, 600}}));
    // The remote starts without a duration, so the 600 needed to recognise the end has to come
    // from the status itself.
    auto state = remote(std::nullopt);
    QSignalSpy closing(state.get(), &CastRemoteState::closeRequested);
    state->pollStatus();
    // 575 of 600 seconds is close enough to the end to count as finished: the remote asks to be
    // closed, ends the cast and sends a last report. At 100 of 600, further down, it does none of
    // this.
    QTRY_COMPARE(closing.size(), 1);
    QTRY_COMPARE(server.count("DELETE", "/api/cast/c%2F1"), 1);
    QTRY_COMPARE(server.count("POST", "/api/progress"), 1);
    QCOMPARE(requests(server, u"POST"_s, u"/api/progress"_s).first().json().toObject().value(u"state"_s),
             QJsonValue(u"stopped"_s));
    // Destroying the remote is another way to end a cast; after the ending above it must not send
    // anything again.
    state.reset();
    QTest::qWait(50);
    QCOMPARE(server.count("DELETE", "/api/cast/*"), 1);
    QCOMPARE(server.count("POST", "/api/progress"), 1);
    // Earlier in the video "stopped" leaves the remote open.
    server.clearRequests();
    server.route("GET", "/api/cast/*/status",
                 Reply::json(QJsonObject{{u"state"_s, u"stopped"_s}, {u"position"_s, 100}, {u"duration"_s, 600}}));
    auto early = remote();
    early->pollStatus();
    QTRY_VERIFY(!early->statusPending());
    QVERIFY(!early->stopped());
    // Counted while the remote still exists, because leaving it ends the cast as well.
    QCOMPARE(server.count("DELETE", "/api/cast/*"), 0);
}

void TestCast::stopCastingTwice()
{
    auto &server = m_bed->server();
    // The delay keeps the first DELETE unanswered while the second stopCasting() arrives, which is
    // the moment a duplicate could slip out.
    server.route("DELETE", "/api/cast/*", Reply::empty().delay(200));
    auto state = remote();
    QSignalSpy closing(state.get(), &CastRemoteState::closeRequested);
    state->stopCasting();
    state->stopCasting();
    QTRY_COMPARE(closing.size(), 1);
    // The remote goes away after its ending; the counts below show that this adds neither a DELETE
    // nor a report.
    state.reset();
    QTest::qWait(100);
    QCOMPARE(server.count("DELETE", "/api/cast/*"), 1);
    QCOMPARE(server.count("POST", "/api/progress"), 1);
}

void TestCast::reportsFollowTheClock()
{
    // Declared before the remote so that it outlives it, and installed before the remote is
    // created.
    ManualClock clock;
    Clock::install(&clock);
    auto &server = m_bed->server();
    // The status carries no duration; the 600 in the report comes from the start values set in
    // remote().
    server.route("GET", "/api/cast/*/status",
                 Reply::json(QJsonObject{{u"state"_s, u"playing"_s}, {u"position"_s, 100}}));
    auto state = remote();
    const auto poll = [&] {
        state->pollStatus();
        QTRY_VERIFY(!state->statusPending());
    };
    poll(); // the first good status reports at once
    QTRY_COMPARE(server.count("POST", "/api/progress"), 1);
    // 9.9 seconds is just short of the ten-second interval, so this poll must not report.
    clock.advance(9'900);
    poll();
    // A report would go out asynchronously, so an unwanted one gets time to arrive before the
    // count is checked.
    QTest::qWait(50);
    QCOMPARE(server.count("POST", "/api/progress"), 1);
    // 9'900 + 100 ms reaches exactly ten seconds; the interval includes its limit.
    clock.advance(100);
    poll();
    QTRY_COMPARE(server.count("POST", "/api/progress"), 2);
    const QJsonObject body = requests(server, u"POST"_s, u"/api/progress"_s).last().json().toObject();
    QCOMPARE(body.value(u"itemId"_s).toString(), u"m1"_s);
    QCOMPARE(body.value(u"state"_s).toString(), u"playing"_s);
    QCOMPARE(body.value(u"positionSeconds"_s).toDouble(), 100.0);
    QCOMPARE(body.value(u"durationSeconds"_s).toDouble(), 600.0);
    QCOMPARE(body.value(u"method"_s).toString(), u"DirectPlay"_s);
}

void TestCast::seekClamps_data()
{
    QTest::addColumn<double>("duration"); // -1: unknown
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("sent");
    QTest::newRow("past the end") << 100.0 << 150.0 << 100.0;
    QTest::newRow("before the start") << 100.0 << -5.0 << 0.0;
    // Without a known duration there is no upper limit, and 5000 goes out unchanged.
    QTest::newRow("unknown duration, ahead") << -1.0 << 5000.0 << 5000.0;
}

void TestCast::seekClamps()
{
    QFETCH(double, duration);
    QFETCH(double, target);
    QFETCH(double, sent);
    auto state = remote(duration < 0 ? std::nullopt : std::optional(duration));
    // Waits for the command to be answered. The remote's own position and the one sent to the
    // server must then agree on the clamped value.
    fixtures::wait(state->seek(target));
    QCOMPARE(state->position(), sent);
    const QJsonObject body = requests(m_bed->server(), u"POST"_s, u"/api/cast/c%2F1/control"_s).last().json().toObject();
    QCOMPARE(body.value(u"position"_s).toDouble(), sent);
}

void TestCast::playAndPause_data()
{
    QTest::addColumn<QString>("before");  // the renderer's state from the status
    QTest::addColumn<QByteArray>("answer"); // to the command; empty: accepted
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::newRow("playing: pause") << u"playing"_s << QByteArray() << 200 << u"pause"_s << u"paused"_s << QString();
    QTest::newRow("paused: play") << u"paused"_s << QByteArray() << 200 << u"play"_s << u"playing"_s << QString();
    // Any state other than "playing" leads to play, including one the remote does not know.
    QTest::newRow("unknown state: play") << u"buffering"_s << QByteArray() << 200 << u"play"_s << u"playing"_s
                                         << QString();
    // When a command is refused, the state stays what the last status said and the reason appears
    // in the message bar.
    QTest::newRow("the device is gone") << u"playing"_s << QByteArray(R"({"error":"device_not_found"})") << 404
                                        << u"pause"_s << u"playing"_s << u"That device can no longer be found."_s;
    QTest::newRow("the device cannot play") << u"paused"_s << QByteArray(R"({"error":"device_cannot_play"})")
                                            << 409 << u"play"_s << u"paused"_s
                                            << u"That device cannot play this video."_s;
    QTest::newRow("another refusal") << u"paused"_s << QByteArray(R"({"error":"boom"})") << 500 << u"play"_s
                                     << u"paused"_s << u"Something went wrong (boom)."_s;
}

void TestCast::playAndPause()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(QString, action);
    QFETCH(QString, after);
    QFETCH(QString, message);
    fixtures::BarHost bar;
    auto &server = m_bed->server();
    server.route("GET", "/api/cast/*/status", Reply::json(QJsonObject{{u"state"_s, before}, {u"position"_s, 30}}));
    // Replaces the accepting route from init() for the rows in which the device refuses.
    if (!answer.isEmpty())
        server.route("POST", "/api/cast/*/control", Reply::rawJson(answer, status));
    auto state = remote();
    state->pollStatus();
    // togglePlay() picks its action from the state, so the status has to be in before it is
    // called.
    QTRY_VERIFY(!state->statusPending());
    QCOMPARE(state->state(), before);
    state->togglePlay();
    QTRY_COMPARE(server.count("POST", "/api/cast/c%2F1/control"), 1);
    // Compares the whole object: a play or pause command carries no position.
    QCOMPARE(requests(server, u"POST"_s, u"/api/cast/c%2F1/control"_s).last().json().toObject(),
             (QJsonObject{{u"action"_s, action}}));
    if (message.isEmpty()) {
        // The status route still answers with the old state and no timed poll is due, so the new
        // state comes from the accepted command itself.
        QTRY_COMPARE(state->state(), after);
        QVERIFY(!MessageBar::instance().shown());
    } else {
        QTRY_COMPARE(MessageBar::instance().text(), message);
        // The message is already showing, so the refusal has been handled and the state can be
        // checked without waiting.
        QCOMPARE(state->state(), after);
    }
}

ORVELO_TEST_MAIN(TestCast)
#include "test_cast.moc"
