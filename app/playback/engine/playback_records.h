#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the server says about playing an item and about a stream it has set
// up. Each record is decoded once by its fromJson and never changed. A
// missing or null key takes the field's default (or stays none); a value of
// another JSON type than the field needs, or a missing required key, makes
// the whole answer malformed (MalformedAnswer), never a partial record.

// One audio track of a file.
struct AudioTrackInfo
{
    int index = 0; // the track's stream index; sent back as audioIndex
    std::optional<QString> codec;
    std::optional<QString> language;
    std::optional<QString> title;
    std::optional<int> channels;

    static AudioTrackInfo fromJson(const QJsonObject &object);
};

// A subtitle the server can deliver (also the answer of a subtitle
// download).
struct SubtitleInfo
{
    QString key; // sent back as subtitleKey
    std::optional<QString> codec;
    std::optional<QString> language;
    std::optional<QString> title;
    bool forced = false;
    bool hearingImpaired = false;

    static SubtitleInfo fromJson(const QJsonObject &object);
};

// A marked span of a file (an intro, the credits), in seconds.
struct Segment
{
    QString kind; // as the server writes it
    double start = 0;
    double end = 0;

    static Segment fromJson(const QJsonObject &object);
};

// One file (one version) of an item.
struct PlayableFile
{
    QString id;
    double duration = 0; // seconds
    int height = 0;
    int width = 0;
    QList<AudioTrackInfo> audio;
    QList<SubtitleInfo> subtitles;
    QList<Segment> segments;
    std::optional<int> defaultAudio;        // stream index
    std::optional<QString> defaultSubtitle; // subtitle key
    std::optional<QString> videoCodec;
    std::optional<QString> container;
    std::optional<QString> dynamicRange;
    std::optional<qint64> size; // bytes
    std::optional<int> bitDepth;
    std::optional<QString> videoProfile;
    // "1080p · HEVC · HDR": the height ("4K" from 2000 lines on), the codec
    // in capitals and the dynamic range unless it is "SDR"; empty when the
    // file tells none of them.
    QString label;

    // The video's bit depth: bitDepth, else 10 or 12 standing as a word in
    // the profile ("Main 10"), else 8.
    int depth() const;
    // The codec in lower case, with "@" and the depth above 8 bits
    // ("hevc@10"); none without a codec.
    std::optional<QString> videoFormat() const;
    // The first segment whose kind is `kind`, case aside.
    std::optional<Segment> segment(const QString &kind) const;

    static PlayableFile fromJson(const QJsonObject &object);
    static QString labelFor(int height, const std::optional<QString> &codec,
                            const std::optional<QString> &dynamicRange);
};

// The answer of GET /api/items/<id>/playback-info.
struct PlaybackInfo
{
    QString title;
    std::optional<QString> type;
    std::optional<QString> showTitle;
    std::optional<QString> artist;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<int> year;
    double resumeSeconds = 0;
    QList<PlayableFile> files; // in server order
    bool autoplayNext = true;
    bool autoSkipIntro = false;
    int stillWatchingAfter = 3;
    bool subtitleSearch = false;
    bool qualityReduction = false;
    QStringList subtitleLanguages;

    static PlaybackInfo fromJson(const QJsonObject &object);
};

// The answer of POST /api/playback/start: the stream the server set up.
struct StreamStart
{
    QString method = QStringLiteral("DirectPlay"); // "DirectPlay", "DirectStream", "Transcode"
    QString url; // a path on the server: exactly one leading "/"
    std::optional<QString> sessionId;
    double offsetSeconds = 0; // where the stream's own time zero lies in the file
    double durationSeconds = 0;
    QString fileId;
    std::optional<int> audioIndex;
    std::optional<QString> subtitleKey;
    std::optional<QString> subtitleUrl; // a path on the server, as url
    bool subtitleBurned = false;
    QStringList reasons; // each in its text form
    std::optional<QString> audioFilter;
    std::optional<int> subtitleStreamIndex;
    std::optional<qint64> bitrate; // bits per second
    std::optional<int> height;

    // Played as the file itself ("DirectPlay", exactly).
    bool direct() const;

    static StreamStart fromJson(const QJsonObject &object);
};
