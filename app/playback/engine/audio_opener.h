#pragma once

#include "core/session/audio_engine.h"
#include "playback/engine/mpv/mpv_settings.h"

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
// nothing. Its position, playing, buffering, end-of-file and failure
// reports pass on as AudioEngine's.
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
    QCoro::Task<void> setSpeed(QString speed) override;

    // None before the first open.
    MpvEngine *engine() const { return m_engine.get(); }

    // Gives the session's music and listen players each an engine maker
    // (the engine is made at the player's first open and owned by it).
    static void install(Session &session);

private:
    MpvEngine *ensure();

    std::unique_ptr<MpvEngine> m_engine;
};
