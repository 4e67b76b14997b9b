#include "core/session/music_player.h"

#include "core/net/api.h"

#include <QPointer>
#include <cmath>

MusicPlayer::MusicPlayer(ApiSource api, DeviceNameSource deviceName, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_deviceName(std::move(deviceName))
{
}

std::optional<Track> MusicPlayer::current() const
{
    if (!active())
        return std::nullopt;
    return m_queue.at(m_index);
}

QCoro::Task<void> MusicPlayer::playAll(QList<Track> tracks, int start)
{
    if (tracks.isEmpty())
        co_return;
    m_queue = std::move(tracks);
    m_index = std::clamp(start, 0, int(m_queue.size()) - 1);
    co_await open(0);
}

QCoro::Task<void> MusicPlayer::open(double start)
{
    const auto track = current();
    if (!track)
        co_return;
    const std::shared_ptr<Api> api = m_api();
    m_reported = false;
    m_position = start;
    Q_EMIT changed();
    if (!m_opener)
        co_return;
    Stream stream;
    stream.url = api->url(QStringLiteral("/api/music/tracks/") + Api::segment(track->id)
                          + QStringLiteral("/stream?original=true"));
    stream.headers = api->authHeaders();
    stream.start = std::chrono::milliseconds(std::llround(start * 1000));
    const Opener opener = m_opener;
    co_await opener(std::move(stream));
}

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
    m_queue.clear();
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
