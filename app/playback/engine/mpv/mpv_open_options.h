#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <optional>

// Request headers, in order: name and value.
using MpvHeaders = QList<QPair<QByteArray, QByteArray>>;

// The named arguments of MpvEngine::open.
struct MpvOpenOptions
{
    std::chrono::microseconds start{0};
    std::optional<QString> subtitleUrl;
    std::optional<QString> videoCodec; // lower case
    bool pictureSubtitles = false;
    // Load the file and hold it paused at the start instead of playing.
    bool paused = false;
};
