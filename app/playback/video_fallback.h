#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

// What went wrong with a stream's picture, as reported to the server.
enum class ProblemKind { Error, NoPicture, DroppedFrames, BadPicture };
// What the player did about it.
enum class ProblemAction { None, Software, Transcode, BurnSubtitle };

QString problemKindName(ProblemKind kind);     // "error", "no-picture", ...
QString problemActionName(ProblemAction action); // "none", "software", ...

// What is known of a problem beyond its kind.
struct ProblemFacts
{
    std::optional<QString> decoder; // libmpv's "hwdec-current"
    std::optional<QString> detail;  // the engine's error text
    std::optional<int> dropped;     // frames dropped
    std::optional<int> frames;      // frames shown so far
    std::optional<double> fps;      // the stream's frame rate
};

// The player's remedies for a failing picture, one at a time and only
// forward: first ask the server to burn the picture subtitles in, then
// decode H.264 in software, then leave the video format out (so the server
// sends the video in another form).
class VideoFallback
{
public:
    // What the player has and has tried so far.
    struct State
    {
        std::optional<QString> format; // the chosen file's video format ("hevc@10")
        std::optional<QString> method; // the open stream's method; none: no stream
        bool pictureSubtitles = false; // libmpv draws the stream's picture subtitles
        bool burnSubtitles = false;
        bool softwareDecoding = false;
        QSet<QString> noVideo; // formats left out already
        bool starting = false; // a stream start is under way
        int height = 0;        // the chosen file's
    };

    enum class Remedy { None, BurnSubtitles, SoftwareDecoding, LeaveOut };
    struct Choice
    {
        Remedy remedy = Remedy::None;
        // LeaveOut: remember the format as bad on this device too.
        bool rememberBad = false;
        ProblemAction action() const;
    };

    // The next remedy for a problem of `kind`; `fps` is the stream's frame
    // rate when known. None when nothing is left, while a stream starts, or
    // for a transcoded stream (its picture is the server's choice).
    static Choice choose(const State &state, ProblemKind kind, std::optional<double> fps = std::nullopt);
};
