#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>

// An engine's start-up choices; the defaults are the application's. Tests
// ask for the null outputs and shorter waits.
struct MpvSettings
{
    QString audioOutput; // libmpv "ao"; empty: libmpv's own choice
    QString videoOutput; // libmpv "vo" where videoOutputFor leaves it open; empty: "libmpv"
    // How long the first open waits for a shown view's render context.
    std::chrono::milliseconds outputWait{3000};
    // How long a released player may take to quit before it is destroyed
    // regardless (in the background).
    std::chrono::milliseconds quitGrace{3000};
    // How long a stream may go without an answer or without data before
    // the engine gives up on it (libmpv's "network-timeout", and the wait
    // for each answer while the engine follows the stream's redirects).
    std::chrono::milliseconds networkTimeout{20000};
    // Start-up options set after the engine's own, from code only (never
    // server text); tests use them to make libmpv's start-up slow.
    QList<QPair<QByteArray, QByteArray>> extraOptions;
    // Give up on a stream that stops delivering while it plays: libmpv
    // tries it once more (not its four reconnects, each with the whole
    // network time-out), and once playback has stood dry for stallLimit()
    // the engine stops the file (MpvEngine::stalled).
    bool endStalledStreams = false;
    // How long a stream may leave playback dry before it is given up:
    // libmpv's time-out for the read that stalled, the time-out of its one
    // more try, and a quarter of one for what that try brings to be heard.
    std::chrono::milliseconds stallLimit() const { return 2 * networkTimeout + networkTimeout / 4; }
    // Sound only: libmpv starts with "vid=no" and "audio-display=no", and
    // no open makes a video output or chooses a video track.
    bool audioOnly = false;
};
