/*
 * Describes to the server what this device can play, as JSON. capabilities() splits the file's
 * format, such as "hevc@10", into codec and depth, then keeps each listed video codec that is
 * neither excluded by the caller nor refused by DeviceCodecs. Audio codecs and containers are
 * reported unfiltered. transcodeMaxHeight() consults DeviceCodecs separately, and its key is left
 * out when it has no answer.
 */
#include "playback/engine/capabilities.h"

#include "core/style/device_codecs.h"
#include "core/net/json_body.h"

#include <array>

namespace {

const std::array<const char *, 16> videoCodecs{
    "h264", "hevc", "av1", "vp9", "vp8", "mpeg2video", "mpeg1video", "mpeg4",
    "vc1", "wmv3", "msmpeg4v3", "msmpeg4v2", "rv40", "rv30", "cavs", "h263"};

const std::array<const char *, 15> audioCodecs{
    "aac", "mp3", "mp2", "opus", "vorbis", "flac", "alac", "ac3",
    "eac3", "dts", "truehd", "pcm_s16le", "pcm_s24le", "pcm_bluray", "wmav2"};

const std::array<const char *, 10> containers{
    "mp4", "mkv", "ts", "avi", "flv", "ogg", "asf", "mpeg", "wav", "rm"};

// The depth after the last "@" of a format; 8 when there is none or it is
// no whole number.
int formatDepth(const std::optional<QString> &format)
{
    if (!format || !format->contains(u'@'))
        return 8;
    bool ok = false;
    const int depth = format->section(u'@', -1).toInt(&ok);
    return ok ? depth : 8;
}

QSet<QString> excluded(const CapabilityOptions &options)
{
    QSet<QString> result;
    for (const QString &entry : options.without) {
        if (entry.contains(u'@')) {
            // Only the codec part is kept, as the result is compared with plain names: starting
            // "hevc@10" with that entry withholds hevc altogether. The h264 exemption below covers
            // the plain name alone, so "h264@10" can still withhold h264.
            if (options.format && entry == *options.format)
                result.insert(entry.section(u'@', 0, 0));
        } else if (entry != QLatin1String("h264")) {
            result.insert(entry);
        }
    }
    return result;
}

// Whether the hardware tables let the codec through for this file; no
// answer counts as yes.
bool hardwareOk(const QString &codec, const std::optional<QString> &fileCodec, int fileDepth,
                int height)
{
    static const QSet<QString> deep{QStringLiteral("hevc"), QStringLiteral("av1"),
                                    QStringLiteral("vp9"), QStringLiteral("h264")};
    // Only the file's own codec is asked about at the file's depth: for "hevc@10", hevc is looked
    // up at 10 bits, av1 and vp9 at 8. h264 is looked up only here; at 8 bits it passes without a
    // lookup.
    if (fileDepth > 8 && fileCodec && codec == *fileCodec && deep.contains(codec))
        return DeviceCodecs::decodes(codec, fileDepth, height).value_or(true);
    if (codec == QLatin1String("hevc") || codec == QLatin1String("av1") || codec == QLatin1String("vp9"))
        return DeviceCodecs::decodes(codec, 8, height).value_or(true);
    return true;
}

template<std::size_t N>
JsonBody list(const std::array<const char *, N> &names)
{
    JsonBody result = JsonBody::array();
    for (const char *name : names)
        result.push_back(name);
    return result;
}

} // namespace

JsonBody capabilities(const CapabilityOptions &options)
{
    const QSet<QString> without = excluded(options);
    const int depth = formatDepth(options.format);
    std::optional<QString> fileCodec;
    // A format without "@" is taken whole as the codec, with formatDepth() giving 8.
    if (options.format)
        fileCodec = options.format->section(u'@', 0, 0);

    JsonBody video = JsonBody::array();
    for (const char *name : videoCodecs) {
        const QString codec = QString::fromLatin1(name);
        if (!without.contains(codec) && hardwareOk(codec, fileCodec, depth, options.height))
            video.push_back(name);
    }

    JsonBody description = JsonBody::object();
    description["videoCodecs"] = std::move(video);
    description["audioCodecs"] = list(audioCodecs);
    description["containers"] = list(containers);
    description["hdr"] = true;
    description["selectsAudioTrack"] = true;
    description["levelsVolume"] = true;
    description["pictureSubtitles"] = options.pictureSubtitles;
    if (const auto height = transcodeMaxHeight())
        description["transcodeMaxHeight"] = *height;
    return description;
}

std::optional<int> transcodeMaxHeight()
{
    const auto &table = DeviceCodecs::table8();
    if (!table)
        return std::nullopt;
    const int height = table->value(QStringLiteral("h264"), 0);
    if (height <= 0)
        return std::nullopt;
    // Going above 1080 takes both a table height of at least 2160 and h264 in the uhd60 set. A
    // height of 2160 without the latter gives 1080, while 720 stays 720.
    if (height >= 2160 && DeviceCodecs::uhd60().contains(QStringLiteral("h264")))
        return height;
    return std::min(height, 1080);
}
