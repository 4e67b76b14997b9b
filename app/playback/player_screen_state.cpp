/*
 * Holds the state of one player page: its inputs, the position and duration shown, the engine's
 * latest values, the controls' visibility and the way out. initialise() attaches the playback
 * session and wires timers and engine events, then leaves loading to afterFirstFrame() on a later
 * turn of the event loop. Engine events are stored in fields first and then signalled, so views
 * and progress reports read the new values. The party, moments, panels and transport parts each
 * receive this object and work on it. dispose() ends everything once, whether the page was popped,
 * replaced or destroyed.
 */
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "core/net/connection_manager.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "core/style/app_window.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_session.h"
#include "playback/engine/playback_api.h"
#include "playback/engine/prepared_info.h"
#include "playback/engine/video_engine.h"
#include "playback/party/player_party.h"
#include "playback/player_moments.h"
#include "playback/player_panels.h"
#include "playback/player_transport.h"

#include <QQuickItem>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Static, so all player pages share one set of intervals.
PlayerTimings PlayerScreenState::timings;

// The map is made on the first call and shared by all player pages; callers get a reference and so
// change the map itself.
QHash<QString, std::shared_ptr<PreparedInfo>> &PlayerScreenState::prepared()
{
    static QHash<QString, std::shared_ptr<PreparedInfo>> map;
    return map;
}

PlayerScreenState::PlayerScreenState(QObject *parent)
    : PageState(parent), m_playback(std::make_unique<PlaybackSession>()), m_watchParty(new PlayerParty(*this)),
      m_moments(new PlayerMoments(*this)), m_panels(new PlayerPanels(*this)),
      m_transport(new PlayerTransport(*this))
{
    connect(m_playback.get(), &PlaybackSession::opening, this, &PlayerScreenState::streamOpening);
    m_hideTimer.setSingleShot(true);
    // Errors go through changed, and changed goes on to overlayChanged, so a listener on
    // overlayChanged also hears of errors, positions, inputs and full screen.
    connect(this, &PageState::errorChanged, this, &PlayerScreenState::changed);
    connect(this, &PlayerScreenState::changed, this, &PlayerScreenState::overlayChanged);
    connect(this, &PlayerScreenState::positionChanged, this, &PlayerScreenState::overlayChanged);
    connect(this, &PlayerScreenState::inputsChanged, this, &PlayerScreenState::overlayChanged);
    connect(&AppWindow::instance(), &AppWindow::fullscreenChanged, this, &PlayerScreenState::overlayChanged);
}

// Covers a state destroyed without leaving the navigator's stack; after an earlier dispose() this
// does nothing.
PlayerScreenState::~PlayerScreenState()
{
    dispose();
}

// --- inputs -------------------------------------------------------------

void PlayerScreenState::setItemId(const QString &id)
{
    // This setter and those below signal only a real change, so setting the same value again
    // causes no repaint.
    if (m_itemId == id)
        return;
    m_itemId = id;
    Q_EMIT inputsChanged();
}

void PlayerScreenState::setFromStart(bool fromStart)
{
    if (m_fromStart == fromStart)
        return;
    m_fromStart = fromStart;
    Q_EMIT inputsChanged();
}

void PlayerScreenState::setAutoPlays(int count)
{
    if (m_autoPlays == count)
        return;
    m_autoPlays = count;
    Q_EMIT inputsChanged();
}

void PlayerScreenState::setParty(const QString &code)
{
    if (m_party == code)
        return;
    m_party = code;
    Q_EMIT inputsChanged();
}

void PlayerScreenState::setQueue(const QStringList &queue)
{
    if (m_queue == queue)
        return;
    m_queue = queue;
    Q_EMIT inputsChanged();
}

void PlayerScreenState::setHomeVideo(bool homeVideo)
{
    if (m_homeVideo == homeVideo)
        return;
    m_homeVideo = homeVideo;
    Q_EMIT inputsChanged();
}

void PlayerScreenState::setRestoreFullscreen(std::optional<bool> state)
{
    if (m_restoreFullscreen == state)
        return;
    m_restoreFullscreen = state;
    Q_EMIT inputsChanged();
}

// An absent state becomes an invalid QVariant, which the setter below turns back into absent.
QVariant PlayerScreenState::restoreFullscreenValue() const
{
    return m_restoreFullscreen ? QVariant(*m_restoreFullscreen) : QVariant();
}

// Only a true boolean counts as given: the text "true" or the number 1 leaves the state absent,
// and the window's own state is used instead.
void PlayerScreenState::setRestoreFullscreenValue(const QVariant &value)
{
    const bool given = value.isValid() && !value.isNull() && value.typeId() == QMetaType::Bool;
    setRestoreFullscreen(given ? std::optional<bool>(value.toBool()) : std::nullopt);
}

// --- shown values -------------------------------------------------------

MpvEngine *PlayerScreenState::engine() const
{
    return m_playback->engine();
}

const std::optional<StreamStart> &PlayerScreenState::stream() const
{
    return m_playback->stream();
}

double PlayerScreenState::offset() const
{
    return m_playback->offset();
}

bool PlayerScreenState::softwareDecoding() const
{
    return m_playback->softwareDecoding();
}

QString PlayerScreenState::title() const
{
    return m_info ? m_info->title : QString();
}

bool PlayerScreenState::busyShown() const
{
    // An error hides the busy sign even if buffering never ended.
    return (m_buffering || m_starting) && error().isEmpty();
}

QString PlayerScreenState::errorMessage() const
{
    if (error().isEmpty())
        return QString();
    if (error() == "network"_L1)
        return errorText(L::of(), error());
    return L::of().text(u"playerCantPlay"_s);
}

// A pending position wins over the engine's. Otherwise the engine's time counts from the stream's
// offset: offset 600 and engine time 12.5 give 612.5 seconds.
double PlayerScreenState::currentPosition() const
{
    return m_pendingPosition ? *m_pendingPosition : offset() + m_position;
}

// Keeps the shown value within the video: 612.5 with a duration of 600 shows 600. While the
// duration is unknown, and so 0, it shows 0.
double PlayerScreenState::shownPosition() const
{
    return std::clamp(currentPosition(), 0.0, std::max(0.0, duration()));
}

// The stream's own duration comes first, then the file's; 0 means unknown.
double PlayerScreenState::duration() const
{
    if (stream() && stream()->durationSeconds > 0)
        return stream()->durationSeconds;
    if (m_file && m_file->duration > 0)
        return m_file->duration;
    return 0;
}

// The last second is kept out of reach of a seek: 90 seconds give 89, and anything under one
// second gives 0.
double PlayerScreenState::seekCeiling() const
{
    return std::max(0.0, duration() - 1);
}

// --- initialisation -----------------------------------------------------

void PlayerScreenState::initialise()
{
    // Runs once per page, and not after closing.
    if (m_initialised || closed())
        return;
    m_initialised = true;
    m_session = session();
    m_api = apiOf(this);
    m_linked = !m_api->prefix().isEmpty();
    m_settings = m_session->player();
    // The session is attached before subscribeEngine() connects to its engine.
    m_playback->attach(m_api, m_session->deviceProfile(), m_settings);
    m_noVideo = m_settings->badCodecs();
    // A page that replaced another player page is handed the earlier state, so the last one
    // restores what the window was before the first.
    m_wasFullscreen = m_restoreFullscreen.value_or(AppWindow::instance().fullscreen());
    watchPage();

    // 1 and 2: the engine's events.
    subscribeEngine();
    // 3: the settings reach the playing stream at once.
    connect(m_settings, &PlayerSettings::changed, this, [this] { launch(quietly(applySettings())); });
    // The page's views (the subtitle text) read the settings from now on.
    Q_EMIT changed();
    // 5: progress every 10 seconds while playing.
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        // Only playing is repeated here; a pause is reported once, by the playingChanged handler.
        // The moments are checked in both cases.
        if (m_playing)
            sendProgress(u"playing"_s);
        m_moments->checkMoments();
    });
    m_progressTimer.start(timings.progress);
    // 4: the adaptive quality every 3 seconds, and the checks of each stream.
    setUpChecks();
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        // The timer fires once. If playback is paused or a position is pending, the controls stay
        // until bumpControls() starts the timer again.
        if (closed() || !m_playing || m_pendingPosition)
            return;
        // The seek bar keeps the arrows while the controls are away.
        m_transport->controlsHidden();
        m_controlsShown = false;
        Q_EMIT changed();
    });
    // 6: after the first frame.
    QTimer::singleShot(0, this, &PlayerScreenState::afterFirstFrame);
}

void PlayerScreenState::watchPage()
{
    // The navigator puts the page on its stack once the page is made: the
    // page is found from the first frame on.
    Navigator *navigator = Navigator::instance();
    // Called from initialise() and again after the first frame. Once the page is found it returns
    // here, so the navigator is connected only once.
    if (m_page || !navigator)
        return;
    m_page = navigator->pageOf(this);
    if (!m_page)
        return;
    // The page closes when it leaves the stack: popped or replaced.
    auto check = [this, navigator] {
        // Being on the stack is enough: a page covered by another one stays open.
        if (!m_page || !navigator->pages().contains(m_page.data()))
            dispose();
    };
    connect(navigator, &Navigator::depthChanged, this, check);
    connect(navigator, &Navigator::replaced, this, check);
}

void PlayerScreenState::subscribeEngine()
{
    // The connections are collected in m_subscriptions so that dispose() can cut them all before
    // the playback session closes.
    MpvEngine *engine = this->engine();
    m_subscriptions << connect(engine, &MpvEngine::positionChanged, this, [this, engine] {
        // Whole milliseconds are kept and the rest is cut off: 12.3456 seconds become 12.345.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(engine->position());
        m_position = double(ms.count()) / 1000;
        Q_EMIT positionChanged();
    });
    m_subscriptions << connect(engine, &MpvEngine::playingChanged, this, [this, engine] {
        // Stored before the signal and the report, since listeners read the field and not the
        // engine.
        m_playing = engine->playing();
        Q_EMIT changed();
        sendProgress(m_playing ? u"playing"_s : u"paused"_s);
    });
    m_subscriptions << connect(engine, &MpvEngine::bufferingChanged, this, [this, engine] {
        m_buffering = engine->buffering();
        Q_EMIT changed();
        qualityBuffering(m_buffering);
    });
    m_subscriptions << connect(engine, &MpvEngine::subtitleChanged, this, [this, engine] {
        QStringList lines;
        // Blank lines are dropped, but the spaces within the remaining lines are kept.
        for (const QString &line : engine->subtitle()) {
            if (!line.trimmed().isEmpty())
                lines << line;
        }
        m_cues = lines;
        Q_EMIT changed();
    });
    m_subscriptions << connect(engine, &MpvEngine::error, this, &PlayerScreenState::onEngineError);
    m_subscriptions << connect(engine, &MpvEngine::completedChanged, this, [this, engine] {
        // The signal also comes when the flag falls back to false; only reaching the end counts.
        if (engine->completed())
            m_moments->finished();
    });
}

void PlayerScreenState::afterFirstFrame()
{
    // The page may have closed between initialise() and this call.
    if (closed())
        return;
    watchPage();
    if (m_controlsShown)
        Q_EMIT focusRequested(u"seek"_s);
    // Silence the other players.
    if (MusicPlayer *music = m_session->musicIfMade(); music && music->playing())
        launch(music->toggle());
    // pause() needs no check for playing, while toggle() above would start music that was paused.
    if (ListenPlayer *listen = m_session->listenIfMade())
        launch(listen->pause());
    // Read again just before the player may go full screen itself; afterwards the window no longer
    // shows the state to restore.
    m_wasFullscreen = m_restoreFullscreen.value_or(AppWindow::instance().fullscreen());
    if (m_settings->playerFullscreen())
        launch(AppWindow::instance().setFullscreen(true));
    if (ConnectionManager *connection = m_session->connection())
        m_subscriptions << connect(connection, &ConnectionManager::urlChanged, this, &PlayerScreenState::onBaseUrlChanged);
    launch(load());
}

void PlayerScreenState::onBaseUrlChanged()
{
    // Without a stream there is nothing to move to the new address, and a start already under way
    // is not interrupted.
    if (closed() || !stream() || m_starting)
        return;
    launch(restartAfterUrlChange(standing()));
}

QCoro::Task<void> PlayerScreenState::restartAfterUrlChange(Guard page)
{
    // Read before the restart, because engine events can overwrite the field during it. A paused
    // video is paused again afterwards, if the page still stands.
    const bool wasPlaying = m_playing;
    co_await start(currentPosition());
    if (!wasPlaying && page)
        co_await quietly(engine()->pause());
}

void PlayerScreenState::showError(const QString &code)
{
    setError(code);
}

// --- controls -----------------------------------------------------------

void PlayerScreenState::bumpControls()
{
    if (closed())
        return;
    // Each call begins the countdown afresh. The focus moves to the seek bar only when the
    // controls were hidden, so repeated calls do not take it from another control.
    m_hideTimer.stop();
    if (!m_controlsShown) {
        m_controlsShown = true;
        m_transport->controlsShown();
        Q_EMIT changed();
        Q_EMIT focusRequested(u"seek"_s);
    }
    m_hideTimer.start(timings.hideControls);
}

void PlayerScreenState::pointerAt(const QPointF &at)
{
    // A repeated event at the same point is not a movement and must not keep the controls up.
    if (m_pointer == at)
        return;
    m_pointer = at;
    bumpControls();
}

void PlayerScreenState::hideControls()
{
    if (closed())
        return;
    // Hides at once, even while paused, which the timer does not do, and gives the focus to the
    // page.
    m_hideTimer.stop();
    m_transport->controlsShown();
    if (m_controlsShown) {
        m_controlsShown = false;
        Q_EMIT changed();
    }
    Q_EMIT focusRequested(u"player"_s);
}

// --- progress, leaving, closing -------------------------------------------

void PlayerScreenState::sendProgress(const QString &state)
{
    // The position sent is that within the whole video, including the stream's offset.
    m_playback->report(state, currentPosition(), duration(), qualityLabel());
}

void PlayerScreenState::leave()
{
    // The still-watching question is answered first.
    if (m_leaving || closed() || m_moments->asking())
        return;
    Navigator *navigator = Navigator::instance();
    // Leaving works only from the top page with no dialog over it, since pop() would otherwise hit
    // something else. A state without a page passes.
    if (!navigator || (m_page && (navigator->top() != m_page || navigator->dialogCount() > 0)))
        return;
    m_leaving = true;
    // Full screen is left only if the player was what entered it.
    if (AppWindow::instance().fullscreen() && !m_wasFullscreen)
        launch(AppWindow::instance().setFullscreen(false));
    // Popping changes the stack, and the check in watchPage() then calls dispose(); without a page
    // it is called directly.
    if (m_page)
        navigator->pop();
    else
        dispose();
}

void PlayerScreenState::retry()
{
    if (closed())
        return;
    // Without playback information there is nothing to start yet: load it
    // again (a start would lose the resume point and the file's tracks).
    if (!m_info) {
        launch(load());
        return;
    }
    launch(start(currentPosition()));
}

// Hands over to the next item in the same place on the stack. With a queue of A, B, C, moving to A
// passes on B and C, while moving to B passes on an empty queue.
void PlayerScreenState::replaceWith(const QString &itemId, int autoPlays)
{
    if (closed() || m_replacing || itemId.isEmpty())
        return;
    Navigator *navigator = Navigator::instance();
    // Only the page on top is replaced (a page made without the navigator
    // has nothing to replace).
    if (!m_page || !navigator || navigator->top() != m_page)
        return;
    // The rest of the queue travels on only when its head is the item.
    const QStringList rest = !m_queue.isEmpty() && m_queue.first() == itemId ? m_queue.mid(1) : QStringList();
    const QVariantMap properties{
        {u"itemId"_s, itemId},
        {u"fromStart"_s, true},
        {u"autoPlays"_s, autoPlays},
        {u"party"_s, m_watchParty->code()},
        {u"queue"_s, rest},
        {u"homeVideo"_s, false},
        {u"restoreFullscreen"_s, m_wasFullscreen},
    };
    // Set before the call below, because dispose() can run within it and reads the flag to leave
    // full screen alone.
    m_replacing = true;
    m_replacedBy = itemId;
    // The page closes during the replacement: the window's full screen
    // stays as it is, for the next page to restore in the end.
    navigator->replacePage(u"player"_s, properties, this, QVariant(), false);
}

void PlayerScreenState::dispose()
{
    if (closed())
        return;
    // Closing comes first, so a nested or later call, such as the destructor's, returns at the
    // check above.
    closePage();
    // The settings are null if initialise() never ran.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    m_hideTimer.stop();
    m_progressTimer.stop();
    m_transport->close();
    m_qualityTimer.stop();
    m_pictureTimer.stop();
    m_framesTimer.stop();
    m_moments->close();
    m_watchParty->close();
    if (!m_initialised)
        return; // nothing was asked of the server or the engine
    // The final report goes out before the session closes, and only if none was sent already.
    if (!m_stoppedSent)
        sendProgress(u"stopped"_s);
    m_playback->close();
    if (!m_replacing) {
        const bool restore = m_wasFullscreen;
        // The window is the timer's context and the state is captured by value, because this
        // object may be gone when the call runs.
        QTimer::singleShot(0, &AppWindow::instance(), [restore] {
            launch(AppWindow::instance().setFullscreen(restore));
        });
    }
}
