/*
 * Turns the server's JSON answers into plain records and derives a few values from them.
 * PlaybackInfo::fromJson decodes its files through PlayableFile::fromJson, which in turn decodes
 * the audio tracks, subtitles and segments, so a fault deep inside spoils the whole answer.
 * StreamStart is decoded on its own, from the later answer that starts a stream, and its paths
 * pass an extra check. The label is computed once while decoding, whereas the bit depth and video
 * format are worked out from the kept fields on request. Nothing here holds shared state, so the
 * functions can be called in any order.
 */
#include "playback/engine/playback_records.h"

#include "core/records/json_reader.h"

#include <QRegularExpression>

namespace {

// A stream's path is joined to the server's address: it must begin with
// exactly one "/", else it could name another host ("//h/x", "@h/x").
std::optional<QString> serverPath(const JsonReader &reader, const QString &key,
                                  std::optional<QString> path)
{
    // None passes through untouched, so an optional path may be absent. An empty text is refused,
    // since it does not begin with "/": "/v/1" passes, while "", "v/1" and "//h/x" fail.
    if (path && (!path->startsWith(u'/') || path->startsWith(QLatin1String("//"))))
        reader.fail(key, QStringLiteral("not a path on the server"));
    return path;
}

} // namespace

AudioTrackInfo AudioTrackInfo::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, QStringLiteral("audio track"));
    AudioTrackInfo track;
    track.index = JsonReader::clampToInt(reader.requiredInteger(QStringLiteral("index")));
    track.codec = reader.text(QStringLiteral("codec"));
    track.language = reader.text(QStringLiteral("language"));
    track.title = reader.text(QStringLiteral("title"));
    track.channels = reader.int32(QStringLiteral("channels"));
    return track;
}

SubtitleInfo SubtitleInfo::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, QStringLiteral("subtitle"));
    SubtitleInfo subtitle;
    // Keys, ids and paths are read with Length::Whole because they go back to the server or are
    // opened as they stand; texts meant for display use the reader's default length.
    subtitle.key = reader.requiredText(QStringLiteral("key"), JsonReader::Length::Whole);
    subtitle.codec = reader.text(QStringLiteral("codec"));
    subtitle.language = reader.text(QStringLiteral("language"));
    subtitle.title = reader.text(QStringLiteral("title"));
    subtitle.forced = reader.boolean(QStringLiteral("forced"), false);
    subtitle.hearingImpaired = reader.boolean(QStringLiteral("hearingImpaired"), false);
    reader.boolean(QStringLiteral("text")); // checked, not kept
    return subtitle;
}

Segment Segment::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, QStringLiteral("segment"));
    Segment segment;
    // A missing kind becomes an empty text rather than a failure, so the segment stays in the list
    // but no lookup by a real kind finds it.
    segment.kind = reader.text(QStringLiteral("kind"), QString());
    const auto start = reader.number(QStringLiteral("start"));
    const auto end = reader.number(QStringLiteral("end"));
    // The test is for presence, not for a value above zero: an intro that starts at 0 is valid.
    if (!start)
        reader.fail(QStringLiteral("start"), QStringLiteral("missing"));
    if (!end)
        reader.fail(QStringLiteral("end"), QStringLiteral("missing"));
    // These dereferences rely on fail() leaving the function by an exception; if it ever returned,
    // an empty optional would be read here.
    segment.start = *start;
    segment.end = *end;
    return segment;
}

PlayableFile PlayableFile::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, QStringLiteral("file"));
    PlayableFile file;
    file.id = reader.requiredText(QStringLiteral("id"), JsonReader::Length::Whole);
    // 0 stands for an unknown duration. PlaybackInfo::fromJson depends on this and leaves the
    // resume point alone when the duration is 0.
    file.duration = reader.seconds(QStringLiteral("duration")).value_or(0);
    file.height = reader.int32(QStringLiteral("height"), 0);
    file.width = reader.int32(QStringLiteral("width"), 0);
    file.audio = reader.records<AudioTrackInfo>(QStringLiteral("audio"), &AudioTrackInfo::fromJson);
    file.subtitles = reader.records<SubtitleInfo>(QStringLiteral("subtitles"), &SubtitleInfo::fromJson);
    file.segments = reader.records<Segment>(QStringLiteral("segments"), &Segment::fromJson);
    file.defaultAudio = reader.int32(QStringLiteral("defaultAudio"));
    file.defaultSubtitle = reader.text(QStringLiteral("defaultSubtitle"), JsonReader::Length::Whole);
    file.videoCodec = reader.text(QStringLiteral("videoCodec"));
    file.container = reader.text(QStringLiteral("container"));
    file.dynamicRange = reader.text(QStringLiteral("dynamicRange"));
    file.size = reader.integer(QStringLiteral("size"));
    file.bitDepth = reader.int32(QStringLiteral("bitDepth"));
    file.videoProfile = reader.text(QStringLiteral("videoProfile"));
    // Must come after height, videoCodec and dynamicRange are read, because the label is built
    // from them and not refreshed later.
    file.label = labelFor(file.height, file.videoCodec, file.dynamicRange);
    return file;
}

QString PlayableFile::labelFor(int height, const std::optional<QString> &codec,
                               const std::optional<QString> &dynamicRange)
{
    // Parts that are unknown are left out together with their separator. Height 1080 with "hevc"
    // and "SDR" gives "1080p · HEVC"; height 2160 with no codec and "HDR" gives "4K · HDR". The
    // "SDR" comparison is exact, so another spelling would be shown.
    QStringList parts;
    if (height > 0)
        parts.append(height < 2000 ? QString::number(height) + u'p' : QStringLiteral("4K"));
    if (codec)
        parts.append(codec->toUpper());
    if (dynamicRange && *dynamicRange != QLatin1String("SDR"))
        parts.append(*dynamicRange);
    return parts.join(QStringLiteral(" · "));
}

int PlayableFile::depth() const
{
    if (bitDepth)
        return *bitDepth;
    // The word boundaries matter: "Main 10" yields 10, but "Main10" has no boundary before the 1
    // and falls through to 8. They also keep a longer number such as "110" from matching. The
    // expression is static so that it is compiled once.
    static const QRegularExpression word(QStringLiteral("\\b(10|12)\\b"));
    const QRegularExpressionMatch match = word.match(videoProfile.value_or(QString()));
    return match.hasMatch() ? match.captured(1).toInt() : 8;
}

std::optional<QString> PlayableFile::videoFormat() const
{
    if (!videoCodec)
        return std::nullopt;
    const QString codec = videoCodec->toLower();
    const int bits = depth();
    // Only depths above 8 are marked, so "HEVC" at 8 bits gives "hevc" and at 10 bits "hevc@10".
    // PlaybackSession::open compares this text as a whole, which keeps "h264@10" apart from
    // "h264".
    return bits <= 8 ? codec : codec + u'@' + QString::number(bits);
}

std::optional<Segment> PlayableFile::segment(const QString &kind) const
{
    for (const Segment &s : segments) {
        // Only the stored kind is lowered, so pass `kind` in lower case: "intro" finds a segment
        // written "Intro".
        if (s.kind.toLower() == kind)
            return s;
    }
    return std::nullopt;
}

PlaybackInfo PlaybackInfo::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, QStringLiteral("playback information"));
    PlaybackInfo info;
    info.title = reader.text(QStringLiteral("title"), QString());
    info.type = reader.text(QStringLiteral("type"));
    info.showTitle = reader.text(QStringLiteral("showTitle"));
    info.artist = reader.text(QStringLiteral("artist"));
    info.season = reader.int32(QStringLiteral("season"));
    info.episode = reader.int32(QStringLiteral("episode"));
    info.year = reader.year(QStringLiteral("year"));
    info.resumeSeconds = reader.seconds(QStringLiteral("resumeSeconds")).value_or(0);
    // The files are read before the resume point is checked, since the check needs the first
    // file's duration. With 3600 seconds, a resume point of 3700 becomes 0 and one of exactly 3600
    // is kept.
    info.files = reader.records<PlayableFile>(QStringLiteral("files"), &PlayableFile::fromJson);
    // A resume point past the end of the file is none: playback starts
    // from the beginning.
    if (!info.files.isEmpty() && info.files.first().duration > 0 && info.resumeSeconds > info.files.first().duration)
        info.resumeSeconds = 0;
    // The fallbacks given here overwrite the member initialisers in the header, so a changed
    // default has to be changed in both places.
    info.autoplayNext = reader.boolean(QStringLiteral("autoplayNext"), true);
    info.autoSkipIntro = reader.boolean(QStringLiteral("autoSkipIntro"), false);
    info.stillWatchingAfter = reader.int32(QStringLiteral("stillWatchingAfter"), 3);
    info.subtitleSearch = reader.boolean(QStringLiteral("subtitleSearch"), false);
    info.qualityReduction = reader.boolean(QStringLiteral("qualityReduction"), false);
    info.subtitleLanguages = reader.texts(QStringLiteral("subtitleLanguages")).value_or(QStringList());
    return info;
}

bool StreamStart::direct() const
{
    return method == QLatin1String("DirectPlay");
}

StreamStart StreamStart::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, QStringLiteral("stream start"));
    StreamStart stream;
    // A missing method counts as "DirectPlay", which makes direct() true; the session then seeks
    // in the file itself and ignores offsetSeconds.
    stream.method = reader.text(QStringLiteral("method"), QStringLiteral("DirectPlay"));
    // The dereference always finds a value: requiredText() supplies a text, and serverPath() hands
    // back what it was given.
    stream.url = *serverPath(reader, QStringLiteral("url"),
                             reader.requiredText(QStringLiteral("url"), JsonReader::Length::Whole));
    stream.sessionId = reader.text(QStringLiteral("sessionId"), JsonReader::Length::Whole);
    stream.offsetSeconds = reader.number(QStringLiteral("offsetSeconds"), 0);
    stream.durationSeconds = reader.number(QStringLiteral("durationSeconds"), 0);
    stream.fileId = reader.requiredText(QStringLiteral("fileId"), JsonReader::Length::Whole);
    stream.audioIndex = reader.int32(QStringLiteral("audioIndex"));
    stream.subtitleKey = reader.text(QStringLiteral("subtitleKey"), JsonReader::Length::Whole);
    stream.subtitleUrl = serverPath(reader, QStringLiteral("subtitleUrl"),
                                    reader.text(QStringLiteral("subtitleUrl"), JsonReader::Length::Whole));
    stream.subtitleBurned = reader.boolean(QStringLiteral("subtitleBurned"), false);
    // A reason that has no text form is skipped, and the others keep their order; one odd entry
    // does not spoil the answer.
    for (const QJsonValue &reason : reader.list(QStringLiteral("reasons")).value_or(QJsonArray())) {
        if (const auto text = JsonReader::textForm(reason))
            stream.reasons.append(*text);
    }
    stream.audioFilter = reader.text(QStringLiteral("audioFilter"));
    stream.subtitleStreamIndex = reader.int32(QStringLiteral("subtitleStreamIndex"));
    stream.bitrate = reader.integer(QStringLiteral("bitrate"));
    stream.height = reader.int32(QStringLiteral("height"));
    return stream;
}
