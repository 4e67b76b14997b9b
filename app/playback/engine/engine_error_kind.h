#pragma once

#include <QSet>
#include <QString>

// What one of the engine's playback errors is about, told from the libmpv
// module that logged it and its text. Only a picture error has a remedy
// (another decoder, another video format); the others are reported and
// nothing more: without a sound device, or with a subtitle that cannot be
// fetched, the video still plays.
enum class EngineErrorKind {
    Picture,  // the video decoder ("vd") or the player about the video
    Sound,    // the audio decoder ("ad") or the audio device
    Subtitle, // an external subtitle file
    Network,  // the stream's transfer ("stream", ffmpeg's "tcp:")
    Other,    // the file itself (its format), the engine's own complaints
};

EngineErrorKind engineErrorKind(const QString &module, const QString &text);

// One report per distinct error text for each stream: a decoder that logs
// an error on every frame would otherwise post dozens a second.
class ErrorReportGate
{
public:
    // True the first time `text` is seen since the last reset().
    bool admit(const QString &text);
    void reset() { m_seen.clear(); }

private:
    QSet<QString> m_seen;
};
