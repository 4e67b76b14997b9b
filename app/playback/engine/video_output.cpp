/*
 * Turns a decoding mode into libmpv settings: videoOutputFor() leaves unset what it does not
 * decide, and VideoOutput::from() fills the gaps.
 */
#include "playback/engine/video_output.h"

#include <QDir>

VideoOutput VideoOutput::from(const VideoOutputChoice &choice)
{
    VideoOutput output;
    output.vo = choice.vo.value_or(QStringLiteral("libmpv"));
    // value_or() evaluates its argument first, so the device check runs even when the choice names
    // a hwdec.
    output.hwdec = choice.hwdec.value_or(hasHardwareDecoderDevice() ? QStringLiteral("auto") : QStringLiteral("no"));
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

bool hasHardwareDecoderDevice(const QString &devices)
{
    const QDir dev(devices);
    // Device nodes are not regular files, so QDir lists them only with System.
    const QDir::Filters files = QDir::Files | QDir::System;
    return !QDir(dev.filePath(QStringLiteral("dri"))).entryList({QStringLiteral("renderD*")}, files).isEmpty()
           || !dev.entryList({QStringLiteral("nvidia[0-9]*")}, files).isEmpty();
}

bool hasHardwareDecoderDevice()
{
    static const bool device = hasHardwareDecoderDevice(QStringLiteral("/dev"));
    return device;
}
