/*
 * Binds `decoding` to the very variable `Video::decodingInForce` and sets the default engine
 * maker.
 */
#include "playback/video_engine.h"

#include "playback/mpv_engine.h"

VideoDecoding &VideoEngine::decoding = Video::decodingInForce;

std::function<std::unique_ptr<MpvEngine>()> VideoEngine::factory = [] {
    return std::make_unique<MpvEngine>();
};
