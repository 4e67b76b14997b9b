// The seek bar: its keys with steps that grow while a key is held, the
// pointer's taps and drags, the chapter marks and where the two previews
// of the position being chosen stand.
#include "playback/player_screen_state.h"

#include "kit/focus/remote_keys.h"
#include "playback/player_moments.h"
#include "playback/trickplay_sheets.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The preview above the bar is this wide.
constexpr double barPreviewWidth = 240;
// The large preview stands between these insets of the page.
constexpr double scrubLeftInset = 96;
constexpr double scrubRightInset = 104;

} // namespace

// Repeats 0 to 6 move 10 seconds, 7 to 20 move 30, and from 21 on 60. A held key thus covers 70
// seconds in its first seven events before the steps grow.
double PlayerScreenState::seekStep(int repeats)
{
    if (repeats <= 6)
        return 10;
    if (repeats <= 20)
        return 30;
    return 60;
}

bool PlayerScreenState::onSeekKey(int key, bool repeat)
{
    if (closed())
        return false;
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        m_seekRepeats = repeat ? m_seekRepeats + 1 : 0;
        const double step = seekStep(m_seekRepeats);
        nudge(key == Qt::Key_Left ? -step : step);
        bumpControls();
        return true;
    }
    if (RemoteKeys::isOkKey(key)) {
        togglePlay();
        bumpControls();
        return true;
    }
    // Down is taken only while the controls are shown and no error message stands; otherwise false
    // leaves the key to the caller.
    if (key == Qt::Key_Down && m_controlsShown && errorMessage().isEmpty()) {
        Q_EMIT focusRequested(u"play"_s);
        bumpControls();
        return true;
    }
    return false;
}

void PlayerScreenState::seekKeyReleased()
{
    m_seekRepeats = 0;
}

// Turns a pointer's place on the bar into seconds: x 300 on a bar 1200 wide gives 900 of 3600
// seconds. A pointer outside the bar counts as its nearer end, and a duration or width of zero
// gives 0 instead of a division by zero.
double PlayerScreenState::positionAt(double x, double width, double duration)
{
    if (duration <= 0 || width <= 0)
        return 0;
    return std::clamp(x / width, 0.0, 1.0) * duration;
}

void PlayerScreenState::seekTap(double x, double width)
{
    if (closed() || duration() <= 0)
        return;
    seek(positionAt(x, width, duration()));
    bumpControls();
}

// A drag moves only the pending position; the stream is left alone until seekDragEnd seeks once to
// the last place.
void PlayerScreenState::seekDragStart(double x, double width)
{
    if (closed() || duration() <= 0)
        return;
    m_hideTimer.stop();
    m_dragging = true;
    m_pendingPosition = positionAt(x, width, duration());
    Q_EMIT seekChanged();
    Q_EMIT positionChanged();
}

void PlayerScreenState::seekDragUpdate(double x, double width)
{
    if (closed() || !m_dragging || duration() <= 0)
        return;
    m_pendingPosition = positionAt(x, width, duration());
    Q_EMIT positionChanged();
}

void PlayerScreenState::seekDragEnd()
{
    if (closed() || !m_dragging)
        return;
    // Copied before the signal and the seek, since either may change the pending position. If it
    // was cleared during the drag, as a newly opened stream does, no seek follows.
    const std::optional<double> taken = m_pendingPosition;
    m_dragging = false;
    Q_EMIT seekChanged();
    if (taken)
        seek(*taken);
    bumpControls();
}

void PlayerScreenState::setSeekHovered(bool hovered)
{
    if (m_seekHovered == hovered)
        return;
    m_seekHovered = hovered;
    Q_EMIT seekChanged();
}

void PlayerScreenState::setSeekFocused(bool focused)
{
    if (m_seekFocused == focused)
        return;
    m_seekFocused = focused;
    Q_EMIT seekChanged();
}

QList<double> PlayerScreenState::marksOf(const std::optional<Timeline> &timeline, double duration)
{
    QList<double> marks;
    if (!timeline || duration <= 0)
        return marks;
    // The loop starts at 1, so the first chapter gets no mark. Chapters at 0, 600 and 1800 of 3600
    // seconds give about 0.17 and 0.5.
    for (qsizetype i = 1; i < timeline->chapters.size(); ++i)
        marks << timeline->chapters[i].start / duration;
    return marks;
}

QList<double> PlayerScreenState::chapterMarks() const
{
    return marksOf(m_timeline, duration());
}

double PlayerScreenState::progress() const
{
    const double total = duration();
    return total > 0 ? std::clamp(shownPosition() / total, 0.0, 1.0) : 0.0;
}

double PlayerScreenState::barPreviewX(double progress, double width)
{
    // Centres the preview on the position but keeps it within the bar: on a width of 1000,
    // progress 0.05 gives -70, held at 0, and progress 1 gives 880, held at 760.
    return std::clamp(progress * width - barPreviewWidth / 2, 0.0, std::max(width - barPreviewWidth, 0.0));
}

double PlayerScreenState::scrubPreviewX(double share, double width)
{
    const double room = width - scrubLeftInset - scrubRightInset - barPreviewWidth;
    return scrubLeftInset + std::clamp(share, 0.0, 1.0) * room;
}

bool PlayerScreenState::previewShown() const
{
    // A starting stream also sets a pending position, so m_starting is ruled out here; otherwise
    // the preview would show while a stream opens.
    return m_pendingPosition && !m_starting && m_timeline && m_timeline->trickplay && duration() > 0;
}

double PlayerScreenState::previewSeconds() const
{
    return m_pendingPosition.value_or(0);
}

QString PlayerScreenState::previewChapter() const
{
    return PlayerMoments::chapterLabelAt(m_timeline, previewSeconds());
}

QString PlayerScreenState::previewClock() const
{
    return clockText(previewSeconds());
}

void PlayerScreenState::syncSheets()
{
    const bool wanted = m_timeline && m_timeline->trickplay && m_timeline->trickplay->usable() && m_timelineFileId
                        && m_api;
    if (m_sheets && wanted && m_sheets->fileId() == *m_timelineFileId)
        return;
    if (m_sheets) {
        m_sheets->deleteLater();
        m_sheets = nullptr;
    }
    if (wanted)
        m_sheets = new TrickplaySheets(m_api, *m_timelineFileId, *m_timeline->trickplay, this);
}
