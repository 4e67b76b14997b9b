#include "core/session/video_decoding.h"

namespace Video {

QString videoDecodingName(VideoDecoding decoding)
{
    switch (decoding) {
    case VideoDecoding::Direct:
        return QStringLiteral("direct");
    case VideoDecoding::Compatible:
        return QStringLiteral("compatible");
    case VideoDecoding::Software:
        return QStringLiteral("software");
    }
    return QStringLiteral("direct");
}

std::optional<VideoDecoding> videoDecodingFromName(QStringView name)
{
    for (auto decoding : {VideoDecoding::Direct, VideoDecoding::Compatible, VideoDecoding::Software}) {
        if (name == videoDecodingName(decoding))
            return decoding;
    }
    return std::nullopt;
}

} // namespace Video
