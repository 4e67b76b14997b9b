// The player's controls overlay and its views: the clock and ends-at
// texts, the eyebrow, the skip buttons, the control row, the subtitle text,
// the up-next card, full screen and the error pane's retry, on the real
// engine (null outputs) with a generated clip from the fake server.
#include "test_program.h"
#include "core/net/api.h"
#include "core/session/clock.h"
#include "core/session/player_settings.h"
#include "core/session/prefs.h"
#include "core/style/app_window.h"
#include "l10n/l_texts.h"
#include "playback/player_moments.h"
#include "playback/player_panels.h"
#include "playback/player_screen_state.h"
#include "playback/player_transport.h"
#include "playback/stats/nerd_stats_state.h"
#include "media.h"
#include "null_engine.h"
#include "player_test_bed.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStyleHints>
#include <QtTest>

using fixtures::Media;
using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;
using fixtures::playerStartTimeout;

namespace {


// Builds the playback information the fake server answers with: one file "f1" of 600 s and no
// resume point. Entries of extra are inserted last and replace a default with the same key, so
// passing resumeSeconds 120 gives 120, not 0.
QJsonObject infoJson(const QJsonObject &extra = {})
{
    const QJsonObject file{{u"id"_s, u"f1"_s}, {u"duration"_s, 600}, {u"height"_s, 180}, {u"width"_s, 320},
                           {u"videoCodec"_s, u"h264"_s}};
    QJsonObject info{{u"title"_s, u"Film"_s}, {u"resumeSeconds"_s, 0}, {u"files"_s, QJsonArray{file}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        info.insert(it.key(), it.value());
    return info;
}

// A segment with a fixed first member; the tests vary the start and end, in seconds.
Segment segment(double start, double end)
{
    return Segment{u"x"_s, start, end};
}

} // namespace

// Three groups of tests share this class. The first calls static functions with data rows, the
// second drives a PlayerScreenState without a page, and the third loads the player page in a
// window and sends it real mouse and key events. Qt Test runs init() before and cleanup() after
// every test function and every data row, so each starts with a new bed. Waiting goes through
// qWaitFor, since loading, playing and fading happen in the event loop.
class TestPlayerOverlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void clockAndEndsAt_data();
    void clockAndEndsAt();
    void eyebrow_data();
    void eyebrow();
    void skipButtons_data();
    void skipButtons();
    void subtitleText_data();
    void subtitleText();
    void subtitleFontSize();
    void upNextCard();
    void controlRow();
    void fullscreenIsRemembered();
    void retryLoadsAgainWithoutInformation();

    // The page in a window.
    void pageControlsHideWhilePlaying();
    void pageButtonsShowTheirTipsUnderThePointer();
    void pageDoubleClickSwitchesFullscreen();
    void pageErrorPane();
    void pageSubtitles();
    void pageStatsMeasureTheView();
    void pageStatsStandAboveTheControlsAndTheErrorPane();

private:
    // The player page for "m1" in a shown window.
    QQuickItem *showPage();
    // Belongs to the page, so the pointer must not be used after m_page is reset.
    PlayerScreenState *pageState() const;
    // Looks an item up by its object name; gives null when the page has no such item yet.
    QQuickItem *child(const char *name) const;
    int infoRequests() const;

    // Filled by showInWindow() through a reference. Stays null in the tests that show no page.
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_page;
    // The page and the states talk to this bed's server and session, so it has to outlive them.
    std::unique_ptr<fixtures::PlayerTestBed> m_bed;
    // Made once in initTestCase() and handed to every bed.
    QString m_clip;
};

// A failed check here makes Qt Test skip the test functions, so without a clip none of them runs
// into a timeout.
void TestPlayerOverlay::initTestCase()
{
    m_clip = Media::clip();
    QVERIFY(!m_clip.isEmpty());
    fixtures::usePlayerTestSetup();
}

void TestPlayerOverlay::init()
{
    m_bed = std::make_unique<fixtures::PlayerTestBed>(m_clip);
}

// Takes things down from the user to the used: page, window, then the bed that served them. The
// deferred deletes are sent by hand in between, because objects given to deleteLater() would
// otherwise live on until the event loop runs, past the bed. The locale and the clock are put back
// here too, as a failed QCOMPARE leaves its test at once and skips the lines after it.
void TestPlayerOverlay::cleanup()
{
    m_page.reset();
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LTexts::instance().setLocale(u"en"_s);
    Clock::install(nullptr);
    m_bed.reset();
    fixtures::settle();
}

// --- pure rules ----------------------------------------------------------------

void TestPlayerOverlay::clockAndEndsAt_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("clock");
    // The total length and the time the film ends, which is now plus the remaining seconds divided
    // by the speed, cut to whole minutes. In the first row 600 - 65 leaves 535 s, or 8:55, so
    // 12:08:55 reads as 12:08.
    QTest::addColumn<QString>("times");

    // The manual clock stands at 12:00.
    QTest::newRow("65 s") << u"en"_s << 600.0 << 65.0 << 1.0 << u"1:05"_s << u"10:00 · ends at 12:08"_s;
    // The clock rounds to whole seconds before it splits them: 3599.6 becomes 3600 and so 1:00:00,
    // not 59:60 or 1:00. The hour appears only from 3600 s on.
    QTest::newRow("rounded up to an hour")
        << u"en"_s << 7200.0 << 3599.6 << 1.0 << u"1:00:00"_s << u"2:00:00 · ends at 13:00"_s;
    // 7503 s is 2 h, 5 min and 3 s. The 1497 s left are 24:57, which again drops the seconds:
    // 12:24.
    QTest::newRow("hours") << u"en"_s << 9000.0 << 7503.0 << 1.0 << u"2:05:03"_s << u"2:30:00 · ends at 12:24"_s;
    // 1800 s of film at double speed take 900 s, a quarter of an hour.
    QTest::newRow("speed 2, 30 min left")
        << u"en"_s << 3600.0 << 1800.0 << 2.0 << u"30:00"_s << u"1:00:00 · ends at 12:15"_s;
    // The clock shows the position as given, 700 s as 11:40, but the -100 s left count as zero, so
    // the end is not put in the past.
    QTest::newRow("past the end ends now")
        << u"en"_s << 600.0 << 700.0 << 1.0 << u"11:40"_s << u"10:00 · ends at 12:00"_s;
    QTest::newRow("Dutch, 24 hours")
        << u"nl"_s << 7200.0 << 0.0 << 1.0 << u"0:00"_s << u"2:00:00 · eindigt om 14:00"_s;
    // Without a known length there is nothing to count from: the whole text is empty, not "0:00".
    QTest::newRow("no duration") << u"en"_s << 0.0 << 0.0 << 1.0 << u"0:00"_s << QString();
}

// Both texts come from static functions, so no player is needed. The ends-at time depends on the
// current time, hence the manual clock. It is a local object, so it must be uninstalled before the
// function returns.
void TestPlayerOverlay::clockAndEndsAt()
{
    QFETCH(QString, locale);
    QFETCH(double, duration);
    QFETCH(double, shown);
    QFETCH(double, speed);
    QFETCH(QString, clock);
    QFETCH(QString, times);
    LTexts::instance().setLocale(locale);
    ManualClock manual;
    Clock::install(&manual);
    QCOMPARE(PlayerScreenState::clockText(shown), clock);
    QCOMPARE(PlayerScreenState::durationTextOf(duration, shown, speed), times);
    Clock::install(nullptr);
}

void TestPlayerOverlay::eyebrow_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("eyebrow");

    // Season and episode are padded to two digits here, unlike on the up-next card, which writes
    // S1 E2.
    QTest::newRow("episode") << u"Episode"_s
                             << QJsonObject{{u"showTitle"_s, u"Show"_s}, {u"season"_s, 1}, {u"episode"_s, 2}}
                             << u"Show · S01 · E02"_s;
    // An episode number alone says little, so without a season both are left out and the show
    // title remains.
    QTest::newRow("episode without season")
        << u"Episode"_s << QJsonObject{{u"showTitle"_s, u"Show"_s}, {u"episode"_s, 2}} << u"Show"_s;
    // The year is given on purpose: for an extra the show title is used and the year is ignored.
    QTest::newRow("extra") << u"Extra"_s << QJsonObject{{u"showTitle"_s, u"Show"_s}, {u"year"_s, 2001}}
                           << u"Show"_s;
    QTest::newRow("music video") << u"MusicVideo"_s << QJsonObject{{u"artist"_s, u"Band"_s}} << u"Band"_s;
    QTest::newRow("film") << u"Movie"_s << QJsonObject{{u"year"_s, 1999}} << u"1999"_s;
    QTest::newRow("film without year") << u"Movie"_s << QJsonObject{} << QString();
}

// The type is set after the row's fields are merged, then the JSON goes through
// PlaybackInfo::fromJson() as a server reply would. With no information at all the eyebrow must be
// empty as well.
void TestPlayerOverlay::eyebrow()
{
    QFETCH(QString, type);
    QFETCH(QJsonObject, fields);
    QFETCH(QString, eyebrow);
    QJsonObject json = infoJson(fields);
    json[u"type"_s] = type;
    QCOMPARE(PlayerScreenState::eyebrowOf(PlaybackInfo::fromJson(json)), eyebrow);
    QCOMPARE(PlayerScreenState::eyebrowOf(std::nullopt), QString());
}

void TestPlayerOverlay::skipButtons_data()
{
    QTest::addColumn<bool>("credits");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("end");
    QTest::addColumn<bool>("nextOffered");
    QTest::addColumn<bool>("shown");

    // Segments start at 100; the film lasts 600.
    QTest::newRow("intro before its start") << false << 99.0 << 160.0 << false << false;
    // The start itself counts as inside the segment: 99 hides the button, 100 shows it.
    QTest::newRow("intro at its start") << false << 100.0 << 160.0 << false << true;
    // The button needs more than 2 s of the segment left. At 157.9 there are 2.1 s to skip and it
    // shows; at 158.0 exactly 2 s are left and it is gone.
    QTest::newRow("intro 2.1 s before its end") << false << 157.9 << 160.0 << false << true;
    QTest::newRow("intro 2 s before its end") << false << 158.0 << 160.0 << false << false;
    // For credits the second number is where they end. Ending at 590 leaves 10 s of film after
    // them, so there is something to skip to.
    QTest::newRow("credits well before the end") << true << 120.0 << 590.0 << false << true;
    // Credits ending at 596 leave 4 s of the 600 s film, too little to offer a skip.
    QTest::newRow("credits 4 s before the end") << true << 120.0 << 596.0 << false << false;
    // Same times as the row that shows the button; the offered next item alone takes it away.
    QTest::newRow("credits with a next item") << true << 120.0 << 590.0 << true << false;
}

void TestPlayerOverlay::skipButtons()
{
    QFETCH(bool, credits);
    QFETCH(double, position);
    QFETCH(double, end);
    QFETCH(bool, nextOffered);
    QFETCH(bool, shown);
    const Segment span = segment(100, end);
    // The credits rule also needs the film's length and whether a next item is offered; the intro
    // rule looks at the segment and the position alone.
    if (credits)
        QCOMPARE(PlayerMoments::creditsSkipShown(span, position, 600, nextOffered), shown);
    else
        QCOMPARE(PlayerMoments::skipShown(span, position), shown);
    // Without a segment there is no button at any position of the table.
    QVERIFY(!PlayerMoments::skipShown(std::nullopt, position));
}

void TestPlayerOverlay::subtitleText_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");

    // Tags are dropped and their content kept; the lines are joined with a newline.
    QTest::newRow("italic") << QStringList{u"a <i>word</i> here"_s, u"two"_s} << u"a word here\ntwo"_s;
    // A < that opens no tag is ordinary text and has to survive the stripping.
    QTest::newRow("lone <") << QStringList{u"1 < 2"_s} << u"1 < 2"_s;
    // The whole tag goes, its address included, so the view gets no image to load.
    QTest::newRow("image tag") << QStringList{u"<img src=\"http://127.0.0.1/x.png\">seen"_s} << u"seen"_s;
    QTest::newRow("none") << QStringList{} << QString();
}

void TestPlayerOverlay::subtitleText()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    QCOMPARE(PlayerScreenState::subtitleTextOf(lines), text);
}

void TestPlayerOverlay::subtitleFontSize()
{
    // The size follows the picture's height and the user's scale: 46 at a height of 1080 gives 46
    // × 720 / 1080 × 1.25 = 38.33. Multiplying by 100 and rounding compares two decimals of a
    // value that doesn't end.
    QCOMPARE(qRound(PlayerScreenState::subtitleFontSize(720, 1.25) * 100), 3833);
    QCOMPARE(PlayerScreenState::subtitleFontSize(1080, 1.0), 46.0);
}

// --- on a state ----------------------------------------------------------------

void TestPlayerOverlay::upNextCard()
{
    // A state that is never initialised is enough here: the card lives in moments() and needs no
    // stream.
    PlayerScreenState state;
    QVERIFY(!state.moments()->upNextShown());
    MediaCard card;
    card.title = u"Pilot"_s;
    card.backdrop = u"/backdrop/b.png"_s;
    // A card without season, episode or still: the title stands alone and the backdrop is the
    // image. The 7 becomes the countdown in the label.
    state.moments()->setNext(card, 7);
    QVERIFY(state.moments()->upNextShown());
    QCOMPARE(state.moments()->upNextLabel(), u"Next episode in 7 s"_s);
    QCOMPARE(state.moments()->upNextTitle(), u"Pilot"_s);
    QCOMPARE(state.moments()->upNextImage(), u"/backdrop/b.png"_s);

    card.season = 1;
    card.episode = 2;
    card.still = u"/still/s.png"_s;
    // With a season and an episode the title gets a prefix, and the still wins over the backdrop,
    // which is still set. No seconds means no countdown, so the label is plain.
    state.moments()->setNext(card, std::nullopt);
    QCOMPARE(state.moments()->upNextLabel(), u"Up next"_s);
    QCOMPARE(state.moments()->upNextTitle(), u"S1 E2 · Pilot"_s);
    QCOMPARE(state.moments()->upNextImage(), u"/still/s.png"_s);

    state.moments()->dismissUpNext();
    QVERIFY(!state.moments()->upNextShown());
}

void TestPlayerOverlay::controlRow()
{
    const QJsonObject chapters{
        {u"chapters"_s, QJsonArray{QJsonObject{{u"start"_s, 0}, {u"end"_s, 5}, {u"title"_s, u"A"_s}}}}};
    auto &server = m_bed->server();
    // Both replies are held for 300 ms, so the checks right after initialise() see the state
    // before any answer has arrived.
    server.route("GET", "/api/items/m1/playback-info", Reply::json(infoJson()).delay(300));
    server.route("GET", "/api/files/*/timeline", Reply::json(chapters).delay(300));
    PlayerScreenState state;
    state.setItemId(u"m1"_s);
    state.initialise();
    QVERIFY(!state.panels()->tracksEnabled());
    QVERIFY(!state.hasStream());
    QVERIFY(!state.moments()->hasChapters());
    QVERIFY(!state.moments()->hasNext());
    QCOMPARE(state.positionText(), u"0:00"_s);
    QCOMPARE(state.durationText(), QString());

    // One queued item is enough for a next button, before any card is known. The label speaks of a
    // clip until setNext() gives a card, even an empty one.
    state.setQueue({u"h2"_s});
    QVERIFY(state.moments()->hasNext());
    QCOMPARE(state.moments()->nextLabel(), u"Next clip"_s);
    state.moments()->setNext(MediaCard{}, std::nullopt);
    QCOMPARE(state.moments()->nextLabel(), u"Next"_s);

    // The answers may arrive in any order, so each part of the row is waited for by itself. The
    // controls hide last, once the film plays.
    QVERIFY(QTest::qWaitFor([&] { return state.panels()->tracksEnabled(); }, playerStartTimeout));
    QVERIFY(QTest::qWaitFor([&] { return state.hasStream(); }, playerStartTimeout));
    QVERIFY(QTest::qWaitFor([&] { return state.moments()->hasChapters(); }, playerStartTimeout));
    QVERIFY(QTest::qWaitFor([&] { return !state.controlsShown(); }, playerStartTimeout));
}

// Full screen goes through the setting: the switch is written there at once, while the window
// follows later and has to be waited for. The test ends out of full screen, because AppWindow is
// shared and other tests check that they start without it.
void TestPlayerOverlay::fullscreenIsRemembered()
{
    AppWindow::desktopControls = true;
    PlayerSettings *settings = m_bed->session().session().player();
    m_bed->setInfo(infoJson());
    PlayerScreenState state;
    state.setItemId(u"m1"_s);
    state.initialise();
    QVERIFY(!AppWindow::instance().fullscreen());
    state.doubleTapVideo(true, false);
    QVERIFY(settings->playerFullscreen());
    QVERIFY(QTest::qWaitFor([] { return AppWindow::instance().fullscreen(); }, playerStartTimeout));
    QCOMPARE(state.fullscreenTooltip(), u"Exit full screen (F)"_s);
    state.toggleFullscreen();
    QVERIFY(!settings->playerFullscreen());
    QVERIFY(QTest::qWaitFor([] { return !AppWindow::instance().fullscreen(); }, playerStartTimeout));
}

// When the first load fails there is no information to start from, so retry() has to ask for it
// again rather than just start a stream.
void TestPlayerOverlay::retryLoadsAgainWithoutInformation()
{
    auto &server = m_bed->server();
    server.route("GET", "/api/items/m1/playback-info", Reply::json(QJsonObject{}, 503));
    PlayerScreenState state;
    state.setItemId(u"m1"_s);
    state.initialise();
    QVERIFY(QTest::qWaitFor([&] { return !state.errorMessage().isEmpty(); }, playerStartTimeout));
    QCOMPARE(state.errorMessage(), u"This video can't be played."_s);

    // Replaces the failing route. The resume point of 120 s is there to show up in the start
    // request, which proves that the new answer was used.
    server.route("GET", "/api/items/m1/playback-info", Reply::json(infoJson({{u"resumeSeconds"_s, 120}})));
    state.retry();
    QVERIFY(QTest::qWaitFor([&] { return state.hasStream(); }, playerStartTimeout));
    QVERIFY(state.error().isEmpty());
    // Exactly one start: the failed load must not have asked for a stream.
    const QList<RecordedRequest> starts = m_bed->requests(u"POST"_s, u"/api/playback/start"_s);
    QCOMPARE(starts.size(), 1);
    const QJsonObject body = starts.first().json().toObject();
    QCOMPARE(body[u"fileId"_s].toString(), u"f1"_s);
    QCOMPARE(body[u"startSeconds"_s].toDouble(), 120.0);
}

// --- the page in a window -------------------------------------------------------

QQuickItem *TestPlayerOverlay::showPage()
{
    // m_window is an output: the bed puts the page in a window and stores that window there. The
    // page stays owned by m_page, and callers get a plain pointer that is null when loading
    // failed.
    m_page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/PlayerScreen.qml"_s), {{u"itemId"_s, u"m1"_s}}, m_window);
    return m_page.get();
}

PlayerScreenState *TestPlayerOverlay::pageState() const
{
    return fixtures::screenStateOf(m_page.get());
}

QQuickItem *TestPlayerOverlay::child(const char *name) const
{
    return m_page->findChild<QQuickItem *>(QString::fromLatin1(name));
}

// Counts the requests so far, so a test can compare before and after an action.
int TestPlayerOverlay::infoRequests() const
{
    return m_bed->server().count(u"GET"_s, u"/api/items/m1/playback-info"_s);
}

void TestPlayerOverlay::pageControlsHideWhilePlaying()
{
    m_bed->setInfo(infoJson());
    QVERIFY(showPage());
    // Read after showPage(), since the state comes from the loaded page.
    PlayerScreenState *state = pageState();
    QQuickItem *controls = child("playerControls");
    QVERIFY(controls);
    QVERIFY(controls->isVisible());
    // A started stream bumps the controls; they fade out after the hide time.
    QVERIFY(QTest::qWaitFor([&] { return state->hasStream() && state->transport()->playing(); }, playerStartTimeout));
    QVERIFY(QTest::qWaitFor([&] { return !controls->isVisible(); }, playerStartTimeout));

    // Paused, they come back and stay.
    state->transport()->setPlaying(false);
    QVERIFY(state->controlsShown());
    // Three times the hide time: a hide timer that still ran while paused would have fired by now.
    QTest::qWait(int(PlayerScreenState::timings.hideControls.count()) * 3);
    QVERIFY(state->controlsShown());
    QCOMPARE(controls->opacity(), 1.0);

    // A tap on the picture hides them at once; a pointer movement shows them.
    state->tapVideo();
    QVERIFY(!state->controlsShown());
    // Two different points, so at least one event is a movement wherever the pointer was before.
    QTest::mouseMove(m_window.get(), QPoint(300, 300));
    QTest::mouseMove(m_window.get(), QPoint(320, 310));
    QVERIFY(QTest::qWaitFor([&] { return state->controlsShown(); }, 20000));
}

void TestPlayerOverlay::pageButtonsShowTheirTipsUnderThePointer()
{
    // A desktop with a mouse asks for hover effects; the offscreen platform
    // does not, and the toolkit's buttons then never report a hover.
    QStyleHints *hints = QGuiApplication::styleHints();
    // The hint is global to the application. The scope guard puts the old value back even when a
    // failed check returns early.
    const bool hoverEffects = hints->useHoverEffects();
    hints->setUseHoverEffects(true);
    const auto restore = qScopeGuard([hints, hoverEffects] { hints->setUseHoverEffects(hoverEffects); });
    // Held for a minute, so no stream starts during the test and the controls don't fade by
    // themselves.
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson()).delay(60000));
    QVERIFY(showPage());
    PlayerScreenState *state = pageState();
    QQuickItem *mute = child("playerMute");
    QVERIFY(mute);
    // Waits for full opacity, so that the fade-in is over before the pointer comes near.
    QVERIFY(QTest::qWaitFor([&] { return mute->isVisible() && child("playerControls")->opacity() == 1; }, 20000));
    auto *tip = mute->property("tip").value<QObject *>();
    QVERIFY(tip);
    // A movement shows the hidden controls; over a button, the button is
    // hovered and its tool tip opens.
    const QPoint over = mute->mapToScene(QPointF(mute->width() / 2, mute->height() / 2)).toPoint();
    // Places the pointer beside the button first; the move after hideControls() is then a small
    // step from a known point, and it must bring the controls back.
    QTest::mouseMove(m_window.get(), over - QPoint(40, 40));
    state->hideControls();
    QTest::mouseMove(m_window.get(), over - QPoint(30, 30));
    QVERIFY(QTest::qWaitFor([&] { return state->controlsShown() && child("playerControls")->opacity() == 1; }, 20000));
    // Steps up to the button before landing on its centre. Hovering comes first and the tip opens
    // later, so the two are waited for in turn.
    QTest::mouseMove(m_window.get(), over - QPoint(2, 2));
    QTest::mouseMove(m_window.get(), over);
    QVERIFY(QTest::qWaitFor([&] { return mute->property("hovered").toBool(); }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }, 20000));
    QCOMPARE(tip->property("text").toString(), mute->property("text").toString());
}

void TestPlayerOverlay::pageDoubleClickSwitchesFullscreen()
{
    AppWindow::desktopControls = true;
    PlayerSettings *settings = m_bed->session().session().player();
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson()).delay(60000));
    QVERIFY(showPage());
    QVERIFY(!AppWindow::instance().fullscreen());
    // A point on the picture, away from the controls, halfway across the 1280 wide page.
    QTest::mouseDClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300));
    QVERIFY(QTest::qWaitFor([&] { return settings->playerFullscreen(); }, 20000));
    QVERIFY(QTest::qWaitFor([] { return AppWindow::instance().fullscreen(); }, playerStartTimeout));
    // A double click is no tap: the controls stay as they were.
    QVERIFY(pageState()->controlsShown());
    pageState()->toggleFullscreen();
    QVERIFY(QTest::qWaitFor([] { return !AppWindow::instance().fullscreen(); }, playerStartTimeout));
}

void TestPlayerOverlay::pageErrorPane()
{
    // The timeout is a global value, shortened so that the held reply counts as a network error
    // after 300 ms instead of a minute. The wait's result is kept in a variable and the old value
    // restored before it is checked, because a failed QVERIFY would return and leave the short
    // timeout to later tests.
    const auto timeout = Api::requestTimeout;
    Api::requestTimeout = std::chrono::milliseconds(300);
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson()).delay(60000));
    QVERIFY(showPage());
    PlayerScreenState *state = pageState();
    const bool failed = QTest::qWaitFor([&] { return state->error() == u"network"_s; }, playerStartTimeout);
    Api::requestTimeout = timeout;
    QVERIFY(failed);
    QQuickItem *pane = child("playerError");
    QVERIFY(pane->isVisible());
    QCOMPARE(state->errorMessage(), u"Can't reach the server. Check the address and your network."_s);
    // The hidden controls take no clicks and give the focus to Try again.
    QVERIFY(!child("playerControls")->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return !child("playerControls")->isVisible(); }, 20000));
    QQuickItem *retry = child("playerRetry");
    QVERIFY(QTest::qWaitFor([&] { return retry->hasActiveFocus(); }, 20000));

    // OK on the pane asks for the information again.
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(QJsonObject{}, 503));
    const int before = infoRequests();
    // Sent to the window, not to the button, so it works only if the retry button holds the focus.
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return infoRequests() == before + 1; }, playerStartTimeout));
    QVERIFY(QTest::qWaitFor([&] { return state->errorMessage() == u"This video can't be played."_s; },
                            playerStartTimeout));
    QVERIFY(pane->isVisible());

    // So does a click on Try again; this time it plays.
    m_bed->setInfo(infoJson());
    const QPointF centre = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QVERIFY(QTest::qWaitFor([&] { return state->hasStream(); }, playerStartTimeout));
    QVERIFY(!pane->isVisible());
    // One request for the key and one for the click: neither action may ask twice.
    QCOMPARE(infoRequests(), before + 2);
}

void TestPlayerOverlay::pageSubtitles()
{
    // The settings are fixed before the page loads, so the checks don't depend on the defaults.
    PlayerSettings *settings = m_bed->session().session().player();
    settings->setSubtitleBackground(false);
    settings->setSubtitlePosition(Player::SubtitlePosition::Bottom);
    m_bed->server().route("GET", "/api/items/m1/playback-info", Reply::json(infoJson()).delay(60000));
    QVERIFY(showPage());
    QQuickItem *subtitles = child("playerSubtitles");
    QVERIFY(subtitles);
    // No stream starts here, so the text is put straight into the view.
    subtitles->setProperty("text", u"Hello"_s);
    QQuickItem *block = child("subtitleBlock");
    QQuickItem *shadows = child("subtitleShadows");
    // Without a background the text is kept readable by five shadow copies; with one they are not
    // created at all.
    QCOMPARE(shadows->property("count").toInt(), 5);
    settings->setSubtitleBackground(true);
    QCOMPARE(shadows->property("count").toInt(), 0);

    // Bottom subtitles sit 0.2 of the height up while the controls show,
    // 0.07 once they hide; top ones stay 0.06 from the top.
    const auto bottomGap = [&] { return 720 - (block->y() + block->height()); };
    // The gap runs from the block's lower edge to the bottom of the 720 high page: 0.2 × 720 =
    // 144, and 0.07 × 720 = 50.4 once the controls are hidden.
    QVERIFY(QTest::qWaitFor([&] { return qAbs(bottomGap() - 144) < 0.5; }, 20000));
    pageState()->hideControls();
    QVERIFY(QTest::qWaitFor([&] { return qAbs(bottomGap() - 50.4) < 0.5; }, 20000));
    settings->setSubtitlePosition(Player::SubtitlePosition::Top);
    // 0.06 × 720 = 43.2, measured from the top this time.
    QVERIFY(QTest::qWaitFor([&] { return qAbs(block->y() - 43.2) < 0.5; }, 20000));
    // Showing the controls again lifts bottom subtitles, but must leave top ones where they are.
    pageState()->bumpControls();
    // The inset moves over an animation: wait until it stands at the inset
    // the subtitles now ask for.
    const auto insetSettled = [subtitles] {
        // shownInset is the animated value; the other property is its target, picked by the side
        // the text stands on. Checking the position before the two agree could pass in the middle
        // of a wrong move.
        const char *wanted = subtitles->property("atTop").toBool() ? "topInset" : "bottomInset";
        return qAbs(subtitles->property("shownInset").toDouble() - subtitles->property(wanted).toDouble()) < 0.01;
    };
    QVERIFY(QTest::qWaitFor(insetSettled, 20000));
    QVERIFY(qAbs(block->y() - 43.2) < 0.5);
}

void TestPlayerOverlay::pageStatsMeasureTheView()
{
    m_bed->setInfo(infoJson());
    QVERIFY(showPage());
    PlayerScreenState *state = pageState();
    QVERIFY(QTest::qWaitFor([&] { return state->hasStream(); }, playerStartTimeout));
    QTest::keyClick(m_window.get(), Qt::Key_I, Qt::ShiftModifier);
    QVERIFY(QTest::qWaitFor([&] { return state->panels()->nerdStats() != nullptr; }, playerStartTimeout));
    // The Resolution row's note is the page's size in physical pixels.
    const QSize expected = (QSizeF(1280, 720) * m_window->devicePixelRatio()).toSize();
    // The page's size is multiplied by the device pixel ratio: at a ratio of 2, 1280 × 720 is
    // reported as 2560 × 1440.
    QVERIFY(QTest::qWaitFor([&] { return state->panels()->nerdStats()->inputs().screen == expected; }, 20000));
    // Only the page shrinks, not the window, so the new numbers show that the view itself is
    // measured.
    m_page->setSize(QSizeF(1000, 600));
    const QSize smaller = (QSizeF(1000, 600) * m_window->devicePixelRatio()).toSize();
    QVERIFY(QTest::qWaitFor([&] { return state->panels()->nerdStats()->inputs().screen == smaller; }, 20000));
}

void TestPlayerOverlay::pageStatsStandAboveTheControlsAndTheErrorPane()
{
    m_bed->setInfo(infoJson());
    // A small window, where the statistics, the controls' shade and the
    // error pane overlap.
    m_page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/PlayerScreen.qml"_s), {{u"itemId"_s, u"m1"_s}}, m_window,
                                 QSize(400, 300));
    QVERIFY(m_page);
    PlayerScreenState *state = pageState();
    QVERIFY(QTest::qWaitFor([&] { return state->hasStream(); }, playerStartTimeout));
    state->panels()->setNerdStatsShown(true);
    // The item may not exist yet when the wait begins, so it is tested for null before its
    // visibility.
    QVERIFY(QTest::qWaitFor([&] { return child("nerdStats") && child("nerdStats")->isVisible(); }, 20000));
    // The old stream stays under the error pane, and so do the statistics.
    m_bed->server().route("POST", "/api/playback/start", Reply::json(QJsonObject{{u"error"_s, u"boom"_s}}, 500));
    // The retry fails at the start request, which now answers 500. That brings up the error pane
    // while the first stream and its statistics are still there.
    state->retry();
    QVERIFY(QTest::qWaitFor([&] { return child("playerError")->isVisible(); }, playerStartTimeout));
    QVERIFY(child("nerdStats")->isVisible());

    // Where they overlap, the statistics stand above the other two.
    QQuickItem *keys = child("playerKeys");
    // The middle of the 400 × 300 window, in the coordinates of playerKeys, the common parent of
    // the layers.
    const QPointF point(200, 150);
    const QList<QQuickItem *> layers = keys->childItems();
    // Gives a layer's place among its siblings after checking that it really covers the point. Qt
    // Quick paints siblings with the same z in child order, so a higher index means further in
    // front.
    const auto stacked = [&](const char *name) {
        QQuickItem *layer = child(name);
        // QVERIFY returns without a value, which doesn't fit a lambda that gives an int, so it
        // runs in a small lambda of its own. A failure is recorded, and the outer lambda still
        // goes on.
        [&] { QVERIFY(layer->contains(layer->mapFromItem(keys, point))); }();
        return layers.indexOf(layer);
    };
    const int stats = stacked("nerdStats");
    QVERIFY(stats > stacked("playerError"));
    QVERIFY(stats > stacked("playerControls"));
}

// The class is declared in a source file, so the generated meta-object code is included right
// below; without it the test's slots would not link.
ORVELO_TEST_MAIN(TestPlayerOverlay)
#include "test_player_overlay.moc"
