/*
 * Keeps the channel on screen, the info overlay and the zap delay, and turns keys, swipes and
 * engine signals into changes of them. A zap moves the index and the overlay at once, but tune()
 * runs only when the zap timer fires, so a burst of steps makes one request. The overlay texts are
 * derived from the current entry on every read, and currentChanged tells the views to read them
 * again. The stream flags, reset by each tune, decide which engine reports count. The page hands
 * over the list and index before it calls start().
 */
#include "livetv/live_player_screen_state.h"

#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "core/records/json_reader.h"
#include "core/session/clock.h"
#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "kit/focus/remote_keys.h"
#include "l10n/l.h"
#include "livetv/live_look.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_api.h"

#include <utility>

using namespace std::chrono_literals;

std::chrono::milliseconds LivePlayerScreenState::infoDuration = 5000ms;
std::chrono::milliseconds LivePlayerScreenState::zapDelay = 600ms;

LivePlayerScreenState::LivePlayerScreenState(QObject *parent)
    : PageState(parent), m_playback(std::make_unique<PlaybackSession>())
{
    m_infoTimer.setSingleShot(true);
    m_zapTimer.setSingleShot(true);
    connect(&m_infoTimer, &QTimer::timeout, this, [this] { setInfoVisible(false); });
    connect(&m_zapTimer, &QTimer::timeout, this, [this] { launch(tune()); });
    MpvEngine *engine = m_playback->engine();
    // The connections are kept so that the destructor can cut them before it releases the engine.
    m_subscriptions = {
        connect(engine, &MpvEngine::bufferingChanged, this, [this, engine] { setBuffering(engine->buffering()); }),
        connect(engine, &MpvEngine::error, this, &LivePlayerScreenState::engineError),
        connect(engine, &MpvEngine::positionChanged, this, &LivePlayerScreenState::enginePosition),
        connect(engine, &MpvEngine::completedChanged, this, &LivePlayerScreenState::engineCompleted),
    };
}

LivePlayerScreenState::~LivePlayerScreenState()
{
    // Cut first: the engine may outlive this object or report while it is released, and no handler
    // may then run on members being destroyed.
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_infoTimer.stop();
    m_zapTimer.stop();
    if (m_sessionPath && m_session && m_session->api())
        PlaybackApi::endQuietly(m_session->api(), m_sessionPath);
    // The view lets go of the engine in its own time.
    m_playback.reset();
}

Session *LivePlayerScreenState::session()
{
    // Looked up once and kept. The destructor and watchBody() read the kept pointer directly.
    if (!m_session)
        m_session = PageState::session();
    return m_session;
}

// --- the zap list -------------------------------------------------------------

void LivePlayerScreenState::setChannels(QList<ChannelEntry> channels, int index)
{
    m_channels = std::move(channels);
    // An index out of range goes to the nearest end: with three channels, 7 becomes 2 and -1
    // becomes 0. An empty list gives 0, which current() answers with nothing.
    m_index = m_channels.isEmpty() ? 0 : std::clamp(index, 0, int(m_channels.size()) - 1);
    Q_EMIT currentChanged();
}

void LivePlayerScreenState::setZapList(const QVariant &list)
{
    setChannels(list.value<ZapList>().channels, m_startIndex);
}

void LivePlayerScreenState::setStartIndex(int index)
{
    // The two properties may arrive in either order. If index 4 comes before the list, the clamp
    // makes m_index 0, but m_startIndex still holds 4 for setZapList() to apply.
    m_startIndex = index;
    setChannels(m_channels, index);
}

std::optional<ChannelEntry> LivePlayerScreenState::current() const
{
    // The upper test also covers the empty list, where index 0 is not below size 0.
    if (m_index < 0 || m_index >= m_channels.size())
        return std::nullopt;
    return m_channels.at(m_index);
}

QVariant LivePlayerScreenState::channelVariant() const
{
    const auto entry = current();
    return entry ? QVariant::fromValue(*entry->channel) : QVariant();
}

QString LivePlayerScreenState::title() const
{
    const auto entry = current();
    if (!entry)
        return QString();
    const LiveChannel &channel = *entry->channel;
    // A channel numbered 7 and named News reads "7  News"; without a number the name stands alone.
    return channel.number ? *channel.number + QStringLiteral("  ") + channel.name : channel.name;
}

bool LivePlayerScreenState::recording() const
{
    const auto entry = current();
    return entry && entry->channel->recording.has_value();
}

bool LivePlayerScreenState::hasNow() const
{
    const auto entry = current();
    return entry && entry->now;
}

QString LivePlayerScreenState::nowTitle() const
{
    return hasNow() ? current()->now->title : QString();
}

QString LivePlayerScreenState::nowTimes() const
{
    if (!hasNow())
        return QString();
    const Programme now = *current()->now;
    return LiveLook::clock(now.start) + QStringLiteral(" – ") + LiveLook::clock(now.end);
}

double LivePlayerScreenState::nowProgress() const
{
    // Measured against the clock on every read. Time passing emits nothing, so the value on screen
    // moves only with the next currentChanged.
    return hasNow() ? current()->now->progress(Clock::instance().now()) : 0.0;
}

QString LivePlayerScreenState::nowDescription() const
{
    return hasNow() ? current()->now->description.value_or(QString()) : QString();
}

bool LivePlayerScreenState::hasNext() const
{
    const auto entry = current();
    return entry && entry->next;
}

QString LivePlayerScreenState::nextLine() const
{
    if (!hasNext())
        return QString();
    const Programme next = *current()->next;
    return LiveLook::clock(next.start) + QStringLiteral("  ") + next.title;
}

QString LivePlayerScreenState::errorMessage() const
{
    const QString code = error();
    if (code.isEmpty())
        return QString();
    const L &l = L::of();
    if (code == QLatin1String("live_unavailable"))
        return l.text(QStringLiteral("liveUnavailable"));
    if (code == QLatin1String("live_needs_transcode"))
        return l.text(QStringLiteral("liveNeedsTranscode"));
    // Only the two live codes have wording of their own here; other codes take the shared texts.
    return errorText(l, code);
}

// --- flags ------------------------------------------------------------------

void LivePlayerScreenState::setBuffering(bool buffering)
{
    if (buffering == m_buffering)
        return;
    m_buffering = buffering;
    Q_EMIT bufferingChanged();
}

void LivePlayerScreenState::setInfoVisible(bool visible)
{
    if (visible == m_infoVisible)
        return;
    m_infoVisible = visible;
    Q_EMIT infoVisibleChanged();
}

void LivePlayerScreenState::showInfo()
{
    m_infoTimer.stop();
    setInfoVisible(true);
    Q_EMIT currentChanged(); // the progress bar reads the moment again
    // Each call starts the countdown anew, so the overlay hides infoDuration after the last call,
    // not the first.
    m_infoTimer.start(infoDuration);
}

// --- start, zap, keys ---------------------------------------------------------

void LivePlayerScreenState::start()
{
    // One audio source plays at a time.
    if (Session *s = session()) {
        MusicPlayer *music = s->musicIfMade();
        // toggle() runs only while music plays, since toggling a paused player would start it.
        if (music && music->playing())
            launch(music->toggle());
        if (ListenPlayer *listen = s->listenIfMade())
            launch(listen->pause());
    }
    launch(tune());
}

void LivePlayerScreenState::zapBy(int step)
{
    if (m_channels.isEmpty())
        return;
    const int length = int(m_channels.size());
    // In C++ the remainder keeps the sign, so the length is added before the second remainder.
    // With five channels, stepping -1 from 0 gives -1, then 4; stepping +1 from 4 gives 0.
    m_index = ((m_index + step) % length + length) % length;
    Q_EMIT currentChanged();
    showInfo();
    m_zapTimer.stop();
    // Restarted by each step: three steps 200 ms apart lead to one tune, 600 ms after the third.
    // tune() reads the index when it fires, so it gets the channel the steps ended on.
    m_zapTimer.start(zapDelay);
}

// Up means the previous entry and down the next, and a held key keeps zapping. Repeats of the
// record and escape keys do nothing but still count as handled, so a held key acts once.
bool LivePlayerScreenState::key(int key, bool autoRepeat)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_ChannelUp:
        zapBy(-1);
        return true;
    case Qt::Key_Down:
    case Qt::Key_ChannelDown:
        zapBy(1);
        return true;
    case Qt::Key_MediaRecord:
        if (!autoRepeat)
            toggleRecording();
        return true;
    case Qt::Key_Info:
        showInfo();
        return true;
    case Qt::Key_Escape:
        if (!autoRepeat && Navigator::instance())
            Navigator::instance()->maybePop();
        return true;
    default:
        break;
    }
    if (RemoteKeys::isOkKey(key)) {
        // The first OK shows the overlay and a second one, while it is visible, opens the actions.
        // A held OK only keeps the overlay up.
        if (!autoRepeat && m_infoVisible)
            openActions();
        else
            showInfo();
        return true;
    }
    if (RemoteKeys::isMenuKey(key)) {
        // A repeat is reported as not handled, unlike those of the other keys.
        if (autoRepeat)
            return false;
        openActions();
        return true;
    }
    return false;
}

void LivePlayerScreenState::swipe(double velocity)
{
    // An upward drag brings the next channel, a downward one the previous; a velocity of exactly 0
    // counts as downward.
    zapBy(velocity < 0 ? 1 : -1);
}

// --- the engine's reports -------------------------------------------------------

void LivePlayerScreenState::engineError()
{
    // The current tune's stream failed before it ever moved. Some errors
    // are not fatal (no audio device): a stream that moves after all
    // clears it.
    if (m_streamOpen && !m_streamPlaying) {
        // Remembered so that enginePosition() can tell that there is an error to take back.
        m_engineFailed = true;
        setError(QStringLiteral("live_unavailable"));
    }
}

void LivePlayerScreenState::enginePosition()
{
    // Only the first position above zero of an open stream matters. Later reports return here, as
    // do those that come while a new tune still awaits its answer.
    if (!m_streamOpen || m_streamPlaying || engine()->position().count() <= 0)
        return;
    m_streamPlaying = true;
    // The exchange reads and resets the flag in one step, so the error is cleared only if
    // engineError() raised one for this tune.
    if (std::exchange(m_engineFailed, false))
        setError(QString());
}

void LivePlayerScreenState::engineCompleted()
{
    // A live stream has no end: one that ends lost its channel.
    if (m_streamOpen && engine()->completed())
        setError(QStringLiteral("live_unavailable"));
}
