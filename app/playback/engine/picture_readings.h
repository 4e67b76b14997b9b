#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// What the watch over a stream reads of the engine, with the engine's own
// property names kept here: the pages ask the playback session for them.

// The engine's frame counters at the dropped-frame check.
struct FrameCounts
{
    int dropped = 0; // by the output and by the decoder
    int frames = 0;  // shown so far
    std::optional<QString> decoder;
    std::optional<double> fps;

    // The properties to read, and their reading (a missing or non-numeric
    // count is 0).
    static QStringList properties();
    static FrameCounts from(const QMap<QString, QString> &values);
    // At least 100 frames, and more than a quarter of them dropped.
    bool tooManyDropped() const;
};

// The picture check: a video track plays but has no picture width.
struct PictureCheck
{
    static QStringList properties();
    static bool noPicture(const QMap<QString, QString> &values);
};

// The decoder in use: the property to read, and its reading (none when
// the engine names none).
struct DecoderReading
{
    static QString property();
    static std::optional<QString> from(const QMap<QString, QString> &values);
};
