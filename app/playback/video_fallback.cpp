#include "playback/video_fallback.h"

#include <QStringList>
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
    if (std::abs(value) > 1e9)
        return 0;
    return int(std::lround(value));
}

} // namespace

QString problemKindName(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::Error:
        return QStringLiteral("error");
    case ProblemKind::NoPicture:
        return QStringLiteral("no-picture");
    case ProblemKind::DroppedFrames:
        return QStringLiteral("dropped-frames");
    case ProblemKind::BadPicture:
        return QStringLiteral("bad-picture");
    }
    return QString();
}

QString problemActionName(ProblemAction action)
{
    switch (action) {
    case ProblemAction::None:
        return QStringLiteral("none");
    case ProblemAction::Software:
        return QStringLiteral("software");
    case ProblemAction::Transcode:
        return QStringLiteral("transcode");
    case ProblemAction::BurnSubtitle:
        return QStringLiteral("burn-subtitle");
    }
    return QString();
}

ProblemAction VideoFallback::Choice::action() const
{
    switch (remedy) {
    case Remedy::BurnSubtitles:
        return ProblemAction::BurnSubtitle;
    case Remedy::SoftwareDecoding:
        return ProblemAction::Software;
    case Remedy::LeaveOut:
        return ProblemAction::Transcode;
    case Remedy::None:
        break;
    }
    return ProblemAction::None;
}

VideoFallback::Choice VideoFallback::choose(const State &state, ProblemKind kind, std::optional<double> fps)
{
    if (!state.format || !state.method || *state.method == QLatin1String("Transcode")
        || state.noVideo.contains(*state.format) || state.starting)
        return {};
    if (state.pictureSubtitles && !state.burnSubtitles)
        return {Remedy::BurnSubtitles, false};
    if (*state.format == QLatin1String("h264")) {
        if (state.softwareDecoding)
            return {}; // nothing is left to try for H.264
        return {Remedy::SoftwareDecoding, false};
    }
    // A high-frame-rate picture above 1080 lines that drops frames may only
    // be too much for this moment: it is given up for this player only.
    const bool heavy = kind == ProblemKind::DroppedFrames && fps && *fps > 31 && state.height > 1080;
    return {Remedy::LeaveOut, !heavy};
}

QStringList FrameCounts::properties()
{
    return {QStringLiteral("frame-drop-count"), QStringLiteral("decoder-frame-drop-count"),
            QStringLiteral("estimated-frame-number"), QStringLiteral("hwdec-current"),
            QStringLiteral("container-fps")};
}

FrameCounts FrameCounts::from(const QMap<QString, QString> &values)
{
    FrameCounts counts;
    counts.dropped = count(values, QStringLiteral("frame-drop-count"))
                     + count(values, QStringLiteral("decoder-frame-drop-count"));
    counts.frames = count(values, QStringLiteral("estimated-frame-number"));
    const auto decoder = values.constFind(QStringLiteral("hwdec-current"));
    if (decoder != values.constEnd())
        counts.decoder = *decoder;
    counts.fps = number(values, QStringLiteral("container-fps"));
    return counts;
}

bool FrameCounts::tooManyDropped() const
{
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
    const auto width = number(values, QStringLiteral("video-params/w"));
    return !width || *width == 0;
}
