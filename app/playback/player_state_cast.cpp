// The player's cast action: the title goes to a TV and this page gives way
// to the remote.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "playback/cast/cast_to.h"
#include "playback/engine/mpv_engine.h"

bool PlayerScreenState::castOffered() const
{
    return socialButtons().contains(QStringLiteral("cast"));
}

void PlayerScreenState::cast()
{
    if (m_disposed || !m_file || !castOffered())
        return;
    launch(castToTv());
}

QCoro::Task<void> PlayerScreenState::castToTv()
{
    return runCast(Self(this));
}

QCoro::Task<void> PlayerScreenState::runCast(Self self)
{
    if (!alive(self) || !self->m_file)
        co_return;
    try {
        co_await self->engine()->pause();
    } catch (const EngineDisposed &) {
        co_return;
    }
    if (!alive(self) || !self->m_file)
        co_return;
    CastRequest request;
    request.itemId = self->m_itemId;
    request.fileId = self->m_file->id;
    request.audioIndex = self->m_audioIndex;
    request.subtitleKey = self->m_subtitleKey;
    request.startSeconds = self->currentPosition();
    request.title = self->m_info ? self->m_info->title : QString();
    const QObject *context = self.data();
    co_await castTo(context, request);
}
