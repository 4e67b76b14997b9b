// The player page's keys.
#include "playback/player_screen_state.h"

bool PlayerScreenState::keyPressed(int key, bool repeat)
{
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause:
        togglePlay();
        return true;
    case Qt::Key_Left:
        nudge(-10);
        return true;
    case Qt::Key_Right:
        nudge(10);
        return true;
    case Qt::Key_M:
        toggleMute();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Back:
        // Held down, it leaves only once.
        if (!repeat)
            leave();
        return true;
    default:
        return false;
    }
}
