// The player's part in a watch party, on the real engine (null outputs)
// with a generated film and the fake server's web socket: joining at the
// party's position, following its state, the host-only rule, item changes,
// reactions, chat, starting, leaving and ending.
#include "test_program.h"
#include "core/nav/navigator.h"
#include "core/session/player_settings.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l_en.h"
#include "media.h"
#include "null_engine.h"
#include "player_test_bed.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/party/party_client.h"
#include "playback/party/party_reactions.h"
#include "playback/party/player_party.h"
#include "playback/player_screen.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QWebSocket>
#include <QtTest>

using fixtures::Media;
using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;
using fixtures::playerStartTimeout;
using fixtures::waitFor;

namespace {


// The item details the page loads. init() gives m1 a resume point of 300 and m2 one of 0, so a
// stream of m1 that starts at 42 or at 0 can't have taken its place from the resume point.
QJsonObject infoJson(double resume)
{
    // The id f1 and the 600 seconds come back in the start reply that init() installs; change them
    // in both places.
    const QJsonObject file{{u"id"_s, u"f1"_s}, {u"duration"_s, 600}, {u"height"_s, 180}, {u"width"_s, 320},
                           {u"videoCodec"_s, u"h264"_s}};
    return QJsonObject{{u"title"_s, u"Film"_s}, {u"resumeSeconds"_s, resume}, {u"files"_s, QJsonArray{file}}};
}

// The three fields of a party state. They sit under "state" in the GET reply and in the hello,
// while a live "state" message carries them at its top level, next to its type.
QJsonObject stateJson(const QString &itemId, bool playing, double position)
{
    return {{u"itemId"_s, itemId}, {u"playing"_s, playing}, {u"position"_s, position}};
}

// A hello for member "p2"; "p1" hosts.
QJsonObject helloJson(bool hostOnly, const QJsonObject &state, const QString &you = u"p2"_s)
{
    // Whether the page is a guest or the host follows from comparing "you" with "hostProfileId":
    // the default p2 makes it a guest, and passing p1 makes it the host.
    return {{u"type"_s, u"hello"_s}, {u"you"_s, you}, {u"hostProfileId"_s, u"p1"_s},
            {u"hostOnly"_s, hostOnly}, {u"state"_s, state}};
}


} // namespace

// Most tests run in one order: joined() or openPage() brings up the player, say() pushes a hello
// as the server, settle() waits until it was handled, and then the test acts. What the page did is
// read from the requests the server recorded, from the message bar and from the texts in
// m_received.
class TestPlayerParty : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void join_data();
    void join();
    void driftSeeksSilently();
    void anotherItemReplacesThePage();
    void hostOnlyGuest_data();
    void hostOnlyGuest();
    void reactionsLeaveOneByOne();
    void chatMembersAndEnd();
    void closingThePageReleasesTheParty();
    void pageShowsPanelAndReactions();
    void startParty_data();
    void startParty();
    void closingDuringCreateEndsTheParty();
    void leaving_data();
    void leaving();

private:
    // A page for m1 that joins party AB12 (paused at 42 unless the route
    // says otherwise) and has started its stream.
    std::unique_ptr<PlayerScreenState> joined();
    // The same as a real page opened from `opener`, its stream started.
    QQuickItem *openPage(QObject *opener, std::shared_ptr<fixtures::Outcome> *closed);
    // Sends as the server, to the socket that connected last. False means that no socket is there,
    // so callers wrap it in QVERIFY.
    bool say(const QJsonObject &message);
    // Lets the messages said so far through: a slow-down after them shows
    // its message once they were handled.
    bool settle();
    // A seek asks the server for a new stream, so the size of this list tells whether one took
    // place: 1 after the page has started, 2 after one seek.
    QList<RecordedRequest> starts() const { return m_bed->requests(u"POST"_s, u"/api/playback/start"_s); }
    // The "state" messages the client sent.
    QList<QJsonObject> sentStates() const;

    // Made anew in init() and dropped in cleanup(), so the recorded requests that the tests count
    // begin at zero for each test.
    std::unique_ptr<fixtures::PlayerTestBed> m_bed;
    // A plain object given to the message bar as a host. Tests that build a bare PlayerScreenState
    // have no page that could be one.
    QObject m_barHost;
    QString m_clip;
    // The server's end of the page's web socket. The pointer doesn't own it and turns null when
    // the socket is deleted.
    QPointer<QWebSocket> m_peer;
    // Raw texts from the client in order of arrival, whatever their type; sentStates() picks out
    // the ones that matter.
    QStringList m_received;
};

void TestPlayerParty::initTestCase()
{
    m_clip = Media::film();
    QVERIFY(!m_clip.isEmpty());
    fixtures::usePlayerTestSetup();
    // An hour outlasts a test, so neither timer goes off in the middle of one. A reconnect would
    // put another socket into m_peer behind the test's back.
    PartyClient::pingInterval = std::chrono::hours(1);
    PartyClient::retryUnit = std::chrono::hours(1);
    MessageBar::instance().addHost(&m_barHost);
    // A message stands until the test looks, however long the film takes to
    // start on a busy machine.
    MessageBar::instance().setDuration(std::chrono::hours(1));
}

void TestPlayerParty::init()
{
    m_bed = std::make_unique<fixtures::PlayerTestBed>(m_clip);
    // Must be empty before the page starts: tests wait for m_peer to be set, and a socket left
    // from the test before would end that wait too early.
    m_peer = nullptr;
    m_received.clear();
    auto &server = m_bed->server();
    server.serveFile(u"/stream/film.mkv"_s, m_clip, "video/x-matroska");
    m_bed->setInfo(infoJson(300));
    m_bed->setInfo(infoJson(0), u"m2"_s);
    // A stream cut by the server at the asked position: the film plays
    // from its start as from there.
    m_bed->start() = [](const RecordedRequest &request) {
        // The asked position is echoed as the offset. A request for 42 gets session "s42" and
        // offsetSeconds 42, so the film's first frame counts as second 42 and currentPosition()
        // reads just past it.
        const double at = request.json()[u"startSeconds"_s].toDouble();
        return Reply::json(QJsonObject{{u"method"_s, u"Transcode"_s}, {u"url"_s, u"/stream/film.mkv"_s},
                                       {u"sessionId"_s, u"s"_s + QString::number(at)}, {u"offsetSeconds"_s, at},
                                       {u"durationSeconds"_s, 600}, {u"fileId"_s, u"f1"_s}});
    };
    // The default answer to joining: m1, paused at 42. join() and hostOnlyGuest() put their own
    // answer on this route before their page starts.
    QJsonObject party{{u"canSee"_s, true}, {u"itemId"_s, u"m1"_s}, {u"state"_s, stateJson(u"m1"_s, false, 42)}};
    server.route("GET", "/api/parties/AB12", Reply::json(party));
    // The wildcard also covers NEW1, the code that startParty() gets for a party it creates
    // itself.
    server.webSocket(u"/api/parties/*/ws"_s);
    // A later connection replaces the earlier one, so after a page change say() talks to the new
    // page.
    QObject::connect(&server, &fixtures::FakeServer::socketConnected, &server, [this](QWebSocket *socket) { m_peer = socket; });
    QObject::connect(&server, &fixtures::FakeServer::socketMessage, &server,
                     [this](QWebSocket *, const QString &message) { m_received.append(message); });
    // The timings are static and some tests shorten them, for instance reactionLife to 50 ms.
    // Without this reset the change would carry over into the tests that follow.
    PlayerParty::timings = PlayerParty::Timings();
    MessageBar::instance().setDuration(std::chrono::seconds(4));
}

void TestPlayerParty::cleanup()
{
    // The bed goes before the message is dismissed, so that a message raised while it is torn down
    // doesn't reach the next test.
    m_bed.reset();
    MessageBar::instance().dismiss();
    // The qualifier matters: a bare settle() would be this class's own, which sends on m_peer and
    // waits for an answer on the bar.
    fixtures::settle();
}

// Returns null when the stream or the socket doesn't come up in time, so callers check the result
// first. No hello has been sent yet; the test sends the one it needs.
std::unique_ptr<PlayerScreenState> TestPlayerParty::joined()
{
    auto state = std::make_unique<PlayerScreenState>();
    state->setItemId(u"m1"_s);
    state->setParty(u"AB12"_s);
    state->initialise();
    // Both have to be waited for: the stream can be up before the socket is connected, and say()
    // needs the socket.
    if (!waitFor([&] { return !state->starting() && m_peer && m_peer->state() == QAbstractSocket::ConnectedState; }))
        return nullptr;
    return state;
}

// `closed` is filled before the wait, so the caller holds the page's outcome even if null is
// returned. The page belongs to the navigator, not to the caller.
QQuickItem *TestPlayerParty::openPage(QObject *opener, std::shared_ptr<fixtures::Outcome> *closed)
{
    PlayerScreen::Options options;
    options.party = u"AB12"_s;
    *closed = fixtures::track(PlayerScreen::open(opener, u"m1"_s, options));
    QQuickItem *page = Navigator::instance()->top();
    // Taken from the top right after open(), so this counts on the page being pushed by the time
    // open() returns.
    auto *state = fixtures::screenStateOf(page);
    if (!state || !waitFor([&] { return !state->starting() && m_peer; }))
        return nullptr;
    return page;
}

bool TestPlayerParty::say(const QJsonObject &message)
{
    if (!m_peer)
        return false;
    m_peer->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    return true;
}

bool TestPlayerParty::settle()
{
    // Without this a slow-down text still on the bar from an earlier call would satisfy the wait
    // at once. It also means that settle() wipes whatever message stood before, and leaves its own
    // behind.
    MessageBar::instance().dismiss();
    if (!say({{u"type"_s, u"slow_down"_s}}))
        return false;
    // Web socket messages arrive in the order they were sent, so once this text shows, those
    // before it have been through the client. It needs a page that is still attached to the party.
    return waitFor([] { return MessageBar::instance().text() == u"Easy now: too many messages at once."_s
                               && MessageBar::instance().shown(); });
}

QList<QJsonObject> TestPlayerParty::sentStates() const
{
    // Text that isn't a JSON object parses to an empty one, has no type and is passed over.
    QList<QJsonObject> states;
    for (const QString &message : m_received) {
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        if (object[u"type"_s] == u"state"_s)
            states << object;
    }
    return states;
}

// --- joining ------------------------------------------------------------------

void TestPlayerParty::join_data()
{
    // `start` is the startSeconds the page should ask for. Where the join fails, the page falls
    // back to the item's resume point, 300, and plays without a client.
    QTest::addColumn<Reply>("answer");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("attached");
    QTest::addColumn<bool>("paused");
    QTest::newRow("paused at 42")
        << Reply::json(QJsonObject{{u"canSee"_s, true}, {u"state"_s, stateJson(u"m1"_s, false, 42)}}) << 42.0 << true
        << true;
    // Not the resume point of 300: the party's beginning.
    QTest::newRow("no state") << Reply::json(QJsonObject{{u"canSee"_s, true}}) << 0.0 << true << false;
    QTest::newRow("wrong code") << Reply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404) << 300.0 << false
                                << false;
    // A state that names no item is refused, whereas a reply with no state at all, as in the row
    // "no state", is accepted and starts at 0.
    QTest::newRow("state without its item")
        << Reply::json(QJsonObject{{u"state"_s, QJsonObject{{u"position"_s, 10}}}}) << 300.0 << false << false;
    QTest::newRow("not an object") << Reply::json(QJsonArray{1, 2}) << 300.0 << false << false;
}

void TestPlayerParty::join()
{
    QFETCH(Reply, answer);
    QFETCH(double, start);
    QFETCH(bool, attached);
    QFETCH(bool, paused);
    // Has to be set before initialise(), which sets off the request for the party.
    m_bed->server().route("GET", "/api/parties/AB12", answer);
    auto state = std::make_unique<PlayerScreenState>();
    state->setItemId(u"m1"_s);
    state->setParty(u"AB12"_s);
    state->initialise();
    // An error ends the wait as well, so a failed start shows its text in the next check instead
    // of a mere timeout.
    QVERIFY(waitFor([&] { return !state->starting() || !state->error().isEmpty(); }));
    QCOMPARE(state->error(), QString());
    // One start means that the party's position was known before the stream was asked for.
    // Starting at 300 and then seeking to 42 would count 2.
    QCOMPARE(starts().size(), 1);
    QCOMPARE(starts().first().json()[u"startSeconds"_s].toDouble(), start);
    QCOMPARE(state->watchParty()->client() != nullptr, attached);
    if (attached) {
        QCOMPARE(state->watchParty()->client()->code(), u"AB12"_s);
        QCOMPARE(state->watchParty()->socialButtons(), QStringList{u"members"_s});
        QVERIFY(waitFor([&] { return m_peer != nullptr; }));
        QCOMPARE(m_peer->requestUrl().path(), u"/api/parties/AB12/ws"_s);
    } else {
        // Whatever the reason for the refusal, be it a 404, a state without its item or a reply
        // that is an array, the viewer gets the same message.
        QVERIFY(MessageBar::instance().shown());
        QCOMPARE(MessageBar::instance().text(), u"No watch party with this code."_s);
        QCOMPARE(state->watchParty()->socialButtons(), (QStringList{u"watchTogether"_s, u"cast"_s}));
    }
    // A paused party keeps the page paused; else it plays.
    QVERIFY(waitFor([&] { return state->transport()->playing() != paused; }));
    // Checked apart from the transport, which could report the right state while the engine still
    // did something else.
    QVERIFY(waitFor([&] { return state->engine()->playing() == !paused; }));
    if (attached)
        QVERIFY(settle()); // and the party's messages said nothing else
    // Looked at again after settle(), because a message handled in between could have changed it.
    QCOMPARE(state->engine()->playing(), !paused);
    // Taking over the party's position and play state must not be sent back as if this member had
    // pressed something.
    QVERIFY(sentStates().isEmpty());
}

// --- following the party -------------------------------------------------------

void TestPlayerParty::driftSeeksSilently()
{
    // The page is paused at about 42, so its position stands still and the distances below stay
    // exact.
    auto state = joined();
    QVERIFY(state);
    QVERIFY(say(helloJson(false, stateJson(u"m1"_s, false, 42))));
    QVERIFY(settle());
    QCOMPARE(starts().size(), 1); // in step with the hello
    QVERIFY(!state->transport()->playing());
    // Measured rather than taken as 42, since playback may stand slightly past the asked second.
    // The distances of 2.5 and 2.6 are counted from here.
    const double here = state->currentPosition();
    QVERIFY2(here >= 42 && here < 42.5, qPrintable(QString::number(here)));

    // 2.5 s apart is in step.
    QVERIFY(say(QJsonObject{{u"type"_s, u"state"_s}, {u"itemId"_s, u"m1"_s}, {u"playing"_s, false},
                            {u"position"_s, here + 2.5}}));
    // A seek would show only after the message was handled, so the count below means nothing
    // without this wait.
    QVERIFY(settle());
    QCOMPARE(starts().size(), 1);

    // 2.6 s apart seeks there, silently.
    QVERIFY(say(QJsonObject{{u"type"_s, u"state"_s}, {u"itemId"_s, u"m1"_s}, {u"playing"_s, false},
                            {u"position"_s, here - 2.6}}));
    // With the page at 42.1, say, the party asks for 39.5. That is 2.6 away, over the limit, so a
    // second stream is requested.
    QVERIFY(waitFor([&] { return starts().size() == 2 && !state->starting(); }));
    // The margin allows for rounding on the way through JSON; the seek goes to the party's
    // position itself, not to a point near it.
    QVERIFY(std::abs(starts().last().json()[u"startSeconds"_s].toDouble() - (here - 2.6)) < 0.001);

    // The play state follows in the engine.
    QVERIFY(say(QJsonObject{{u"type"_s, u"state"_s}, {u"itemId"_s, u"m1"_s}, {u"playing"_s, true},
                            {u"position"_s, here - 2.6}}));
    // The position is the one just sought to and only the play state differs, so the page starts
    // to play without asking for a third stream.
    QVERIFY(waitFor([&] { return state->transport()->playing(); }));
    QCOMPARE(starts().size(), 2);
    // Nothing went back to the party.
    QVERIFY(settle());
    QVERIFY(sentStates().isEmpty());
}

void TestPlayerParty::anotherItemReplacesThePage()
{
    QObject opener;
    std::shared_ptr<fixtures::Outcome> closed;
    // A guarded pointer, because the page is closed and may be deleted while the test still
    // compares against it.
    QPointer<QQuickItem> first = openPage(&opener, &closed);
    QVERIFY(first);
    QPointer<PlayerScreenState> firstState = fixtures::screenStateOf(first);
    QVERIFY(say(helloJson(false, stateJson(u"m1"_s, false, 42))));

    QVERIFY(say(QJsonObject{{u"type"_s, u"state"_s}, {u"itemId"_s, u"m2"_s}, {u"playing"_s, true},
                            {u"position"_s, 0}}));
    // Two separate things are awaited: another page on top, and the first page's own outcome,
    // which its opener would be waiting for.
    QVERIFY(waitFor([&] { return Navigator::instance()->top() != first; }));
    QVERIFY(waitFor([&] { return closed->done; }));
    // The old state may be gone already or may linger with its item; either is fine as long as it
    // is no longer shown.
    QVERIFY(!firstState || !firstState->shown());
    auto *next = fixtures::screenStateOf(Navigator::instance()->top());
    QVERIFY(next);
    QCOMPARE(next->itemId(), u"m2"_s);
    QCOMPARE(next->party(), u"AB12"_s);
    // Set so that the item's own resume point plays no part in where the new page begins.
    QVERIFY(next->fromStart());
    QCOMPARE(next->autoPlays(), 0);
    // The new page joins the party again and asks nobody to follow it.
    QVERIFY(waitFor([&] {
        // One request came from the first page and one from its successor. The client is checked
        // too, as a request alone doesn't show that the join succeeded.
        return m_bed->requests(u"GET"_s, u"/api/parties/AB12"_s).size() == 2 && next->watchParty()->client();
    }));
    QVERIFY(sentStates().isEmpty());
}

void TestPlayerParty::hostOnlyGuest_data()
{
    // The names here must match the branches in hostOnlyGuest(); one that matches none falls into
    // the last branch, the end of the film.
    QTest::addColumn<QString>("action");
    QTest::newRow("pause") << u"pause"_s;
    QTest::newRow("seek") << u"seek"_s;
    QTest::newRow("nudges") << u"nudge"_s;
    QTest::newRow("next") << u"next"_s;
    QTest::newRow("play now at the end") << u"end"_s;
}

void TestPlayerParty::hostOnlyGuest()
{
    QFETCH(QString, action);
    // The note's own time is short, the bar's usual time an hour.
    PlayerParty::timings.hostOnlyNote = std::chrono::milliseconds(300);
    // The party plays from 0, far from the targets used below, so a position under 5 shows that
    // neither the seek to 100 nor the nudge by 30 went through.
    m_bed->server().route("GET", "/api/parties/AB12",
                          Reply::json(QJsonObject{{u"state"_s, stateJson(u"m1"_s, true, 0)}}));
    auto state = joined();
    QVERIFY(state);
    QVERIFY(say(helloJson(true, stateJson(u"m1"_s, true, 0))));
    QVERIFY(settle());
    // Control is refused because two things meet: the hello says hostOnly, and p2 is not the host
    // p1.
    QVERIFY(!state->watchParty()->client()->mayControl());
    QVERIFY(waitFor([&] { return state->transport()->playing(); }));
    // settle() has left its slow-down text on the bar; it has to go before the recording starts.
    MessageBar::instance().dismiss();
    // What the bar said: a short note may be gone again by the time the
    // action has ended on a busy machine.
    QStringList said;
    QObject::connect(&MessageBar::instance(), &MessageBar::changed, state.get(), [&said] {
        if (MessageBar::instance().shown())
            said.append(MessageBar::instance().text());
    });

    if (action == u"pause"_s) {
        state->transport()->setPlaying(false);
    } else if (action == u"seek"_s) {
        // Waits until the refused seek has finished, so that the checks below don't run ahead of
        // it.
        fixtures::wait(state->transport()->seekTo(100), playerStartTimeout);
    } else if (action == u"nudge"_s) {
        state->transport()->nudge(30);
        // A nudge is first held as a pending position and acted on later. The refusal comes at
        // that later point, so the test waits until the pending position is dropped.
        QVERIFY(state->pendingPosition());
        QVERIFY(waitFor([&] { return !state->pendingPosition(); }));
    } else if (action == u"next"_s) {
        // True in both calls means that the party has dealt with the request. The second argument
        // decides about the note: with true the viewer is told, with false nothing appears.
        QVERIFY(state->watchParty()->takesNext(u"m2"_s, true));
    } else {
        // The end of the file: the page waits for the host, quietly.
        QVERIFY(state->watchParty()->takesNext(u"m2"_s, false));
    }
    if (action == u"end"_s) {
        QVERIFY(said.isEmpty());
    } else {
        // Compares the whole list, so a second note for the same action would fail as well.
        QCOMPARE(said, QStringList{u"Only the host can pause or skip in this watch party."_s});
        // The note stands for its own time, not the bar's.
        QVERIFY(waitFor([] { return !MessageBar::instance().shown(); }));
    }
    QVERIFY(settle());
    QVERIFY(state->transport()->playing());
    // Still the page's first stream: the refused action asked the server for nothing.
    QCOMPARE(starts().size(), 1);
    QVERIFY(state->currentPosition() < 5);
    QVERIFY(sentStates().isEmpty());

    // The party's own state still pauses and seeks the guest.
    QVERIFY(say(QJsonObject{{u"type"_s, u"state"_s}, {u"itemId"_s, u"m1"_s}, {u"playing"_s, false},
                            {u"position"_s, 20}}));
    // The guest has played less than 5 seconds, so 20 is well beyond the 2.5 that still counts as
    // in step, and a second stream is requested. The host-only rule limits the viewer, not what
    // the party sends.
    QVERIFY(waitFor([&] { return starts().size() == 2 && !state->starting() && !state->transport()->playing(); }));
    QCOMPARE(starts().last().json()[u"startSeconds"_s].toDouble(), 20.0);
    QVERIFY(sentStates().isEmpty());
}

// --- the party's events -----------------------------------------------------------

void TestPlayerParty::reactionsLeaveOneByOne()
{
    // A reaction stands for the life in force when it came: an hour at
    // first, so that none leaves before the test looks.
    PlayerParty::timings.reactionLife = std::chrono::hours(1);
    auto state = joined();
    QVERIFY(state);
    QVERIFY(say(helloJson(false, stateJson(u"m1"_s, false, 42))));
    PartyReactions *reactions = state->watchParty()->reactions();
    // One more than the list holds: M1 to M21 are sent, 20 stay, and the oldest left is M2.
    for (int i = 1; i <= 21; ++i)
        QVERIFY(say({{u"type"_s, u"react"_s}, {u"name"_s, u"M"_s + QString::number(i)}, {u"emoji"_s, u"🔥"_s}}));
    // The count alone is not enough, as it is 20 already after M20. The name of the last entry
    // shows that M21 was handled too.
    QVERIFY(waitFor([&] { return reactions->count() == 20 && reactions->entries().last().name == u"M21"_s; }));
    // The 21st pushed out the first.
    QCOMPARE(reactions->entries().first().name, u"M2"_s);
    QCOMPARE(reactions->entries().first().emoji, u"🔥"_s);
    reactions->clear();

    // Each leaves on its own time: a short-lived one goes while the one
    // before it stays.
    QStringList came;
    // B may come and go between two looks of waitFor(), so its arrival is noted from the signal.
    QObject::connect(reactions, &PartyReactions::countChanged, state.get(), [&] {
        if (!reactions->entries().isEmpty())
            came.append(reactions->entries().last().name);
    });
    QVERIFY(say({{u"type"_s, u"react"_s}, {u"name"_s, u"A"_s}, {u"emoji"_s, u"😂"_s}}));
    // A has to be in the list before the life is shortened below. Otherwise it could arrive under
    // the 50 ms and leave as well.
    QVERIFY(waitFor([&] { return reactions->count() == 1; }));
    PlayerParty::timings.reactionLife = std::chrono::milliseconds(50);
    QVERIFY(say({{u"type"_s, u"react"_s}, {u"name"_s, u"B"_s}, {u"emoji"_s, u"😮"_s}}));
    // A alone in the list is also what it looks like before B arrives; `came` tells the two apart.
    QVERIFY(waitFor([&] {
        return came.contains(u"B"_s) && reactions->count() == 1 && reactions->entries().first().name == u"A"_s;
    }));
}

void TestPlayerParty::closingThePageReleasesTheParty()
{
    auto state = joined();
    QVERIFY(state);
    QVERIFY(say(helloJson(false, stateJson(u"m1"_s, false, 42))));
    // A chat text of 1,048,576 characters, of which the client keeps the first 500.
    const QJsonObject line{{u"type"_s, u"chat"_s}, {u"profileId"_s, u"p1"_s}, {u"name"_s, u"Ann"_s},
                           {u"text"_s, QString(1024 * 1024, u'x')}};
    QVERIFY(say(line));
    QVERIFY(say({{u"type"_s, u"react"_s}, {u"name"_s, u"Ann"_s}, {u"emoji"_s, u"🍿"_s}}));
    QVERIFY(settle());
    // Fetched while the page is still attached, and guarded, so that the test can see the client
    // being deleted later.
    QPointer<PartyClient> client = state->watchParty()->client();
    QVERIFY(client);
    QCOMPARE(client->chat().last().text, QString(500, u'x'));
    QCOMPARE(state->watchParty()->reactions()->count(), 1);

    // The page closes; its state object may stay a while with its item.
    state->dispose();
    // dispose() detaches the client at once, while the object itself goes through a deferred
    // delete.
    QVERIFY(!state->watchParty()->client());
    QCOMPARE(state->watchParty()->reactions()->count(), 0);
    // Carries out the pending deferred deletes now; without it the client could still exist at the
    // next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!client);
    // The party goes on without this member: nothing ends it.
    QTest::qWait(50);
    // Looked at after a short wait, since a DELETE sent by mistake would need a moment to reach
    // the server.
    QCOMPARE(m_bed->requests(u"DELETE"_s, u"/api/parties/AB12"_s).size(), 0);
}

void TestPlayerParty::chatMembersAndEnd()
{
    auto state = joined();
    QVERIFY(state);
    QVERIFY(say(helloJson(false, stateJson(u"m1"_s, false, 42))));
    QVERIFY(settle());
    // No members listed yet: this member counts.
    QCOMPARE(state->watchParty()->membersLabel(), u"1 watching"_s);
    const QJsonArray three{QJsonObject{{u"profileId"_s, u"p1"_s}, {u"name"_s, u"Ann"_s}, {u"host"_s, true}},
                           QJsonObject{{u"profileId"_s, u"p2"_s}, {u"name"_s, u"Bo"_s}},
                           QJsonObject{{u"profileId"_s, u"p3"_s}, {u"name"_s, u"Cy"_s}}};
    QVERIFY(say({{u"type"_s, u"members"_s}, {u"hostProfileId"_s, u"p1"_s}, {u"members"_s, three}}));
    const QJsonObject line{{u"type"_s, u"chat"_s}, {u"profileId"_s, u"p1"_s}, {u"name"_s, u"Ann"_s}, {u"text"_s, u"hi"_s}};
    // The same line twice: equal lines are not merged, so the unread count goes to 2.
    QVERIFY(say(line));
    QVERIFY(say(line));
    QVERIFY(settle());
    QCOMPARE(state->watchParty()->membersLabel(), u"3 watching"_s);
    QCOMPARE(state->watchParty()->unreadChat(), 2);

    // Opening the panel reads them; lines while it is open are read.
    state->watchParty()->togglePanel();
    QVERIFY(state->watchParty()->panelOpen());
    // Zero as soon as the panel is toggled, with no message to the server to wait for.
    QCOMPARE(state->watchParty()->unreadChat(), 0);
    QVERIFY(say(line));
    QVERIFY(settle());
    QCOMPARE(state->watchParty()->unreadChat(), 0);
    state->watchParty()->togglePanel();
    QVERIFY(!state->watchParty()->panelOpen());
    // Closing the panel leaves the player's controls visible.
    QVERIFY(state->controlsShown());

    // The end of the party: the page plays on alone.
    state->watchParty()->togglePanel();
    QVERIFY(say({{u"type"_s, u"ended"_s}}));
    // Waits for the client to go rather than calling settle(), which needs a client to take its
    // slow-down message.
    QVERIFY(waitFor([&] { return !state->watchParty()->client(); }));
    QVERIFY(!state->watchParty()->panelOpen());
    QCOMPARE(MessageBar::instance().text(), u"The watch party has ended."_s);
    QCOMPARE(state->watchParty()->socialButtons(), (QStringList{u"watchTogether"_s, u"cast"_s}));
    // Casting is offered again once the page is alone; startParty() checks that it is not offered
    // during a party.
    QVERIFY(state->castOffered());
    state->transport()->setPlaying(true);
    QVERIFY(waitFor([&] { return state->transport()->playing(); }));
    QVERIFY(sentStates().isEmpty());
}

void TestPlayerParty::pageShowsPanelAndReactions()
{
    QObject opener;
    std::shared_ptr<fixtures::Outcome> closed;
    QQuickItem *page = openPage(&opener, &closed);
    QVERIFY(page);
    auto *state = fixtures::screenStateOf(page);
    // With p1 as "you" the page is the host, which the panel's contents further down depend on.
    QVERIFY(say(helloJson(false, stateJson(u"m1"_s, false, 42), u"p1"_s)));
    QVERIFY(settle());
    QQuickItem *members = fixtures::findItem(page, u"playerPartyMembers"_s);
    QVERIFY(members && members->isVisible());
    QCOMPARE(members->property("text").toString(), u"1 watching"_s);
    QQuickItem *together = fixtures::findItem(page, u"playerWatchTogether"_s);
    // The button exists but is hidden, so finding it is not enough and its visibility is checked.
    // The panel below is different: while closed it can't be found at all.
    QVERIFY(together && !together->isVisible());
    QQuickItem *cast = fixtures::findItem(page, u"playerCast"_s);
    QVERIFY(cast && !cast->isVisible());

    QVERIFY(say({{u"type"_s, u"react"_s}, {u"name"_s, u"Ann"_s}, {u"emoji"_s, u"🍿"_s}}));
    QVERIFY(waitFor([&] { return fixtures::findItem(page, u"reactionEmoji"_s) != nullptr; }));
    QCOMPARE(fixtures::findItem(page, u"reactionEmoji"_s)->property("text").toString(), u"🍿"_s);
    QCOMPARE(fixtures::findItem(page, u"reactionName"_s)->property("text").toString(), u"Ann"_s);

    QVERIFY(!fixtures::findItem(page, u"partyPanel"_s));
    // Sets off the signal directly, so the test doesn't depend on where the button lies or on
    // pointer input.
    QMetaObject::invokeMethod(members, "clicked");
    QVERIFY(waitFor([&] { return fixtures::findItem(page, u"partyPanel"_s) != nullptr; }));
    // The host's panel: the switch and "End for everyone".
    QVERIFY(fixtures::findItem(page, u"partyHostOnlySwitch"_s));
    QVERIFY(fixtures::findItem(page, u"partyEnd"_s));
    QQuickItem *close = fixtures::findItem(page, u"partyPanelClose"_s);
    QVERIFY(close);
    QMetaObject::invokeMethod(close, "clicked");
    QVERIFY(waitFor([&] { return !fixtures::findItem(page, u"partyPanel"_s); }));
    // The page's close button must also reset the state, or the next toggle would work the wrong
    // way round.
    QVERIFY(!state->watchParty()->panelOpen());
}

// --- starting, leaving ----------------------------------------------------------

void TestPlayerParty::startParty_data()
{
    QTest::addColumn<Reply>("answer");
    QTest::addColumn<QString>("message"); // empty: the party starts
    QTest::newRow("created") << Reply::json(QJsonObject{{u"code"_s, u"NEW1"_s}}) << QString();
    // The expected text is looked up by the error's key, so a change of wording doesn't break the
    // test.
    QTest::newRow("refused") << Reply::json(QJsonObject{{u"error"_s, u"forbidden"_s}}, 403)
                             << errorText(LEn::instance(), u"forbidden"_s);
    // A reply without a code is a failure too. Its message is left empty, which makes the test
    // check just that some message shows.
    QTest::newRow("no code") << Reply::json(QJsonObject{{u"id"_s, 5}}) << QString();
}

void TestPlayerParty::startParty()
{
    QFETCH(Reply, answer);
    QFETCH(QString, message);
    // Taken from the row's name, because an empty message stands for both "created" and "no code".
    const bool created = QString::fromLatin1(QTest::currentDataTag()) == u"created"_s;
    m_bed->server().route("POST", "/api/parties", answer);
    fixtures::ScriptedDialogs dialogs;
    // An answer laid ready for the share dialog that follows a successful create; in the other
    // rows no dialog is opened.
    dialogs.answerNext(QVariant());
    auto state = std::make_unique<PlayerScreenState>();
    state->setItemId(u"m1"_s);
    // Without this the page would resume at 300, and the position sent with the new party would
    // not be under 3.
    state->setFromStart(true);
    state->initialise();
    QVERIFY(waitFor([&] { return !state->starting(); }));
    QCOMPARE(state->watchParty()->socialButtons(), (QStringList{u"watchTogether"_s, u"cast"_s}));
    // Clears the bar so that a message seen after create() comes from create().
    MessageBar::instance().dismiss();
    fixtures::wait(state->watchParty()->create());

    const QList<RecordedRequest> posts = m_bed->requests(u"POST"_s, u"/api/parties"_s);
    QCOMPARE(posts.size(), 1);
    const QJsonObject body = posts.first().json().toObject();
    QCOMPARE(body[u"itemId"_s].toString(), u"m1"_s);
    // The default of true makes a missing field fail, so the request has to say false itself.
    QCOMPARE(body[u"hostOnly"_s].toBool(true), false);
    QVERIFY(body[u"playing"_s].isBool());
    QVERIFY(body[u"position"_s].toDouble() < 3);
    if (!created) {
        QVERIFY(!state->watchParty()->client());
        QVERIFY(dialogs.requests().isEmpty());
        QVERIFY(MessageBar::instance().shown());
        if (!message.isEmpty())
            QCOMPARE(MessageBar::instance().text(), message);
        return;
    }
    QVERIFY(state->watchParty()->client());
    QCOMPARE(state->watchParty()->socialButtons(), QStringList{u"members"_s});
    QVERIFY(!state->castOffered());
    // One dialog, the one for sharing the party; the refused rows above expect none.
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"partyShare"_s);
    QVERIFY(waitFor([&] { return m_peer != nullptr; }));
    QCOMPARE(m_peer->requestUrl().path(), u"/api/parties/NEW1/ws"_s);
}

void TestPlayerParty::closingDuringCreateEndsTheParty()
{
    // The delay of 500 ms leaves time to close the page while the reply is still on its way.
    m_bed->server().route("POST", "/api/parties", Reply::json(QJsonObject{{u"code"_s, u"NEW1"_s}}).delay(500));
    // The DELETE is answered with an error, so the closed page also has to cope with a failed
    // clean-up, without a dialog.
    m_bed->server().route("DELETE", "/api/parties/NEW1", Reply::json(QJsonObject{{u"error"_s, u"gone"_s}}, 500));
    fixtures::ScriptedDialogs dialogs;
    auto state = std::make_unique<PlayerScreenState>();
    state->setItemId(u"m1"_s);
    state->initialise();
    QVERIFY(waitFor([&] { return !state->starting(); }));
    state->watchParty()->start();
    // The request must have reached the server before the page closes, else the test would not
    // cover a party that is created after its page has gone.
    QVERIFY(waitFor([&] { return !m_bed->requests(u"POST"_s, u"/api/parties"_s).isEmpty(); }));
    state->dispose();
    // The code NEW1 is known from the delayed reply alone, so this DELETE shows that the reply was
    // still handled after dispose().
    QVERIFY(waitFor([&] { return !m_bed->requests(u"DELETE"_s, u"/api/parties/NEW1"_s).isEmpty(); }));
    // Time for a socket or a share dialog to turn up if the closed page went on to join; the
    // checks below expect neither.
    QTest::qWait(200);
    QVERIFY(!m_peer);
    QVERIFY(dialogs.requests().isEmpty());
    QVERIFY(!state->watchParty()->client());
}

void TestPlayerParty::leaving_data()
{
    // `deletes` is 1 when the member is the host and also asks to end the party; either condition
    // alone gives 0.
    QTest::addColumn<QString>("you");
    QTest::addColumn<bool>("end");
    QTest::addColumn<int>("deletes");
    QTest::newRow("the host ends it") << u"p1"_s << true << 1;
    QTest::newRow("the host leaves") << u"p1"_s << false << 0;
    QTest::newRow("a guest's end only leaves") << u"p2"_s << true << 0;
}

void TestPlayerParty::leaving()
{
    QFETCH(QString, you);
    QFETCH(bool, end);
    QFETCH(int, deletes);
    m_bed->server().route("DELETE", "/api/parties/AB12", Reply::empty());
    auto state = joined();
    QVERIFY(state);
    QVERIFY(say(helloJson(false, stateJson(u"m1"_s, false, 42), you)));
    QVERIFY(settle());
    state->watchParty()->togglePanel();
    // Keeps hold of this very socket, as m_peer would move on to another if one connected.
    QPointer<QWebSocket> peer = m_peer;
    fixtures::wait(state->watchParty()->leave(end));
    QVERIFY(!state->watchParty()->client());
    QVERIFY(!state->watchParty()->panelOpen());
    // Counted after leave() has finished, so a request that belongs to it is already in the list.
    QCOMPARE(m_bed->requests(u"DELETE"_s, u"/api/parties/AB12"_s).size(), deletes);
    // The server's end may be deleted or merely disconnected by now; both mean that the member has
    // left.
    QVERIFY(waitFor([&] { return !peer || peer->state() != QAbstractSocket::ConnectedState; }));
    // Playing on alone: a pause is this page's own.
    state->transport()->setPlaying(true);
    QVERIFY(waitFor([&] { return state->transport()->playing(); }));
    QVERIFY(sentStates().isEmpty());
}

// The include below is needed because a class with Q_OBJECT is declared in this source file; its
// name has to follow the file's name.
ORVELO_TEST_MAIN(TestPlayerParty)
#include "test_player_party.moc"
