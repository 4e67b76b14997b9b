#pragma once

#include "playback/engine/mpv/mpv_engine.h"

#include <QString>
#include <optional>

class PlayerSettings;

// The libmpv audio properties for the player settings and a stream's audio
// filter, in the order they are set: "audio-delay" (seconds, three
// decimals), "audio-spdif" (the passed-through formats, only in
// passthrough mode), "audio-exclusive", "audio-channels" and "af".
//
// "af" is a list of filter nodes, never text: the server's filter (only a
// chain of levelling filters with plain parameters, else none) and the
// night-mode compressor, each as a lavfi graph. While formats are passed
// through no filter is applied, so nothing touches a bitstream.
MpvEngine::Properties mpvAudioProperties(const PlayerSettings &settings,
                                         const std::optional<QString> &audioFilter);

// The server's audio filter as a lavfi graph that may be applied: a chain
// of loudnorm, dynaudnorm, volume, acompressor and alimiter whose
// parameters hold only letters, digits and ".:=_-". None otherwise: a graph
// can read files or load libraries, and a "]" would end the graph early.
std::optional<QString> levellingGraph(const QString &filter);
