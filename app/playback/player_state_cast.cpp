// The player's cast action: the title goes to a TV and this page gives way
// to the remote.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "playback/cast/cast_to.h"
#include "playback/engine/mpv/mpv_engine.h"
#include "playback/party/player_party.h"

// Pauses the engine, then builds a request from the chosen file, tracks and current position and
// awaits castTo() with it. cast() refuses on a closed page, without a file or when casting is not
// offered; otherwise it launches castToTv(), whose page guard runCast() tests before and after the
// pause.
bool PlayerScreenState::castOffered() const
{
    return m_watchParty->socialButtons().contains(QStringLiteral("cast"));
}

void PlayerScreenState::cast()
{
    if (closed() || !m_file || !castOffered())
        return;
    launch(castToTv());
}

QCoro::Task<void> PlayerScreenState::castToTv()
{
    return runCast(standing());
}

QCoro::Task<void> PlayerScreenState::runCast(Guard page)
{
    if (!page || !m_file)
        co_return;
    try {
        co_await engine()->pause();
    } catch (const EngineDisposed &) {
        co_return;
    }
    // The page can close or the file change during the pause, and the request below dereferences
    // m_file.
    if (!page || !m_file)
        co_return;
    CastRequest request;
    request.itemId = m_itemId;
    request.fileId = m_file->id;
    request.audioIndex = m_audioIndex;
    request.subtitleKey = m_subtitleKey;
    request.startSeconds = currentPosition();
    request.title = m_info ? m_info->title : QString();
    const QObject *context = this;
    co_await castTo(context, request);
}
