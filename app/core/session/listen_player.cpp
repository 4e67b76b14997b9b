#include "core/session/listen_player.h"

QCoro::Task<void> ListenPlayer::reopen()
{
    co_return;
}

QCoro::Task<void> ListenPlayer::pause()
{
    if (!m_playing)
        co_return;
    m_playing = false;
    Q_EMIT changed();
}

QCoro::Task<void> ListenPlayer::yieldToMusic()
{
    if (!m_hasItem)
        co_return;
    m_playing = false;
    m_yielded = true;
    Q_EMIT changed();
}

QCoro::Task<void> ListenPlayer::close()
{
    if (!m_hasItem)
        co_return;
    m_hasItem = false;
    m_playing = false;
    m_yielded = false;
    Q_EMIT changed();
}
