#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The device's video decoding mode, stored under "video.decoding" by its
// lower-camel name through videoDecodingName / videoDecodingFromName.
namespace Video {
Q_NAMESPACE

enum class VideoDecoding {
    Direct,     // hardware decoding where the device offers it
    Compatible, // hardware decoding, with the player's fallbacks
    Software,   // never the hardware decoder
};
Q_ENUM_NS(VideoDecoding)

// The mode every video output made from now on uses. The player settings
// keep it in step with the stored choice; VideoEngine::decoding is this
// same value.
extern VideoDecoding decodingInForce;

QString videoDecodingName(VideoDecoding decoding);
// None for a name that is no mode.
std::optional<VideoDecoding> videoDecodingFromName(QStringView name);

} // namespace Video

using Video::VideoDecoding;
using Video::videoDecodingFromName;
using Video::videoDecodingName;
