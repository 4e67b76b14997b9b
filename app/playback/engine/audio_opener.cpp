#include "playback/engine/audio_opener.h"

#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "playback/engine/mpv_engine.h"

#include <QPointer>

std::function<std::unique_ptr<MpvEngine>()> AudioOpener::factory = [] {
    return std::make_unique<MpvEngine>(audioOnly());
};

MpvSettings AudioOpener::audioOnly(MpvSettings settings)
{
    settings.audioOnly = true;
    return settings;
}

AudioOpener::AudioOpener(QObject *parent) : QObject(parent) {}

AudioOpener::~AudioOpener()
{
    if (m_engine)
        m_engine->dispose();
}

QCoro::Task<void> AudioOpener::open(AudioStream stream)
{
    if (!m_engine)
        m_engine = factory();
    MpvEngine::OpenOptions options;
    options.start = stream.start;
    // The engine, not this opener: an opener released meanwhile disposes
    // its engine, which ends the open with EngineDisposed.
    MpvEngine *engine = m_engine.get();
    const bool loaded = co_await engine->open(std::move(stream.url), std::move(stream.headers), options);
    Q_UNUSED(loaded);
}

AudioStreamOpener AudioOpener::of(AudioOpener *opener)
{
    return [target = QPointer<AudioOpener>(opener)](AudioStream stream) -> QCoro::Task<void> {
        if (!target)
            return []() -> QCoro::Task<void> { co_return; }();
        return target->open(std::move(stream));
    };
}

void AudioOpener::install(Session &session)
{
    MusicPlayer *music = session.music();
    music->setOpener(of(new AudioOpener(music)));
    ListenPlayer *listen = session.listen();
    listen->setOpener(of(new AudioOpener(listen)));
}
