/*
 * Puts an MpvEngine behind the AudioEngine interface and turns its signals into that interface's
 * own. open() has ensure() make the engine on first use and wire its signals once; the other
 * controls act only on an engine that already exists. The buffering report joins this class's own
 * wait for a file with two engine states, recomputed in updateBuffering() whenever one of them
 * changes. Overlapping opens are told apart by a generation number, so only the newest one clears
 * the shared opening state.
 */
#include "playback/engine/audio_opener.h"

#include "core/session/listen_player.h"
#include "core/session/music_player.h"
#include "core/session/session.h"
#include "playback/engine/mpv/mpv_engine.h"


using namespace std::chrono;

std::function<std::unique_ptr<MpvEngine>()> AudioOpener::factory = [] {
    return std::make_unique<MpvEngine>(audioOnly());
};

MpvSettings AudioOpener::audioOnly(MpvSettings settings)
{
    settings.audioOnly = true;
    settings.endStalledStreams = true;
    return settings;
}

AudioOpener::AudioOpener(QObject *parent) : AudioEngine(parent) {}

AudioOpener::~AudioOpener()
{
    if (m_engine)
        m_engine->dispose();
}

MpvEngine *AudioOpener::ensure()
{
    if (m_engine)
        return m_engine.get();
    m_engine = factory();
    MpvEngine *engine = m_engine.get();
    // The engine's change signals carry no value, so the lambdas read it from the engine. Its
    // position is in microseconds and is rounded, not cut: 1499600 becomes 1500 ms.
    connect(engine, &MpvEngine::positionChanged, this, [this, engine] {
        Q_EMIT positionChanged(round<milliseconds>(engine->position()));
    });
    connect(engine, &MpvEngine::playingChanged, this, [this, engine] { Q_EMIT playingChanged(engine->playing()); });
    connect(engine, &MpvEngine::bufferingChanged, this, &AudioOpener::updateBuffering);
    connect(engine, &MpvEngine::starvedChanged, this, &AudioOpener::updateBuffering);
    connect(engine, &MpvEngine::completedChanged, this,
            [this, engine] { Q_EMIT completedChanged(engine->completed()); });
    connect(engine, &MpvEngine::failed, this, [this](const QString &, bool noAudioOutput) {
        Q_EMIT failed(noAudioOutput ? Failure::NoOutput : Failure::Stopped);
    });
    connect(engine, &MpvEngine::stalled, this, [this] { Q_EMIT failed(Failure::BrokenOff); });
    return engine;
}

QCoro::Task<bool> AudioOpener::open(AudioStream stream)
{
    MpvEngine::OpenOptions options;
    options.start = stream.start;
    options.paused = stream.paused;
    // The engine, not this opener: an opener released meanwhile disposes
    // its engine, which ends the open with EngineDisposed.
    MpvEngine *engine = ensure();
    // Taken before the wait: if a first open holds 1 and a second raises the counter to 2, the
    // first finds 1 != 2 when it resumes and leaves m_opening to the second.
    const quint64 generation = ++m_generation;
    m_opening = true;
    updateBuffering();
    const bool loaded = co_await engine->open(std::move(stream.url), std::move(stream.headers), options);
    if (generation != m_generation)
        co_return loaded; // a later open owns the state
    // A failure first: the player stops with it, rather than standing for
    // a moment as playing without waiting.
    if (!loaded)
        Q_EMIT failed(engine->unanswered() ? Failure::Unreachable : Failure::Stopped);
    if (generation == m_generation) { // (one that the failure started is newer)
        m_opening = false;
        updateBuffering();
    }
    co_return loaded;
}

void AudioOpener::updateBuffering()
{
    const MpvEngine *engine = m_engine.get();
    const bool buffering = m_opening || (engine && (engine->buffering() || engine->starved()));
    // A change in one source need not change the sum: an open that ends while the engine still
    // waits for data goes from true to true and emits nothing.
    if (buffering == m_buffering)
        return;
    // Stored before the signal, so a receiver that leads back here compares against the new value.
    m_buffering = buffering;
    Q_EMIT bufferingChanged(buffering);
}

QCoro::Task<void> AudioOpener::play()
{
    if (MpvEngine *engine = m_engine.get())
        co_await engine->play();
}

QCoro::Task<void> AudioOpener::pause()
{
    if (MpvEngine *engine = m_engine.get())
        co_await engine->pause();
}

QCoro::Task<void> AudioOpener::seek(milliseconds position)
{
    if (MpvEngine *engine = m_engine.get())
        co_await engine->seek(position);
}

QCoro::Task<void> AudioOpener::setSpeed(QString speed)
{
    MpvEngine *engine = m_engine.get();
    // A speed set before the first open is not kept; it has to be set again once an engine exists.
    if (!engine)
        co_return;
    MpvEngine::Properties properties;
    properties.append({QStringLiteral("speed"), QVariant(speed)});
    co_await engine->setProperties(std::move(properties));
}

void AudioOpener::install(Session &session)
{
    // Each call makes a new opener, so the two players never share an engine.
    session.music()->setOpener([] { return std::make_unique<AudioOpener>(); });
    session.listen()->setOpener([] { return std::make_unique<AudioOpener>(); });
}
