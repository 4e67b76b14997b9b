#pragma once

#include "core/session/video_decoding.h"

#include <functional>
#include <memory>

class MpvEngine;

// The two process-wide player settings: the decoding mode that every video
// output created from now on uses, and the function through which every
// player makes its engine (the caller owns the engine and releases it).
class VideoEngine
{
public:
    VideoEngine() = delete;

    // Video::decodingInForce, which the player settings keep.
    static VideoDecoding &decoding;
    static std::function<std::unique_ptr<MpvEngine>()> factory;
};
