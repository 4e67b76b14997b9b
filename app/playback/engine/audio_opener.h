#pragma once

#include "core/session/audio_stream.h"
#include "playback/engine/mpv_settings.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>

class MpvEngine;
class Session;

// The engine behind one app-wide audio player (music, podcasts and
// audiobooks): an audio-only engine with the same start-up hardening and
// header handling as a video player's, that never makes a video output
// (libmpv's "vid=no" and "audio-display=no": a file's cover picture is
// neither decoded nor shown). The engine is made at the first open, so a
// start loads no player library.
class AudioOpener : public QObject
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

    // Opens `stream` with its headers at its start and plays it; completes
    // once the file loaded or failed (libmpv's complaint arrives through
    // the engine's error()).
    QCoro::Task<void> open(AudioStream stream);
    // The opener for a player's setOpener: opens through `opener` while it
    // stands.
    static AudioStreamOpener of(AudioOpener *opener);
    // None before the first open.
    MpvEngine *engine() const { return m_engine.get(); }

    // Gives the session's music and listen players an opener each, owned by
    // the player it opens for.
    static void install(Session &session);

private:
    std::unique_ptr<MpvEngine> m_engine;
};
