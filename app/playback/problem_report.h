#pragma once

#include "core/net/api.h"
#include "playback/video_fallback.h"

#include <QString>
#include <optional>

// One playback problem as the player reports it to the server. Every key is
// sent, in this order; a value that is not known is sent as null.
struct ProblemReport
{
    QString itemId;
    std::optional<QString> fileId;
    QString title;
    ProblemKind kind = ProblemKind::Error;
    std::optional<QString> method;
    std::optional<QString> videoCodec; // the file's video format
    std::optional<int> width;
    std::optional<int> height;
    std::optional<QString> decoder; // libmpv's "hwdec-current"
    std::optional<int> droppedFrames;
    std::optional<int> totalFrames;
    ProblemAction action = ProblemAction::None;
    std::optional<QString> detail; // the engine's error text

    JsonBody toJson() const;
};
