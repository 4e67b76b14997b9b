#pragma once

#include "core/session/audio_stream.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>

// The engine under an app-wide audio player, as the player drives it: open
// a stream, play, pause, seek, and what it reports back. The playback core
// implements it over libmpv; core code only ever sees this face of it.
//
// Each report signal fires only on a real change.
class AudioEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    enum class Failure {
        NoOutput, // no audio output could be opened
        Stopped,  // the file could not be played (on)
        // The stream's server gave no answer before the engine gave up
        // waiting for it.
        Unreachable,
        // The player's own: the stream ended long before the length its
        // item declares (a transfer broke off), so it was not played out.
        BrokenOff,
    };
    Q_ENUM(Failure)

    // Opens `stream` at its start and plays it, or holds it paused there when
    // the stream asks for a paused start. Completes once the file loaded
    // (true) or failed to, or was replaced by a later open first (false).
    virtual QCoro::Task<bool> open(AudioStream stream) = 0;
    virtual QCoro::Task<void> play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    // An absolute seek in the open file.
    virtual QCoro::Task<void> seek(std::chrono::milliseconds position) = 0;
    // The playback speed, as decimal text in the C locale ("1.25", "2.0");
    // it holds for the files opened after it too.
    virtual QCoro::Task<void> setSpeed(QString speed) = 0;

Q_SIGNALS:
    // Where playback stands, in whole milliseconds.
    void positionChanged(std::chrono::milliseconds position);
    void playingChanged(bool playing);
    // Waiting for data.
    void bufferingChanged(bool buffering);
    // The end of the file is reached (false again after a seek or an open).
    void completedChanged(bool completed);
    // The open file stopped on a failure before its end: nothing is heard,
    // and playing is false.
    void failed(AudioEngine::Failure failure);
};
