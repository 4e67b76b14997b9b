#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <functional>

// One audio stream for an app-wide audio player to open and play: its
// address, the request headers, where to start and whether to stay paused
// there.
struct AudioStream
{
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds start{0};
    bool paused = false;
};

// What opens an audio player's streams: the playback core installs one at
// start-up; without one a player keeps its state and opens nothing.
using AudioStreamOpener = std::function<QCoro::Task<void>(AudioStream)>;
