// The player page's keys: the page's own handler, which runs after the
// focused element left a key alone.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "kit/focus/remote_keys.h"
#include "playback/player_moments.h"
#include "playback/player_panels.h"
#include "playback/player_transport.h"

using namespace Qt::StringLiterals;

namespace {

// Media Fast Forward and Rewind move this far.
constexpr double fastForwardStep = 30;
constexpr double rewindStep = 10;

} // namespace

bool PlayerScreenState::handled(const std::function<void()> &action)
{
    action();
    return true;
}

bool PlayerScreenState::onKey(int key, int modifiers, bool repeat, bool pageFocused)
{
    if (closed())
        return false;
    // Key-downs and repeats only: the page never sees a release here.
    switch (key) {
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_Space:
        return handled([this] { m_transport->togglePlay(); });
    case Qt::Key_MediaPlay:
        return handled([this] { m_transport->setPlaying(true); });
    case Qt::Key_MediaPause:
        return handled([this] { m_transport->setPlaying(false); });
    case Qt::Key_AudioForward:
        return handled([this] { m_transport->seek(currentPosition() + fastForwardStep); });
    case Qt::Key_AudioRewind:
        return handled([this] { m_transport->seek(currentPosition() - rewindStep); });
    case Qt::Key_MediaNext:
        return handled([this] { m_moments->chapterJump(1); });
    case Qt::Key_MediaPrevious:
        return handled([this] { m_moments->chapterJump(-1); });
    case Qt::Key_MediaStop:
        return handled([this] { leave(); });
    case Qt::Key_F11:
    case Qt::Key_F:
        return handled([this] { toggleFullscreen(); });
    default:
        break;
    }
    if (key == Qt::Key_I && (modifiers & Qt::ShiftModifier))
        return handled([this] { m_panels->toggleNerds(); });
    // Escape leaves, also with the controls shown; held down, only once.
    if (key == Qt::Key_Escape && !repeat)
        return handled([this] { leave(); });
    // Back (Go Back and Browser Back alike) hides shown controls; with the
    // controls hidden the application's own back leaves the page.
    if (key == Qt::Key_Back && !repeat && m_controlsShown)
        return handled([this] { hideControls(); });

    if (m_controlsShown) {
        // The page itself holds the focus: the seek bar takes the key.
        if (pageFocused) {
            Q_EMIT focusRequested(u"seek"_s);
            if (m_transport->onSeekKey(key, repeat))
                return true;
        }
        // Every other key keeps the controls up and goes on to the
        // focused control (activation, focus movement).
        bumpControls();
        return false;
    }
    if (m_transport->seekKeepsArrows() && pageFocused && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        Q_EMIT focusRequested(u"seek"_s);
        return m_transport->onSeekKey(key, repeat);
    }
    switch (key) {
    case Qt::Key_Left:
        return handled([this] { m_transport->nudge(-10); });
    case Qt::Key_Right:
        return handled([this] { m_transport->nudge(10); });
    case Qt::Key_Up:
    case Qt::Key_Down:
        return handled([this] { bumpControls(); });
    case Qt::Key_M:
        return handled([this] { m_transport->toggleMute(); });
    default:
        break;
    }
    if (RemoteKeys::isOkKey(key))
        return handled([this] { m_transport->togglePlay(); });
    return false;
}
