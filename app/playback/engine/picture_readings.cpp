/*
 * Turns property texts, keyed by property name, into typed readings for the dropped-frame check
 * and the missing-picture check. Each list of names to fetch has a reader that looks up the same
 * names, so the two must change together.
 */
#include "playback/engine/picture_readings.h"

#include <cmath>

namespace {

std::optional<double> number(const QMap<QString, QString> &values, const QString &name)
{
    bool ok = false;
    const double value = values.value(name).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int count(const QMap<QString, QString> &values, const QString &name)
{
    const double value = number(values, name).value_or(0);
    // The bound keeps the rounding within int, and also the sum of two counts in
    // FrameCounts::from(): at most 2,000,000,000.
    if (std::abs(value) > 1e9)
        return 0;
    return int(std::lround(value));
}

} // namespace

QStringList FrameCounts::properties()
{
    return {QStringLiteral("frame-drop-count"), QStringLiteral("decoder-frame-drop-count"),
            QStringLiteral("estimated-frame-number"), DecoderReading::property(),
            QStringLiteral("container-fps")};
}

FrameCounts FrameCounts::from(const QMap<QString, QString> &values)
{
    FrameCounts counts;
    counts.dropped = count(values, QStringLiteral("frame-drop-count"))
                     + count(values, QStringLiteral("decoder-frame-drop-count"));
    counts.frames = count(values, QStringLiteral("estimated-frame-number"));
    counts.decoder = DecoderReading::from(values);
    counts.fps = number(values, QStringLiteral("container-fps"));
    return counts;
}

bool FrameCounts::tooManyDropped() const
{
    // With 100 frames, 25 dropped give 100 > 100, which is false, and 26 give 104 > 100, which is
    // true. The product is 64-bit because four times a large count overflows int.
    return frames >= 100 && qint64(dropped) * 4 > frames;
}

QStringList PictureCheck::properties()
{
    return {QStringLiteral("current-tracks/video/codec"), QStringLiteral("video-params/w")};
}

bool PictureCheck::noPicture(const QMap<QString, QString> &values)
{
    if (values.value(QStringLiteral("current-tracks/video/codec")).isEmpty())
        return false; // no video track plays
    // With a video track present, an unreadable width counts the same as 0.
    const auto width = number(values, QStringLiteral("video-params/w"));
    return !width || *width == 0;
}

QString DecoderReading::property()
{
    return QStringLiteral("hwdec-current");
}

std::optional<QString> DecoderReading::from(const QMap<QString, QString> &values)
{
    const auto decoder = values.constFind(property());
    if (decoder == values.constEnd())
        return std::nullopt;
    return *decoder;
}
