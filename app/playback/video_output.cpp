/*
 * Turns the decoding setting into a choice that may leave options open, then fills the open ones
 * with "libmpv" and "auto". Any `hwdec` but "no" counts as hardware acceleration, "auto" included.
 */
#include "playback/video_output.h"

VideoOutput VideoOutput::from(const VideoOutputChoice &choice)
{
    VideoOutput output;
    output.vo = choice.vo.value_or(QStringLiteral("libmpv"));
    output.hwdec = choice.hwdec.value_or(QStringLiteral("auto"));
    output.hardwareAcceleration = output.hwdec != QLatin1String("no");
    return output;
}

VideoOutputChoice videoOutputFor(VideoDecoding decoding, const std::optional<QString> &videoCodec,
                                 bool pictureSubtitles)
{
    Q_UNUSED(videoCodec);
    Q_UNUSED(pictureSubtitles);
    if (decoding == VideoDecoding::Software)
        return {QStringLiteral("no"), std::nullopt};
    return {};
}
