/*
 * Builds the titled sections of label, value and note that describe a running playback, from the
 * file, the stream, the engine's last sample and the server's JSON. sections() picks the server's
 * optional objects and hands them to one builder per section; the builders read them through
 * number and textOf, so a missing key becomes a default or a dash instead of an error. copyText
 * flattens the finished sections to plain text. Apart from that, record and graphPoints keep and
 * plot a history of bit rates that the caller owns.
 */
#include "playback/stats/nerd_stats.h"

#include "core/style/device_codecs.h"
#include "l10n/l.h"
#include "playback/engine/channel_layout.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace NerdStats {

namespace {

// Stands in a row for a reading that is not there.
const QString dash = u"\u2014"_s;
const QString dot = u" \u00B7 "_s;

QString t(const L &l, const char *name)
{
    return l.text(QString::fromLatin1(name));
}

std::optional<double> number(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Any JSON value as one line of text; none for absent and null.
std::optional<QString> anyText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    if (value.isDouble())
        return QString::number(value.toDouble());
    // A QJsonDocument holds only an array or an object, which is why the plain values are handled
    // above.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

QString optionalMbps(const std::optional<double> &value)
{
    return value ? mbps(*value) : dash;
}

QString videoSource(const PlayableFile &file)
{
    QStringList parts{codec(file.videoCodec)};
    // Only what differs from the ordinary is named: 8 bits, an unknown depth and SDR are left out.
    // An SDR hevc file of 10 bits at 3840 by 2160 reads "HEVC 10-bit 3840×2160".
    if (file.bitDepth && *file.bitDepth > 8)
        parts << u"%1-bit"_s.arg(*file.bitDepth);
    if (file.width > 0 && file.height > 0)
        parts << u"%1\u00D7%2"_s.arg(file.width).arg(file.height);
    if (file.dynamicRange && *file.dynamicRange != "SDR"_L1)
        parts << *file.dynamicRange;
    return parts.join(u' ');
}

QString videoOutput(const L &l, bool direct, const std::optional<QJsonObject> &s)
{
    // Taken too when the server sent no stream object, since there is then no output to describe.
    if (direct || !s)
        return t(l, "nerdOriginal");
    const QString out = textOf(*s, u"videoOut"_s).value_or(QString());
    if (out == "copy"_L1)
        return t(l, "nerdCopiedOut");
    // A targetHeight of 1080 and a targetBitrate of 8000000 add "1080p" and "8.0 Mbps"; a key that
    // is missing adds no part and no dot.
    QStringList parts{u"H.264 (%1)"_s.arg(out)};
    if (const auto height = number(*s, u"targetHeight"_s))
        parts << u"%1p"_s.arg(roundHalfAway(*height));
    if (const auto rate = number(*s, u"targetBitrate"_s))
        parts << mbps(*rate);
    if (s->value(u"toneMap"_s).toBool(false))
        parts << u"HDR \u2192 SDR"_s;
    return parts.join(dot);
}

const AudioTrackInfo *audioTrack(const Inputs &in)
{
    // Matched by the track's own index, not by its place in the list. The pointer leads into the
    // caller's Inputs and holds only as long as they do; it is null when no index is chosen or
    // none matches.
    for (const AudioTrackInfo &track : in.file.audio) {
        if (in.stream.audioIndex && track.index == *in.stream.audioIndex)
            return &track;
    }
    return nullptr;
}

const SubtitleInfo *subtitle(const Inputs &in)
{
    // Like audioTrack, a pointer into the caller's Inputs, or null when no subtitle is chosen or
    // its key is not in the file.
    for (const SubtitleInfo &info : in.file.subtitles) {
        if (in.stream.subtitleKey && info.key == *in.stream.subtitleKey)
            return &info;
    }
    return nullptr;
}

QString audioSource(const L &l, const Inputs &in)
{
    const AudioTrackInfo *track = audioTrack(in);
    if (!track)
        return t(l, "nerdNone");
    // An unknown channel count is described as 2 channels.
    QString text = codec(track->codec) + u' ' + channelLayout(track->channels.value_or(2));
    if (track->language)
        text += u" (%1)"_s.arg(*track->language);
    return text;
}

QString audioOutput(const L &l, bool direct, const std::optional<QJsonObject> &s)
{
    if (direct || !s)
        return t(l, "nerdOriginal");
    if (textOf(*s, u"audioOut"_s) == u"copy"_s)
        return t(l, "nerdCopiedOut");
    // Missing numbers fall back to 2 channels and 0 kbps, so the row keeps its shape.
    const int count = int(number(*s, u"audioChannels"_s).value_or(2));
    return u"AAC "_s + channelLayout(count) + dot + kbps(number(*s, u"audioBitrate"_s).value_or(0));
}

QString subtitleValue(const L &l, const Inputs &in)
{
    const SubtitleInfo *info = subtitle(in);
    if (!info)
        return t(l, "nerdNone");
    // The title is preferred, then the language; the key exists for each subtitle and so ends the
    // chain.
    const QString name = info->title.value_or(info->language.value_or(info->key));
    return name + dot + codec(info->codec) + dot
           + t(l, in.stream.subtitleBurned ? "nerdBurned" : "nerdShownByPlayer");
}

Section playback(const L &l, const Inputs &in, const std::optional<QJsonObject> &s)
{
    const bool direct = in.stream.direct();
    Section section{t(l, "nerdPlayback"), {}};
    QStringList reasons;
    for (const QString &text : in.stream.reasons)
        reasons << reason(l, text, in.file, in.badCodec);
    section.rows << Row{t(l, "nerdMode"), method(l, in.stream.method), reasons.join(dot)};
    section.rows << Row{t(l, "nerdVideo"), videoSource(in.file) + u" \u2192 "_s + videoOutput(l, direct, s), {}};
    section.rows << Row{t(l, "nerdAudio"), audioSource(l, in) + u" \u2192 "_s + audioOutput(l, direct, s), {}};
    if (s) {
        // The row appears only when the server names a levelling. The two known names are
        // translated, another one is shown as it came.
        if (const auto levelling = textOf(*s, u"levelling"_s)) {
            QString value = *levelling;
            if (value == "dynamic"_L1)
                value = t(l, "nerdLevelDynamic");
            else if (value == "scenes"_L1)
                value = t(l, "nerdLevelScenes");
            section.rows << Row{t(l, "nerdLevelling"), value, {}};
        }
    }
    section.rows << Row{t(l, "nerdSubtitles"), subtitleValue(l, in), {}};
    const QString container = in.file.container ? in.file.container->toUpper() : dash;
    section.rows << Row{u"Container"_s,
                        container + u" \u2192 "_s + (direct ? t(l, "nerdOriginalFile") : u"HLS fMP4"_s), {}};
    return section;
}

Section picture(const L &l, const Inputs &in)
{
    Section section{t(l, "nerdPicture"), {}};
    QString resolution = dash;
    // width() is 0 while the engine has no video size, so the dash stays until a picture is
    // decoded. The frame rate is added only when it is known and above 0.
    if (in.last && in.last->width() >= 1) {
        resolution = u"%1\u00D7%2"_s.arg(in.last->width()).arg(in.last->height());
        if (const auto fps = in.last->fps(); fps && *fps > 0)
            resolution += u" @ "_s + frameRate(*fps) + u" fps"_s;
    }
    QString note = t(l, "nerdScreenArea").arg(u"%1\u00D7%2"_s.arg(in.screen.width()).arg(in.screen.height()));
    if (in.last) {
        if (const auto hwdec = in.last->hwdec())
            note += dot + t(l, "nerdHwDecoding") + u" (%1)"_s.arg(*hwdec);
    }
    section.rows << Row{t(l, "nerdResolution"), resolution, note};
    section.rows << Row{t(l, "nerdDropped"),
                        in.last ? droppedText(l, in.last->dropped(), in.last->frames()) : dash, {}};
    return section;
}

Section stream(const L &l, const Inputs &in, const std::optional<QJsonObject> &s)
{
    const bool direct = in.stream.direct();
    Section section{u"Stream"_s, {}};
    std::optional<double> source;
    // The file's average rate: bytes times 8 over seconds. 4500000000 bytes over 3600 seconds give
    // 10000000 bits per second, shown as "10 Mbps". The duration test also keeps the division from
    // 0.
    if (in.file.size && *in.file.size > 0 && in.file.duration > 0)
        source = double(*in.file.size) * 8 / in.file.duration;
    const std::optional<double> now = in.last ? in.last->bitrate() : std::nullopt;
    section.rows << Row{u"Bitrate"_s, optionalMbps(now) + u" / "_s + optionalMbps(source), t(l, "nerdNowSource")};

    QString buffer = dash;
    if (in.last) {
        if (const auto seconds = in.last->buffer())
            buffer = QString::number(*seconds, 'f', 1) + u" s"_s;
    }
    QString bufferNote;
    // The server's progress is told only for a stream it produces; a direct one leaves the note
    // empty.
    if (s && !direct) {
        const QString state = textOf(*s, u"state"_s).value_or(QString());
        if (state == "done"_L1) {
            bufferNote = t(l, "nerdServerDone");
        } else {
            // How far the server is ahead of the viewer: 95 seconds ready at position 60 give 35.
            // A position beyond the ready part would give a negative number, so it stops at 0.
            const double ahead = std::max(0.0, number(*s, u"readySeconds"_s).value_or(0) - in.position);
            bufferNote = t(l, "nerdServerAhead").arg(roundHalfAway(ahead));
        }
        // The state is a single text, so a throttled stream has taken the branch above and the dot
        // follows the seconds ahead.
        if (state == "throttled"_L1)
            bufferNote += dot + t(l, "nerdThrottled");
    }
    section.rows << Row{t(l, "nerdBuffer"), buffer, bufferNote};

    if (s && !direct) {
        QString value = dash;
        // Without a speed the whole value is a dash; without fps only its half is. A speed of 1.5
        // at 36 fps reads "1.50× · 36 fps".
        if (const auto speed = number(*s, u"speed"_s)) {
            const auto fps = number(*s, u"fps"_s);
            value = QString::number(*speed, 'f', 2) + u"\u00D7 \u00B7 "_s
                    + (fps ? QString::number(roundHalfAway(*fps)) + u" fps"_s : dash);
        }
        QStringList notes;
        // An absent or null encoder means that nothing is being encoded, and the note says so.
        if (const auto encoder = anyText(s->value(u"encoder"_s)))
            notes << t(l, "nerdEncoder").arg(*encoder);
        else
            notes << t(l, "nerdNoEncoding");
        if (s->value(u"hardwareDecoding"_s).toBool(false))
            notes << t(l, "nerdHwDecoding");
        // The error text is shown only in the failed state, even if the server sends one in
        // another.
        if (textOf(*s, u"state"_s) == u"failed"_s) {
            if (const auto error = anyText(s->value(u"error"_s)))
                notes << *error;
        }
        section.rows << Row{t(l, "nerdEncode"), value, notes.join(dot)};
    }

    const std::optional<double> network = in.last ? in.last->network() : std::nullopt;
    const QString latency = in.latencyMs ? QString::number(roundHalfAway(*in.latencyMs)) + u" ms"_s : dash;
    section.rows << Row{t(l, "nerdNetwork"), optionalMbps(network) + dot + latency, t(l, "nerdSpeedLatency")};
    return section;
}

Section server(const L &l, const QJsonObject &server)
{
    Section section{u"Server"_s, {}};
    const auto percent = [&](const char *key) {
        // A percentage the server leaves out is shown as 0.
        return QString::number(roundHalfAway(number(server, QString::fromLatin1(key)).value_or(0)));
    };
    section.rows << Row{u"CPU"_s, percent("cpu") + u"% \u00B7 RAM "_s + percent("ram") + u"%"_s, {}};
    // The mere presence of a gpu number decides: 0 is an idle GPU and shows "0%", while an absent
    // or null key shows the text for no GPU.
    const bool gpu = number(server, u"gpu"_s).has_value();
    section.rows << Row{u"GPU"_s,
                        gpu ? percent("gpu") + u"% \u00B7 NVENC "_s + percent("encoder") + u"%"_s : t(l, "nerdNoGpu"),
                        {}};
    const auto count = [&](const char *key) {
        // Cut towards zero, not rounded, and 0 when the key is missing.
        return qint64(std::trunc(number(server, QString::fromLatin1(key)).value_or(0)));
    };
    section.rows << Row{u"Streams"_s, t(l, "nerdStreams").arg(count("viewers")).arg(count("transcodes")), {}};
    return section;
}

} // namespace

QStringList propertyNames()
{
    // Each name is looked up by one of Sample's readers below. The spelling must agree in both
    // places, as a name that is not in the sample reads as a missing value, without an error.
    return {u"video-params/w"_s,        u"video-params/h"_s,         u"estimated-vf-fps"_s,
            u"frame-drop-count"_s,      u"decoder-frame-drop-count"_s, u"estimated-frame-number"_s,
            u"demuxer-cache-duration"_s, u"video-bitrate"_s,          u"audio-bitrate"_s,
            u"cache-speed"_s,           u"hwdec-current"_s};
}

// --- readings -------------------------------------------------------------

std::optional<double> Sample::n(const QString &name) const
{
    const auto it = values.constFind(name);
    if (it == values.constEnd())
        return std::nullopt;
    bool ok = false;
    const double value = it->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int Sample::width() const
{
    return int(roundHalfAway(n(u"video-params/w"_s).value_or(0)));
}

int Sample::height() const
{
    return int(roundHalfAway(n(u"video-params/h"_s).value_or(0)));
}

std::optional<double> Sample::fps() const
{
    return n(u"estimated-vf-fps"_s);
}

int Sample::frames() const
{
    return int(roundHalfAway(n(u"estimated-frame-number"_s).value_or(0)));
}

int Sample::dropped() const
{
    // The engine counts frames dropped at output and frames dropped by the decoder separately; the
    // sum is shown. Each counts as 0 when missing.
    return int(roundHalfAway(n(u"frame-drop-count"_s).value_or(0))
               + roundHalfAway(n(u"decoder-frame-drop-count"_s).value_or(0)));
}

std::optional<double> Sample::buffer() const
{
    return n(u"demuxer-cache-duration"_s);
}

std::optional<double> Sample::bitrate() const
{
    const auto video = n(u"video-bitrate"_s);
    const auto audio = n(u"audio-bitrate"_s);
    // One known rate is enough, and the other then counts as 0. Only with neither is there no
    // reading, which differs from a rate of 0.
    if (!video && !audio)
        return std::nullopt;
    return video.value_or(0) + audio.value_or(0);
}

std::optional<double> Sample::network() const
{
    const auto speed = n(u"cache-speed"_s);
    // A speed of 0 counts as no reading, so an idle connection shows a dash.
    if (!speed || *speed <= 0)
        return std::nullopt;
    // The engine gives bytes per second; the rest of this code works in bits, so 1250000 becomes
    // 10000000.
    return *speed * 8;
}

std::optional<QString> Sample::hwdec() const
{
    const QString text = values.value(u"hwdec-current"_s);
    // libmpv answers "no" when it decodes in software.
    if (text.isEmpty() || text == "no"_L1)
        return std::nullopt;
    return text;
}

// --- formats --------------------------------------------------------------

qint64 roundHalfAway(double value)
{
    // std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return qint64(std::round(value));
}

QString mbps(double bitsPerSecond)
{
    if (bitsPerSecond < 1'000'000)
        return kbps(bitsPerSecond);
    const double value = bitsPerSecond / 1'000'000;
    // The digits are chosen by the unrounded rate: 9960000 reads "10.0 Mbps" and 10400000 reads
    // "10 Mbps". Below 1000000 the text is in kbps, so 640000 reads "640 kbps".
    return QString::number(value, 'f', bitsPerSecond < 10'000'000 ? 1 : 0) + u" Mbps"_s;
}

QString kbps(double bitsPerSecond)
{
    return QString::number(roundHalfAway(bitsPerSecond / 1000)) + u" kbps"_s;
}

QString codec(const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return dash;
    static const QHash<QString, QString> names = {
        {u"h264"_s, u"H.264"_s},    {u"hevc"_s, u"HEVC"_s},          {u"h265"_s, u"HEVC"_s},
        {u"av1"_s, u"AV1"_s},       {u"vp9"_s, u"VP9"_s},            {u"mpeg2video"_s, u"MPEG-2"_s},
        {u"eac3"_s, u"E-AC-3"_s},   {u"ac3"_s, u"AC-3"_s},           {u"truehd"_s, u"TrueHD"_s},
        {u"dts"_s, u"DTS"_s},       {u"aac"_s, u"AAC"_s},            {u"flac"_s, u"FLAC"_s},
        {u"opus"_s, u"Opus"_s},     {u"mp3"_s, u"MP3"_s},            {u"subrip"_s, u"SRT"_s},
        {u"ass"_s, u"ASS"_s},       {u"hdmv_pgs_subtitle"_s, u"PGS"_s}, {u"dvd_subtitle"_s, u"VobSub"_s},
        {u"webvtt"_s, u"WebVTT"_s}, {u"mov_text"_s, u"TX3G"_s},
    };
    // Looked up in lower case, as the table's keys are. A name that is not in the table is shown
    // in capitals, so "vc1" becomes "VC1".
    const auto it = names.constFind(name->toLower());
    return it != names.constEnd() ? *it : name->toUpper();
}

QString method(const L &l, const QString &method)
{
    if (method == "DirectPlay"_L1)
        return u"Direct play"_s;
    if (method == "DirectStream"_L1)
        return u"Direct stream"_s;
    if (method == "Transcode"_L1)
        return t(l, "nerdTranscode");
    // An unknown method is shown as it came.
    return method;
}

QString reason(const L &l, const QString &reason, const PlayableFile &file, bool badCodec)
{
    // A reason is a code, or a code and a value split at the first colon: "audio_codec:dts" gives
    // "audio_codec" and "dts". Further colons stay in the value.
    const qsizetype colon = reason.indexOf(u':');
    const QString code = colon < 0 ? reason : reason.left(colon);
    const QString value = colon < 0 ? QString() : reason.mid(colon + 1);
    if (code == "video_codec"_L1)
        return videoReason(l, value, file, badCodec);
    static const QHash<QString, const char *> withValue = {
        {u"audio_codec"_s, "nerdReasonAudioCodec"},     {u"audio_container"_s, "nerdReasonAudioContainer"},
        {u"quality"_s, "nerdReasonQuality"},            {u"device_limit"_s, "nerdReasonDeviceLimit"},
        {u"bitrate"_s, "nerdReasonBitrate"},
    };
    static const QHash<QString, const char *> plain = {
        {u"container"_s, "nerdReasonContainer"},   {u"audio_track"_s, "nerdReasonAudioTrack"},
        {u"burn_subtitle"_s, "nerdReasonBurn"},    {u"hdr_to_sdr"_s, "nerdReasonHdr"},
    };
    // These texts have a place for the value, those of the plain table have none. A code in
    // neither table is shown whole, with its value, so a new one stays visible.
    if (const auto it = withValue.constFind(code); it != withValue.constEnd())
        return t(l, *it).arg(value);
    if (const auto it = plain.constFind(code); it != plain.constEnd())
        return t(l, *it);
    return reason;
}

QString videoReason(const L &l, const QString &value, const PlayableFile &file, bool badCodec)
{
    const int depth = file.depth();
    QString format = value.toUpper();
    if (depth > 8)
        format += u" %1-bit"_s.arg(depth);
    // Three answers are possible. No value gives the unsupported text with the name as sent, false
    // gives the text on missing hardware. True means the device can decode the format, so the
    // cause is earlier trouble, and badCodec picks which text.
    const std::optional<bool> decodes = DeviceCodecs::decodes(value.toLower(), depth, file.height);
    if (!decodes)
        return t(l, "nerdVideoUnsupported").arg(value);
    if (!*decodes)
        return t(l, "nerdVideoNoHardware").arg(format);
    return t(l, badCodec ? "nerdVideoBadBefore" : "nerdVideoStuttered").arg(format);
}

QString frameRate(double fps)
{
    // One decimal only below 10: 8.3 stays "8.3", while 23.976 becomes "24".
    return fps < 10 ? QString::number(fps, 'f', 1) : QString::number(roundHalfAway(fps));
}

QString droppedText(const L &l, int dropped, int frames)
{
    // Before the first frame the share is 0, which avoids a division by zero.
    const double percent = frames < 1 ? 0 : double(dropped) / frames * 100;
    // Small shares get a second decimal: 3 of 1200 reads "0.25", 30 of 1200 reads "2.5".
    const QString shown = QString::number(percent, 'f', percent >= 1 ? 1 : 2);
    // Each arg fills the lowest placeholder left, so a translation must number them dropped,
    // frames, share.
    return t(l, "nerdDroppedOf").arg(dropped).arg(frames).arg(shown);
}

// --- sections -------------------------------------------------------------

QList<Section> sections(const L &l, const Inputs &inputs)
{
    std::optional<QJsonObject> s;
    // isObject is false for an absent or null key too, so s stays empty and the builders show what
    // they know without the server.
    if (inputs.server && inputs.server->value(u"stream"_s).isObject())
        s = inputs.server->value(u"stream"_s).toObject();
    // The order here is the order shown and copied; the server's section comes last and only when
    // its object was sent.
    QList<Section> list{playback(l, inputs, s), picture(l, inputs), stream(l, inputs, s)};
    if (inputs.server && inputs.server->value(u"server"_s).isObject())
        list << server(l, inputs.server->value(u"server"_s).toObject());
    return list;
}

QString copyText(const QList<Section> &sections)
{
    QStringList lines{u"Orvelo \u00B7 Stats for nerds"_s};
    for (const Section &section : sections) {
        // The empty string puts a blank line before each section's title.
        lines << QString() << u"[%1]"_s.arg(section.title);
        for (const Row &row : section.rows) {
            QString line = row.label + u": "_s + row.value;
            if (!row.note.isEmpty())
                line += u" (%1)"_s.arg(row.note);
            lines << line;
        }
    }
    return lines.join(u'\n');
}

// --- history and graph ----------------------------------------------------

bool record(QList<double> &history, const Sample &sample)
{
    // The media's own bit rate is preferred and the network's is the substitute, both in bits per
    // second. With neither, the history stays as it is and the caller gets false.
    std::optional<double> rate = sample.bitrate();
    if (!rate)
        rate = sample.network();
    if (!rate)
        return false;
    history.append(*rate);
    // Drops from the front, so the newest historySize samples remain in time order.
    while (history.size() > historySize)
        history.removeFirst();
    return true;
}

QList<QPointF> graphPoints(const QList<double> &samples, double width, double height)
{
    const qsizetype n = samples.size();
    // A line needs two points, so a shorter history draws nothing.
    if (n < 2)
        return {};
    // The floor of 1 keeps a history of zeros from dividing by 0. The factor leaves room above the
    // curve: a peak of 1 or more ends about 13% below the top edge.
    const double top = std::max(1.0, *std::max_element(samples.begin(), samples.end())) * 1.15;
    const double step = width / (historySize - 1);
    QList<QPointF> points;
    points.reserve(n);
    // Samples are aligned to the right: the last one gets the index historySize - 1 and so lands
    // on x = width, and a short history grows leftwards from there. More than historySize samples
    // would start at a negative x, which record's trimming prevents. The subtraction from height
    // is needed because y grows downwards.
    for (qsizetype i = 0; i < n; ++i)
        points << QPointF(double(historySize - n + i) * step, height - samples.at(i) / top * height);
    return points;
}

} // namespace NerdStats
