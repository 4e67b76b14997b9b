// The player's transport: seeking, nudging, play and pause, speed, volume
// and mute.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "playback/engine/mpv_engine.h"
#include "playback/engine/playback_session.h"
#include "playback/party/player_party.h"
#include "playback/player_moments.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QCoro::Task<void> PlayerScreenState::seekTo(double target, bool silent)
{
    return runSeek(standing(), target, silent);
}

QCoro::Task<void> PlayerScreenState::runSeek(Guard page, double target, bool silent)
{
    if (!page)
        co_return;
    target = std::clamp(target, 0.0, seekCeiling());
    if (!stream())
        co_return;
    // The buffering after any seek, also one that restarts the stream or
    // that the party refuses, is no stall of the connection.
    m_quality.seeked();
    // A party's own corrections and the intro skip seek silently.
    if (!silent && !m_watchParty->letsSeek(target))
        co_return;
    m_moments->seeking(target);
    if (stream()->direct() || !stream()->sessionId) {
        m_pendingPosition.reset();
        Q_EMIT changed();
        Q_EMIT positionChanged();
        // Seeking a stream without a session that begins at an offset: the
        // engine's time is the file's minus the offset.
        const double engineTarget = std::max(0.0, target - offset());
        co_await quietly(engine()->seek(std::chrono::milliseconds(std::llround(engineTarget * 1000))));
        co_return;
    }
    // A stream the server cuts for us is negotiated anew at the target.
    co_await start(target);
}

void PlayerScreenState::nudge(double step)
{
    if (closed())
        return;
    if (!stream()) {
        launch(seekTo(currentPosition() + step));
        return;
    }
    m_pendingPosition = std::clamp(currentPosition() + step, 0.0, seekCeiling());
    Q_EMIT changed();
    Q_EMIT positionChanged();
    m_nudgeTimer.start(timings.nudgeSettle);
}

void PlayerScreenState::setPlaying(bool playing)
{
    if (closed() || !m_watchParty->letsPlay(playing))
        return;
    launch(quietly(playing ? engine()->play() : engine()->pause()));
    bumpControls();
}

void PlayerScreenState::togglePlay()
{
    setPlaying(!m_playing);
}

void PlayerScreenState::setSpeed(double speed)
{
    if (closed())
        return;
    m_speed = speed;
    Q_EMIT changed();
    launch(quietly(m_playback->setSpeed(speed)));
}

void PlayerScreenState::setVolume(double volume)
{
    if (closed())
        return;
    m_volume = std::clamp(volume, 0.0, 100.0);
    m_muted = false;
    Q_EMIT changed();
    launch(quietly(engine()->setVolume(m_volume)));
}

void PlayerScreenState::toggleMute()
{
    if (closed())
        return;
    m_muted = !m_muted;
    Q_EMIT changed();
    launch(quietly(engine()->setVolume(m_muted ? 0 : m_volume)));
}
