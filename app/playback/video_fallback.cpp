/*
 * Picks the next remedy for a failing picture from what the player has already tried, and turns
 * problems and remedies into the words used in reports. The choice keeps no state of its own: the
 * caller must record each remedy in `State`, or the same one is chosen again.
 */
#include "playback/video_fallback.h"

#include <QStringList>
#include <cmath>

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

// Leaving a format out is reported as "transcode", since the server then has to send another form.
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
    // Subtitles come first whatever the kind of problem, and even before the H.264 branch.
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
    // With dropped frames, 2160 lines at 60 fps give `rememberBad` false; 1080 lines at 60 fps, or
    // an unknown rate, give true.
    return {Remedy::LeaveOut, !heavy};
}
