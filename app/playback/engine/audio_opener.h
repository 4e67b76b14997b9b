#pragma once

#include "core/session/audio_engine.h"
#include "playback/engine/mpv_settings.h"

#include <QCoroTask>
#include <functional>
#include <memory>

class MpvEngine;
class Session;

// The engine behind one app-wide audio player (music, podcasts and
// audiobooks): an audio-only engine with the same start-up hardening and
// header handling as a video player's, that never makes a video output
// (libmpv's "vid=no" and "audio-display=no": a file's cover picture is
// neither decoded nor shown). The libmpv player is made at the first open,
// so a start loads no player library; play, pause and seek before it do
// nothing. Its position, playing, buffering and end-of-file reports pass on
// as AudioEngine's.
class AudioOpener : public AudioEngine
{
    Q_OBJECT

public:
    // Makes the engine of each opener from now on; tests ask for null
    // outputs.
    static std::function<std::unique_ptr<MpvEngine>()> factory;
    // The settings of an audio-only engine: `settings` with audioOnly set.
    static MpvSettings audioOnly(MpvSettings settings = {});

    explicit AudioOpener(QObject *parent = nullptr);
    ~AudioOpener() override;

    // Opens `stream` with its headers at its start and plays it (or holds a
    // paused start); completes once the file loaded (true) or failed
    // (libmpv's complaint arrives through the engine's error()).
    QCoro::Task<bool> open(AudioStream stream) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;

    // The opener for a player that takes a stream opener (the listen
    // player): opens through `opener` while it stands.
    static AudioStreamOpener of(AudioOpener *opener);
    // None before the first open.
    MpvEngine *engine() const { return m_engine.get(); }

    // Gives the session's music player an engine maker (its engine is made
    // at its first open and owned by the player) and the listen player an
    // opener of its own.
    static void install(Session &session);

private:
    MpvEngine *ensure();

    std::unique_ptr<MpvEngine> m_engine;
};
