#include "playback/engine/playback_error_filter.h"

#include <QStringList>

void PlaybackErrorFilter::addSecrets(const MpvHeaders &headers)
{
    for (const auto &header : headers) {
        if (!m_secrets.contains(header.second))
            m_secrets.append(header.second);
    }
}

std::optional<QString> PlaybackErrorFilter::filter(QStringView prefix, QStringView level,
                                                   QString text) const
{
    return playbackError(prefix, level, std::move(text), m_secrets);
}

std::optional<QString> PlaybackErrorFilter::playbackError(QStringView prefix, QStringView level,
                                                          QString text,
                                                          const QList<QByteArray> &secrets)
{
    if (level != u"error")
        return std::nullopt;
    static const QStringList modules{QStringLiteral("file"), QStringLiteral("vd"),
                                     QStringLiteral("ad"), QStringLiteral("cplayer"),
                                     QStringLiteral("stream")};
    const bool counts = modules.contains(prefix)
                        || (prefix == u"ffmpeg" && text.startsWith(QLatin1String("tcp:")));
    if (!counts)
        return std::nullopt;
    // A failed attempt that libmpv recovers from by itself is no playback
    // error: with hwdec "auto" each hardware decoder that cannot be set up
    // logs "Could not open codec." before the next one (in the end the
    // software decoder) is tried, and a hardware decoding error falls back
    // to software decoding. A decoder that cannot be set up at all is still
    // reported ("Failed to initialize a decoder for codec ...").
    if ((prefix == u"vd" || prefix == u"ad")
        && (text.startsWith(QLatin1String("Could not open codec."))
            || text.contains(QLatin1String("(hardware decoding)"))))
        return std::nullopt;
    // Nothing that could carry a credential leaves the engine.
    if (text.contains(QLatin1String("authorization"), Qt::CaseInsensitive))
        return std::nullopt;
    for (const QByteArray &secret : secrets) {
        const QString value = QString::fromUtf8(secret).trimmed();
        if (value.isEmpty())
            continue;
        if (text.contains(value))
            return std::nullopt;
        // The credential alone, without its scheme ("Bearer ").
        const QString last = value.section(u' ', -1);
        if (last.size() >= 4 && text.contains(last))
            return std::nullopt;
    }
    return text.trimmed();
}
