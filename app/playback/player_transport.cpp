// The player's transport: seeking, nudging, play and pause, speed, volume
// and mute, and the seek bar: its keys with steps that grow while a key is
// held, the pointer's taps and drags, the chapter marks and where the two
// previews of the position being chosen stand.
#include "playback/player_transport.h"

#include "core/nav/launch.h"
#include "kit/focus/remote_keys.h"
#include "l10n/l.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/engine/playback_session.h"
#include "playback/party/player_party.h"
#include "playback/player_moments.h"
#include "playback/player_screen_state.h"
#include "playback/seekbar/trickplay_sheets.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The preview above the bar is this wide.
constexpr double barPreviewWidth = 240;
// The large preview stands between these insets of the page.
constexpr double scrubLeftInset = 96;
constexpr double scrubRightInset = 104;

QString textOf(const char *name)
{
    return L::of().text(QString::fromLatin1(name));
}

} // namespace

// The page is both the parent and the reference held here, so the transport is destroyed with it.
// The page's signals are passed on as the transport's own, with changes of the overlay reported as
// plain changes.
PlayerTransport::PlayerTransport(PlayerScreenState &page) : QObject(&page), m_page(page)
{
    m_nudgeTimer.setSingleShot(true);
    connect(&m_nudgeTimer, &QTimer::timeout, this, [this] {
        // The pending position may have been cleared since the last nudge, by a direct seek or a
        // newly opened stream; then there is nothing left to seek to.
        if (m_page.closed() || !m_page.m_pendingPosition)
            return;
        launch(seekTo(*m_page.m_pendingPosition));
    });
    connect(&page, &PlayerScreenState::changed, this, &PlayerTransport::changed);
    connect(&page, &PlayerScreenState::overlayChanged, this, &PlayerTransport::changed);
    connect(&page, &PlayerScreenState::positionChanged, this, &PlayerTransport::positionChanged);
}

bool PlayerTransport::playing() const
{
    return m_page.m_playing;
}

void PlayerTransport::controlsHidden()
{
    // Keeps the bar's focus as it was when the controls went away; later focus changes do not
    // alter this copy.
    m_seekKeepsArrows = m_seekFocused;
}

QCoro::Task<void> PlayerTransport::seekTo(double target, bool silent)
{
    return runSeek(m_page.standing(), target, silent);
}

// Clamps the target, asks the party unless the seek is silent, and then takes one of two ways: the
// engine seeks within the stream, or the page starts a new stream at the target. Without a stream
// the request is dropped.
QCoro::Task<void> PlayerTransport::runSeek(Guard page, double target, bool silent)
{
    if (!page)
        co_return;
    // Clamped first, so the party, the moments and the engine all get the same target within the
    // file.
    target = std::clamp(target, 0.0, m_page.seekCeiling());
    if (!m_page.stream())
        co_return;
    // The buffering after any seek, also one that restarts the stream or
    // that the party refuses, is no stall of the connection.
    m_page.m_quality.seeked();
    // A party's own corrections and the intro skip seek silently.
    if (!silent && !m_page.m_watchParty->letsSeek(target))
        co_return;
    m_page.m_moments->seeking(target);
    if (m_page.stream()->direct() || !m_page.stream()->sessionId) {
        // Cleared before the engine is asked, so the preview goes away and a nudge timer still
        // running finds no target.
        m_page.m_pendingPosition.reset();
        Q_EMIT m_page.changed();
        Q_EMIT m_page.positionChanged();
        // Seeking a stream without a session that begins at an offset: the
        // engine's time is the file's minus the offset.
        const double engineTarget = std::max(0.0, target - m_page.offset());
        // The engine takes whole milliseconds: a target of 125.5 seconds in a stream with offset
        // 100 becomes 25500.
        const auto engineMs = std::chrono::milliseconds(std::llround(engineTarget * 1000));
        co_await PlayerScreenState::quietly(m_page.engine()->seek(engineMs));
        co_return;
    }
    // A stream the server cuts for us is negotiated anew at the target.
    co_await m_page.start(target);
}

void PlayerTransport::nudge(double step)
{
    if (m_page.closed())
        return;
    if (!m_page.stream()) {
        launch(seekTo(m_page.currentPosition() + step));
        return;
    }
    // Only the pending position moves at once, which keeps the display quick while the stream
    // plays on. The limits match those of runSeek, so the position shown is one that can be
    // reached.
    m_page.m_pendingPosition = std::clamp(m_page.currentPosition() + step, 0.0, m_page.seekCeiling());
    Q_EMIT m_page.changed();
    Q_EMIT m_page.positionChanged();
    // Starting a running timer sets it back to its full time, so a burst of key presses ends in
    // one seek, to the last position.
    m_nudgeTimer.start(PlayerScreenState::timings.nudgeSettle);
}

void PlayerTransport::setPlaying(bool playing)
{
    // The party is asked before the engine is touched and may refuse; then neither playback nor
    // the controls change.
    if (m_page.closed() || !m_page.m_watchParty->letsPlay(playing))
        return;
    launch(PlayerScreenState::quietly(playing ? m_page.engine()->play() : m_page.engine()->pause()));
    m_page.bumpControls();
}

void PlayerTransport::togglePlay()
{
    setPlaying(!m_page.m_playing);
}

void PlayerTransport::setSpeed(double speed)
{
    if (m_page.closed())
        return;
    m_speed = speed;
    Q_EMIT m_page.changed();
    launch(PlayerScreenState::quietly(m_page.m_playback->setSpeed(speed)));
}

void PlayerTransport::setVolume(double volume)
{
    if (m_page.closed())
        return;
    // A new volume also ends the mute, so the level that is shown and the one the engine gets
    // agree.
    m_volume = std::clamp(volume, 0.0, 100.0);
    m_muted = false;
    Q_EMIT m_page.changed();
    launch(PlayerScreenState::quietly(m_page.engine()->setVolume(m_volume)));
}

void PlayerTransport::toggleMute()
{
    if (m_page.closed())
        return;
    m_muted = !m_muted;
    Q_EMIT m_page.changed();
    // Muting sends 0 to the engine but leaves m_volume alone: a volume of 70 is sent again as 70
    // on unmuting.
    launch(PlayerScreenState::quietly(m_page.engine()->setVolume(m_muted ? 0 : m_volume)));
}

QString PlayerTransport::playTooltip() const
{
    return m_page.m_playing ? textOf("playerPause") : textOf("playerPlay");
}

QString PlayerTransport::muteTooltip() const
{
    return m_muted ? textOf("playerUnmute") : textOf("playerMute");
}

void PlayerTransport::seek(double target)
{
    launch(seekTo(target));
}

void PlayerTransport::seekBy(double step)
{
    // The sum may leave the file, as runSeek clamps it: at 4 seconds a step of -10 asks for -6 and
    // lands on 0.
    seek(m_page.currentPosition() + step);
}

// --- the seek bar ------------------------------------------------------------

double PlayerTransport::seekStep(int repeats)
{
    // The count is of repeats, so the first press is 0. The 21st event of a held key is the last
    // with 30 seconds; by then the steps add up to 70 and 420, or 490 seconds.
    if (repeats <= 6)
        return 10;
    if (repeats <= 20)
        return 30;
    return 60;
}

bool PlayerTransport::onSeekKey(int key, bool repeat)
{
    if (m_page.closed())
        return false;
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        // A fresh press sets the count back even if no release was reported; only auto-repeat
        // events raise it.
        m_seekRepeats = repeat ? m_seekRepeats + 1 : 0;
        const double step = seekStep(m_seekRepeats);
        nudge(key == Qt::Key_Left ? -step : step);
        m_page.bumpControls();
        return true;
    }
    if (RemoteKeys::isOkKey(key)) {
        togglePlay();
        m_page.bumpControls();
        return true;
    }
    if (key == Qt::Key_Down && m_page.m_controlsShown && m_page.errorMessage().isEmpty()) {
        Q_EMIT m_page.focusRequested(u"play"_s);
        m_page.bumpControls();
        return true;
    }
    return false;
}

void PlayerTransport::seekKeyReleased()
{
    m_seekRepeats = 0;
}

double PlayerTransport::positionAt(double x, double width, double duration)
{
    if (duration <= 0 || width <= 0)
        return 0;
    // The share is clamped because a drag can leave the bar: x 900 on a width of 800 gives 1, the
    // end of the file.
    return std::clamp(x / width, 0.0, 1.0) * duration;
}

void PlayerTransport::seekTap(double x, double width)
{
    if (m_page.closed() || m_page.duration() <= 0)
        return;
    seek(positionAt(x, width, m_page.duration()));
    m_page.bumpControls();
}

void PlayerTransport::seekDragStart(double x, double width)
{
    if (m_page.closed() || m_page.duration() <= 0)
        return;
    // Stopped so that the controls do not hide under a pointer held still; seekDragEnd calls
    // bumpControls when the drag is over.
    m_page.m_hideTimer.stop();
    m_dragging = true;
    m_page.m_pendingPosition = positionAt(x, width, m_page.duration());
    Q_EMIT seekChanged();
    Q_EMIT m_page.positionChanged();
}

void PlayerTransport::seekDragUpdate(double x, double width)
{
    // Pointer moves without an accepted drag start are ignored, such as one refused because the
    // duration was still 0.
    if (m_page.closed() || !m_dragging || m_page.duration() <= 0)
        return;
    m_page.m_pendingPosition = positionAt(x, width, m_page.duration());
    Q_EMIT m_page.positionChanged();
}

void PlayerTransport::seekDragEnd()
{
    if (m_page.closed() || !m_dragging)
        return;
    // Taken before the seek, because runSeek clears the pending position for streams that the
    // engine seeks itself.
    const std::optional<double> taken = m_page.m_pendingPosition;
    m_dragging = false;
    Q_EMIT seekChanged();
    if (taken)
        seek(*taken);
    m_page.bumpControls();
}

void PlayerTransport::setSeekHovered(bool hovered)
{
    if (m_seekHovered == hovered)
        return;
    m_seekHovered = hovered;
    Q_EMIT seekChanged();
}

void PlayerTransport::setSeekFocused(bool focused)
{
    if (m_seekFocused == focused)
        return;
    m_seekFocused = focused;
    Q_EMIT seekChanged();
}

QList<double> PlayerTransport::marksOf(const std::optional<Timeline> &timeline, double duration)
{
    QList<double> marks;
    if (!timeline || duration <= 0)
        return marks;
    // Marks are shares of the duration, not pixels, so they hold for any width of the bar.
    for (qsizetype i = 1; i < timeline->chapters.size(); ++i)
        marks << timeline->chapters[i].start / duration;
    return marks;
}

QList<double> PlayerTransport::chapterMarks() const
{
    return marksOf(m_page.m_timeline, m_page.duration());
}

double PlayerTransport::progress() const
{
    const double total = m_page.duration();
    return total > 0 ? std::clamp(m_page.shownPosition() / total, 0.0, 1.0) : 0.0;
}

double PlayerTransport::barPreviewX(double progress, double width)
{
    // The inner max matters for a bar narrower than the preview: at a width of 200 the upper limit
    // would be -40, below the lower one, which std::clamp does not allow. With it the preview
    // stands at 0.
    return std::clamp(progress * width - barPreviewWidth / 2, 0.0, std::max(width - barPreviewWidth, 0.0));
}

double PlayerTransport::scrubPreviewX(double share, double width)
{
    // The room is what the preview's left edge can travel: a page 1920 wide leaves 1480, so a
    // share of 0.5 puts it at 836, and a share of 1 ends it exactly at the right inset.
    const double room = width - scrubLeftInset - scrubRightInset - barPreviewWidth;
    return scrubLeftInset + std::clamp(share, 0.0, 1.0) * room;
}

bool PlayerTransport::previewShown() const
{
    // runStart sets a pending position too, so without the check of m_starting the preview would
    // appear during a start that nobody is scrubbing.
    return m_page.m_pendingPosition && !m_page.m_starting && m_page.m_timeline && m_page.m_timeline->trickplay
           && m_page.duration() > 0;
}

double PlayerTransport::previewSeconds() const
{
    return m_page.m_pendingPosition.value_or(0);
}

QString PlayerTransport::previewChapter() const
{
    return PlayerMoments::chapterLabelAt(m_page.m_timeline, previewSeconds());
}

QString PlayerTransport::previewClock() const
{
    return PlayerScreenState::clockText(previewSeconds());
}

void PlayerTransport::syncSheets()
{
    const std::optional<Timeline> &timeline = m_page.m_timeline;
    // Every pointer and optional that the constructor call below dereferences is tested here.
    const bool wanted = timeline && timeline->trickplay && timeline->trickplay->usable() && m_page.m_timelineFileId
                        && m_page.m_api;
    // The timeline can be loaded again for the same file; the sheets already held are then kept.
    if (m_sheets && wanted && m_sheets->fileId() == *m_page.m_timelineFileId)
        return;
    if (m_sheets) {
        // Deletion waits for the event loop, so code still running in the old sheets can finish;
        // the member is cleared at once and stays null if the new file has no usable sheets.
        m_sheets->deleteLater();
        m_sheets = nullptr;
    }
    if (wanted)
        m_sheets = new TrickplaySheets(m_page.m_api, *m_page.m_timelineFileId, *timeline->trickplay, this);
}
