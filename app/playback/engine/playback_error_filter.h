#pragma once

#include "playback/engine/mpv/mpv_open_options.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// Which of libmpv's log messages are playback errors, and what of them may
// leave the engine. Remembers every header value the engine sent, so a
// message that carries one is kept back.
class PlaybackErrorFilter
{
public:
    // Header values from now on kept out of the published errors.
    void addSecrets(const MpvHeaders &headers);
    // The published text of a log message, or none.
    std::optional<QString> filter(QStringView prefix, QStringView level, QString text) const;

    // Whether a libmpv log message is a playback error, and its text. Only
    // level "error" of the modules file, vd, ad, cplayer and stream, and
    // ffmpeg's "tcp:" messages count, less a decoder's failed attempts that
    // libmpv recovers from; a message that carries one of the header values
    // never leaves the engine.
    static std::optional<QString> playbackError(QStringView prefix, QStringView level,
                                                QString text, const QList<QByteArray> &secrets);

private:
    QList<QByteArray> m_secrets;
};
