#include "core/session/music_player.h"

QCoro::Task<void> MusicPlayer::reopen()
{
    co_return;
}

QCoro::Task<void> MusicPlayer::toggle()
{
    if (active())
        setPlaying(!m_playing);
    co_return;
}

QCoro::Task<void> MusicPlayer::stop()
{
    m_queueLength = 0;
    m_index = -1;
    m_playing = false;
    Q_EMIT changed();
    co_return;
}

void MusicPlayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT changed();
}
