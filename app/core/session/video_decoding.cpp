/*
 * Maps decoding modes to their stored names and back through one table, so both directions agree,
 * and holds the process-wide mode, which starts as Direct.
 */
#include "core/session/video_decoding.h"

#include "core/session/enum_names.h"

namespace Video {

namespace {

const EnumName<VideoDecoding> names[] = {
    {VideoDecoding::Direct, "direct"},
    {VideoDecoding::Compatible, "compatible"},
    {VideoDecoding::Software, "software"},
};

} // namespace

VideoDecoding decodingInForce = VideoDecoding::Direct;

QString videoDecodingName(VideoDecoding decoding)
{
    return nameIn(names, decoding);
}

std::optional<VideoDecoding> videoDecodingFromName(QStringView name)
{
    return valueIn(names, name);
}

} // namespace Video
