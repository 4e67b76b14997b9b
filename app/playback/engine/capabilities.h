#pragma once

#include "core/net/api.h"

#include <QSet>
#include <QString>
#include <optional>

// What the stream start (and a live tune) tells the server about this
// device: the file being started and the formats this player asks not to
// receive.
struct CapabilityOptions
{
    // The file's video format ("hevc@10"), none when unknown.
    std::optional<QString> format;
    // The file's picture height, 0 when unknown.
    int height = 0;
    // The client draws picture-based subtitles itself.
    bool pictureSubtitles = false;
    // Video formats found broken here: a plain codec ("vc1") is withheld
    // always, one with a depth ("hevc@10") only while that very format is
    // being started; plain "h264" is never withheld.
    QSet<QString> without;
};

// The capability description, keys in the order the server reads them:
// videoCodecs, audioCodecs, containers, hdr, selectsAudioTrack,
// levelsVolume, pictureSubtitles and, when the hardware tables cap it,
// transcodeMaxHeight. A codec the hardware tables refuse is left out; with
// no tables (this platform) every codec counts as decodable.
JsonBody capabilities(const CapabilityOptions &options = {});

// The largest height the server should transcode to: the hardware's H.264
// limit, at most 1080 unless it decodes H.264 at 2160p60. None without a
// table or an H.264 entry.
std::optional<int> transcodeMaxHeight();
