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
// nothing. Its position, playing, end-of-file and failure reports pass on
// as AudioEngine's.
//
// Buffering is everything that keeps the stream from being heard while it
// should be: an open waiting for its file (also while the engine asks the
// server itself after the file failed, and loads it again), the engine's
// waiting for data,
// and a stream that delivers nothing (MpvEngine::starved). An open that
// fails for good, unless a later open replaced it, is a failure
// (Unreachable when the server gave no answer in the engine's network
// time-out, else Stopped): a stalled server ends in a message, not in
// silence. So does a stream that stops delivering while it plays
// (BrokenOff): its engine gives up on it (MpvSettings::endStalledStreams)
// once it has left playback dry for MpvSettings::stallLimit().
class AudioOpener : public AudioEngine
{
    Q_OBJECT

public:
    // Makes the engine of each opener from now on; tests ask for null
    // outputs.
    static std::function<std::unique_ptr<MpvEngine>()> factory;
    // The settings of an audio-only engine: `settings` with audioOnly and
    // endStalledStreams set.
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
    void updateBuffering();

    std::unique_ptr<MpvEngine> m_engine;
    // Counts the opens; only the newest one's end counts.
    quint64 m_generation = 0;
    bool m_opening = false;
    bool m_buffering = false;
};
