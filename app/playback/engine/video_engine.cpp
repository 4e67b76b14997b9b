/*
 * Aliases Video's decoding setting and supplies the default factory, which makes an MpvEngine.
 */
#include "playback/engine/video_engine.h"

#include "playback/engine/mpv/mpv_engine.h"

VideoDecoding &VideoEngine::decoding = Video::decodingInForce;

std::function<std::unique_ptr<MpvEngine>()> VideoEngine::factory = [] {
    return std::make_unique<MpvEngine>();
};
