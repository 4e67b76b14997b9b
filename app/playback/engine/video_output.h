#pragma once

#include "core/session/video_decoding.h"

#include <QString>
#include <optional>

// What videoOutputFor answers: the libmpv "hwdec" and "vo" to use, each
// none where the video output's own default holds.
struct VideoOutputChoice
{
    std::optional<QString> hwdec;
    std::optional<QString> vo;
};

// The video output of one engine, fixed by its first open: the libmpv
// video output, the hardware-decoding mode and whether the view's texture
// is made with hardware acceleration (exactly when hwdec is not "no").
struct VideoOutput
{
    QString vo;
    QString hwdec;
    bool hardwareAcceleration = true;

    // The output for a choice: vo "libmpv" and hwdec "auto" unless the
    // choice names others; "no" instead of "auto" on a machine without a
    // graphics device, where no hardware decoder can be set up and probing
    // them would only have their libraries write failures to standard
    // error.
    static VideoOutput from(const VideoOutputChoice &choice);
};

// Whether the machine has a device that a hardware decoder needs: a DRM
// render node (VA-API, VDPAU) or an NVIDIA device (CUDA), under `devices`.
bool hasHardwareDecoderDevice(const QString &devices);
// The same for this machine's /dev, looked at once.
bool hasHardwareDecoderDevice();

// The video output settings for a decoding mode: software decoding answers
// hwdec "no"; every other mode leaves both to the output's defaults. The
// codec and the picture-subtitle flag change nothing on this platform.
VideoOutputChoice videoOutputFor(VideoDecoding decoding, const std::optional<QString> &videoCodec,
                                 bool pictureSubtitles);
