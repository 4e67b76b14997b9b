/*
 * Turns the player settings' failed formats into one localized note and clears them on request;
 * without player settings the note is empty and the request does nothing.
 */
#include "settings/device/video_formats_state.h"

#include "core/session/player_settings.h"
#include "l10n/l.h"

VideoFormatsState::VideoFormatsState(QObject *parent) : DevicePageState(parent) {}

QString VideoFormatsState::note() const
{
    const PlayerSettings *settings = player();
    const QStringList formats = settings ? settings->failedFormats() : QStringList();
    if (formats.isEmpty())
        return QString();
    return L::of().text(QStringLiteral("devVideoNote")).arg(formatsText(formats));
}

void VideoFormatsState::tryAgain()
{
    if (PlayerSettings *settings = player())
        settings->clearBadCodecs();
}

QString VideoFormatsState::formatsText(const QStringList &formats)
{
    QStringList shown;
    for (const QString &format : formats) {
        // "av1" has no "@", so indexOf gives -1 and it becomes "AV1". With several marks the
        // middle is dropped: "hevc@x@10" is cut at the first and the last, giving "HEVC 10-bit".
        const qsizetype first = format.indexOf(u'@');
        if (first < 0)
            shown.append(format.toUpper());
        else
            shown.append(format.left(first).toUpper() + u' ' + format.mid(format.lastIndexOf(u'@') + 1)
                         + QStringLiteral("-bit"));
    }
    return shown.join(QStringLiteral(", "));
}
