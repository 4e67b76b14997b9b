/*
 * Translates the player's audio settings and the server's filter into libmpv properties.
 * mpvAudioProperties() settles the passed-through formats first, because they decide both
 * exclusive output and whether filters apply. The server's text has to pass levellingGraph()
 * before lavfi() wraps it as a filter node.
 */
#include "playback/engine/audio_properties.h"

#include "core/session/player_settings.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace {

const QString nightGraph = QStringLiteral("acompressor=threshold=-24dB:ratio=4:attack=5:release=200:makeup=6dB");

QString mpvName(Bitstream format)
{
    switch (format) {
    case Bitstream::Ac3:
        return QStringLiteral("ac3");
    case Bitstream::Eac3:
        return QStringLiteral("eac3");
    case Bitstream::Dts:
        return QStringLiteral("dts");
    case Bitstream::DtsHd:
        return QStringLiteral("dts-hd");
    case Bitstream::TrueHd:
        return QStringLiteral("truehd");
    }
    return QStringLiteral("ac3");
}

QString channelsFor(AudioMode mode)
{
    switch (mode) {
    case AudioMode::Stereo:
        return QStringLiteral("stereo");
    case AudioMode::Surround:
        return QStringLiteral("7.1,5.1,stereo");
    case AudioMode::Auto:
    case AudioMode::Passthrough:
        break;
    }
    return QStringLiteral("auto-safe");
}

QVariantMap lavfi(const QString &graph)
{
    return QVariantMap{{QStringLiteral("name"), QStringLiteral("lavfi")},
                       {QStringLiteral("params"), QVariantMap{{QStringLiteral("graph"), graph}}}};
}

} // namespace

std::optional<QString> levellingGraph(const QString &filter)
{
    static const QRegularExpression link(
        QStringLiteral("^(loudnorm|dynaudnorm|volume|acompressor|alimiter)(=[A-Za-z0-9.:=_-]+)?$"));
    const QStringList links = filter.split(u',');
    // One bad link rejects the whole chain: "volume=0.5,alimiter" passes as two links, while an
    // unlisted filter name or the empty link of a doubled comma gives none.
    for (const QString &part : links) {
        if (!link.match(part).hasMatch())
            return std::nullopt;
    }
    return filter;
}

MpvEngine::Properties mpvAudioProperties(const PlayerSettings &settings,
                                         const std::optional<QString> &audioFilter)
{
    const AudioMode mode = settings.audioMode();
    QStringList spdif;
    if (mode == AudioMode::Passthrough) {
        for (Bitstream format : settings.passthrough())
            spdif.append(mpvName(format));
    }
    QVariantList filters;
    // Also true in passthrough mode when no format is chosen; filters then apply as usual. The
    // server's levelling comes before the night compressor in the chain.
    if (spdif.isEmpty()) {
        if (audioFilter) {
            if (const auto graph = levellingGraph(*audioFilter))
                filters.append(lavfi(*graph));
        }
        if (settings.nightMode())
            filters.append(lavfi(nightGraph));
    }
    // Every property is listed even when its value is empty, so setting the list also clears a
    // filter or format set earlier. A delay of 250 ms becomes "0.250".
    return {
        {QStringLiteral("audio-delay"), QString::number(settings.audioDelayMs() / 1000.0, 'f', 3)},
        {QStringLiteral("audio-spdif"), spdif.join(u',')},
        {QStringLiteral("audio-exclusive"), spdif.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes")},
        {QStringLiteral("audio-channels"), channelsFor(mode)},
        {QStringLiteral("af"), filters},
    };
}
